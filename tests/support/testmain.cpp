// Test programs share this main: a QApplication (offscreen under ctest) so widget,
// event-loop and timer code runs in any test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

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
    // A private runtime folder keeps Qt quiet on machines without a desktop session.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toUtf8() + "/memberpos-runtime-" +
                               QByteArray::number(qint64(::getuid()));
        QDir().mkpath(QString::fromUtf8(dir));
        QFile::setPermissions(QString::fromUtf8(dir), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
