#include "members/getcam.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "members/form_common.h"
#include "members/messages.h"
#include "members/qtcamera.h"
#include "members/settings_positions.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace memberpos::members {

using namespace parts;

QString photoFileName(const QString& ctmno, const QString& naming, const QDate& today)
{
    QString name = ctmno.trimmed();
    if (naming != QLatin1String("0"))
        name += QLatin1Char('_') + today.toString(QStringLiteral("yyyyMMdd"));
    return name + QStringLiteral(".JPG");
}

Getcam::Getcam(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("getcam"), parent)
{
    setWindowTitle(core::text(msg::getcamTitle));
    ctmno_ = args.isEmpty() ? QString() : args.first().toString().trimmed();
    constexpr int width = 10 + kSurfaceWidth + 10 + 96 + 10;
    titleLabel = touchkit::touchDialogTitle(this, core::text(msg::getcamTitle), width - 32);

    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setGeometry(10, 45, kSurfaceWidth, kSurfaceHeight);
    surface->setAutoFillBackground(true);
    QPalette dark = surface->palette();
    dark.setColor(QPalette::Window, Qt::black);
    surface->setPalette(dark);

    previewImage = touchkit::image(this, "previewimage", "camprev.jpg", msg::camPreview);
    freezeImage = touchkit::image(this, "freezeimage", "camfreeze.jpg", msg::camFreeze);
    saveImage = touchkit::image(this, "saveimage", "savebtn.jpg", msg::camSave);
    closeImage = touchkit::image(this, "closeimage", "exitbtn.jpg", msg::close);
    int y = 45;
    for (input::PictureButton* b : {previewImage, freezeImage, saveImage, closeImage}) {
        b->setGeometry(10 + kSurfaceWidth + 10, y, 96, 72);
        y += 84;
    }
    setFixedSize(width, 45 + kSurfaceHeight + 16);

    camera_ = device::makeVideoCapture();
    connect(previewImage, &QToolButton::clicked, this, [this] { camera_->preview(surface); });
    connect(freezeImage, &QToolButton::clicked, this, [this] { camera_->freeze(); });
    connect(saveImage, &QToolButton::clicked, this, [this] { save(); });
    connect(closeImage, &QToolButton::clicked, this, [this] { reject(); });
}

Getcam::~Getcam()
{
    if (camera_)
        camera_->release();
}

void Getcam::showEvent(QShowEvent* e)
{
    Stdforms::showEvent(e);
    if (started_)
        return;
    started_ = true;
    // A camera that is absent leaves the surface blank; the buttons then do nothing.
    camera_->preview(surface);
}

void Getcam::save()
{
    const QString folder = core::markText(marks::photo_folder);
    // A folder set without its root lies in the working folder.
    const QString dir = QDir(core::workDir()).absoluteFilePath(folder);
    if (folder.isEmpty() || !QFileInfo(dir).isDir()) {
        // The window stays open, and the preview goes on, for the folder to be made.
        core::msgbox(core::text(msg::camNoFolder).arg(folder));
        return;
    }
    const core::Globals& g = core::globals();
    const QDate today = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
    const QString path =
        QDir(dir).filePath(photoFileName(ctmno_, core::mark(marks::photo_naming), today));
    // The path goes back only for a picture that is there: a camera that gave none must
    // not leave the member pointing at a missing or stale file.
    QFile::remove(path);
    if (!camera_->capture(path) || !QFileInfo(path).isFile()) {
        core::msgbox(core::text(msg::camNoPicture).arg(path));
        return;
    }
    pkeyvalue = path;
    accept();
}

void Getcam::done(int r)
{
    if (camera_)
        camera_->release();
    if (r != QDialog::Accepted)
        pkeyvalue = QString();
    Stdforms::done(r);
}

void registerGetcam()
{
    // The workstation's camera through Qt Multimedia; a test sets its own capture after
    // the forms are registered.
    device::setVideoCaptureFactory([] { return makeQtCamera(); });
    framework::registerForm(
        QStringLiteral("getcam"),
        [](QWidget* parent, const QVariantList& args) { return new Getcam(parent, args); });
}

} // namespace memberpos::members
