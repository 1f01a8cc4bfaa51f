#include "ordering/register.h"

#include "ordering/tsorder.h"

namespace memberpos::ordering {

void registerOrderingForms()
{
    registerTsorder();
}

} // namespace memberpos::ordering
