#pragma once
// The refund split of a whole-bill return, `backpay` ("退貨退款方式輸入視窗"): the bill's
// total, read-only, and its seven tenders offered as the refund. 確定 is the only way out
// and takes the seven amounts only when they add up to the total, so the return bill's
// tenders always make up its total. The credit-card number and kind entered through 卡號
// stay in the dialog.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "invoice/backoutp_return.h"

#include <array>

namespace memberpos::invoice {

// What the screen presets and reads back: the total shown and the seven tenders.
struct BackpayAmounts {
    Decimal total;
    RefundSplit split;
    bool confirmed = false; // 確定 took the tenders
};

class Backpay : public framework::Stdforms {
    Q_OBJECT

public:
    // args: a BackpayAmounts* (QVariant of void*) that the dialog fills from and, on 確定,
    // writes the tenders back to; without one it starts at 0.
    Backpay(QWidget* parent, const QVariantList& args);

    QLineEdit* totalBox() const { return total_; }
    // The seven tender boxes in the order 收現, 禮券, 預付卡, 刷卡, 其它3, 其它1, 其它2.
    QLineEdit* tenderBox(int i) const { return tenders_[std::size_t(i)]; }
    QComboBox* cardType() const { return cardType_; }
    QLineEdit* cardNumber() const { return cardNo_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cardButton() const { return card_; }

    // The tenders as the boxes hold them.
    RefundSplit boxes() const;

    void reject() override; // no close box and no cancel: Escape does nothing

private:
    void confirm();
    void askCard();

    BackpayAmounts own_;
    BackpayAmounts* amounts_ = nullptr;
    int amoDec_ = 0;
    QLineEdit* total_ = nullptr;
    std::array<QLineEdit*, 7> tenders_{};
    QComboBox* cardType_ = nullptr;
    QLineEdit* cardNo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* card_ = nullptr;
};

} // namespace memberpos::invoice
