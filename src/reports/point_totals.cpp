/*
 * Sums bill lines per member or per goods item in one INSERT. An inner query gives each line a
 * code, a name, its points and its amount; the next level groups by code and splits the points by
 * sign. Both variants yield the same four columns, so the outer statement does not depend on the
 * choice.
 */
#include "reports/point_totals.h"

#include "platform/db/connection.h"
#include "reports/keyrange.h"

namespace memberpos::reports {

const QStringList& pointTotalsFields()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList fields{
        QStringLiteral("goodno C(20)"),     QStringLiteral("goodname C(100)"),
        QStringLiteral("addpoint N(13,3)"), QStringLiteral("usepoint N(13,3)"),
        QStringLiteral("amount N(14,4)"),   QStringLiteral("pointqty N(13,3)")};
    return fields;
}

void fillPointTotals(db::Connection& c, const std::string& table, const PointTotalsFilter& f)
{
    const db::Dialect& d = c.dialect();
    // The dates fill the first two placeholders; the card and member ranges add theirs behind them
    // in the order of the calls.
    std::vector<db::Value> params{f.dateFrom, f.dateTo};
    std::string where = "o.outmark <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    andWhere(where, params, keyRange(d, "o.vipno", 40, f.cardFrom, f.cardTo));
    andWhere(where, params, keyRange(d, "i.ctmno", 10, f.memberFrom, f.memberTo));
    const std::string points = exactProduct(
        d, "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END", "i.pointqty", 3);
    // The quantity keeps its sign here, unlike in the points: a return of 2 at 50 lowers the
    // amount by 100.
    const std::string amount = exactProduct(d, "i.saleprice", "i.tradeqty", 4);
    // The left joins keep lines whose member or goods record is missing, with a blank name. By
    // member, the code and name still go into the fields goodno and goodname.
    const std::string lines =
        f.byMember ? "SELECT i.ctmno AS code, coalesce(m.ctmname, '') AS name, " + points +
                         " AS pts, " + amount +
                         " AS amt FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                         "LEFT JOIN ctm m ON m.ctmno = i.ctmno WHERE " +
                         where
                   : "SELECT i.goodno AS code, coalesce(g.goodname, '') AS name, " + points +
                         " AS pts, " + amount +
                         " AS amt FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                         "LEFT JOIN goods g ON g.goodno = i.goodno WHERE " +
                         where;
    // Used points are summed as negatives and turned positive on output: lines of 6 and -2 points
    // give addpoint 6, usepoint 2 and pointqty 4. MAX is there because the name is not part of the
    // grouping.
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

} // namespace memberpos::reports
