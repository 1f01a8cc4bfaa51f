#pragma once
// Locks between workstations: record locks, file locks (a whole table) and the use of a
// database (shared while a process has it open, exclusive for maintenance and tables
// opened alone). Every lock belongs to its holder's operating-system object (an open
// file description, a database session), so it vanishes the moment the holder dies:
// a crashed workstation never leaves a stale lock behind.
//
// Embedded store (SQLite): POSIX byte-range locks on side files.
//   <dataDir>/locks/<table>.lck  byte n (n >= 1) = record n; bytes 1.. to the end = file lock
//   <dataDir>/<db>.use           read lock = shared use, write lock = exclusive use
// Open-file-description locks are used, so two LockManagers of one process exclude each
// other exactly as two workstations do.
//
// Shared store (PostgreSQL): session-level advisory locks on a connection of the lock
// manager's own, so a statement error or a rollback on the data connection never touches
// them. Key spaces are kept apart: (int4 class, int4 id) for file and use locks, the
// bigint form for record locks. A record lock also holds the table's file key shared, so
// a file lock and another holder's record lock exclude each other. Keys include the
// store's schema prefix, so separate stores on one server never meet.
//
// A lost lock session (the server restarted) takes every lock of the holder with it. The
// next request opens a new session: shared use of the databases that were in use is taken
// again at once, but a record or file lock is never taken again behind its holder's back,
// since another workstation may have had it in between. Such a lost lock is reported once,
// by a DbError(Connection) from the next request that names it (locking it again, unlocking
// it, unlocking its table, or any use request for a database held exclusively before), and
// the holds* queries no longer count it. A release is the holder's last word: one that
// cannot reach the lock session (or breaks with it) still forgets the lock, so a later
// holder of the table is never told of a loss that was not its own.
//
// Record numbers: a table's own record number (the SQLite rowid) where the table has one;
// otherwise recordKeyOf() of the row's key text, a stable 63-bit hash (equal keys give the
// same number on every workstation and in every run). A table uses one or the other.
#include "platform/db/connection.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

// Lock number of a row identified by key text rather than a record number: >= 1.
std::int64_t recordKeyOf(std::string_view key);

enum class UseMode { None, Shared, Exclusive };

// One lock holder: in the program, one per workstation process (see locksFor); tests make
// several to stand for several workstations. Not copyable; locks go when it is destroyed.
// Every try* call returns at once: true when held, false when another holder has it.
// Failures other than a refused lock (lock folder not writable, lock connection lost)
// throw DbError.
class LockManager {
public:
    virtual ~LockManager() = default;
    LockManager(const LockManager&) = delete;
    LockManager& operator=(const LockManager&) = delete;

    virtual Engine engine() const = 0;

    // Several record locks may be held at once; locking a record already held succeeds.
    // A record lock is refused while another holder has the record or the file locked.
    bool tryLockRecord(std::string_view table, std::int64_t record);
    void unlockRecord(std::string_view table, std::int64_t record);

    // The whole table: refused while another holder has any record or the file locked.
    // The holder's own record locks do not stand in its way and survive unlockFile.
    bool tryLockFile(std::string_view table);
    void unlockFile(std::string_view table);

    // Every record lock and the file lock held on a table; nothing happens when none is held.
    void unlockTable(std::string_view table);
    void unlockAll();

    bool holdsRecord(std::string_view table, std::int64_t record) const;
    bool holdsFile(std::string_view table) const;
    std::vector<std::int64_t> heldRecords(std::string_view table) const;

    // Use of a database ("st", "ga", "mp", "oi"): Shared is refused while another holder
    // uses it exclusively, Exclusive while any other holder uses it at all. Going from
    // Exclusive back to Shared never gives the database up in between. None releases.
    bool tryUse(std::string_view database, UseMode mode);
    UseMode use(std::string_view database) const;

protected:
    LockManager() = default;

    // Engine primitives; called under the manager's mutex with the state below as it was
    // before the change. Return false only when another holder has the lock.
    virtual bool lockRecordImpl(const std::string& table, std::int64_t record) = 0;
    virtual void unlockRecordImpl(const std::string& table, std::int64_t record) = 0;
    virtual bool lockFileImpl(const std::string& table) = 0;
    virtual void unlockFileImpl(const std::string& table) = 0;
    virtual bool useImpl(const std::string& database, UseMode from, UseMode to) = 0;
    // Called under the mutex before each request: an engine whose lock session was lost
    // calls sessionLost(), opens a new session and calls sessionBack(). Throws
    // DbError(Connection) when it cannot.
    virtual void checkSession() {}
    // Every lock held so far is gone: record and file locks and exclusive use become lost
    // ones; the databases in use are remembered for sessionBack(), which asks for their
    // shared use again on the new session.
    void sessionLost();
    void sessionBack();

    struct TableLocks {
        bool file = false;
        std::set<std::int64_t> records;
    };
    const TableLocks* locksOf(const std::string& table) const;

private:
    bool takeLost(const std::string& table, std::int64_t record, bool file);
    void releasing(const std::function<void()>& forget);
    void unlockedAnyway(const std::function<void()>& release, const std::function<void()>& forget);
    void forgetFile(const std::string& table);
    void forgetRecord(const std::string& table, std::int64_t record);

    mutable std::mutex mutex_;
    std::map<std::string, TableLocks, std::less<>> tables_;
    std::map<std::string, UseMode, std::less<>> use_;
    std::map<std::string, TableLocks, std::less<>> lostTables_;
    std::set<std::string, std::less<>> lostExclusive_;
    std::set<std::string, std::less<>> useAgain_;
};

// A new lock holder for the store the configuration names. For PostgreSQL it opens its
// own connection from config.pgConninfo. Throws DbError(Connection) when that fails.
std::unique_ptr<LockManager> makeLockManager(const StoreConfig& config);

// The process's lock holder for a connection: made on first use, holding shared use of
// the four databases for as long as the connection lives (a database held exclusively by
// another workstation is left out and refused again when a table of it is opened).
// Call it right after the store is opened so other workstations see the databases in use,
// and releaseLocksFor before the connection is destroyed. A holder is only handed out for
// the store it was made for, so a new connection never inherits the locks of an old one.
LockManager& locksFor(Connection& connection);
// The same holder, shared: tables keep it alive while they are open.
std::shared_ptr<LockManager> sharedLocksFor(Connection& connection);
// Forgets the holder of a connection that is being closed; its locks go with it once the
// last table that uses it has closed.
void releaseLocksFor(Connection& connection);

// How a refused lock is retried. One attempt keeps trying for `attempt`; when it still
// fails, askRetry is called with the message (a text led by the message kind code, for
// the shared message box) and answers true to try again or false to give up. Without
// askRetry (no user interface) the attempts stop after `unattendedAttempts`.
struct LockWait {
    std::function<bool(const std::string& message)> askRetry;
    std::chrono::milliseconds attempt{1000};
    int unattendedAttempts = 5;
};

// Runs tryOnce until it returns true (true), or until the user or the attempt limit gives
// up (false). Pauses between tries start short and grow, so a lock held for a moment is
// had within about a millisecond.
bool acquireWithRetry(const std::function<bool()>& tryOnce, const std::string& message,
                      const LockWait& wait);

} // namespace memberpos::db
