#pragma once
// The answer of a number keypad: the caller presets the values it reads afterwards, opens
// the keypad by name with a pointer to these variables as the first argument, and the
// keypad assigns them only just before it closes through 確定 or 取消. What a cancel
// leaves is written next to each member, so every caller can see which preset doubles as
// the cancel answer. Forms of any folder open a keypad through this contract alone,
// without the keypads' own header.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>

#include "platform/text/decimal.h"

namespace memberpos::input {

// The caller's variables that the keypads assign.
struct KeypadVars {
    // priceadd, priceadd2, priceadd3: the number read on 確定, 0 on 取消.
    // priceadd4: the price read on 確定, 0 on 取消.
    // disadd: the figure read on a kind key, 0 on 取消.
    text::Decimal nPrice;
    // priceadd4: the points read on 確定, 0 on 取消.
    text::Decimal nPtqty;
    // priceadd4: true on 確定, false on 取消.
    bool lReturnmark = false;
    // qtyadd: the number read on 確定, or 0 when that is 0 or less; 0 on 取消, so a
    // cancel never reads as a quantity.
    text::Decimal lnTradeqty;
    // idnoadd, idnoadd3: the box's text on 確定, blanks included; empty text on 取消.
    QString cIdno;
    // idnoadd: the card kind chosen (1 VISA, 2 MASTER, 3 JCB, 4 大萊, 5 其它) on 確定;
    // untouched on 取消.
    int nCardtype = 0;
    // disadd: the kind key pressed (1 to 4); untouched on 取消.
    int nPtype = 0;
};

} // namespace memberpos::input

Q_DECLARE_METATYPE(memberpos::input::KeypadVars*)
