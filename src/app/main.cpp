// The start-up program. It takes no arguments: the current directory is the working
// folder.
#include "app/program.h"
#include "counter/register.h"
#include "framework/eprint.h"
#include "framework/errorboundary.h"
#include "framework/kvpreview.h"
#include "framework/reportrun.h"
#include "input/register.h"
#include "invoice/register.h"
#include "maintenance/autondx.h"
#include "masters/register.h"
#include "members/register.h"
#include "menu/register.h"
#include "points/register.h"
#include "settings/register.h"
#include "users/register.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Every event runs inside the error boundary: an error under a click becomes the
    // system's message and the form stays usable.
    memberpos::framework::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memberpos"));
    memberpos::input::registerInputForms();
    memberpos::maintenance::registerMaintenanceForms();
    memberpos::masters::registerMastersForms();
    memberpos::members::registerMembersForms();
    memberpos::points::registerPointsForms();
    memberpos::invoice::registerInvoiceForms();
    memberpos::settings::registerSettingsForms();
    memberpos::users::registerUsersForms();
    memberpos::counter::registerCounterForms();
    memberpos::menu::registerMenuForms();
    // Report toolbars print, preview and export through the report writer; shipped
    // layouts are copied into the report folder the first time a report asks for them.
    memberpos::framework::installReportRunner();
    memberpos::framework::installSpreadsheetExport(); // eprint for export programs, list export
    memberpos::framework::registerKvpreview();        // the previewer of report mode 3
    return memberpos::app::runProgram();
}
