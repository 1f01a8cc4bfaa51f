#pragma once
// `getitemg`, the add-on picker of a quantity promotion: it shows the promoted goods, the
// add-on with its price, the counted quantity, the promotion's rule and the most that may
// be taken, and takes the add-on quantity on a keypad. 確定 accepts a quantity from 1 up
// to the most (a message otherwise, the picker stays open) and answers it with the
// confirmation; 取消 leaves the caller's presets as they were. Its keys are its only ways
// out. Opened by name with a GetitemgVars* first (see getitemg_vars.h).
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>
#include <QVariantList>

#include "core/messages.h"
#include "input/keypad.h"
#include "tiles/getitemg_vars.h"

class QGridLayout;
class QLabel;
class QLineEdit;

namespace memberpos::tiles {

class Getitemg : public input::KeypadForm {
    Q_OBJECT

public:
    Getitemg(const QVariantList& args, QWidget* parent = nullptr);

    const GetitemgVars& vars() const { return *vars_; }
    // The quantity box; the keys by key(): "key0" … "key9", "keyBack", "keyClear",
    // "keyOk", "keyCancel".
    QLineEdit* box() const { return box_; }

private:
    void build();
    QLabel* addRow(int row, const core::Message& caption, const QString& value, const char* name);
    void digit(QChar d);
    void confirm();

    GetitemgVars own_;
    GetitemgVars* vars_ = &own_;
    QLineEdit* box_ = nullptr;
    QGridLayout* info_ = nullptr;
};

// Registers `getitemg`.
void registerGetitemg();

} // namespace memberpos::tiles
