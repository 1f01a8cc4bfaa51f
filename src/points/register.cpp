#include "points/register.h"

#include "points/chgpoint_form.h"

namespace memberpos::points {

void registerPointsForms()
{
    registerChgpointForms();
}

} // namespace memberpos::points
