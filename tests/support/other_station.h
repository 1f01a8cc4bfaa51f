#pragma once
// Another workstation: a child process that holds the shared use of one database for as
// long as the object lives, as a second counter with the database open does.
#include "platform/db/locks.h"

#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace memberpos::test {

class OtherStation {
public:
    OtherStation(const db::StoreConfig& cfg, const char* database)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char answer = 'F';
            std::unique_ptr<db::LockManager> m;
            try {
                m = db::makeLockManager(cfg);
                answer = m->tryUse(database, db::UseMode::Shared) ? 'R' : 'N';
            } catch (...) {
            }
            (void)!::write(up[1], &answer, 1);
            char c = 0;
            (void)!::read(down[0], &c, 1);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        from_ = up[0];
        to_ = down[1];
        char c = 0;
        state_ = ::read(from_, &c, 1) == 1 ? c : 'F';
    }
    ~OtherStation()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(from_);
        ::close(to_);
    }
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;
    // The child took the database's shared use.
    bool holds() const { return state_ == 'R'; }

private:
    pid_t pid_ = -1;
    int from_ = -1;
    int to_ = -1;
    char state_ = 'F';
};

} // namespace memberpos::test
