#include "tiles/thobjs.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/sqlhelpers.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "sale/sale.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>

namespace memberpos::tiles {

using text::Decimal;

namespace {

const Decimal kHundredth = Decimal::fromRaw(Decimal::kOne / 100);

// One statement on the central server's link; nullopt when it failed (or there is no
// link).
std::optional<odbc::StatementResult> run(const QString& sql, const QVariantList& params,
                                         int maxRows = -1)
{
    const auto& handle = core::globals()._xconnectionid;
    if (!handle || *handle < 1)
        return std::nullopt;
    odbc::StatementResult r = odbc::runStatement(*handle, sql, params, maxRows);
    if (!r.ok)
        return std::nullopt;
    return r;
}

db::Value valueOf(const odbc::StatementResult& r, std::size_t row, const char* column)
{
    const int at = r.record.indexOf(QString::fromLatin1(column));
    if (at < 0 || row >= r.rows.size() || r.rows[row].value(at).isNull())
        return db::Value{};
    return core::fromServerValue(r.rows[row].value(at), r.record.field(at).metaType());
}

Decimal number(const odbc::StatementResult& r, std::size_t row, const char* column)
{
    const db::Value v = valueOf(r, row, column);
    return db::isNull(v) ? Decimal() : db::asDecimal(v);
}

int whole(const odbc::StatementResult& r, std::size_t row, const char* column)
{
    return int(number(r, row, column).toInt());
}

bool isNull(const odbc::StatementResult& r, std::size_t row, const char* column)
{
    const int at = r.record.indexOf(QString::fromLatin1(column));
    return at < 0 || row >= r.rows.size() || r.rows[row].value(at).isNull();
}

// A server date as 'YYYY-MM-DD': a date column, or the text 'yyyymmdd'; '' for a blank
// (eight blanks, or the empty date of a datetime column) and for null.
QString dateOf(const odbc::StatementResult& r, std::size_t row, const char* column)
{
    const int at = r.record.indexOf(QString::fromLatin1(column));
    if (at < 0 || row >= r.rows.size())
        return {};
    const QVariant v = r.rows[row].value(at);
    if (v.isNull())
        return {};
    QDate d;
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        d = v.toDate();
    else
        d = QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyyMMdd"));
    if (!d.isValid() || d == QDate(1900, 1, 1))
        return {};
    return d.toString(Qt::ISODate);
}

QString yyyymmdd(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// A promotion row of the server.
TilePromotion promotionOf(const odbc::StatementResult& r, std::size_t row, bool quantity)
{
    TilePromotion p;
    p.begdate = dateOf(r, row, "begdate");
    p.enddate = dateOf(r, row, "enddate");
    p.begNull = isNull(r, row, "begdate");
    p.endNull = isNull(r, row, "enddate");
    p.beghour = whole(r, row, "beghour");
    p.begmin = whole(r, row, "begmin");
    p.endhour = whole(r, row, "endhour");
    p.endmin = whole(r, row, "endmin");
    for (int d = 1; d <= 7; ++d)
        p.day[std::size_t(d - 1)] = whole(r, row, ("day" + std::to_string(d)).c_str());
    p.promprice = number(r, row, "promprice");
    p.promdis = number(r, row, "promdis");
    if (quantity) {
        p.goodno2 = QString::fromStdString(db::asText(valueOf(r, row, "goodno2"))).trimmed();
        p.tradeqty = number(r, row, "tradeqty");
        p.tradeqty2 = number(r, row, "tradeqty2");
    } else {
        p.day10 = whole(r, row, "day10");
    }
    return p;
}

// The first promotion of the goods in `table` that holds the sale's date and the time of
// day; nullopt in `found` for none, false for a failed statement.
bool findPromotion(const char* table, bool quantity, const QString& goodno, const QDate& date,
                   const QString& hhmm, std::optional<TilePromotion>& found)
{
    found.reset();
    const QString day = yyyymmdd(date);
    // A null start sets no lower bound; a null end never holds.
    const auto r = run(QStringLiteral("SELECT * FROM %1 WHERE goodno = ? AND (begdate IS NULL OR "
                                      "begdate <= ?) AND enddate IS NOT NULL AND enddate >= ?")
                           .arg(QString::fromLatin1(table)),
                       {goodno, day, day});
    if (!r)
        return false;
    const QString iso = date.toString(Qt::ISODate);
    for (std::size_t i = 0; i < r->rows.size(); ++i) {
        TilePromotion p = promotionOf(*r, i, quantity);
        // The dates again as the rows hold them: an end of eight blanks is no end.
        p.begNull = p.begNull || p.begdate.isEmpty();
        if (p.enddate.isEmpty() || !p.holdsDate(iso) || !p.holdsTime(hhmm))
            continue;
        found = p;
        return true;
    }
    return true;
}

} // namespace

Thobjs::Thobjs(TileHost& host, const QString& name, QWidget* parent)
    : PromoTile(host, name, true, parent)
{
}

bool Thobjs::touch()
{
    auto opened = startOnSale();
    if (!opened)
        return true;
    auto& [t, sale, lines, before] = *opened;
    TileReader reader(host().connection(), true);

    // Stop-sale periods by the business date; a null date counts as blank.
    {
        const auto r = run(QStringLiteral("SELECT gmark, besdate, eesdate FROM st_endsales WHERE "
                                          "goodno = ?"),
                           {t.code}, 1);
        if (!r)
            return failWith(before, msg::noChannel);
        if (!r->rows.empty()) {
            const QDate today =
                core::globals()._xtoday.isValid() ? core::globals()._xtoday : tileNow().date();
            const QString day = today.toString(Qt::ISODate);
            const QString from = dateOf(*r, 0, "besdate"), to = dateOf(*r, 0, "eesdate");
            if (whole(*r, 0, "gmark") == 0 && !from.isEmpty() && from <= day && !to.isEmpty() &&
                day <= to) {
                const auto shown = [](const QString& d) {
                    return core::formatDate(QDate::fromString(d, Qt::ISODate));
                };
                core::msgbox(QString::fromUtf8(msg::stopSale.zh).arg(shown(from), shown(to)));
                return true;
            }
        }
    }

    nextLineNumber(t, lines);
    if (!memberTerms(t, reader))
        return failWith(before, msg::noChannel);
    if (tileChar(marks::thobj_wholesale) == u'0')
        t.level = 0;
    if (!resolveGoods(t, reader, true, {}, false))
        return failWith(before, msg::noChannel);

    const int qd = qtyDecimals(), pd = priceDecimals(), ad = amountDecimals();
    const auto setGamount = [&, &lines = lines] {
        lines.setValue("gamount",
                       ledger::lineAmount(db::asDecimal(lines.value("tradeqty")),
                                          db::asDecimal(lines.value("saleprice")), ad),
                       db::Fit::Cut);
    };
    int components = 0;
    bool stopMark = false;
    if (t.goods) {
        const TileGoods& g = *t.goods;
        const bool scost = tileChar(marks::tile_std_cost) == u'0';
        costBasis(t, scost ? u'1' : u'0');
        int cobmk = 0;
        {
            const auto r =
                run(QStringLiteral("SELECT cobmk FROM st_goods WHERE goodno = ?"), {t.resolved}, 1);
            if (!r)
                return failWith(before, msg::noChannel);
            cobmk = r->rows.empty() ? 0 : whole(*r, 0, "cobmk");
        }

        // The unit price and whether it is a preset price.
        bool preset = false;
        const QChar method = tileChar(marks::thobjs_pricing);
        if (method == u'4') {
            const auto r =
                run(QStringLiteral("SELECT saleprice FROM st_cgitem WHERE goodno = ? AND "
                                   "ctmno = ? AND (edate IS NULL OR "
                                   "LTRIM(RTRIM(edate)) = '' OR edate >= ?)"),
                    {t.resolved, t.member, yyyymmdd(tileNow().date())}, 1);
            if (!r)
                return failWith(before, msg::noChannel);
            preset = !r->rows.empty();
            t.price = preset ? number(*r, 0, "saleprice") : Decimal();
        } else if (method == u'5') {
            const auto r = run(QStringLiteral("SELECT saleprice, tradedate FROM st_opitem WHERE "
                                              "goodno = ? AND ctmno = ? ORDER BY tradedate DESC"),
                               {t.resolved, t.member}, 1);
            if (!r)
                return failWith(before, msg::noChannel);
            preset = !r->rows.empty();
            t.price = preset ? number(*r, 0, "saleprice") : g.listprice();
        } else if (method >= u'0' && method <= u'3') {
            pricingMethod(t, method, 5);
            const Decimal wholesale = t.level == 0 ? g.listprice()
                                      : t.level >= 1 && t.level <= 5
                                          ? g.levelPrice[std::size_t(t.level)]
                                          : Decimal();
            const Decimal goodsFactor = g.discrate.isZero() ? Decimal(1) : g.discrate * kHundredth;
            preset = (method == u'1' && t.level != 0 && !wholesale.isZero()) ||
                     (method == u'2' && goodsFactor != Decimal(1)) ||
                     (method == u'3' && t.memberFactor != Decimal(1));
        } else {
            t.price = g.listprice();
        }
        if (t.price.isZero())
            t.price = g.listprice();

        goodsPhoto(g);

        // Every touch adds a line.
        newSaleLine(t, true, true, true);
        lines.setValue("rem", std::string(), db::Fit::Cut);
        setGamount();

        if (tileChar(marks::thobjs_breaks) == u'1') {
            QString sql = QStringLiteral("SELECT * FROM st_goods2 WHERE goodno = ?");
            const auto r = run(sql, {t.resolved}, 1);
            if (!r)
                return failWith(before, msg::noChannel);
            if (!r->rows.empty()) {
                std::array<Decimal, 10> maxqty{}, mprice{};
                for (int k = 1; k <= 10; ++k) {
                    maxqty[std::size_t(k - 1)] =
                        number(*r, 0, ("maxqty" + std::to_string(k)).c_str());
                    mprice[std::size_t(k - 1)] =
                        number(*r, 0, ("mprice" + std::to_string(k)).c_str());
                }
                const Decimal price = breakPrice(
                    maxqty, mprice, db::asDecimal(lines.value("tradeqty")), g.listprice());
                lines.setValue("saleprice", price, db::Fit::Cut);
                lines.setValue("saleprice2", price, db::Fit::Cut);
                lines.setValue("discrate", Decimal(100), db::Fit::Cut);
                setGamount();
            }
        }

        // The component list.
        if (cobmk == 1) {
            const auto bom =
                run(QStringLiteral("SELECT prodno FROM st_bom WHERE prodno = ?"), {t.resolved}, 1);
            if (!bom)
                return failWith(before, msg::noChannel);
            if (!bom->rows.empty()) {
                const auto items =
                    run(QStringLiteral("SELECT goodno, bomqty, line_no FROM st_bitem "
                                       "WHERE prodno = ? ORDER BY line_no"),
                        {t.resolved});
                if (!items)
                    return failWith(before, msg::noChannel);
                for (std::size_t i = 0; i < items->rows.size(); ++i) {
                    const QString part =
                        QString::fromStdString(db::asText(valueOf(*items, i, "goodno"))).trimmed();
                    const Read<TileGoods> pg = reader.goods(part);
                    if (pg.failed())
                        return failWith(before, msg::noChannel);
                    const Decimal cost = !pg.found() ? Decimal()
                                         : scost     ? pg.row.scost
                                                     : pg.row.cost;
                    sale.appendDiscountLine(part, QStringLiteral("附"), {}, Decimal(),
                                            number(*items, i, "bomqty").round(qd), Decimal());
                    lines.setValue("line_no", lines.value("pkno"), db::Fit::Cut);
                    lines.setValue("cost", cost, db::Fit::Cut);
                    lines.setValue("gamount", Decimal(), db::Fit::Cut);
                    lines.setValue("goodno2", std::string(), db::Fit::Cut);
                    ++components;
                }
            }
        }

        // The promotions by the sale's date at the time of day.
        QDate saleDate = QDate::fromString(sale.headerText("tradedate").left(10), Qt::ISODate);
        if (!saleDate.isValid())
            saleDate = tileNow().date();
        const QString hhmm = tileNow().time().toString(QStringLiteral("HH:mm"));
        if (tileChar(marks::thobjs_preset) == u'0')
            preset = false;
        const int row = lineOfTouch(t);
        if (tileChar(marks::thobjs_timed) == u'1') {
            std::optional<TilePromotion> p;
            if (!findPromotion("st_promotion1", false, t.resolved, saleDate, hhmm, p))
                return failWith(before, msg::noChannelProm1);
            if (p && p->appliesOn(saleDate.dayOfWeek(), true)) {
                lines.moveTo(row);
                const Decimal price2 = db::asDecimal(lines.value("saleprice2"));
                if (const auto promoted = p->promoted(price2, pd);
                    promoted && (!preset || *promoted < price2)) {
                    lines.setValue("saleprice", *promoted, db::Fit::Cut);
                    lines.setValue("saleprice2", *promoted, db::Fit::Cut);
                    lines.setValue("okind", std::string("促"), db::Fit::Cut);
                } else {
                    lines.setValue("saleprice", price2, db::Fit::Cut);
                }
                setGamount();
            } else if (p && p->day10 == 1) {
                stopMark = true;
            }
        }

        if (tileChar(marks::thobjs_qty_promo) == u'1' && !stopMark && !preset) {
            std::optional<TilePromotion> p;
            if (!findPromotion("st_promotion2", true, t.resolved, saleDate, hhmm, p))
                return failWith(before, msg::noChannelProm2);
            if (p && p->appliesOn(saleDate.dayOfWeek(), false) && p->tradeqty > Decimal() &&
                p->tradeqty <= countedQuantity(t.resolved)) {
                const auto name = [&](const QString& goodno, const char* field) {
                    return core::lookupSqlName(db::Value{goodno.toStdString()},
                                               QStringLiteral("st_goods"), QStringLiteral("goodno"),
                                               QString::fromLatin1(field),
                                               QString::fromLatin1(field));
                };
                const core::SqlLookup goodsName = name(t.resolved, "goodname");
                const core::SqlLookup addonName = name(p->goodno2, "goodname");
                const core::SqlLookup addonCost = name(p->goodno2, scost ? "scost" : "cost");
                const core::SqlLookup addonList = name(p->goodno2, "listprice");
                for (const core::SqlLookup* l : {&goodsName, &addonName, &addonCost, &addonList})
                    if (l->status == core::LookupStatus::Failed ||
                        l->status == core::LookupStatus::BrokenOff)
                        return failWith(before, msg::noChannelProm2);
                const auto textOf = [](const core::SqlLookup& l) {
                    return QString::fromStdString(db::asText(l.value)).trimmed();
                };
                const auto numberOf = [](const core::SqlLookup& l) {
                    return db::isNull(l.value) || l.status != core::LookupStatus::Found
                               ? Decimal()
                               : db::asDecimal(l.value);
                };
                grantAddon(t.resolved, *p, textOf(goodsName), textOf(addonName),
                           numberOf(addonCost), numberOf(addonList), true);
            }
        }

        if (stopMark) {
            core::msgbox(QString::fromUtf8(msg::timedPromotion.zh));
            removeTouchLines(t, components);
            t.pkno.reset();
        }
    }

    if (!totals(t, reader))
        return failWith(before, msg::noChannelFlags);
    if (tileChar(marks::thobjs_pole) == u'1' && lines.hasRow())
        widePole(tileChar(marks::thobjs_pole_layout), tileChar(marks::thobjs_pole_content),
                 tileNumber(marks::thobjs_pole_width), currentName(lines, reader),
                 db::asDecimal(lines.value("tradeqty")), db::asDecimal(lines.value("saleprice")),
                 sale.headerNumber("tax") + sale.headerNumber("amount"));
    if (tileChar(marks::thobjs_keypad) == u'1')
        host().keypad();
    return true;
}

bool Thobjs::totals(Touch& t, TileReader& reader)
{
    TotalsRule rule;
    rule.invoiceAmounts = tileChar(marks::thobjs_invoice) == u'!';
    rule.rate = Decimal::fromRaw(Decimal::kOne / 20);
    rule.taxedKind = QStringLiteral("三聯");
    rule.fromGamount = true;
    return totalsBy(t, reader, rule);
}

} // namespace memberpos::tiles
