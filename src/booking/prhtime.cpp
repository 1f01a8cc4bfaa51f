/*
 * Shows the month key it was opened with in a field that cannot be edited, and prints that month's
 * stored lines. Each output takes the key from the field, joins the lines with their month row and
 * copies the result into rows for the layout. The key and the line count also go along as separate
 * values.
 */
#include "booking/prhtime.h"

#include "booking/messages.h"
#include "booking/rhtime_rules.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "input/report_layout.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "touchkit/touch_report.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::booking {

Prhtime::Prhtime(QWidget* parent, const QVariantList& args)
    : KeyReport(QStringLiteral("prhtime"), core::text(msg::prhtimeTitle), kPeakLayout, parent)
{
    monthno = new QLineEdit(this);
    monthno->setObjectName(QStringLiteral("monthno"));
    // QList::value answers an invalid QVariant when no argument came, so the field is then empty
    // and an output ends in the message for no data.
    monthno->setText(args.value(0).toString());
    monthno->setReadOnly(true);
    monthno->setFocusPolicy(Qt::NoFocus);
    monthno->setMaximumWidth(140);
    openReport(QStringLiteral("月    份"), monthno);
    // Every report button is granted; the inputs take typing.
    pUserright = QStringLiteral("1111111111");
    setPcondflag(framework::kEditing);
}

void Prhtime::report(const framework::ReportRequest& request)
{
    // The first six characters of the month field, blank-padded as the key is compared.
    const QString key = monthno->text().left(kMonthKeyWidth).trimmed();
    db::Connection& c = session().connection();
    // These names match the query's columns by position. monthno_a comes from the line, monthno_b
    // from the month row. `day` must stay last, because its value is fetched below by the last
    // index.
    static const std::vector<std::string> fields = {
        "monthno_a", "line_no", "datadate", "btime", "etime", "rem", "pkno", "monthno_b", "day"};
    QStringList names;
    for (const std::string& f : fields)
        names << QString::fromStdString(f);
    report::VectorRows out(names);
    // An empty key skips the query and falls through to the message.
    if (!key.isEmpty()) {
        // A line whose month row is gone still prints, without that row's values.
        auto r = c.query("SELECT i.monthno, i.line_no, i.datadate, i.btime, i.etime, i.rem, "
                         "i.pkno, h.monthno, h.day FROM rhtimei i LEFT JOIN rhtime h ON "
                         "h.monthno = i.monthno WHERE i.monthno = ? ORDER BY i.line_no, i.pkno",
                         {db::Value{key.toStdString()}});
        while (r->next()) {
            QVariantList row;
            for (int i = 0; i < int(fields.size()); ++i)
                row << touchkit::reportCell(r->value(i));
            out.append(row);
        }
    }
    if (out.rowCount() == 0) {
        core::msgbox(core::text(msg::noSuchData));
        return;
    }
    // The month row's key and count once more for the bands printed before any line.
    QVariantMap values;
    values.insert(QStringLiteral("lcTradeno"), key);
    // Taken from the first row, which is there after the check above. The value is null when the
    // month row is gone, and then prints as empty text.
    const QVariant day = out.value(0, int(fields.size()) - 1);
    values.insert(QStringLiteral("cDay"), day.isNull() ? QString() : day.toString());
    touchkit::outputReport(this, request, kPeakLayout, out, values);
}

void registerPrhtime()
{
    framework::registerFormClass<Prhtime>(QStringLiteral("prhtime"));
    input::registerAdjustWindow(
        {QStringLiteral("scr_prhtime"), true, {QLatin1String(kPeakLayout)}});
}

} // namespace memberpos::booking
