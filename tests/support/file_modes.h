#pragma once
// Reading back the mode and group of a file the program made, under a umask of the test's
// choosing.
#include <QFile>
#include <QString>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace memberpos::test {

// A group this process belongs to, preferably not its own, so that the group a file
// carries shows it was given.
inline gid_t sharedGroup()
{
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    if (!groups.empty())
        groups.resize(size_t(getgroups(int(groups.size()), groups.data())));
    for (gid_t g : groups)
        if (g != getegid())
            return g;
    return getegid();
}

struct Umask {
    mode_t previous;
    explicit Umask(mode_t m) : previous(umask(m)) {}
    ~Umask() { umask(previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
};

struct FileStat {
    bool exists = false;
    mode_t mode = 0;
    gid_t group = 0;
};

inline FileStat statOf(const QString& path)
{
    struct stat st {};
    FileStat s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.mode = st.st_mode & 07777;
    s.group = st.st_gid;
    return s;
}

} // namespace memberpos::test
