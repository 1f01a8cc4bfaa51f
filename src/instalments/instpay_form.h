#pragma once
// The instalment plan form `instpay` ("刷卡分期管理"): a plan over `instpay_v` with its
// periods over `instpitem_v`, the touch pictures before the record toolbar and the
// navigator, the line panel with its line toolbar, the split into periods (`install`), the
// plan search (`instpaysfmt`) and the contract print (`pinstpay`).
//
// The save, in order: lines without a due date go; a new plan in serial numbering takes
// its number (before the save's transaction: a failed save does not give it back, a save
// tried again reuses it); every line gets the plan's number, member and card; a settled
// line keeps its settlement date or gets today's, an unsettled one none; with
// installment_single_item '1' every line gets the plan's goods. The toolbar's save is
// optimistic: a plan another workstation changed meanwhile is refused and what was typed
// stays.
//
// Card data: the card number and expiry are typed in clear and stored encrypted; they are
// shown masked at every other time. The security code box may be typed in but its value
// is never stored.
#include "framework/cmdmenu.h"
#include "masters/record_form_decls.h"
#include "touchkit/lines_record_form.h"

#include <QVariantList>

#include <cstdint>
#include <optional>

class QVBoxLayout;

namespace memberpos::instalments {

// The function row of the plan form's rights.
inline constexpr int kInstpayRightsRow = 47;

class InstpayForm;

class InstpayCmdmenu : public framework::Cmdmenu {
    Q_OBJECT

public:
    using Cmdmenu::Cmdmenu;
    void newClick() override;
    void editClick() override;
    void saveClick() override;
    void seekprg() override;
    void printprg() override;

private:
    InstpayForm* plan() const;
};

class InstpayForm : public touchkit::LinesRecordForm {
    Q_OBJECT

public:
    // args: none, or the rights row and column (47, 1).
    explicit InstpayForm(QWidget* parent = nullptr, const QVariantList& args = {});

    InstpayCmdmenu* cmd;
    framework::Fpointer* nav;
    input::PictureBar* pictures; // the lines and split pictures
    input::PictureButton* detailbtn;
    input::PictureButton* splitbtn;
    QLabel* titleLabel;

    framework::Fgetkey* tradeno; // 分期單號
    framework::Getkey* tamount;  // 總金額
    framework::Fgetkey* goodno;  // 品項代號
    QLabel* goodname;            // 品項名稱
    framework::Fgetkey* ctmno;   // 會員代號
    QLabel* ctmname;             // 會員名稱
    framework::Getkey* cardno;   // 刷卡卡號
    framework::Getkey* validay;  // 有效日期
    framework::Getkey* pincode;  // 後三碼 (never stored)
    input::PictureButton* goodnoSearch;
    input::PictureButton* ctmnoSearch;
    db::View* items;

    // The line panel and the line toolbar shown in the pictures' place meanwhile.
    QFrame* panel;
    framework::Stextbox* panelDate;
    input::PictureButton* panelCalendar; // the calendar over the panel's date
    framework::Stextbox* panelMonth;
    framework::Fgetkey* panelGood;
    QLabel* panelGoodName;
    framework::Stextbox* panelAmount;
    framework::Stextbox* panelRem;
    QLabel* panelKey;
    QPushButton* panelOk;
    QPushButton* panelClear;
    input::PictureButton* delLineBtn;
    input::PictureButton* closePanelBtn;
    input::PictureButton* copyLineBtn;
    input::PictureButton* insLineBtn;
    input::PictureButton* firstLineBtn;
    input::PictureButton* pageUpBtn;
    input::PictureButton* pageDownBtn;
    input::PictureButton* lastLineBtn;

    bool panelOpen() const;
    // The goods name the lines grid shows for line `row` (empty for a code not on file).
    QString lineGoodsName(int row);
    // The goods code on file that `code` names, as the goods table stores it (typed as
    // stored or as the screens show a number with a blank head); nullopt when none does
    // or the goods cannot be read.
    std::optional<QString> storedGoodno(const QString& code);

    // The save's own rules, run by the record toolbar before its save; false when the
    // save must not go on (no plan number could be taken).
    bool prepareSave();
    // After 新增: the next number shown in serial numbering.
    void afterNew();
    // Shows the card columns of the current plan (masked, or empty boxes to type in).
    void showCard();

private:
    // The line panel: a line's date, instalment, goods, amount and remark, confirm and clear.
    void buildPanel();
    // The plan's fields in their rows above the panel and the lines.
    void layHeader(QVBoxLayout* top);
    void openPanel();
    void closePanel();
    void clearPanel();
    void panelConfirm();
    void loadPanel(int position);
    void deleteLine();
    void copyLine();
    void insertLine();
    void moveLines(int how);
    void split();
    void showNames();
    void followState();
    void pickInto(framework::Fgetkey* field, const QString& form);
    void pickPanelDate();
    int linePosition(std::int64_t key);

    bool cardBoxesOpen_ = false;     // the card boxes take typing (adding or editing)
    QString takenNumber_;            // the number taken for the plan being added (kept for a retry)
    touchkit::CodeNames goodsNames_; // names of the codes the grid has shown
};

void registerInstpayForm();

} // namespace memberpos::instalments
