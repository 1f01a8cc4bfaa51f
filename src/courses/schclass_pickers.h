#pragma once
// Finding class schedules: the schedule picker `seekschclass` (every schedule from a
// start number on), the list of the schedules a query found `lookschclass`, the schedule
// kind list `lookskind`, and the query `schclassfmt` (a number, or a creation-date range
// and a kind) that hands one schedule's number back to the schedule form.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QVariantList>

#include <optional>

namespace memberpos::courses {

inline constexpr int kTradenoWidth = 10;
inline constexpr int kSkindWidth = 20;

framework::PickerSpec seekschclassSpec();
framework::PickerSpec lookschclassSpec();
framework::PickerSpec lookskindSpec();

// The conditions of a query by dates and kind. A kind matches every stored kind that
// begins with it, unless `exactKind` (a kind picked from the list matches itself only).
struct ScheduleQuery {
    QDate from; // null: no lower bound
    QDate to;   // null: no upper bound
    QString kind;
    bool exactKind = false;
};

class Schclassfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Schclassfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* tradeno; // 排課單號
    framework::Stextbox* skind;  // 排課類別
    framework::Stextbox* fromDate;
    framework::Stextbox* toDate;
    QToolButton* numberPick;
    QToolButton* kindPick;
    QToolButton* fromCalendar;
    QToolButton* toCalendar;
    QToolButton* okImage;
    QToolButton* cancelImage;

    // The OK picture: the number found or chosen (empty when none) becomes the result.
    void runQuery();
    ScheduleQuery conditions() const;

private:
    void numberEdited();
    void numberLeft();
    void pickNumber();
    void pickKind();

    bool kindPicked_ = false;
};

void registerSchclassPickers();

} // namespace memberpos::courses
