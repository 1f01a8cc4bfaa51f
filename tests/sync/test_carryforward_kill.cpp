// The carry-forward killed at any moment after it has taken its numbers, on each engine:
// another process runs it over a ledger of many cards and is killed somewhere in its copy
// or its save. The ledger is then either as it was or wholly carried, every opening note
// with its number, and the numbers taken stay used.
#include "core/msgbox.h"
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "support/store.h"
#include "support/workers.h"
#include "sync/carryforward.h"
#include "sync/messages.h"
#include "test_backup_shop.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace memberpos;
using test::SafetyShop;

namespace {

constexpr char kCarrierVariable[] = "MEMBERPOS_CARRYFORWARD_CARRIER";
const test::KillWorker kCarrier{kCarrierVariable, "CarryForwardCarrier.Worker"};
constexpr const char* kCarryDate = "2026-06-30";
constexpr int kCards = 1500;

// kCards cards, each with two bills up to the carry date (1 + 2 points), and one bill
// after it; no notes.
void fillLedger(db::Connection& c)
{
    db::Transaction tx(c);
    c.exec("DELETE FROM outp");
    c.exec("DELETE FROM chgpoint");
    auto bill = c.prepare("INSERT INTO outp (tradeno, tradedate, vipno, ctmno, addpoint, "
                          "usepoint, outmark) VALUES (?, ?, ?, '', ?, 0, 0)");
    for (int i = 0; i < kCards; ++i) {
        const std::string card = "V" + std::to_string(100000 + i);
        const std::string no = std::to_string(100000 + i);
        bill->exec({db::Value{"A" + no}, db::Value{std::string("2026-03-01")}, db::Value{card},
                    db::Value{std::int64_t(1)}});
        bill->exec({db::Value{"B" + no}, db::Value{std::string("2026-05-01")}, db::Value{card},
                    db::Value{std::int64_t(2)}});
    }
    bill->exec({db::Value{std::string("C1")}, db::Value{std::string("2026-08-01")},
                db::Value{std::string("V100000")}, db::Value{std::int64_t(7)}});
    tx.commit();
}

class CarryForwardKill : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(GetParam());
        shop->conn->exec("INSERT INTO mpseqno (chgpseqno) VALUES ('Z00000')");
        // This process only looks: the other process needs every database to itself.
        db::releaseLocksFor(*shop->conn);
    }
    void TearDown() override { shop.reset(); }

    std::int64_t count(const std::string& sql)
    {
        return test::whenStoreFree([&] { return shop->count(sql); });
    }
    std::unique_ptr<SafetyShop> shop;
};

TEST_P(CarryForwardKill, AKilledRunLeavesTheLedgerAsItWasOrWhollyCarried)
{
    QRandomGenerator random(20261231);
    const int rounds = 16;
    int carried = 0;
    std::int64_t taken = 0;
    // How long this machine's run takes from its numbers to its end, learnt from the first
    // round, which runs to its end: the later kills land anywhere in that span or just
    // after it, wherever the copy ends and the save begins on the engine.
    qint64 span = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        fillLedger(*shop->conn);
        const QString progress = shop->work.file(QStringLiteral("kill%1").arg(round));
        auto p = test::startKillWorker(kCarrier, *shop, progress.section(u'/', -1), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::reportedCommits(progress) >= 1; },
                                    test::kWorkerPatienceMs))
            << p->readAll().toStdString();
        if (round == 0) {
            QElapsedTimer run;
            run.start();
            QDeadlineTimer patience(test::kWorkerPatienceMs);
            while (test::reportedCommits(progress) < 2 && !patience.hasExpired())
                QThread::usleep(200);
            span = std::max<qint64>(1, run.elapsed());
            ASSERT_EQ(test::reportedCommits(progress), 2) << p->readAll().toStdString();
        } else {
            QThread::usleep(static_cast<unsigned long>(random.bounded(span * 1250)));
        }
        p->kill();
        ASSERT_TRUE(p->waitForFinished(60000));

        taken += kCards;
        EXPECT_EQ(shop->column("SELECT chgpseqno FROM mpseqno"),
                  (std::vector<std::string>{"Z" + std::to_string(100000 + taken).substr(1)}))
            << "the numbers taken stay used, whatever became of the run";
        const std::int64_t bills =
            count(std::string("SELECT count(*) FROM outp WHERE tradedate <= '") + kCarryDate + "'");
        const std::int64_t notes = count("SELECT count(*) FROM chgpoint");
        EXPECT_EQ(count("SELECT count(*) FROM chgpoint WHERE tradeno = '' OR tradeno IS NULL"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM outp WHERE tradedate > '2026-06-30'"), 1);
        if (bills == 2 * kCards) {
            EXPECT_EQ(notes, 0) << "bills kept and notes written";
        } else {
            ++carried;
            EXPECT_EQ(bills, 0) << "some bills of the period deleted, others kept";
            EXPECT_EQ(notes, kCards);
            // Each card's points carried whole, under the numbers of this round's take.
            EXPECT_EQ(count("SELECT count(*) FROM chgpoint WHERE pointqty = 3"), kCards);
            EXPECT_EQ(count("SELECT count(DISTINCT tradeno) FROM chgpoint"), kCards);
            EXPECT_EQ(shop->column("SELECT max(tradeno) FROM chgpoint"),
                      (std::vector<std::string>{"Z" + std::to_string(100000 + taken).substr(1)}));
        }
        if (HasFailure())
            return;
    }
    RecordProperty("carried", carried);
    RecordProperty("span_ms", int(span));
}

MEMBERPOS_BOTH_ENGINES(CarryForwardKill);

// The carry-forward in a process of its own: reports once its numbers are taken and again
// at its end, and waits there to be killed.
TEST(CarryForwardCarrier, Worker)
{
    const auto args = test::killWorkerArgs(kCarrierVariable);
    if (!args)
        GTEST_SKIP() << "run as a worker only";
    auto conn = test::whenStoreFree([&] { return db::openStore(test::workerStoreConfig(*args)); });
    test::whenStoreFree([&] { return database::ensureDatabases(*conn); });
    core::setMessageHandler(std::make_unique<core::ScriptedMessages>());
    db::HelperOptions patient = db::helperOptions();
    patient.wait.unattendedAttempts = 1000;
    db::setHelperOptions(patient);
    test::KillWorkerProgress progress(*args);
    // The use of the databases a killed run held may take a moment to be given back.
    for (int attempt = 0;; ++attempt) {
        sync::CarryForward carry(*conn, db::locksFor(*conn), args->at(1));
        // The copy starts once the numbers are committed.
        carry.status = [&](const QString& text) {
            if (text == core::text(sync::msg::clstranBackingUp))
                progress.committed();
        };
        const sync::CarryEnd end = carry.run(QString::fromLatin1(kCarryDate), {});
        if (end == sync::CarryEnd::InUse && attempt < 600) {
            QThread::msleep(100);
            continue;
        }
        EXPECT_EQ(end, sync::CarryEnd::Done);
        break;
    }
    progress.committed();
    for (;;)
        QThread::sleep(1);
}

} // namespace
