/*
 * Rings up goods when a tile is touched, in three kinds (Scale, Pack, Styled) that share one path
 * and differ by checks on kind_. touch() resolves the code, offers other packs, reads prices and
 * extra columns, weighs, then raises an existing line, opens the set picker or adds a new line.
 * What it learns travels in the Touch and Extra records, while results go into the sale's lines
 * view, whose current row the field writes depend on. totals() follows the line work and sets the
 * amounts and the row that the pole display and second screen then show. A failed read leaves
 * through serverFailed(before) so that a half-done touch is not carried on.
 */
#include "tiles/thobjps.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_values.h"
#include "core/sqlhelpers.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "input/tiles.h"
#include "ledger/billrules.h"
#include "platform/db/ddl.h"
#include "platform/db/view.h"
#include "platform/device/secondscreen.h"
#include "platform/odbc/link.h"
#include "sale/sale.h"
#include "tiles/bomadd.h"
#include "tiles/getpromo.h"
#include "tiles/messages.h"
#include "tiles/thobjps_messages.h"
#include "tiles/thobjps_settings.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

#include <QDate>
#include <QRegularExpression>

namespace memberpos::tiles {

using text::Decimal;
namespace pm = marks::pics;

namespace {

// The number a text begins with (leading blanks skipped), 0 for none.
Decimal leadingNumber(const QString& s)
{
    // Only the front of the text counts, so "1.250kg" gives 1.250, ".5" gives 0.5 and "kg1" gives
    // nothing. A sign is taken when it stands directly before the digits.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d*\\.?\\d+)"));
    const QRegularExpressionMatch m = number.match(s);
    if (!m.hasMatch())
        return {};
    return Decimal::parse(m.captured(1).toStdString()).value_or(Decimal());
}

// The work table of one touch: dropped when the touch is done with it, whatever happened.
class WorkTable {
public:
    WorkTable(db::Connection& c, const std::vector<db::FieldDef>& fields) : c_(c)
    {
        // Only the last part of the temp file path is kept, because the name goes straight into
        // SQL as a table name.
        name_ = core::tempfile(QStringLiteral("F")).section(u'/', -1).toStdString();
        db::createTempTable(c_, name_, fields);
    }
    ~WorkTable()
    {
        // An exception leaving a destructor would end the program, so a failed drop is swallowed
        // here.
        try {
            db::dropTempTable(c_, name_);
        } catch (const std::exception&) {
            // The connection's end drops it all the same.
        }
    }
    // A copy would drop the same table a second time, and earlier than its user expects, so
    // copying is ruled out.
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    const std::string& name() const { return name_; }

private:
    // Held by reference: the connection has to outlive the table object, whose destructor still
    // uses it.
    db::Connection& c_;
    std::string name_;
};

} // namespace

// Sends the second screen a summary of the current line with the sale total, then a copy of all
// lines. Names are looked up through the reader for each row, and a goods number that isn't found
// shows an empty name.
void writeSaleScreen(TileHost& host, db::View& lines, TileReader& reader, Decimal total,
                     int itemcount, int qd, int pd, int ad)
{
    const auto nameOf = [&](int row) {
        const Read<GoodsItem> g =
            reader.goods(trimmedText(lines.valueAt(row, lines.fieldIndex("goodno"))));
        return g.found() ? g.row.goods.goodname : QString();
    };
    device::SecondScreen::Summary s;
    // With no current row, at stays -1 and the summary goes out without its two text lines but
    // still with count and total.
    const int at = lines.hasRow() ? lines.position() : -1;
    if (at >= 0) {
        const Decimal qty = db::asDecimal(lines.value("tradeqty"));
        const Decimal price = db::asDecimal(lines.value("saleprice"));
        s.line1 = nameOf(at);
        // Quantity 2 at price 35 with no decimals reads "2 X 35=70"; the amount is rounded by
        // ledger::lineAmount, the same call totals() uses per line for the tax amounts.
        s.line2 = QString::fromStdString(qty.toString(qd)) + QStringLiteral(" X ") +
                  QString::fromStdString(price.toString(pd)) + QStringLiteral("=") +
                  QString::fromStdString(ledger::lineAmount(qty, price, ad).toString(ad));
    }
    s.itemcount = itemcount;
    s.tamount = total.round(ad);
    host.secondScreen().writeSummary(s);

    std::vector<device::SecondScreen::Line> mirror;
    const int count = lines.rowCount();
    for (int i = 0; i < count; ++i) {
        device::SecondScreen::Line l;
        l.pkno = db::asInt(lines.valueAt(i, lines.fieldIndex("pkno")));
        l.goodname2 = nameOf(i);
        l.okind = trimmedText(lines.valueAt(i, lines.fieldIndex("okind")));
        l.rem = QString::fromStdString(db::asText(lines.valueAt(i, lines.fieldIndex("rem"))));
        l.tradeqty = db::asDecimal(lines.valueAt(i, lines.fieldIndex("tradeqty")));
        l.saleprice = db::asDecimal(lines.valueAt(i, lines.fieldIndex("saleprice")));
        l.prtmark = int(db::asInt(lines.valueAt(i, lines.fieldIndex("prtmark"))));
        mirror.push_back(l);
    }
    host.secondScreen().mirrorLines(mirror, true);
    // Callers go on using the current row, so the view is put back where it was. If there was no
    // current row, it ends on the last line.
    if (at >= 0 && at < count)
        lines.moveTo(at);
    else if (count > 0)
        lines.moveTo(count - 1);
}

// Expects a weight, a comma, then catties, taels and a remainder parted by points. "1.25,2.1.5"
// gives weight 1.25 and text "2斤1兩5", and "0.3,0.8" gives "8兩" because zero catties are left out.
// Without a comma, a strict reading stays at weight 0, which weigh() takes as a failed try;
// otherwise the leading number is the weight and the text stays empty.
TileReading parseTextReading(const QString& reply, bool strict)
{
    TileReading r;
    const int comma = reply.indexOf(u',');
    if (comma < 0 && strict)
        return r;
    r.weight = leadingNumber(comma < 0 ? reply : reply.left(comma));
    if (comma < 0)
        return r;
    const QStringList parts = reply.mid(comma + 1).trimmed().split(u'.');
    const QString catties = parts.value(0).trimmed();
    const QString taels = parts.value(1).trimmed();
    const QString rest = parts.mid(2).join(u'.').trimmed();
    r.text = (catties == u"0" || catties.isEmpty() ? QString() : catties + QStringLiteral("斤")) +
             taels + QStringLiteral("兩") + rest;
    return r;
}

Decimal parseNumberReading(const QString& reply)
{
    return leadingNumber(reply);
}

Thobjps::Thobjps(TileHost& host, const QString& name, QWidget* parent)
    : Thobjps(host, name, Kind::Scale, true, parent)
{
}

Thobjps::Thobjps(TileHost& host, const QString& name, Kind kind, bool frameControls,
                 QWidget* parent)
    : GoodsTile(host, name, frameControls, parent), kind_(kind)
{
}

bool Thobjps::server() const
{
    return host().psqlquery();
}

bool Thobjps::readsServer() const
{
    return server();
}

// Both marks of a pair must be on. Only the Scale tile on the server path looks at the server
// pair; the Pack and Styled tiles use the local pair even when they read the server. readExtra()
// and touch() both ask here, so the rates written to a line are ones that were read.
bool Thobjps::ratesOn() const
{
    if (kind_ == Kind::Scale && server())
        return tileOn(pm::rates_server1) && tileOn(pm::rates_server2);
    return tileOn(pm::rates_local1) && tileOn(pm::rates_local2);
}

// Lets the cashier swap the touched goods for another pack of it by changing t.resolved, so it has
// to run before goods, prices and extra columns are read. It returns false only when the server
// list can't be had; no offer, no other pack and a cancelled picker all return true with the goods
// as touched.
bool Thobjps::packChoice(Touch& t, TileReader&, bool srv)
{
    const bool offered = kind_ == Kind::Pack ? tileOn(srv ? pm::server_packs : pm::unit_conversion)
                         : kind_ == Kind::Styled ? tileOn(pm::unit_conversion)
                                                 : false;
    if (!offered)
        return true;
    // The styled tile always lists the local goods.
    const bool fromServer = srv && kind_ == Kind::Pack;
    struct Row {
        QString goodno, goodname, unit, pgoodno;
        Decimal pqty;
    };
    // Holds the touched goods itself and those that name it as their pgoodno.
    std::vector<Row> rows;
    if (fromServer) {
        // The query needs a connection id above zero; without one it is not run at all.
        const auto& handle = core::globals()._xconnectionid;
        odbc::StatementResult r;
        if (handle && *handle > 0)
            r = odbc::runStatement(*handle,
                                   QStringLiteral("SELECT goodno, goodname, unit, pgoodno, pqty "
                                                  "FROM st_goods WHERE goodno = ? OR pgoodno = ? "
                                                  "ORDER BY goodno"),
                                   {t.resolved, t.resolved});
        if (!r.ok) {
            // Nothing of the sale has changed yet.
            say(msg::pics::noChannel002, false);
            return false;
        }
        for (const QVariantList& v : r.rows)
            rows.push_back(
                {v.value(0).toString().trimmed(), v.value(1).toString().trimmed(),
                 v.value(2).toString().trimmed(), v.value(3).toString().trimmed(),
                 Decimal::parse(v.value(4).toString().toStdString()).value_or(Decimal())});
    } else {
        db::Connection& c = host().connection();
        auto cur = c.query("SELECT g.goodno, g.goodname, g.unit, e.pgoodno, e.pqty FROM goods g "
                           "LEFT JOIN goodsext e ON e.goodno = g.goodno "
                           "WHERE g.goodno = ? OR e.pgoodno = ? ORDER BY " +
                               c.dialect().machineOrder("g.goodno"),
                           {t.resolved.toStdString(), t.resolved.toStdString()});
        // The left join keeps goods that have no goodsext row, so pqty can be null here and is
        // then taken as 0.
        while (cur->next())
            rows.push_back({trimmedText(cur->value(0)), trimmedText(cur->value(1)),
                            trimmedText(cur->value(2)), trimmedText(cur->value(3)),
                            db::isNull(cur->value(4)) ? Decimal() : db::asDecimal(cur->value(4))});
    }
    // One row is the goods alone, so there is nothing to choose between.
    if (rows.size() <= 1)
        return true;
    // The touched goods' own unit is repeated on each row of the work table, next to that row's
    // unit.
    QString ounit;
    for (const Row& r : rows)
        if (r.goodno == t.resolved)
            ounit = r.unit;
    db::Connection& c = host().connection();
    // The picker gets this table by name only. The object lives until the method returns, so the
    // table is still there while the form is open.
    WorkTable list(c, {{"goodno", db::FieldType::Char, 20, 0},
                       {"goodname", db::FieldType::Char, 98, 0},
                       {"unit", db::FieldType::Char, 4, 0},
                       {"pgoodno", db::FieldType::Char, 20, 0},
                       {"pqty", db::FieldType::Numeric, 13, 3},
                       {"ounit", db::FieldType::Char, 4, 0}});
    // A pack quantity of 0 is listed as 1, the same rule accumulate() and touch() apply when they
    // work out wtradeqty.
    for (const Row& r : rows)
        c.exec("INSERT INTO " + list.name() +
                   " (goodno, goodname, unit, pgoodno, pqty, ounit) VALUES (?, ?, ?, ?, ?, ?)",
               {r.goodno.toStdString(), r.goodname.toStdString(), r.unit.toStdString(),
                r.pgoodno.toStdString(), r.pqty.isZero() ? Decimal(1) : r.pqty,
                ounit.toStdString()});
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("lookpgood"), {2, 2, t.resolved, QString::fromStdString(list.name())}, this);
    // A cancelled form, an empty answer and "NOSHOW" are treated alike: the touched goods stays.
    const QString chosen = answer ? answer->trimmed() : QString();
    if (!chosen.isEmpty() && chosen != u"NOSHOW")
        t.resolved = chosen;
    return true;
}

// Asks only for the columns this kind of tile and its marks need, then fills Extra from what came
// back. A field whose column was not asked for ends as 0 or empty text, and later steps rely on
// that: bommark stays 0 on the server path, and promprice and epdate are filled only for the local
// Pack tile.
bool Thobjps::readExtra(Touch& t, TileReader& reader, Extra& x)
{
    const bool srv = reader.server();
    QStringList goodsCols, extCols;
    if (tileChar(pm::scale_wizard) == u'1')
        goodsCols << QStringLiteral("gw");
    if (kind_ == Kind::Styled)
        goodsCols << QStringLiteral("quantity") << QStringLiteral("safeqty");
    if (tileChar(pm::scale_wizard) == u'1')
        extCols << QStringLiteral("weightmk");
    if (!srv)
        extCols << QStringLiteral("bommark");
    if (kind_ != Kind::Scale)
        extCols << QStringLiteral("pgoodno") << QStringLiteral("pqty");
    if (kind_ == Kind::Pack && !srv)
        extCols << QStringLiteral("bpdate") << QStringLiteral("epdate")
                << QStringLiteral("promprice");
    if (kind_ == Kind::Styled)
        extCols << QStringLiteral("nodismk");
    if (ratesOn())
        for (int i = 1; i <= 5; ++i)
            extCols << QStringLiteral("gdrate%1").arg(i);
    const Read<TileReader::Columns> r = reader.columns(t.resolved, goodsCols, extCols);
    if (r.failed())
        return false;
    // A column absent from the row yields an empty text, which number() turns into 0, so the
    // assignments below need no check of their own. Any other text value also counts as 0 there.
    const auto get = [&](const char* name) -> db::Value {
        const auto it = r.row.find(name);
        return it == r.row.end() ? db::Value{std::string()} : it->second;
    };
    const auto number = [&](const char* name) {
        const db::Value v = get(name);
        return std::holds_alternative<std::string>(v) ? Decimal() : db::asDecimal(v);
    };
    x.weightmk = int(number("weightmk").toInt());
    x.bommark = int(number("bommark").toInt());
    x.nodismk = int(number("nodismk").toInt());
    x.gw = number("gw");
    x.pqty = number("pqty");
    x.quantity = number("quantity");
    x.safeqty = number("safeqty");
    x.promprice = number("promprice");
    x.pgoodno = trimmedText(get("pgoodno"));
    x.bpdate = trimmedText(get("bpdate"));
    x.epdate = trimmedText(get("epdate"));
    // Columns gdrate1 to gdrate5 land in rates[0] to rates[4].
    for (int i = 0; i < 5; ++i)
        x.rates[std::size_t(i)] = number(("gdrate" + std::to_string(i + 1)).c_str());
    return true;
}

// Sets the quantity of the touch and the remark for its line. Goods that aren't weighed get
// quantity 1 and return true; false means that weighing was due and no try gave a weight, on which
// touch() adds no line.
bool Thobjps::weigh(Touch& t, const Extra& x, QString& rem)
{
    t.quantity = 1;
    rem = QStringLiteral("   ");
    // The goods must be marked for weighing and the tile's marks must allow it. The Styled tile
    // skips the scale_off mark, and only the Scale tile heeds the host's pnoweight().
    bool weighs = x.weightmk == 1 && tileOn(pm::scale_wizard) && tileOn(pm::scale_manual, '0');
    if (kind_ != Kind::Styled)
        weighs = weighs && tileOn(pm::scale_off, '0');
    if (kind_ == Kind::Scale)
        weighs = weighs && !host().pnoweight();
    if (!weighs)
        return true;
    // The Scale tile, and the Pack tile on the server path, use the text form regardless of the
    // scale_text mark; the other cases follow that mark.
    const bool textForm =
        kind_ == Kind::Scale || (kind_ == Kind::Pack && server()) || tileOn(pm::scale_text);
    // A setting of 0 or less still gives one try. The loop stops at the first reading that isn't
    // zero, so further tries cost time only while the scale has no weight to give.
    const int tries = std::max(1, tileNumber(pm::scale_retries));
    const int port = tileNumber(pm::scale_port);
    TileReading reading;
    for (int i = 0; i < tries && reading.weight.isZero(); ++i) {
        const QString reply = host().readweight(port, textForm);
        if (textForm)
            reading = parseTextReading(reply, kind_ == Kind::Styled);
        else
            reading = {parseNumberReading(reply), QString()};
    }
    if (reading.weight.isZero())
        return false;
    // gw comes off the reading before rounding: 1.250 read with gw 0.050 sells 1.200 at three
    // decimals. The text form's remark keeps the reading as the scale sent it.
    t.quantity = (reading.weight - x.gw).round(qtyDecimals());
    if (textForm && !reading.text.isEmpty())
        rem = reading.text;
    return true;
}

// Tells the cashier and nothing more; the line stays in the sale. With quantity 10 and safeqty 6,
// selling 4 leaves 6 and is silent, while selling 5 leaves 5 and shows the message. After
// accumulation, sold is the whole raised quantity of the line, not just this touch.
void Thobjps::stockWarning(const Extra& x, Decimal sold)
{
    if (kind_ != Kind::Styled || !tileOn(pm::stock_warning))
        return;
    const Decimal after = x.quantity - sold;
    if (after >= x.safeqty)
        return;
    const QString figure = QString::fromStdString(after.toString(qtyDecimals()));
    core::msgbox(core::text(msg::pics::stockAfter) + u' ' + figure + u' ' +
                 core::text(msg::pics::belowSafety));
}

// Raises the first line of the same goods that isn't an attached one, and returns its row, or -1
// when the mark is off or there is no such line, so that touch() adds one instead. The price
// already on the line is kept; the price worked out for this touch is not written.
int Thobjps::accumulate(Touch& t, const Extra& x)
{
    if (!tileOn(pm::accumulate))
        return -1;
    db::View& lines = host().sale().lines();
    const QString attached = english() ? QStringLiteral("Attach") : QStringLiteral("附");
    const int goodno = lines.fieldIndex("goodno"), okind = lines.fieldIndex("okind");
    const int prodno = lines.fieldIndex("prodno"), qty = lines.fieldIndex("tradeqty");
    const int count = lines.rowCount();
    int row = -1;
    for (int i = 0; i < count && row < 0; ++i)
        if (trimmedText(lines.valueAt(i, goodno)) == t.resolved &&
            trimmedText(lines.valueAt(i, okind)) != attached)
            row = i;
    if (row < 0)
        return -1;
    const int qd = qtyDecimals();
    // Attached lines are worked out afresh from the raised quantity and the factor at the start of
    // gnote15, not added to, so they can't drift from their goods. A line of 2 raised by 1 becomes
    // 3, and an attached line with factor 2 becomes 6.
    const Decimal raised = (db::asDecimal(lines.valueAt(row, qty)) + t.quantity).round(qd);
    for (int i = 0; i < count; ++i) {
        if (trimmedText(lines.valueAt(i, okind)) != attached ||
            trimmedText(lines.valueAt(i, prodno)) != t.resolved)
            continue;
        lines.moveTo(i);
        lines.setValue("tradeqty",
                       (raised * leadingNumber(trimmedText(lines.value("gnote15")))).round(qd),
                       db::Fit::Cut);
    }
    // The loop above moved the view to attached lines, and setValue writes to the current row, so
    // the view must return to the goods' line first.
    lines.moveTo(row);
    lines.setValue("tradeqty", raised, db::Fit::Cut);
    const Decimal price = db::asDecimal(lines.value("saleprice"));
    const Decimal pqty = x.pqty.isZero() ? Decimal(1) : x.pqty;
    if (kind_ == Kind::Scale || (kind_ == Kind::Pack && server()))
        lines.setValue("gamount", (raised * price).round(amountDecimals()), db::Fit::Cut);
    // With a pqty of 12, a raised quantity of 3 is stored as 36.
    if (kind_ != Kind::Scale)
        lines.setValue("wtradeqty", raised * pqty, db::Fit::Cut);
    // Later steps find the line by this key: peopleCount() looks for it and does nothing without
    // one.
    t.pkno = db::asInt(lines.value("pkno"));
    stockWarning(x, raised);
    return row;
}

// Asks for a number of people when the server marks the goods with peoplemk 1, and writes it to
// the lines that carry the touch's pkno. False is kept for a lookup that failed or broke off;
// goods without the mark, or not found, return true and the touch goes on.
bool Thobjps::peopleCount(Touch& t)
{
    if (!tileOn(pm::people_count) || !server() || !t.pkno)
        return true;
    const core::SqlLookup mark = core::lookupSqlName(
        db::Value{t.resolved.toStdString()}, QStringLiteral("st_goods"), QStringLiteral("goodno"),
        QStringLiteral("peoplemk"), QStringLiteral("peoplemk"));
    if (mark.status == core::LookupStatus::Failed || mark.status == core::LookupStatus::BrokenOff)
        return false;
    if (mark.status != core::LookupStatus::Found || db::asDecimal(mark.value) != Decimal(1))
        return true;
    // lnPeopkeqty starts at 0, so a cancel reads as no count.
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("peopleadd"), {0, 0, 0}, this);
    const Decimal people = answer ? leadingNumber(*answer) : Decimal();
    db::View& lines = host().sale().lines();
    const int key = lines.fieldIndex("pkno");
    // Moves the current row of the view; totals() positions it again afterwards.
    for (int i = 0; i < lines.rowCount(); ++i)
        if (db::asInt(lines.valueAt(i, key)) == *t.pkno) {
            lines.moveTo(i);
            lines.setValue("peopleqty", std::int64_t(people.toInt()), db::Fit::Cut);
        }
    return true;
}

// Adds the goods of a chosen promotion in the same quantity as the goods just rung up. With promt2
// at 1 it is one line at the promotion's mprice. Otherwise it is a line at list price followed by
// a discount line at minus mdis, so for quantity 2 and an mdis of 5 the discount line comes to
// -10.
void Thobjps::combinationPromotion(Decimal qty)
{
    host().focusCombinationKey();
    sale::Sale& sale = host().sale();
    db::Connection& c = host().connection();
    const PromoQuery q{pgoodno.trimmed(), sale.headerText("tradedate").trimmed(),
                       sale.headerText("tradetime").trimmed()};
    const std::optional<Promotion> p = getpromo(c, q, this);
    if (!p)
        return;
    // A local reader is made here, whatever reader touch() holds; the caller offers the
    // combination only off the server path.
    TileReader local(c, false);
    const Read<GoodsItem> match = local.goods(p->goodno2);
    db::View& lines = sale.lines();
    Decimal highest;
    const int lineNo = lines.fieldIndex("line_no");
    // Line numbers may carry fractions, so the highest is searched for as a decimal instead of
    // being taken from the row count.
    for (int i = 0; i < lines.rowCount(); ++i)
        highest = std::max(highest, db::asDecimal(lines.valueAt(i, lineNo)));
    // Each added line takes the next imaxno as its pkno and stores it in the header at once, so
    // the second call can't reuse the first one's key. The new row is left current, which the
    // remark and okind written further down depend on.
    const auto append = [&](const QString& goodno, Decimal price, Decimal cost, Decimal number) {
        std::int64_t imaxno = db::asInt(sale.header().value("imaxno")) + 1;
        sale.setHeader("imaxno", imaxno);
        lines.append();
        const auto set = [&](const char* f, const db::Value& v) {
            lines.setValue(f, v, db::Fit::Cut);
        };
        set("goodno", goodno.toStdString());
        set("tradeqty", qty);
        set("saleprice", price);
        set("saleprice2", price);
        set("pkno", imaxno);
        set("cost", cost);
        set("line_no", number);
    };
    const Decimal price = p->promt2 == 1  ? p->mprice
                          : match.found() ? match.row.goods.listprice
                                          : Decimal();
    // Matching goods that can't be found still get a line, at cost 0 and, unless promt2 is 1, at
    // price 0.
    append(p->goodno2, price, match.found() ? match.row.goods.cost : Decimal(), highest + 1);
    if (p->promt2 == 1)
        return;
    const QString rem = core::text(msg::pics::comboDiscount) +
                        QString::fromStdString(p->mdis.toString(priceDecimals())) +
                        core::text(msg::pics::comboDollar);
    // The discount line sits right under the matching goods' line.
    append(tilemark(pm::combination_goods).trimmed(), -p->mdis, Decimal(),
           highest + 1 + Decimal::fromRaw(Decimal::kOne / 10));
    lines.setValue("rem", rem.toStdString(), db::Fit::Cut);
    lines.setValue("okind", std::string(english() ? "dis" : "折"), db::Fit::Cut);
}

// Runs one touch from code to displays. Goods not found and a zero weight only show a message: no
// line is added, yet totals, displays and keypad still follow. False comes back from a pack list
// that can't be read and through serverFailed(before).
bool Thobjps::touch()
{
    auto opened = startOnSale();
    if (!opened)
        return true;
    auto& [t, sale, lines, before] = *opened;
    const bool srv = server();
    TileReader reader(host().connection(), srv);
    nextLineNumber(t, lines);
    if (!memberTerms(t, reader))
        return serverFailed(before);
    const Read<QString> code = reader.resolve(t.code);
    if (code.failed())
        return serverFailed(before);
    t.resolved = code.row;
    if (!packChoice(t, reader, srv))
        return false;
    const Read<GoodsItem> g = reader.goods(t.resolved);
    if (g.failed())
        return serverFailed(before);
    if (!g.found()) {
        say(msg::noGoods, true);
    } else {
        t.goods = g.row.goods;
        t.ext = g.row.ext;
        Extra x;
        if (!readExtra(t, reader, x))
            return serverFailed(before);
        const QChar method = tileChar(pm::pricing);
        pricingMethod(t, method, 5);
        // For goods with nodismk 1, pricing methods '2' and '3' are set back to the list price. It
        // has to follow pricingMethod(), which would otherwise overwrite it.
        if (kind_ == Kind::Styled && x.nodismk == 1 && (method == u'2' || method == u'3'))
            t.price = t.goods->listprice;
        // The promotion price replaces whatever the pricing method gave. Dates are compared as ISO
        // text, which sorts in date order; first and last day both count, and an empty bpdate
        // means the promotion has already begun, while an empty epdate switches it off.
        if (kind_ == Kind::Pack && !srv && !x.promprice.isZero() && !x.epdate.isEmpty()) {
            const QString today = QDate::currentDate().toString(Qt::ISODate);
            if (x.bpdate <= today && today <= x.epdate)
                t.price = x.promprice;
        }
        costBasis(t, tileChar(pm::cost_basis));
        QString rem;
        // Weighing sets t.quantity, so it comes before the steps that store or add it.
        if (!weigh(t, x, rem)) {
            say(msg::pics::zeroWeight, true);
        } else {
            // The three ways to ring up exclude one another: a raised line comes first, then the
            // set picker, then a plain new line. touched tells the later steps whether the sale
            // really gained something.
            bool touched = accumulate(t, x) >= 0;
            if (!touched && tileOn(pm::set_goods, '!') && x.bommark == 1 && !srv) {
                // The key is taken before the form opens, so the set's lines can carry it. A
                // cancelled form leaves imaxno raised, which makes a gap in the keys but never a
                // double one.
                std::int64_t imaxno = db::asInt(sale.header().value("imaxno")) + 1;
                sale.setHeader("imaxno", imaxno);
                // The form receives a pointer to this local record and reports back through
                // ctx.added, so ctx must stay in scope until openForm returns.
                BomaddContext ctx;
                ctx.sale = &sale;
                ctx.connection = &host().connection();
                ctx.goodno = t.resolved;
                ctx.goodname = t.goods->goodname;
                ctx.price = t.price;
                ctx.quantity = t.quantity;
                ctx.cost = t.cost;
                ctx.stax = t.goods->stax;
                ctx.pkno = imaxno;
                ctx.lineNo = t.nextLineNo;
                ctx.standardCost = tileChar(pm::cost_basis) == u'1';
                ctx.english = english();
                framework::openForm(QStringLiteral("bomadd"), {QVariant::fromValue(&ctx)}, this);
                // With nothing added, touched stays false, and neither the combination nor the
                // people count is offered.
                if (ctx.added > 0) {
                    t.pkno = imaxno;
                    touched = true;
                }
            } else if (!touched) {
                newSaleLine(t, true, true, true);
                lines.setValue("rem", rem.toStdString(), db::Fit::Cut);
                const Decimal pqty = x.pqty.isZero() ? Decimal(1) : x.pqty;
                if (kind_ == Kind::Scale || (kind_ == Kind::Pack && srv))
                    lines.setValue("gamount", (t.quantity * t.price).round(amountDecimals()),
                                   db::Fit::Cut);
                if (kind_ != Kind::Scale) {
                    lines.setValue("goodno2", x.pgoodno.toStdString(), db::Fit::Cut);
                    lines.setValue("wtradeqty", t.quantity * pqty, db::Fit::Cut);
                }
                // The five rates are written only when the plain line is made; raising a line
                // later leaves them as they are.
                if (ratesOn())
                    for (int i = 0; i < 5; ++i)
                        lines.setValue(("rate" + std::to_string(i + 1)).c_str(),
                                       x.rates[std::size_t(i)], db::Fit::Cut);
                touched = true;
                stockWarning(x, t.quantity);
            }
            // The combination is offered only for goods this touch rang up.
            if (touched && kind_ == Kind::Styled && !srv && tileOn(pm::combination))
                combinationPromotion(t.quantity);
            // Needs the server path while the combination needs the local one, so a touch never
            // asks for both.
            if (touched && !peopleCount(t))
                return serverFailed(before);
        }
    }

    // Also run when nothing was added, so the boxes and the header match the lines as they stand.
    if (!totals(t, reader))
        return serverFailed(before);
    const Decimal total = sale.headerNumber("tax") + sale.headerNumber("amount");
    // The styled tile on the server path sends the full-width layout through the eight-digit
    // display's control, which the counter keeps open.
    if (tileOn(pm::pole_on) && lines.hasRow())
        poleDisplay(tileChar(pm::alt_display_model), tileChar(marks::disp2_show_total),
                    currentName(lines, reader), db::asDecimal(lines.value("tradeqty")),
                    db::asDecimal(lines.value("saleprice")), total,
                    kind_ == Kind::Styled && server() && tileChar(pm::alt_display_model) == u'0');
    if (tileOn(pm::scr2_on) && tileOn(pm::scr2_mode, '0')) {
        // The item count is what the quantity box shows.
        Decimal items;
        for (int i = 0; i < lines.rowCount(); ++i)
            items += db::asDecimal(lines.valueAt(i, lines.fieldIndex("tradeqty")));
        writeSaleScreen(host(), lines, reader, total, int(items.toInt()), qtyDecimals(),
                        priceDecimals(), amountDecimals());
        host().refreshGrid();
    }
    // The Styled tile has a keypad of its own. For the others one mark opens the common keypad,
    // and the Scale tile accepts a second mark as well.
    if (kind_ == Kind::Styled) {
        if (tileOn(pm::keypad))
            host().keypad64();
    } else if (tileOn(pm::keypad) || (kind_ == Kind::Scale && tileOn(pm::keypad_too))) {
        host().keypad();
    }
    return true;
}

// Works out quantity, amount and tax from the lines anew, instead of adding the touch to old
// figures. It returns false when a goods read fails, which can happen only with the
// invoice_amounts mark on, and then before the tax amounts, header and total are set.
bool Thobjps::totals(Touch& t, TileReader& reader)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const int qd = qtyDecimals(), ad = amountDecimals();
    const int count = lines.rowCount();
    host().setLineCount(count);
    const int q = lines.fieldIndex("tradeqty"), p = lines.fieldIndex("saleprice");
    const int gf = lines.fieldIndex("goodno");
    Decimal qty;
    for (int i = 0; i < count; ++i)
        qty += db::asDecimal(lines.valueAt(i, q));
    host().setQuantityTotal(QString::fromStdString(qty.round(qd).toString()));
    const Decimal amount = linesAmount(lines, "tradeqty", "saleprice", ad);
    Decimal tax = host().tax();
    // Without the invoice_amounts mark the whole amount counts as taxable and the zero-rated part
    // stays 0, and no goods are read.
    Decimal taxable = amount, zero;
    const bool byFlags = tileOn(pm::invoice_amounts);
    if (byFlags) {
        taxable = zero = Decimal();
        for (int i = 0; i < count; ++i) {
            const Decimal n = db::asDecimal(lines.valueAt(i, q));
            const Decimal line = ledger::lineAmount(n, db::asDecimal(lines.valueAt(i, p)), ad);
            const Read<GoodsItem> g = reader.goods(trimmedText(lines.valueAt(i, gf)));
            if (g.failed())
                return false;
            // A line whose goods can't be found counts as taxable in full.
            if (!g.found()) {
                taxable += line;
                continue;
            }
            if (g.row.goods.notaxmk == 0)
                taxable += line;
            // Takes stax off per piece: 2 pieces at 100 with a stax of 5 add 200 and take off 10,
            // leaving 190.
            if (g.row.goods.staxmk == 1 && g.row.goods.shmark == 0)
                taxable -= (n * g.row.goods.stax).round(ad);
            if (g.row.ext.zmark == 1)
                zero += line;
        }
    }
    sale.setHeader("taxamount", taxable);
    sale.setHeader("taxamount0", zero);
    const QString kind = host().taxKind().trimmed();
    // For this tax kind the tax is a twentieth, 5 percent, added on top. With flags, a taxable
    // 1000 of which 200 is zero-rated gives 800 / 20 = 40. For other kinds the tax the host
    // already holds is kept.
    if (kind == (english() ? QStringLiteral("Plus_tax") : QStringLiteral("三聯")))
        tax =
            ((byFlags ? taxable - zero : amount) * Decimal::fromRaw(Decimal::kOne / 20)).round(ad);
    // The Pack tile always ends on the last line, even after raising an earlier one. This must
    // come before currentLineBoxes(), which is given the view as positioned here.
    if (kind_ == Kind::Pack) {
        if (count > 0)
            lines.moveTo(count - 1);
    } else {
        positionLines(lines, t);
    }
    host().setAmount(amount);
    host().setTax(tax);
    host().setTotal(tax + amount);
    host().refreshGrid();
    currentLineBoxes(lines, "tradeqty", reader);
    return true;
}

// The Pack kind under a tile class of its own; all its behaviour comes from the kind_ checks in
// Thobjps.
Thobjp::Thobjp(TileHost& host, const QString& name, QWidget* parent)
    : Thobjps(host, name, Kind::Pack, true, parent)
{
}

} // namespace memberpos::tiles
