#pragma once
// The counter's daily panel `dateopt` ("日報表操作視窗"): a column of buttons to the day's
// reports, the member's purchase history and the side businesses run from the counter
// (bookings and their check-in, the points desk, the door monitor, prepaid receipts,
// courses, instalments), one button per switched-on module and no gaps. It works on the
// counter's open sale, its parent's. The booking check-in writes the booked item into the
// open sale: lines the cashier agrees to clear are cleared at once, a list closed without a
// booking taken leaves the sale's member, card and booking as they were and closes the
// panel, and with a member on the sale only that member's bookings (by exact code: a code
// that merely begins with it is another member) are offered. The sale takes the booking
// member's current card; a live card of that member read for the sale stays only when the
// current card is blank or not live.
//
// The forms it opens answer as follows: the points desk `counter` answers "1" when it was
// ended with its end key (and sets lcquitmk itself); the booking list `lookbooking`
// answers a taken booking as its number (10), date (yyyy-mm-dd), goods (20) and member
// (10), the empty text when none was taken.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/schema.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::counter {

// A member's live bill lines, oldest first: tradeno, ctmno, tradedate, goodno, goodname,
// tradeqty, saleprice, pointqty, and the bill's schno, sendtype, tamount, tradetime,
// outmark, recpno, salesno.
std::unique_ptr<db::Cursor> memberHistoryLines(db::Connection& connection,
                                               const std::string& ctmno);

// The fields of the purchase history's work table, and the member's live bill lines
// written into `table` (made with those fields): a bill's own values on its first line
// only, the amounts to `amountDecimals` places, the bill's date shown in `dateType`.
std::vector<db::FieldDef> memberHistoryFields();
void fillMemberHistory(db::Connection& connection, const std::string& table,
                       const std::string& ctmno, int amountDecimals, QChar dateType);

// The panel's answer to the counter: its lcQffmk and nQuery.
struct DateoptAnswer {
    QString lcQffmk = QStringLiteral("0");
    int nQuery = 0;
};
DateoptAnswer dateoptAnswer(const QString& result);

class Dateopt : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Dateopt(QWidget* parent, const QVariantList& args = {});

    // Scmdbtn1 … Scmdbtn11, in the panel's order of the captions.
    QPushButton* button(int n) const { return buttons_.at(std::size_t(n - 1)); }
    // The buttons shown, top to bottom.
    std::vector<QPushButton*> shownButtons() const;

    QString lcQffmk = QStringLiteral("0");
    int nQuery = 0;

    void memberHistory();
    void bookingCheckin();
    void pointsDesk();
    void doorMonitor();
    void courses();
    void instalments();

private:
    void finish();

    db::View* header_ = nullptr;
    db::View* lines_ = nullptr;
    db::View* shares_ = nullptr;
    db::Session* sale_ = nullptr; // the counter's set of open tables, for the work tables
    std::vector<QPushButton*> buttons_;
};

void registerDateopt();

} // namespace memberpos::counter
