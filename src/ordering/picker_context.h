#pragma once
// The choice an item touch hands to its pickers: the size, taste and set-meal memos with
// their texts and prices, and whether the size and taste picker was confirmed. The touch
// empties it, opens a picker by name with a pointer to it as the first argument, and reads
// it when the picker returns.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>

#include "platform/text/decimal.h"

namespace memberpos::ordering {

struct PickerContext {
    QString lcSmemo;  // the chosen size's key, right-aligned in 10 digits
    QString lcSmemon; // the chosen size's name
    text::Decimal lnSizeprice;
    QString lcOmemo;  // a comma and the selection key of each chosen taste
    QString lcOmemon; // the tastes' names, joined by commas, each with "(+" its price ")"
    text::Decimal lnOaddprice;
    QString lcPmemo;  // a comma, the selection key and the quantity in 5 of each chosen part
    QString lcPmemon; // the parts' names with their add prices
    text::Decimal lnPaddprice;
    bool lRet = false; // the size and taste picker was confirmed

    void clear() { *this = PickerContext{}; }
};

// The names of the pickers by the kind of screen.
inline QString sizeTastePicker(int mobile)
{
    return mobile == 1 ? QStringLiteral("mtsbomadd1") : QStringLiteral("tsbomadd1");
}
inline QString setMealPicker(int mobile)
{
    return mobile == 1 ? QStringLiteral("mtsbomadd2") : QStringLiteral("tsbomadd2");
}

} // namespace memberpos::ordering

Q_DECLARE_METATYPE(memberpos::ordering::PickerContext*)
