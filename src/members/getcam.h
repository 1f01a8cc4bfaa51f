#pragma once
// The member photo window `getcam` ("會員照片拍攝視窗"), opened by the member form while it
// adds or edits a member: the camera's live picture, a freeze of one frame, and the save
// of that frame as a JPEG in the photo folder (5/45), named after the member (5/105). Its
// answer is the saved file's full path, given only when the file was written; closing
// without a save, a missing folder or a camera that gave no picture answer nothing.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/device/videocapture.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>

namespace memberpos::members {

// The photo's file name: the member number, with "_" and the date (yyyymmdd) unless the
// naming setting is "0", and ".JPG".
QString photoFileName(const QString& ctmno, const QString& naming, const QDate& today);

class Getcam : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the member number (lcNowctmno) and the caller's empty lcPhotopath.
    Getcam(QWidget* parent, const QVariantList& args);
    ~Getcam() override;

    static constexpr int kSurfaceWidth = 640;
    static constexpr int kSurfaceHeight = 480;

    QLabel* titleLabel;
    QWidget* surface; // where the camera shows its picture
    input::PictureButton* previewImage;
    input::PictureButton* freezeImage;
    input::PictureButton* saveImage;
    input::PictureButton* closeImage;

    // The save button: the path when a file was written, the form closed.
    void save();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QString ctmno_;
    std::unique_ptr<device::VideoCapture> camera_;
    bool started_ = false;
};

void registerGetcam();

} // namespace memberpos::members
