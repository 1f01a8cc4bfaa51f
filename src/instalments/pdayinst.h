#pragma once
// The period report `pdayinst` ("會員刷卡明細"): the instalment periods falling due in a
// date range, for ranges of goods and members, paid, unpaid or all, and optionally of one
// goods kind (and the kinds that begin with it), with the plan's card columns, the
// member's name, phone and address and the goods name and kind; ordered by due date and
// then by the clear card number, written with the card number masked (last four digits)
// and the expiry as "*". Output through the report toolbar with the layout rpdayinst.
#include "platform/db/db_fwd.h"
#include "touchkit/touch_report.h"

#include <QDate>
#include <QVariantList>

class QLineEdit;
namespace memberpos::framework {
class Opkey;
class Pchoice_w;
} // namespace memberpos::framework
namespace memberpos::report {
class VectorRows;
}

namespace memberpos::instalments {

inline constexpr int kPdayinstRightsRow = 48;

// The filters of a run.
struct PeriodFilters {
    QDate from;
    QDate to;
    QString goodsFrom;
    QString goodsTo;
    QString membersFrom;
    QString membersTo;
    int paid = 1; // 1 paid, 2 unpaid, 3 all
    QString kind; // blank: every kind
};

// The report's rows, card data masked, in their order.
report::VectorRows periodRows(db::Connection& connection, const PeriodFilters& filters);

class Pdayinst : public touchkit::TouchReport {
    Q_OBJECT

public:
    // args: none, or the rights row 48 and 1.
    Pdayinst(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* goods;
    framework::Pchoice_w* members;
    framework::Opkey* paid;
    QLineEdit* kind;
    input::PictureButton* goodsFromPick;
    input::PictureButton* goodsToPick;
    input::PictureButton* memberFromPick;
    input::PictureButton* memberToPick;
    input::PictureButton* kindPick;

    PeriodFilters filters() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void report(const framework::ReportRequest& request) override;
    QLineEdit* lastInput_ = nullptr;
};

void registerPdayinst();

} // namespace memberpos::instalments
