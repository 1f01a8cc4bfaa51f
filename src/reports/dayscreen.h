#pragma once
// The frame of the counter's two daily reports: the report date "營業日期" with its
// calendar and the shift "班別" with its shift picker, over the output icons. An account
// whose date is locked reports the business date only: the date field is disabled and its
// calendar hidden.
#include "platform/db/connection.h"
#include "reports/reportscreen.h"

namespace memberpos::reports {

class DayScreen : public ReportScreen {
    Q_OBJECT

public:
    QLineEdit* date = nullptr;
    input::PictureButton* dateCalendar = nullptr;
    QLineEdit* shift = nullptr;
    input::PictureButton* shiftPick = nullptr;

protected:
    DayScreen(const ReportSetup& setup, QWidget* parent);
    // open() of the frame, then the date lock of the login (`dateLocked`: its flag is 1).
    void openDay(const QVariantList& args, bool dateLocked);
    // The shift key: the first 10 characters of the shift field (the stored width),
    // without trailing blanks; empty for all shifts.
    std::string shiftKey() const;
    // "o.tradedate = ? AND o.outmark = 0" with the shift condition, over bills `o`.
    std::string billFilter(std::vector<db::Value>& params) const;
};

} // namespace memberpos::reports
