/*
 * Turns one touch of a goods tile into a sale line at the list price, adds foreign-currency
 * figures when currencies are on, and then recomputes the sale's totals and tax. The touch
 * resolves the goods, fills the line and calls totals, and all of it shares the host's sale and
 * one TileReader. The snapshot is taken before the first read and before any change to the lines,
 * because it is what serverFailed receives when a later read fails.
 */
#include "core/numberpictures.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "sale/sale.h"
#include "tiles/goodstile.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

namespace memberpos::tiles {

using text::Decimal;

Thobjtax::Thobjtax(TileHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, true, parent)
{
}

bool Thobjtax::touch()
{
    Touch t;
    // A touch that start turns down still answers true, and none of the line or total work below
    // runs for it.
    if (!start(t, false))
        return true;
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const std::optional<sale::Sale::Snapshot> before = undoPoint(host().psqlquery());
    TileReader reader(host().connection(), host().psqlquery());
    const QStringList serverColumns{QStringLiteral("zmark")};
    nextLineNumber(t, lines);
    if (!resolveGoods(t, reader, true, serverColumns, false))
        return serverFailed(before);

    const bool currencies = tileChar(marks::currencies_on) == u'1';
    // Without goods no line is added, yet totals below still runs over the lines already in the
    // sale.
    if (t.goods) {
        t.price = t.goods->listprice;
        newSaleLine(t, false, false, true);
        lines.setValue("amount", t.price, db::Fit::Cut);
        if (currencies) {
            Decimal rate = sale.headerNumber("exrate");
            // The rate is a divisor below, so an exrate of zero counts as 1 and leaves the foreign
            // price equal to the list price before rounding.
            if (rate.isZero())
                rate = 1;
            // With conversion on, a list price of 100 at a rate of 30 and two foreign decimals
            // gives 3.33; with it off, the list price itself, 100, is written as the foreign
            // price.
            const Decimal foreign = tileChar(marks::currency_convert) == u'1'
                                        ? (t.price / rate).round(host().foreignPriceDecimals())
                                        : t.price;
            lines.setValue("oprice", foreign, db::Fit::Cut);
            lines.setValue("oamount", foreign, db::Fit::Cut);
        }
    }

    if (!totals(t, reader))
        return serverFailed(before);

    // This has to follow totals, which brings the header up to date; the last argument is the
    // header's tax plus its amount. The hasRow test covers a sale that still has no line.
    if (tileChar(marks::tax_display_on) == u'1' && lines.hasRow()) {
        const Decimal qty = db::asDecimal(lines.value("tradeqty"));
        const Decimal price = db::asDecimal(lines.value("saleprice"));
        poleDisplay(tileChar(marks::tax_display_model), tileChar(marks::tax_disp8_total),
                    currentName(lines, reader), qty, price,
                    sale.headerNumber("tax") + sale.headerNumber("amount"));
    }
    return true;
}

bool Thobjtax::readsServer() const
{
    return host().psqlquery();
}

bool Thobjtax::totals(Touch& t, TileReader& reader)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const bool currencies = tileChar(marks::currencies_on) == u'1';
    QString currency = sale.headerText("curtype").trimmed();
    if (currency.isEmpty())
        currency = QStringLiteral("NTD");
    // The reads first: a server that fails them leaves every box as it was.
    const int ad = amountDecimals();
    const Decimal amount = linesAmount(lines, "tradeqty", "saleprice", ad);
    const bool invoiceAmounts = tileChar(marks::invoice_amounts) == u'!';
    // Unless invoice amounts are on, the whole sum counts as taxable and the zero-rated part stays
    // 0.
    Decimal taxable = amount, zeroRated;
    if (invoiceAmounts && !taxShares(lines, reader, taxable, zeroRated))
        return false;
    host().setAmount(amount);
    if (currencies) {
        const int od = host().foreignAmountDecimals();
        const Decimal foreign = linesAmount(lines, "tradeqty", "oprice", od);
        host().setForeignAmount(foreign);
        host().setCurrentNumber(currency + QStringLiteral("$ ") +
                                core::getcomma(foreign, 20, od).trimmed());
    }
    sale.setHeader("taxamount", taxable);
    sale.setHeader("taxamount0", zeroRated);
    // The host's present tax is kept for every tax kind except the one tested next, which computes
    // it anew.
    Decimal tax = host().tax();
    if (host().taxKind().trimmed() == u"應稅") {
        const Decimal r = sale.headerNumber("taxrate") * Decimal::fromRaw(Decimal::kOne / 100);
        const int recptype = int(db::asInt(sale.header().value("recptype")));
        // Only recptype 1 yields a tax here, any other gives 0. A taxrate of 5 makes r 0.05, so an
        // amount of 200 gives 10.
        tax = recptype == 1 ? ((invoiceAmounts ? taxable - zeroRated : amount) * r).round(ad)
                            : Decimal();
    }
    closeTotals(lines, t, tax, amount, reader, nullptr);
    return true;
}

} // namespace memberpos::tiles
