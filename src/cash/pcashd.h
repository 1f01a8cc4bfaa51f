#pragma once
// The period account detail report `pcashd` ("期間科目收支明細查詢"): the voucher lines of
// a period, of a range of account items and optionally of one member, with the front
// counter's takings added as one income line per day when cash_counter_income is on;
// shown in a read-only grid over a work table of the window and printed from it with the
// layout rpcashd. The headings printed are the conditions of the load that filled the
// grid, so a field changed after a load never heads lines it did not select.
#include "framework/control_fwd.h"
#include "framework/worktable.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <vector>

#include "platform/db/connection.h"

#include <optional>
#include <string>
namespace memberpos::framework {
class Pchoice_w;
struct ReportRequest;
} // namespace memberpos::framework
namespace memberpos::cash {

inline constexpr int kPcashdFunction = 52;

// The conditions of one load.
struct PeriodConditions {
    QDate from;
    QDate to;
    QString itemFrom; // blank-padded or cut to 10 when compared
    QString itemTo;
    QString member; // blank: every member
};

// Which tenders of a bill count as counter income (cash_income_cash ... other3), and
// whether counter income is added at all and under which item.
struct CounterIncome {
    bool on = false;
    QString item;
    bool cash = false, voucher = false, card = false, other1 = false, other2 = false,
         other3 = false;
    static CounterIncome fromSettings();
};

struct PeriodLine {
    QString datadate; // YYYY-MM-DD
    QString tradeno;
    QString itemno;
    QString itemname;
    QString rem;
    text::Decimal tpricea;
    text::Decimal tpriceb;
};

// The two reads of a load: the voucher lines (datadate, tradeno, itemno, itemname, rem,
// tpricea, tpriceb in their order) and, when the counter income counts, the bills
// (tradedate, then each counted tender). Bound parameters only; the tender columns are
// the system's own.
struct PeriodStatement {
    std::string sql;
    std::vector<db::Value> params;
    int tenders = 0; // the bills: the tender columns after tradedate
};
PeriodStatement voucherLinesStatement(const db::Dialect& dialect, const PeriodConditions& when);
std::optional<PeriodStatement> counterBillsStatement(const db::Dialect& dialect,
                                                     const PeriodConditions& when,
                                                     const CounterIncome& counter);

// The lines of a load in their order: by date; within a date the voucher lines by voucher
// number and line number, then the day's counter-income line.
std::vector<PeriodLine> periodLines(db::Connection& connection, const PeriodConditions& when,
                                    const CounterIncome& counter);

class Pcashd : public framework::WorkTableScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 52 and 1.
    Pcashd(QWidget* parent, const QVariantList& args);
    ~Pcashd() override;

    framework::Stextbox* dateFrom;
    framework::Stextbox* dateTo;
    QPushButton* calendarFrom;
    QPushButton* calendarTo;
    framework::Pchoice_w* items;
    QPushButton* itemFromPick;
    QPushButton* itemToPick;
    framework::Fgetkey* member;
    QPushButton* memberPick;
    QPushButton* loadButton;  // 資料代入
    QPushButton* clearButton; // 清除
    QPushButton* leaveButton; // 離開
    QPushButton* firstImage;
    QPushButton* pageUpImage;
    QPushButton* pageDownImage;
    QPushButton* lastImage;
    QPushButton* keyboardImage;
    QPushButton* manualImage;
    QPushButton* teachImage;
    QPushButton* adjustImage;
    framework::Prtseter* toolbar;

    PeriodConditions conditions() const;
    // The conditions of the load the grid shows (empty before one).
    const PeriodConditions& loadedConditions() const { return loaded_; }

    void load();
    void clear();
    void leave();

private:
    void showWorkTable();
    void report(const framework::ReportRequest& request);
    void pickItem(QLineEdit* field);
    void pickMember();
    void keyboard();

    PeriodConditions loaded_;
};

void registerPcashd();

} // namespace memberpos::cash
