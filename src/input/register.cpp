#include "input/register.h"

#include "framework/formregistry.h"

namespace memberpos::input {

// One line per screen: its registry name and how it is built.
void registerInputForms() {}

} // namespace memberpos::input
