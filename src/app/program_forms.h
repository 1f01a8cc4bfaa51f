#pragma once
// Every screen of the program registered by name, and the report runner with its own: the
// start-up registers them before the login opens, and the test of the form names walks
// the same set.
#include "booking/register.h"
#include "cash/register.h"
#include "counter/register.h"
#include "courses/register.h"
#include "framework/eprint.h"
#include "framework/inputfields.h"
#include "framework/kvpreview.h"
#include "framework/photoedit.h"
#include "framework/reportrun.h"
#include "input/register.h"
#include "instalments/register.h"
#include "invoice/register.h"
#include "maintenance/autondx.h"
#include "masters/register.h"
#include "members/register.h"
#include "menu/register.h"
#include "ordering/flavorform.h"
#include "ordering/register.h"
#include "ordering/tsbomadd.h"
#include "points/register.h"
#include "reports/label_forms.h"
#include "reports/register.h"
#include "settings/register.h"
#include "sync/forms/register.h"
#include "tiles/register.h"
#include "users/register.h"

namespace memberpos::app {

inline void registerProgramForms()
{
    input::registerInputForms();
    maintenance::registerMaintenanceForms();
    masters::registerMastersForms();
    members::registerMembersForms();
    points::registerPointsForms();
    invoice::registerInvoiceForms();
    settingsforms::registerSettingsForms();
    users::registerUsersForms();
    counter::registerCounterForms();
    courses::registerCoursesForms();
    booking::registerBookingForms();
    cash::registerCashForms();
    instalments::registerInstalmentForms();
    menu::registerMenuForms();
    ordering::registerOrderingForms(); // the ordering host, opened by name only
    ordering::registerTsbomadd();      // the choice pickers of an item touch
    ordering::registerFlavorform();    // the flavour picker of a simplified item touch
    reports::registerLabelForms();     // the member, goods and mailing labels
    reports::registerReportsForms();   // the report screens and their adjust windows
    sync::forms::registerSyncForms();  // the central server's upload and download
    tiles::registerTilesForms();       // the goods tiles' test counter, opened by name only
    tiles::registerLendForms();        // the lending board and its loan and return forms
    tiles::registerTileentry();        // the weighed-entry tile's test screen, by name only
    tiles::registerTilelabel();        // the weighed-label tile's test screen, by name only
    // Report toolbars print, preview and export through the report writer (with its
    // page-range window); shipped layouts are copied into the report folder the first
    // time a report asks for them.
    framework::installReportRunner();
    framework::installSpreadsheetExport(); // eprint for export programs, list export
    framework::registerKvpreview();        // the previewer of report mode 3
    framework::registerPhrasePicker();     // the text boxes' phrase picker
    framework::registerPhotoedit();        // the photo panel's picture editor
}

} // namespace memberpos::app
