#pragma once
// The picture tiles' own number pads: `peopleadd`, the number of people of a ticket (the
// quantity pad under that name, a whole number answering lnPeopkeqty), and `gettare`, the
// tare of the goods on the scale (a decimal number answering lnGw). Each answers its
// number as its result; 取消 answers 0, as the caller's variable was set beforehand.
#include "input/keypad.h"

class QLineEdit;

namespace memberpos::tiles {

class TileNumberPad : public input::KeypadForm {
    Q_OBJECT
public:
    TileNumberPad(const QString& name, bool decimals, const QVariantList& args,
                  QWidget* parent = nullptr);

    QLineEdit* box() const { return box_; }

private:
    void confirm();

    QLineEdit* box_ = nullptr;
};

void registerTileNumberPads();

} // namespace memberpos::tiles
