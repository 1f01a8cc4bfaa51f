#include "ordering/register.h"

#include "ordering/class3.h"
#include "ordering/sptable.h"
#include "ordering/tsmap.h"
#include "ordering/tsorder.h"

namespace memberpos::ordering {

void registerOrderingForms()
{
    registerTsorder();
    registerTableMaps();
    registerSptable();
    registerClass3();
}

} // namespace memberpos::ordering
