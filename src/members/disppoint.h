#pragma once
// The two dialogs that write a card's new balance to the chip card in the reader:
//   disppoint   after a sale is saved: (bill number); the card of the bill, its member,
//               its change, its points change, the balance read and the total
//   disppoint2  after a point-change note or a void: (points change, card number, note
//               number or empty)
// Both read the card on opening and on refresh; OK writes the total only to the card
// that was read and found to be the expected one: the write itself reads the UID again
// and refuses another card, and answers the total written. A confirmed cancel marks the
// bill or the note (sfailmk = 1).
#include "framework/control_fwd.h"
#include "members/chipcard_dialog.h"
#include "platform/text/decimal.h"

#include <QString>

namespace memberpos::members {

class DisppointBase : public ChipDialog {
    Q_OBJECT

public:
    QLineEdit* vipnoField() const { return vipno_; }
    QLineEdit* changeField() const { return change_; }
    QLineEdit* cardPointField() const { return cardPoint_; }
    QLineEdit* totalField() const { return total_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool pokmark() const { return pokmark_; }

    void reject() override;

protected:
    DisppointBase(const QString& name, QWidget* parent);
    // The buttons and the first read, once the fields are in place.
    void finishDialog();

    virtual QString expectedCard() const = 0;
    virtual const core::Message& mismatchMessage() const = 0;
    virtual const core::Message& failedMessage() const = 0;
    virtual const core::Message& doneMessage() const = 0;
    virtual QString documentNumber() const = 0;
    // Records the failed write of a confirmed cancel.
    virtual void markFailed() = 0;
    // The card number field is filled by a good read (disppoint2) or shows the bill's.
    virtual bool showsReadNumber() const = 0;

    void refresh();
    void confirm();

    text::Decimal pointsChange_;
    QLineEdit* vipno_ = nullptr;
    QLineEdit* change_ = nullptr;
    QLineEdit* cardPoint_ = nullptr;
    QLineEdit* total_ = nullptr;

private:
    QPushButton* refresh_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool pokmark_ = false;
    QString uid_; // the card the flag was set for
};

class Disppoint : public DisppointBase {
    Q_OBJECT

public:
    // args: the bill number.
    Disppoint(QWidget* parent = nullptr, const QVariantList& args = {});
    QLineEdit* ctmnoField() const { return ctmno_; }
    QLineEdit* retcashField() const { return retcash_; }

protected:
    QString expectedCard() const override { return billVipno_; }
    const core::Message& mismatchMessage() const override;
    const core::Message& failedMessage() const override;
    const core::Message& doneMessage() const override;
    QString documentNumber() const override { return tradeno_; }
    void markFailed() override;
    bool showsReadNumber() const override { return false; }

private:
    QString tradeno_;
    QString billVipno_;
    QLineEdit* ctmno_ = nullptr;
    QLineEdit* retcash_ = nullptr;
};

class Disppoint2 : public DisppointBase {
    Q_OBJECT

public:
    // args: the points change, the card number, the note number (or empty).
    Disppoint2(QWidget* parent = nullptr, const QVariantList& args = {});

protected:
    QString expectedCard() const override { return vipnoGiven_; }
    const core::Message& mismatchMessage() const override;
    const core::Message& failedMessage() const override;
    const core::Message& doneMessage() const override;
    QString documentNumber() const override { return {}; }
    void markFailed() override;
    bool showsReadNumber() const override { return true; }

private:
    QString vipnoGiven_;
    QString noteNo_;
};

} // namespace memberpos::members
