/*
 * Copies card balances from vipcnast into the report table, with the holder's details joined from
 * ctm. The setup declares the table's fields, the constructor maps them to grid columns, and the
 * fill step writes them by the same names, so a renamed field must change in all three places. The
 * range, kind and sort inputs come from the base screen, which also builds the filter condition.
 */
#include "reports/pctmpoint.h"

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

ReportSetup pctmpointSetup()
{
    ReportSetup s = gridReport(QStringLiteral("pctmpoint"), msg::pctmpointCaption,
                               msg::pctmpointTitle, 28, QStringLiteral("rpctmpoint"));
    // The INSERT names its columns, so this order need not match the one there, but each field
    // needs a type and width that fit its source.
    s.fields = {QStringLiteral("ctmno C(10)"),    QStringLiteral("ctmname C(50)"),
                QStringLiteral("vipno C(40)"),    QStringLiteral("ctmkname C(20)"),
                QStringLiteral("addressc C(60)"), QStringLiteral("tel1 C(20)"),
                QStringLiteral("mobtel C(20)"),   QStringLiteral("pointqty N(13,3)")};
    return s;
}

} // namespace

Pctmpoint::Pctmpoint(QWidget* parent, const QVariantList& args)
    : CardBalanceScreen(pctmpointSetup(), parent)
{
    // The grid has its own order: the balance is shown third although it is the last field
    // declared.
    setColumns({{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 100},
                {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 130},
                {QStringLiteral("pointqty"), QStringLiteral("目前餘額"), 100, Picture::Quantity},
                {QStringLiteral("vipno"), QStringLiteral("卡號"), 140},
                {QStringLiteral("ctmkname"), QStringLiteral("會員類別"), 100},
                {QStringLiteral("addressc"), QStringLiteral("會員地址"), 200},
                {QStringLiteral("tel1"), QStringLiteral("電話"), 110},
                {QStringLiteral("mobtel"), QStringLiteral("行動"), 110}});
    open(args);
}

// Sort button 2 orders by member and then card; any other state orders by card alone.
void Pctmpoint::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> p;
    // Adds its bound values to p while it builds the text, so p must reach the statement
    // unchanged. The column passed in must use an alias from the FROM clause below.
    const std::string where = filterCondition(d, p, "v.vipno");
    // Sorted by member, the cards of one member follow in their own key's order.
    const std::string order = sort->checkedId() == 2
                                  ? d.machineOrder("v.ctmno") + ", " + d.machineOrder("v.vipno")
                                  : d.machineOrder("v.vipno");
    // The left join drops no card: one whose member is not on file gets empty texts in place of
    // nulls.
    c.exec("INSERT INTO " + table +
               " (ctmno, ctmname, vipno, ctmkname, addressc, tel1, mobtel, pointqty) SELECT "
               "v.ctmno, coalesce(m.ctmname, ''), v.vipno, coalesce(m.ctmkname, ''), "
               "coalesce(m.addressc, ''), coalesce(m.tel1, ''), coalesce(m.mobtel, ''), "
               "v.pointqty FROM vipcnast v LEFT JOIN ctm m ON m.ctmno = v.ctmno WHERE " +
               where + " ORDER BY " + order,
           p);
}

QVariantMap Pctmpoint::outputValues() const
{
    // Range bounds are trimmed for the heading, while the kind is passed as the input holds it.
    return {{QStringLiteral("lcBvipno"), beginText(cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(members).trimmed()},
            {QStringLiteral("lcCtmkname"), kind->text()},
            {QStringLiteral("lnSort"), sort->checkedId()}};
}

void registerPctmpoint()
{
    framework::registerFormClass<Pctmpoint>(QStringLiteral("pctmpoint"));
}

} // namespace memberpos::reports
