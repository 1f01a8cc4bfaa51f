// The outbox of server changes on both storage engines, against a central server of its
// own: rows live and die with the local transaction, each is applied once however often
// it is sent (a sender killed between the server's commit and its own note, two senders
// at once), and rows wait while the server is away.
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "platform/db/session.h"
#include "support/cloud_server.h"
#include "support/store.h"
#include "sync/outbox.h"
#include "sync/settings_positions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace memberpos::test {
namespace {

using text::Decimal;

// Queues point and prepaid changes in a local store, sends them to a central server and compares
// both sides. The queue functions write their rows inside the caller's transaction; OutboxSender
// later applies the pending ones over a link and notes the result in the local row. On the server
// an applied key is kept with the balance change, which is what makes a repeated send harmless.
// Two tests need a sender in another process: they start this same program with the variable
// below, filtered to OutboxWorker.Send, and keep in step with it through files in the shared
// working folder.
constexpr char kWorkerVariable[] = "MEMBERPOS_OUTBOX_WORKER";

// Points belong to a card alone or to a card and goods: byGoods follows from goodno, so "" gives a
// change for the card and "G1" one for that goods number. The amount must be a valid decimal text,
// as the parsed value is taken without a check.
sync::PointChange points(const char* vipno, const char* amount, const char* goodno = "")
{
    sync::PointChange c;
    c.vipno = QString::fromLatin1(vipno);
    c.ctmno = QStringLiteral("C1");
    c.goodno = QString::fromLatin1(goodno);
    c.byGoods = *goodno != '\0';
    c.points = *Decimal::parse(amount);
    return c;
}

sync::PrepaidChange prepaid(const char* ctmno, const char* curtype, const char* amount)
{
    return {QString::fromLatin1(ctmno), QString::fromLatin1(curtype), *Decimal::parse(amount)};
}

// Commits a local change (a card row) and its outbox row together.
void saveWithPoints(db::Connection& c, const char* vipno, const char* amount)
{
    // Both inserts share one transaction, so neither the card nor its outbox row can exist without
    // the other. The bill number is T0001 for each call.
    db::Transaction tx(c);
    c.exec("INSERT INTO vipcnast (vipno, pointqty) VALUES (?, ?)",
           {db::Value{std::string(vipno)}, db::Value{*Decimal::parse(amount)}});
    sync::queuePointChange(c, points(vipno, amount), QStringLiteral("T0001"));
    tx.commit();
}

class Outbox : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be looked for
        // here before the connection is used.
        if (IsSkipped())
            return;
        MEMBERPOS_REQUIRE_ODBC();
        qputenv("MEMBERPOS_KEY_FILE", work.file("key/install.key").toUtf8());
        resetSettings(work.path());
        core::setMark(core::marks::amount_decimals, QStringLiteral("2"));
        core::setMark(core::marks::dept_code, QStringLiteral("D01       "));
        conn->registerDatabase(database::mpDatabase());
        db::createDatabase(*conn, database::mpDatabase());
        // The store's own system tables come after its database is created; the rows queued by the
        // tests need them.
        database::ensureSysTables(*conn);
        server = std::make_unique<CloudServer>();
        // The server starts with empty balances and no applied keys, so the counts in the tests
        // are absolute.
        server->createTables({"mp_ctmdata", "st_cprepay", sync::kAppliedKeyTable});
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp skipped early, and resetting it then does nothing.
        server.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
        StoreTest::TearDown();
    }

    // A sender over one link of the role for both kinds.
    sync::OutboxSender::Result sendAll()
    {
        // Each call opens a link of its own and closes it after the send, so a test can change the
        // server between two calls.
        const int h = odbc::openLink(server->params());
        sync::OutboxSender sender(*conn, [h](const QString&) { return h; });
        const auto r = sender.sendPending();
        odbc::closeLink(h);
        return r;
    }
    QStringList ledger()
    {
        // The cast to integer keeps the lines short but hides decimals: a balance of 11.25 shows
        // as 11. Tests that care about decimals read the column as text.
        return server->column("SELECT vipno || '/' || goodno || '=' || "
                              "CAST(CAST(pointqty AS integer) AS text) FROM mp_ctmdata "
                              "ORDER BY vipno, goodno");
    }
    int appliedKeys()
    {
        return server->column("SELECT count(*) FROM cloudapplied").value(0).toInt();
    }

    // Starts this program again as a sender of the shared store (see OutboxWorker below).
    std::unique_ptr<QProcess> startWorker(const QString& mode, const QString& name)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Seven parts joined by a bar, read by position in the worker: engine, working folder,
        // schema prefix, mode, signal file, role and password. No part may contain a bar, or the
        // worker would count more than seven and skip.
        env.insert(kWorkerVariable,
                   QStringList{GetParam() == db::Engine::Postgres ? "pg" : "sqlite", work.path(),
                               QString::fromStdString(config.schemaPrefix), mode, work.file(name),
                               server->role, server->password}
                       .join(u'|'));
        p->setProcessEnvironment(env);
        // Both output channels are merged so that readAll() in a failed check shows everything the
        // worker said.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=OutboxWorker.Send"), "--gtest_brief=1"});
        EXPECT_TRUE(p->waitForStarted(60000));
        return p;
    }

    std::unique_ptr<CloudServer> server;
};

TEST_P(Outbox, RowsCommitAndRollBackWithTheLocalChange)
{
    {
        db::Transaction tx(*conn);
        conn->exec("INSERT INTO vipcnast (vipno, pointqty) VALUES ('V1', 5)");
        sync::queuePointChange(*conn, points("V1", "5"), QStringLiteral("T0001"));
        sync::queuePrepaidChange(*conn, prepaid("M1", "TWD", "-20"), QStringLiteral("T0001"));
        tx.rollback();
    }
    // After the rollback the card and both kinds of outbox row must be gone together.
    EXPECT_TRUE(sync::allRows(*conn).empty());
    EXPECT_TRUE(columnTexts(*conn, "SELECT vipno FROM vipcnast").empty());

    saveWithPoints(*conn, "V2", "3");
    const auto rows = sync::allRows(*conn);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, QLatin1String(sync::kOutboxPoints));
    EXPECT_EQ(rows[0].tradeno, QStringLiteral("T0001"));
    EXPECT_TRUE(rows[0].sentAt.isEmpty());
    EXPECT_EQ(columnTexts(*conn, "SELECT vipno FROM vipcnast"), std::vector<std::string>{"V2"});
}

// The server's balances after the rows are sent: relative changes, a first row inserted,
// points with the quantity decimals, prepaid with the amount decimals.
TEST_P(Outbox, AppliesEachRowToItsBalance)
{
    // The two kinds round by different marks: this one is for points, while the amount decimals
    // set in SetUp are for prepaid.
    core::setMark(core::marks::qty_decimals, QStringLiteral("2"));
    server->exec("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 10)");
    // The stored customer number is padded to ten characters while the change is queued for plain
    // "M1"; the two must still meet. The NULL prepay has to count as zero, or the sum would stay
    // NULL.
    server->exec(
        "INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES ('M1        ', 'TWD', NULL)");
    {
        db::Transaction tx(*conn);
        sync::queuePointChange(*conn, points("V1", "2.5"), "T1");    // 10 + 2.5
        sync::queuePointChange(*conn, points("V1", "-1.254"), "T2"); // - 1.25
        sync::queuePointChange(*conn, points("V2", "7"), "T3");      // first row
        sync::queuePointChange(*conn, points("V3", "4", "G1"), "T4");
        sync::queuePointChange(*conn, points("V3", "1", "G2"), "T5");
        sync::queuePointChange(*conn, points("V3", "1", "G1"), "T6");
        // Rounded to two decimals, half away from zero, this is -20.13; with the 100 of T9 the
        // balance becomes 79.87.
        sync::queuePrepaidChange(*conn, prepaid("M1", "TWD", "-20.125"), "T7");
        sync::queuePrepaidChange(*conn, prepaid("M1", "USD", "5"), "T8"); // first row
        sync::queuePrepaidChange(*conn, prepaid("M1", "TWD", "100"), "T9");
        tx.commit();
    }
    const auto r = sendAll();
    EXPECT_EQ(r.delivered, 9);
    EXPECT_EQ(r.failed, 0);
    // V3 keeps one balance for each goods number: G1 gets 4 + 1 = 5 and G2 gets 1.
    EXPECT_EQ(ledger(), (QStringList{"V1/=11", "V2/=7", "V3/G1=5", "V3/G2=1"}));
    EXPECT_EQ(server->column("SELECT CAST(pointqty AS text) FROM mp_ctmdata WHERE vipno = 'V1'"),
              QStringList{"11.2500"});
    EXPECT_EQ(server->column("SELECT curtype || '=' || CAST(prepay AS text) FROM st_cprepay "
                             "WHERE ctmno = 'M1        ' ORDER BY curtype"),
              (QStringList{"TWD=79.8700", "USD=5.0000"}));
    // One key for each outbox row, not for each balance: the nine rows touch six balances.
    EXPECT_EQ(appliedKeys(), 9);
    for (const auto& row : sync::allRows(*conn)) {
        EXPECT_FALSE(row.sentAt.isEmpty()) << row.tradeno.toStdString();
        EXPECT_EQ(row.tries, 1);
    }
    EXPECT_EQ(sendAll().delivered, 0) << "confirmed rows are not sent again";
}

TEST_P(Outbox, RowsWaitWhileTheServerIsAwayAndGoWhenItIsBack)
{
    saveWithPoints(*conn, "V1", "5");
    saveWithPoints(*conn, "V2", "6");
    {
        // Offline link: nothing is tried.
        sync::OutboxSender offline(*conn, [](const QString&) { return odbc::kNoLink; });
        // An offline link counts as no attempt, so the tries of both rows stay at 0.
        const auto r = offline.sendPending();
        EXPECT_EQ(r.waiting, 2);
    }
    {
        // A link that dropped: the first row fails, the second waits behind it.
        int h = odbc::openLink(server->params());
        // The handle's number is kept but its link is closed, so the sender believes it has a link
        // and fails on first use.
        odbc::closeLink(h);
        sync::OutboxSender dropped(*conn, [h](const QString&) { return h; });
        const auto r = dropped.sendPending();
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(r.waiting, 1);
    }
    {
        // A server without the ledger: refused inside the transaction, nothing kept there.
        server->exec("ALTER TABLE mp_ctmdata RENAME TO mp_ctmdata_away");
        const auto r = sendAll();
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(appliedKeys(), 0) << "the applied key of a refused row was kept";
        server->exec("ALTER TABLE mp_ctmdata_away RENAME TO mp_ctmdata");
    }
    auto rows = sync::pendingRows(*conn);
    ASSERT_EQ(rows.size(), 2u);
    // The dropped link and the missing table make two tries. The second row was never reached, so
    // it stays at 0.
    EXPECT_EQ(rows[0].tries, 2);
    EXPECT_FALSE(rows[0].lastError.isEmpty());
    // The error text is stored in the local table, so the server's password must not be part of
    // it.
    EXPECT_FALSE(rows[0].lastError.contains(server->password));
    EXPECT_EQ(rows[1].tries, 0);

    const auto r = sendAll();
    EXPECT_EQ(r.delivered, 2);
    EXPECT_EQ(ledger(), (QStringList{"V1/=5", "V2/=6"}));
    EXPECT_TRUE(sync::pendingRows(*conn).empty());
}

TEST_P(Outbox, SenderKilledAfterTheServerCommitChangesTheBalanceOnce)
{
    saveWithPoints(*conn, "V1", "5");
    auto worker = startWorker(QStringLiteral("kill"), QStringLiteral("committed"));
    // The worker writes this file from its hook after the server's commit, so the kill below
    // cannot come too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(work.file("committed")); }, 120000))
        << worker->readAll().toStdString();
    worker->kill(); // SIGKILL: no chance to note the delivery
    ASSERT_TRUE(worker->waitForFinished(60000));
    EXPECT_EQ(ledger(), QStringList{"V1/=5"});
    // The server has the points but the local row is still pending: this is the state the next
    // send must cope with.
    ASSERT_EQ(sync::pendingRows(*conn).size(), 1u) << "the killed sender noted the delivery";

    const auto r = sendAll();
    // The row counts as delivered because its key is already on the server; the balance stays at 5
    // and the keys at one.
    EXPECT_EQ(r.delivered, 1);
    EXPECT_EQ(ledger(), QStringList{"V1/=5"}) << "the second send added the points again";
    EXPECT_EQ(appliedKeys(), 1);
    EXPECT_TRUE(sync::pendingRows(*conn).empty());
}

TEST_P(Outbox, TwoSendersOnOneRowApplyItOnce)
{
    saveWithPoints(*conn, "V1", "5");
    {
        db::Transaction tx(*conn);
        sync::queuePrepaidChange(*conn, prepaid("M1", "TWD", "12.5"), "T2");
        tx.commit();
    }
    auto a = startWorker(QStringLiteral("race"), QStringLiteral("a"));
    auto b = startWorker(QStringLiteral("race"), QStringLiteral("b"));
    // Both workers have opened their store and link before they report ready, so the go file
    // releases them just ahead of their sends.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(work.file("a.ready")) && QFile::exists(work.file("b.ready")); },
        120000));
    QFile(work.file("go")).open(QIODevice::WriteOnly);
    for (auto* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // The worker itself checks that no row failed, so losing the race to the other sender must
        // not count as a failure.
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(ledger(), QStringList{"V1/=5"});
    EXPECT_EQ(server->column("SELECT CAST(prepay AS text) FROM st_cprepay"),
              QStringList{"12.5000"});
    // Two rows, two keys: a second key for either row would mean that it had been applied twice.
    EXPECT_EQ(appliedKeys(), 2);
    for (const auto& row : sync::allRows(*conn)) {
        EXPECT_FALSE(row.sentAt.isEmpty());
        EXPECT_TRUE(row.lastError.isEmpty()) << row.lastError.toStdString();
    }
}

// The operation log's marks of a delivery: S as each row's delivery starts, E once the
// server confirmed it, under the row's bill number and the form that sent it. A row whose
// link is offline starts no delivery; one the server did not take has its S alone.
TEST_P(Outbox, DeliveriesAreMarkedInTheOperationLog)
{
    // The log has to be switched on, given its connection and have its table before the first
    // send, or there would be no marks to read.
    core::setMark(core::marks::oplog_on, QStringLiteral("1"));
    db::setDefaultConnection(openAgain()); // the log's own connection, as in the program
    core::ensureKvlogTable();
    {
        db::Transaction tx(*conn);
        sync::queuePointChange(*conn, points("V1", "5"), QStringLiteral("T0001"));
        sync::queuePrepaidChange(*conn, prepaid("M1", "TWD", "-20"), QStringLiteral("T0002"));
        tx.commit();
    }
    // Reads only log lines that carry a mark; the default "%" matches every bill. The sort is by
    // text, so E stands before S for the same bill although S was written first.
    auto marks = [this](const std::string& tradeno = "%") {
        return columnTexts(*conn, "SELECT tradeno || ' ' || okmark || ' ' || sysname || ' ' || "
                                  "cmdname FROM syskvlog WHERE okmark <> '' AND tradeno LIKE '" +
                                      tradeno + "' ORDER BY tradeno, okmark");
    };
    {
        sync::OutboxSender offline(*conn, [](const QString&) { return odbc::kNoLink; });
        EXPECT_EQ(offline.sendPending().waiting, 2);
        EXPECT_TRUE(marks().empty());
    }
    {
        int h = odbc::openLink(server->params());
        odbc::closeLink(h);
        sync::OutboxSender dropped(*conn, [h](const QString&) { return h; });
        dropped.logForm = QStringLiteral("前檯作業");
        // Both rows fail here, while in the test of the absent server the second one waited: there
        // both were points, here they are of two kinds, and a failure in one kind does not hold
        // back the other.
        EXPECT_EQ(dropped.sendPending().failed, 2);
        EXPECT_EQ(marks(), (std::vector<std::string>{"T0001 雲端點數S 前檯作業 存檔",
                                                     "T0002 雲端預收S 前檯作業 存檔"}));
    }
    // The S marks of the failed tries are removed, so that the four marks counted at the end come
    // from the successful send alone.
    conn->exec("DELETE FROM syskvlog");
    const int h = odbc::openLink(server->params());
    sync::OutboxSender sender(*conn, [h](const QString&) { return h; });
    std::vector<std::string> atConfirmation;
    // The marks are read at the very moment of the hook: E is already in the log when it runs, not
    // just at the end of the whole send.
    sender.afterServerCommit = [&](const sync::OutboxRow& row) {
        // The two rows may go in either order: they were queued in one moment.
        if (row.tradeno == u"T0001")
            atConfirmation = marks("T0001");
    };
    EXPECT_EQ(sender.sendPending().delivered, 2);
    odbc::closeLink(h);
    EXPECT_EQ(atConfirmation, (std::vector<std::string>{"T0001 雲端點數E 雲端資料傳送 存檔",
                                                        "T0001 雲端點數S 雲端資料傳送 存檔"}))
        << "E follows the server's commit of the row";
    EXPECT_EQ(marks(), (std::vector<std::string>{"T0001 雲端點數E 雲端資料傳送 存檔",
                                                 "T0001 雲端點數S 雲端資料傳送 存檔",
                                                 "T0002 雲端預收E 雲端資料傳送 存檔",
                                                 "T0002 雲端預收S 雲端資料傳送 存檔"}));
    // The link is closed by now, so a row wrongly tried again would fail and leave another S for
    // the next check to find.
    EXPECT_EQ(sender.sendPending().delivered, 0);
    EXPECT_EQ(marks().size(), 4u) << "a confirmed row is not delivered, nor marked, again";
    // The default connection is global to the program, so it is cleared for the tests that follow.
    db::setDefaultConnection(nullptr);
}

// Instantiates the fixture for each engine. The worker below is a plain TEST instead, so its name
// has no engine suffix and the filter in startWorker finds it.
MEMBERPOS_BOTH_ENGINES(Outbox);

// The sender as another process: "kill" sends and stops for good after the server's
// commit, writing the file named; "race" waits for the go file and sends.
TEST(OutboxWorker, Send)
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    // In an ordinary run the variable is unset and the split gives a single empty part, so the
    // test skips itself.
    if (args.size() != 7)
        GTEST_SKIP() << "runs only as a worker process of the outbox tests";
    resetSettings(args[1]);
    // Settings live in the process, so those made by the fixture's SetUp are not here and the mark
    // is set again.
    core::setMark(core::marks::dept_code, QStringLiteral("D01       "));
    auto conn = db::openStore(workerStoreConfig(args));
    database::ensureSysTables(*conn);
    // Built from the role and password of the parent's server, so that both processes work on the
    // same balances.
    CloudServer server(args[5], args[6]);
    const int h = odbc::openLink(server.params());
    ASSERT_GT(h, 0);
    sync::OutboxSender sender(*conn, [h](const QString&) { return h; });
    const QString& file = args[4];
    if (args[3] == u"kill") {
        // The hook holds the sender between the server's commit and its own note of the delivery,
        // the gap the kill test is about. The file tells the parent that this point is reached.
        sender.afterServerCommit = [&](const sync::OutboxRow&) {
            QFile(file).open(QIODevice::WriteOnly);
            (void)QTest::qWaitFor([] { return false; }, 300000); // until the test kills it
        };
        sender.sendPending();
        // Reached only when no kill came or the hook held nothing up; either way the test has not
        // shown what it should.
        FAIL() << "the sender was not stopped";
    }
    QFile(file + ".ready").open(QIODevice::WriteOnly);
    // The go file lies in the folder of the signal files, so one file releases both workers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QFileInfo(file).dir().filePath("go")); },
                                120000));
    const auto r = sender.sendPending();
    EXPECT_EQ(r.failed, 0);
}

} // namespace
} // namespace memberpos::test
