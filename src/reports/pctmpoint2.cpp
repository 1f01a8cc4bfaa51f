/*
 * Reports one balance for each goodpoint row, reaching the member through the card's vipcnast row
 * and the item name through goods. The base screen supplies the inputs and the filter condition;
 * this class adds the item columns, the query and the values for the layout. Names in the field
 * list, the grid columns and the INSERT must agree.
 */
#include "reports/pctmpoint2.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "input/touchwidgets.h"
#include "reports/keyrange.h"
#include "reports/messages.h"
#include "reports/pointlists.h"

#include <QButtonGroup>
#include <QLineEdit>

namespace memberpos::reports {

namespace {

ReportSetup pctmpoint2Setup()
{
    ReportSetup s = gridReport(QStringLiteral("pctmpoint2"), msg::pctmpointCaption,
                               msg::pctmpoint2Title, 28, QStringLiteral("rpctmpoint2"));
    s.fields = {QStringLiteral("ctmno C(10)"),     QStringLiteral("ctmname C(50)"),
                QStringLiteral("vipno C(40)"),     QStringLiteral("ctmkname C(20)"),
                QStringLiteral("goodno C(20)"),    QStringLiteral("goodname C(98)"),
                QStringLiteral("pointqty N(13,3)")};
    return s;
}

} // namespace

Pctmpoint2::Pctmpoint2(QWidget* parent, const QVariantList& args)
    : CardBalanceScreen(pctmpoint2Setup(), parent)
{
    // The balance is formatted as a quantity; the other columns use the default picture.
    setColumns({{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 150},
                {QStringLiteral("pointqty"), QStringLiteral("目前餘額"), 110, Picture::Quantity},
                {QStringLiteral("vipno"), QStringLiteral("卡號"), 150},
                {QStringLiteral("ctmkname"), QStringLiteral("會員類別"), 110},
                {QStringLiteral("goodno"), QStringLiteral("品項代號"), 120},
                {QStringLiteral("goodname"), QStringLiteral("品項名稱"), 180}});
    open(args);
}

void Pctmpoint2::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> p;
    // The card column is taken from goodpoint here. The bound values collected in p belong to this
    // text and go with it to the statement.
    const std::string where = filterCondition(d, p, "gp.vipno");
    // By member, the item comes before the card: for a member whose cards 1 and 2 both hold items
    // X and Y, the rows run X/1, X/2, Y/1, Y/2. By card they run 1/X, 1/Y, 2/X, 2/Y. Any button
    // state other than 2 gives the card order.
    const std::string order = sort->checkedId() == 2
                                  ? d.machineOrder("v.ctmno") + ", " + d.machineOrder("gp.goodno") +
                                        ", " + d.machineOrder("gp.vipno")
                                  : d.machineOrder("gp.vipno") + ", " + d.machineOrder("gp.goodno");
    // The inner join leaves out a balance whose card has no vipcnast row, since no member could be
    // found for it. The member and goods joins are outer, so a missing one only leaves its texts
    // empty.
    c.exec("INSERT INTO " + table +
               " (ctmno, ctmname, vipno, ctmkname, goodno, goodname, pointqty) SELECT v.ctmno, "
               "coalesce(m.ctmname, ''), gp.vipno, coalesce(m.ctmkname, ''), gp.goodno, "
               "coalesce(g.goodname, ''), gp.pointqty FROM goodpoint gp JOIN vipcnast v ON "
               "v.vipno = gp.vipno LEFT JOIN ctm m ON m.ctmno = v.ctmno LEFT JOIN goods g ON "
               "g.goodno = gp.goodno WHERE " +
               where + " ORDER BY " + order,
           p);
}

QVariantMap Pctmpoint2::outputValues() const
{
    // As the inputs hold them.
    return {{QStringLiteral("lcBvipno"), beginText(cards)},
            {QStringLiteral("lcEvipno"), endText(cards)},
            {QStringLiteral("lcBctmno"), beginText(members)},
            {QStringLiteral("lcEctmno"), endText(members)},
            {QStringLiteral("lcCtmkname"), kind->text()},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPctmpoint2()
{
    framework::registerFormClass<Pctmpoint2>(QStringLiteral("pctmpoint2"));
}

} // namespace memberpos::reports
