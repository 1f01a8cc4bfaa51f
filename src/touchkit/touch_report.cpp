/*
 * Builds two kinds of report dialog and carries their output to the report engine. The toolbar is
 * given a routine that calls the form's own report(), which can collect its named values, add the
 * decimals and pass its rows to outputReport. A TouchReport is put together in steps: the keyboard
 * before the foot, and the foot before openReport, because the later steps use pointers set by the
 * earlier ones. A KeyReport makes its toolbar, pictures and layout within openReport.
 */
#include "touchkit/touch_report.h"

#include "core/accounts.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "input/rangepictures.h"
#include "input/report_layout.h"
#include "input/touchwidgets.h"
#include "touchkit/touchform.h"

#include <tuple>

namespace memberpos::touchkit {

TouchReport::TouchReport(const QString& name, const QString& caption, const QString& title,
                         QWidget* parent)
    : framework::Stdforms(name, parent), title_(title)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    // The title starts 16 from the left, so 900 - 32 = 868 leaves 16 on the right as well.
    touchDialogTitle(this, title, kWidth - 32);
}

void TouchReport::makePeriod(const QString& caption)
{
    dates = new framework::Pchoice_x(this);
    dates->setObjectName(QStringLiteral("pchoice_x1"));
    dates->setCaption(caption);
}

void TouchReport::makePeriodPicks(const core::Message& tip, framework::WhenClosed closed)
{
    // Works on `dates`, so makePeriod must have run.
    std::tie(dateFromPick, dateToPick) = input::rangeCalendars(this, dates, tip, closed);
}

void TouchReport::periodToday()
{
    // Read once, so both ends hold the same day even if it changes between the two calls.
    const QString shownToday = framework::shownToday();
    dates->xbeginno()->setText(shownToday);
    dates->xendno()->setText(shownToday);
}

void TouchReport::makeKeyboard(input::KeyboardTarget::Entry entry)
{
    keyboard_ = new input::KeyboardTarget(this, entry);
}

void TouchReport::makeFoot(const char* layout, const core::Message& keyboard,
                           const core::Message* help)
{
    if (help) {
        helpImage = input::captionedPicture(this, "helpbtn", "help.jpg", *help);
        connect(helpImage, &QToolButton::clicked, this,
                [this] { framework::openForm(QStringLiteral("ebook"), {title_}, this); });
    }
    keyboardImage = input::captionedPicture(this, "keyboard", "keyboard.jpg", keyboard);
    // Tested while the foot is built, not at the tap: a keyboard made afterwards would not be
    // connected.
    if (keyboard_)
        connect(keyboardImage, &QToolButton::clicked, this, [this] { keyboard_->open(); });
    toolbar = framework::reportToolbar(this, layout);
}

void TouchReport::placeFoot(int x, int y)
{
    if (helpImage)
        framework::placeReportFoot(this, {helpImage, keyboardImage}, toolbar, x, y, kWidth);
    else
        framework::placeReportFoot(this, {keyboardImage}, toolbar, x, y, kWidth);
}

void TouchReport::openReport(const QVariantList& args, int rightsRow, bool toolbarRights)
{
    // Set before start, so the toolbar already has its routine when the form begins to run.
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    start(args);
    pUserright = core::formOwnRights({rightsRow, args.size() >= 2, true});
    applyRights();
    if (!toolbarRights)
        return;
    // Places count from 0 here: with rights "1111101" the sixth is 0, so the print button goes,
    // while the seventh is 1 and the adjust button stays. A string too short gives an empty piece,
    // which hides nothing.
    if (pUserright.mid(5, 1) == u"0")
        toolbar->prtbtn->setVisible(false);
    if (pUserright.mid(6, 1) == u"0")
        toolbar->prgsetbtn->setVisible(false);
}

// Keeps the bare `layout` pointer for openReport, so the text must outlive this constructor, as a
// string literal does.
KeyReport::KeyReport(const QString& name, const QString& title, const char* layout, QWidget* parent)
    : framework::Stdforms(name, parent), layout_(layout)
{
    setWindowTitle(title);
    heading_ = touchDialogHeading(this, title);
}

void KeyReport::openReport(const QString& keyCaption, QLineEdit* key)
{
    // The toolbar comes first, since the pictures, the layout and the routine all need it.
    toolbar = framework::reportToolbar(this, layout_);
    const input::ReportPictures pics = input::reportPictures(this, toolbar, QSize(72, 52));
    input::takePictures(pics, printImage, previewImage, fileImage, setupImage, exportImage,
                        adjustImage, quitImage);
    input::layOutKeyReport(this, heading_, keyCaption, key, pics, toolbar);
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    resize(720, 300);
    start();
}

// Writes into the caller's map and hands the same one back; a value already under one of these
// names is replaced.
QVariantMap& addDecimals(QVariantMap& values)
{
    namespace marks = core::marks;
    values.insert(QStringLiteral("cQtydec"), core::mark(marks::qty_decimals));
    values.insert(QStringLiteral("cPridec"), core::mark(marks::price_decimals));
    values.insert(QStringLiteral("cAmodec"), core::mark(marks::amount_decimals));
    return values;
}

bool outputReport(QWidget* owner, const framework::ReportRequest& request, const char* layout,
                  report::RowSource& rows, QVariantMap values)
{
    framework::ReportCall call;
    // Just the address is passed on, so `rows` must live until xReport2 returns.
    call.cursor = &rows;
    call.nTotpage = -1;
    call.owner = owner;
    call.values = std::move(values);
    return framework::xReport2(int(request.mode), QLatin1String(layout), request.fromPage,
                               request.toPage, request.exportProgram, call);
}

QVariant reportCell(const db::Value& v, bool noneAsText)
{
    // With `noneAsText` a missing value passes both number tests and ends in the text conversion
    // at the bottom.
    if (!noneAsText && std::holds_alternative<std::monostate>(v))
        return {};
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return qlonglong(*n);
    // The decimal becomes a double, so 12.50 goes out as 12.5 and its scale is lost.
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return d->toDouble();
    return QString::fromStdString(db::asText(v));
}

} // namespace memberpos::touchkit
