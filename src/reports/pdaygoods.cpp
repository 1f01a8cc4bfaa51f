/*
 * Turns the bill lines that billFilter keeps into one row per goods class and item with a single
 * INSERT. The same line query is used twice in it: once summed per group, once numbered so that
 * the group's first line can be picked, and the two are joined on class and item. The constructor
 * has lineFields_ prepared before the screen opens, and fill builds its extra columns from that
 * list.
 */
#include "reports/pdaygoods.h"

#include "core/globals.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/linefields.h"
#include "reports/messages.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

ReportSetup pdaygoodsSetup()
{
    return directReport(QStringLiteral("pdaygoods"), msg::pdaygoodsTitle, msg::pdaygoodsTitle, 0,
                        QStringLiteral("rpdaygoods"), 760);
}

} // namespace

Pdaygoods::Pdaygoods(QWidget* parent, const QVariantList& args)
    : DayScreen(pdaygoodsSetup(), parent)
{
    fields_ = {QStringLiteral("kindno C(25)"),     QStringLiteral("goodno C(20)"),
               QStringLiteral("goodname C(100)"),  QStringLiteral("sendqty1 N(14,3)"),
               QStringLiteral("pointqty N(13,3)"), QStringLiteral("schno C(10)"),
               QStringLiteral("outmark N(1,0)")};
    // The seven names listed are the columns fill writes from its own expressions. If one of them
    // also stood in lineFields_, the INSERT would name it twice.
    carriedFields(session().connection(), "opitem",
                  {QStringLiteral("goodno"), QStringLiteral("pointqty"), QStringLiteral("kindno"),
                   QStringLiteral("goodname"), QStringLiteral("schno"), QStringLiteral("outmark"),
                   QStringLiteral("sendqty1")},
                  fields_, lineFields_);
    openDay(args, core::globals()._xlogingdmk == 1);
}

void Pdaygoods::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params;
    const std::string where = billFilter(params);
    std::string carried, carriedInto;
    // Each name brings its own leading comma, so an empty list leaves both column lists valid.
    for (const QString& f : lineFields_) {
        carried += ", f." + f.toStdString();
        carriedInto += ", " + f.toStdString();
    }
    // The sign comes from the points alone: a return of 2 units at -1.5 points gives 2 × -1.5 =
    // -3.
    const std::string points = exactProduct(
        d, "CASE WHEN i.tradeqty < 0 THEN -i.tradeqty ELSE i.tradeqty END", "i.pointqty", 3);
    // The lines of the day in the gathering order, numbered within their class and item:
    // the first of each group lends the row its own fields.
    const std::string lines =
        "SELECT i.*, coalesce(g.kindno, '') AS gkind, coalesce(g.goodname, '') AS gname, "
        "o.schno AS bschno, o.outmark AS boutmark, " +
        points +
        " AS pts, ROW_NUMBER() OVER (PARTITION BY coalesce(g.kindno, ''), i.goodno ORDER BY " +
        d.machineOrder("i.tradeno") +
        ", i.line_no, i.pkno) AS nth FROM outp o JOIN opitem i ON i.tradeno = o.tradeno LEFT "
        "JOIN goods g ON g.goodno = i.goodno WHERE " +
        where;
    // Both sides use the blank-filled class, since a null would never match in the join. With nth
    // = 1 there is one line per group, so the totals are not multiplied: quantities 3 and -1 of
    // one item give one row with 2.
    c.exec("INSERT INTO " + table +
               " (kindno, goodno, goodname, sendqty1, pointqty, schno, outmark" + carriedInto +
               ") SELECT f.gkind, f.goodno, f.gname, t.qty, t.pts, f.bschno, f.boutmark" + carried +
               " FROM (SELECT l.gkind AS kind, l.goodno AS goodno, " + exactSum(d, "l.tradeqty") +
               " AS qty, " + exactSum(d, "l.pts") + " AS pts FROM (" + lines +
               ") l GROUP BY l.gkind, l.goodno) t JOIN (" + lines +
               ") f ON f.gkind = t.kind AND f.goodno = t.goodno AND f.nth = 1 ORDER BY " +
               d.machineOrder("t.kind") + ", " + d.machineOrder("t.goodno"),
           [&] {
               // The line query stands twice in the statement, so its placeholders do too: values
               // a, b are bound as a, b, a, b.
               std::vector<db::Value> both = params;
               both.insert(both.end(), params.begin(), params.end());
               return both;
           }());
}

core::Message Pdaygoods::noRowsMessage() const
{
    return msg::dayNoData;
}

QVariantMap Pdaygoods::outputValues() const
{
    // The shift is made exactly ten characters long: longer text is cut, shorter text gets
    // trailing spaces.
    return {{QStringLiteral("dDate"), QString::fromStdString(isoDate(date))},
            {QStringLiteral("lcSchno"), shift->text().left(10).leftJustified(10, u' ')}};
}

void registerPdaygoods()
{
    framework::registerFormClass<Pdaygoods>(QStringLiteral("pdaygoods"));
}

} // namespace memberpos::reports
