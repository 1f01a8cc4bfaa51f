// A transaction that writes to two database files of the embedded store is all there
// or not there at all, however the writing process dies.
#include "platform/db/creation.h"
#include "platform/db/sqlite_engine.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace memberpos;

namespace {

db::DatabaseDef oneTable(const std::string& database, const std::string& table)
{
    db::DatabaseDef def;
    def.name = database;
    db::TableDef t;
    t.name = table;
    t.fields = {{"k", db::FieldType::Integer, 0, 0}, {"payload", db::FieldType::Memo, 0, 0}};
    t.tags = {{table + "k", {{"k"}}, true, false}};
    def.tables = {t};
    return def;
}

// Runs in the forked child until it is killed: each transaction writes row k to a table
// of st.db and to a table of ga.db, with enough data to make the commit take a while.
[[noreturn]] void writeForever(const db::StoreConfig& config, std::int64_t first, int ready)
{
    try {
        auto c = db::openStore(config);
        c->registerDatabase(oneTable("st", "left_t"));
        c->registerDatabase(oneTable("ga", "right_t"));
        const std::string payload(24 * 1024, 'x');
        for (std::int64_t k = first;; ++k) {
            db::Transaction tx(*c);
            c->exec("INSERT INTO left_t (k, payload) VALUES (?, ?)", {k, payload});
            c->exec("UPDATE left_t SET payload = ? WHERE k = ?", {payload + "y", k - 1});
            c->exec("INSERT INTO right_t (k, payload) VALUES (?, ?)", {k, payload});
            tx.commit();
            if (k == first) {
                const char byte = 1;
                (void)!write(ready, &byte, 1);
            }
        }
    } catch (...) {
    }
    _exit(3);
}

std::set<std::int64_t> keys(db::Connection& c, const std::string& table)
{
    std::set<std::int64_t> out;
    auto rows = c.query("SELECT k FROM " + table);
    while (rows->next())
        out.insert(db::asInt(rows->value(0)));
    return out;
}

TEST(Atomicity, AKilledWriterLeavesBothFilesWithAllOrNoneOfEachTransaction)
{
    test::TempWorkdir work;
    db::StoreConfig config;
    config.workDir = work.stdPath();
    {
        auto c = db::openStore(config);
        db::createDatabase(*c, oneTable("st", "left_t"));
        db::createDatabase(*c, oneTable("ga", "right_t"));
    }

    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    std::int64_t next = 1;
    for (int round = 0; round < 120; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            writeForever(config, next, ready[1]);
        }
        close(ready[1]);
        // Once the writer has committed its first transaction of the round, it is killed
        // at a random point of the ones that follow.
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started && WIFSIGNALED(status))
            << "the writer stopped by itself in round " << round;

        // Opening the store again rolls back whatever the killed writer left half done.
        auto c = db::openStore(config);
        const auto left = keys(*c, "st.left_t");
        const auto right = keys(*c, "ga.right_t");
        ASSERT_EQ(left, right) << "round " << round;
        const std::int64_t payloadMismatch = db::asInt(
            *c->scalar("SELECT count(*) FROM st.left_t l WHERE length(l.payload) < 24 * 1024"));
        ASSERT_EQ(payloadMismatch, 0);
        ASSERT_FALSE(left.empty());
        ASSERT_GE(*left.rbegin(), next) << "the first commit of round " << round << " is lost";
        next = *left.rbegin() + 1;
    }
}

} // namespace
