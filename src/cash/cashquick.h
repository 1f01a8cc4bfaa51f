#pragma once
// The touch quick entry `cashquick` ("收支帳款管理系統") of the voucher form: lines are
// entered by tapping an account-item tile and typing the amount on the amount keypad.
// It works on the voucher form's buffered header and lines (its parent's cash_v and
// cashi_v) and stores nothing: the voucher form's save or undo decides what stays. Line
// keys come from the header's imaxno, never handed out twice.
//
// A line loaded with income and expense both filled loads as expense; its confirm, which
// keeps one side only, asks first whether the other side may go (No changes nothing).
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <QVariantList>

#include <cstdint>
#include <memory>

namespace memberpos::input {
class KeyboardTarget;
} // namespace memberpos::input

namespace memberpos::framework {
struct LineBuffers;
} // namespace memberpos::framework

namespace memberpos::cash {

struct VoucherNames;

class Cashquick : public framework::Stdforms {
    Q_OBJECT

public:
    // Opened by the voucher form (its parent) while it adds or edits a voucher.
    Cashquick(QWidget* parent, const QVariantList& args);
    ~Cashquick() override;

    framework::Xbrowse* lines; // the voucher's lines
    QTableView* tiles;         // costi3_sv, three items a row
    framework::Stextbox* totalIncome;
    framework::Stextbox* totalExpense;
    framework::Fgetkey* item;
    QLabel* itemName;
    framework::Fgetkey* member;
    QLabel* memberName;
    framework::Stextbox* rem;
    framework::Opkey* choice; // 1 income, 2 expense
    framework::Stextbox* amount;
    input::PictureButton* pickItem;
    input::PictureButton* pickMember;
    input::PictureButton* confirmImage;
    input::PictureButton* clearImage;
    input::PictureButton* deleteImage;
    input::PictureButton* phraseImage;
    input::PictureButton* keyboardbtn;
    input::PictureButton* iclosebtn;
    input::PictureButton* linePaging[4]; // first, page up, page down, last
    input::PictureButton* tilePaging[4];
    QToolButton* dots1; // passes the focus on to the account code
    QToolButton* dots2;

    // The panel's hidden values: the key of the line loaded (0: a new line) and its number.
    std::int64_t lineKey() const { return lineKey_; }
    int lineNumber() const { return lineNumber_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The panel's inputs: the codes with their names, the description, the side and the
    // amount (`backdrop`: the shop's picture draws the side captions).
    void buildPanel(bool backdrop);
    void placeLayout();
    void tapTile(const QModelIndex& at);
    void tapLine(int row);
    void enteredLineNumber(int row);
    void confirm();
    void deleteLine();
    void clearPanel(bool keepMember);
    void pick(bool account);
    void phrase();
    void showNames();
    void sumTotals(bool income, bool expense);
    void showTotals();
    framework::LineBuffers buffers() const;

    db::View* head_ = nullptr;
    db::View* lines_ = nullptr;
    std::unique_ptr<VoucherNames> names_;
    input::KeyboardTarget* keyboard_ = nullptr;
    QWidget* pobjname_ = nullptr;
    std::int64_t lineKey_ = 0;
    int lineNumber_ = 0;
    bool loading_ = false;
};

void registerCashquick();

} // namespace memberpos::cash
