#pragma once
// cardsearch: reads the chip card in the reader, finds its card row and member, may add
// the card row at once, and hands card number, card balance and member number back in
// the caller's CardsearchVars (passed as the first argument; the dialog's own when none).
//
// Its card look-up (findChipCard) also leaves out expired cards; a card row is added only when no
// row at all holds the number (a lost or expired card is never revived under another
// member), inside a transaction under the card table's file lock.
#include "framework/control_fwd.h"
#include "members/chipcard_dialog.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QMetaType>
#include <QString>

#include <optional>

namespace memberpos::members {

struct CardsearchVars {
    QString cRetvipno;
    text::Decimal nRetpoint;
    QString cCtmno;
};

// The first card row of a number that is not lost and still valid on `today`, with its
// member's pass code (empty when the member is not on file).
struct FoundChipCard {
    QString ctmno;
    QString password;
};
std::optional<FoundChipCard> findChipCard(db::Connection& c, const QString& number,
                                          const QDate& today);

// Adds the card row of an unknown card: its number, opened and issued today, for the
// member `ctmno`. False (nothing added) when any row holds the number already.
bool addChipCard(db::Connection& c, const QString& number, const QString& ctmno,
                 const QDate& today);

class Cardsearch : public ChipDialog {
    Q_OBJECT

public:
    Cardsearch(QWidget* parent = nullptr, const QVariantList& args = {});

    QLineEdit* vipnoField() const { return vipno_; }
    QLineEdit* pointField() const { return point_; }
    QLineEdit* ctmnoField() const { return ctmno_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    const CardsearchVars& vars() const { return *vars_; }

    void reject() override;

private:
    void readCard();
    void clearFields();
    void confirm();

    CardsearchVars own_;
    CardsearchVars* vars_ = &own_;
    QLineEdit* vipno_;
    QLineEdit* point_;
    QLineEdit* ctmno_;
    QLineEdit* password_;
    QPushButton* read_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace memberpos::members

Q_DECLARE_METATYPE(memberpos::members::CardsearchVars*)
