#pragma once
// The process pickers' contract: the process tile hands `prbom1` (a list with a tick
// column) or `prbom1k` (the same choice as touch keys) the steps kept for a process good
// and its own variables, and reads back which steps were chosen with the option
// chosen for each, whether the user confirmed, the quantity and the unit price. Opened by
// name with a pointer to these variables as the first argument.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "platform/text/decimal.h"

#include <cstdint>
#include <vector>

namespace memberpos::tiles {

// One step of the process good (a row of the process work table).
struct PrbomRow {
    QString goodno;      // the process good
    std::int64_t pkno{}; // the step's key within the good
    QString mkno;        // the step's code
    QString mkname;      // its name (empty when the step has none)
    QString mkspec2;     // the options the step offers, as kept with it
    // The answer: 1 when the user chose the step, and the option chosen for it.
    int chomk = 0;
    QString mkspec;
    // Kept for the picker's own use.
    text::Decimal saleprice;
    QString pklist2, pklist3;

    // The options offered, one each (separated by commas or 、).
    QStringList specs() const;
};

struct PrbomVars {
    // What the pickers show.
    QString goodno, goodname;
    text::Decimal price; // the good's price as the tile priced it, offered as the unit price
    int qtyDecimals = 2, priceDecimals = 2;
    std::vector<PrbomRow> rows;

    // The touch's variables, preset by the touch and set by the picker when it closes.
    int lnCancelmk = 0; // not 0: the user confirmed
    text::Decimal lnTradeqty{1};
    text::Decimal lnSaleprice;
    text::Decimal lnPrtradeqty; // the quantity of the process good
    text::Decimal lnPramount;   // its unit price
    QString lcPklist1, lcPklist2, lcPklist3;
};

} // namespace memberpos::tiles

Q_DECLARE_METATYPE(memberpos::tiles::PrbomVars*)
