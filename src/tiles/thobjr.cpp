/*
 * Adds a rental line for the touched goods and brings the rental totals up to date. It works on
 * the host's rental header and lines, while `Touch` carries the line number, member level, goods
 * and price from step to step. When no goods are found no line is added, but the totals, the
 * display and the keypad step still run.
 */
#include "framework/linekeys.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "tiles/goodstile.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

namespace memberpos::tiles {

using text::Decimal;

Thobjr::Thobjr(TileHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, true, parent)
{
}

bool Thobjr::touch()
{
    Touch t;
    if (!start(t, true))
        return true;
    db::View& header = host().rentHeader();
    db::View& lines = host().rentLines();
    // The rental counter works on the store's tables only.
    TileReader reader(host().connection(), false);
    nextLineNumber(t, lines);
    memberTerms(t, reader);
    resolveGoods(t, reader, true, {}, false);
    if (t.goods) {
        // The member level's column, with no fall-back: a column of 0 rents at 0.
        const int level = t.level >= 1 && t.level <= 5 ? t.level : 0;
        t.price =
            tileChar(marks::rent_pricing) == u'0' ? t.goods->listprice : t.goods->levelPrice(level);
        std::int64_t imaxno = db::asInt(header.value("imaxno"));
        // The key counter is kept in the header: read, passed through takeLineKey() and stored
        // again, so the next touch goes on from the stored value.
        const std::int64_t pkno = framework::takeLineKey(imaxno);
        header.setValue("imaxno", imaxno);
        lines.append();
        const auto set = [&](const char* f, const db::Value& v) {
            lines.setValue(f, v, db::Fit::Cut);
        };
        set("line_no", t.nextLineNo);
        set("goodno", t.resolved.toStdString());
        set("rentqty", Decimal(1));
        set("tradeqty", Decimal(1));
        set("saleprice", t.price);
        set("pkno", pkno);
        set("unitp", t.ext.unitp.toStdString());
        t.pkno = pkno;
    }

    totals(t, reader);
    // Shows the row `lines` stands on after totals(), which is not necessarily one added by this
    // touch; an empty view has no row to show.
    if (tileChar(marks::rent_display_on) == u'1' && lines.hasRow()) {
        const Decimal qty = db::asDecimal(lines.value("rentqty"));
        const Decimal price = db::asDecimal(lines.value("saleprice"));
        poleDisplay(tileChar(marks::rent_display_model), tileChar(marks::disp2_show_total),
                    currentName(lines, reader), qty, price,
                    host().tax() + linesAmount(lines, "rentqty", "saleprice", amountDecimals()));
    }
    if (tileChar(marks::rent_keypad) == u'1')
        host().keypad();
    // True whether or not a line was added, so the result does not tell a caller that goods were
    // found.
    return true;
}

bool Thobjr::totals(Touch& t, TileReader& reader)
{
    db::View& header = host().rentHeader();
    db::View& lines = host().rentLines();
    const int count = lines.rowCount();
    host().setLineCount(count);
    const int rq = lines.fieldIndex("rentqty");
    Decimal quantity;
    for (int i = 0; i < count; ++i)
        quantity += db::asDecimal(lines.valueAt(i, rq));
    // Only the sum is rounded, not each line's quantity; with no lines it is 0.
    host().setQuantityTotal(QString::fromStdString(quantity.round(qtyDecimals()).toString()));
    const Decimal amount = linesAmount(lines, "rentqty", "saleprice", amountDecimals());
    host().setAmount(amount);
    // This is the sum of the lines before the tax worked out below is added.
    header.setValue("taxamount", amount, db::Fit::Cut);
    Decimal tax = host().tax();
    // For this kind the tax is one twentieth on top of the amount: 1000 gives 50. Any other kind
    // keeps the tax the host already holds.
    if (host().taxKind().trimmed() == u"三聯")
        tax = (amount * Decimal::fromRaw(Decimal::kOne / 20)).round(amountDecimals());
    closeTotals(lines, t, tax, amount, reader, "rentqty");
    return true;
}

} // namespace memberpos::tiles
