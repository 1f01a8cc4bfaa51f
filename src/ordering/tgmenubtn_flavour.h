#pragma once
// What the simplified item button hands to the flavour picker `flavorform` and reads back:
// the picker is opened by name with a pointer to this as its first argument, then 38, 98,
// the directory code (10 characters), the item key, the flavour codes so far, the item's
// name and the flavour names so far. On 確定 the picker sets `lTastemark` and leaves the
// chosen flavours in the three others, in the forms of the order line's omemo (a comma and
// the ten-character taste code each), rem (the names joined by commas) and oaddpri (their
// added prices summed). Closed any other way it leaves `lTastemark` false.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>

#include "platform/text/decimal.h"

namespace memberpos::ordering {

struct FlavourChoice {
    bool lTastemark = false;
    QString lcTemp_memo;
    QString lcTemp_memon;
    text::Decimal lnTemp_oaddprice;
};

} // namespace memberpos::ordering

Q_DECLARE_METATYPE(memberpos::ordering::FlavourChoice*)
