// The helpers beside the settings console: whole-table conversion between Traditional and
// Simplified characters on each engine, the operating-system rules, the field splitter,
// the SQL Server list, the error display, and faxes through a stand-in fax client that
// records its arguments.
#include "core/accounts.h"
#include "core/msgbox.h"
#include "platform/db/locks.h"
#include "support/failing_connection.h"
#include "support/store.h"
#include "sync/fax.h"
#include "sync/system_helpers.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// One table with both kinds of text field and a number beside them, so that a conversion has
// fields to change and one that is not text.
db::DatabaseDef shopDatabase()
{
    db::TableDef t;
    t.name = "kvmemo";
    t.fields = {{"code", db::FieldType::Char, 10, 0},
                {"name", db::FieldType::Char, 20, 0},
                {"note", db::FieldType::Memo, 0, 0},
                {"qty", db::FieldType::Numeric, 8, 2}};
    return db::DatabaseDef{"st", {t}, {}};
}

class SetdbCode : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam());
        store->start({shopDatabase()});
        // The A rows hold characters that differ between the two scripts, in the Char and in the
        // Memo field; B1 has Latin letters and an empty note, which must come through unchanged.
        // Empty texts are used and not NULL, since joining a NULL with || would make the whole
        // line NULL.
        store->conn->exec("INSERT INTO kvmemo (code, name, note, qty) VALUES "
                          "('A1', '會員資料', '積點兌換', 1), ('A2', '會員資料', '中山區', 2), "
                          "('B1', 'ABC', '', 3)");
    }
    std::vector<std::string> rows(db::Connection& c)
    {
        // Each record becomes one line, such as "B1|ABC|" for the empty note. The fixed order lets
        // a whole table be compared at once.
        return test::columnTexts(
            c, "SELECT code || '|' || name || '|' || note FROM kvmemo ORDER BY code");
    }

    core::ScopedScriptedMessages messages;
    std::unique_ptr<test::TestStore> store;
};

TEST_P(SetdbCode, ConvertsTheTextFieldsInOneTransaction)
{
    db::LockManager& locks = db::locksFor(*store->conn);
    const std::vector<std::string> traditional = {"A1|會員資料|積點兌換", "A2|會員資料|中山區",
                                                  "B1|ABC|"};
    // Table name and code are accepted in either case: the calls here use KVMEMO and kvmemo, gb2,
    // GB, gb and Big.
    EXPECT_EQ(sync::setdb_code(*store->conn, locks, "KVMEMO", "gb2"), sync::CodeResult::Converted);
    EXPECT_EQ(rows(*store->conn), traditional) << "the store keeps Unicode: GB2 changes nothing";

    // A failure at the second field's update rolls the first field's back too.
    test::FailingConnection failing(*store->conn);
    // The failing connection wraps the real one, so the rows can be read afterwards through the
    // real one to see what the store kept. Failing at the second update and not the first matters:
    // by then there is a change to roll back.
    failing.failAt = 2;
    QString error;
    EXPECT_EQ(sync::setdb_code(failing, locks, "kvmemo", "GB", &error), sync::CodeResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows(*store->conn), traditional);
    EXPECT_FALSE(locks.holdsFile("kvmemo")) << "the table is given back after a failure";

    // The same conversion without the failure turns 會員資料 into 会员资料, and Big then turns it back.
    // The rows must return exactly to their first state, which the later comparisons rely on.
    EXPECT_EQ(sync::setdb_code(*store->conn, locks, "kvmemo", "gb"), sync::CodeResult::Converted);
    EXPECT_EQ(rows(*store->conn),
              (std::vector<std::string>{"A1|会员资料|积点兑换", "A2|会员资料|中山区", "B1|ABC|"}));
    EXPECT_EQ(sync::setdb_code(*store->conn, locks, "kvmemo", "Big"), sync::CodeResult::Converted);
    EXPECT_EQ(rows(*store->conn), traditional);

    // Only a table of the schema is touched, and not while another holds it.
    EXPECT_EQ(sync::setdb_code(*store->conn, locks, "kvmemo; DROP TABLE kvmemo", "GB"),
              sync::CodeResult::UnknownTable);
    // A second lock manager made from the same configuration plays another workstation. A lock
    // taken through the first manager would belong to the caller itself and would not make the
    // table busy.
    auto otherLocks = db::makeLockManager(store->config);
    ASSERT_TRUE(otherLocks->tryLockFile("kvmemo"));
    EXPECT_EQ(sync::setdb_code(*store->conn, locks, "kvmemo", "GB"), sync::CodeResult::InUse);
    // One look covers both refusals: neither the unknown table name nor the busy table changed a
    // row.
    EXPECT_EQ(rows(*store->conn), traditional);
}

MEMBERPOS_BOTH_ENGINES(SetdbCode);

TEST(KvtoolHelpers, OperatingSystemRules)
{
    using system::ProductType;
    struct Case {
        const char* version;
        ProductType product;
        const char* name;
    };
    // The version alone does not settle the name: 6.01 is WIN7 on a workstation and WIN2008R2 on a
    // server, and 6.00 on a domain controller is WIN2008. Both 3.95 and 4.00 give WIN95. A version
    // without a rule, such as 10.00, and an empty one give (Unknown).
    const Case cases[] = {
        {"Windows 6.02", ProductType::Workstation, "WIN8"},
        {"Windows 6.01", ProductType::Workstation, "WIN7"},
        {"Windows 6.01", ProductType::Server, "WIN2008R2"},
        {"Windows 6.00", ProductType::Workstation, "VISTA"},
        {"Windows 6.00", ProductType::DomainController, "WIN2008"},
        {"Windows 5.02", ProductType::Server, "WIN2003"},
        {"Windows 5.01", ProductType::Workstation, "WINXP"},
        {"Windows 5.00", ProductType::Workstation, "WIN2000"},
        {"Windows NT 4.00", ProductType::Workstation, "WINNT"},
        {"Windows 4.00", ProductType::Workstation, "WIN95"},
        {"Windows 3.95", ProductType::Workstation, "WIN95"},
        {"Windows 4.10", ProductType::Workstation, "WIN98"},
        {"Windows 4.90", ProductType::Workstation, "WINME"},
        {"Windows 3.10", ProductType::Workstation, "WIN31"},
        {"Windows 10.00", ProductType::Workstation, "(Unknown)"},
        {"", ProductType::Unknown, "(Unknown)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync::osName(QString::fromLatin1(c.version), c.product),
                  QString::fromLatin1(c.name))
            << c.version;

    // The third value chooses between 64-bit and 32-bit. With the fourth false, as in the last of
    // these examples, the name stands without a width.
    system::OsFacts win7{QStringLiteral("Windows 6.01"), ProductType::Workstation, true, true};
    EXPECT_EQ(sync::getOS(win7), QStringLiteral("WIN7 (64-bit)"));
    system::OsFacts server{QStringLiteral("Windows 6.01"), ProductType::Server, true, true};
    EXPECT_EQ(sync::getOS(server), QStringLiteral("WIN2008R2 (64-bit)"));
    system::OsFacts old{QStringLiteral("Windows 5.01"), ProductType::Workstation, false, true};
    EXPECT_EQ(sync::getOS(old), QStringLiteral("WINXP (32-bit)"));
    EXPECT_EQ(sync::getOS(system::OsFacts{{}, ProductType::Unknown, true, false}),
              QStringLiteral("(Unknown)"));
    // Without an argument the function asks the system the test runs on. No rule knows it, yet its
    // width is still added after the name.
    EXPECT_TRUE(sync::getOS().startsWith(QStringLiteral("(Unknown) ("))) << "no rule holds here";
}

TEST(KvtoolHelpers, FieldSplitter)
{
    struct Case {
        const char* text;
        char mark;
        int n;
        const char* field;
    };
    // Fields count from 1. A mark at the end adds nothing to the field before it, and a text
    // without the mark is wholly field 1. An empty field, a number past the end and the number 0
    // all give an empty text, so the caller cannot tell them apart.
    const Case cases[] = {
        {"A,B,C", ',', 1, "A"},  {"A,B,C", ',', 2, "B"}, {"A,B,C", ',', 3, "C"},
        {"A,B,C,", ',', 3, "C"}, {"A,,C", ',', 2, ""},   {"A,B,C", ',', 4, ""},
        {"A,B,C", ',', 9, ""},   {"A,B,C", ',', 0, ""},  {"", ',', 1, ""},
        {"王;李", ';', 2, "李"}, {"A B", ',', 1, "A B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync::getMarkStr(QString::fromUtf8(c.text), QLatin1Char(c.mark), c.n),
                  QString::fromUtf8(c.field))
            << c.text << " #" << c.n;
}

TEST(KvtoolHelpers, SqlServerListAndErrorDisplay)
{
    core::ScopedScriptedMessages messages;
    // The list starts with an old entry to show that the function replaces the contents and does
    // not add to them.
    QStringList servers{QStringLiteral("old")};
    EXPECT_TRUE(sync::GetSQLServersList(servers));
    EXPECT_EQ(servers, QStringList{QString()}) << "no driver here browses: one empty element";
    EXPECT_EQ(messages->last().kind, core::MessageKind::WaitNoWait);

    const QString computer = system::computerName();
    // Stands in for the drivers: it checks that both connection strings are asked for in this
    // order, then answers with five names that are really three servers.
    const auto browse = [&computer](const QStringList& strings) {
        EXPECT_EQ(strings, (QStringList{QStringLiteral("DRIVER={SQL Native Client};"),
                                        QStringLiteral("DRIVER={SQL Server};")}));
        return QStringList{QStringLiteral("ZETA"), QStringLiteral("(LOCAL)"),
                           QStringLiteral("alpha"), computer.toUpper(), QStringLiteral("zeta")};
    };
    EXPECT_TRUE(sync::GetSQLServersList(servers, browse));
    // ZETA and zeta are one server, kept in the spelling that came first, and (LOCAL) takes the
    // computer's own name. The place of that name depends on the machine, so the expected list is
    // sorted here; capitals come before small letters, which puts ZETA ahead of alpha.
    QStringList expected{QStringLiteral("ZETA"), computer, QStringLiteral("alpha")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(servers, expected) << "(local) and the computer's own name are one server";

    // The message contains %1 on purpose. It must appear as it is: filling in the texts one after
    // the other could take it for a place marker and put the next value there.
    sync::errHandler(1234, QStringLiteral("變數未定義 %1"), QStringLiteral("x = y"),
                     QStringLiteral("prg/scr_ctm.js"), 17);
    EXPECT_EQ(messages->last().kind, core::MessageKind::WaitStay);
    EXPECT_EQ(messages->last().text,
              QStringLiteral("Error number: 1234\nError message: 變數未定義 %1\nLine of code "
                             "with error: x = y\nLine number of error: 17\nProgram with error: "
                             "prg/scr_ctm.js"));
}

class Fax : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setWorkDir(work.path());
        document = work.file("bill.pdf");
        QFile doc(document);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
    }
    // The stand-in client: writes its arguments, one a line, and answers `answer`.
    void installClient(const QString& answer, int exitCode = 0)
    {
        const QString script = work.file("sendfax");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first arg() call fills %1 and %2 together and the second fills %3, the lowest marker
        // left. The %s belongs to the shell's printf and is not touched, because Qt's markers are
        // digits.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                               "'%1'\necho '%2'\nexit %3\n")
                    .arg(work.file("args.txt"), answer)
                    .arg(exitCode)
                    .toUtf8());
        // Closed before it is used: the text has to be on disk, and Linux refuses to run a file
        // that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSettings ini(core::installConfigPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("fax/sendfax"), script);
        ini.sync();
    }
    QStringList arguments()
    {
        QFile f(work.file("args.txt"));
        // No file means that the client was never started, and the empty list says so. In a
        // recorded list the split drops the empty piece after the last line break.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    test::TempWorkdir work;
    core::ScopedScriptedMessages messages;
    QString document;
};

TEST_F(Fax, SendsThroughTheClientWithItsArgumentsApart)
{
    installClient(QStringLiteral("request id is 4711 (group id 4711) for host fax1 (1 file)"));
    sync::FaxCall call;
    // Just the first word is used as the host; the arguments below show fax1 after -h and nothing
    // of the rest.
    sync::MSFaxon(call, QStringLiteral("fax1 second words"));
    EXPECT_EQ(call.npassokmark, 1);
    sync::MSFaxSetdoc(call, document);
    EXPECT_EQ(call.npassokmark, 2);
    // Name and number reach the client joined by @ as a single argument. The semicolon and the
    // blanks stay plain text, because no shell takes the line apart. The -- before the document
    // ends the options, so a file name starting with a dash would not be read as one.
    sync::MSFaxsend(call, {QStringLiteral("王小明; rm -rf /"), QStringLiteral("02-2345 6789"),
                           QStringLiteral("岱禾商行")});
    EXPECT_EQ(call.npassokmark, 3);
    // Taken from the client's answer, "request id is 4711".
    EXPECT_EQ(call.njobno, 4711);
    EXPECT_EQ(arguments(), (QStringList{"-n", "-h", "fax1", "-d", "王小明; rm -rf /@02-2345 6789",
                                        "-f", "岱禾商行", "--", document}));
    sync::MSFaxoff(call);
    EXPECT_EQ(call.ofaxserver, nullptr);
    EXPECT_TRUE(messages->empty());
}

TEST_F(Fax, FailuresGiveTheirCodes)
{
    sync::FaxCall call;
    sync::MSFaxon(call);
    EXPECT_EQ(call.npassokmark, -1) << "no client configured";
    // The document exists, so the refusal comes from the failed connect alone. Codes follow the
    // step: 1, 2 and 3 for connecting, document and sending, negative when that step fails.
    sync::MSFaxSetdoc(call, document);
    EXPECT_EQ(call.npassokmark, -2) << "a document after a failed connect";
    sync::MSFaxoff(call); // releases nothing, and says nothing
    EXPECT_TRUE(messages->empty());

    installClient(QStringLiteral("could not connect"), 1);
    // Connecting succeeds although this client fails when run, because it is not started until
    // something is sent.
    sync::MSFaxon(call);
    ASSERT_EQ(call.npassokmark, 1);
    sync::MSFaxSetdoc(call);
    EXPECT_EQ(call.npassokmark, -2);
    EXPECT_EQ(messages->last().text, QStringLiteral("未設定傳真文件檔!"));
    sync::MSFaxSetdoc(call, work.file("missing.pdf"));
    EXPECT_EQ(call.npassokmark, -2);
    // A refused document does not end the call: the same call takes a good one afterwards and goes
    // on to step 2.
    sync::MSFaxSetdoc(call, document);
    ASSERT_EQ(call.npassokmark, 2);
    sync::MSFaxsend(call, {QStringLiteral("王小明")});
    EXPECT_EQ(call.npassokmark, -3);
    EXPECT_EQ(messages->last().text, QStringLiteral("未設定傳真號碼!"));
    EXPECT_TRUE(arguments().isEmpty()) << "the client was not started";
    // Sending can be repeated after a failure as well. The code is again -3, but now arguments
    // were recorded: the client did run, and its exit code of 1 makes the failure.
    sync::MSFaxsend(call, {QStringLiteral("王小明"), QStringLiteral("0223456789")});
    EXPECT_EQ(call.npassokmark, -3) << "the client refused it";
    EXPECT_FALSE(arguments().isEmpty());
    sync::MSFaxoff(call);
}

} // namespace
