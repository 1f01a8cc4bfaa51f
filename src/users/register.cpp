#include "users/register.h"

#include "framework/formregistry.h"

namespace memberpos::users {

void registerUsersForms() {}

} // namespace memberpos::users
