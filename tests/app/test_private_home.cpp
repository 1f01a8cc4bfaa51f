// Every test program runs with a home and XDG folders of its own: what Qt keeps for the
// user (the file dialog's history in QtProject.conf) and the installation key must never
// land in the home of the user who runs the tests.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

bool inside(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f);
}

} // namespace

TEST(PrivateHome, TheUsersHomeAndConfigFoldersAreNotTheTests)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const QString realHome = QDir::cleanPath(QString::fromLocal8Bit(user->pw_dir));
    const QString home = QDir::cleanPath(qEnvironmentVariable("HOME"));
    EXPECT_NE(home, realHome);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_FALSE(inside(home, realHome));

    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(name);
        const QString folder = qEnvironmentVariable(name);
        EXPECT_TRUE(inside(folder, home)) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Where Qt writes its own settings file.
    const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(inside(qtSettings.fileName(), home)) << qtSettings.fileName().toStdString();
    EXPECT_TRUE(
        inside(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), home));
}
