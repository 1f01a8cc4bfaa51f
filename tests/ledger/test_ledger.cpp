// The balance, stock and number changes that every save of the selling road shares, on
// both storage engines: they refuse to run outside the caller's transaction, change by
// relative updates (four processes changing one card and one goods end at the exact
// sums), and a number taken bound to a save goes back with its rollback.
#include "core/docnumbers.h"
#include "core/heldlock.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "platform/db/creation.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "support/store.h"
#include "support/workers.h"
#include "sync/outbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <functional>
#include <optional>
#include <thread>

#include <stdexcept>

namespace memberpos::test {
namespace {

using ledger::Balance;
using text::Decimal;

constexpr char kWorkerVariable[] = "MEMBERPOS_LEDGER_WORKER";

Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// For the connection that sets the store up. Further connections to the same store use
// registerDatabases, which makes the databases known without creating them again.
void createDatabases(db::Connection& c)
{
    for (const db::DatabaseDef& d : {database::stDatabase(), database::mpDatabase()}) {
        c.registerDatabase(d);
        db::createDatabase(c, d);
    }
    database::ensureSysTables(c);
}

void registerDatabases(db::Connection& c)
{
    for (const db::DatabaseDef& d : {database::stDatabase(), database::mpDatabase()})
        c.registerDatabase(d);
}

class Ledger : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // Settings are pointed at this test's own directory before anything is created.
        resetSettings(work.path());
        createDatabases(*conn);
        // The expected numbers throughout the file start from these four balances: 10 points on
        // the card, 4 on its goods row, 50 in goods and 20 in the store.
        conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 10)");
        conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('V1', 'P1', 4)");
        conn->exec("INSERT INTO goods (goodno, quantity) VALUES ('G1', 50)");
        conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES ('S1', 'G1', 20)");
    }
    void TearDown() override
    {
        db::releaseLocksFor(*conn);
        StoreTest::TearDown();
    }
    std::vector<std::string> rows(const std::string& sql) { return columnTexts(*conn, sql); }
    // Rows as "key/key=number", the number as the store reads it back.
    std::vector<std::string> keyed(const std::string& sql)
    {
        // The number goes through Decimal so that both engines give the same text for it. The
        // query must select exactly two key columns and then the number.
        std::vector<std::string> out;
        auto cur = conn->query(sql);
        while (cur->next())
            out.push_back(db::asText(cur->value(0)) + "/" + db::asText(cur->value(1)) + "=" +
                          db::asDecimal(cur->value(2)).toString());
        return out;
    }
    std::vector<std::string> goodpoint()
    {
        return keyed("SELECT vipno, goodno, pointqty FROM goodpoint ORDER BY vipno, goodno");
    }
};

TEST_P(Ledger, ChangesRefuseToRunOutsideTheCallersTransaction)
{
    // No balance is set here, so the first call goes to the default one, the card.
    ledger::PointsChange change;
    change.vipno = QStringLiteral("V1");
    change.points = 5;
    EXPECT_THROW(ledger::changePoints(*conn, change), std::logic_error);
    change.balance = Balance::Cloud;
    EXPECT_THROW(ledger::changePoints(*conn, change), std::logic_error);
    EXPECT_THROW(ledger::changeStock(*conn, QStringLiteral("S1"), QStringLiteral("G1"), -1),
                 std::logic_error);
    // The refusal has to come before any write: card, outbox and goods are looked at again after
    // the exceptions.
    EXPECT_EQ(rows("SELECT pointqty FROM vipcnast"), std::vector<std::string>{"10"});
    EXPECT_TRUE(sync::allRows(*conn).empty());
    EXPECT_EQ(rows("SELECT quantity FROM goods"), std::vector<std::string>{"50"});
}

TEST_P(Ledger, PointChangesGoToTheirBalance)
{
    // createMissing matters for the goods balance. A card that is not stored is never added, so V9
    // reports changed as false although createMissing is true, while the goods row for V7 is added
    // without any such card.
    struct Case {
        const char* name;
        Balance balance;
        const char* vipno;
        const char* goodno;
        const char* points;
        bool createMissing;
        bool changed;
        const char* card;                   // vipcnast V1 afterwards
        std::vector<std::string> goodpoint; // afterwards
    };
    const Case cases[] = {
        {"card grows", Balance::Card, "V1", "", "12.5", true, true, "22.5", {"V1/P1=4"}},
        {"card falls", Balance::Card, "V1", "", "-3", true, true, "7", {"V1/P1=4"}},
        {"unknown card", Balance::Card, "V9", "", "5", true, false, "10", {"V1/P1=4"}},
        {"goods row grows", Balance::Goods, "V1", "P1", "6", true, true, "10", {"V1/P1=10"}},
        {"goods row added",
         Balance::Goods,
         "V1",
         "P2",
         "-2",
         true,
         true,
         "10",
         {"V1/P1=4", "V1/P2=-2"}},
        {"goods row of 0 added",
         Balance::Goods,
         "V1",
         "P2",
         "0",
         true,
         true,
         "10",
         {"V1/P1=4", "V1/P2=0"}},
        {"goods row not added", Balance::Goods, "V1", "P2", "3", false, false, "10", {"V1/P1=4"}},
        {"goods row of a card not stored",
         Balance::Goods,
         "V7",
         "P1",
         "1",
         true,
         true,
         "10",
         {"V1/P1=4", "V7/P1=1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case has its own transaction and rolls it back, so the cases are independent and
        // start from 10 and 4 points.
        db::Transaction tx(*conn);
        ledger::PointsChange change;
        change.balance = k.balance;
        change.vipno = QString::fromLatin1(k.vipno);
        change.goodno = QString::fromLatin1(k.goodno);
        change.points = dec(k.points);
        change.createMissing = k.createMissing;
        EXPECT_EQ(ledger::changePoints(*conn, change).changed, k.changed);
        EXPECT_EQ(rows("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"),
                  std::vector<std::string>{k.card});
        EXPECT_EQ(goodpoint(), k.goodpoint);
        tx.rollback();
        // The added rows must go with the rollback as well, not just the changed amounts.
        EXPECT_EQ(goodpoint(), std::vector<std::string>{"V1/P1=4"});
    }
}

TEST_P(Ledger, CloudShareIsAnOutboxRowOfTheSameTransaction)
{
    // Points for the cloud are not applied to a local table. The change becomes an outbox row,
    // written in the caller's transaction so that it exists exactly when the sale does.
    ledger::PointsChange change;
    change.balance = Balance::Cloud;
    change.vipno = QStringLiteral("V1");
    change.ctmno = QStringLiteral("C1");
    change.goodno = QStringLiteral("P1");
    change.byGoods = true;
    change.points = dec("2.5");
    change.tradeno = QStringLiteral("A00001");
    {
        db::Transaction tx(*conn);
        // The key of the new row is returned at once, before any commit. The transaction then ends
        // without one, and the row must be gone.
        EXPECT_FALSE(ledger::changePoints(*conn, change).outboxKey.isEmpty());
        // rolled back with the transaction
    }
    EXPECT_TRUE(sync::allRows(*conn).empty());
    {
        db::Transaction tx(*conn);
        ledger::changePoints(*conn, change);
        tx.commit();
    }
    const auto out = sync::pendingRows(*conn);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].tradeno, QStringLiteral("A00001"));
    // The outbox carries whole points: 2.5 is written as 3.
    EXPECT_EQ(out[0].values.value(QStringLiteral("amount")).toString(), QStringLiteral("3"));
    EXPECT_EQ(out[0].values.value(QStringLiteral("goodno")).toString(), QStringLiteral("P1"));
    EXPECT_TRUE(out[0].values.value(QStringLiteral("bygoods")).toBool());
    // The local balances are not the cloud's.
    EXPECT_EQ(rows("SELECT pointqty FROM vipcnast"), std::vector<std::string>{"10"});
}

TEST_P(Ledger, StockMovesGoodsAndStoreRows)
{
    db::Transaction tx(*conn);
    // One call moves two rows: goods goes from 50 to 47 and the row of store S1 from 20 to 17.
    auto r = ledger::changeStock(*conn, QStringLiteral("S1"), QStringLiteral("G1"), -3);
    EXPECT_TRUE(r.goodsFound);
    EXPECT_FALSE(r.storeRowAdded);
    // A store without a row for the goods gets one with the change.
    r = ledger::changeStock(*conn, QStringLiteral("S2"), QStringLiteral("G1"), dec("-1.5"));
    EXPECT_TRUE(r.storeRowAdded);
    // A code that is not in goods moves only its store row.
    r = ledger::changeStock(*conn, QStringLiteral("S1"), QStringLiteral("G9"), 2);
    EXPECT_FALSE(r.goodsFound);
    EXPECT_TRUE(r.storeRowAdded);
    tx.commit();
    // 50 - 3 - 1.5 = 45.5. The single row also shows that the unknown code G9 was not added to
    // goods.
    EXPECT_EQ(rows("SELECT quantity FROM goods"), std::vector<std::string>{"45.5"});
    EXPECT_EQ(keyed("SELECT stno, goodno, quantity FROM dgoods ORDER BY stno, goodno"),
              (std::vector<std::string>{"S1/G1=17", "S1/G9=2", "S2/G1=-1.5"}));
}

// A card, points goods, goods or store number whose master keeps a blank head (" 00001",
// a generated number without its head) moves the master's own row and adds no second
// row under the number without its blank; trailing blanks, which no stored text keeps,
// still find the row. The balance guard holds and reads the same row the change writes.
TEST_P(Ledger, NumbersWithABlankHeadMoveTheirMastersRow)
{
    // These rows live beside the seeded ones, so a change that strips the leading blank shows up
    // as an extra row or as a missing change.
    conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES (' 00002', 'C2', 10)");
    conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (' 00002', ' 00003', 4)");
    conn->exec("INSERT INTO goods (goodno, quantity) VALUES (' 00005', 50)");
    conn->exec("INSERT INTO dgoods (stno, goodno, quantity) VALUES (' 01', ' 00005', 20)");
    const auto cards = [&] {
        return keyed("SELECT vipno, ctmno, pointqty FROM vipcnast ORDER BY 1");
    };
    // The empty second column gives keyed its three columns, which is why goods appear as "
    // 00005/=47".
    const auto goods = [&] { return keyed("SELECT goodno, '', quantity FROM goods ORDER BY 1"); };
    const auto stores = [&] {
        return keyed("SELECT stno, goodno, quantity FROM dgoods ORDER BY stno, goodno");
    };
    // Taken after the inserts and before any case, as the state that tables not named by a case
    // must still have.
    const std::vector<std::string> cardsBefore = cards(), goodpointBefore = goodpoint(),
                                   goodsBefore = goods(), storesBefore = stores();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> cards, goodpoint, goods, stores; // empty: as before
    };
    // Leaves createMissing at its default, under which the case of an added points goods row
    // expects the row to be made.
    const auto points = [&](Balance balance, const char* vipno, const char* goodno,
                            const char* amount) {
        ledger::PointsChange p;
        p.balance = balance;
        p.vipno = QString::fromLatin1(vipno);
        p.goodno = QString::fromLatin1(goodno);
        p.points = dec(amount);
        EXPECT_TRUE(ledger::changePoints(*conn, p).changed);
    };
    const Case cases[] = {
        {"the card",
         [&] { points(Balance::Card, " 00002", "", "5"); },
         {" 00002/C2=15", "V1/C1=10"},
         {},
         {},
         {}},
        {"the card with trailing blanks",
         [&] { points(Balance::Card, " 00002  ", "", "-3"); },
         {" 00002/C2=7", "V1/C1=10"},
         {},
         {},
         {}},
        {"the card's points goods",
         [&] { points(Balance::Goods, " 00002", " 00003", "6"); },
         {},
         {" 00002/ 00003=10", "V1/P1=4"},
         {},
         {}},
        {"a points goods row added under the card as stored",
         [&] { points(Balance::Goods, " 00002 ", " 00004", "2"); },
         {},
         {" 00002/ 00003=4", " 00002/ 00004=2", "V1/P1=4"},
         {},
         {}},
        {"the goods and the store's row",
         [&] {
             // The store number and the goods number both start with a blank, and both existing
             // rows must be found: 50 - 3 = 47 and 20 - 3 = 17, with no row added.
             const auto r =
                 ledger::changeStock(*conn, QStringLiteral(" 01"), QStringLiteral(" 00005"), -3);
             EXPECT_TRUE(r.goodsFound);
             EXPECT_FALSE(r.storeRowAdded);
         },
         {},
         {},
         {" 00005/=47", "G1/=50"},
         {" 01/ 00005=17", "S1/G1=20"}},
        {"a store row added under the goods as stored",
         [&] {
             // The two halves of a stock change called one by one. The trailing blank must not get
             // into the key of the new S1 row, while the leading one must stay.
             EXPECT_TRUE(ledger::changeGoodsStock(*conn, QStringLiteral(" 00005 "), 2));
             EXPECT_TRUE(ledger::changeStoreStock(*conn, QStringLiteral("S1"),
                                                  QStringLiteral(" 00005 "), 2, true));
         },
         {},
         {},
         {" 00005/=52", "G1/=50"},
         {" 01/ 00005=20", "S1/ 00005=2", "S1/G1=20"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Transaction tx(*conn);
        k.change();
        // All four tables are compared in each case, so a change that also touches a table it
        // should not is caught.
        EXPECT_EQ(cards(), k.cards.empty() ? cardsBefore : k.cards);
        EXPECT_EQ(goodpoint(), k.goodpoint.empty() ? goodpointBefore : k.goodpoint);
        EXPECT_EQ(goods(), k.goods.empty() ? goodsBefore : k.goods);
        EXPECT_EQ(stores(), k.stores.empty() ? storesBefore : k.stores);
        tx.rollback();
    }
    db::Transaction tx(*conn);
    // A deduction of 10 from 10 is just covered. The answer is the balance as read, before any
    // deduction, since the guard itself changes nothing.
    EXPECT_EQ(ledger::requireBalance(*conn, Balance::Card, QStringLiteral(" 00002"), {}, dec("-10"))
                  .toString(),
              "10");
    EXPECT_EQ(ledger::heldBalance(*conn, Balance::Goods, QStringLiteral(" 00002"),
                                  QStringLiteral(" 00003"))
                  .toString(),
              "4");
}

TEST_P(Ledger, BoundTakesGoBackWithTheirRollback)
{
    conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00041')");
    // Both locks are taken before the first transaction, because a HeldLock refuses to be made
    // inside one. They stay held over the rollback and the second save.
    core::HeldLock seqLock(*conn, QStringLiteral("seqno"));
    ASSERT_TRUE(seqLock.held());
    core::HeldLock cardLock(*conn, QStringLiteral("gseqno"));
    ASSERT_TRUE(cardLock.held());
    const QString day = QStringLiteral("20241203");
    {
        db::SaveTransaction save(*conn);
        EXPECT_EQ(ledger::getbotno(save, seqLock, "seqno", "outseqno", "A"), "A00042");
        // The number is the day followed by a count filled with zeros to five places; the empty
        // prefix adds nothing.
        EXPECT_EQ(ledger::getbotng(save, cardLock, "gseqno", "seqno", {}, day, 5, u'0'),
                  "2024120300001");
        // The second take in the same save already sees the first one, although neither is
        // committed.
        EXPECT_EQ(ledger::getbotng(save, cardLock, "gseqno", "seqno", {}, day, 5, u'0'),
                  "2024120300002");
        save.rollback();
    }
    EXPECT_EQ(core::counterValue(*conn, "seqno", "outseqno"), QStringLiteral("A00041"));
    // gseqno was empty before the save, so the rollback must remove the row itself and not merely
    // reset its count.
    EXPECT_TRUE(rows("SELECT seqno FROM gseqno").empty());
    {
        db::SaveTransaction save(*conn);
        // A00042 is handed out again because the rollback returned it, so the bill numbers keep no
        // gap.
        EXPECT_EQ(ledger::getbotno(save, seqLock, "seqno", "outseqno", "A"), "A00042");
        save.commit();
    }
    EXPECT_EQ(core::counterValue(*conn, "seqno", "outseqno"), QStringLiteral("A00042"));
}

TEST_P(Ledger, BoundTakesNeedTheirCountersLockOnTheSavesConnection)
{
    // A lock really is held, but on recpseq. The bound take checks which counter the lock is for
    // and not merely that there is one.
    core::HeldLock rolls(*conn, QStringLiteral("recpseq"));
    db::SaveTransaction save(*conn);
    EXPECT_THROW(ledger::getbotno(save, rolls, "seqno", "outseqno", "A"), std::logic_error);
    EXPECT_THROW(core::HeldLock(*conn, QStringLiteral("seqno")), std::logic_error)
        << "a lock is taken before the transaction";
}

// Four workstations each post the same changes to one card, one goods-point pair made by
// the first of them, and one goods whose store row none has yet.
// Two workstations selling to one card at once, each changing the card's balance and a
// goods balance of it, in either order: the second waits for the card's row before it
// holds the goods row, so neither is ended as a deadlock and both changes are kept.
// A balance that guards a deduction is read inside the transaction: what the store holds
// then decides, a missing row reads 0, and a deduction the balance does not cover is
// refused with the balance read.
TEST_P(Ledger, AGuardReadsTheBalanceInsideTheTransaction)
{
    // Outside a transaction the balance could change between the reading and the deduction, so the
    // call refuses to answer.
    EXPECT_THROW(ledger::heldBalance(*conn, Balance::Card, QStringLiteral("V1")), std::logic_error);
    // points is the change being asked for, so a deduction is negative. It is refused when it
    // exceeds the balance: -7 against 7 passes and -7.5 does not.
    struct Case {
        const char* name;
        Balance balance;
        const char* vipno;
        const char* goodno;
        const char* points;
        const char* read; // the balance read
        bool refused;
    };
    const Case cases[] = {
        {"the card covers it exactly", Balance::Card, "V1", "", "-7", "7", false},
        {"the card falls short", Balance::Card, "V1", "", "-7.5", "7", true},
        {"an addition is never short", Balance::Card, "V1", "", "3", "7", false},
        {"an unknown card reads 0", Balance::Card, "V9", "", "-1", "0", true},
        {"the goods row covers it", Balance::Goods, "V1", "P1", "-4", "4", false},
        {"the goods row falls short", Balance::Goods, "V1", "P1", "-5", "4", true},
        {"a missing goods row reads 0", Balance::Goods, "V1", "P2", "0", "0", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Another workstation spent 3 of the card's points after the window read 10.
        conn->exec("UPDATE vipcnast SET pointqty = 7 WHERE vipno = 'V1'");
        db::Transaction tx(*conn);
        // Filled on both paths, from the return value when the change is covered and from the
        // exception when it is not. The caller can thus show the balance in either case.
        std::optional<text::Decimal> read;
        try {
            read = ledger::requireBalance(*conn, k.balance, QString::fromLatin1(k.vipno),
                                          QString::fromLatin1(k.goodno), dec(k.points));
            EXPECT_FALSE(k.refused);
        } catch (const ledger::ShortBalance& e) {
            EXPECT_TRUE(k.refused);
            read = e.balance;
        }
        // -999 is no balance of any case, so an answer that was never set fails the comparison.
        EXPECT_EQ(read.value_or(dec("-999")).toString(), dec(k.read).toString());
        // Reading once more gives the same balance: the guard has checked the deduction but not
        // made it.
        EXPECT_EQ(ledger::heldBalance(*conn, k.balance, QString::fromLatin1(k.vipno),
                                      QString::fromLatin1(k.goodno))
                      .toString(),
                  dec(k.read).toString());
        tx.rollback();
    }
    // The cloud's balance has no local row to hold, so asking for it is refused even inside a
    // transaction.
    EXPECT_THROW(
        {
            db::Transaction tx(*conn);
            ledger::heldBalance(*conn, Balance::Cloud, QStringLiteral("V1"));
        },
        std::logic_error);
    EXPECT_EQ(goodpoint(), std::vector<std::string>{"V1/P1=4"}) << "nothing written";
}

TEST_P(Ledger, TwoWorkstationsChangingOneCardFollowEachOther)
{
    if (GetParam() != db::Engine::Postgres)
        GTEST_SKIP() << "the embedded store lets one writer in at a time";
    // Three connections are in play: first holds the card's row, conn belongs to the second
    // thread, and watch looks on from outside both transactions.
    auto first = openAgain();
    registerDatabases(*first);
    auto watch = openAgain();
    // Asked before the thread starts, since from then on conn is in use there. It identifies the
    // session whose waiting is looked for below.
    const db::Value secondPid = *conn->scalar("SELECT pg_backend_pid()");
    ledger::PointsChange card;
    card.vipno = QStringLiteral("V1");
    card.points = 2;
    ledger::PointsChange goods = card;
    goods.balance = Balance::Goods;
    goods.goodno = QStringLiteral("P1");

    // Kept in an optional so that it can be ended by hand before the join, whether the commit was
    // reached or not.
    std::optional<db::Transaction> held(std::in_place, *first);
    ledger::changePoints(*first, card); // the first sale holds the card's row
    // An exception leaving the thread function would terminate the process, so it is kept here and
    // reported after the join.
    std::exception_ptr secondError;
    std::thread second([&] {
        try {
            db::Transaction tx(*conn);
            // The thread works on copies. The main thread changes goods.points later, after this
            // one has been seen waiting and so has its copy.
            ledger::PointsChange g = goods;
            g.points = 1;
            // The goods balance comes first here, the reverse of the first sale. The call must
            // still wait for the card's row before it takes the goods row; otherwise each sale
            // would hold what the other needs.
            ledger::changePoints(*conn, g);
            ledger::PointsChange k = card;
            k.points = 1;
            ledger::changePoints(*conn, k);
            tx.commit();
        } catch (...) {
            secondError = std::current_exception();
        }
    });
    const auto secondWaits = [&] {
        // Postgres reports a session that waits for a row held by another transaction with the
        // wait event type Lock.
        const auto n = watch->scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND "
                                     "wait_event_type = 'Lock'",
                                     {secondPid});
        return n && db::asInt(*n) == 1;
    };
    // Without this wait the first sale could finish before the second begins, and the test would
    // prove nothing. It is no fatal check, as returning while the thread is joinable would
    // terminate the process.
    EXPECT_TRUE(QTest::qWaitFor(secondWaits, 60000));
    std::string firstError;
    try {
        goods.points = 3;
        // The critical step: the second sale is already waiting, and had it taken the goods row
        // before that, this call would close the circle to a deadlock.
        ledger::changePoints(*first, goods);
        held->commit();
    } catch (const std::exception& e) {
        firstError = e.what();
    }
    // If the commit was not reached, this rolls back and frees the card's row. The join below
    // would otherwise wait for a thread that is itself waiting for that row.
    held.reset();
    second.join();
    EXPECT_EQ(firstError, "");
    try {
        // Rethrown on the main thread to get at the message of the stored exception.
        if (secondError)
            std::rethrow_exception(secondError);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the second sale failed: " << e.what();
    }
    // Both sales count: 10 + 2 + 1 = 13 on the card, and 4 + 3 + 1 = 8 on its goods row.
    EXPECT_EQ(rows("SELECT pointqty FROM vipcnast"), std::vector<std::string>{"13"});
    EXPECT_EQ(goodpoint(), std::vector<std::string>{"V1/P1=8"});
}

constexpr int kWorkers = 4;
constexpr int kRounds = 15;

TEST_P(Ledger, FourWorkstationsEndAtTheExactSums)
{
    // The workers wait for this file to appear, so that they begin posting together and not in the
    // order in which they were started.
    const QString go = work.file(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> procs;
    QStringList ready;
    for (int w = 0; w < kWorkers; ++w) {
        procs.push_back(startWorkerProcess(kWorkerVariable,
                                           workerStoreArguments(config)
                                               << work.file(QString("worker%1").arg(w)) << go,
                                           "LedgerWorker.Post"));
        // The name must match what the worker creates, its third own-store argument's successor
        // with ".ready" added.
        ready << work.file(QString("worker%1.ready").arg(w));
    }
    ASSERT_TRUE(waitForFiles(ready));
    // Creating the file is the signal; nothing is written into it.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_NO_FATAL_FAILURE(expectWorkersEndWell(procs));
    // 4 workers with 15 rounds make 60 postings of each kind. The card must end at 10 + 1.5 x 60 =
    // 100; an update that read, added and wrote back would lose some of them.
    const int n = kWorkers * kRounds;
    EXPECT_EQ(rows("SELECT pointqty FROM vipcnast"),
              std::vector<std::string>{(Decimal(10) + dec("1.5") * n).toString()});
    // No P9 row exists at the start, so the workers compete to add it. One row with 60 shows that
    // none made a second one or overwrote the first.
    EXPECT_EQ(goodpoint(), (std::vector<std::string>{"V1/P1=4", "V1/P9=" + std::to_string(n)}));
    // 50 - 2 x 60 = -70: stock may fall below zero, and no sale is refused for it.
    EXPECT_EQ(rows("SELECT quantity FROM goods"),
              std::vector<std::string>{std::to_string(50 - 2 * n)});
    EXPECT_EQ(keyed("SELECT stno, goodno, quantity FROM dgoods WHERE stno = 'S5'"),
              std::vector<std::string>{"S5/G1=" + std::to_string(-2 * n)});
    // One outbox row for each cloud change. An attempt that was rolled back and repeated must not
    // leave a row behind.
    EXPECT_EQ(sync::allRows(*conn).size(), std::size_t(n));
}

MEMBERPOS_BOTH_ENGINES(Ledger);

// A workstation of FourWorkstationsEndAtTheExactSums.
TEST(LedgerWorker, Post)
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    // Without the variable the split yields one empty text, so an ordinary run skips this test.
    // The worker's name is args[3] and the starting signal args[4].
    if (args.size() != 5)
        GTEST_SKIP() << "runs only as a worker process of the ledger tests";
    resetSettings(args[1]);
    auto conn = db::openStore(workerStoreConfig(args));
    // The databases are registered but not created, as the parent process has done that before
    // starting the workers.
    registerDatabases(*conn);
    database::ensureSysTables(*conn); // the outbox's database is attached outside a transaction
    // Announced after the store is open and attached, so that the slow start of a process does not
    // fall into the contested part.
    QFile(args[3] + ".ready").open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitForFiles({args[4]}));
    // Each change alone at the head of a transaction of its own, so nothing else in it
    // holds a row that the others need yet when the first workstations add the (card,
    // goods) row or the store's row of the goods at the same moment.
    const auto inTransaction = [&](const std::function<void()>& work) {
        for (int attempt = 0;; ++attempt) {
            try {
                // Declared inside the try block, so a failed attempt is rolled back before the
                // handler runs and the loop starts the next one.
                db::Transaction tx(*conn);
                work();
                tx.commit();
                return;
            } catch (const db::DbError& e) {
                // The embedded store refuses a writer while another holds it past the
                // busy wait; nothing of the attempt was kept.
                ASSERT_EQ(e.kind(), db::DbError::Kind::Busy) << e.what();
                // A limit on the repeats turns a store that stays busy into a failure instead of
                // an endless loop.
                ASSERT_LT(attempt, 200) << e.what();
            }
        }
    };
    ledger::PointsChange card;
    card.vipno = QStringLiteral("V1");
    card.points = dec("1.5");
    // Copies the card number along with the points, which are then set to 1 so that the P9 row
    // ends at the plain number of postings.
    ledger::PointsChange goods = card;
    goods.balance = Balance::Goods;
    goods.goodno = QStringLiteral("P9");
    goods.points = 1;
    ledger::PointsChange cloud = card;
    cloud.balance = Balance::Cloud;
    for (int round = 0; round < kRounds; ++round) {
        // The goods balance goes first, as it is the change that may have to add its row. The card
        // follows in the same transaction, so a repeated attempt posts both or neither.
        inTransaction([&] {
            ledger::changePoints(*conn, goods);
            ledger::changePoints(*conn, card);
        });
        // The stock change and the outbox row share a transaction, so a busy store cannot leave
        // one without the other.
        inTransaction([&] {
            ledger::changeStock(*conn, QStringLiteral("S5"), QStringLiteral("G1"), -2);
            ledger::changePoints(*conn, cloud);
        });
    }
}

} // namespace
} // namespace memberpos::test
