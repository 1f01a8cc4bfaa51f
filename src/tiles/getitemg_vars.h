#pragma once
// The add-on picker's contract: what a touch that earned the add-on of a quantity
// promotion hands to the picker `getitemg` and what it takes back. The caller fills the
// values it shows, presets the answer, opens `getitemg` by name with a pointer to these
// variables as the first argument, and reads the answer once it has closed. The goods
// tiles and the ordering touch both open it this way, each with its own values, without
// the picker's own header.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>

#include "platform/text/decimal.h"

namespace memberpos::tiles {

struct GetitemgVars {
    // --- what the picker shows ---------------------------------------------------------
    QString lcMgoodname;           // the promoted goods (or menu item)
    QString lcRet_goodno;          // the add-on's code
    QString lcRet_goodname;        // the add-on's name
    text::Decimal lnRet_gcost;     // the add-on's cost (carried for the caller)
    text::Decimal lnRet_listprice; // the add-on's list (or menu) price
    text::Decimal lnTot_tsqty;     // the counted quantity of the promoted goods
    text::Decimal lnSelqty;        // the promotion's quantity that earns the add-on
    text::Decimal lnSelqty2;       // the add-on quantity earned per such quantity
    text::Decimal lnPromprice;     // the promotion's price of the add-on (0 = none)
    text::Decimal lnPromdis;       // the promotion's discount in percent (0 = none)
    text::Decimal lnMaxqty;        // the most the picker lets the user take
    int priceDecimals = 2;         // unit-price decimals of the caller

    // --- the answer, assigned only when the picker closes --------------------------------
    // The quantity chosen (the caller presets 1); untouched on a cancel.
    text::Decimal lnRet_gqty{1};
    // 1 when the user confirmed (the caller presets 0); untouched on a cancel.
    int lnRet_ok = 0;

    // The add-on's unit price: the promotion price when there is one, else the discount
    // of the list price rounded to the unit-price decimals; 0 when neither is set (a gift).
    text::Decimal addonPrice() const
    {
        if (lnPromprice > text::Decimal())
            return lnPromprice;
        return (lnPromdis * text::Decimal::fromRaw(10'000) * lnRet_listprice).round(priceDecimals);
    }
};

// The most add-on units a counted quantity earns: one `tradeqty2` for every whole
// `tradeqty` counted; 0 when the promotion's quantity is 0.
inline text::Decimal addonMaxqty(text::Decimal counted, text::Decimal tradeqty,
                                 text::Decimal tradeqty2)
{
    if (tradeqty <= text::Decimal())
        return {};
    // The quotient's whole part, checked against the exact products so a rounded quotient
    // never earns a unit that is not there.
    text::Decimal whole = (counted / tradeqty).truncate(0);
    if (whole * tradeqty > counted)
        whole -= 1;
    else if ((whole + 1) * tradeqty <= counted)
        whole += 1;
    return whole * tradeqty2;
}

} // namespace memberpos::tiles

Q_DECLARE_METATYPE(memberpos::tiles::GetitemgVars*)
