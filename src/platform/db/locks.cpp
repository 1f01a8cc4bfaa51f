#include "platform/db/locks.h"

#include "platform/db/filelock.h"
#include "platform/text/blanks.h"

#include "platform/settings/private_files.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace memberpos::db {

namespace {

constexpr std::uint64_t fnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t fnvPrime = 1099511628211ULL;

// The hash can be carried on: passing an earlier result as h gives the hash of both texts joined.
// Overflow simply wraps, as the arithmetic is unsigned.
std::uint64_t fnv1a(std::string_view text, std::uint64_t h = fnvOffset)
{
    for (unsigned char c : text) {
        h ^= c;
        h *= fnvPrime;
    }
    return h;
}

// Lock files and keys are made from table and database names, so only plain identifiers
// may reach them (never a path).
void checkLockName(std::string_view name)
{
    // Upper case is refused as well, so one table cannot end up with two locks under spellings
    // that differ in case.
    const bool ok =
        !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
    if (!ok)
        throw DbError(DbError::Kind::NotFound,
                      "not a table or database name for a lock: '" + std::string(name) + "'");
}

// Record 0 would fall outside the table lock, which starts at byte 1, and the highest value would
// overflow the record + 1 in unlockFileImpl.
void checkRecord(std::int64_t record)
{
    if (record < 1 || record == std::numeric_limits<std::int64_t>::max())
        throw DbError(DbError::Kind::Other,
                      "no current record to lock (record " + std::to_string(record) + ")");
}

[[noreturn]] void throwLost(const std::string& what)
{
    throw DbError(DbError::Kind::Connection,
                  what + " was lost when the connection to the shared store broke");
}

} // namespace

std::int64_t recordKeyOf(std::string_view key)
{
    // Trailing blanks do not make a different key (texts compare blank-padded).
    key = text::rightTrimmed(key);
    auto n = static_cast<std::int64_t>(fnv1a(key) >> 1); // 63 bits
    if (n < 1)
        n = 1;
    if (n == std::numeric_limits<std::int64_t>::max())
        n -= 1;
    return n;
}

// ---- shared bookkeeping ----------------------------------------------------------------

const LockManager::TableLocks* LockManager::locksOf(const std::string& table) const
{
    // Takes no guard itself: the Impl methods call this while the public method above them holds
    // mutex_.
    auto it = tables_.find(table);
    return it == tables_.end() ? nullptr : &it->second;
}

bool LockManager::takeLost(const std::string& table, std::int64_t record, bool file)
{
    auto it = lostTables_.find(table);
    if (it == lostTables_.end())
        return false;
    TableLocks& lost = it->second;
    const bool found = file ? std::exchange(lost.file, false) : lost.records.erase(record) > 0;
    if (!lost.file && lost.records.empty())
        lostTables_.erase(it);
    return found;
}

// A release is the holder's last word on its lock. When the lock session cannot be had for
// it (the server is still away) or breaks during it, the lock went with the session all the
// same: it is forgotten here, so the next holder of the table, in a save of its own that
// has written nothing under it, is not told of a lost lock that was never its own.
void LockManager::releasing(const std::function<void()>& forget)
{
    try {
        checkSession();
    } catch (const DbError&) {
        forget();
        throw;
    }
}

void LockManager::unlockedAnyway(const std::function<void()>& release,
                                 const std::function<void()>& forget)
{
    try {
        release();
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Connection)
            forget();
        throw;
    }
}

void LockManager::forgetFile(const std::string& table)
{
    takeLost(table, 0, true);
    if (auto it = tables_.find(table); it != tables_.end())
        it->second.file = false;
}

void LockManager::forgetRecord(const std::string& table, std::int64_t record)
{
    takeLost(table, record, false);
    if (auto it = tables_.find(table); it != tables_.end())
        it->second.records.erase(record);
}

void LockManager::sessionLost()
{
    for (const auto& [name, held] : tables_) {
        if (!held.file && held.records.empty())
            continue;
        TableLocks& lost = lostTables_[name];
        lost.file = lost.file || held.file;
        lost.records.insert(held.records.begin(), held.records.end());
    }
    tables_.clear();
    for (const auto& [name, mode] : use_) {
        if (mode == UseMode::Exclusive)
            lostExclusive_.insert(name);
        if (mode != UseMode::None)
            useAgain_.insert(name);
    }
    use_.clear();
}

void LockManager::sessionBack()
{
    const std::set<std::string, std::less<>> names = std::move(useAgain_);
    useAgain_.clear();
    for (const std::string& name : names) {
        if (useImpl(name, UseMode::None, UseMode::Shared))
            use_[name] = UseMode::Shared;
    }
}

bool LockManager::tryLockRecord(std::string_view table, std::int64_t record)
{
    checkLockName(table);
    checkRecord(record);
    std::lock_guard guard(mutex_);
    checkSession();
    const std::string name(table);
    if (takeLost(name, record, false))
        throwLost("the lock on record " + std::to_string(record) + " of " + name);
    auto& t = tables_[name];
    if (t.records.count(record))
        return true;
    if (!lockRecordImpl(name, record))
        return false;
    t.records.insert(record);
    return true;
}

void LockManager::unlockRecord(std::string_view table, std::int64_t record)
{
    std::lock_guard guard(mutex_);
    const std::string name(table);
    releasing([&] { forgetRecord(name, record); });
    if (takeLost(name, record, false))
        throwLost("the lock on record " + std::to_string(record) + " of " + name);
    auto it = tables_.find(table);
    if (it == tables_.end() || !it->second.records.count(record))
        return;
    unlockedAnyway([&] { unlockRecordImpl(it->first, record); },
                   [&] { forgetRecord(name, record); });
    it->second.records.erase(record);
}

bool LockManager::tryLockFile(std::string_view table)
{
    checkLockName(table);
    std::lock_guard guard(mutex_);
    checkSession();
    const std::string name(table);
    if (takeLost(name, 0, true))
        throwLost("the file lock on " + name);
    auto& t = tables_[name];
    if (t.file)
        return true;
    if (!lockFileImpl(name))
        return false;
    t.file = true;
    return true;
}

void LockManager::unlockFile(std::string_view table)
{
    std::lock_guard guard(mutex_);
    const std::string name(table);
    releasing([&] { forgetFile(name); });
    if (takeLost(name, 0, true))
        throwLost("the file lock on " + name);
    auto it = tables_.find(table);
    if (it == tables_.end() || !it->second.file)
        return;
    unlockedAnyway([&] { unlockFileImpl(it->first); }, [&] { forgetFile(name); });
    it->second.file = false;
}

void LockManager::unlockTable(std::string_view table)
{
    std::lock_guard guard(mutex_);
    releasing([&] {
        lostTables_.erase(std::string(table));
        tables_.erase(std::string(table));
    });
    // What was lost is reported after the locks still held have gone.
    bool lost = false;
    if (auto l = lostTables_.find(table); l != lostTables_.end()) {
        lostTables_.erase(l);
        lost = true;
    }
    auto it = tables_.find(table);
    if (it == tables_.end()) {
        if (lost)
            throwLost("the locks on " + std::string(table));
        return;
    }
    unlockedAnyway(
        [&] {
            // File first: its release keeps the bytes of held records, which go next.
            if (it->second.file) {
                unlockFileImpl(it->first);
                it->second.file = false;
            }
            while (!it->second.records.empty()) {
                const auto record = *it->second.records.begin();
                unlockRecordImpl(it->first, record);
                it->second.records.erase(it->second.records.begin());
            }
        },
        [&] { it->second = TableLocks{}; });
    if (lost)
        throwLost("the locks on " + std::string(table));
}

void LockManager::unlockAll()
{
    std::vector<std::string> names;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [name, locks] : tables_)
            names.push_back(name);
        for (const auto& [name, locks] : lostTables_)
            names.push_back(name);
    }
    // Every table is let go even when one reports a lost lock; the first report follows.
    std::optional<DbError> failed;
    for (const auto& name : names) {
        try {
            unlockTable(name);
        } catch (const DbError& e) {
            if (!failed)
                failed = e;
        }
    }
    if (failed)
        throw *failed;
}

bool LockManager::holdsRecord(std::string_view table, std::int64_t record) const
{
    std::lock_guard guard(mutex_);
    auto it = tables_.find(table);
    return it != tables_.end() && (it->second.records.count(record) > 0);
}

bool LockManager::holdsFile(std::string_view table) const
{
    std::lock_guard guard(mutex_);
    auto it = tables_.find(table);
    return it != tables_.end() && it->second.file;
}

std::vector<std::int64_t> LockManager::heldRecords(std::string_view table) const
{
    std::lock_guard guard(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end())
        return {};
    return {it->second.records.begin(), it->second.records.end()};
}

bool LockManager::tryUse(std::string_view database, UseMode mode)
{
    checkLockName(database);
    std::lock_guard guard(mutex_);
    checkSession();
    const std::string name(database);
    if (lostExclusive_.erase(name) > 0)
        throwLost("the exclusive use of database " + name);
    auto it = use_.find(name);
    const UseMode from = it == use_.end() ? UseMode::None : it->second;
    if (from == mode)
        return true;
    if (!useImpl(name, from, mode))
        return false;
    use_[name] = mode;
    return true;
}

UseMode LockManager::use(std::string_view database) const
{
    std::lock_guard guard(mutex_);
    auto it = use_.find(database);
    return it == use_.end() ? UseMode::None : it->second;
}

// ---- embedded store: byte-range locks on side files ------------------------------------

namespace {

class FileLockManager final : public LockManager {
public:
    FileLockManager(std::string dataDir, std::string workDir)
        : dataDir_(std::move(dataDir)), workDir_(std::move(workDir))
    {
    }
    ~FileLockManager() override
    {
        // Closing the descriptions releases every lock they carry.
        for (auto& [name, fd] : tableFds_)
            ::close(fd);
        for (auto& [name, fd] : useFds_)
            ::close(fd);
    }

    Engine engine() const override { return Engine::Sqlite; }

protected:
    bool lockRecordImpl(const std::string& table, std::int64_t record) override
    {
        const auto* held = locksOf(table);
        if (held && held->file)
            return true; // the file lock already covers the byte
        return setLock(tableFd(table), F_WRLCK, record, 1);
    }

    void unlockRecordImpl(const std::string& table, std::int64_t record) override
    {
        const auto* held = locksOf(table);
        if (held && held->file)
            return; // the byte stays under the file lock until that goes
        setLock(tableFd(table), F_UNLCK, record, 1);
    }

    // Length 0 means up to the largest offset, so this covers every record from 1 on and fails
    // while another holder has even one of them.
    bool lockFileImpl(const std::string& table) override
    {
        return setLock(tableFd(table), F_WRLCK, 1, 0);
    }

    void unlockFileImpl(const std::string& table) override
    {
        // Release only the gaps between the records still held, so a held record is
        // never free for a moment.
        const int fd = tableFd(table);
        std::int64_t from = 1;
        if (const auto* held = locksOf(table)) {
            // Needs the records in ascending order. With 3 and 7 held, bytes 1-2 and 4-6 are freed
            // in the loop and 8 onward after it.
            for (auto record : held->records) {
                // Neighbouring records leave no gap, and the call must then be skipped: a length
                // of 0 would free everything from that byte on, held records included.
                if (record > from)
                    setLock(fd, F_UNLCK, from, record - from);
                from = record + 1;
            }
        }
        setLock(fd, F_UNLCK, from, 0);
    }

    bool useImpl(const std::string& database, UseMode, UseMode to) override
    {
        const short type = to == UseMode::None     ? F_UNLCK
                           : to == UseMode::Shared ? F_RDLCK
                                                   : F_WRLCK;
        // A change between read and write lock on one description is atomic.
        return setLock(useFd(database), type, 0, 0);
    }

private:
    static bool setLock(int fd, short type, std::int64_t start, std::int64_t length)
    {
        return setFileLock(fd, type, start, length);
    }

    // Lock files and their folder follow the working folder's rule for its private files:
    // they tell which records and databases are in use.
    int openLockFile(const std::filesystem::path& path) const
    {
        const QString work = QString::fromStdString(workDir_);
        QString why;
        if (!settings::makePrivateFolder(QString::fromStdString(path.parent_path().string()), work,
                                         &why))
            throw DbError(DbError::Kind::Other, why.toStdString());
        const int fd = settings::openPrivateFile(QString::fromStdString(path.string()), work, &why);
        if (fd < 0)
            throw DbError(DbError::Kind::Other,
                          "cannot open the lock file " + path.string() + ": " + why.toStdString());
        return fd;
    }

    // Opened at first use and kept. A second open would give a separate description, which
    // conflicts with the first one's locks.
    int tableFd(const std::string& table)
    {
        auto it = tableFds_.find(table);
        if (it != tableFds_.end())
            return it->second;
        const int fd = openLockFile(std::filesystem::path(dataDir_) / "locks" / (table + ".lck"));
        tableFds_.emplace(table, fd);
        return fd;
    }

    int useFd(const std::string& database)
    {
        auto it = useFds_.find(database);
        if (it != useFds_.end())
            return it->second;
        const int fd = openLockFile(std::filesystem::path(dataDir_) / (database + ".use"));
        useFds_.emplace(database, fd);
        return fd;
    }

    std::string dataDir_;
    std::string workDir_;
    std::map<std::string, int> tableFds_;
    std::map<std::string, int> useFds_;
};

// ---- shared store: advisory locks of a dedicated session --------------------------------

// True when the server has gone away from the idle lock session (a restart, a cut line): its
// last words and the end of the stream wait on the socket and are read without waiting.
bool sessionGone(PGconn* pg)
{
    pollfd p{PQsocket(pg), POLLIN, 0};
    while (PQstatus(pg) == CONNECTION_OK && ::poll(&p, 1, 0) > 0 && PQconsumeInput(pg)) {
    }
    return PQstatus(pg) != CONNECTION_OK;
}

constexpr std::int32_t fileClass = 0x4d500001;
// The class is the first half of a two-number key and keeps a table and a database of the same
// name apart. Record locks use a single 64-bit key, which PostgreSQL treats as a separate key
// space.
constexpr std::int32_t useClass = 0x4d500003;

class AdvisoryLockManager final : public LockManager {
public:
    AdvisoryLockManager(const std::string& conninfo, const std::string& password,
                        std::string prefix)
        : prefix_(std::move(prefix))
    {
        // The password is kept apart from the connection string, as the store keeps it.
        std::vector<const char*> keys{"dbname", "application_name"};
        std::vector<const char*> values{conninfo.c_str(), "memberpos-locks"};
        if (!password.empty()) {
            keys.push_back("password");
            values.push_back(password.c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            if (conn_)
                PQfinish(conn_);
            conn_ = nullptr;
            why.resize(text::rightTrimmed(why, "\n ").size());
            throw DbError(DbError::Kind::Connection,
                          "cannot open the lock connection to the shared store: " + why);
        }
        PQsetErrorVerbosity(conn_, PQERRORS_TERSE);
    }
    ~AdvisoryLockManager() override
    {
        // Ending the session releases every advisory lock it holds, but the server ends
        // it a moment after the client has gone; releasing them first makes the locks free
        // by the time this returns. A forked child that inherited the connection must not
        // end the parent's session.
        if (conn_ && ::getpid() == owner_) {
            PQclear(PQexec(conn_, "select pg_advisory_unlock_all()"));
            PQfinish(conn_);
        }
    }

    Engine engine() const override { return Engine::Postgres; }

protected:
    void checkSession() override
    {
        if (!sessionGone(conn_))
            return;
        sessionLost();
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string why = PQerrorMessage(conn_);
            why.resize(text::rightTrimmed(why, "\n ").size());
            throw DbError(DbError::Kind::Connection,
                          "the shared store is not reachable for the locks: " + why);
        }
        sessionBack();
    }

    bool lockRecordImpl(const std::string& table, std::int64_t record) override
    {
        const auto* held = locksOf(table);
        const bool firstRecord = !held || held->records.empty();
        if (firstRecord && !ask("select pg_try_advisory_lock_shared($1::int4, $2::int4)",
                                {fileClass, nameKey(table)}))
            return false;
        if (ask("select pg_try_advisory_lock($1::int8)", recordKey(table, record)))
            return true;
        // The shared lock taken above goes back; otherwise it would stay with no record in the
        // bookkeeping to release it, and bar other sessions from the table lock.
        if (firstRecord)
            ask("select pg_advisory_unlock_shared($1::int4, $2::int4)",
                {fileClass, nameKey(table)});
        return false;
    }

    void unlockRecordImpl(const std::string& table, std::int64_t record) override
    {
        ask("select pg_advisory_unlock($1::int8)", recordKey(table, record));
        const auto* held = locksOf(table);
        if (held && held->records.size() == 1) // the last one goes now
            ask("select pg_advisory_unlock_shared($1::int4, $2::int4)",
                {fileClass, nameKey(table)});
    }

    bool lockFileImpl(const std::string& table) override
    {
        return ask("select pg_try_advisory_lock($1::int4, $2::int4)", {fileClass, nameKey(table)});
    }

    // Held records need no care here: unlike in the file engine, each has its own lock even while
    // the table is locked.
    void unlockFileImpl(const std::string& table) override
    {
        ask("select pg_advisory_unlock($1::int4, $2::int4)", {fileClass, nameKey(table)});
    }

    bool useImpl(const std::string& database, UseMode from, UseMode to) override
    {
        const std::pair<std::int32_t, std::int32_t> key{useClass, nameKey(database)};
        if (to == UseMode::Exclusive) {
            // Keep (or take) the shared lock under the exclusive one, so going back to
            // shared use is only the release of the exclusive lock.
            const bool hadShared = from == UseMode::Shared;
            if (!hadShared && !ask("select pg_try_advisory_lock_shared($1::int4, $2::int4)", key))
                return false;
            if (ask("select pg_try_advisory_lock($1::int4, $2::int4)", key))
                return true;
            if (!hadShared)
                ask("select pg_advisory_unlock_shared($1::int4, $2::int4)", key);
            return false;
        }
        if (from == UseMode::Exclusive)
            ask("select pg_advisory_unlock($1::int4, $2::int4)", key);
        if (to == UseMode::Shared) {
            if (from == UseMode::None)
                return ask("select pg_try_advisory_lock_shared($1::int4, $2::int4)", key);
            return true;
        }
        // to None
        if (from != UseMode::None)
            ask("select pg_advisory_unlock_shared($1::int4, $2::int4)", key);
        return true;
    }

private:
    std::int32_t nameKey(const std::string& name) const
    {
        // The zero byte ends the prefix, so prefix 'a' with name 'bc' and prefix 'ab' with name
        // 'c' are hashed as different texts. The two halves of the hash are then folded into the
        // 32 bits that an int4 key offers.
        const auto h = fnv1a(name, fnv1a(prefix_ + '\0'));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
    }

    std::int64_t recordKey(const std::string& table, std::int64_t record) const
    {
        std::string text = prefix_ + '\0' + table + '\0' + std::to_string(record);
        return static_cast<std::int64_t>(fnv1a(text));
    }

    bool ask(const char* sql, std::pair<std::int32_t, std::int32_t> key)
    {
        const std::string a = std::to_string(key.first);
        const std::string b = std::to_string(key.second);
        const char* values[2] = {a.c_str(), b.c_str()};
        return run(sql, 2, values);
    }

    bool ask(const char* sql, std::int64_t key)
    {
        const std::string a = std::to_string(key);
        const char* values[1] = {a.c_str()};
        return run(sql, 1, values);
    }

    bool run(const char* sql, int n, const char* const* values)
    {
        PGresult* res = PQexecParams(conn_, sql, n, nullptr, values, nullptr, nullptr, 0);
        if (!res || PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != 1) {
            std::string why = PQerrorMessage(conn_);
            if (res)
                PQclear(res);
            why.resize(text::rightTrimmed(why, "\n ").size());
            // Whatever the lock session held may be gone with it: nobody may go on
            // believing a lock is held.
            throw DbError(DbError::Kind::Connection, "the lock connection failed: " + why);
        }
        const bool granted = PQgetvalue(res, 0, 0)[0] == 't';
        PQclear(res);
        return granted;
    }

    PGconn* conn_ = nullptr;
    std::string prefix_;
    pid_t owner_ = ::getpid();
};

} // namespace

bool setFileLock(int fd, short type, std::int64_t start, std::int64_t length)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            return false;
        throw DbError(DbError::Kind::Other,
                      std::string("lock request failed: ") + std::strerror(errno));
    }
}

std::unique_ptr<LockManager> makeLockManager(const StoreConfig& config)
{
    if (config.engine == Engine::Postgres)
        return std::make_unique<AdvisoryLockManager>(config.pgConninfo, config.pgPassword,
                                                     config.schemaPrefix);
    if (config.dataDir.empty())
        throw DbError(DbError::Kind::Connection, "the store names no data folder for its locks");
    return std::make_unique<FileLockManager>(config.dataDir, config.workDir);
}

// ---- the process's holders ----------------------------------------------------------------

namespace {

struct Holder {
    Engine engine;
    std::string place; // data folder or conninfo and schema prefix
    std::shared_ptr<LockManager> manager;
};

std::string placeOf(const StoreConfig& c)
{
    return c.engine == Engine::Postgres ? c.pgConninfo + '\0' + c.schemaPrefix : c.dataDir;
}

std::mutex holdersMutex;
std::map<const Connection*, Holder>& holders()
{
    static auto* map = new std::map<const Connection*, Holder>; // outlives every static user
    return *map;
}

} // namespace

std::shared_ptr<LockManager> sharedLocksFor(Connection& connection)
{
    const StoreConfig& config = connection.config();
    std::lock_guard guard(holdersMutex);
    auto& map = holders();
    auto it = map.find(&connection);
    if (it != map.end()) {
        if (it->second.engine == config.engine && it->second.place == placeOf(config))
            return it->second.manager;
        map.erase(it); // a connection closed without releaseLocksFor, its address reused
    }
    std::shared_ptr<LockManager> manager = makeLockManager(config);
    // The result is not checked: where another process has exclusive use, the mode stays None and
    // the manager is still handed out.
    for (const char* db : {"st", "ga", "mp", "oi"})
        manager->tryUse(db, UseMode::Shared);
    map[&connection] = Holder{config.engine, placeOf(config), manager};
    return manager;
}

// The reference is good only while the manager lives; a caller that may outlast releaseLocksFor
// needs the pointer from sharedLocksFor.
LockManager& locksFor(Connection& connection)
{
    return *sharedLocksFor(connection);
}

void releaseLocksFor(Connection& connection)
{
    // Declared before the guard and so destroyed after it: closing the manager, which may wait on
    // the server, happens without holdersMutex. If someone else still holds the pointer, the locks
    // stay until they let go.
    std::shared_ptr<LockManager> gone;
    std::lock_guard guard(holdersMutex);
    auto it = holders().find(&connection);
    if (it != holders().end()) {
        gone = std::move(it->second.manager);
        holders().erase(it);
    }
}

// ---- retry ------------------------------------------------------------------------------

bool acquireWithRetry(const std::function<bool()>& tryOnce, const std::string& message,
                      const LockWait& wait)
{
    using clock = std::chrono::steady_clock;
    // Each round tries at once and then with growing pauses until wait.attempt has passed, so even
    // a zero time gives one try. Between rounds askRetry decides; without it the round count does:
    // with unattendedAttempts at 3, the third failed round ends it.
    int attempts = 0;
    for (;;) {
        const auto until = clock::now() + wait.attempt;
        auto pause = std::chrono::microseconds(100);
        for (;;) {
            if (tryOnce())
                return true;
            if (clock::now() >= until)
                break;
            std::this_thread::sleep_for(pause);
            // The pauses run 100, 200, 400 microseconds and so on up to 6400, then stay at 10000.
            pause = std::min(pause * 2, std::chrono::microseconds(10000));
        }
        ++attempts;
        if (wait.askRetry) {
            if (!wait.askRetry(message))
                return false;
        } else if (attempts >= wait.unattendedAttempts) {
            return false;
        }
    }
}

} // namespace memberpos::db
