#pragma once
// Shared helpers of the test programs.
#include <QString>

class QObject;
#include <QDir>
#include <QTemporaryDir>
#include <optional>
#include <string>

namespace memberpos::test {

// A fresh working folder in a temporary directory; removed when it goes out of scope.
class TempWorkdir {
public:
    TempWorkdir();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    std::string stdPath() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

// libpq connection string of the test PostgreSQL server that scripts/test starts
// (MEMBERPOS_TEST_PG); empty when no server was started.
std::optional<std::string> testPgConninfo();

// ODBC connection string of the same server through psqlODBC (MEMBERPOS_TEST_ODBC).
std::optional<std::string> testOdbcConnectionString();

// A name unique to this test process and call, for schemas or databases of the shared server.
std::string uniqueName(const std::string& prefix);

// True when the tests must not skip for want of the server (set by scripts/test).
bool serverRequired();

// A loopback port that nothing listens on (bound and let go at once); 0 if none was free.
int freeLoopbackPort();

// What the test programs' application does with an error that escapes an event it
// delivers: the program's own error boundary, once a test of forms installs it
// (support/forms.h); without one the error ends the test program.
using UncaughtHandler = void (*)(QObject* receiver) noexcept;
void setUncaughtHandler(UncaughtHandler handler);
UncaughtHandler uncaughtHandler();

} // namespace memberpos::test

// Skips the current test when the PostgreSQL test server is absent, or fails it when
// scripts/test promised one.
#define MEMBERPOS_REQUIRE_PG()                                                                     \
    do {                                                                                           \
        if (!memberpos::test::testPgConninfo()) {                                                  \
            if (memberpos::test::serverRequired())                                                 \
                FAIL() << "MEMBERPOS_TEST_PG is not set";                                          \
            GTEST_SKIP() << "no PostgreSQL test server (run scripts/test)";                        \
        }                                                                                          \
    } while (0)

#define MEMBERPOS_REQUIRE_ODBC()                                                                   \
    do {                                                                                           \
        if (!memberpos::test::testOdbcConnectionString()) {                                        \
            if (memberpos::test::serverRequired())                                                 \
                FAIL() << "MEMBERPOS_TEST_ODBC is not set";                                        \
            GTEST_SKIP() << "no ODBC test server (run scripts/test)";                              \
        }                                                                                          \
    } while (0)
