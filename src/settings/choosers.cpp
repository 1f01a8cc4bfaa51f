/*
 * Runs the tools behind the form buttons: a printer choice, the layout editor and the program
 * editor. Both editors first let a shipped file be put in place, stop with a message if the file
 * is still missing, and otherwise open the editfile form on it. The printer choice goes through
 * one process-wide function that can be replaced.
 */
#include "settings/choosers.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "platform/report/layout.h"
#include "platform/script/scripthost.h"
#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace memberpos::settingsforms {

namespace {

PrinterChooser& installedChooser()
{
    // Empty until setPrinterChooser fills it; choosePrinter then falls back on the Qt dialog.
    static PrinterChooser chooser;
    return chooser;
}

QString dialogChoice(QWidget* parent, const QString& current)
{
    QPrinter printer(QPrinter::HighResolution);
    // With a blank name the printer object keeps Qt's own starting choice.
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
    // Handing the old function back lets the caller reinstall it afterwards.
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
    // The file the run would take, whatever the case of its name.
    const QString folder = framework::programFolder();
    // A program the system ships (the standard receipts) is there to adjust.
    script::installShippedProgram(folder, name + QLatin1String(input::kProgramExtension));
    const QString file =
        script::programFileName(folder, name + QLatin1String(input::kProgramExtension));
    const QString path = folder + QLatin1Char('/') + file;
    if (!QFileInfo(path).isFile()) {
        core::msgbox(core::text(missing).arg(QStringLiteral("prg/") + file));
        return false;
    }
    // The compile must follow the editor: run earlier, it would take the text before any edit.
    framework::openForm(QStringLiteral("editfile"), {path}, parent);
    core::msgbox(core::text(msg::pressOkToCompile));
    input::compileProgram(path);
    return true;
}

} // namespace memberpos::settingsforms
