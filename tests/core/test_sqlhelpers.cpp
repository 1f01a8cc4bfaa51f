/*
 * Tests the helpers that look up single fields, run statements, set the transaction mode and
 * commit over an ODBC link, and those that open links from blocks of settings. Retry counts and
 * timeouts come from marks, so a test sets a mark first and then counts tries, pauses and recorded
 * messages. Tests that need a real server begin with MEMBERPOS_REQUIRE_ODBC; several failure paths
 * use a handle without a link and need none. Tables are made and inspected through the fixture's
 * own connection, apart from the link under test, so that only committed data is seen there.
 */
#include "core/sqlhelpers.h"
#include "sqlhelpers_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

using namespace memberpos;
using namespace memberpos::core;
using memberpos::test::CentralFixture;
using memberpos::test::uniqueName;

namespace {

// Goes through std::string so that the value holds text and compares with a result by type as well
// as by content.
db::Value txt(const char* s)
{
    return std::string(s);
}

// The table has a unique name, so runs that share a server do not meet. It is made only by the
// tests that call makeGoods.
class SqlLookups : public CentralFixture {
protected:
    // A goods table of the server with a few rows, named for this test only.
    void makeGoods()
    {
        table = QString::fromStdString(uniqueName("st_goods"));
        serverExec(QString("CREATE TABLE %1 (goodno varchar(20), kindno varchar(10), "
                           "goodname varchar(98), pointqty numeric(14,4), stdate date, "
                           "stocks integer)")
                       .arg(table));
        const QString ins =
            QString("INSERT INTO %1 (goodno, kindno, goodname, pointqty, stdate, stocks) "
                    "VALUES (?, ?, ?, ?, ?, ?)")
                .arg(table);
        serverExec(
            ins, {QString("G001"), QString("K1"), QString("洗髮精"), 12.5, QDate(2024, 1, 31), 7});
        // A QVariant with a type but no value is sent as NULL. G002 stands in two rows, K1 and K2,
        // so that a lookup with two keys has something to tell apart.
        serverExec(ins,
                   {QString("G002"), QString("K1"), QVariant(QMetaType(QMetaType::QString)),
                    QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::QDate)),
                    QVariant(QMetaType(QMetaType::Int))});
        serverExec(ins, {QString("G002"), QString("K2"), QString("second kind"), 3, QDate(), 1});
    }
    void TearDown() override
    {
        // A test that never called makeGoods has no table to drop.
        if (!table.isEmpty())
            serverExec("DROP TABLE " + table);
        CentralFixture::TearDown();
    }
    QString table;
};

TEST_F(SqlLookups, FoundNullAndMissingGiveTheTypedValue)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeGoods();
    ASSERT_GT(openTestLink(), 0);
    // Text comes back as one blank, a number as decimal zero, a date as empty text and an integer
    // as 0 when there is nothing to return. A NULL field and a missing row give the same value;
    // only the status tells them apart.
    struct Case {
        const char* key;
        const char* field;
        db::Value expected;
        LookupStatus status;
    } cases[] = {
        {"G001", "goodname", txt("洗髮精"), LookupStatus::Found},
        {"G001", "pointqty", *text::Decimal::parse("12.5"), LookupStatus::Found},
        {"G001", "stdate", txt("2024-01-31"), LookupStatus::Found},
        {"G001", "stocks", std::int64_t{7}, LookupStatus::Found},
        // The row exists, the field is NULL: the typed empty value.
        {"G002", "goodname", txt(" "), LookupStatus::Found},
        {"G002", "pointqty", text::Decimal{}, LookupStatus::Found},
        {"G002", "stdate", txt(""), LookupStatus::Found},
        {"G002", "stocks", std::int64_t{0}, LookupStatus::Found},
        // No row.
        {"NONE", "goodname", txt(" "), LookupStatus::NotFound},
        {"NONE", "pointqty", text::Decimal{}, LookupStatus::NotFound},
        {"NONE", "stdate", txt(""), LookupStatus::NotFound},
    };
    for (const auto& c : cases) {
        const auto r = lookupSqlName(txt(c.key), table, "goodno", c.field, c.field);
        EXPECT_EQ(r.status, c.status) << c.key << " " << c.field;
        EXPECT_EQ(r.value, c.expected) << c.key << " " << c.field << " got " << db::asText(r.value);
        // A missing row is an answer like any other and is not tried again.
        EXPECT_EQ(r.tries, 1);
        EXPECT_EQ(getsqlname(txt(c.key), table, "goodno", c.field, c.field), c.expected);
    }
    EXPECT_TRUE(messages->empty());
    // A NULL key: one blank at once, nothing asked.
    const auto nullKey = lookupSqlName(db::Value{}, table, "goodno", "goodname", "goodname");
    EXPECT_EQ(nullKey.value, txt(" "));
    EXPECT_EQ(nullKey.tries, 0);
}

TEST_F(SqlLookups, SeveralKeysMustAllMatch)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeGoods();
    ASSERT_GT(openTestLink(), 0);
    // G002 alone would match two rows; K2 picks the second.
    EXPECT_EQ(
        get2sqlname(txt("G002"), txt("K2"), table, "goodno", "kindno", "goodname", "goodname"),
        txt("second kind"));
    // A number key is sent as a number.
    EXPECT_EQ(get2sqlname(txt("G001"), *text::Decimal::parse("12.50"), table, "goodno", "pointqty",
                          "goodname", "goodname"),
              txt("洗髮精"));
    // G001 and K2 both occur in the table but never in the same row, so a match on only one of the
    // keys would wrongly find something.
    EXPECT_EQ(
        lookupSql2Name(txt("G001"), txt("K2"), table, "goodno", "kindno", "goodname", "goodname")
            .status,
        LookupStatus::NotFound);
    EXPECT_EQ(get3sqlname(txt("G002"), txt("K2"), txt("second kind"), table, "goodno", "kindno",
                          "goodname", "stocks", "stocks"),
              db::Value{std::int64_t{1}});
    // A key with quotes is only ever a value.
    EXPECT_EQ(lookupSqlName(txt("x' OR '1'='1"), table, "goodno", "goodname", "goodname").status,
              LookupStatus::NotFound);
}

TEST_F(SqlLookups, NamesThatAreNotPlainSqlNamesAreRefusedUnsent)
{
    // Names become part of the statement's text and can't be bound as parameters the way key
    // values are, so each of them is checked before anything is sent. The cases spoil the table,
    // key field, selected field and return field in turn; a table name of three parts is refused
    // too.
    struct Case {
        const char* table;
        const char* keyField;
        const char* select;
        const char* ret;
    } cases[] = {
        {"st_goods; DROP TABLE x", "goodno", "goodname", "goodname"},
        {"st_goods", "goodno = goodno OR 1", "goodname", "goodname"},
        {"st_goods", "goodno", "goodname, (SELECT 1)", "goodname"},
        {"st_goods", "goodno", "goodname", "good name"},
        {"a.b.c", "goodno", "goodname", "goodname"},
    };
    setMark(marks::sql_lookup_tries, "000"); // would loop for ever if it tried
    for (const auto& c : cases) {
        const auto r = lookupSqlName(txt("G001"), c.table, c.keyField, c.select, c.ret);
        EXPECT_EQ(r.status, LookupStatus::Failed) << c.table << c.keyField << c.select << c.ret;
        // No tries tells a refused name from a failing server, which also ends as Failed but after
        // at least one try.
        EXPECT_EQ(r.tries, 0);
        EXPECT_EQ(r.value, txt(" "));
    }
    EXPECT_TRUE(messages->empty());
}

TEST_F(SqlLookups, UnreachableServerTriesAsOftenAsSetThenOneBlank)
{
    setMark(marks::sql_lookup_tries, "003");
    globals()._xconnectionid = odbc::kNoLink; // the link failed to open
    const auto r = lookupSqlName(txt("G001"), "st_goods", "goodno", "goodname", "goodname");
    EXPECT_EQ(r.status, LookupStatus::Failed);
    EXPECT_EQ(r.value, txt(" "));
    EXPECT_EQ(r.tries, 3);
    EXPECT_EQ(waits, 2); // a pause between tries, none after the last
    // One message for each try, the last included, so there are three messages but only two
    // pauses.
    ASSERT_EQ(messages->shown().size(), 3u);
    for (const auto& m : messages->shown()) {
        EXPECT_EQ(m.kind, MessageKind::WaitNoWait);
        // The 3 belongs to the text and does not count tries: it is the same in all three
        // messages, and the test without a limit still ends on it after five tries.
        EXPECT_EQ(m.text, "遠端存取中.........#3");
    }
    // Unset handle (no link ever opened): the same.
    globals()._xconnectionid.reset();
    EXPECT_EQ(getsqlname(txt("G001"), "st_goods", "goodno", "goodname", "goodname"), txt(" "));
}

TEST_F(SqlLookups, WithoutLimitTheUserBreaksOffAndEachTryWaits)
{
    setMark(marks::sql_lookup_tries, "000");
    setMark(marks::english_ui, "!");
    // This takes the place of the wait between tries, and returning true means that the user broke
    // off. The fifth call does so, which gives five tries; if it never returned true, the lookup
    // would not end.
    setSqlRetryControl({std::chrono::milliseconds(250), [this](std::chrono::milliseconds p) {
                            lastPause = p;
                            return ++waits >= 5;
                        }});
    const auto r = lookupSqlName(txt("G001"), "st_goods", "goodno", "goodname", "goodname");
    EXPECT_EQ(r.status, LookupStatus::BrokenOff);
    EXPECT_EQ(r.value, txt(" "));
    EXPECT_EQ(r.tries, 5);
    EXPECT_EQ(lastPause, std::chrono::milliseconds(250));
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().text, "Remote Access.........#3");
}

TEST_F(SqlLookups, TabKeyBreaksOffTheRetries)
{
    setMark(marks::sql_lookup_tries, "abc");                 // not a number: no limit
    // With no function given, the lookup waits 40 milliseconds itself and has to let events
    // through meanwhile, or the timer and the key would never get their turn.
    setSqlRetryControl({std::chrono::milliseconds(40), {}}); // the real wait
    QWidget form;
    form.show();
    int clicks = 0;
    QTimer tab;
    tab.setSingleShot(true);
    QObject::connect(&tab, &QTimer::timeout, &form, [&] {
        ++clicks;
        QTest::keyClick(&form, Qt::Key_Tab);
    });
    // The lookup below blocks this function, so the key press has to come from a timer. At 300
    // milliseconds several pauses of 40 have gone by, hence more than one try.
    tab.start(300);
    const auto r = lookupSqlName(txt("G001"), "st_goods", "goodno", "goodname", "goodname");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(r.status, LookupStatus::BrokenOff);
    EXPECT_GT(r.tries, 1);
}

TEST_F(SqlLookups, RowWithoutTheReturnFieldIsRetried)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeGoods();
    ASSERT_GT(openTestLink(), 0);
    setMark(marks::sql_lookup_tries, "002");
    // Only goodname is selected but pointqty is asked back, so a row arrives without the wanted
    // field. That counts as a failed try and is repeated until the limit of 2.
    const auto r = lookupSqlName(txt("G001"), table, "goodno", "goodname", "pointqty");
    EXPECT_EQ(r.status, LookupStatus::Failed);
    EXPECT_EQ(r.tries, 2);
    EXPECT_EQ(shownTexts(),
              (std::vector<QString>{"遠端存取中.........#1", "遠端存取中.........#1"}));
    // The same with no row at all is simply "not found".
    EXPECT_EQ(lookupSqlName(txt("NONE"), table, "goodno", "goodname", "pointqty").status,
              LookupStatus::NotFound);
}

class SqlPassThrough : public CentralFixture {};

TEST_F(SqlPassThrough, SqlrunReportsFailureWithItsStopMessage)
{
    MEMBERPOS_REQUIRE_ODBC();
    ASSERT_GT(openTestLink(), 0);
    odbc::StatementResult cursor;
    EXPECT_TRUE(sqlrun("SELECT ? || 'b'", {QString("a")}, &cursor));
    ASSERT_EQ(cursor.rows.size(), 1u);
    EXPECT_EQ(cursor.rows[0][0].toString(), "ab");
    EXPECT_TRUE(messages->empty());

    // The user gets one general stop message, the same for a faulty statement as for a missing
    // link.
    EXPECT_FALSE(sqlrun("SELECT * FROM no_such_table_here"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().kind, MessageKind::Stop);
    EXPECT_EQ(messages->last().text, "通道無法建立,請重新進入");

    globals()._xconnectionid.reset();
    EXPECT_FALSE(sqlrun("SELECT 1"));
    // The second message of the whole test: a handle that was never set fails just like a bad
    // statement.
    EXPECT_EQ(messages->shown().size(), 2u);
}

TEST_F(SqlPassThrough, TransModeAndCommitRetryAsSetThenStop)
{
    // Here "000" and a text that is no number both give 20 tries, unlike the limit for lookups,
    // where both mean no limit at all.
    struct Case {
        const char* setting;
        int tries;
    } cases[] = {{"000", 20}, {"003", 3}, {"001", 1}, {"x", 20}};
    for (const auto& c : cases) {
        setMark(marks::sql_retry_count, c.setting);
        const size_t before = messages->shown().size();
        EXPECT_EQ(sqlsettrans(odbc::kNoLink, 2), -1) << c.setting;
        const auto& shown = messages->shown();
        ASSERT_EQ(shown.size() - before, size_t(c.tries)) << c.setting;
        // The waiting messages announce the next try, so they count from 2. With three tries come
        // 2 and 3 and then the stop message; with one try this loop is empty and only the stop
        // message is shown.
        for (int i = 0; i + 1 < c.tries; ++i) {
            const auto& m = shown[before + i];
            EXPECT_EQ(m.kind, MessageKind::WaitNoWait);
            EXPECT_EQ(m.text, "通道品質不良,請檢查通道<trans error>.....#" +
                                  QString::number(i + 2).rightJustified(5));
        }
        EXPECT_EQ(shown.back().kind, MessageKind::Stop);
        EXPECT_EQ(shown.back().text, "通道連結不成功(Set Trans. Error),請重存");
    }
    setMark(marks::sql_retry_count, "002");
    const size_t before = messages->shown().size();
    // Two tries give one waiting message with the number 2 and then the stop message.
    EXPECT_EQ(sqlsetcomi(odbc::kNoLink), -1);
    ASSERT_EQ(messages->shown().size() - before, 2u);
    EXPECT_EQ(messages->shown()[before].text, "通道品質不良,請檢查通道<commimt error>...#    2");
    EXPECT_EQ(messages->last().text, "存檔通道連結不成功(Set Commit. Error),請重存");
}

TEST_F(SqlPassThrough, RemoteSaveCommitsOrGivesUpOnTheServer)
{
    MEMBERPOS_REQUIRE_ODBC();
    const int h = openTestLink();
    ASSERT_GT(h, 0);
    const QString t = QString::fromStdString(uniqueName("rsave"));
    serverExec(QString("CREATE TABLE %1 (code varchar(10))").arg(t));
    // Counts through the fixture's own connection, which sees a row only after the tested link has
    // committed it.
    auto count = [&] { return serverQuery("SELECT count(*) FROM " + t).rows.at(0).at(0).toInt(); };
    const QString ins = "INSERT INTO " + t + " (code) VALUES (?)";

    // The save of a remote view: manual, updates, commit, automatic again.
    ASSERT_EQ(sqlsettrans(h, 2), 1);
    ASSERT_TRUE(sqlrun(ins, {QString("a")}));
    // Mode 2 is manual commit, so the row is not yet visible to the other connection.
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(sqlsetcomi(h), 1);
    EXPECT_EQ(count(), 1);
    ASSERT_EQ(sqlsettrans(h, 1), 1);

    // A save given up after some updates leaves nothing behind.
    ASSERT_EQ(sqlsettrans(h, 2), 1);
    ASSERT_TRUE(sqlrun(ins, {QString("b")}));
    // In ODBC, switching back to automatic commit commits an open transaction. The change to mode
    // 1 must therefore roll back first, or row b would be saved and the count below would be 2.
    ASSERT_EQ(sqlsettrans(h, 1), 1);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(messages->empty());
    serverExec("DROP TABLE " + t);
}

class LinkBlocks : public CentralFixture {
protected:
    // links.ini names the test server's driver and port.
    void installTestDriver(const QString& port = {})
    {
        const auto p = memberpos::test::testLinkParams();
        QSettings ini(linksConfigPath(), QSettings::IniFormat);
        ini.setValue("odbc/driver", p.driver);
        const auto testPort = odbc::attributeValue(p.extra, "Port");
        // A port given by the test replaces the one of the test server, which lets a test aim at a
        // port where nobody listens.
        ini.setValue("odbc/port", port.isEmpty() ? testPort.value_or(QString()) : port);
        // Written out now, so that the link code finds the entries when it reads the file.
        ini.sync();
    }
    void fillBlock(const LinkBlock& b, const QString& password)
    {
        const auto p = memberpos::test::testLinkParams();
        setMark(b.server, "  " + p.server); // typed with leading blanks
        setMark(b.login, p.login);
        setMark(b.password, password);
        // Blanks behind the name and in front of the server's have to be trimmed before the link
        // is opened.
        setMark(b.database, p.database + "   ");
    }
};

TEST_F(LinkBlocks, PlainPasswordIsMovedToTheProtectedStoreOnFirstUse)
{
    MEMBERPOS_REQUIRE_ODBC();
    installTestDriver();
    const QString pw = memberpos::test::testLinkParams().password;
    // The field holds 30 characters. A longer password would be cut by setMark, and the open would
    // fail for a reason that has nothing to do with this test.
    ASSERT_LE(pw.size(), 30);
    fillBlock(links::cloudpreconn, pw);

    const int h = openLinkBlock(links::cloudpreconn);
    EXPECT_GT(h, 0);
    EXPECT_EQ(globals()._xcloudcpreconnid, h);
    // Stars over the full width stand in the settings once the password itself is in the store.
    EXPECT_EQ(mark(links::cloudpreconn.password), QString(30, u'*'));
    QFile ini(linksConfigPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray iniText = ini.readAll();
    EXPECT_TRUE(iniText.contains("enc1:"));
    EXPECT_FALSE(iniText.contains(pw.toUtf8()));
    QFile settingsFile(dir.file("sysinit.ovl"));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly)); // saved at once
    EXPECT_FALSE(settingsFile.readAll().contains(pw.toUtf8()));

    // The next open reads it from the store; the same handle never holds two links.
    const int before = odbc::openLinkCount();
    const int again = openLinkBlock(links::cloudpreconn);
    EXPECT_GT(again, 0);
    // The first link is closed when the block is opened again, so the number of open links stays
    // the same and the old handle is no longer valid.
    EXPECT_EQ(odbc::openLinkCount(), before);
    EXPECT_FALSE(odbc::isLinkOpen(h));
    EXPECT_EQ(linkPassword(links::cloudpreconn).plain, pw);
}

TEST_F(LinkBlocks, NeverSavedBlockOrDeadServerFailsQuickly)
{
    MEMBERPOS_REQUIRE_ODBC();
    installTestDriver();
    // Zeros everywhere: the open fails; nothing is taken for a password to protect.
    EXPECT_LT(openLinkBlock(links::upconn), 0);
    // After a failed open the block's global holds kNoLink and not an unset handle.
    EXPECT_EQ(globals()._xupconnid, odbc::kNoLink);
    EXPECT_EQ(mark(links::upconn.password), QString(20, u'0'));

    installTestDriver(QString::number(test::freeLoopbackPort()));
    fillBlock(links::cloudpointconn, memberpos::test::testLinkParams().password);
    setMark(centralmarks::cloud_timeout_on, "!");
    setMark(centralmarks::cloud_timeout_secs, "003");
    QElapsedTimer t;
    t.start();
    QString error;
    EXPECT_LT(openLinkBlock(links::cloudpointconn, true, &error), 0);
    // 20 seconds lies between the 3 set above and the default of 30, with room for a slow machine.
    EXPECT_LT(t.elapsed(), 20000);
    // The error text may be shown or logged, so it must not carry the password.
    EXPECT_FALSE(error.contains(memberpos::test::testLinkParams().password));
}

TEST_F(LinkBlocks, ConnectTimeoutIsARunWideDefault)
{
    struct Step {
        const char* on;
        const char* secs;
        int expected;
    } steps[] = {
        {"0", "010", 30},                   // not switched on: the installation's
        {"!", "000", 30},                   // zero seconds: unchanged
        {"!", "012", 12}, {"!", "000", 12}, // stays until set again
        {"1", "005", 12}, {"!", "045", 45},
    };
    // The steps build on one another and their order matters: 12 stays through "000", and also
    // through "005" because "1" does not switch the setting on, until 45 replaces it.
    for (const auto& s : steps) {
        setMark(centralmarks::cloud_timeout_on, s.on);
        setMark(centralmarks::cloud_timeout_secs, s.secs);
        applyLinkDefaults();
        EXPECT_EQ(connectTimeoutSecs(), s.expected) << s.on << s.secs;
        EXPECT_EQ(linkParams("srv", "u", "p", "db").loginTimeoutSecs, s.expected);
    }
}

TEST_F(LinkBlocks, GetcntLogsInWithTheUsersAccount)
{
    MEMBERPOS_REQUIRE_ODBC();
    installTestDriver();
    const auto p = memberpos::test::testLinkParams();
    // The blanks behind the user name have to be trimmed, or the login would be refused.
    globals()._xnowuser = p.login + "  ";
    globals()._xnowpwd = p.password;
    const int h = getcnt(p.server, p.database);
    EXPECT_GT(h, 0);
    odbc::closeLink(h);
    globals()._xnowpwd = "wrong";
    EXPECT_LT(getcnt(p.server, p.database), 0);
    // A refused login comes back only as a negative handle; no message is shown, so telling the
    // user is left to the caller.
    EXPECT_TRUE(messages->empty());
}

TEST_F(LinkBlocks, StoredPasswordOfAnotherKeyDoesNotOpen)
{
    // A semicolon separates the entries of an ODBC connection string, so a password containing one
    // has to come back whole.
    ASSERT_TRUE(setLinkPassword(links::downconn, "s3cr;et"));
    EXPECT_EQ(mark(links::downconn.password), QString(20, u'*'));
    EXPECT_EQ(linkPassword(links::downconn).plain, "s3cr;et");
    qputenv("MEMBERPOS_KEY_FILE", dir.file("otherkey/install.key").toUtf8());
    const auto r = linkPassword(links::downconn);
    // With another key file the stored text can't be opened. The result says so and holds no text,
    // so the stars in the settings are never taken for the password.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.plain.isEmpty());
}

} // namespace
