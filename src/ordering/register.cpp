#include "ordering/register.h"

#include "ordering/class3.h"
#include "ordering/gettsmenui2.h"
#include "ordering/sptable.h"
#include "ordering/tsmap.h"
#include "ordering/tsorder.h"
#include "ordering/tsorder2.h"

namespace memberpos::ordering {

void registerOrderingForms()
{
    registerTsorder();
    registerTsorder2();
    registerGettsmenui2();
    registerTableMaps();
    registerSptable();
    registerClass3();
}

} // namespace memberpos::ordering
