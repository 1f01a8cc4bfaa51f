#include "booking/prhtime.h"

#include "booking/messages.h"
#include "booking/rhtime_rules.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "input/report_layout.h"
#include "input/touchwidgets.h"
#include "masters/touchform.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::booking {

namespace {

// A value of the print cursor: numbers as numbers, text as stored, no value as null.
QVariant cursorValue(const db::Value& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return {};
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return qlonglong(*n);
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return d->toDouble();
    return QString::fromStdString(db::asText(v));
}

} // namespace

Prhtime::Prhtime(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("prhtime"), parent)
{
    setWindowTitle(core::text(msg::prhtimeTitle));
    auto* title = masters::touchDialogHeading(this, core::text(msg::prhtimeTitle));
    monthno = new QLineEdit(this);
    monthno->setObjectName(QStringLiteral("monthno"));
    monthno->setText(args.value(0).toString());
    monthno->setReadOnly(true);
    monthno->setFocusPolicy(Qt::NoFocus);
    monthno->setMaximumWidth(140);
    toolbar = framework::reportToolbar(this, kPeakLayout);
    const input::ReportPictures pics = input::reportPictures(this, toolbar, QSize(72, 52));
    input::takePictures(pics, printImage, previewImage, fileImage, setupImage, exportImage,
                        adjustImage, quitImage);

    input::layOutKeyReport(this, title, QStringLiteral("月    份"), monthno, pics, toolbar);

    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    resize(720, 300);
    start();
    // Every report button is granted; the inputs take typing.
    pUserright = QStringLiteral("1111111111");
    setPcondflag(framework::kEditing);
}

void Prhtime::report(const framework::ReportRequest& request)
{
    // The first six characters of the month field, blank-padded as the key is compared.
    const QString key = monthno->text().left(kMonthKeyWidth).trimmed();
    db::Connection& c = session().connection();
    static const std::vector<std::string> fields = {
        "monthno_a", "line_no", "datadate", "btime", "etime", "rem", "pkno", "monthno_b", "day"};
    QStringList names;
    for (const std::string& f : fields)
        names << QString::fromStdString(f);
    report::VectorRows out(names);
    if (!key.isEmpty()) {
        // A line whose month row is gone still prints, without that row's values.
        auto r = c.query("SELECT i.monthno, i.line_no, i.datadate, i.btime, i.etime, i.rem, "
                         "i.pkno, h.monthno, h.day FROM rhtimei i LEFT JOIN rhtime h ON "
                         "h.monthno = i.monthno WHERE i.monthno = ? ORDER BY i.line_no, i.pkno",
                         {db::Value{key.toStdString()}});
        while (r->next()) {
            QVariantList row;
            for (int i = 0; i < int(fields.size()); ++i)
                row << cursorValue(r->value(i));
            out.append(row);
        }
    }
    if (out.rowCount() == 0) {
        core::msgbox(core::text(msg::noSuchData));
        return;
    }
    framework::ReportCall call;
    call.cursor = &out;
    call.nTotpage = -1;
    call.owner = this;
    // The month row's key and count once more for the bands printed before any line.
    QVariantMap values;
    values.insert(QStringLiteral("lcTradeno"), key);
    const QVariant day = out.value(0, int(fields.size()) - 1);
    values.insert(QStringLiteral("cDay"), day.isNull() ? QString() : day.toString());
    call.values = values;
    framework::xReport2(int(request.mode), QLatin1String(kPeakLayout), request.fromPage,
                        request.toPage, request.exportProgram, call);
}

void registerPrhtime()
{
    framework::registerForm(QStringLiteral("prhtime"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Prhtime(parent, args);
                            });
    input::registerAdjustWindow(
        {QStringLiteral("scr_prhtime"), true, {QLatin1String(kPeakLayout)}});
}

} // namespace memberpos::booking
