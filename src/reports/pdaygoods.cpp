#include "reports/pdaygoods.h"

#include "core/globals.h"
#include "framework/formregistry.h"
#include "platform/db/session.h"
#include "reports/keyrange.h"
#include "reports/messages.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

ReportSetup pdaygoodsSetup()
{
    ReportSetup s;
    s.name = QStringLiteral("pdaygoods");
    s.caption = msg::pdaygoodsTitle;
    s.title = msg::pdaygoodsTitle;
    s.variant = Variant::Direct;
    s.layout = QStringLiteral("rpdaygoods");
    s.width = 760;
    return s;
}

QString definition(const db::FieldDef& f)
{
    const QString name = QString::fromStdString(f.name);
    switch (f.type) {
    case db::FieldType::Char:
        return QStringLiteral("%1 C(%2)").arg(name).arg(f.width);
    case db::FieldType::Numeric:
        return QStringLiteral("%1 N(%2,%3)").arg(name).arg(f.width).arg(f.decimals);
    default:
        return name + u' ' + QChar(char(f.type));
    }
}

} // namespace

Pdaygoods::Pdaygoods(QWidget* parent, const QVariantList& args)
    : DayScreen(pdaygoodsSetup(), parent)
{
    fields_ = {QStringLiteral("kindno C(25)"),     QStringLiteral("goodno C(20)"),
               QStringLiteral("goodname C(100)"),  QStringLiteral("sendqty1 N(14,3)"),
               QStringLiteral("pointqty N(13,3)"), QStringLiteral("schno C(10)"),
               QStringLiteral("outmark N(1,0)")};
    if (const db::TableDef* lines = session().connection().table("opitem"))
        for (const db::FieldDef& f : lines->fields)
            if (f.name != "goodno" && f.name != "pointqty" && f.name != "kindno" &&
                f.name != "goodname" && f.name != "schno" && f.name != "outmark" &&
                f.name != "sendqty1") {
                fields_ << definition(f);
                lineFields_ << QString::fromStdString(f.name);
            }
    openDay(args, core::globals()._xlogingdmk == 1);
}

void Pdaygoods::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params;
    const std::string where = billFilter(params);
    std::string carried, carriedInto;
    for (const QString& f : lineFields_) {
        carried += ", f." + f.toStdString();
        carriedInto += ", " + f.toStdString();
    }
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
    c.exec("INSERT INTO " + table +
               " (kindno, goodno, goodname, sendqty1, pointqty, schno, outmark" + carriedInto +
               ") SELECT f.gkind, f.goodno, f.gname, t.qty, t.pts, f.bschno, f.boutmark" + carried +
               " FROM (SELECT l.gkind AS kind, l.goodno AS goodno, " + exactSum(d, "l.tradeqty") +
               " AS qty, " + exactSum(d, "l.pts") + " AS pts FROM (" + lines +
               ") l GROUP BY l.gkind, l.goodno) t JOIN (" + lines +
               ") f ON f.gkind = t.kind AND f.goodno = t.goodno AND f.nth = 1 ORDER BY " +
               d.machineOrder("t.kind") + ", " + d.machineOrder("t.goodno"),
           [&] {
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
    return {{QStringLiteral("dDate"), QString::fromStdString(isoDate(date))},
            {QStringLiteral("lcSchno"), shift->text().left(10).leftJustified(10, u' ')}};
}

void registerPdaygoods()
{
    framework::registerForm(
        QStringLiteral("pdaygoods"),
        [](QWidget* parent, const QVariantList& args) { return new Pdaygoods(parent, args); });
}

} // namespace memberpos::reports
