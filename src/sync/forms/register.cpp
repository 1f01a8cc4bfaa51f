/*
 * Makes the forms and procedures available by name and supplies the file chooser of the table
 * repair. Both weekly backup names lead to runWeeklyBackup() and differ only in the bracketed flag
 * they pass.
 */
#include "sync/forms/register.h"

#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "sync/backup.h"
#include "sync/forms/clstran.h"
#include "sync/forms/downsys.h"
#include "sync/forms/kvtool.h"
#include "sync/forms/pbackup.h"
#include "sync/forms/updsys.h"
#include "sync/messages.h"
#include "sync/program_end.h"
#include "sync/tablefix.h"

#include <QFileDialog>

namespace memberpos::sync::forms {

namespace {

// The result is null on each path, so there is no form to show. A caller that is null or not a
// Stdforms is accepted; closeTables then does nothing.
framework::Stdforms* runWeeklyBackup(QWidget* caller, bool bracketed)
{
    auto* form = qobject_cast<framework::Stdforms*>(caller);
    const auto closeTables = [form] {
        if (form)
            form->session().closeAll();
    };
    // Without a default connection there is no configuration to hand to the backup, so nothing is
    // run and the program goes on.
    if (!db::hasDefaultConnection())
        return nullptr;
    const BackupEnd end = backupWeekly(db::defaultConnection().config(), bracketed, closeTables);
    // Only NotStarted lets the program continue; every other result ends it.
    if (end != BackupEnd::NotStarted)
        endProgram();
    return nullptr;
}

} // namespace

void registerBackupProcedures()
{
    framework::registerForm(QStringLiteral("backup7"), [](QWidget* parent, const QVariantList&) {
        return runWeeklyBackup(parent, false);
    });
    framework::registerForm(QStringLiteral("backupcld"), [](QWidget* parent, const QVariantList&) {
        return runWeeklyBackup(parent, true);
    });
}

void registerSyncForms()
{
    registerUpdsys();
    registerDownsys();
    registerClstran();
    registerPbackup();
    registerBackupProcedures();
    registerKvtool();
    // The table-file repair asks for its file when none was named.
    setTableChooser([] {
        QFileDialog dialog(nullptr, core::text(msg::chooseTableTitle));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("*"));
        dialog.setLabelText(QFileDialog::FileName, core::text(msg::chooseTableName));
        dialog.setLabelText(QFileDialog::Accept, core::text(msg::chooseTableOpen));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Giving up the choice returns a null string in place of a file name.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    });
}

} // namespace memberpos::sync::forms
