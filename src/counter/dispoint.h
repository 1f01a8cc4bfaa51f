#pragma once
// The point-discount dialog `dispoint` ("點數折扣視窗"): shows the card's balance, the
// amount its points may pay and the points that amount costs, each as a whole number. The
// cashier may type another amount; leaving the field turns it into points by the
// redemption settings. OK refuses more points than the balance, which it compares as it
// was given, not as shown (a balance of 1,250.6 does not pay 1,251 points).
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/caller_vars.h"
#include "platform/text/decimal.h"

namespace memberpos::counter {

// The caller's variables: preset by the caller, assigned by the dialog.
struct DispointVars {
    text::Decimal nPrice;       // OK: the amount to discount
    text::Decimal nDispointqty; // OK: the points to deduct
    int nDispointmk = 0;        // OK 1, cancel 0
};

// The redemption settings read as numbers, 0 (or blank, or no number) taken as 1.
text::Decimal redeemPoints();
text::Decimal redeemAmount();
// Points for an amount: amount / redeem_amount * redeem_points, to `qtyDecimals`.
text::Decimal pointsForAmount(text::Decimal amount, int qtyDecimals);
// The offer for a balance: the whole redemption units it holds, times redeem_amount, to
// `priceDecimals`; 0 for a balance that is not positive.
text::Decimal offerForBalance(text::Decimal balance, int priceDecimals);

class Dispoint : public framework::Stdforms, private input::CallerVars<DispointVars> {
    Q_OBJECT

public:
    // `args`: the caller's DispointVars* (the dialog's own when missing), the balance, the
    // amount offered and the points offered.
    explicit Dispoint(const QVariantList& args = {}, QWidget* parent = nullptr);

    const DispointVars& vars() const { return *vars_; }
    QLineEdit* balanceField() const { return balance_; } // 剩餘點數
    QLineEdit* amountField() const { return amount_; }   // 可扣金額
    QLineEdit* pointsField() const { return points_; }   // 扣抵點數
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* keyboardButton() const { return keyboard_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void amountLeft();
    void confirm();
    void cancel();
    void keyboard();

    text::Decimal balanceGiven_;
    QLineEdit* balance_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* points_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* keyboard_ = nullptr;
    bool amountHadFocus_ = false;
    bool closing_ = false;
};

void registerDispoint();

// Opens "dispoint" by name on the caller's variables; false when it is not registered.
bool openDispoint(DispointVars& vars, text::Decimal balance, text::Decimal amount,
                  text::Decimal points, QWidget* parent = nullptr);

} // namespace memberpos::counter

Q_DECLARE_METATYPE(memberpos::counter::DispointVars*)
