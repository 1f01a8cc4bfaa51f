#pragma once
#include "framework/formregistry.h"

namespace memberpos::framework {

// The factory registered under the name (empty when none), so that a test can see what a
// screen of the program is opened with while the screen itself stays the program's own.
FormFactory registeredFactory(const QString& name);

} // namespace memberpos::framework
