#pragma once
// The words a file of picker specs writes, in one `using namespace framework::picking;`, and
// the answers many of its pickers share.
#include "framework/showgrid.h"

namespace memberpos::framework::picking {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
using framework::PickRow;

// A picker whose answers are keys `width` wide and whose cancels answer nothing.
inline void keysOfWidth(PickerSpec& s, int width)
{
    s.resultWidth = width;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
}

} // namespace memberpos::framework::picking
