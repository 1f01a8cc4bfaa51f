/*
 * Shows the default camera's live picture on a given surface, holds one frame as a still and
 * writes it to a file. Frames flow from the video widget's sink into last_ until frozen_ is set;
 * freezing turns last_ into held_, which is what a capture saves. Another preview lifts the freeze
 * and starts the camera again.
 */
#include "members/qtcamera.h"

#include <QCamera>
#include <QImage>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPixmap>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace memberpos::members {

namespace {

class QtCamera final : public device::VideoCapture {
public:
    ~QtCamera() override { release(); }

    bool available() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    bool preview(QWidget* surface) override
    {
        if (!surface || !available())
            return false;
        if (!camera_) {
            camera_ = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
            session_.setCamera(camera_.get());
        }
        // The QPointers turn null when a closed surface deletes its children, so a new surface
        // gets its own view and label while the same one reuses them.
        if (!view_ || view_->parentWidget() != surface) {
            view_ = new QVideoWidget(surface);
            view_->setGeometry(surface->rect());
            session_.setVideoOutput(view_.data());
            // With view_ as context, the connection ends with the widget.
            QObject::connect(view_->videoSink(), &QVideoSink::videoFrameChanged, view_,
                             [this](const QVideoFrame& frame) {
                                 if (!frozen_)
                                     last_ = frame;
                             });
            still_ = new QLabel(surface);
            still_->setGeometry(surface->rect());
            still_->setScaledContents(true);
        }
        frozen_ = false;
        still_->hide();
        view_->show();
        camera_->start();
        return true;
    }

    void freeze() override
    {
        if (!camera_ || frozen_)
            return;
        // Set before the camera stops, so a frame arriving meanwhile cannot replace the one being
        // held.
        frozen_ = true;
        held_ = last_.toImage();
        camera_->stop();
        // Before the first frame the image is null; the still stays hidden and capture returns
        // false.
        if (still_ && !held_.isNull()) {
            still_->setPixmap(QPixmap::fromImage(held_));
            still_->show();
            still_->raise();
        }
    }

    bool capture(const QString& imageFile) override
    {
        // Does nothing when already frozen, so the file gets the still on display.
        freeze();
        return !held_.isNull() && held_.save(imageFile);
    }

    void release() override
    {
        if (camera_)
            camera_->stop();
        // The session does not own the camera, so it lets go before the camera is destroyed.
        session_.setCamera(nullptr);
        camera_.reset();
        frozen_ = false;
    }

private:
    QMediaCaptureSession session_;
    std::unique_ptr<QCamera> camera_;
    QPointer<QVideoWidget> view_;
    QPointer<QLabel> still_;
    QVideoFrame last_;
    QImage held_;
    bool frozen_ = false;
};

} // namespace

std::unique_ptr<device::VideoCapture> makeQtCamera()
{
    return std::make_unique<QtCamera>();
}

} // namespace memberpos::members
