#include "core/oplog.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "sqlhelpers_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

using namespace memberpos;
using namespace memberpos::core;
using memberpos::test::CentralFixture;
using memberpos::test::uniqueName;

namespace {

// The local log on both engines: SQLite in the working folder, PostgreSQL schemas.
class LocalLog : public CentralFixture, public ::testing::WithParamInterface<db::Engine> {
protected:
    void SetUp() override
    {
        CentralFixture::SetUp();
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        config = test::testStoreConfig(dir, GetParam(), "oplog");
        db::setDefaultConnection(db::openStore(config));
        setMark(marks::oplog_on, "1");
    }
    void TearDown() override
    {
        db::setDefaultConnection(nullptr);
        test::dropTestStore(config);
        CentralFixture::TearDown();
    }
    db::Connection& store() { return db::defaultConnection(); }
    std::vector<std::map<std::string, std::string>> logRows()
    {
        std::vector<std::map<std::string, std::string>> rows;
        auto cur = store().query("SELECT * FROM syskvlog");
        while (cur->next()) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < cur->columnCount(); ++i)
                row[cur->columnName(i)] = db::asText(cur->value(i));
            rows.push_back(row);
        }
        return rows;
    }
    db::StoreConfig config;
};

TEST_P(LocalLog, OffWritesNothingAndCreatesNothing)
{
    // SetUp has switched logging on, so it must be switched off here before the first entry.
    setMark(marks::oplog_on, "0");
    insertlog("會員資料", "C0001", "savebtn", "START", "", "");
    // Registering the definition does not create the table, as the next check shows.
    store().registerDatabase(sysDatabase());
    EXPECT_FALSE(store().tableExists("syskvlog"));
    // Any other value than '0' logs.
    setMark(marks::oplog_on, "2");
    insertlog("會員資料", "C0001", "savebtn", "START", "", "");
    EXPECT_EQ(logRows().size(), 1u);
}

TEST_P(LocalLog, RowHoldsTheEntryInItsLayout)
{
    // Creating the table explicitly shows the Created state, which would stay unseen if insertlog
    // made it on the way.
    ASSERT_EQ(ensureKvlogTable(), KvlogTableState::Created);
    const QDate day = QDate::currentDate();
    // "DBF" sends the entry to the local table. The empty text before it is the server suffix, and
    // the last argument is the remark.
    insertlog("前台收銀", "A0000123", "savebtn", "COMMIT", "x", "", "DBF", "備註文字");
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    auto r = rows[0];
    // The full layout, including the remark field that older tables lack.
    EXPECT_EQ(r.size(), 11u);
    EXPECT_EQ(r["datadate"], day.toString("yyyy-MM-dd").toStdString());
    EXPECT_EQ(r["sysname"], "前台收銀");
    EXPECT_EQ(r["tradeno"], "A0000123");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                    .match(QString::fromStdString(r["starttime"]))
                    .hasMatch())
        << r["starttime"];
    // The button name is replaced by its word before it is stored.
    EXPECT_EQ(r["cmdname"], "存檔");
    // The host name is cut to 20 characters as the field does, so the test also passes on machines
    // with longer names.
    EXPECT_EQ(r["hostid"], QSysInfo::machineHostName().left(20).toStdString());
    EXPECT_FALSE(r["osuser"].empty());
    EXPECT_EQ(r["dbuser"], "A001");
    EXPECT_EQ(r["okmark"], "COMMIT");
    EXPECT_EQ(r["rem"], "備註文字");
    // Business date, "/", the note, the run's name: 20 characters at most.
    EXPECT_EQ(r["transnote"], "20240305/x_RUN000001");

    // With an empty note it holds 19; a 16-character run name is cut to the field.
    globals()._xsysrunid = "_ABCDEFGHI123456";
    insertlog("前台收銀", "", "closebtn", "", "", "");
    r = logRows().back();
    // 9 characters of date and slash leave room for 11 of the 16 in the run name, so the last five
    // are lost.
    EXPECT_EQ(r["transnote"], "20240305/_ABCDEFGHI1");
    EXPECT_EQ(r["cmdname"], "closebtn");
    EXPECT_EQ(r["rem"], "");
}

TEST_P(LocalLog, TextsAreCutAtTheirFieldsInBig5Bytes)
{
    ensureKvlogTable();
    // Eleven Chinese characters take 22 bytes: ten fit into C(20).
    insertlog("一二三四五六七八九十甲", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "a_very_long_command_name",
              "整批客戶下載開始", "", "");
    // The entry must be stored shortened, not refused: at(0) would throw if there were no row.
    const auto r = logRows().at(0);
    EXPECT_EQ(r.at("sysname"), "一二三四五六七八九十");
    EXPECT_EQ(r.at("tradeno"), "ABCDEFGHIJKLMNOPQRST");
    // Plain letters take one byte each, so 15 of the 24 characters stay.
    EXPECT_EQ(r.at("cmdname"), "a_very_long_com");
    EXPECT_EQ(r.at("okmark"), "整批客戶下載開"); // 14 of 15 bytes: never half a character
}

TEST_P(LocalLog, MissingTableIsCreatedByTheFirstEntry)
{
    insertlog("會員資料", "C1", "editbtn", "", "", "");
    ASSERT_EQ(logRows().size(), 1u);
    // Current, not Replaced: the table insertlog makes by itself already has the present layout.
    EXPECT_EQ(ensureKvlogTable(), KvlogTableState::Current);
}

TEST_P(LocalLog, OlderLayoutIsReplacedKeepingItsRows)
{
    // The layout before the remark field existed.
    db::DatabaseDef old = sysDatabase();
    auto& fields = old.tables[0].fields;
    // Takes the remark field out of the present definition, so the old layout differs in that one
    // field even if others change later.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const db::FieldDef& f) { return f.name == "rem"; }),
                 fields.end());
    // The old definition is registered first, so that the connection works with the old layout
    // while the rows are put in.
    store().registerDatabase(old);
    db::createDatabase(store(), old);
    store().exec("INSERT INTO syskvlog (datadate, sysname, tradeno, okmark, transnote) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {std::string("2023-12-31"), std::string("舊紀錄"), std::string("T1"),
                  std::string("End"), std::string("20231231/")});
    // A row with nearly all its fields unset must survive the replacement too.
    store().exec("INSERT INTO syskvlog (sysname) VALUES (?)", {std::string("second")});

    EXPECT_EQ(ensureKvlogTable(), KvlogTableState::Replaced);
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["datadate"], "2023-12-31");
    EXPECT_EQ(rows[0]["sysname"], "舊紀錄");
    EXPECT_EQ(rows[0]["okmark"], "End");
    // The added field reads as empty text in rows carried over from the old table.
    EXPECT_EQ(rows[0]["rem"], "");
    EXPECT_EQ(rows[1]["sysname"], "second");

    // Writing a remark proves that the new field is usable after the replacement; asking again
    // afterwards must find nothing left to replace.
    insertlog("新紀錄", "", "newbtn", "", "", "", "DBF", "with remark");
    rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]["rem"], "with remark");
    EXPECT_EQ(ensureKvlogTable(), KvlogTableState::Current);

    // crtkvlog makes it anew, empty.
    crtkvlog();
    EXPECT_TRUE(logRows().empty());
}

// Runs all LocalLog tests once per engine. The generated suffix may hold only letters, digits and
// underscores, and it makes the engine visible in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, LocalLog,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

class CommandWords : public CentralFixture {};

TEST_F(CommandWords, ToolbarButtonsAreStoredAsWords)
{
    // One command with the words expected in either language. "SEABTN" and " EditBtn " show that
    // case and outer blanks do not matter; the last three rows are no known buttons and come back
    // unchanged.
    struct Case {
        const char* command;
        const char* zh;
        const char* en;
    } cases[] = {
        {"newbtn", "新增", "New"},
        {"SEABTN", "查詢", "Inquiry"},
        {" EditBtn ", "修改", "Modify"},
        {"delbtn", "刪除", "Delete"},
        {"savebtn", "存檔", "Save"},
        {"abortbtn", "放棄", "Abort"},
        {"prnbtn", "列印", "Print"},
        {"showbtn", "調整", "Adjustment"},
        {"closebtn", "closebtn", "closebtn"},
        {"exitbtn", "exitbtn", "exitbtn"},
        {"s參數設定-START", "s參數設定-START", "s參數設定-START"},
    };
    for (const auto& c : cases) {
        // The mark is set in both directions on each pass, because the previous row leaves English
        // on.
        setMark(marks::english_ui, "0");
        EXPECT_EQ(kvlogCommandName(QString::fromUtf8(c.command)), QString::fromUtf8(c.zh));
        setMark(marks::english_ui, "!");
        EXPECT_EQ(kvlogCommandName(QString::fromUtf8(c.command)), QString::fromUtf8(c.en));
    }
}

TEST_F(CommandWords, ServerTableNamesComeFromPlainSuffixesOnly)
{
    // No suffix gives the plain name; otherwise the trimmed suffix follows an underscore. An inner
    // blank, a semicolon, a hyphen or a Chinese character gives an empty name instead, since a
    // table name becomes part of the SQL text.
    EXPECT_EQ(sqlLogTableName(""), "syskvlog");
    EXPECT_EQ(sqlLogTableName(" shop01 "), "syskvlog_shop01");
    for (const char* bad : {"a b", "x;drop table t", "shop-1", "店"})
        EXPECT_TRUE(sqlLogTableName(QString::fromUtf8(bad)).isEmpty()) << bad;
    globals()._xprgver = "SQL";
    EXPECT_EQ(logBackEnd(), "SQL");
    globals()._xprgver = "DBF";
    EXPECT_EQ(logBackEnd(), "DBF");
}

// Tests that need a server table call makeTable themselves; the others run without touching the
// server.
class ServerLog : public CentralFixture {
protected:
    // Makes a table under a unique suffix, so runs sharing a server do not meet. It has no remark
    // column, and its date field holds 8 characters, not the 10 of the local form.
    void makeTable()
    {
        suffix = QString::fromStdString(uniqueName("shop"));
        serverExec(QString("CREATE TABLE syskvlog_%1 (datadate varchar(8), sysname varchar(20), "
                           "tradeno varchar(20), starttime varchar(15), cmdname varchar(15), "
                           "hostid varchar(20), osuser varchar(20), dbuser varchar(20), "
                           "okmark varchar(15), transnote varchar(20))")
                       .arg(suffix));
    }
    // The suffix is filled by makeTable alone, so an empty one means there is nothing to drop.
    void TearDown() override
    {
        if (!suffix.isEmpty())
            serverExec("DROP TABLE syskvlog_" + suffix);
        CentralFixture::TearDown();
    }
    QString suffix;
};

TEST_F(ServerLog, EntryGoesToTheTableOfTheLogHead)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeTable();
    // insertlog sends over the link kept in the globals, so it must be open before the first
    // entry.
    ASSERT_GT(openTestLink(), 0);
    setMark(marks::oplog_on, "1");
    // Used when insertlog gets an empty suffix, as in the next call.
    globals()._xlog_head = suffix;
    insertlog("商品資料", "G001", "SAVEBTN", "START", "n", "", "SQL", "not sent");
    const auto r = serverQuery("SELECT datadate, sysname, tradeno, cmdname, dbuser, okmark, "
                               "transnote FROM syskvlog_" +
                               suffix);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1u);
    const auto& row = r.rows[0];
    // Server rows carry the date without dashes, 8 characters, unlike the local table.
    EXPECT_EQ(row[0].toString(), QDate::currentDate().toString("yyyyMMdd"));
    EXPECT_EQ(row[1].toString(), "商品資料");
    EXPECT_EQ(row[2].toString(), "G001");
    EXPECT_EQ(row[3].toString(), "存檔");
    EXPECT_EQ(row[4].toString(), "A001");
    EXPECT_EQ(row[5].toString(), "START");
    EXPECT_EQ(row[6].toString(), "20240305/n_RUN000001");
    EXPECT_TRUE(messages->empty());

    // An explicit suffix wins over the log head; off means nothing is sent.
    globals()._xlog_head = "nosuchshop";
    insertlog("商品資料", "G002", "newbtn", "", "", suffix, "SQL");
    setMark(marks::oplog_on, "0");
    insertlog("商品資料", "G003", "newbtn", "", "", suffix, "SQL");
    // G001 and G002 are there; G003 was stopped by the mark. G002 would be missing if the log head
    // had been used.
    EXPECT_EQ(serverQuery("SELECT count(*) FROM syskvlog_" + suffix).rows[0][0].toInt(), 2);
    EXPECT_TRUE(messages->empty());
}

TEST_F(ServerLog, FailedEntryShowsBothStopMessages)
{
    setMark(marks::oplog_on, "1");
    // Without a link the entry cannot be sent, so this test needs no server.
    globals()._xconnectionid = odbc::kNoLink;
    insertlog("商品資料", "G001", "savebtn", "", "", "shop01", "SQL");
    // The message about the link comes first, then the one about the log, which shows that
    // insertlog reports the failure as well.
    EXPECT_EQ(shownTexts(), (std::vector<QString>{"通道無法建立,請重新進入", "LOG通道無法建立"}));

    setMark(marks::english_ui, "!");
    // Only the last message is compared here: it must be the log message, now in English.
    insertlog("x", "", "savebtn", "", "", "bad suffix", "SQL");
    EXPECT_EQ(messages->last().text, "Log connection can not be established");
}

// The folder, day and hour are all passed in, so no fixture or clock is involved.
TEST(KvlogArchive, TakenNamesGetASuffixSoNoArchiveIsOverwritten)
{
    memberpos::test::TempWorkdir dir;
    const QString upd = dir.file("upd");
    QDir().mkpath(upd);
    const QDate day(2024, 3, 5);
    EXPECT_EQ(kvlogArchivePath(upd, day, 9), upd + "/kvlog20240305_09.csv");
    // With the plain name and _2 both taken, the search has to go on to _3. A check that looked at
    // the plain name alone would return _2 and hit an existing archive.
    for (const char* taken : {"kvlog20240305_09.csv", "kvlog20240305_09_2.csv"}) {
        QFile f(upd + "/" + taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(kvlogArchivePath(upd, day, 9), upd + "/kvlog20240305_09_3.csv");
    // The numbering belongs to one hour: files for hour 9 do not affect hour 14.
    EXPECT_EQ(kvlogArchivePath(upd, day, 14), upd + "/kvlog20240305_14.csv");
}

} // namespace
