#pragma once
// The workstation's camera through Qt Multimedia: the first video input, its live picture
// in a video widget on the photo window's surface, and the last frame it showed held as
// the still that a freeze keeps and a capture writes.
#include "platform/device/videocapture.h"

#include <memory>

namespace memberpos::members {

std::unique_ptr<device::VideoCapture> makeQtCamera();

} // namespace memberpos::members
