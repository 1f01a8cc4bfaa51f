#include "reports/pctmgtot.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/linefields.h"
#include "reports/messages.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

constexpr int kGoodsWidth = 20;  // goods.goodno
constexpr int kMemberWidth = 10; // ctm.ctmno

ReportSetup pctmgtotSetup()
{
    ReportSetup s = directReport(QStringLiteral("pctmgtot"), msg::pctmgtotCaption,
                                 msg::pctmgtotTitle, 48, QStringLiteral("rpctmgtot"), 860);
    s.help = false;
    return s;
}

} // namespace

Pctmgtot::Pctmgtot(QWidget* parent, const QVariantList& args)
    : ReportScreen(pctmgtotSetup(), parent)
{
    dates = addDateRange("pchoice_x1", QStringLiteral("查詢期間 從"));
    goods = addCodeRange("pchoice_w1", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                         "seekgood", kGoodsWidth);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kMemberWidth);
    members->xbeginno()->pdispvalue = 0; // the first member starts empty
    members->xbeginno()->setMaxLength(kMemberWidth);
    members->xendno()->setMaxLength(kMemberWidth);
    QStringList lineFields;
    carriedFields(session().connection(), "opitem",
                  {QStringLiteral("ctmname"), QStringLiteral("goodname")}, fields_, lineFields);
    fields_ << QStringLiteral("ctmname C(50)") << QStringLiteral("goodname C(100)");
    open(args);
}

void Pctmgtot::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const std::string from = isoDate(dates->xbeginno());
    const std::string to = isoDate(dates->xendno());
    std::vector<db::Value> params{from, to};
    std::string where = "coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    // Whole codes: both bounds padded or cut to the stored widths.
    andRange(where, params, d, "coalesce(i.ctmno, '')", kMemberWidth, members, Bound::Padded);
    andRange(where, params, d, "coalesce(i.goodno, '')", kGoodsWidth, goods, Bound::Padded);
    if (d.engine() == db::Engine::Sqlite) {
        // One grouped pass, sorted once: the groups are taken in the output's order (the
        // pairs in MACHINE order, the stored codes breaking its ties), so the same sort
        // gives the groups and their order. With a single min() in the query, SQLite takes
        // the bare columns from the row that holds the minimum, so the key of bill
        // (MACHINE order), line number and row number names the pair's first line; the
        // min() stands in HAVING because the table has no column for it (a line always
        // has a key: it joins its bill by number). The period's lines are visited in
        // stored order (their row numbers sorted first), so neither the lines nor their
        // bills are read in a scattered order.
        params.insert(params.begin(), {db::Value{from}, db::Value{to}});
        const std::string groups =
            d.machineOrder("kctm") + ", " + d.machineOrder("kgood") + ", kctm, kgood";
        c.exec("INSERT INTO " + table +
                   " (tradeno, pkno, ctmno, goodno, tradeqty, gamount) SELECT i.tradeno, i.pkno, "
                   "coalesce(i.ctmno, '') AS kctm, coalesce(i.goodno, '') AS kgood, " +
                   exactSum(d, "i.tradeqty") + ", " +
                   exactSum(d, exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals())) +
                   " FROM (SELECT rowid AS r FROM opitem WHERE tradedate >= ? AND tradedate <= ? "
                   "ORDER BY +rowid) s CROSS JOIN opitem i ON i.rowid = s.r JOIN outp o ON "
                   "o.tradeno = i.tradeno WHERE " +
                   where + " GROUP BY " + groups +
                   " HAVING MIN((rtrim(i.tradeno) || char(1) || printf('%010d%010d', i.line_no, "
                   "i.pkno)) COLLATE MACHINE) IS NOT NULL ORDER BY " +
                   groups,
               params);
        return;
    }
    const std::string into = "INSERT INTO " + table +
                             " (tradeno, pkno, ctmno, goodno, tradeqty, gamount) SELECT ftno, "
                             "fpk, kctm, kgood, qty, amt FROM (";
    const std::string order =
        ") t ORDER BY " + d.machineOrder("t.kctm") + ", " + d.machineOrder("t.kgood");
    // The lines taken, narrow, numbered within their member and item in bill and line
    // order; one pass totals each pair and keeps the key of its first line.
    const std::string lines =
        "SELECT i.tradeno AS tno, i.pkno AS pk, coalesce(i.ctmno, '') AS kctm, "
        "coalesce(i.goodno, '') AS kgood, i.tradeqty AS qty, " +
        exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals()) +
        " AS lamt, ROW_NUMBER() OVER (PARTITION BY coalesce(i.ctmno, ''), coalesce(i.goodno, "
        "'') ORDER BY " +
        d.machineOrder("i.tradeno") +
        ", i.line_no, i.pkno) AS nth FROM opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE " +
        where;
    c.exec(into + "SELECT l.kctm AS kctm, l.kgood AS kgood, " + exactSum(d, "l.qty") + " AS qty, " +
               exactSum(d, "l.lamt") +
               " AS amt, MAX(CASE WHEN l.nth = 1 THEN l.tno END) AS ftno, MAX(CASE WHEN l.nth = "
               "1 THEN l.pk END) AS fpk FROM (" +
               lines + ") l GROUP BY l.kctm, l.kgood" + order,
           params);
}

// The first line, the member and the goods item lend each row the rest of its fields as
// it is read; a first line gone since the totals were taken leaves them empty, as a
// removed member or item leaves its name.
std::string Pctmgtot::outputRows(const db::Dialect& d, const std::string& table,
                                 const QStringList& columns) const
{
    static const QStringList own{QStringLiteral("tradeno"),  QStringLiteral("pkno"),
                                 QStringLiteral("ctmno"),    QStringLiteral("goodno"),
                                 QStringLiteral("tradeqty"), QStringLiteral("gamount")};
    std::string select;
    for (const QString& column : columns) {
        select += select.empty() ? "SELECT " : ", ";
        if (own.contains(column))
            select += "r." + column.toStdString();
        else if (column == QLatin1String("ctmname"))
            select += "coalesce(m.ctmname, '')";
        else if (column == QLatin1String("goodname"))
            select += "coalesce(g.goodname, '')";
        else
            select += "i." + column.toStdString();
    }
    return select + " FROM " + table +
           " r LEFT JOIN opitem i ON i.tradeno = r.tradeno AND i.pkno = r.pkno LEFT JOIN ctm m "
           "ON m.ctmno = r.ctmno LEFT JOIN goods g ON g.goodno = r.goodno ORDER BY " +
           (d.engine() == db::Engine::Sqlite ? "r.rowid" : "r.ctid");
}

QVariantMap Pctmgtot::outputValues() const
{
    const auto padded = [](const QString& typed, int width) {
        return typed.left(width).leftJustified(width, u' ');
    };
    return {{QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lcBgoodno"), padded(beginText(goods), kGoodsWidth)},
            {QStringLiteral("lcEgoodno"), padded(endText(goods), kGoodsWidth)},
            {QStringLiteral("lcBctmno"), padded(beginText(members), kMemberWidth)},
            {QStringLiteral("lcEctmno"), padded(endText(members), kMemberWidth)}};
}

void registerPctmgtot()
{
    framework::registerFormClass<Pctmgtot>(QStringLiteral("pctmgtot"));
}

} // namespace memberpos::reports
