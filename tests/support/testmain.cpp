// Test programs share this main: a QApplication (offscreen under ctest) so widget,
// event-loop and timer code runs in any test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "support/testsupport.h"

namespace {

// The home of the test program that started this one (a worker), if any.
constexpr char kHomeVariable[] = "MEMBERPOS_TEST_HOME";

// Events are delivered inside the error boundary the tests of forms install, as the
// program delivers them inside its own.
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        const memberpos::test::UncaughtHandler handler = memberpos::test::uncaughtHandler();
        if (!handler)
            return QApplication::notify(receiver, event);
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            handler(receiver);
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests find their fixtures under the source tree wherever ctest runs them.
    if (qEnvironmentVariableIsEmpty("MEMBERPOS_SOURCE_DIR"))
        qputenv("MEMBERPOS_SOURCE_DIR", MEMBERPOS_SOURCE_ROOT);
    // A home of its own for every test program, with its XDG folders made: Qt's settings
    // file (the file dialog's history), the installation key and whatever a library keeps
    // for the user land there, never in the home of the user who runs the tests. The
    // runtime folder, private as Qt wants it, also keeps Qt quiet without a desktop session.
    // A worker (the program started again by one of its tests) lives in its parent's home:
    // it is often killed, and a home of its own would then be left behind. The parent alone
    // removes the home.
    std::optional<QTemporaryDir> ownHome;
    QString home = qEnvironmentVariable(kHomeVariable);
    if (home.isEmpty() || !QFileInfo(home).isDir()) {
        ownHome.emplace(QDir::tempPath() + QStringLiteral("/memberpos-home-XXXXXX"));
        if (!ownHome->isValid()) {
            std::fprintf(stderr, "cannot make a home folder for the tests\n");
            return 1;
        }
        home = ownHome->path();
        qputenv(kHomeVariable, QFile::encodeName(home));
    }
    qputenv("HOME", QFile::encodeName(home));
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_CONFIG_HOME", ".config"}, {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},   {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, folder] : folders) {
        const QString path = QDir(home).filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
