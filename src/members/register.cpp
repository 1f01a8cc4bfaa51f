#include "members/register.h"

#include "members/ctm_form.h"

namespace memberpos::members {

void registerMembersForms()
{
    registerCtmForms();
}

} // namespace memberpos::members
