/*
 * Gives the test programs their environment settings, names and ports that do not collide, and one
 * process-wide slot for the handler of uncaught exceptions.
 */
#include "support/testsupport.h"

#include <QtGlobal>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace memberpos::test {

// A short name: forms take folders in fields of a fixed width (40 characters, say), and a
// test types its working folder's paths into them, inside the run's own temporary folder.
TempWorkdir::TempWorkdir() : dir_(QDir::tempPath() + "/mpw-XXXXXX") {}

// Unset and empty variables both give nullopt.
static std::optional<std::string> envValue(const char* name)
{
    const QByteArray v = qgetenv(name);
    if (v.isEmpty())
        return std::nullopt;
    return v.toStdString();
}

std::optional<std::string> testPgConninfo()
{
    return envValue("MEMBERPOS_TEST_PG");
}

std::optional<std::string> testOdbcConnectionString()
{
    return envValue("MEMBERPOS_TEST_ODBC");
}

// Only the exact text "1" counts; "true" or an unset variable gives false.
bool serverRequired()
{
    return qgetenv("MEMBERPOS_TEST_SERVER_REQUIRED") == "1";
}

int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind lets the system pick a free one and getsockname reads it back.
    // If either call fails the result is 0.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// The process id separates parallel programs and the counter separates calls within one: prefix
// "sl", process 4321, first call, clock 987654321 gives "sl_4321_0_54321".
std::string uniqueName(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(now % 100000);
}

namespace {
UncaughtHandler& handlerSlot()
{
    // A local static is set up on first use, so the slot is ready whenever it is called; null
    // means no handler.
    static UncaughtHandler handler = nullptr;
    return handler;
}
} // namespace

void setUncaughtHandler(UncaughtHandler handler)
{
    handlerSlot() = handler;
}

UncaughtHandler uncaughtHandler()
{
    return handlerSlot();
}

} // namespace memberpos::test
