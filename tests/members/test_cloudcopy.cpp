// The single-row copies of a member and a card against a central server of their own on the
// test PostgreSQL through psqlODBC: insert then update of one row, texts with quotes, blank
// dates as NULL, the end-date copy of an absent card, a closed port, a failing write with
// its log marks, a member form whose save copies with the server away, and two
// workstations copying one new member at once.
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/inputfields.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/cloudcopy.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "support/box_text.h"
#include "support/cloud_server.h"
#include "support/ctm_fixture.h"
#include "support/store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace memberpos;
using namespace memberpos::test;

namespace {

members::Row memberRow(const std::string& no, const std::string& name)
{
    return {{"ctmno", db::Value(no)},
            {"ctmname", db::Value(name)},
            {"addressc", db::Value(std::string("O'Neil \"路\" 1號"))},
            {"datadate", db::Value(std::string("2024-05-20"))},
            {"birthdate", db::Value(std::string())},
            {"stdate", db::Value(std::string())},
            {"enddate", db::Value(std::string("2025-12-31"))},
            {"vipno", db::Value(std::string("CARD1"))},
            {"eundem", db::Value(std::string("大學"))},
            {"sex", db::Value(std::int64_t{2})},
            {"baspoint", db::Value(*text::Decimal::parse("12.5"))},
            {"rem", db::Value(std::string("第一行\n第二行"))},
            {"password", db::Value(std::string("never sent"))}};
}

const members::CardCopyCaller kMemberFormCard{QString(), members::msg::cardUploadFailed,
                                              members::msg::cardUploadOk,
                                              QStringLiteral("會員基本資料管理系統")};

class CloudCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        qputenv("MEMBERPOS_KEY_FILE", keyDir.file("install.key").toUtf8());
        store.start({database::stDatabase(), database::mpDatabase()});
        core::setMark(core::marks::oplog_on, QStringLiteral("1"));
        server = std::make_unique<CloudServer>();
        server->writeInstallation(store.work.path());
        server->pointBlock(core::links::cloudctmconn);
        server->createTables({"st_ctm", "st_vipcnast"});
    }
    void TearDown() override
    {
        server.reset();
        core::globals()._xclooudctmconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : msgs->shown())
            out << m.text;
        return out;
    }
    // The marks as the log keeps them: its mark field holds 15 bytes, so the last
    // character of each mark is cut (開始 -> 開, 成功 -> 成, 失敗 -> 失).
    QStringList logMarks()
    {
        QStringList out;
        if (!store.conn->tableExists("syskvlog"))
            return out;
        for (const std::string& m : store.column("SELECT okmark FROM syskvlog ORDER BY rowid"))
            out << QString::fromStdString(m);
        return out;
    }

    TempWorkdir keyDir;
    TestStore store;
    core::ScopedScriptedMessages msgs;
    std::unique_ptr<CloudServer> server;
};

} // namespace

// Copying one member twice leaves one server row holding the second copy's values: texts
// as stored with their quotes, blank dates as NULL, the end date and card under the
// server's names; the pass code never leaves.
TEST_F(CloudCopy, MemberInsertedThenUpdated)
{
    members::Row row = memberRow("M1", "第一版");
    EXPECT_EQ(members::upctmone(row, QStringLiteral("M1"), QStringLiteral("會員"),
                                QStringLiteral("savebtn")),
              members::CopyOutcome::Done);
    row.set("ctmname", db::Value(std::string("第二版")));
    EXPECT_EQ(members::upctmone(row, QStringLiteral("M1"), QStringLiteral("會員"),
                                QStringLiteral("savebtn")),
              members::CopyOutcome::Done);
    EXPECT_EQ(shown(), (QStringList{boxText(members::msg::ctmUploadOk),
                                    boxText(members::msg::ctmUploadOk)}));
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_ctm")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(
        server->column(QStringLiteral("SELECT trim(ctmname) || '|' || trim(addressc) || '|' || "
                                      "coalesce(birthdate, 'NULL') || '|' || "
                                      "coalesce(stdate, 'NULL') || '|' || atvdate || '|' "
                                      "|| trim(cardno) || '|' || trim(udcname1) || '|' || "
                                      "cast(cast(sex AS integer) AS text) || '|' || "
                                      "rem FROM st_ctm")),
        QStringList{QStringLiteral(
            "第二版|O'Neil \"路\" 1號|NULL|NULL|20251231|CARD1|大學|2|第一行\n第二行")});
    const QStringList marks{QStringLiteral("單筆會員上傳_開"), QStringLiteral("單筆會員上傳_成")};
    EXPECT_EQ(logMarks(), marks + marks);
}

// The end-date copy changes only the card the server has, and reports success either way;
// the opening copy inserts the card from the local row read again.
TEST_F(CloudCopy, CardCopies)
{
    store.conn->exec("INSERT INTO vipcnast (vipno, ctmno, datadate, issueday, eatvdate, salesno, "
                     "vipkind) VALUES ('C1', 'M1', '2024-05-20', '2024-05-20', '2025-01-31', "
                     "'U01', 'GOLD')");
    EXPECT_EQ(members::upvipone(QStringLiteral("C1"), members::CardColumns::EndDate, std::nullopt,
                                kMemberFormCard),
              members::CopyOutcome::Done);
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_vipcnast")),
              QStringList{QStringLiteral("0")})
        << "an absent card stays absent";
    EXPECT_EQ(members::upvipone(QStringLiteral("C1"), members::CardColumns::Opening, std::nullopt,
                                kMemberFormCard),
              members::CopyOutcome::Done);
    store.conn->exec("UPDATE vipcnast SET eatvdate = '2026-06-30'");
    EXPECT_EQ(members::upvipone(QStringLiteral("C1"), members::CardColumns::EndDate, std::nullopt,
                                kMemberFormCard),
              members::CopyOutcome::Done);
    EXPECT_EQ(server->column(QStringLiteral(
                  "SELECT trim(ctmno) || '|' || eatvdate || '|' || issueday || '|' || "
                  "trim(salesno) || '|' || coalesce(vipkind, 'NULL') || '|' || "
                  "coalesce(loseday, 'NULL') "
                  "FROM st_vipcnast")),
              QStringList{QStringLiteral("M1|20260630|20240520|U01|NULL|NULL")});
    EXPECT_EQ(shown(), QStringList(3, boxText(members::msg::cardUploadOk)));
    EXPECT_TRUE(logMarks().isEmpty()) << "the member form's card copies log nothing";
}

// A closed port: the unreachable message, nothing sent, nothing logged; a failing write:
// its log marks and message, and no row.
TEST_F(CloudCopy, ClosedPortAndFailingWrite)
{
    server->writeInstallation(store.work.path(), QStringLiteral("1"));
    EXPECT_EQ(members::upctmone(memberRow("M1", "甲"), QStringLiteral("M1"), QStringLiteral("會員"),
                                QStringLiteral("savebtn")),
              members::CopyOutcome::NoLink);
    EXPECT_EQ(shown(), QStringList{boxText(members::msg::cloudUnreachable)});
    EXPECT_TRUE(logMarks().isEmpty());
    for (const auto& m : msgs->shown())
        EXPECT_FALSE(m.text.contains(server->password));

    server->writeInstallation(store.work.path());
    server->exec(QStringLiteral("ALTER TABLE st_ctm DROP COLUMN photo01"));
    EXPECT_EQ(members::upctmone(memberRow("M1", "甲"), QStringLiteral("M1"), QStringLiteral("會員"),
                                QStringLiteral("savebtn")),
              members::CopyOutcome::WriteFailed);
    EXPECT_EQ(shown().last(), boxText(members::msg::ctmUploadFailed));
    EXPECT_EQ(logMarks(),
              (QStringList{QStringLiteral("單筆會員上傳_開"), QStringLiteral("單筆會員上傳_失")}));
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_ctm")),
              QStringList{QStringLiteral("0")});
    server->exec(QStringLiteral("DROP TABLE st_ctm"));
    EXPECT_EQ(members::upctmone(memberRow("M1", "甲"), QStringLiteral("M1"), QStringLiteral("會員"),
                                QStringLiteral("savebtn")),
              members::CopyOutcome::QueryFailed);
    EXPECT_EQ(shown().last(), boxText(members::msg::ctmChannelFailed));
}

// The member form copies after its save; with the server away the member and its card
// stay saved and the unreachable message follows, once.
TEST_F(CloudCopy, FormSaveStandsWhenTheServerIsAway)
{
    core::setMark(core::marks::cloud_member_send, QStringLiteral("2"));
    core::setMark(core::marks::new_ctm_opens_card, QStringLiteral("1"));
    server->writeInstallation(store.work.path(), QStringLiteral("1"));
    core::globals()._xtouchmode = QStringLiteral("!");
    members::registerMembersForms();
    {
        members::Ctm f(nullptr, {});
        ASSERT_TRUE(showAndActivate(f));
        EXPECT_FALSE(f.uploadImage->isHidden());
        click(f.toolbar1->newbtn);
        typeInto(f.ctmname->text1(), QStringLiteral("離線"));
        click(f.toolbar1->savebtn);
        EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
    }
    for (const char* n : kMemberForms)
        framework::unregisterForm(QString::fromLatin1(n));
    EXPECT_EQ(shown(), QStringList{boxText(members::msg::cloudUnreachable)});
    EXPECT_EQ(store.column("SELECT count(*) FROM ctm"), std::vector<std::string>{"1"});
    EXPECT_EQ(store.column("SELECT count(*) FROM vipcnast"), std::vector<std::string>{"1"});
}

// ------------------------------------------------------------------ two workstations

namespace {
const char* const kCopyWorker = "MEMBERPOS_CLOUDCOPY_WORKER";
} // namespace

// Started by the test below: copies member TWIN when the go file appears.
TEST(CloudCopyWorker, CopiesTheMemberWhenStartedAsAWorkstation)
{
    const QStringList args = qEnvironmentVariable(kCopyWorker).split(u'|');
    if (args.size() != 5)
        GTEST_SKIP() << "runs only as a worker process of CloudCopyWorkstations";
    TestStore store;
    store.start({database::stDatabase()});
    CloudServer server(args[0], args[1]);
    server.writeInstallation(store.work.path());
    server.pointBlock(core::links::cloudctmconn);
    core::ScopedScriptedMessages msgs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(args[3]); }, 120000));
    members::upctmone(memberRow("TWIN", args[4].toStdString()), QStringLiteral("TWIN"),
                      QStringLiteral("會員"), QStringLiteral("savebtn"));
    QFile out(args[2]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(msgs->last().text.toUtf8());
}

// Two workstations copy one new member at once; the server refuses a second key, the
// second insert becomes an update, and one row stands with both told of success.
TEST_F(CloudCopy, TwoWorkstationsCopyingOneNewMemberLeaveOneRow)
{
    // The server's key of st_ctm is unique (the server-table definition says so).
    const QString go = store.work.file(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCopyWorker, QStringList{server->role, server->password,
                                            store.work.file(QString("worker%1").arg(w)), go,
                                            QStringLiteral("站%1").arg(w)}
                                    .join(u'|'));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CloudCopyWorker.*"), "--gtest_brief=1"});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs)
        ASSERT_TRUE(p->waitForStarted(10000));
    QFile(go).open(QIODevice::WriteOnly);
    QStringList outcomes;
    for (int w = 0; w < 2; ++w) {
        ASSERT_TRUE(procs[w]->waitForFinished(120000));
        EXPECT_EQ(procs[w]->exitCode(), 0) << procs[w]->readAll().toStdString();
        QFile in(store.work.file(QString("worker%1").arg(w)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        outcomes << QString::fromUtf8(in.readAll());
    }
    EXPECT_EQ(outcomes, QStringList(2, boxText(members::msg::ctmUploadOk)));
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_ctm")),
              QStringList{QStringLiteral("1")});
}
