#include "app/program.h"
#include "app/settings_positions.h"

#include "app/getpass.h"
#include "app/mainwindow.h"
#include "app/placeholders.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "framework/stextbox.h"
#include "menu/register.h"
#include "platform/db/locks.h"
#include "platform/device/callerid.h"
#include "support/app_fixture.h"
#include "support/first_login.h"
#include "support/recorded_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;
namespace marks = core::marks;

namespace {

// A working folder whose settings file holds the given settings; the program starts in it.
struct Folder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    QString previousDir;

    explicit Folder(std::initializer_list<std::pair<core::MarkPos, const char*>> settings)
    {
        // Set before the first init, so that the settings work that follows already finds the key
        // path inside the temp folder.
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        previousDir = QDir::currentPath();
        QDir::setCurrent(wd.path());
        core::setWorkDir(wd.path());
        // The marks are changed and saved between init(1) and init(0), which leaves them in the
        // file for the program's own start to read.
        core::init(1);
        for (const auto& [at, value] : settings)
            core::setMark(at, QString::fromLatin1(value));
        core::saveSettingsFile();
        core::init(0);
    }
    // The factory goes first because it may hold references to locals of the test. The current
    // directory is moved back before the members, the temp folder among them, are destroyed.
    ~Folder()
    {
        device::setCallerIdFactory({});
        qunsetenv("MEMBERPOS_KEY_FILE");
        QDir::setCurrent(previousDir);
    }
};

// The back-office menu and the about box registered as the program registers them, for
// the test's life; the next test starts from the screens it had.
struct MenuForms {
    QStringList before = framework::registeredForms();
    MenuForms() { menu::registerMenuForms(); }
    ~MenuForms()
    {
        for (const QString& name : framework::registeredForms())
            if (!before.contains(name))
                framework::unregisterForm(name);
    }
    MenuForms(const MenuForms&) = delete;
    MenuForms& operator=(const MenuForms&) = delete;
};

void typeInto(QWidget* form, QWidget* box, const QString& text)
{
    // The form is made active so that the click can give the box the keyboard focus before the
    // keys are sent.
    QApplication::setActiveWindow(form);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, text);
}

} // namespace

TEST(Program, StartsToTheLoginAndEndsThroughIt)
{
    Folder folder{{marks::screen_mode, "2"}, {marks::invoice_wizard, "2"}, {marks::oplog_on, "1"}};
    const MenuForms forms;
    // The program's own back-office menu, left by its logout key as soon as it shows.
    test::RecordedForm menu{QStringLiteral("funmp")};
    framework::setOpenObserver([](framework::Stdforms& f) {
        if (f.formName() != u"funmp")
            return;
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        QTimer::singleShot(0, &f, [&f] {
            QTest::mouseClick(f.findChild<QAbstractButton*>(QStringLiteral("cmdLogout")),
                              Qt::LeftButton);
        });
    });
    device::StandInCallerIdBox* box = nullptr;
    device::setCallerIdFactory([&] {
        auto b = std::make_unique<device::StandInCallerIdBox>();
        box = b.get();
        return b;
    });

    app::Program program;
    ASSERT_TRUE(program.start());
    QApplication::processEvents();
    app::MainWindow* main = program.mainWindow();
    app::Getpass* login = program.login();
    ASSERT_TRUE(main && login);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->size(), QSize(1280, 800));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("軟體版本:V06.00.0214")));
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->size(), QSize(1280, 800));
    EXPECT_EQ(login->parentWidget(), main);
    const auto& g = core::globals();
    EXPECT_EQ(g._checkmode, 4);
    EXPECT_EQ(g._helpwidth, 1280);
    EXPECT_EQ(g._xtouchset, 4);
    EXPECT_EQ(core::getmark(61, 1), QStringLiteral("1"));
    ASSERT_NE(program.callerId(), nullptr);
    EXPECT_EQ(program.camera(), nullptr);
    // The running workstation has its log open: another one cannot take it alone.
    EXPECT_TRUE(db::defaultConnection().tableExists("syskvlog"));
    auto other = db::makeLockManager(db::defaultConnection().config());
    EXPECT_FALSE(other->tryUse("sys", db::UseMode::Exclusive));
    other.reset();

    typeInto(login, login->accountBox(), QStringLiteral("5831"));
    typeInto(login, login->passwordBox(), QStringLiteral("5831"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    framework::setOpenObserver({});
    ASSERT_EQ(menu.calls.size(), 1);
    EXPECT_EQ(menu.calls[0], (QVariantList{1280, 800}));
    EXPECT_FALSE(program.ended());

    QTest::mouseClick(login->exitButton(), Qt::LeftButton);
    EXPECT_TRUE(program.ended());
    program.run(); // the loop has nothing left to wait for
    program.shutdown();
    EXPECT_EQ(box->freed(), 1);
    EXPECT_TRUE(main->windowTitle().isEmpty());
    EXPECT_FALSE(main->wallpaperShown());
    EXPECT_FALSE(core::globals()._xverno.has_value());
    EXPECT_FALSE(db::hasDefaultConnection());
}

TEST(Program, ANameNoScreenIsRegisteredUnderSaysSo)
{
    Folder folder{{marks::invoice_wizard, "1"}, {marks::photo_wizard, "1"}};
    app::Program program;
    ASSERT_TRUE(program.start());
    EXPECT_EQ(program.callerId(), nullptr) << "no caller-ID box with invoices on";
    EXPECT_NE(program.camera(), nullptr);
    // screen_mode '0': the login covers the screen's work area, which the maximised main
    // window gets once a window manager has placed it.
    EXPECT_EQ(program.login()->size(), program.mainWindow()->screen()->availableGeometry().size());

    // The placeholder the back-office menu opens for a tile whose form is not built, and a
    // name no form is registered under: both say so under the screen's title. The start
    // plans no screen: every screen the program opens is built.
    QString said;
    bool placeholder = false;
    framework::setOpenObserver([&](framework::Stdforms& form) {
        placeholder = qobject_cast<framework::NotYetAvailable*>(&form) != nullptr;
        QTimer::singleShot(0, &form, [&form, &said] {
            said = form.findChild<QLabel*>(QStringLiteral("message"))->text();
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("cmdBack")),
                              Qt::LeftButton);
        });
    });
    EXPECT_TRUE(framework::openForm(QString::fromLatin1(app::kPlaceholderScreen),
                                    {QStringLiteral("nosuchform"), QStringLiteral("會員列印")})
                    .has_value());
    EXPECT_TRUE(placeholder);
    EXPECT_TRUE(said.contains(QStringLiteral("尚未開放")));
    said.clear();
    placeholder = false;
    EXPECT_TRUE(framework::plannedForms().isEmpty())
        << framework::plannedForms().join(u' ').toStdString();
    EXPECT_FALSE(framework::openForm(QStringLiteral("nosuchform")).has_value());
    EXPECT_TRUE(placeholder);
    EXPECT_EQ(said, QStringLiteral("nosuchform\n此畫面尚未開放使用"));
    framework::setOpenObserver({});
    // The start registers no placeholder under the names of the login's own screens, which
    // are built and registered by their folders (the form names test sees the program
    // register them), and none of them is planned.
    for (const char* name : {"funmp", "output4", "seekpossch"}) {
        EXPECT_FALSE(framework::formExists(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(framework::plannedForms().contains(QString::fromLatin1(name))) << name;
    }
    QTest::mouseClick(program.login()->exitButton(), Qt::LeftButton);
    EXPECT_TRUE(program.ended());
}

// A file of the store that is not a database (the anchor or one of the four) stops the
// start with a message naming it, in the language of the settings file.
TEST(Program, AStoreFileThatIsNoDatabaseIsNamedInTheProgramsLanguage)
{
    for (const char* file : {"data/store.db", "data/st.db"}) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(file) + (english ? " english" : " chinese"));
            Folder folder{{marks::english_ui, english ? "!" : " "}};
            const QString path = folder.wd.file(QString::fromLatin1(file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(QByteArray(4096, 'x'));
            bad.close();
            app::Program program;
            EXPECT_FALSE(program.start());
            EXPECT_EQ(program.exitCode(), 1);
            EXPECT_EQ(program.mainWindow(), nullptr);
            ASSERT_FALSE(folder.messages->shown().empty());
            EXPECT_EQ(folder.messages->last().text,
                      (english ? QStringLiteral("The database file cannot be opened: %1 is not a "
                                                "database or is damaged")
                               : QStringLiteral("資料庫檔案無法開啟:%1 不是資料庫檔案或已損壞"))
                          .arg(path));
        }
    }
}

// A first-login code the login could never take (the account keeps ten characters) is
// refused at the start in the program's language, naming the limit; one of ten logs in.
TEST(Program, AFirstLoginCodeLongerThanTheAccountIsRefusedAtTheStart)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        Folder folder{{marks::english_ui, english ? "!" : " "}};
        {
            QSettings ini(core::installConfigPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("login/first_login_code"), QStringLiteral("ABCDEFGHIJK"));
        }
        app::Program program;
        EXPECT_FALSE(program.start());
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.mainWindow(), nullptr);
        EXPECT_FALSE(db::hasDefaultConnection());
        ASSERT_FALSE(folder.messages->shown().empty());
        EXPECT_EQ(folder.messages->last().text,
                  english ? QStringLiteral("The first-login code of install.ini ([login] "
                                           "first_login_code) is longer than 10 characters and "
                                           "could never log in; shorten it, then start the "
                                           "program again")
                          : QStringLiteral("install.ini 的首次登入代碼([login] first_login_code)"
                                           "超過 10 個字元,無法登入;請改短後再啟動本系統"));
    }

    Folder folder{};
    {
        QSettings ini(core::installConfigPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("login/first_login_code"), QStringLiteral("ABCDEFGHIJ"));
    }
    const MenuForms forms;
    test::RecordedForm menu{QStringLiteral("funmp")};
    framework::setOpenObserver([](framework::Stdforms& f) {
        if (f.formName() == u"funmp")
            QTimer::singleShot(0, &f, [&f] {
                QTest::mouseClick(f.findChild<QAbstractButton*>(QStringLiteral("cmdLogout")),
                                  Qt::LeftButton);
            });
    });
    app::Program program;
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(folder.messages->shown().empty());
    test::logInWithTheFirstLoginCode(*program.login());
    framework::setOpenObserver({});
    EXPECT_EQ(menu.calls.size(), 1) << "a code of ten characters logs in";
    QTest::mouseClick(program.login()->exitButton(), Qt::LeftButton);
    program.shutdown();
}

TEST(Program, EndsBeforeTheMainWindowWhenTheRebuildIsRefusedOrTheConsoleIsAsked)
{
    {
        Folder folder{{marks::rebuild_on_upgrade, "!"}};
        // Queued before start(), because the question is asked and answered inside that call.
        folder.messages->answer(core::kAnswerNo);
        app::Program program;
        EXPECT_FALSE(program.start());
        EXPECT_EQ(program.mainWindow(), nullptr);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(folder.messages->last().text, QStringLiteral("請重新確認後再執行本系統!"));
        EXPECT_FALSE(db::hasDefaultConnection());
    }
    {
        Folder folder{};
        // An empty file of this name in the working folder is enough to make start() return false
        // before a main window exists.
        QFile marker(folder.wd.file("sysinit.exe"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        app::Program program;
        EXPECT_FALSE(program.start());
        EXPECT_EQ(program.mainWindow(), nullptr);
        EXPECT_FALSE(db::hasDefaultConnection());
    }
}
