/*
 * Gathers point movements in memory and writes them to the work table in one pass. fill runs
 * separate queries for sale lines, point-change notes and opening totals, puts the results in one
 * vector of Movement under a single running counter, then passes that vector through withBalances
 * to writeMovements. The constructor creates the pickers and the sort option that fill and
 * outputValues later read, so the rows and the printed range values come from the same controls.
 * Sale and note queries cover the period with both end dates included, while opening totals stop
 * at the day before it.
 */
#include "reports/ppointio2.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "reports/keyrange.h"
#include "reports/messages.h"
#include "reports/pointlists.h"

#include <QButtonGroup>

#include <map>
#include <utility>

namespace memberpos::reports {

namespace {

ReportSetup ppointio2Setup()
{
    ReportSetup s = gridReport(QStringLiteral("ppointio2"), msg::ppointioCaption,
                               msg::ppointioCaption, 27, QStringLiteral("rppointio2"));
    // The grid columns set in the constructor refer to these names, so a renamed field has to
    // change in both places. goodno is stored with the row but has no column. tradeno also takes
    // the opening label, and the three decimals of the point fields match the scale used for the
    // sale lines.
    s.fields = {QStringLiteral("ctmno C(10)"),      QStringLiteral("ctmname C(50)"),
                QStringLiteral("vipno C(40)"),      QStringLiteral("datadate D"),
                QStringLiteral("tradeno C(15)"),    QStringLiteral("addpoint N(13,3)"),
                QStringLiteral("usepoint N(13,3)"), QStringLiteral("pointqty N(13,3)"),
                QStringLiteral("goodno C(20)"),     QStringLiteral("goodname C(98)")};
    return s;
}

// Reads column i, counted from 0 in select-list order, so a column inserted in a query shifts the
// indexes used below it. The name can stand beside text::Decimal because a name before :: is never
// looked up as a function.
std::string text(const db::Cursor& c, int i)
{
    return db::asText(c.value(i));
}

} // namespace

Ppointio2::Ppointio2(QWidget* parent, const QVariantList& args)
    : ReportScreen(ppointio2Setup(), parent)
{
    // The lengths 40, 10 and 20 of the three code pickers are the same as those fill passes to
    // andRange and as the widths of vipno, ctmno and goodno in the work table. Change them
    // together.
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", 40);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", 10);
    items = addCodeRange("pchoice_w3", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                         "seekgood", 20);
    dates = addDateRange("pchoice_x1", QStringLiteral("日期 從"));
    // The order of the labels matters: fill takes id 2 as the layout with the card, which is the
    // second label here.
    sort = addOptions("opkey1", QStringLiteral("排序"),
                      {core::text(msg::byMemberItem), core::text(msg::byMemberCardItem)});
    setColumns({{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 100},
                {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 110},
                {QStringLiteral("pointqty"), QStringLiteral("結餘點數"), 100, Picture::Quantity},
                {QStringLiteral("vipno"), QStringLiteral("卡號"), 110},
                {QStringLiteral("datadate"), QStringLiteral("異動日期"), 100},
                {QStringLiteral("goodname"), QStringLiteral("品項名稱"), 140},
                {QStringLiteral("tradeno"), QStringLiteral("異動單號"), 110},
                {QStringLiteral("addpoint"), QStringLiteral("儲值點數"), 100, Picture::Quantity},
                {QStringLiteral("usepoint"), QStringLiteral("使用點數"), 100, Picture::Quantity}});
    // Stays last, so that pickers, options and columns are all in place before the window opens.
    open(args);
}

void Ppointio2::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const std::string from = isoDate(dates->xbeginno());
    const std::string to = isoDate(dates->xendno());
    const int qtyDec = qtyDecimals();
    std::vector<Movement> rows;
    // Counts on through all three queries and gives each movement its own number, so rows that
    // agree on every sort key can still be told apart in reading order.
    long long order = 0;
    // The card, member and item ranges over the columns named (nullptr: not that range).
    const auto ranges = [&](std::string& where, std::vector<db::Value>& p, const char* card,
                            const char* member, const char* item) {
        // Placeholders are positional, so where and p must grow in the same order. Callers put
        // their date conditions and values in first, then call this.
        if (card)
            andRange(where, p, d, card, 40, cards);
        if (member)
            andRange(where, p, d, member, 10, members);
        if (item)
            andRange(where, p, d, item, 20, items);
    };

    // 1. Sale lines: the quantity without its sign times the signed points per unit.
    {
        std::vector<db::Value> p{from, to};
        std::string where = "o.outmark <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
        ranges(where, p, "o.vipno", "i.ctmno", "i.goodno2");
        // The sign comes from pointqty alone: 2 units at 5 points give 10, and a return of -2
        // units at -5 points gives 2 times -5 = -10, where a plain product would turn it into +10.
        // The inner join drops lines without a bill; the left joins keep lines whose member or
        // goods item is gone, with a blank name.
        auto r = c.query(
            "SELECT i.ctmno, coalesce(m.ctmname, ''), o.vipno, i.tradedate, i.tradeno, " +
                exactProduct(d, "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END",
                             "i.pointqty", 3) +
                ", i.goodno2, coalesce(g.goodname, '') FROM opitem i JOIN outp o ON o.tradeno = "
                "i.tradeno LEFT JOIN ctm m ON m.ctmno = i.ctmno LEFT JOIN goods g ON g.goodno = "
                "i.goodno2 WHERE " +
                where + " ORDER BY " + d.machineOrder("i.tradeno") + ", i.pkno",
            p);
        while (r->next())
            rows.push_back({text(*r, 0), text(*r, 1), text(*r, 2), text(*r, 3), text(*r, 4),
                            db::asDecimal(r->value(5)), text(*r, 6), text(*r, 7), Movement::Sale,
                            ++order});
    }
    // 2. Point-change notes.
    {
        std::vector<db::Value> p{from, to};
        std::string where = "n.datadate >= ? AND n.datadate <= ?";
        ranges(where, p, "n.vipno", "n.ctmno", "n.pgoodno");
        // A note's pointqty is already the signed change, so it is taken as stored, with no
        // quantity to multiply by.
        auto r = c.query("SELECT n.ctmno, coalesce(m.ctmname, ''), n.vipno, n.datadate, "
                         "n.tradeno, n.pointqty, n.pgoodno, coalesce(g.goodname, '') FROM chgpoint "
                         "n LEFT JOIN ctm m ON m.ctmno = n.ctmno LEFT JOIN goods g ON g.goodno = "
                         "n.pgoodno WHERE " +
                             where + " ORDER BY " + d.machineOrder("n.tradeno"),
                         p);
        while (r->next())
            rows.push_back({text(*r, 0), text(*r, 1), text(*r, 2), text(*r, 3), text(*r, 4),
                            db::asDecimal(r->value(5)), text(*r, 6), text(*r, 7), Movement::Note,
                            ++order});
    }
    // 3. Opening lines of the card-and-item pairs on file, from before the period.
    const std::string before = dayBefore(from);
    // With no day before the period there is nothing to carry forward, and the report has
    // movements alone.
    if (!before.empty()) {
        using Pair = std::pair<std::string, std::string>;
        // Both maps are keyed by card and item. The queries group by the same two columns, so each
        // result row sets its own entry and nothing needs adding up here.
        std::map<Pair, text::Decimal> sales, notes;
        {
            std::vector<db::Value> p{before};
            std::string where = "o.outmark <> 1 AND i.tradedate <= ?";
            // No member condition here or in the notes total: the sums belong to the card and
            // item, whichever member number the old lines carry. The member range is applied below
            // to the card's present owner in vipcnast.
            ranges(where, p, "o.vipno", nullptr, "i.goodno2");
            auto r = c.query(
                "SELECT o.vipno, i.goodno2, " +
                    exactSum(d, exactProduct(d,
                                             "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE "
                                             "i.tradeqty END",
                                             "i.pointqty", qtyDec)) +
                    " FROM opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE " + where +
                    " GROUP BY o.vipno, i.goodno2",
                p);
            while (r->next())
                sales[{text(*r, 0), text(*r, 1)}] = db::asDecimal(r->value(2));
        }
        {
            std::vector<db::Value> p{before};
            std::string where = "n.datadate <= ?";
            ranges(where, p, "n.vipno", nullptr, "n.pgoodno");
            auto r = c.query("SELECT n.vipno, n.pgoodno, " +
                                 exactSum(d, exactRound(d, "n.pointqty", qtyDec)) +
                                 " FROM chgpoint n WHERE " + where + " GROUP BY n.vipno, n.pgoodno",
                             p);
            while (r->next())
                notes[{text(*r, 0), text(*r, 1)}] = db::asDecimal(r->value(2));
        }
        std::vector<db::Value> p;
        std::string where = "1 = 1";
        ranges(where, p, "gp.vipno", nullptr, "gp.goodno");
        ranges(where, p, nullptr, "v.ctmno", nullptr);
        // goodpoint decides which pairs can have an opening line, so totals for a pair without a
        // row there are not shown. DISTINCT keeps a pair with several goodpoint rows from being
        // carried forward more than once.
        auto r = c.query("SELECT p.vipno, p.goodno, p.ctmno, coalesce(m.ctmname, ''), "
                         "coalesce(g.goodname, '') FROM (SELECT DISTINCT gp.vipno, gp.goodno, "
                         "v.ctmno FROM goodpoint gp JOIN vipcnast v ON v.vipno = gp.vipno WHERE " +
                             where +
                             ") p LEFT JOIN ctm m ON m.ctmno = p.ctmno LEFT JOIN goods g ON "
                             "g.goodno = p.goodno ORDER BY " +
                             d.machineOrder("p.vipno") + ", " + d.machineOrder("p.goodno"),
                         p);
        const QString label = core::text(msg::opening);
        while (r->next()) {
            const Pair pair{text(*r, 0), text(*r, 1)};
            const auto s = sales.find(pair);
            const auto n = notes.find(pair);
            const text::Decimal salesPart = s == sales.end() ? text::Decimal{} : s->second;
            const text::Decimal notesPart = n == notes.end() ? text::Decimal{} : n->second;
            // Tests the two parts and not their sum: sales of 50 and notes of -50 still give an
            // opening line of 0, while a pair with nothing in either part is left out.
            if (salesPart == text::Decimal{} && notesPart == text::Decimal{})
                continue;
            // Dated the day before the period, so sorting by date puts it ahead of the period's
            // movements although it was read last.
            rows.push_back({text(*r, 2), text(*r, 3), pair.first, before, label.toStdString(),
                            salesPart + notesPart, pair.second, text(*r, 4), Movement::Opening,
                            ++order});
        }
    }
    const bool byCard = sort->checkedId() == 2;
    // An id other than 2, including the -1 of a group with nothing checked, gives the keys without
    // the card. Cards of one member are then not kept apart within an item.
    const std::vector<MovementKey> keys =
        byCard
            ? std::vector<MovementKey>{MovementKey::Member, MovementKey::Card, MovementKey::Item,
                                       MovementKey::Date}
            : std::vector<MovementKey>{MovementKey::Member, MovementKey::Item, MovementKey::Date};
    // rows is moved from here and must not be read afterwards.
    writeMovements(c, table, withBalances(std::move(rows), keys, true), true);
}

// The dates go through the same isoDate conversion as in fill, so the printed period matches the
// one queried.
QVariantMap Ppointio2::outputValues() const
{
    return {{QStringLiteral("lcBvipno"), beginText(cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(members).trimmed()},
            {QStringLiteral("lcBgoodno"), beginText(items).trimmed()},
            {QStringLiteral("lcEgoodno"), endText(items).trimmed()},
            {QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPpointio2()
{
    framework::registerFormClass<Ppointio2>(QStringLiteral("ppointio2"));
}

} // namespace memberpos::reports
