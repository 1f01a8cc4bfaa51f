#pragma once
// The course-kind point statistics `pdgclsstot` ("課程類別統計表"): the points used in a period
// on deducting goods of valid bills, one row per course kind of the bills, the first seven
// goods kinds (in code order) as columns a1 ... a7 and every further kind together in a8,
// with a row total; a goods-kind and a course-kind condition take every code that begins
// with them. Printed, previewed, filed with the layout rpdgclsstot, or exported as a
// spreadsheet list by the export program ex_pdgclsstot, which the system carries (a shop's
// own copy in prg takes its place). Its adjust window is scr_pdgclsstot.
#include "platform/db/db_fwd.h"
#include "platform/report/rowsource.h"
#include "touchkit/touch_report.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QLineEdit;

namespace memberpos::courses {

struct CourseKindStatistics {
    QStringList kinds; // the goods kinds heading a1 ... a7 (fewer when fewer were used)
    // Rows ckindno, a1 ... a8, totpoint, in course-kind order.
    std::unique_ptr<report::VectorRows> rows;
};

// The statistics of the lines dated from..to; `goodsKind` and `courseKind` (blanks
// removed) narrow them to the codes that begin with them when not empty.
CourseKindStatistics courseKindStatistics(db::Connection& c, const QDate& from, const QDate& to,
                                          const QString& goodsKind, const QString& courseKind);

class Pdgclsstot : public touchkit::TouchReport {
    Q_OBJECT

public:
    // args: none, or two numbers (the rights row 49 in per-function rights).
    Pdgclsstot(QWidget* parent, const QVariantList& args);

    QLineEdit* kind;  // 品項類別
    QLineEdit* ckind; // 課程類別
    input::PictureButton* kindPick;
    input::PictureButton* ckindPick;

private:
    void report(const framework::ReportRequest& request) override;
    void pickKind(QLineEdit* field, const char* column, const char* picker);
};

void registerPdgclsstot();

} // namespace memberpos::courses
