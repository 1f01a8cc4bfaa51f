// The company header form driven through its boxes: the nine globals padded to their
// widths with leading blanks kept, cancel changing nothing, the keyboard on the last box
// focused, the captions drawn without the background picture, a failed file write.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "framework/screenshots.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/text/big5.h"
#include "settings/settitle.h"
#include "support/forms.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;

namespace {

// Each test opens a fresh company header form over known globals, types into its boxes, clicks one
// of its pictures and then compares the boxes, the globals and the settings file. The fixture
// gives every test its own working folder and scripted message boxes, so the files and messages
// checked come from that test alone. The form fills its boxes from the globals when opened, so
// SetUp must set them before open() is called.
class SettitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings(work.path());
        auto& g = core::globals();
        // Blanks every header field first, so that only the two set below hold text, and a box
        // such as _xFax starts empty.
        for (const settingsforms::HeaderField& f : settingsforms::headerFields())
            g.*f.member = QString();
        g._xtitle = QStringLiteral("舊公司");
        g._xtel = QStringLiteral("02-1234");
    }
    std::unique_ptr<settingsforms::Settitle> open()
    {
        auto f = std::make_unique<settingsforms::Settitle>();
        // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function returning
        // void.
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    TempWorkdir work;
    core::ScopedScriptedMessages msgs;
};

// Big5 counts two bytes for a Chinese character and one for ASCII, so field widths cannot be
// compared with QString::size().
std::size_t bytes(const QString& s)
{
    return text::big5Width(s.toStdString());
}

} // namespace

TEST_F(SettitleTest, OkStoresTheNineGlobalsPaddedToTheirWidths)
{
    auto f = open();
    typeInto(f->box("_xTitle"), QStringLiteral("  新公司"));
    typeInto(f->box("_xMail"), QStringLiteral("a@b.tw"));
    click(f->okPicture());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(msgs->last().text, QStringLiteral("更新完成"));
    const auto& g = core::globals();
    // Two blanks and three Chinese characters take 2 + 6 = 8 bytes; 52 padding blanks fill the 60,
    // which makes 57 characters, hence 60 - 3.
    EXPECT_EQ(g._xtitle, QStringLiteral("  新公司").leftJustified(60 - 3, u' '));
    EXPECT_EQ(g._xtel.trimmed(), QStringLiteral("02-1234"));
    for (const settingsforms::HeaderField& h : settingsforms::headerFields())
        EXPECT_EQ(bytes(g.*h.member), std::size_t(h.width)) << h.name.toStdString();
    // and in the file
    core::globals()._xtitle.clear();
    // The title was emptied just before, so the text checked next can only come from the file.
    ASSERT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
    EXPECT_TRUE(g._xtitle.startsWith(QStringLiteral("  新公司")));
}

TEST_F(SettitleTest, BoxesTakeAtMostTheirWidthInBig5Bytes)
{
    auto f = open();
    typeInto(f->box("_xTel"), QString(20, u'電')); // 40 bytes into 30
    EXPECT_EQ(f->box("_xTel")->text(), QString(15, u'電'));
}

TEST_F(SettitleTest, CancelChangesNothing)
{
    auto f = open();
    typeInto(f->box("_xTitle"), QStringLiteral("別家"));
    click(f->cancelPicture());
    EXPECT_EQ(core::globals()._xtitle, QStringLiteral("舊公司"));
    EXPECT_FALSE(QFile::exists(core::settingsFilePath()));
}

TEST_F(SettitleTest, FailedWriteKeepsTheHeaderAndTheFormOpen)
{
    // A folder holding another folder takes the settings file's name, so the file can be neither
    // opened for writing nor replaced.
    QDir(work.path()).mkpath(QStringLiteral("sysinit.ovl/keep"));
    auto f = open();
    typeInto(f->box("_xTitle"), QStringLiteral("別家"));
    click(f->okPicture());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("sysinit.ovl")));
    EXPECT_EQ(core::globals()._xtitle, QStringLiteral("舊公司"));
    EXPECT_EQ(f->box("_xTitle")->text(), QStringLiteral("別家"));
}

TEST_F(SettitleTest, KeyboardEditsTheLastFocusedBox)
{
    auto f = open();
    int opened = 0;
    // The keyboard is modal and the click below returns only after it closes, so the timer must
    // already be running to press its keys from inside that wait.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            ++opened;
            click(kb->key(4));  // "1"
            click(kb->key(42)); // confirm
        }
    });
    answer.start();
    f->box("_xFax")->setFocus();
    click(f->keyboardPicture());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f->box("_xFax")->text(), QStringLiteral("1"));
}

TEST_F(SettitleTest, CaptionsDrawnWithoutTheBackgroundPictureAndScreenshots)
{
    {
        auto f = open();
        EXPECT_TRUE(f->drawsCaptions());
        framework::takeShots(f.get(), QStringLiteral("settitle"));
    }
    QDir(work.path()).mkpath(QStringLiteral("jpg"));
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(work.file(QStringLiteral("jpg/settitle.jpg"))));
    // A new form is opened because the first was closed before the picture existed.
    auto f = open();
    EXPECT_FALSE(f->drawsCaptions());
}
