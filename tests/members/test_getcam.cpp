// The member photo window driven through its buttons on both engines, with a capture that
// yields a fixed picture in place of the workstation's camera: the file names by 5/105, a
// folder with and without its final separator, the folders that stop the save, a camera
// that gave no picture, closing without a save, and the path reaching the member form.
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/ctm_form.h"
#include "members/getcam.h"
#include "members/messages.h"
#include "members/qtcamera.h"
#include "members/settings_positions.h"
#include "support/card_fixture.h"

#include <QCameraDevice>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMediaDevices>
#include <QPainter>

using namespace memberpos;
using namespace memberpos::test;
using members::Getcam;

namespace {

// What the photo window asked of the camera, and how the camera answers.
struct CameraLog {
    int previews = 0;
    int freezes = 0;
    int releases = 0;
    bool givesPicture = true; // false: says it saved but writes nothing
};

class FixedPictureCapture : public device::VideoCapture {
public:
    explicit FixedPictureCapture(CameraLog& log) : log_(log) {}
    bool available() const override { return true; }
    bool preview(QWidget*) override
    {
        ++log_.previews;
        return true;
    }
    void freeze() override { ++log_.freezes; }
    void release() override { ++log_.releases; }
    bool capture(const QString& file) override
    {
        ++log_.freezes;
        if (!log_.givesPicture)
            return true;
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        return frame.save(file);
    }

private:
    CameraLog& log_;
};

class GetcamForm : public CtmFixture {
public:
    void SetUp() override
    {
        CtmFixture::SetUp();
        if (IsSkipped())
            return;
        framework::unregisterForm(QStringLiteral("getcam"));
        standIns.remove(QStringLiteral("getcam"));
        drivers.erase(QStringLiteral("getcam"));
        members::registerMembersForms();
        device::setVideoCaptureFactory(
            [this] { return std::make_unique<FixedPictureCapture>(camera); });
        photos = store->work.file(QStringLiteral("photos"));
        QDir().mkpath(photos);
    }
    void TearDown() override
    {
        device::setVideoCaptureFactory({});
        framework::unregisterForm(QStringLiteral("getcam"));
        CtmFixture::TearDown();
    }
    std::unique_ptr<Getcam> openGetcam(const QString& ctmno = QStringLiteral("A001"))
    {
        auto f = std::make_unique<Getcam>(nullptr, QVariantList{ctmno, QString()});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    CameraLog camera;
    QString photos;
};

// The file is named after the member, with the business date unless 5/105 is "0", in the
// folder whether or not its setting ends with a separator (a relative one in the working
// folder); it is a real JPEG of the frame
// and its full path is the answer.
TEST_P(GetcamForm, SavesNamedJpegAndAnswersItsPath)
{
    struct Case {
        const char* naming;
        QString folder;
        const char* name;
    };
    // The folders are typed relative to the working folder, so that they fit the setting's 60
    // characters wherever the working folder is; the absolute one only where it fits.
    std::vector<Case> cases = {{"0", "photos", "A001.JPG"},
                               {"1", "photos/", "A001_20240520.JPG"},
                               {"2", "  photos  ", "A001_20240520.JPG"}};
    if (photos.size() <= 60)
        cases.push_back({"0", photos, "A001.JPG"});
    for (const Case& c : cases) {
        core::setMark(core::marks::photo_naming, QString::fromLatin1(c.naming));
        core::setMark(core::marks::photo_folder, c.folder.leftJustified(60, u' '));
        auto f = openGetcam(QStringLiteral(" A001 "));
        click(f->saveImage);
        const QString expected = QDir(photos).filePath(QString::fromLatin1(c.name));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), expected);
        QImageReader reader(expected);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << c.name;
        EXPECT_EQ(reader.size(), QSize(64, 48));
        QFile::remove(expected);
    }
}

// A folder that is not there (or the setting never saved, all zeros) is named, nothing is
// saved and the window stays open with the preview going on; a camera that gave no
// picture is told too, and no path goes back.
TEST_P(GetcamForm, RefusedSavesKeepTheWindowOpen)
{
    struct Case {
        QString folder;
        bool givesPicture;
        QString message;
    };
    const QString missing = QStringLiteral("nophotos");
    const Case cases[] = {
        {missing, true, boxText(members::msg::camNoFolder).arg(missing)},
        // never saved: the zeros are no folder, and the message shows none
        {QString(60, u'0'), true, boxText(members::msg::camNoFolder).arg(QString())},
        {QStringLiteral("photos"), false,
         boxText(members::msg::camNoPicture).arg(QDir(photos).filePath("A001.JPG"))},
    };
    core::setMark(core::marks::photo_naming, QStringLiteral("0"));
    for (const Case& c : cases) {
        core::setMark(core::marks::photo_folder, c.folder.leftJustified(60, u' '));
        camera.givesPicture = c.givesPicture;
        auto f = openGetcam();
        click(f->saveImage);
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, c.message);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->result(), QString());
        const int previews = camera.previews;
        click(f->previewImage);
        EXPECT_EQ(camera.previews, previews + 1);
        framework::takeShots(f.get(), QStringLiteral("getcam"));
        click(f->closeImage);
    }
    EXPECT_TRUE(QDir(photos).isEmpty());
}

// Opening starts the preview, freeze holds a frame, and closing without a save answers
// nothing and lets the camera go.
TEST_P(GetcamForm, CloseWithoutSavingAnswersNothing)
{
    core::setMark(core::marks::photo_folder, QStringLiteral("photos").leftJustified(60, u' '));
    auto f = openGetcam();
    EXPECT_EQ(camera.previews, 1);
    click(f->freezeImage);
    EXPECT_EQ(camera.freezes, 1);
    click(f->closeImage);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QString());
    EXPECT_GE(camera.releases, 1);
    EXPECT_TRUE(QDir(photos).isEmpty());
}

// The member form's camera button: the saved photo's path goes into the member's photo
// field (inside the working folder, as a relative path); a window closed unsaved leaves
// the field as it was.
TEST_P(GetcamForm, MemberFormTakesThePhotoPath)
{
    core::setMark(core::marks::photo_wizard, QStringLiteral("1"));
    core::setMark(core::marks::photo_naming, QStringLiteral("0"));
    core::setMark(core::marks::ctm_no_prefix, QStringLiteral("P"));
    core::setMark(core::marks::photo_folder, QStringLiteral("photos").leftJustified(60, u' '));
    auto f = openCtm();
    click(f->toolbar1->newbtn);
    typeInto(f->ctmname->text1(), QStringLiteral("有照片"));
    drivers[QStringLiteral("getcam")] = [](framework::Stdforms& s) {
        click(static_cast<Getcam&>(s).closeImage);
    };
    click(f->cameraImage);
    drivers[QStringLiteral("getcam")] = [](framework::Stdforms& s) {
        click(static_cast<Getcam&>(s).saveImage);
    };
    click(f->cameraImage);
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(rows("SELECT ctmno, photo01 FROM ctm"), "P00001|photos/P00001.JPG");
    EXPECT_TRUE(QFileInfo::exists(QDir(photos).filePath("P00001.JPG")));
}

MEMBERPOS_BOTH_ENGINES(GetcamForm);

// The workstation's own camera where none is attached (as on a test machine): no preview,
// and a save finds no picture to write.
TEST(QtCamera, WithoutAVideoInputShowsAndSavesNothing)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "a camera is attached";
    TempWorkdir dir;
    const auto camera = members::makeQtCamera();
    QWidget surface;
    EXPECT_FALSE(camera->available());
    EXPECT_FALSE(camera->preview(&surface));
    camera->freeze();
    EXPECT_FALSE(camera->capture(dir.file("a.JPG")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("a.JPG")));
}

} // namespace
