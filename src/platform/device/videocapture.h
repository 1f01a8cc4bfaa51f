#pragma once
// The camera of the member photo form, declared at start when member photos are on
// (photo_wizard '1'). The capture functions the photo form expects belong to another
// desktop; the photo form reaches the camera through this interface, and the stand-in
// reports that no camera is there until the photo form brings a capture of its own.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace memberpos::device {

class VideoCapture {
public:
    virtual ~VideoCapture() = default;
    // True when a camera can be shown.
    virtual bool available() const = 0;
    // Takes a still picture into the file (the frame held by freeze, else the current
    // one), in the format its extension names; false when none could be taken.
    virtual bool capture(const QString& imageFile) = 0;
    // Shows the live picture on `surface` (filled whole); false when no camera is there,
    // and the surface then stays blank.
    virtual bool preview(QWidget* surface)
    {
        (void)surface;
        return false;
    }
    // Stops the live picture and holds its last frame on the surface.
    virtual void freeze() {}
    // Lets the camera go; a later preview takes it again.
    virtual void release() {}
};

class StandInVideoCapture : public VideoCapture {
public:
    bool available() const override { return false; }
    bool capture(const QString&) override { return false; }
};

using VideoCaptureFactory = std::function<std::unique_ptr<VideoCapture>()>;
void setVideoCaptureFactory(VideoCaptureFactory factory);
std::unique_ptr<VideoCapture> makeVideoCapture();

} // namespace memberpos::device
