#pragma once
// The words a file of picker specs writes, in one `using namespace framework::picking;`.
#include "framework/showgrid.h"

namespace memberpos::framework::picking {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
using framework::PickRow;

} // namespace memberpos::framework::picking
