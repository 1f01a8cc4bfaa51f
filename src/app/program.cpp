#include "app/program.h"

#include "app/getpass.h"
#include "app/logarchive.h"
#include "app/mainwindow.h"
#include "app/messages.h"
#include "app/placeholders.h"
#include "app/startup.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "platform/device/callerid.h"
#include "platform/device/videocapture.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTime>
#include <QTimer>
#include <algorithm>

namespace memberpos::app {

namespace marks = core::marks;

namespace {

// The screen install.ini starts in place of the login ([start] screen=...): only the class
// check-in kiosk, which no other screen opens; any other value starts the login.
QString startScreen()
{
    QSettings ini(core::installConfigPath(), QSettings::IniFormat);
    const QString screen = ini.value(QStringLiteral("start/screen")).toString().trimmed().toLower();
    return screen == u"csmonitor" && framework::formExists(screen) ? screen : QString();
}

// The first-login code is typed as the account as well as the password, and the account
// field keeps only its first ten characters: a longer code could never log in, so the
// start refuses it, naming the limit, instead of a login that fails for ever.
bool firstLoginCodeFits()
{
    constexpr int limit = std::min(core::kAccountWidth, core::kPasswordWidth);
    if (core::firstLoginCode().size() <= limit)
        return true;
    core::msgbox(core::text(msg::firstLoginCodeTooLong).arg(limit));
    return false;
}

} // namespace

Program::Program() = default;

Program::~Program()
{
    if (storeOpen_ || runtimeUp_)
        shutdown();
}

bool Program::start()
{
    auto& g = core::globals();
    core::setWorkDir(QDir::currentPath());
    installHooks();
    if (!openWorkingStore()) {
        exitCode_ = 1;
        return false;
    }
    storeOpen_ = true;
    if (core::init(1) == core::InitResult::EndProgram) {
        closeWorkingStore();
        storeOpen_ = false;
        return false;
    }
    runtimeUp_ = true;
    applySettingsToLayers();
    if (!firstLoginCodeFits()) {
        closeWorkingStore();
        storeOpen_ = runtimeUp_ = false;
        exitCode_ = 1;
        return false;
    }
    if (!operatingSystemGate()) {
        closeWorkingStore();
        storeOpen_ = runtimeUp_ = false;
        return false;
    }
    // The other globals of the start took their start values in init.
    g._xverno = QString::fromLatin1(kProgramVersion);
    applySearchPath();
    if (!rebuildOnVersionChange()) {
        closeWorkingStore();
        storeOpen_ = runtimeUp_ = false;
        return false;
    }

    main_ = std::make_unique<MainWindow>();
    main_->dress();

    if (core::markChar(marks::oplog_on) == QLatin1Char('1') && db::hasDefaultConnection()) {
        db::Connection& c = db::defaultConnection();
        archiveOperationLog(c, db::locksFor(c), g._xtoday, QTime::currentTime().hour());
    }

    applyRunningDefaults();

    QScreen* screen = main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    const QSize dressed = dressedSize(screen);
    const int windowWidth = dressed.isEmpty() ? main_->width() : dressed.width();
    const TouchClass touch =
        touchLayoutClass(windowWidth, screen ? screen->geometry().width() : windowWidth);
    g._checkmode = touch.checkmode;
    g._helpwidth = touch.helpwidth;
    g._xtouchset = g._checkmode;

    if (core::markChar(marks::invoice_wizard) == QLatin1Char('2'))
        callerId_ = device::makeCallerIdBox();

    registerPlaceholderScreens();
    QSize size = screenModeSize(core::markChar(marks::screen_mode));
    // The maximised main window has its final size only once the window manager has
    // acted; the screen's work area is known now.
    if (size.isEmpty())
        size = screen ? screen->availableGeometry().size() : main_->size();
    if (const QString screen = startScreen(); !screen.isEmpty()) {
        // The kiosk ends the program when it is left (after a staff confirmation).
        QTimer::singleShot(0, this, [this, screen] {
            framework::openForm(screen, {0, 0}, main_.get());
            ended_ = true;
            emit finished();
        });
        return true;
    }
    login_ = std::make_unique<Getpass>(size.width(), size.height(), main_.get());
    connect(login_.get(), &Getpass::programEnded, this, [this] {
        ended_ = true;
        emit finished();
    });
    login_->open();
    login_->show();

    if (core::markChar(marks::photo_wizard) == QLatin1Char('1'))
        camera_ = device::makeVideoCapture();
    return true;
}

void Program::run()
{
    // If the login form ended the program before this point, finished() has already been emitted
    // and the loop would never quit.
    if (ended_)
        return;
    QEventLoop loop;
    connect(this, &Program::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void Program::shutdown()
{
    if (callerId_)
        callerId_->freeDevice();
    // The run-time is ended and the login form destroyed while the store is still open; closing
    // the store comes after both.
    if (runtimeUp_)
        core::init(0);
    runtimeUp_ = false;
    login_.reset();
    if (storeOpen_)
        closeWorkingStore();
    storeOpen_ = false;
    if (main_)
        main_->undress();
}

int runProgram()
{
    Program program;
    if (!program.start())
        return program.exitCode();
    program.run();
    program.shutdown();
    return 0;
}

} // namespace memberpos::app
