#include "sync/forms/register.h"

#include "sync/forms/downsys.h"
#include "sync/forms/updsys.h"

namespace memberpos::sync::forms {

void registerSyncForms()
{
    registerUpdsys();
    registerDownsys();
}

} // namespace memberpos::sync::forms
