#pragma once
// The invoice number entry `rpnoadd`: where invoices are written by hand, the cashier types
// the sale's invoice number straight into the open sale's `recpno` (up to 10 characters,
// the field's width). OK keeps what the field holds; cancel puts back the number the sale
// held when the window opened, so a half-typed number never stays with the sale.
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/formregistry.h"
#include "input/keypad.h"

namespace memberpos::counter {

class Rpnoadd : public input::KeypadForm {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 10;

    // `args`: the open sale's header view (db::View*) first; the two screen numbers the
    // payment dialog passes after it have no effect.
    Rpnoadd(const QVariantList& args, QWidget* parent = nullptr);

    framework::Getkey* field() const { return getkey2_; }
    QLabel* titleLabel() const { return title_; }
    // Its keys, for key(): "keyOk", "keyCancel", "keyKeyboard".

private:
    void write();
    void finish(bool accepted);

    db::View* sale_ = nullptr;
    QString held_; // the sale's number at the opening
    QLabel* title_ = nullptr;
    framework::Getkey* getkey2_ = nullptr;
};

} // namespace memberpos::counter
