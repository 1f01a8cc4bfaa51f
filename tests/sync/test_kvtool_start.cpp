// The start of the program with the console's marker file in the working folder: the
// console opens before any login, and once its user has left it the marker is erased and
// the program ends; a wrong administrator answer keeps the marker and ends it too.
#include "app/program.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "framework/formregistry.h"
#include "framework/settings_positions.h"
#include "support/forms.h"
#include "support/testsupport.h"
#include "sync/forms/kvtool.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace memberpos;
using sync::forms::Kvtool;

namespace {

// Runs the whole program start against a temporary working folder holding the marker file, with
// the console answered by a script. The constructor points the key file variable, the current
// folder and the program's working folder at that place before app::Program exists. answer() must
// be called before start(), because start() returns only after the console was left; the open
// observer then queues the typing for the console's own event loop. The tests afterwards look at
// the marker, the last message and the settings file. The destructor undoes the global changes,
// and its body leaves the folder before wd is destroyed.
struct Folder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    QString previousDir;

    Folder()
    {
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        previousDir = QDir::currentPath();
        QDir::setCurrent(wd.path());
        core::setWorkDir(wd.path());
        core::loginThrottle().reset();
        // An empty file is enough: only its presence is set up here, and the handle is closed when
        // the constructor ends.
        QFile marker(wd.file("sysinit.exe"));
        marker.open(QIODevice::WriteOnly);
        sync::forms::registerKvtool();
    }
    ~Folder()
    {
        framework::setOpenObserver({});
        framework::unregisterForm(QStringLiteral("kvtool"));
        qunsetenv("MEMBERPOS_KEY_FILE");
        QDir::setCurrent(previousDir);
    }
    bool marker() const { return QFile::exists(wd.file("sysinit.exe")); }

    // Answers the console once it runs: the two check fields, then what `menu` types.
    void answer(const QString& password, const QStringList& menu)
    {
        // The observer outlives this call, so it holds copies of the entries; references to the
        // arguments would dangle by the time the console opens.
        framework::setOpenObserver([password, menu](framework::Stdforms& form) {
            auto* console = qobject_cast<Kvtool*>(&form);
            ASSERT_NE(console, nullptr);
            QTimer::singleShot(0, console, [console, password, menu] {
                // The field is asked for again at each entry, as a step may put another one in its
                // place, and it must have the focus as it would for a user at the keyboard.
                const auto type = [console](const QString& text) {
                    QLineEdit* f = console->field();
                    ASSERT_NE(f, nullptr);
                    ASSERT_EQ(QApplication::focusWidget(), f);
                    test::typeText(f, text);
                    QTest::keyClick(f, Qt::Key_Return);
                };
                ASSERT_TRUE(test::showAndActivate(*console));
                type(QStringLiteral("5831"));
                type(password);
                // A refused check closes the console early: after "wrong" the step is Closed and
                // the "K" is not typed.
                for (const QString& entry : menu)
                    if (console->step() != Kvtool::Step::Closed)
                        type(entry);
            });
        });
    }
};

TEST(KvtoolStart, TheMarkerOpensTheConsoleOnceAndTheProgramEnds)
{
    // Declared before the program, so the folder and its settings outlast it.
    Folder folder;
    folder.answer(QStringLiteral("5831"), {QStringLiteral("K"), QStringLiteral("0")});
    app::Program program;
    EXPECT_FALSE(program.start()) << "the program ends after the console";
    EXPECT_EQ(program.mainWindow(), nullptr) << "no login, no main window";
    EXPECT_FALSE(folder.marker()) << "the marker is erased once the console was left";
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("頁數選擇設定完成"));
    EXPECT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
    EXPECT_EQ(core::markChar(core::marks::ask_page_range), u'1');
}

TEST(KvtoolStart, AWrongAnswerKeepsTheMarkerAndEndsTheProgram)
{
    Folder folder;
    folder.answer(QStringLiteral("wrong"), {QStringLiteral("K")});
    app::Program program;
    EXPECT_FALSE(program.start());
    EXPECT_EQ(program.mainWindow(), nullptr);
    EXPECT_TRUE(folder.marker());
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("帳號或密碼不符,或非系統管理者"));
    // The working folder started without a settings file, so its absence shows that nothing was
    // saved.
    EXPECT_FALSE(QFile::exists(folder.wd.file("sysinit.ovl"))) << "nothing was changed";
}

} // namespace
