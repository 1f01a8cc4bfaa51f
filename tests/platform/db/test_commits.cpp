// A commit pays for the database files it changes: one changed file is a plain
// single-file commit, several go through SQLite's super-journal. Writers of several
// processes follow each other without waiting on each other for ever and without losing
// a write, whatever files they read and write in whatever order.
#include "platform/db/creation.h"
#include "platform/db/sqlite_engine.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace memberpos;

namespace {

// The default file system of SQLite with its opens of journal files counted, so a test
// sees which files a commit journaled and whether it wrote a super-journal.
struct JournalCount {
    int superJournals = 0;
    std::set<std::string> journaled; // database files whose rollback journal was opened
};
JournalCount counted;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs countingVfs;

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
{
    if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        ++counted.superJournals;
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        std::string base = std::filesystem::path(name).filename().string();
        base.erase(base.rfind("-journal"));
        counted.journaled.insert(base);
    }
    return realVfs->xOpen(realVfs, name, file, flags, out);
}

void countJournals()
{
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        countingVfs = *realVfs;
        countingVfs.zName = "memberpos-counting";
        countingVfs.xOpen = countingOpen;
        sqlite3_vfs_register(&countingVfs, 1);
    }
    counted = {};
}

// A file system whose syncs take a while, as on a busy disk: each commit holds its files
// for longer, and a process that commits back to back keeps them shut nearly all the
// time. Its files keep the default file system's methods, with the sync slowed.
sqlite3_vfs* fastVfs = nullptr;
sqlite3_vfs slowVfs;
const sqlite3_io_methods* fastMethods = nullptr;
sqlite3_io_methods slowMethods;

int slowSync(sqlite3_file* file, int flags)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fastMethods->xSync(file, flags);
}

int slowOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
{
    const int rc = fastVfs->xOpen(fastVfs, name, file, flags, out);
    if (rc == SQLITE_OK && file->pMethods) {
        if (!fastMethods) {
            fastMethods = file->pMethods;
            slowMethods = *fastMethods;
            slowMethods.xSync = slowSync;
        }
        if (file->pMethods == fastMethods)
            file->pMethods = &slowMethods;
    }
    return rc;
}

void slowSyncs()
{
    fastVfs = sqlite3_vfs_find(nullptr);
    slowVfs = *fastVfs;
    slowVfs.zName = "memberpos-slow-sync";
    slowVfs.xOpen = slowOpen;
    sqlite3_vfs_register(&slowVfs, 1);
}

db::DatabaseDef counterTable(const std::string& database, const std::string& table)
{
    db::DatabaseDef def;
    def.name = database;
    db::TableDef t;
    t.name = table;
    t.fields = {{"k", db::FieldType::Integer, 0, 0}, {"n", db::FieldType::Integer, 0, 0}};
    t.tags = {{table + "k", {{"k"}}, true, false}};
    def.tables = {t};
    return def;
}

const db::DatabaseDef kStores[] = {counterTable("st", "st_n"), counterTable("ga", "ga_n"),
                                   counterTable("mp", "mp_n")};

db::StoreConfig createStore(const test::TempWorkdir& work)
{
    db::StoreConfig config;
    config.workDir = work.stdPath();
    auto c = db::openStore(config);
    for (const auto& def : kStores) {
        db::createDatabase(*c, def);
        c->exec("INSERT INTO " + def.tables[0].name + " (k, n) VALUES (1, 0)");
    }
    return config;
}

std::unique_ptr<db::Connection> openCounters(const db::StoreConfig& config)
{
    auto c = db::openStore(config);
    for (const auto& def : kStores)
        c->registerDatabase(def);
    return c;
}

std::int64_t readN(db::Connection& c, const std::string& table)
{
    return db::asInt(*c.scalar("SELECT n FROM " + table + " WHERE k = 1"));
}

void bump(db::Connection& c, const std::string& table)
{
    c.exec("UPDATE " + table + " SET n = ? WHERE k = 1", {readN(c, table) + 1});
}

TEST(Commits, ACommitJournalsTheFilesItChangesAndOnlySeveralNeedTheSuperJournal)
{
    test::TempWorkdir work;
    countJournals();
    const db::StoreConfig config = createStore(work);
    auto c = openCounters(config);

    struct Case {
        const char* what;
        std::function<void(db::Connection&)> work;
        std::set<std::string> journaled;
        int superJournals;
    } cases[] = {
        {"one file", [](db::Connection& c) { bump(c, "st_n"); }, {"st.db"}, 0},
        {"one file after reading the others",
         [](db::Connection& c) {
             readN(c, "ga_n");
             readN(c, "mp_n");
             bump(c, "st_n");
         },
         {"st.db"},
         0},
        {"one file through a nested savepoint",
         [](db::Connection& c) {
             db::Transaction inner(c);
             bump(c, "ga_n");
             inner.commit();
         },
         {"ga.db"},
         0},
        {"nothing changed", [](db::Connection& c) { readN(c, "st_n"); }, {}, 0},
        {"two files",
         [](db::Connection& c) {
             bump(c, "st_n");
             bump(c, "mp_n");
         },
         {"st.db", "mp.db"},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        counted = {};
        db::Transaction tx(*c);
        k.work(*c);
        tx.commit();
        EXPECT_EQ(counted.journaled, k.journaled);
        EXPECT_EQ(counted.superJournals, k.superJournals);
    }
    EXPECT_EQ(readN(*c, "st_n"), 3);
    EXPECT_EQ(readN(*c, "ga_n"), 1);
    EXPECT_EQ(readN(*c, "mp_n"), 1);
}

// Each writer process repeats one way of writing; the counters must end at the number
// of increments made, and no writer may give up with a busy store.
TEST(Commits, WritersOfSeveralProcessesOnSameAndDifferentFilesNeitherStallNorLoseAWrite)
{
    test::TempWorkdir work;
    const db::StoreConfig config = createStore(work);
    constexpr int kRounds = 150;

    using Write = std::function<void(db::Connection&)>;
    const Write writers[] = {
        // reads both files, then writes them in one order
        [](db::Connection& c) {
            db::Transaction tx(c);
            readN(c, "st_n");
            readN(c, "ga_n");
            bump(c, "st_n");
            bump(c, "ga_n");
            tx.commit();
        },
        // writes the same two files in the other order, reading each just before
        [](db::Connection& c) {
            db::Transaction tx(c);
            bump(c, "ga_n");
            bump(c, "st_n");
            tx.commit();
        },
        // one file, read then written
        [](db::Connection& c) {
            db::Transaction tx(c);
            bump(c, "st_n");
            tx.commit();
        },
        // one statement outside any transaction
        [](db::Connection& c) { c.exec("UPDATE ga_n SET n = n + 1 WHERE k = 1"); },
    };

    int start[2], ready[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (const Write& write : writers) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            close(ready[0]);
            int code = 0;
            try {
                auto c = openCounters(config);
                char b = 1;
                if (::write(ready[1], &b, 1) != 1 ||
                    read(start[0], &b, 1) != 0) // all start together when the pipe closes
                    _exit(5);
                for (int i = 0; i < kRounds; ++i)
                    write(*c);
            } catch (const db::DbError& e) {
                std::fprintf(stderr, "writer %d: %s\n", int(children.size()), e.what());
                code = e.kind() == db::DbError::Kind::Busy ? 2 : 3;
            } catch (...) {
                code = 4;
            }
            _exit(code);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(ready[1]);
    char b = 0;
    for (std::size_t i = 0; i < children.size(); ++i) // every writer has opened the store
        ASSERT_EQ(read(ready[0], &b, 1), 1);
    close(ready[0]);
    close(start[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (std::size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(children[i], &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            for (pid_t p : children)
                kill(p, SIGKILL);
            for (pid_t p : children)
                waitpid(p, nullptr, 0);
            FAIL() << "writer " << i << " is still waiting";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "writer " << i << " ended with " << WEXITSTATUS(status) << " (2: busy store)";
    }
    auto c = openCounters(config);
    EXPECT_EQ(readN(*c, "st_n"), 3 * kRounds);
    EXPECT_EQ(readN(*c, "ga_n"), 3 * kRounds);
}

// A workstation that starts while another saves opens the store as usual: opening waits
// for the commits under way, however closely they follow each other, within the busy
// time-out of its store.conf, instead of reporting the store busy.
TEST(Commits, TheStoreOpensWhileAnotherProcessCommitsBackToBack)
{
    test::TempWorkdir work;
    const db::StoreConfig config = createStore(work);
    constexpr int kOpens = 100;
    db::StoreConfig opening = config;
    // A time-out well above a commit's: on a loaded machine a commit of the writer can take
    // more than a second, and what counts is that the open waits instead of failing.
    opening.busyTimeoutMs = 10000; // busytimeout=10000

    int stop[2], ready[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(stop[1]);
        close(ready[0]);
        int code = 0;
        try {
            slowSyncs();
            auto c = openCounters(config);
            pollfd p{stop[0], POLLIN, 0};
            // Commits of one file and of two (through the super-journal) in turn, back to
            // back until the pipe closes.
            for (int i = 0; ::poll(&p, 1, 0) == 0; ++i) {
                db::Transaction tx(*c);
                bump(*c, "st_n");
                if (i % 2)
                    bump(*c, "ga_n");
                tx.commit();
                char b = 1;
                if (i == 0 && ::write(ready[1], &b, 1) != 1)
                    _exit(5);
            }
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "writer: %s\n", e.what());
            code = e.kind() == db::DbError::Kind::Busy ? 2 : 3;
        } catch (...) {
            code = 4;
        }
        _exit(code);
    }
    close(stop[0]);
    close(ready[1]);
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1); // the writer is committing
    close(ready[0]);

    int failed = 0;
    std::string firstFailure;
    for (int i = 0; i < kOpens; ++i) {
        try {
            openCounters(opening); // opened and closed again
        } catch (const db::DbError& e) {
            if (failed++ == 0)
                firstFailure = e.what();
        }
    }
    close(stop[1]);

    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((done = waitpid(writer, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        FAIL() << "the writer did not stop";
    }
    EXPECT_EQ(failed, 0) << "of " << kOpens << " opens; the first: " << firstFailure;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the writer ended with " << WEXITSTATUS(status) << " (2: busy store)";
}

} // namespace
