/*
 * Sells a good from a promotion tile, either as a plain line or as a process good with chosen
 * steps. The goods' prmark decides: 0 raises an existing line or adds a new one, and other values
 * open a picker and write a main line followed by one line per chosen step. Lines that belong
 * together share a bpkno, drawn from the bmaxno counter in the sale's header. Writes go to the
 * view's current row, so the order of moving, appending and setting values matters throughout.
 * Totals, pole display and keypad come last.
 */
#include "tiles/thobjpr.h"

#include "core/sqlhelpers.h"
#include "framework/formregistry.h"
#include "platform/db/view.h"
#include "sale/sale.h"
#include "tiles/messages.h"
#include "tiles/prbom1_vars.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

namespace memberpos::tiles {

using text::Decimal;

namespace {

// Trimmed, so that codes stored with padding compare equal to the resolved code in touch.
QString text(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

// The steps of a process good with their names, in stored order (the process work table).
std::vector<PrbomRow> processSteps(db::Connection& c, const QString& goodno)
{
    const std::string order = c.engine() == db::Engine::Sqlite ? "p.rowid" : "p.ctid";
    // The left join keeps a step whose mkno has no makei row; it then comes back with an empty
    // name.
    auto cur = c.query("SELECT p.goodno, p.pkno, p.mkno, p.mkspec, m.mkname FROM prbitem p "
                       "LEFT JOIN makei m ON m.mkno = p.mkno WHERE p.goodno = ? ORDER BY " +
                           order,
                       {goodno.trimmed().toStdString()});
    std::vector<PrbomRow> rows;
    while (cur->next()) {
        PrbomRow r;
        r.goodno = text(cur->value(0));
        // A null step key becomes 0 and the step stays in the list.
        r.pkno = db::isNull(cur->value(1)) ? 0 : db::asInt(cur->value(1));
        r.mkno = text(cur->value(2));
        // The options the step offers; the chosen one starts empty.
        r.mkspec2 = text(cur->value(3));
        r.mkname = db::isNull(cur->value(4)) ? QString() : text(cur->value(4));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

Thobjpr::Thobjpr(TileHost& host, const QString& name, QWidget* parent)
    : PromoTile(host, name, true, parent)
{
}

bool Thobjpr::readsServer() const
{
    return host().psqlquery();
}

bool Thobjpr::touch()
{
    // Nothing opened means the touch ends here and still counts as handled.
    auto opened = startOnSale();
    if (!opened)
        return true;
    // These names refer to members of opened, which must live as long as the touch does.
    auto& [t, sale, lines, before] = *opened;
    db::Connection& c = host().connection();
    const bool server = host().psqlquery();
    TileReader reader(c, server);
    nextLineNumber(t, lines);
    if (!memberTerms(t, reader))
        return failWith(before, msg::noChannel);
    if (!resolveGoods(t, reader, true, {}, true))
        return failWith(before, msg::noChannel);

    // Stays false when no goods were resolved, so the keypad step at the end treats that case like
    // a plain good.
    bool process = false;
    if (t.goods) {
        costBasis(t, tileChar(marks::tile_std_cost));
        pricingMethod(t, tileChar(marks::thobjpr_pricing), 5);
        int prmark = 0;
        if (server) {
            // The mark comes from the same side as the goods: the server's st_goods here, the
            // store's goodsext below. A broken lookup ends the touch, while a missing or null mark
            // counts as 0, a plain good.
            const core::SqlLookup l = core::lookupSqlName(
                db::Value{t.resolved.toStdString()}, QStringLiteral("st_goods"),
                QStringLiteral("goodno"), QStringLiteral("prmark"), QStringLiteral("prmark"));
            if (l.status == core::LookupStatus::Failed || l.status == core::LookupStatus::BrokenOff)
                return failWith(before, msg::noChannel);
            prmark = db::isNull(l.value) || l.status != core::LookupStatus::Found
                         ? 0
                         : int(db::asDecimal(l.value).toInt());
        } else {
            auto cur =
                c.query("SELECT prmark FROM goodsext WHERE goodno = ?", {t.resolved.toStdString()});
            prmark = cur->next() && !db::isNull(cur->value(0))
                         ? int(db::asDecimal(cur->value(0)).toInt())
                         : 0;
        }
        process = prmark != 0;

        if (!process) {
            const QString attached = english() ? QStringLiteral("Attach") : QStringLiteral("附");
            bool raised = false;
            // With accumulation on, a repeated good raises the first line that carries it;
            // attached lines are skipped, as they follow their main good and aren't sold by
            // themselves.
            if (tileChar(marks::thobjpr_accumulate) == u'1') {
                const int g = lines.fieldIndex("goodno"), k = lines.fieldIndex("okind");
                for (int i = 0; i < lines.rowCount() && !raised; ++i) {
                    if (text(lines.valueAt(i, g)) != t.resolved ||
                        text(lines.valueAt(i, k)) == attached)
                        continue;
                    lines.moveTo(i);
                    // The rounded new quantity is kept because the attached lines below are
                    // computed from it.
                    const Decimal now =
                        (db::asDecimal(lines.value("tradeqty")) + 1).round(qtyDecimals());
                    lines.setValue("tradeqty", now, db::Fit::Cut);
                    // The touch takes over the raised line's key in place of the number it was
                    // given at the start.
                    t.pkno = db::asInt(lines.value("pkno"));
                    const int pr = lines.fieldIndex("prodno"), note = lines.fieldIndex("gnote15");
                    // Attached lines are set from the new total, not raised by one step, so
                    // rounding doesn't pile up. If the good goes from 2 to 3 and gnote15 holds
                    // 0.5, the attached quantity becomes 3 x 0.5 = 1.5. Text that isn't a number
                    // counts as 0.
                    for (int j = 0; j < lines.rowCount(); ++j)
                        if (text(lines.valueAt(j, k)) == attached &&
                            text(lines.valueAt(j, pr)) == t.resolved) {
                            // The view has to stand on the attached line before its quantity is
                            // written.
                            lines.moveTo(j);
                            const Decimal per =
                                Decimal::parse(text(lines.valueAt(j, note)).toStdString())
                                    .value_or(Decimal());
                            lines.setValue("tradeqty", (now * per).round(qtyDecimals()),
                                           db::Fit::Cut);
                        }
                    raised = true;
                }
            }
            // Also reached when accumulation is on but no line matched.
            if (!raised) {
                newSaleLine(t, true, true, true);
                // The header is raised together with the line, so the next good gets a different
                // block number: a bmaxno of 4 makes this block 5.
                const std::int64_t block = db::asInt(sale.header().value("bmaxno")) + 1;
                sale.setHeader("bmaxno", block);
                lines.setValue("rem", std::string(), db::Fit::Cut);
                lines.setValue("bpkno", block, db::Fit::Cut);
            }
        } else {
            // The process work table and the picker's variables.
            PrbomVars v;
            v.goodno = t.resolved;
            v.goodname = t.goods->goodname;
            v.price = t.price;
            v.qtyDecimals = qtyDecimals();
            v.priceDecimals = priceDecimals();
            v.rows = processSteps(c, t.resolved);
            // The value 0 is read as cancelled after the picker closes, so a form that never sets
            // it adds nothing to the sale.
            v.lnCancelmk = 0;
            v.lnTradeqty = 1;
            v.lnSaleprice = 0;
            v.lnPrtradeqty = 0;
            v.lnPramount = 0;
            // A setting other than 0 opens prbom1k.
            const QString picker = tileChar(marks::thobjpr_picker) == u'0'
                                       ? QStringLiteral("prbom1")
                                       : QStringLiteral("prbom1k");
            // The form gets the address of v and leaves its answer there, so v has to outlive the
            // call and is read straight after it.
            framework::openForm(picker, {QVariant::fromValue(&v)}, window());
            // Cancelled: nothing is added, and the boxes, the display and the keypad are
            // left alone.
            if (v.lnCancelmk == 0)
                return true;
            std::vector<PrbomRow> chosen;
            for (const PrbomRow& r : v.rows)
                if (r.chomk == 1)
                    chosen.push_back(r);
            // Each key is followed by a comma, the last one too: steps 2 and 5 add "2,5,".
            for (const PrbomRow& r : chosen)
                v.lcPklist1 += QString::number(r.pkno) + u',';
            // Taken after the cancel check, so a cancelled picker uses up no block number.
            const std::int64_t block = db::asInt(sale.header().value("bmaxno")) + 1;
            sale.setHeader("bmaxno", block);
            // The process good's line takes the next key, its steps the keys after it.
            t.quantity = v.lnPrtradeqty;
            // Quantity and price must be in the touch state before newSaleLine makes the line from
            // it.
            t.price = v.lnPramount;
            newSaleLine(t, true, true, true);
            // The view is captured by name because a structured binding can't be captured by a
            // plain [&] before C++20. The lambda writes to the current row, so it has to run while
            // the main line is current.
            const auto setLists = [&, &lines = lines](const QString& one) {
                lines.setValue("pklist1", one.toStdString(), db::Fit::Cut);
                lines.setValue("pklist2", v.lcPklist2.toStdString(), db::Fit::Cut);
                lines.setValue("pklist3", v.lcPklist3.toStdString(), db::Fit::Cut);
                lines.setValue("bpkno", block, db::Fit::Cut);
            };
            lines.setValue("rem", std::string(), db::Fit::Cut);
            setLists(v.lcPklist1);
            for (const PrbomRow& r : chosen) {
                // A step line carries the main line's quantity. The values set below rely on the
                // appended line being the current row.
                sale.appendDiscountLine({}, QStringLiteral("附"), r.mkspec.trimmed(), Decimal(),
                                        v.lnPrtradeqty, Decimal());
                // The leading dash sets the step's name apart from the goods: a step named Cut
                // shows as -Cut.
                lines.setValue("goodname2",
                               (QStringLiteral("-") + r.mkname.trimmed()).toStdString(),
                               db::Fit::Cut);
                lines.setValue("goodno2", std::string(), db::Fit::Cut);
                // The step repeats the main line's key list and block number, which tie it to that
                // line.
                lines.setValue("pklist1", v.lcPklist1.toStdString(), db::Fit::Cut);
                lines.setValue("bpkno", block, db::Fit::Cut);
            }
            // Every line numbered again in the view's order, without gaps.
            const int ln = lines.fieldIndex("line_no");
            // Runs after the last step is added and leaves the view on the last line.
            for (int i = 0; i < lines.rowCount(); ++i) {
                lines.moveTo(i);
                lines.setValue(ln, Decimal(i + 1), db::Fit::Cut);
            }
        }
    }

    // Runs for a code that found no goods as well, since the member terms were applied before the
    // lookup.
    if (!totals(t, reader))
        return failWith(before, msg::noChannel);
    // A model setting other than 0 is passed on as 1. The amount shown is tax plus amount from the
    // header, so it must follow the totals.
    if (tileChar(marks::thobjpr_pole) == u'1' && lines.hasRow())
        poleDisplay(tileChar(marks::thobjpr_pole_model) == u'0' ? u'0' : u'1', u'0',
                    currentName(lines, reader), db::asDecimal(lines.value("tradeqty")),
                    db::asDecimal(lines.value("saleprice")),
                    sale.headerNumber("tax") + sale.headerNumber("amount"));
    // The keypad is left out for a process good, whose quantity already came from the picker.
    if (tileChar(marks::thobjpr_keypad) == u'1' && !process)
        host().keypad();
    return true;
}

// Sets the rules of this tile and leaves the summing to totalsBy.
bool Thobjpr::totals(Touch& t, TileReader& reader)
{
    TotalsRule rule;
    rule.invoiceAmounts = tileChar(marks::thobjpr_invoice) == u'1';
    // The header holds the rate as a percentage: 5 becomes 0.05, built from the raw unit to stay
    // exact.
    rule.rate = host().sale().headerNumber("taxrate") * Decimal::fromRaw(Decimal::kOne / 100);
    // The tax kind is compared by its displayed text, so it has to follow the language in use.
    rule.taxedKind = english() ? QStringLiteral("Plus_tax") : QStringLiteral("三聯");
    rule.skipAttached = true;
    return totalsBy(t, reader, rule);
}

} // namespace memberpos::tiles
