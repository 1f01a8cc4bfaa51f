#pragma once
// The staff split of a sale's credit. Two dialogs share one face ("業績分攤處理視窗"):
//
//   chocomm  over the counter's open sale: it edits the sale's staff shares `opitems_v`
//            in place (the counter's own buffered rows, stored only by the sale's save)
//            and answers the operator and the bonus kind on OK; the equal split puts the
//            remainder of the division on the last row, so its own split passes its own
//            check
//   optsadj  over a stored bill (optsadj.h): the shares go to the bill on OK
//
// Both offer the staff picker, the goods-class and department look-ups, the staff
// multi-picker `choosales` (choosales.h) for adding staff of a department, remove, clear,
// the on-screen keyboard for the field or amount cell that last had the focus, and the
// four list moves. OK checks that the shares add up to the sale's amount.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/list_moves.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <QString>

#include <optional>
#include <vector>

class QAbstractItemView;

namespace memberpos::counter {

// One staff member picked for the list.
struct StaffPick {
    QString salesno;
    QString salesname;
};

// The staff of `sales` (all, or those of the department when `deptno` is not blank), in
// staff-number order, offered in `choosales`; the ticked ones come back.
std::vector<StaffPick> pickStaff(db::Session& session, const QString& deptno,
                                 QWidget* parent = nullptr);

// The equal split of `amount` over `rows` rows at `decimals`: every row the rounded
// share, the last row what is left, so the rows add up to the amount. Empty for no rows.
std::vector<text::Decimal> equalSplit(text::Decimal amount, int rows, int decimals);

// The face both dialogs share: the three fields, the buttons and the list's moves. Each
// dialog gives the list.
class StaffSplitForm : public framework::Stdforms, public framework::ListMoveButtons {
    Q_OBJECT

public:
    framework::Fgetkey* salesno = nullptr; // 人員代號
    framework::Getkey* bonkind = nullptr;  // 獎金類別
    framework::Getkey* deptno = nullptr;   // 部門代號
    QPushButton* salesSearch = nullptr;
    QPushButton* kindSearch = nullptr;
    QPushButton* deptSearch = nullptr;
    QPushButton* addbtn = nullptr;
    QPushButton* removebtn = nullptr;
    QPushButton* clearbtn = nullptr;
    QPushButton* splitbtn = nullptr; // 分攤 (the counter's dialog only)
    QPushButton* keybtn = nullptr;
    QPushButton* okbtn = nullptr;
    QPushButton* cancelbtn = nullptr;

    // The sum of the amounts of the list.
    virtual text::Decimal listTotal() = 0;

protected:
    StaffSplitForm(const QString& name, bool withSplit, QWidget* parent);
    // Lays the face out around the list's grid and wires the buttons; called by each
    // dialog once its grid exists.
    void buildFace(QWidget* list);

    virtual void addStaff(const std::vector<StaffPick>& picked) = 0;
    virtual void removeCurrent() = 0;
    virtual void clearRows() = 0;
    virtual void split() {}
    virtual void confirm() = 0;
    // The current row's amount, and writing it; nothing without a current row.
    virtual std::optional<text::Decimal> currentAmount() = 0;
    virtual void setCurrentAmount(text::Decimal amount) = 0;
    virtual QAbstractItemView* gridView() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickSales();
    void pickKind();
    void pickDept();
    void pickStaffRows();
    void clearAll();
    void keyboard();
    void moveList(int how);

    enum class Last { None, Dept, Kind, Cell };
    Last last_ = Last::None;
    bool withSplit_;
};

// The counter's dialog over the open sale. Opened by name with the default bonus kind
// from the counter (its parent), in whose set of open tables it works.
class Chocomm : public StaffSplitForm {
    Q_OBJECT

public:
    Chocomm(QWidget* parent, const QVariantList& args);

    framework::Xbrowse* xbrowse1 = nullptr;

    text::Decimal listTotal() override;

    // The caller's lcSalesno and lcBonkind: set on an accepted OK, '' otherwise.
    const QString& lcSalesno() const { return lcSalesno_; }
    const QString& lcBonkind() const { return lcBonkind_; }

protected:
    void addStaff(const std::vector<StaffPick>& picked) override;
    void removeCurrent() override;
    void clearRows() override;
    void split() override;
    void confirm() override;
    std::optional<text::Decimal> currentAmount() override;
    void setCurrentAmount(text::Decimal amount) override;
    QAbstractItemView* gridView() const override;

private:
    db::View* header_ = nullptr;
    db::View* shares_ = nullptr;
    QString lcSalesno_;
    QString lcBonkind_;
};

// The answer of chocomm as the form's result: the operator (10 positions) followed by the
// bonus kind; empty when it was cancelled.
struct ChocommAnswer {
    QString lcSalesno;
    QString lcBonkind;
};
ChocommAnswer chocommAnswer(const QString& result);

void registerStaffSplitForms();

} // namespace memberpos::counter
