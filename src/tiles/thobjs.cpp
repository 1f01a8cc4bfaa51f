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

// One statement on the central server's link; nullopt when it failed (or there is no
// link).
std::optional<odbc::StatementResult> onServer(const QString& sql, const QVariantList& params,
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
    const auto r =
        onServer(QStringLiteral("SELECT * FROM %1 WHERE goodno = ? AND (begdate IS NULL OR "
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

// One touch on the open sale, every read on the server: the steps and what they hand on to
// each other. A step that returns false has put the sale back and said why.
struct Thobjs::Steps {
    Steps(Thobjs& tile, SaleTouch& on)
        : tile(tile), t(on.t), sale(on.sale), lines(on.lines), before(on.before),
          reader(tile.host().connection(), true)
    {
    }

    bool run();

    bool fail(const core::Message& m) { return tile.failWith(before, m); }
    bool stopSale(bool& refused);
    bool sellGoods();
    bool readComponentMark();
    bool price();
    void addLine();
    bool quantityBreak();
    bool addComponents();
    bool timedPromotion();
    bool quantityPromotion();
    void setGamount();

    Thobjs& tile;
    Touch& t;
    sale::Sale& sale;
    db::View& lines;
    const sale::Sale::Snapshot& before;
    TileReader reader;
    bool scost = false;
    int cobmk = 0;
    // A preset price (member, last or wholesale) comes before a promotion's.
    bool preset = false;
    int components = 0;
    bool stopMark = false;
    // The promotions go by the sale's date at the time of day.
    QDate saleDate;
    QString hhmm;
};

bool Thobjs::touch()
{
    auto opened = startOnSale();
    if (!opened)
        return true;
    return Steps(*this, *opened).run();
}

bool Thobjs::Steps::run()
{
    bool refused = false;
    if (!stopSale(refused))
        return fail(msg::noChannel);
    if (refused)
        return true;
    tile.nextLineNumber(t, lines);
    if (!tile.memberTerms(t, reader))
        return fail(msg::noChannel);
    if (tileChar(marks::thobj_wholesale) == u'0')
        t.level = 0;
    if (!tile.resolveGoods(t, reader, true, {}, false))
        return fail(msg::noChannel);
    if (t.goods && !sellGoods())
        return false;
    if (!tile.totals(t, reader))
        return fail(msg::noChannelFlags);
    if (tileChar(marks::thobjs_pole) == u'1' && lines.hasRow())
        tile.widePole(tileChar(marks::thobjs_pole_layout), tileChar(marks::thobjs_pole_content),
                      tileNumber(marks::thobjs_pole_width), tile.currentName(lines, reader),
                      db::asDecimal(lines.value("tradeqty")),
                      db::asDecimal(lines.value("saleprice")),
                      sale.headerNumber("tax") + sale.headerNumber("amount"));
    if (tileChar(marks::thobjs_keypad) == u'1')
        tile.host().keypad();
    return true;
}

// Stop-sale periods by the business date; a null date counts as blank. `refused` when one
// holds.
bool Thobjs::Steps::stopSale(bool& refused)
{
    const auto r = onServer(QStringLiteral("SELECT gmark, besdate, eesdate FROM st_endsales WHERE "
                                           "goodno = ?"),
                            {t.code}, 1);
    if (!r)
        return false;
    refused = !r->rows.empty() && stopSaleRefuses(whole(*r, 0, "gmark"), dateOf(*r, 0, "besdate"),
                                                  dateOf(*r, 0, "eesdate"));
    return true;
}

// The goods found: priced, its line added with its quantity-break price, its components,
// the timed promotion and the quantity promotion's add-on; a timed promotion that refuses
// the day takes the line away again.
bool Thobjs::Steps::sellGoods()
{
    scost = tileChar(marks::tile_std_cost) == u'0';
    tile.costBasis(t, scost ? u'1' : u'0');
    if (!readComponentMark() || !price())
        return fail(msg::noChannel);
    tile.goodsPhoto(*t.goods);
    addLine();
    if (!quantityBreak() || (cobmk == 1 && !addComponents()))
        return fail(msg::noChannel);
    saleDate = QDate::fromString(sale.headerText("tradedate").left(10), Qt::ISODate);
    if (!saleDate.isValid())
        saleDate = tileNow().date();
    hhmm = tileNow().time().toString(QStringLiteral("HH:mm"));
    if (tileChar(marks::thobjs_preset) == u'0')
        preset = false;
    if (!timedPromotion())
        return fail(msg::noChannelProm1);
    if (!quantityPromotion())
        return fail(msg::noChannelProm2);
    if (stopMark) {
        core::msgbox(QString::fromUtf8(msg::timedPromotion.zh));
        tile.removeTouchLines(t, components);
        t.pkno.reset();
    }
    return true;
}

// Whether the goods carry a component list.
bool Thobjs::Steps::readComponentMark()
{
    const auto r =
        onServer(QStringLiteral("SELECT cobmk FROM st_goods WHERE goodno = ?"), {t.resolved}, 1);
    if (!r)
        return false;
    cobmk = r->rows.empty() ? 0 : whole(*r, 0, "cobmk");
    return true;
}

// The unit price and whether it is a preset price: the member's own or last price, else
// the pricing method over the member's wholesale level; the list price where that gives 0.
bool Thobjs::Steps::price()
{
    const masters::GoodsRow& g = *t.goods;
    const QChar method = tileChar(marks::thobjs_pricing);
    if (method == u'4') {
        const auto r =
            onServer(QStringLiteral("SELECT saleprice FROM st_cgitem WHERE goodno = ? AND "
                                    "ctmno = ? AND (edate IS NULL OR "
                                    "LTRIM(RTRIM(edate)) = '' OR edate >= ?)"),
                     {t.resolved, t.member, yyyymmdd(tileNow().date())}, 1);
        if (!r)
            return false;
        preset = !r->rows.empty();
        t.price = preset ? number(*r, 0, "saleprice") : Decimal();
    } else if (method == u'5') {
        const auto r = onServer(QStringLiteral("SELECT saleprice, tradedate FROM st_opitem WHERE "
                                               "goodno = ? AND ctmno = ? ORDER BY tradedate DESC"),
                                {t.resolved, t.member}, 1);
        if (!r)
            return false;
        preset = !r->rows.empty();
        t.price = preset ? number(*r, 0, "saleprice") : g.listprice;
    } else if (method >= u'0' && method <= u'3') {
        tile.pricingMethod(t, method, 5);
        const Decimal wholesale = t.level == 0                   ? g.listprice
                                  : t.level >= 1 && t.level <= 5 ? g.levelPrice(t.level)
                                                                 : Decimal();
        preset = tile.presetByMethod(t, method, wholesale);
    } else {
        t.price = g.listprice;
    }
    if (t.price.isZero())
        t.price = g.listprice;
    return true;
}

void Thobjs::Steps::setGamount()
{
    lines.setValue("gamount",
                   ledger::lineAmount(db::asDecimal(lines.value("tradeqty")),
                                      db::asDecimal(lines.value("saleprice")),
                                      tile.amountDecimals()),
                   db::Fit::Cut);
}

// Every touch adds a line, with its amount.
void Thobjs::Steps::addLine()
{
    tile.newSaleLine(t, true, true, true);
    lines.setValue("rem", std::string(), db::Fit::Cut);
    setGamount();
}

// The quantity-break price of the new line, from the goods' st_goods2 row.
bool Thobjs::Steps::quantityBreak()
{
    if (tileChar(marks::thobjs_breaks) != u'1')
        return true;
    const auto r =
        onServer(QStringLiteral("SELECT * FROM st_goods2 WHERE goodno = ?"), {t.resolved}, 1);
    if (!r)
        return false;
    if (r->rows.empty())
        return true;
    std::array<Decimal, 10> maxqty{}, mprice{};
    for (int k = 1; k <= 10; ++k) {
        maxqty[std::size_t(k - 1)] = number(*r, 0, ("maxqty" + std::to_string(k)).c_str());
        mprice[std::size_t(k - 1)] = number(*r, 0, ("mprice" + std::to_string(k)).c_str());
    }
    const Decimal price =
        breakPrice(maxqty, mprice, db::asDecimal(lines.value("tradeqty")), t.goods->listprice);
    lines.setValue("saleprice", price, db::Fit::Cut);
    lines.setValue("saleprice2", price, db::Fit::Cut);
    lines.setValue("discrate", Decimal(100), db::Fit::Cut);
    setGamount();
    return true;
}

// The component list of the goods in line order, each component at its cost and without
// an amount.
bool Thobjs::Steps::addComponents()
{
    const auto bom =
        onServer(QStringLiteral("SELECT prodno FROM st_bom WHERE prodno = ?"), {t.resolved}, 1);
    if (!bom)
        return false;
    if (bom->rows.empty())
        return true;
    const auto items = onServer(QStringLiteral("SELECT goodno, bomqty, line_no FROM st_bitem "
                                               "WHERE prodno = ? ORDER BY line_no"),
                                {t.resolved});
    if (!items)
        return false;
    for (std::size_t i = 0; i < items->rows.size(); ++i) {
        const QString part =
            QString::fromStdString(db::asText(valueOf(*items, i, "goodno"))).trimmed();
        const Read<GoodsItem> pg = reader.goods(part);
        if (pg.failed())
            return false;
        const Decimal cost = !pg.found() ? Decimal()
                             : scost     ? pg.row.goods.scost
                                         : pg.row.goods.cost;
        tile.appendComponentLine(part, number(*items, i, "bomqty").round(tile.qtyDecimals()), cost);
        lines.setValue("gamount", Decimal(), db::Fit::Cut);
        ++components;
    }
    return true;
}

// The timed promotion on the goods line: the promoted price unless a preset price is
// lower. A promotion whose weekdays refuse the day and that stops the sale sets the stop
// mark.
bool Thobjs::Steps::timedPromotion()
{
    const int row = tile.lineOfTouch(t);
    if (tileChar(marks::thobjs_timed) != u'1')
        return true;
    std::optional<TilePromotion> p;
    if (!findPromotion("st_promotion1", false, t.resolved, saleDate, hhmm, p))
        return false;
    if (p && p->appliesOn(saleDate.dayOfWeek(), true)) {
        lines.moveTo(row);
        const Decimal price2 = db::asDecimal(lines.value("saleprice2"));
        if (const auto promoted = p->promoted(price2, tile.priceDecimals());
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
    return true;
}

// The quantity promotion's add-on once the sale counts enough of the goods, for goods at
// no preset price and not stopped; the names and prices from st_goods.
bool Thobjs::Steps::quantityPromotion()
{
    if (tileChar(marks::thobjs_qty_promo) != u'1' || stopMark || preset)
        return true;
    std::optional<TilePromotion> p;
    if (!findPromotion("st_promotion2", true, t.resolved, saleDate, hhmm, p))
        return false;
    if (!p || !p->appliesOn(saleDate.dayOfWeek(), false) || !(p->tradeqty > Decimal()) ||
        !(p->tradeqty <= tile.countedQuantity(t.resolved)))
        return true;
    const auto name = [&](const QString& goodno, const char* field) {
        return core::lookupSqlName(db::Value{goodno.toStdString()}, QStringLiteral("st_goods"),
                                   QStringLiteral("goodno"), QString::fromLatin1(field),
                                   QString::fromLatin1(field));
    };
    const core::SqlLookup goodsName = name(t.resolved, "goodname");
    const core::SqlLookup addonName = name(p->goodno2, "goodname");
    const core::SqlLookup addonCost = name(p->goodno2, scost ? "scost" : "cost");
    const core::SqlLookup addonList = name(p->goodno2, "listprice");
    for (const core::SqlLookup* l : {&goodsName, &addonName, &addonCost, &addonList})
        if (l->status == core::LookupStatus::Failed || l->status == core::LookupStatus::BrokenOff)
            return false;
    const auto textOf = [](const core::SqlLookup& l) {
        return QString::fromStdString(db::asText(l.value)).trimmed();
    };
    const auto numberOf = [](const core::SqlLookup& l) {
        return db::isNull(l.value) || l.status != core::LookupStatus::Found
                   ? Decimal()
                   : db::asDecimal(l.value);
    };
    tile.grantAddon(t.resolved, *p, textOf(goodsName), textOf(addonName), numberOf(addonCost),
                    numberOf(addonList), true);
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
