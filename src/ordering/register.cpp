#include "ordering/register.h"

#include "ordering/gettsmenui2.h"
#include "ordering/tsorder.h"

namespace memberpos::ordering {

void registerOrderingForms()
{
    registerTsorder();
    registerGettsmenui2();
}

} // namespace memberpos::ordering
