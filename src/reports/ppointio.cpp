#include "reports/ppointio.h"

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
    ReportSetup s;
    s.name = QStringLiteral("ppointio");
    s.caption = msg::ppointioCaption;
    s.title = msg::ppointioCaption;
    s.rightsRow = 27;
    s.layout = QStringLiteral("rppointio");
    s.fields = {QStringLiteral("ctmno C(10)"),      QStringLiteral("ctmname C(50)"),
                QStringLiteral("vipno C(40)"),      QStringLiteral("datadate D"),
                QStringLiteral("tradeno C(15)"),    QStringLiteral("addpoint N(13,3)"),
                QStringLiteral("usepoint N(13,3)"), QStringLiteral("pointqty N(13,3)")};
    return s;
}

std::string text(const db::Cursor& c, int i)
{
    return db::asText(c.value(i));
}

} // namespace

Ppointio::Ppointio(QWidget* parent, const QVariantList& args)
    : ReportScreen(ppointioSetup(), parent)
{
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", 40);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", 10);
    dates = addDateRange("pchoice_x1", QStringLiteral("日期 從"));
    sort = addOptions("opkey1", QStringLiteral("排序"),
                      {core::text(msg::byMemberCard), core::text(msg::byMemberOnly)});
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
    long long order = 0;
    const auto ranges = [&](const char* card, const char* member, std::string& where,
                            std::vector<db::Value>& p) {
        andWhere(where, p, keyRange(d, card, 40, beginText(cards), endText(cards)));
        if (member)
            andWhere(where, p, keyRange(d, member, 10, beginText(members), endText(members)));
    };
    // 1. One line per live bill, with the bill's net points.
    {
        std::vector<db::Value> p{from, to};
        std::string where = "o.outmark <> 1 AND o.tradedate >= ? AND o.tradedate <= ?";
        ranges("o.vipno", "o.ctmno", where, p);
        auto r = c.query("SELECT o.ctmno, coalesce(m.ctmname, ''), o.vipno, o.tradedate, "
                         "o.tradeno, o.addpoint FROM outp o LEFT JOIN ctm m ON m.ctmno = o.ctmno "
                         "WHERE " +
                             where + " ORDER BY " + d.machineOrder("o.tradeno"),
                         p);
        while (r->next())
            rows.push_back({text(*r, 0),
                            text(*r, 1),
                            text(*r, 2),
                            text(*r, 3),
                            text(*r, 4),
                            db::asDecimal(r->value(5)),
                            {},
                            {},
                            Movement::Sale,
                            ++order});
    }
    // 2. The point-change notes, whatever made them.
    {
        std::vector<db::Value> p{from, to};
        std::string where = "n.datadate >= ? AND n.datadate <= ?";
        ranges("n.vipno", "n.ctmno", where, p);
        auto r = c.query("SELECT n.ctmno, coalesce(m.ctmname, ''), n.vipno, n.datadate, "
                         "n.tradeno, n.pointqty FROM chgpoint n LEFT JOIN ctm m ON m.ctmno = "
                         "n.ctmno WHERE " +
                             where + " ORDER BY " + d.machineOrder("n.tradeno"),
                         p);
        while (r->next())
            rows.push_back({text(*r, 0),
                            text(*r, 1),
                            text(*r, 2),
                            text(*r, 3),
                            text(*r, 4),
                            db::asDecimal(r->value(5)),
                            {},
                            {},
                            Movement::Note,
                            ++order});
    }
    // 3. Each card's opening line from before the period.
    const std::string before = dayBefore(from);
    if (!before.empty()) {
        const int dec = qtyDecimals();
        std::map<std::string, text::Decimal> bills, notes;
        {
            std::vector<db::Value> p{before};
            std::string where = "o.outmark <> 1 AND o.tradedate <= ?";
            ranges("o.vipno", nullptr, where, p);
            auto r = c.query("SELECT o.vipno, " + exactSum(d, exactRound(d, "o.addpoint", dec)) +
                                 " FROM outp o WHERE " + where + " GROUP BY o.vipno",
                             p);
            while (r->next())
                bills[text(*r, 0)] = db::asDecimal(r->value(1));
        }
        {
            std::vector<db::Value> p{before};
            std::string where = "n.datadate <= ?";
            ranges("n.vipno", nullptr, where, p);
            auto r = c.query("SELECT n.vipno, " + exactSum(d, exactRound(d, "n.pointqty", dec)) +
                                 " FROM chgpoint n WHERE " + where + " GROUP BY n.vipno",
                             p);
            while (r->next())
                notes[text(*r, 0)] = db::asDecimal(r->value(1));
        }
        std::vector<db::Value> p;
        std::string where = "1 = 1";
        ranges("v.vipno", "v.ctmno", where, p);
        auto r = c.query("SELECT v.vipno, v.ctmno, coalesce(m.ctmname, '') FROM vipcnast v LEFT "
                         "JOIN ctm m ON m.ctmno = v.ctmno WHERE " +
                             where + " ORDER BY " + d.machineOrder("v.vipno"),
                         p);
        const std::string label = core::text(msg::opening).toStdString();
        while (r->next()) {
            const std::string card = text(*r, 0);
            const auto b = bills.find(card);
            const auto n = notes.find(card);
            const text::Decimal billPart = b == bills.end() ? text::Decimal{} : b->second;
            const text::Decimal notePart = n == notes.end() ? text::Decimal{} : n->second;
            if (billPart == text::Decimal{} && notePart == text::Decimal{})
                continue;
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
    const std::vector<MovementKey> keys =
        sort->checkedId() == 2
            ? std::vector<MovementKey>{MovementKey::Member, MovementKey::Date}
            : std::vector<MovementKey>{MovementKey::Member, MovementKey::Card, MovementKey::Date};
    writeMovements(c, table, withBalances(std::move(rows), keys, false), false);
}

QVariantMap Ppointio::outputValues() const
{
    return {{QStringLiteral("lcBvipno"), beginText(cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(members).trimmed()},
            {QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPpointio()
{
    framework::registerForm(
        QStringLiteral("ppointio"),
        [](QWidget* parent, const QVariantList& args) { return new Ppointio(parent, args); });
}

} // namespace memberpos::reports
