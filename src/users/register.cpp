#include "users/register.h"

#include "framework/formregistry.h"
#include "users/usermark_form.h"

namespace memberpos::users {

void registerUsersForms()
{
    registerUsermarkForm();
}

} // namespace memberpos::users
