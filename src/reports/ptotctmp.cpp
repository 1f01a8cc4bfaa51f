#include "reports/ptotctmp.h"

#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "reports/keyrange.h"
#include "reports/messages.h"

#include <QButtonGroup>

namespace memberpos::reports {

namespace {

constexpr char kLayout[] = "rptotctmp";

ReportSetup ptotctmpSetup()
{
    ReportSetup s;
    s.name = QStringLiteral("ptotctmp");
    s.caption = msg::ptotctmpCaption;
    s.title = msg::ptotctmpTitle;
    s.rightsRow = 17;
    s.layout = QLatin1String(kLayout);
    s.fields = {QStringLiteral("goodno C(20)"),     QStringLiteral("goodname C(100)"),
                QStringLiteral("addpoint N(13,3)"), QStringLiteral("usepoint N(13,3)"),
                QStringLiteral("amount N(14,4)"),   QStringLiteral("pointqty N(13,3)")};
    return s;
}

} // namespace

Ptotctmp::Ptotctmp(QWidget* parent, const QVariantList& args)
    : ReportScreen(ptotctmpSetup(), parent)
{
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", 40);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", 10);
    dates = addDateRange("pchoice_x1", QStringLiteral("日期  從"));
    sort = addOptions("opkey1", QStringLiteral("統計方式"),
                      {core::text(msg::byGoods), core::text(msg::byMember)});
    setColumns({{QStringLiteral("goodno"), QStringLiteral("代號"), 160},
                {QStringLiteral("goodname"), QStringLiteral("名稱"), 260},
                {QStringLiteral("pointqty"), QStringLiteral("餘額點數"), 120, Picture::Quantity},
                {QStringLiteral("addpoint"), QStringLiteral("儲值點數"), 120, Picture::Quantity},
                {QStringLiteral("usepoint"), QStringLiteral("使用點數"), 120, Picture::Quantity},
                {QStringLiteral("amount"), QStringLiteral("消費金額"), 140, Picture::Amount}});
    open(args);
}

void Ptotctmp::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    const bool byMember = sort->checkedId() == 2;
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    std::string where = "o.outmark <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    andWhere(where, params, keyRange(d, "o.vipno", 40, beginText(cards), endText(cards)));
    andWhere(where, params, keyRange(d, "i.ctmno", 10, beginText(members), endText(members)));
    // A line's points: its quantity without the sign times its signed points per unit.
    const std::string points = exactProduct(
        d, "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END", "i.pointqty", 3);
    const std::string amount = exactProduct(d, "i.saleprice", "i.tradeqty", 4);
    const std::string lines =
        byMember ? "SELECT i.ctmno AS code, coalesce(m.ctmname, '') AS name, " + points +
                       " AS pts, " + amount +
                       " AS amt FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                       "LEFT JOIN ctm m ON m.ctmno = i.ctmno WHERE " +
                       where
                 : "SELECT i.goodno AS code, coalesce(g.goodname, '') AS name, " + points +
                       " AS pts, " + amount +
                       " AS amt FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                       "LEFT JOIN goods g ON g.goodno = i.goodno WHERE " +
                       where;
    c.exec("INSERT INTO " + table +
               " (goodno, goodname, addpoint, usepoint, amount, pointqty) "
               "SELECT s.code, s.name, s.addp, -s.usep, s.amt, s.pts FROM (SELECT l.code AS "
               "code, MAX(l.name) AS name, " +
               exactSum(d, "CASE WHEN l.pts > 0 THEN l.pts ELSE 0 END") + " AS addp, " +
               exactSum(d, "CASE WHEN l.pts > 0 THEN 0 ELSE l.pts END") + " AS usep, " +
               exactSum(d, "l.amt") + " AS amt, " + exactSum(d, "l.pts") + " AS pts FROM (" +
               lines + ") l GROUP BY l.code) s ORDER BY " + d.machineOrder("s.code"),
           params);
}

QVariantMap Ptotctmp::outputValues() const
{
    return {{QStringLiteral("lcBvipno"), beginText(cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(members).trimmed()},
            {QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPtotctmp()
{
    framework::registerForm(
        QStringLiteral("ptotctmp"),
        [](QWidget* parent, const QVariantList& args) { return new Ptotctmp(parent, args); });
}

} // namespace memberpos::reports
