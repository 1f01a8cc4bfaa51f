/*
 * Makes video captures through one replaceable factory shared by the whole process, and falls back
 * to StandInVideoCapture while that factory is empty.
 */
#include "platform/device/videocapture.h"

namespace memberpos::device {

namespace {
VideoCaptureFactory& factory()
{
    static VideoCaptureFactory f;
    return f;
}
} // namespace

void setVideoCaptureFactory(VideoCaptureFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<VideoCapture> makeVideoCapture()
{
    if (factory())
        return factory()();
    return std::make_unique<StandInVideoCapture>();
}

} // namespace memberpos::device
