#pragma once
// Rounds of saves on a PostgreSQL server of the test's own (every commit made durable
// before it is answered) that crashes and starts again (`pg_ctl restart -m immediate`) at
// a random moment of each round's save, its commit and the steps after it included. The
// restart is armed when the save begins (arm(), from a save step, or the round's start)
// and comes from another thread after a random pause within the window the save takes;
// the round ends once the server is back. Half the rounds wait only briefly for a lost
// commit's answer, so that "not known yet" is answered too and looked up by the next try.
#include "ledger/savecheck.h"
#include "support/private_server.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace memberpos::test {

class RestartRounds {
public:
    // A server of its own (none when its programs are not installed: available() is
    // false) and a store on it with `databases`, its schemas named after `prefix`.
    RestartRounds(const std::string& prefix, std::vector<db::DatabaseDef> databases)
        : seed_(std::random_device{}()), random_(seed_)
    {
        const std::string bin = serverBinaries();
        if (bin.empty())
            return;
        server_ = std::make_unique<PrivateServer>(bin);
        if (!server_->ready())
            return;
        store_ = std::make_unique<TestStore>(db::Engine::Postgres, prefix);
        store_->config.pgConninfo = server_->config().pgConninfo;
        store_->config.pgPassword = server_->config().pgPassword;
        store_->start(std::move(databases));
    }
    ~RestartRounds()
    {
        if (restarter_.joinable())
            restarter_.join();
        ledger::setCommitLookupWait(std::chrono::seconds(20));
    }
    RestartRounds(const RestartRounds&) = delete;
    RestartRounds& operator=(const RestartRounds&) = delete;

    bool available() const { return server_ != nullptr; }
    bool ready() const { return store_ != nullptr; }
    std::string log() const { return server_ ? server_->log() : std::string(); }
    TestStore& store() { return *store_; }
    db::Connection& connection() { return *store_->conn; }
    unsigned seed() const { return seed_; }
    int restarts() const { return restarts_; }
    bool failedRestart() const { return failedRestart_; }

    // One round: `save` runs while a restart is armed; the restart comes after a random
    // pause from arm() (called by the save as it begins; when it is not, from the start of
    // the round). Returns once the server is back.
    void round(const std::function<void()>& save)
    {
        // Half the rounds answer a lost commit as not known yet, the others wait for the
        // server to come back.
        ledger::setCommitLookupWait(std::bernoulli_distribution(0.5)(random_)
                                        ? std::chrono::milliseconds(30)
                                        : std::chrono::milliseconds(30000));
        armed_ = false;
        point_ = -1;
        roundStart_ = std::chrono::steady_clock::now();
        save();
        if (!armed_)
            arm(roundStart_);
        const auto ended = std::chrono::steady_clock::now();
        restarter_.join();
        // The window follows the saves the restart came after (it did not cut them
        // short), so that the pauses land inside the save and its steps after the commit.
        if (restartedAt_ >= ended) {
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(ended - armedAt_);
            auto& w = whole_[point_];
            w = w.count() == 0 ? took : (w * 3 + took) / 4;
        }
        ++restarts_;
    }

    // One round of a save too quick for a restart armed as it begins (pg_ctl takes longer
    // to reach the server than the save to end): the restart is launched first and the
    // save begins after a pause. `save` answers whether it was stored; the pause follows
    // the answers (longer after a save the restart came after, shorter after one it cut),
    // so that the cut keeps landing around and inside the save.
    void roundLaunchedFirst(const std::function<bool()>& save)
    {
        ledger::setCommitLookupWait(std::bernoulli_distribution(0.5)(random_)
                                        ? std::chrono::milliseconds(30)
                                        : std::chrono::milliseconds(30000));
        restarter_ = std::thread([this] { failedRestart_ = !server_->restartImmediately(); });
        const double jitter = std::uniform_real_distribution<double>(0.8, 1.2)(random_);
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<long long>(pause_ * jitter)));
        const bool stored = save();
        pause_ = std::clamp(stored ? pause_ * 1.25 : pause_ * 0.8, 100.0, 2e6);
        restarter_.join();
        ++restarts_;
    }

    // The restart of this round, armed as the save reaches the point `at` (0: its
    // beginning); each point keeps the window of what follows it.
    void arm(int at = 0)
    {
        point_ = at;
        arm(std::chrono::steady_clock::now());
    }

    // Every answer asked for while the rounds ran, as the test noted them.
    void note(const std::string& outcome) { outcomes_.push_back(outcome); }
    std::string outcomes() const
    {
        std::string all;
        for (const std::string& o : outcomes_)
            all += o + " ";
        return all;
    }

private:
    void arm(std::chrono::steady_clock::time_point at)
    {
        if (armed_)
            return;
        armed_ = true;
        armedAt_ = at;
        const auto w = whole_[point_];
        const auto window = w.count() > 0 ? w * 5 / 4 : std::chrono::microseconds(30000);
        const auto pause = std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, window.count())(random_));
        restarter_ = std::thread([this, at, pause] {
            std::this_thread::sleep_until(at + pause);
            restartedAt_ = std::chrono::steady_clock::now();
            if (!server_->restartImmediately())
                failedRestart_ = true;
        });
    }

    unsigned seed_;
    std::mt19937 random_;
    std::unique_ptr<PrivateServer> server_;
    std::unique_ptr<TestStore> store_;
    std::thread restarter_;
    bool armed_ = false;
    std::chrono::steady_clock::time_point roundStart_, armedAt_, restartedAt_;
    // What a save takes from each point of arming to its end.
    std::map<int, std::chrono::microseconds> whole_;
    int point_ = -1;
    // Microseconds from a restart's launch to the save: a start below what pg_ctl takes to
    // reach the server, so that the pauses find a save of a few statements within a few
    // rounds.
    double pause_ = 2000;
    int restarts_ = 0;
    std::atomic<bool> failedRestart_{false};
    std::vector<std::string> outcomes_;
};

// The rounds' server, or the test skipped (failed where a server is required).
#define MEMBERPOS_REQUIRE_RESTART_ROUNDS(rounds)                                                   \
    do {                                                                                           \
        if (!(rounds).available()) {                                                               \
            if (serverRequired())                                                                  \
                FAIL() << "the PostgreSQL server programs are not installed";                      \
            GTEST_SKIP() << "the PostgreSQL server programs are not installed";                    \
        }                                                                                          \
        ASSERT_TRUE((rounds).ready()) << (rounds).log();                                           \
        RecordProperty("seed", std::to_string((rounds).seed()));                                   \
    } while (false)

// The numbers `prefix` 1 to `count`, of `digits` digits after the prefix.
inline std::vector<std::string> numbersInARow(const std::string& prefix, std::size_t count,
                                              int digits = 5)
{
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= count; ++i)
        out.push_back(prefix + QStringLiteral("%1").arg(i, digits, 10, QChar(u'0')).toStdString());
    return out;
}

} // namespace memberpos::test
