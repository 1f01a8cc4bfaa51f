/*
 * Sets up one read-only history window in two forms, chosen by the counter flag. The flag decides
 * the last grid columns and whether the setup is marked as remembered; the first seven columns are
 * common to both. fill() is empty, so the rows come from the table named in the arguments given to
 * open(), and the two registered names differ in nothing but the flag they pass.
 */
#include "reports/ctmhis.h"

#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "reports/messages.h"

namespace memberpos::reports {

namespace {

ReportSetup ctmhisSetup(bool counter)
{
    ReportSetup s;
    s.name = QStringLiteral("ctmhis");
    s.caption = msg::ctmhisCaption;
    s.title = msg::ctmhisTitle;
    s.variant = Variant::History;
    s.remembered = !counter;
    s.width = 1000;
    s.height = 640;
    return s;
}

} // namespace

Ctmhis::Ctmhis(QWidget* parent, const QVariantList& args, bool counter)
    : ReportScreen(ctmhisSetup(counter), parent)
{
    QList<GridColumn> columns{
        {QStringLiteral("tradedate2"), QStringLiteral("建檔日期"), 100},
        {QStringLiteral("tradeno"), QStringLiteral("單據單號"), 100},
        {QStringLiteral("tamount2"), QStringLiteral("單據金額"), 90, Picture::None, true},
        {QStringLiteral("schno"), QStringLiteral("班別"), 50},
        {QStringLiteral("tradetime"), QStringLiteral("時間"), 60},
        {QStringLiteral("goodname2"), QStringLiteral("商品名稱"), 170},
        {QStringLiteral("tradeqty"), QStringLiteral("數量"), 100, Picture::Quantity},
    };
    if (counter) {
        GridColumn staff{QStringLiteral("salesno"), QStringLiteral("操作人員"), 100};
        // The lambda outlives this constructor, so it holds a pointer to the session's connection,
        // which must stay valid as long as the grid computes cells.
        db::Connection* c = &session().connection();
        staff.compute = [c](const framework::PickRow& row) {
            const QString no = row.text("salesno");
            // A row without an operator number gets an empty cell and costs no query; the others
            // look the name up in sales.
            if (no.trimmed().isEmpty())
                return QString();
            return QString::fromStdString(db::asText(db::getfldname(*c, no.toStdString(), "sales",
                                                                    "salesno", "salesname")))
                .trimmed();
        };
        columns << staff
                << GridColumn{QStringLiteral("amount"), QStringLiteral("小計金額"), 100,
                              Picture::Amount}
                << GridColumn{QStringLiteral("pointqty"), QStringLiteral("點數"), 100,
                              Picture::Quantity};
    } else {
        columns << GridColumn{QStringLiteral("pointqty"), QStringLiteral("點數"), 100,
                              Picture::Quantity}
                << GridColumn{QStringLiteral("recpno"), QStringLiteral("發票號碼"), 100}
                << GridColumn{QStringLiteral("amount"), QStringLiteral("小計金額"), 100,
                              Picture::Amount};
    }
    setColumns(columns);
    open(args);
}

void registerCtmhis()
{
    // registerFormClass would leave no room for the third constructor argument, so both names are
    // registered with their own factory.
    framework::registerForm(
        QStringLiteral("ctmhis"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmhis(parent, args, false); });
    framework::registerForm(
        QStringLiteral("ctmhis2"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmhis(parent, args, true); });
}

} // namespace memberpos::reports
