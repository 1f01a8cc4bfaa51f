// The prepaid receipt window on both storage engines against a central server of the
// test's own (the test PostgreSQL through psqlODBC): its steps in their order, each
// failure with its message, whether the window stays open and whether a receipt number
// was taken; the refusals of what would store a receipt wrongly; the server rows and the
// balance after a first and a later receipt; a first balance row another workstation
// inserted meanwhile; and the window from the counter's day panel.
#include "counter/dateopt.h"
#include "framework/screenshots.h"
#include "instalments/settings_positions.h"
#include "prepaid_fixture.h"
#include "sale/checkout_messages.h"

#include <QProcess>

namespace memberpos::test {
namespace {

namespace imsg = instalments::msg;

class Prepaid : public PrepaidTest {};

// Each step that stops the save: its message, the window, the receipt number and the
// server. Before the number nothing is taken; after it the number stays used.
TEST_P(Prepaid, TheStepsStopInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const core::Message& message;
        bool open;
        std::string number;
    };
    const auto invoices = [this] { set(marks::invoice_wizard, "1"); };
    const Case cases[] = {
        {"cloud prepaid off", [this] { set(marks::cloud_prepaid_wizard, "0"); },
         imsg::prepaidNeedsCloud, true, ""},
        {"link down",
         [this] { server->writeInstallation(store->work.path(), QStringLiteral("1")); },
         imsg::linkDown, true, ""},
        {"roll missing", invoices, imsg::rollMissing, true, ""},
        {"roll of another period",
         [&] {
             invoices();
             addRoll("CD", "00000000", "11301", "11302");
         },
         sale::msg::rollNotThisMonth, true, ""},
        {"roll incomplete",
         [&] {
             invoices();
             addRoll("");
         },
         sale::msg::rollConfig, true, ""},
        {"roll used up",
         [&] {
             invoices();
             addRoll("CD", "00000050");
         },
         sale::msg::rollUsedUp, true, ""},
        {"typed receipt numbers", [this] { set(marks::prepaid_no_mode, "1"); },
         imsg::prepaidTypedNumbers, true, ""},
        {"existence query fails", [this] { server->exec(QStringLiteral("DROP TABLE st_cprepay")); },
         imsg::channelFailed, true, "P00001"},
        {"insert fails",
         [this] {
             server->exec(QStringLiteral("INSERT INTO st_preout (cashino, ctmno, preamt) VALUES "
                                         "('P00001', 'C9', 5)"));
         },
         imsg::prepaidFailed, false, "P00001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const Outcome o = receipt({});
        EXPECT_EQ(o.told, std::vector<QString>{boxText(c.message)});
        EXPECT_EQ(o.openAfterOk, c.open);
        EXPECT_EQ(counterValue(), c.number);
        EXPECT_EQ(serverColumn("SELECT count(*) FROM st_preout WHERE ctmno = 'C1        '"),
                  QStringList{QStringLiteral("0")});
        if (c.name != std::string("existence query fails")) {
            EXPECT_EQ(serverColumn("SELECT count(*) FROM st_cprepay"),
                      QStringList{QStringLiteral("0")});
        }
        // Back to a server and settings that store.
        TearDown();
        SetUp();
    }
}

// What would credit the wrong member or debit a balance is refused before anything is
// taken; a receipt of 0 is stored.
TEST_P(Prepaid, AReceiptNeedsAKnownMemberAndAmountsThatCredit)
{
    struct Case {
        const char* name;
        QString member, cashpay, subpay;
        const core::Message* refusal;
    };
    const Case cases[] = {
        {"blank member", QString(), QStringLiteral("100"), QStringLiteral("0"),
         &imsg::prepaidNoMember},
        {"unknown member", QStringLiteral("C9"), QStringLiteral("100"), QStringLiteral("0"),
         &imsg::prepaidUnknownMember},
        {"negative money", QStringLiteral("C1"), QStringLiteral("-100"), QStringLiteral("0"),
         &imsg::prepaidNegative},
        {"negative bonus", QStringLiteral("C1"), QStringLiteral("100"), QStringLiteral("-5"),
         &imsg::prepaidNegative},
        {"both 0", QStringLiteral("C1"), QStringLiteral("0"), QStringLiteral("0"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry e;
        e.cashpay = c.cashpay;
        e.subpay = c.subpay;
        e.receipt = false;
        const Outcome o = receipt(e, c.member);
        if (c.refusal) {
            EXPECT_EQ(o.told, std::vector<QString>{boxText(*c.refusal)});
            EXPECT_TRUE(o.openAfterOk);
            EXPECT_EQ(counterValue(), "");
        } else {
            EXPECT_TRUE(o.told.empty());
            EXPECT_FALSE(o.openAfterOk);
        }
    }
    EXPECT_EQ(serverColumn("SELECT cashino || ':' || CAST(CAST(preamt AS INTEGER) AS TEXT) FROM "
                           "st_preout"),
              QStringList{QStringLiteral("P00001:0")});
    EXPECT_EQ(serverColumn("SELECT CAST(CAST(prepay AS INTEGER) AS TEXT) FROM st_cprepay"),
              QStringList{QStringLiteral("0")});
}

// A member whose number has a blank head is known, named and credited as the member table
// holds it (the server's column is padded to its width).
TEST_P(Prepaid, AMemberNumberWithABlankHeadIsKept)
{
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (' 00001', '陳大同')");
    Entry e;
    e.receipt = false;
    QString named;
    e.before = [&](instalments::Getpremoney& w) {
        named = w.ctmno->text() + u'/' + w.ctmname->text();
    };
    EXPECT_TRUE(receipt(e, QStringLiteral(" 00001")).told.empty());
    EXPECT_EQ(named, QStringLiteral(" 00001/陳大同"));
    EXPECT_EQ(serverColumn("SELECT ctmno FROM st_preout"),
              QStringList{QStringLiteral(" 00001    ")});
    EXPECT_EQ(serverColumn("SELECT ctmno FROM st_cprepay"),
              QStringList{QStringLiteral(" 00001    ")});
}

// The receipt row as stored, and the balance after a first receipt (the row inserted)
// and a later one (added to it); the window shows the balance before each.
TEST_P(Prepaid, TheReceiptAndTheBalanceChangeAreStoredTogether)
{
    QString balanceShown;
    Entry first;
    first.idno = QStringLiteral("12345678");
    first.receipt = false;
    first.before = [&](instalments::Getpremoney& w) {
        framework::takeShots(&w, QStringLiteral("getpremoney"));
        EXPECT_EQ(w.ctmname->text(), QStringLiteral("王小明"));
        EXPECT_EQ(w.total->text(), QStringLiteral("1100"));
        balanceShown = w.balance->text();
    };
    EXPECT_TRUE(receipt(first).told.empty());
    EXPECT_EQ(balanceShown, QStringLiteral("0"));
    EXPECT_EQ(serverColumn(
                  "SELECT cashino || '|' || ctmno || '|' || curtype || '|' || CAST(CAST(preamt AS "
                  "INTEGER) AS TEXT) || '|' || datadate || '|' || "
                  "CAST(CAST(cashpay AS INTEGER) AS TEXT) || '|' || CAST(CAST(subpay AS INTEGER) "
                  "AS TEXT) || '|' || salesno || '|' || tradetime || '|' || deptno || '|' || "
                  "ctmidno || '|' || CAST(CAST(taxamount AS INTEGER) AS TEXT) || '|' || "
                  "CAST(outmark AS TEXT) FROM st_preout"),
              QStringList{QStringLiteral(
                  "P00001|C1        |NT|1100|20240520|1000|100|U01|12:00|D1|12345678|1000|0")});
    EXPECT_EQ(serverColumn("SELECT ctmno || '|' || curtype || '|' || CAST(CAST(prepay AS INTEGER) "
                           "AS TEXT) FROM st_cprepay"),
              QStringList{QStringLiteral("C1        |NT|1100")});

    Entry later;
    later.cashpay = QStringLiteral("500");
    later.subpay = QStringLiteral("0");
    later.receipt = false;
    later.before = [&](instalments::Getpremoney& w) { balanceShown = w.balance->text(); };
    EXPECT_TRUE(receipt(later).told.empty());
    EXPECT_EQ(balanceShown, QStringLiteral("1100"));
    EXPECT_EQ(serverColumn("SELECT CAST(CAST(prepay AS INTEGER) AS TEXT) FROM st_cprepay"),
              QStringList{QStringLiteral("1600")});
    EXPECT_EQ(serverColumn("SELECT cashino FROM st_preout ORDER BY cashino"),
              (QStringList{QStringLiteral("P00001"), QStringLiteral("P00002")}));

    // The short-code numbering takes the same counter with its two-character head.
    set(marks::prepaid_no_mode, "2");
    EXPECT_TRUE(receipt(later).told.empty());
    EXPECT_EQ(serverColumn("SELECT cashino FROM st_preout ORDER BY cashino DESC LIMIT 1"),
              QStringList{QStringLiteral("PR0000003")});
}

// Another workstation inserts the member's first balance row after this one found none:
// the server's key refuses this insert, which becomes the relative update in the same
// transaction, so both receipts count and the member keeps one row.
TEST_P(Prepaid, AFirstBalanceRowInsertedMeanwhileIsAddedTo)
{
    const QString pg = qEnvironmentVariable("MEMBERPOS_TEST_PG");
    QString host, port;
    for (const QString& part : pg.split(u' ')) {
        if (part.startsWith(QStringLiteral("host=")))
            host = part.mid(5);
        if (part.startsWith(QStringLiteral("port=")))
            port = part.mid(5);
    }
    QProcess other;
    other.setProcessEnvironment([&] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), server->password);
        return env;
    }());
    Entry e;
    e.receipt = false;
    e.before = [&](instalments::Getpremoney&) {
        // The other workstation's first row, committed only after this one has asked.
        other.start(QStringLiteral("psql"),
                    {QStringLiteral("-h"), host, QStringLiteral("-p"), port, QStringLiteral("-U"),
                     server->role, QStringLiteral("-d"), QStringLiteral("memberpos_test"),
                     QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                     QStringLiteral("BEGIN; INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES "
                                    "('C1        ', 'NT', 300); SELECT pg_sleep(2); COMMIT;")});
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return server
                           ->column(QStringLiteral(
                               "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND "
                               "query LIKE '%pg_sleep(2)%' AND pid <> pg_backend_pid()"))
                           .value(0) == u"1";
            },
            30000));
    };
    const Outcome o = receipt(e);
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(o.told.empty());
    EXPECT_EQ(serverColumn("SELECT ctmno || '|' || CAST(CAST(prepay AS INTEGER) AS TEXT) FROM "
                           "st_cprepay"),
              QStringList{QStringLiteral("C1        |1400")});
    EXPECT_EQ(serverColumn("SELECT cashino FROM st_preout"), QStringList{QStringLiteral("P00001")});
}

// The day panel's button opens the window with the open sale's member.
TEST_P(Prepaid, TheDayPanelOpensTheWindowWithTheSalesMember)
{
    QString member;
    drivers["dateopt"] = [](framework::Stdforms& f) {
        auto& d = dynamic_cast<counter::Dateopt&>(f);
        click(d.button(9));
        click(d.button(2));
    };
    drivers["getpremoney"] = [&](framework::Stdforms& f) {
        auto& w = dynamic_cast<instalments::Getpremoney&>(f);
        member = w.ctmno->text() + u'/' + w.ctmname->text();
        click(w.cancelButton);
    };
    open();
    form->header().setValue("ctmno", std::string("C1"));
    press("Shape45");
    EXPECT_EQ(member, QStringLiteral("C1/王小明"));
    EXPECT_EQ(counterValue(), "") << "cancel takes nothing";
}

MEMBERPOS_BOTH_ENGINES(Prepaid);

} // namespace
} // namespace memberpos::test
