#pragma once
// The voucher form `cashio` ("收支檔資料管理系統"): income and expense vouchers (`cash_v`,
// one row buffered at a time) with their lines (`cashi_v`, buffered as a whole), kept
// through the framework's record toolbar and navigator, which the touch toolbar and
// function bar drive. Lines are typed into the grid, or entered through the entry panel
// `Container1` with the line bar `detailbar` in the toolbar's place.
//
// What the form adds to the framework:
//   numbers  serial (cash_no_mode '0'): the next number is shown at 新增 without taking it,
//            and taken at the save before its transaction (a save that fails afterwards
//            leaves a gap); a number a typed voucher already holds is skipped. Typed: the
//            number must not be blank and must be new, checked again inside the save under
//            the table's file lock, so two vouchers never share a number and its lines;
//   lines    keys only from the voucher's `imaxno`, never handed out twice; at the save a
//            line without an item goes, a line never numbered is numbered after the last
//            and a line still without a key takes the next; totals are the sums of the
//            lines kept, in exact decimals.
#include "cash/cash_widgets.h"
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "framework/linesform.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>

namespace memberpos::input {
class PictureBar;
} // namespace memberpos::input

namespace memberpos::cash {

class CashPictures;
class Cashio;

// What the voucher form and its quick entry share: both work on the voucher's buffered
// header and lines.

// The names beside a voucher line's codes: its item's and its member's.
struct VoucherNames {
    NameLookup items{QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("itemname")};
    NameLookup members{QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmname")};
    // Looked up afresh for the codes of `item` and `member`.
    void show(const framework::Fgetkey* item, QLabel* itemName, const framework::Fgetkey* member,
              QLabel* memberName);
};

// A line as an entry panel gives it.
struct VoucherLine {
    QString member;
    QString item;
    QString rem;
    text::Decimal income;
    text::Decimal expense;
};

// The header's totals summed from the lines (income, expense or both); false, and nothing
// changed, when there is no header row.
bool sumVoucherTotals(const framework::LineBuffers& voucher, bool income, bool expense);
// The header's totals shown in the two boxes.
void showVoucherTotals(db::View& head, framework::Stextbox* income, framework::Stextbox* expense);
// Writes `line` into the line keyed `key` (0: a new line after every line, keyed with the
// next key), sums the totals (`totalsSummed` then), numbers the lines 1 … n and leaves the
// line current; its key. Throws what the buffers raise.
std::int64_t storeVoucherLine(const framework::LineBuffers& voucher, std::int64_t key,
                              const VoucherLine& line, const std::function<void()>& totalsSummed);
// An amount as typed (thousands commas allowed); 0 when blank or unreadable.
text::Decimal typedVoucherAmount(const QString& text);
// The shown text of an amount.
QString voucherAmountText(const text::Decimal& amount);
// Opens `picker` from the start of its list (`width` blanks); what it picks becomes the
// code of `field`, nothing picked leaves the code as it was.
void pickVoucherCode(QWidget* parent, framework::Fgetkey* field, const QString& picker, int width);

// The function number of the voucher form among the rights.
inline constexpr int kCashioFunction = 51;

class CashioCmdmenu : public framework::Cmdmenu {
    Q_OBJECT

public:
    explicit CashioCmdmenu(Cashio* form);
    void newClick() override;
    void editClick() override;
    void saveClick() override;
    void abortClick() override;
    void delClick() override;
    void seekprg() override;
    void printprg() override;

private:
    Cashio* form_;
};

class Cashio : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the menu's function number and column (51, 1).
    Cashio(QWidget* parent, const QVariantList& args);
    ~Cashio() override;

    CashioCmdmenu* cmd;
    framework::Fpointer* nav;
    input::Toolbar1* toolbar1;
    input::Funbar* funbar;
    QLabel* funLabel;
    CashPictures* entryPictures; // line entry and quick entry
    input::PictureButton* detailImage;
    input::PictureButton* quickImage;

    framework::Fgetkey* tradeno;   // 收支單號 (fgetkey1)
    framework::Stextbox* datadate; // 傳票日期 (getkey1)
    QToolButton* calendarbtn;
    framework::Stextbox* totalIncome;
    framework::Stextbox* totalExpense;
    framework::Xbrowse* xbrowse1;
    db::View* head = nullptr;  // cash_v
    db::View* lines = nullptr; // cashi_v

    // The entry panel and the line bar.
    QFrame* container1;
    framework::Fgetkey* panelItem;
    QLabel* panelItemName;
    framework::Stextbox* panelRem;
    framework::Fgetkey* panelMember;
    QLabel* panelMemberName;
    framework::Stextbox* panelIncome;
    framework::Stextbox* panelExpense;
    QLabel* panelKey;    // 序
    QLabel* panelLineNo; // the line's number
    input::PictureButton* itemSearch;
    input::PictureButton* memberSearch;
    input::PictureButton* panelOk;
    input::PictureButton* panelClear;
    input::PictureBar* detailbar;
    input::PictureButton* delLineImage;
    input::PictureButton* insLineImage;
    input::PictureButton* copyLineImage;
    input::PictureButton* closePanelImage;

    // Serial numbers (cash_no_mode '0'), else typed.
    static bool serialNumbers();
    bool panelOpen() const;
    void openPanel();
    void closePanel();
    void panelConfirm();
    void clearPanel();
    void deleteLine();
    void insertLine();
    void copyLine();
    void moveLines(int how); // 0 first, 1 page up, 2 page down, 3 last
    void openQuickEntry();
    // Recomputes the header's totals from the lines (income, expense or both).
    void recomputeTotals(bool income = true, bool expense = true);
    // The next line key of the voucher (imaxno + 1, stored back in the header).
    std::int64_t nextKey();
    // The controls shown again from the rows.
    void showTotals();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class CashioCmdmenu;
    // The entry panel `Container1`: the line's boxes, their pickers, confirm and clear.
    void buildEntryPanel();
    void placeLayout();
    void followState();
    void loadPanel(int position);
    void showPanelNames();
    void pickDate();
    void refreshLines();
    void syncNavigator();
    // Takes the next serial number that no voucher holds; empty when none was given.
    QString takeNumber();
    // Lines settled for the save (see the header); false after its message.
    bool settleForSave(const QString& number);

    framework::LineBuffers buffers() const { return {head, lines}; }

    std::unique_ptr<VoucherNames> names_;
    bool loading_ = false;
    QString takenNumber_; // the serial number the save of the new voucher took
};

void registerCashioForm();

} // namespace memberpos::cash
