/*
 * Prints one stored schedule whose number comes from the caller. The constructor shows that number
 * in a disabled field, and report reads it back from there, fetches the schedule's head into named
 * values and its lessons into rows, and passes both to the layout. A schedule without lessons ends
 * in a message and no output.
 */
#include "courses/pschclass.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "input/report_layout.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "touchkit/touch_report.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::courses {

namespace {

namespace marks = core::marks;

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

} // namespace

Pschclass::Pschclass(QWidget* parent, const QVariantList& args)
    : KeyReport(QStringLiteral("pschclass"), core::text(msg::pschclassTitle), kScheduleLayout,
                parent)
{
    tradeno = new QLineEdit(this);
    tradeno->setObjectName(QStringLiteral("tradeno"));
    // A missing argument gives an empty number, since value(0) past the end is an invalid variant.
    tradeno->setText(args.value(0).toString().trimmed());
    tradeno->setEnabled(false);
    tradeno->setMaximumWidth(200);
    openReport(QStringLiteral("排課單號"), tradeno);
}

void Pschclass::report(const framework::ReportRequest& request)
{
    // Cut to 10, so a longer number is looked up by its beginning.
    const std::string number = text::big5Cut(tradeno->text().trimmed().toStdString(), 10);
    db::Connection& c = session().connection();
    QVariantMap values;
    values.insert(QStringLiteral("lcTradeno"), QString::fromStdString(number));
    // The head values are set empty first, so the layout finds these names even when no head row
    // exists; insert then replaces them.
    values.insert(QStringLiteral("cBsdate"), QString());
    values.insert(QStringLiteral("cEsdate"), QString());
    values.insert(QStringLiteral("cSkind"), QString());
    values.insert(QStringLiteral("dTradedate"), QString());
    {
        // The inner block ends the head's result before the lessons are queried.
        auto head =
            c.query("SELECT bsdate, esdate, skind, tradedate FROM schclass WHERE tradeno = ?",
                    {db::Value{number}});
        if (head->next()) {
            values.insert(QStringLiteral("cBsdate"), textOf(head->value(0)));
            values.insert(QStringLiteral("cEsdate"), textOf(head->value(1)));
            values.insert(QStringLiteral("cSkind"), textOf(head->value(2)));
            values.insert(QStringLiteral("dTradedate"), textOf(head->value(3)));
        }
    }
    // This order sets both the select list and the column names. The two joined names follow at
    // the end of each, so a new field belongs in this list and not after it.
    static const std::vector<std::string> fields = {
        "tradeno", "line_no", "datadate", "btime", "etime", "goodno", "salesno", "croom", "rem",
        "sub",     "hdkind",  "early",    "spp",   "overt", "pkno",   "udfld1",  "udfld2"};
    std::string select;
    // The prefix is needed because the joined tables also have goodno or salesno. The last comma
    // leads on to g.goodname.
    for (const std::string& f : fields)
        select += "i." + f + ", ";
    // Left joins keep a lesson whose goods or teacher row is missing.
    auto r = c.query("SELECT " + select +
                         "g.goodname, s.salesname FROM schclassi i LEFT JOIN goods g ON g.goodno = "
                         "i.goodno LEFT JOIN sales s ON s.salesno = i.salesno WHERE i.tradeno = ? "
                         "ORDER BY i.datadate, i.line_no, i.pkno",
                     {db::Value{number}});
    QStringList names;
    for (const std::string& f : fields)
        names << QString::fromStdString(f);
    names << QStringLiteral("goodname") << QStringLiteral("salesname");
    report::VectorRows out(names);
    while (r->next()) {
        QVariantList row;
        for (qsizetype i = 0; i < names.size(); ++i)
            row << touchkit::reportCell(r->value(int(i)), true);
        out.append(row);
    }
    // Tests the lessons, not the head: a schedule that has a head but no lessons is also reported
    // as having no data.
    if (out.rowCount() == 0) {
        core::msgbox(core::text(msg::noSuchData));
        return;
    }
    touchkit::outputReport(this, request, kScheduleLayout, out, touchkit::addDecimals(values));
}

void registerPschclass()
{
    framework::registerFormClass<Pschclass>(QStringLiteral("pschclass"));
}

} // namespace memberpos::courses
