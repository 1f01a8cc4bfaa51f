// The program started, refused a few times at its login, ended, and started again in the
// same working folder: the account still waits; a good login afterwards clears its count.
// The login's clock is the test's, so nothing waits in wall-clock time.
#include "app/getpass.h"
#include "app/program.h"
#include "core/accounts.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "framework/stextbox.h"
#include "platform/db/session.h"
#include "platform/device/callerid.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// Makes the form the active window first, so that the click can give the box the focus. The box is
// emptied before typing because keyClicks adds to the text already there, and the same boxes are
// typed into again on each try.
void typeInto(QWidget* form, QLineEdit* box, const QString& text)
{
    QApplication::setActiveWindow(form);
    QTest::mouseClick(box, Qt::LeftButton);
    box->clear();
    QTest::keyClicks(box, text);
}

void tryLogin(app::Getpass* login, const QString& account, const QString& password)
{
    typeInto(login, login->accountBox(), account);
    typeInto(login, login->passwordBox(), password);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
}

} // namespace

TEST(LoginRestart, TheRefusedCountOutlivesTheProgram)
{
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
    // Taken before the folder is changed, since the current directory belongs to the whole
    // process; it is put back as the last step.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(wd.path());
    core::setWorkDir(wd.path());
    core::init(1);
    core::setMark(core::marks::screen_mode, QStringLiteral("2"));
    // Saved between the two init calls, so the settings file in the working folder already holds
    // the screen mode when either program starts.
    core::saveSettingsFile();
    core::init(0);
    device::setCallerIdFactory([] { return std::make_unique<device::StandInCallerIdBox>(); });
    const qint64 now = 1'767'000'000'000;
    core::loginThrottle().reset();
    // The lambda holds a copy of one fixed instant, so time stands still through both programs and
    // a wait can be compared to the millisecond.
    core::loginThrottle().setClock([now] { return now; });

    {
        // The block ends the first program's life before the second one is built, as two runs in a
        // row would.
        app::Program first;
        ASSERT_TRUE(first.start());
        app::Getpass* login = first.login();
        ASSERT_NE(login, nullptr);
        for (int i = 0; i < 3; ++i)
            tryLogin(login, QStringLiteral("C01"), QStringLiteral("guess"));
        // Only the account is entered and no login is pressed: the wait has to show before a
        // fourth try is made.
        typeInto(login, login->accountBox(), QStringLiteral("C01"));
        EXPECT_TRUE(login->waitLabel()->isVisible()) << "three refusals make the next try wait";
        first.shutdown();
    }
    // What the process remembers is gone, as in a new process.
    core::loginThrottle().reset();

    {
        app::Program second;
        ASSERT_TRUE(second.start());
        app::Getpass* login = second.login();
        ASSERT_NE(login, nullptr);
        typeInto(login, login->accountBox(), QStringLiteral("C01"));
        EXPECT_TRUE(login->waitLabel()->isVisible()) << "the restart forgot the refusals";
        // One second is the same wait as the 1000 ms checked below; as the clock has not moved
        // since the refusals, none of it has run off.
        EXPECT_TRUE(login->waitLabel()->text().contains(QStringLiteral("1 秒")))
            << login->waitLabel()->text().toStdString();
        EXPECT_FALSE(login->loginButton()->isEnabled());
        EXPECT_EQ(core::loginThrottle().waitMs(QStringLiteral("C01")), 1000);
        // B02 was never tried, so it has nothing to wait for: the count belongs to the account,
        // not to the workstation.
        EXPECT_EQ(core::loginThrottle().waitMs(QStringLiteral("B02")), 0);
        second.shutdown();
    }

    // The throttle and the caller-ID factory outlive this test, so both get an empty function in
    // place of the test's own.
    core::loginThrottle().setClock({});
    core::loginThrottle().reset();
    device::setCallerIdFactory({});
    qunsetenv("MEMBERPOS_KEY_FILE");
    QDir::setCurrent(previousDir);
}
