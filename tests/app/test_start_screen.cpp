// The installation file's start screen: `[start] screen=csmonitor` starts the class
// check-in kiosk in place of the login, and leaving the kiosk (after a staff confirmation)
// ends the program; any other value starts the login.
#include "app/program.h"

#include "core/accounts.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "courses/csmonitor.h"
#include "courses/register.h"
#include "framework/formregistry.h"
#include "support/form_driver.h"
#include "support/staff_confirm.h"
#include "support/testsupport.h"
#include "users/register.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// A working folder whose install.ini names the start screen. It has to be declared before the
// Program, so that it is destroyed after it and the folder and key file setting last as long as
// the program does.
struct Folder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    QString previousDir;

    explicit Folder(const QString& screen)
    {
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        previousDir = QDir::currentPath();
        QDir::setCurrent(wd.path());
        core::setWorkDir(wd.path());
        QSettings ini(wd.file("install.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("start/screen"), screen);
        // Writes the value to disk at once, so the file is complete before a program starts and
        // reads it.
        ini.sync();
    }
    ~Folder()
    {
        // Takes off whatever the test hung on the opening of forms, so it does not act on forms a
        // later test opens.
        framework::setOpenObserver({});
        qunsetenv("MEMBERPOS_KEY_FILE");
        QDir::setCurrent(previousDir);
    }
};

void registerScreens()
{
    // The static's initialiser runs once in the process, so both tests can call this in either
    // order, or one can run alone, without registering the forms twice.
    static const bool done = [] {
        courses::registerCoursesForms();
        users::registerUsersForms();
        return true;
    }();
    (void)done;
}

TEST(StartScreen, TheKioskStartsInPlaceOfTheLoginAndLeavingItEndsTheProgram)
{
    Folder folder(QStringLiteral("csmonitor"));
    registerScreens();
    QStringList opened;
    // The kiosk's 離開, then the staff confirmation with the first-login code (no account
    // exists yet).
    const test::FormDrivers drivers{
        {QStringLiteral("csmonitor"),
         [](framework::Stdforms& f) {
             // A cast to a reference throws when the form opened under this name is of another
             // class, so the test fails here and does not go on with a wrong pointer.
             auto& kiosk = dynamic_cast<courses::Csmonitor&>(f);
             EXPECT_TRUE(kiosk.isVisible());
             QTest::mouseClick(kiosk.leaveButton, Qt::LeftButton);
         }},
        {QStringLiteral("chklogin2"),
         test::confirmAs(core::firstLoginCode(), core::firstLoginCode())},
    };
    // Installed before the program starts, so the kiosk is driven whenever it opens. The names are
    // gathered in opening order, and the check after the run shows that the confirmation followed
    // the kiosk and nothing else was opened.
    test::driveOpenedForms(drivers, test::DriveOptions{.rejectLeftOpen = false, .opened = &opened});
    app::Program program;
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.login(), nullptr) << "no login under the kiosk";
    // Returns only once the program has ended, which here depends on the driven leave button and
    // confirmation.
    program.run();
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(opened, (QStringList{"csmonitor", "chklogin2"}));
    program.shutdown();
}

TEST(StartScreen, AnyOtherScreenNameStartsTheLogin)
{
    // The value names something other than the kiosk, so the login must come up; the loop is not
    // run, as nothing here would leave the login.
    Folder folder(QStringLiteral("output4"));
    registerScreens();
    app::Program program;
    ASSERT_TRUE(program.start());
    EXPECT_NE(program.login(), nullptr);
    program.shutdown();
}

} // namespace
