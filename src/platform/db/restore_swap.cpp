#include "platform/db/restore_swap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace memberpos::db {

namespace {

namespace fs = std::filesystem;

std::string failed(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool syncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder of a file system that cannot sync folders says EINVAL: nothing to do there.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

std::string withoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The files SQLite keeps beside a database while it writes: the rollback journal, the
// super-journal of a commit over several files, and those of the WAL mode.
bool isJournal(const std::string& name)
{
    const auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    return ends("-journal") || ends("-wal") || ends("-shm") ||
           name.find("-mj") != std::string::npos;
}

} // namespace

std::string restoreStagingFolder(const std::string& dataDir)
{
    const fs::path data(withoutSlash(dataDir));
    return (data.parent_path() / ("." + data.filename().string() + ".restore")).string();
}

std::string markRestoreReady(const std::string& dataDir)
{
    const std::string staging = restoreStagingFolder(dataDir);
    const std::string mark = staging + "/" + kRestoreReady;
    const std::string partial = mark + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed("cannot write", partial);
    static const char text[] = "every file of this folder goes into the data folder beside it\n";
    const bool ok =
        ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(partial.c_str(), mark.c_str()) != 0 ||
        !syncPath(staging)) {
        std::string error = failed("cannot write", mark);
        ::unlink(partial.c_str());
        ::unlink(mark.c_str());
        return error;
    }
    return {};
}

std::string finishRestore(const std::string& dataDir,
                          const std::function<void(const char*)>& passed)
{
    const std::string data = withoutSlash(dataDir);
    const std::string staging = restoreStagingFolder(data);
    const int dir = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno == ENOENT ? std::string() : failed("cannot open", staging);
    // Two processes starting at once: one finishes, the other then finds nothing to do.
    struct Held {
        int fd;
        ~Held() { ::close(fd); }
    } held{dir};
    if (::flock(dir, LOCK_EX) != 0)
        return failed("cannot lock", staging);
    std::error_code ec;
    const std::string mark = staging + "/" + kRestoreReady;
    if (!fs::exists(mark, ec)) {
        // Broken off before every file was on the disk: the data folder never changed.
        fs::remove_all(staging, ec);
        return ec ? "cannot remove " + staging + ": " + ec.message() : std::string();
    }
    for (const fs::directory_entry& e : fs::directory_iterator(data, ec)) {
        if (isJournal(e.path().filename().string()) && ::unlink(e.path().c_str()) != 0 &&
            errno != ENOENT)
            return failed("cannot remove", e.path().string());
    }
    if (ec)
        return "cannot read " + data + ": " + ec.message();
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(staging, ec)) {
        const std::string name = e.path().filename().string();
        if (name != kRestoreReady && name != std::string(kRestoreReady) + ".part")
            names.push_back(name);
    }
    if (ec)
        return "cannot read " + staging + ": " + ec.message();
    for (const std::string& name : names) {
        const std::string from = staging + "/" + name;
        const std::string to = data + "/" + name;
        if (::rename(from.c_str(), to.c_str()) != 0)
            return failed("cannot put in place", to);
        if (passed)
            passed("restore-placed");
    }
    if (!syncPath(data))
        return failed("cannot write", data);
    // The mark goes only once every file is in place and the data folder says so on the disk.
    if (::unlink(mark.c_str()) != 0 && errno != ENOENT)
        return failed("cannot remove", mark);
    fs::remove_all(staging, ec);
    syncPath(fs::path(data).parent_path().string());
    return {};
}

} // namespace memberpos::db
