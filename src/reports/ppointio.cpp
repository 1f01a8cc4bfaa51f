/*
 * Lists the point movements of a period from three sources: live bills, point-change notes and an
 * opening line per card. fill gathers them in one vector with a running number, has withBalances
 * work out the balances under the chosen sort keys, and writes the result with writeMovements. The
 * opening lines are the sums of the same bills and notes up to the day before the period, so the
 * conditions on both sides have to stay alike.
 */
#include "reports/ppointio.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "reports/keyrange.h"
#include "reports/messages.h"
#include "reports/pointlists.h"

#include <QButtonGroup>

#include <map>

namespace memberpos::reports {

namespace {

ReportSetup ppointioSetup()
{
    ReportSetup s = gridReport(QStringLiteral("ppointio"), msg::ppointioCaption,
                               msg::ppointioCaption, 27, QStringLiteral("rppointio"));
    // These are the eight fields writeMovements fills when it is called without the item, as fill
    // does.
    s.fields = {QStringLiteral("ctmno C(10)"),      QStringLiteral("ctmname C(50)"),
                QStringLiteral("vipno C(40)"),      QStringLiteral("datadate D"),
                QStringLiteral("tradeno C(15)"),    QStringLiteral("addpoint N(13,3)"),
                QStringLiteral("usepoint N(13,3)"), QStringLiteral("pointqty N(13,3)")};
    return s;
}

// Shares its name with the namespace of text::Decimal. Before a double colon C++ looks only for
// namespaces and types, so both can be used in this file.
std::string text(const db::Cursor& c, int i)
{
    return db::asText(c.value(i));
}

} // namespace

Ppointio::Ppointio(QWidget* parent, const QVariantList& args)
    : ReportScreen(ppointioSetup(), parent)
{
    const CardMemberPeriod filters =
        addCardMemberPeriod(QStringLiteral("日期 從"), QStringLiteral("排序"),
                            {core::text(msg::byMemberCard), core::text(msg::byMemberOnly)});
    // The widgets are kept as members because fill reads them for the query and outputValues
    // passes the same four on.
    cards = filters.cards;
    members = filters.members;
    dates = filters.dates;
    sort = filters.sort;
    // Columns are tied to fields by name, so the balance can stand third here although pointqty is
    // the last field of the table.
    setColumns({{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 150},
                {QStringLiteral("pointqty"), QStringLiteral("結餘點數"), 110, Picture::Quantity},
                {QStringLiteral("vipno"), QStringLiteral("卡號"), 150},
                {QStringLiteral("datadate"), QStringLiteral("異動日期"), 110},
                {QStringLiteral("tradeno"), QStringLiteral("異動單號"), 120},
                {QStringLiteral("addpoint"), QStringLiteral("儲值點數"), 110, Picture::Quantity},
                {QStringLiteral("usepoint"), QStringLiteral("使用點數"), 110, Picture::Quantity}});
    open(args);
}

void Ppointio::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const std::string from = isoDate(dates->xbeginno());
    const std::string to = isoDate(dates->xendno());
    std::vector<Movement> rows;
    // Runs on across all three sources, so each row has its own number: bills first, then notes,
    // then opening lines.
    long long order = 0;
    // Appends the card range and, if a member column is given, the member range. The condition and
    // the values grow together, so the values already in p must belong to placeholders that stand
    // earlier.
    const auto ranges = [&](const char* card, const char* member, std::string& where,
                            std::vector<db::Value>& p) {
        andRange(where, p, d, card, 40, cards);
        if (member)
            andRange(where, p, d, member, 10, members);
    };
    // A line per row of `select` (member, name, card, date, number, points) over the rows
    // of the period `where` (on the table `alias`) keeps, in number order.
    const auto lines = [&](const char* alias, std::string where, const std::string& select,
                           Movement::Source source) {
        // Each condition passed in must therefore begin with exactly two placeholders, the first
        // and the last day.
        std::vector<db::Value> p{from, to};
        const std::string a(alias);
        ranges((a + ".vipno").c_str(), (a + ".ctmno").c_str(), where, p);
        auto r =
            c.query(select + " WHERE " + where + " ORDER BY " + d.machineOrder(a + ".tradeno"), p);
        // The columns are read by position, so the select must return six of them in the order
        // named above, with the points last.
        while (r->next())
            rows.push_back({text(*r, 0),
                            text(*r, 1),
                            text(*r, 2),
                            text(*r, 3),
                            text(*r, 4),
                            db::asDecimal(r->value(5)),
                            {},
                            {},
                            source,
                            ++order});
    };
    // 1. One line per live bill, with the bill's net points.
    lines("o", "o.outmark <> 1 AND o.tradedate >= ? AND o.tradedate <= ?",
          "SELECT o.ctmno, coalesce(m.ctmname, ''), o.vipno, o.tradedate, o.tradeno, o.addpoint "
          "FROM outp o LEFT JOIN ctm m ON m.ctmno = o.ctmno",
          Movement::Sale);
    // 2. The point-change notes, whatever made them.
    lines("n", "n.datadate >= ? AND n.datadate <= ?",
          "SELECT n.ctmno, coalesce(m.ctmname, ''), n.vipno, n.datadate, n.tradeno, n.pointqty "
          "FROM chgpoint n LEFT JOIN ctm m ON m.ctmno = n.ctmno",
          Movement::Note);
    // 3. Each card's opening line from before the period.
    const std::string before = dayBefore(from);
    // With a blank first date there is no day before it and nothing to carry forward, so the
    // opening lines are left out.
    if (!before.empty()) {
        const int dec = qtyDecimals();
        // Each card's sum of `points` over the rows of `table` (as `alias`) up to the day
        // before the period that `condition` keeps.
        const auto sums = [&](const std::string& table, const std::string& alias,
                              std::string condition, const std::string& points) {
            std::map<std::string, text::Decimal> out;
            std::vector<db::Value> p{before};
            // No member range here: the sum covers all of the card's rows, whatever member they
            // bear. The member range is applied below to the member on the card itself.
            ranges((alias + ".vipno").c_str(), nullptr, condition, p);
            // Each row is rounded before the sum. At 0 decimals two rows of 0.6 give 1 + 1 = 2,
            // while rounding their total of 1.2 would give 1.
            auto r = c.query("SELECT " + alias + ".vipno, " +
                                 exactSum(d, exactRound(d, alias + "." + points, dec)) + " FROM " +
                                 table + " " + alias + " WHERE " + condition + " GROUP BY " +
                                 alias + ".vipno",
                             p);
            while (r->next())
                out[text(*r, 0)] = db::asDecimal(r->value(1));
            return out;
        };
        // Live bills only, as in the first source; otherwise the opening would count points that
        // the period's lines leave out.
        const auto bills = sums("outp", "o", "o.outmark <> 1 AND o.tradedate <= ?", "addpoint");
        const auto notes = sums("chgpoint", "n", "n.datadate <= ?", "pointqty");
        std::vector<db::Value> p;
        std::string where = "1 = 1";
        ranges("v.vipno", "v.ctmno", where, p);
        // The card table leads, so a card found only in bills or notes gets no opening line.
        // Member and name are those of the card record, not of the old movements.
        auto r = c.query("SELECT v.vipno, v.ctmno, coalesce(m.ctmname, '') FROM vipcnast v LEFT "
                         "JOIN ctm m ON m.ctmno = v.ctmno WHERE " +
                             where + " ORDER BY " + d.machineOrder("v.vipno"),
                         p);
        const std::string label = core::text(msg::opening).toStdString();
        while (r->next()) {
            const std::string card = text(*r, 0);
            const auto b = bills.find(card);
            const auto n = notes.find(card);
            // A card missing from one of the maps counts as zero there, so bills alone or notes
            // alone are enough for an opening line.
            const text::Decimal billPart = b == bills.end() ? text::Decimal{} : b->second;
            const text::Decimal notePart = n == notes.end() ? text::Decimal{} : n->second;
            // Skipped only when both parts are zero. Bills of 5 and notes of -5 cancel out but
            // still give an opening line of 0.
            if (billPart == text::Decimal{} && notePart == text::Decimal{})
                continue;
            // Dated the day before the period, which puts the line ahead of the card's movements
            // when sorted by date.
            rows.push_back({text(*r, 1),
                            text(*r, 2),
                            card,
                            before,
                            label,
                            billPart + notePart,
                            {},
                            {},
                            Movement::Opening,
                            ++order});
        }
    }
    // Sort 2 leaves the card out of the keys, so a member's cards run together by date. Otherwise,
    // also with no choice made, each card of a member stands on its own.
    const std::vector<MovementKey> keys =
        sort->checkedId() == 2
            ? std::vector<MovementKey>{MovementKey::Member, MovementKey::Date}
            : std::vector<MovementKey>{MovementKey::Member, MovementKey::Card, MovementKey::Date};
    // The rows are moved into withBalances, so the vector must not be read after this call.
    writeMovements(c, table, withBalances(std::move(rows), keys, false), false);
}

QVariantMap Ppointio::outputValues() const
{
    return cardMemberPeriodValues({cards, members, dates, sort});
}

void registerPpointio()
{
    framework::registerFormClass<Ppointio>(QStringLiteral("ppointio"));
}

} // namespace memberpos::reports
