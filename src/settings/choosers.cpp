#include "settings/choosers.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "platform/report/layout.h"
#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace memberpos::settings {

namespace {

PrinterChooser& installedChooser()
{
    static PrinterChooser chooser;
    return chooser;
}

QString dialogChoice(QWidget* parent, const QString& current)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!current.trimmed().isEmpty())
        printer.setPrinterName(current.trimmed());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return printer.printerName();
}

} // namespace

QString choosePrinter(QWidget* parent, const QString& current)
{
    if (installedChooser())
        return installedChooser()(parent, current);
    return dialogChoice(parent, current);
}

PrinterChooser setPrinterChooser(PrinterChooser chooser)
{
    return std::exchange(installedChooser(), std::move(chooser));
}

bool editLayout(QWidget* parent, const QString& name)
{
    const QString folder = framework::reportFolder();
    const QString shown = QStringLiteral("rpt/%1.json").arg(name);
    if (!report::installShippedLayout(folder, name)) {
        core::msgbox(core::text(msg::layoutMissing).arg(QDir::toNativeSeparators(shown)));
        return false;
    }
    framework::openForm(QStringLiteral("editfile"), {report::layoutPath(folder, name)}, parent);
    return true;
}

bool editProgram(QWidget* parent, const QString& name, const core::Message& missing)
{
    const QString path =
        framework::programFolder() + QLatin1Char('/') + name + QStringLiteral(".js");
    if (!QFile::exists(path)) {
        core::msgbox(core::text(missing).arg(
            QDir::toNativeSeparators(QStringLiteral("prg/") + name + QStringLiteral(".js"))));
        return false;
    }
    framework::openForm(QStringLiteral("editfile"), {path}, parent);
    core::msgbox(core::text(msg::pressOkToCompile));
    input::compileProgram(path);
    return true;
}

} // namespace memberpos::settings
