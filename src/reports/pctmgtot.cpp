#include "reports/pctmgtot.h"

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
    ReportSetup s;
    s.name = QStringLiteral("pctmgtot");
    s.caption = msg::pctmgtotCaption;
    s.title = msg::pctmgtotTitle;
    s.variant = Variant::Direct;
    s.rightsRow = 48;
    s.layout = QStringLiteral("rpctmgtot");
    s.help = false;
    s.width = 860;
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
    carriedFields(session().connection(), "opitem",
                  {QStringLiteral("ctmname"), QStringLiteral("goodname")}, fields_, lineFields_);
    fields_ << QStringLiteral("ctmname C(50)") << QStringLiteral("goodname C(100)");
    open(args);
}

void Pctmgtot::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    std::string where = "coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    // Whole codes: both bounds padded or cut to the stored widths.
    andWhere(where, params,
             keyRange(d, "coalesce(i.ctmno, '')", kMemberWidth, beginText(members),
                      endText(members), Bound::Padded));
    andWhere(where, params,
             keyRange(d, "coalesce(i.goodno, '')", kGoodsWidth, beginText(goods), endText(goods),
                      Bound::Padded));
    if (d.engine() == db::Engine::Sqlite) {
        fillSqlite(c, table, where, params);
        return;
    }
    std::string carried, carriedInto;
    for (const QString& f : lineFields_) {
        carriedInto += f.toStdString() + ", ";
        if (f == QLatin1String("tradeqty"))
            carried += "t.qty, ";
        else if (f == QLatin1String("gamount"))
            carried += "t.amt, ";
        else
            carried += "i." + f.toStdString() + ", ";
    }
    // The lines taken, narrow, numbered within their member and item in bill and line
    // order. One pass totals each pair and keeps the key of its first line, which alone is
    // read whole to lend the row its other fields.
    const std::string lines =
        "SELECT i.tradeno AS tno, i.pkno AS pk, coalesce(i.ctmno, '') AS kctm, "
        "coalesce(i.goodno, '') AS kgood, i.tradeqty AS qty, " +
        exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals()) +
        " AS lamt, ROW_NUMBER() OVER (PARTITION BY coalesce(i.ctmno, ''), coalesce(i.goodno, "
        "'') ORDER BY " +
        d.machineOrder("i.tradeno") +
        ", i.line_no, i.pkno) AS nth FROM opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE " +
        where;
    c.exec("INSERT INTO " + table + " (" + carriedInto + "ctmname, goodname) SELECT " + carried +
               "coalesce(m.ctmname, ''), coalesce(g.goodname, '') FROM (SELECT l.kctm AS kctm, "
               "l.kgood AS kgood, " +
               exactSum(d, "l.qty") + " AS qty, " + exactSum(d, "l.lamt") +
               " AS amt, MAX(CASE WHEN l.nth = 1 THEN l.tno END) AS ftno, MAX(CASE WHEN l.nth = "
               "1 THEN l.pk END) AS fpk FROM (" +
               lines +
               ") l GROUP BY l.kctm, l.kgood) t JOIN opitem i ON i.tradeno = t.ftno AND i.pkno = "
               "t.fpk LEFT JOIN ctm m ON m.ctmno = i.ctmno LEFT JOIN goods g ON g.goodno = "
               "i.goodno ORDER BY " +
               d.machineOrder("t.kctm") + ", " + d.machineOrder("t.kgood"),
           params);
}

// SQLite: one narrow grouped pass. With a single min() in the query, SQLite takes the bare
// columns from the row that holds the minimum, so the key of bill (MACHINE order), line
// number and row number names the pair's first line. The pairs are kept in report order
// in a scratch table, and only then is each first line read whole, in that order, so no
// wide row is ever sorted.
void Pctmgtot::fillSqlite(db::Connection& c, const std::string& table, const std::string& where,
                          const std::vector<db::Value>& params)
{
    const db::Dialect& d = c.dialect();
    const std::string pairs = d.quoteIdent(table + "_pairs");
    std::string carried, into;
    for (const QString& f : lineFields_) {
        const std::string name = f.toStdString();
        into.append(name).append(", ");
        if (name == "tradeqty")
            carried += "p.qty, ";
        else if (name == "gamount")
            carried += "p.amt, ";
        else
            carried.append("i.").append(name).append(", ");
    }
    c.exec("DROP TABLE IF EXISTS temp." + pairs);
    c.exec("CREATE TEMP TABLE " + pairs +
           " (kctm TEXT, kgood TEXT, qty NUMERIC, amt NUMERIC, frow INTEGER)");
    try {
        c.exec("INSERT INTO " + pairs +
                   " SELECT kctm, kgood, qty, amt, frow FROM (SELECT coalesce(i.ctmno, '') "
                   "AS kctm, coalesce(i.goodno, '') AS kgood, " +
                   exactSum(d, "i.tradeqty") + " AS qty, " +
                   exactSum(d, exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals())) +
                   " AS amt, MIN((rtrim(i.tradeno) || char(1) || printf('%010d%010d', "
                   "i.line_no, i.pkno)) COLLATE MACHINE) AS kfirst, i.rowid AS frow FROM "
                   "opitem i JOIN outp o ON o.tradeno = i.tradeno WHERE " +
                   where + " GROUP BY kctm, kgood) ORDER BY " + d.machineOrder("kctm") + ", " +
                   d.machineOrder("kgood"),
               params);
        c.exec("INSERT INTO " + table + " (" + into + "ctmname, goodname) SELECT " + carried +
               "coalesce(m.ctmname, ''), coalesce(g.goodname, '') FROM " + pairs +
               " p JOIN opitem i ON i.rowid = p.frow LEFT JOIN ctm m ON "
               "m.ctmno = i.ctmno LEFT JOIN goods g ON g.goodno = i.goodno ORDER BY p.rowid");
    } catch (...) {
        c.exec("DROP TABLE IF EXISTS temp." + pairs);
        throw;
    }
    c.exec("DROP TABLE IF EXISTS temp." + pairs);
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
    framework::registerForm(
        QStringLiteral("pctmgtot"),
        [](QWidget* parent, const QVariantList& args) { return new Pctmgtot(parent, args); });
}

} // namespace memberpos::reports
