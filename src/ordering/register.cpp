/*
 * Registers the ts database among the library databases, then calls the register functions of the
 * ordering screens and table maps one after another; it opens no screen itself.
 */
#include "ordering/register.h"

#include "database/library_databases.h"
#include "ordering/class3.h"
#include "ordering/gettsmenui2.h"
#include "ordering/sptable.h"
#include "ordering/ts_tables.h"
#include "ordering/tsmap.h"
#include "ordering/tsorder.h"
#include "ordering/tsorder2.h"

namespace memberpos::ordering {

void registerOrderingForms()
{
    database::registerLibraryDatabase(tsDatabase()); // the maintenance runs work on it too
    registerTsorder();
    registerTsorder2();
    registerGettsmenui2();
    registerTableMaps();
    registerSptable();
    registerClass3();
}

} // namespace memberpos::ordering
