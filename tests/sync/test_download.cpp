// The download from a central server of its own through psqlODBC into both storage
// engines: both modes per section, the field maps, the range, and a load that either
// lands whole or leaves the local table as it was.
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/insertrow.h"
#include "support/cloud_server.h"
#include "support/store.h"
#include "sync/download.h"
#include "sync/messages.h"

namespace memberpos::test {
namespace {

using sync::DownloadSection;

// Wraps the literal in a std::string first, so the value is built from text and not from a bare
// pointer.
db::Value txt(const char* s)
{
    return db::Value{std::string(s)};
}

// Ticks one section and gives it a range. With the default dates, a blank first and 2026-12-31
// last, all three members seeded in SetUp fall inside. A test that ticks a further section on the
// result has to set that section's range itself where the section selects by date.
sync::DownloadRequest only(DownloadSection s, const char* from = "", const char* to = "2026-12-31")
{
    sync::DownloadRequest r;
    r.tick(s) = true;
    r.range(s) = {QString::fromLatin1(from), QString::fromLatin1(to)};
    return r;
}

// Each test gets a fresh local store, server and link. C1 exists on both sides under different
// names and C9 only locally, so the name of C1 and the presence of C9 tell which mode a run
// followed.
class DownloadTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked here before conn is used.
        if (IsSkipped())
            return;
        MEMBERPOS_REQUIRE_ODBC();
        resetSettings(work.path());
        for (const db::DatabaseDef* d : {&database::stDatabase(), &database::mpDatabase()}) {
            conn->registerDatabase(*d);
            db::createDatabase(*conn, *d);
        }
        // The handle comes from the server's own parameters, so the server and its tables exist
        // before the link is opened. A failed assertion here keeps the test body from running.
        server = std::make_unique<CloudServer>();
        server->createTables({"st_ctm", "st_goods", "st_vipcnast", "st_sales"});
        handle = odbc::openLink(server->params());
        ASSERT_GT(handle, 0);
        // The same day is expected as datadate on kept local rows that were inserted without one,
        // such as C9 in the ignore case of the members test.
        settings.today = QDate(2026, 12, 30);
        // Members on the server: C1 and C2 made in December, C3 in 2025.
        server->exec(QStringLiteral(
            "INSERT INTO st_ctm (ctmno, ctmname, datadate, birthdate, atvdate, cardno, udcname1, "
            "editdate) VALUES ('C1        ', '雲端一', '20261201', NULL, '20271231', 'V1', '碩士', "
            "'20261230'), ('C2        ', '雲端二', '20261215', '19900101', NULL, NULL, NULL, "
            "NULL), "
            "('C3        ', '雲端三', '20250101', NULL, NULL, NULL, NULL, NULL)"));
        // Neither row gets a datadate, card or birth date here; the ignore case later reads those
        // fields back as the day set above or as blanks.
        db::insertRow(*conn, "ctm", {{"ctmno", txt("C1")}, {"ctmname", txt("本機一")}});
        db::insertRow(*conn, "ctm", {{"ctmno", txt("C9")}, {"ctmname", txt("本機九")}});
    }
    // Runs after a skipped SetUp too, when handle may still be -1 and server null. The link goes
    // before the server it points to, and the base, which provides conn, comes last.
    void TearDown() override
    {
        odbc::closeLink(handle);
        server.reset();
        StoreTest::TearDown();
    }

    // Builds a new Download for each call, so two runs in one test share just the link, both
    // stores and settings. The callbacks append to shown and marks without clearing them; a test
    // that compares whole lists over several runs clears them in between.
    bool download(const sync::DownloadRequest& r)
    {
        sync::Download d(*conn, handle);
        d.show = [this](const QString& t) { shown << t; };
        d.log = [this](const QString& t) { marks << t; };
        d.beforeCommit = beforeCommit;
        return d.run(r, settings);
    }
    std::vector<std::string> local(const std::string& sql) { return columnTexts(*conn, sql); }

    std::unique_ptr<CloudServer> server;
    int handle = -1;
    sync::DownloadSettings settings;
    QStringList shown;
    // Log lines in order: a section writes one when it starts and one when it has loaded.
    QStringList marks;
    // Empty unless a test sets it before calling download(). Throwing from it makes a load fail
    // after its rows were written but before they are committed.
    std::function<void(DownloadSection)> beforeCommit;
};

TEST_P(DownloadTest, MembersReplaceOrKeepTheLocalRowsAndFillTheMappedFields)
{
    // In SQL a NULL operand makes the whole || chain NULL, so the expected rows also prove that
    // fields without a server value are stored as blank text. C1 shows the mapping: atvdate
    // 20271231 arrives as enddate 2027-12-31, cardno as vipno, and udcname1 fills both eundem and
    // udcname1.
    const std::string members =
        "SELECT ctmno || '|' || ctmname || '|' || datadate || '|' || birthdate || '|' || enddate "
        "|| '|' || vipno || '|' || eundem || '|' || udcname1 FROM ctm ORDER BY ctmno";
    struct Case {
        bool ignore;
        const char* from;
        std::vector<std::string> rows;
        const char* done;
    };
    const Case cases[] = {
        // Replace: the table emptied, only the range comes back.
        {false,
         "2026-12-01",
         {"C1|雲端一|2026-12-01||2027-12-31|V1|碩士|碩士", "C2|雲端二|2026-12-15|1990-01-01||||"},
         "整批客戶下載_成功(取代)"},
        // Ignore: a member held locally stays as it is; a blank first date sets no bound.
        {true,
         "",
         {"C1|本機一|2026-12-30|||||", "C2|雲端二|2026-12-15|1990-01-01||||",
          "C3|雲端三|2025-01-01|||||", "C9|本機九|2026-12-30|||||"},
         "整批客戶下載_成功(忽略)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ignore);
        // The replace case has removed C9 and overwritten C1, so the local rows are put back
        // before ignore mode is tried.
        if (k.ignore) {
            conn->exec("DELETE FROM ctm");
            db::insertRow(*conn, "ctm", {{"ctmno", txt("C1")}, {"ctmname", txt("本機一")}});
            db::insertRow(*conn, "ctm", {{"ctmno", txt("C9")}, {"ctmname", txt("本機九")}});
        }
        settings.ignore = k.ignore;
        marks.clear();
        shown.clear();
        EXPECT_TRUE(download(only(DownloadSection::Members, k.from)));
        // The closing message is the same in both modes; the mode shows in the last log line.
        EXPECT_EQ(shown, QStringList{core::text(sync::msg::downloadDone)});
        EXPECT_EQ(local(members), k.rows);
        EXPECT_EQ(marks, (QStringList{"整批客戶下載_開始", QString::fromUtf8(k.done)}));
    }
}

TEST_P(DownloadTest, TheRangeComparesServerDatesAndABlankLastDateSelectsNothing)
{
    struct Case {
        const char* from;
        const char* to;
        bool changed;
        std::vector<std::string> rows;
    };
    // Both ends are inclusive: 2026-12-15 to 2026-12-15 still finds C2. With both dates blank
    // nothing is selected, yet the run succeeds and leaves the table empty. The last case selects
    // by editdate, which is 2026-12-30 for C1 and NULL for the others, although C1 was created on
    // 2026-12-01. No reset is needed between cases because each run replaces the table.
    const Case cases[] = {{"2026-12-15", "2026-12-15", false, {"C2"}},
                          {"", "2026-01-01", false, {"C3"}},
                          {"", "", false, {}},
                          {"2026-12-30", "2026-12-30", true, {"C1"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + ".." + k.to);
        sync::DownloadRequest r = only(DownloadSection::Members, k.from, k.to);
        r.membersByChangeDate = k.changed;
        EXPECT_TRUE(download(r));
        EXPECT_EQ(local("SELECT ctmno FROM ctm ORDER BY ctmno"), k.rows);
    }
}

TEST_P(DownloadTest, GoodsAndCardsOfAKeyDownloadedReplaceTheLocalRowInIgnoreMode)
{
    server->exec(QStringLiteral("INSERT INTO st_goods (goodno, goodname, datadate, listprice10, "
                                "pointqty) VALUES ('G1', '雲端品', '20261201', 88.5, 1.5)"));
    server->exec(QStringLiteral("INSERT INTO st_vipcnast (vipno, ctmno, datadate, batvdate, "
                                "losemark) VALUES ('V1', 'C1', NULL, '19000101', 1)"));
    db::insertRow(*conn, "goods", {{"goodno", txt("G1")}, {"goodname", txt("本機品")}});
    db::insertRow(*conn, "goods", {{"goodno", txt("G2")}, {"goodname", txt("留下")}});
    db::insertRow(*conn, "vipcnast", {{"vipno", txt("V1")}, {"ctmno", txt("C7")}});
    db::insertRow(*conn, "vipcnast", {{"vipno", txt("V2")}, {"ctmno", txt("C8")}});
    // Ignore mode means something else here than for members: a local row whose key comes down is
    // overwritten, and local rows with other keys stay.
    settings.ignore = true;
    sync::DownloadRequest r = only(DownloadSection::Goods);
    r.tick(DownloadSection::Cards) = true;
    // The card's blank creation date on the server selects it with no lower bound only when
    // it has a date at all: NULL is never selected.
    r.range(DownloadSection::Cards) = {QString(), QStringLiteral("2026-12-31")};
    EXPECT_TRUE(download(r));
    // The price is compared inside SQL and turned into a fixed word, so the result does not depend
    // on how an engine prints a fraction.
    EXPECT_EQ(local("SELECT goodno || ' ' || goodname || ' ' || CASE WHEN listpric10 = 88.5 THEN "
                    "'88.5' ELSE 'other' END FROM goods ORDER BY goodno"),
              (std::vector<std::string>{"G1 雲端品 88.5", "G2 留下 other"}));
    // The goods came down but V1 did not, its server date being NULL, so the local V1 still
    // belongs to C7.
    EXPECT_EQ(local("SELECT vipno || ' ' || ctmno FROM vipcnast ORDER BY vipno"),
              (std::vector<std::string>{"V1 C7", "V2 C8"}));
    server->exec(QStringLiteral("UPDATE st_vipcnast SET datadate = '20261130'"));
    // With a date inside the range V1 is now selected and its owner changes from C7 to C1. The
    // server's batvdate of 19000101 arrives as a blank.
    EXPECT_TRUE(download(r));
    EXPECT_EQ(local("SELECT vipno || ' ' || ctmno || ' ' || datadate || ' [' || batvdate || '] ' "
                    "|| losemark FROM vipcnast ORDER BY vipno"),
              (std::vector<std::string>{"V1 C1 2026-11-30 [] 1", "V2 C8 2026-12-30 [] 0"}));
    // Replace: the rows that did not come down go.
    settings.ignore = false;
    EXPECT_TRUE(download(r));
    EXPECT_EQ(local("SELECT goodno FROM goods"), std::vector<std::string>{"G1"});
    EXPECT_EQ(local("SELECT vipno FROM vipcnast"), std::vector<std::string>{"V1"});
    // marks holds the lines of all three runs; the last one belongs to the cards, which are loaded
    // after the goods.
    EXPECT_EQ(marks.back(), QStringLiteral("整批開卡下載_成功(取代)"));
}

TEST_P(DownloadTest, StaffAlwaysReplaceTheWholeTable)
{
    server->exec(QStringLiteral("INSERT INTO st_sales (salesno, salesname, startdate) VALUES "
                                "('E1', '雲端員', '19000101')"));
    db::insertRow(*conn, "sales", {{"salesno", txt("E9")}, {"salesname", txt("本機員")}});
    // Ignore mode is switched on to show that it has no effect on staff: E9 goes although its key
    // is not on the server, and the log line carries no mode.
    settings.ignore = true;
    EXPECT_TRUE(download(only(DownloadSection::Staff)));
    EXPECT_EQ(local("SELECT salesno || ' ' || salesname || ' [' || startdate || ']' FROM sales"),
              std::vector<std::string>{"E1 雲端員 []"});
    EXPECT_EQ(marks.back(), QStringLiteral("整批員工下載_成功"));
}

// A load that fails half way leaves the local table as it was, and the download stops.
TEST_P(DownloadTest, AFailedLoadLeavesTheTableUnchanged)
{
    // The exception comes once the members are written, so C1 and C9 surviving with their old
    // names shows that the emptying of the table is undone as well.
    beforeCommit = [](DownloadSection) {
        throw db::DbError(db::DbError::Kind::Other, "disk full");
    };
    sync::DownloadRequest r = only(DownloadSection::Members);
    r.tick(DownloadSection::Staff) = true;
    db::insertRow(*conn, "sales", {{"salesno", txt("E9")}});
    EXPECT_FALSE(download(r));
    EXPECT_EQ(shown, QStringList{core::text(sync::msg::downloadLoadFailed)
                                     .arg(core::text(sync::msg::sectionMembers), "disk full")});
    EXPECT_EQ(local("SELECT ctmno || ' ' || ctmname FROM ctm ORDER BY ctmno"),
              (std::vector<std::string>{"C1 本機一", "C9 本機九"}));
    // E9 would be gone if the staff section had run, since staff replace the whole table.
    EXPECT_EQ(local("SELECT salesno FROM sales"), std::vector<std::string>{"E9"});
}

// A server value that its local field cannot hold is named; the section loads nothing and
// the download stops.
TEST_P(DownloadTest, AValueThatDoesNotFitIsNamedAndNothingIsLoaded)
{
    struct Case {
        const char* update;
        const char* field;
    };
    // One fault per kind of field: a name of 40 wide characters, a 31st of November, and a
    // twelve-digit number of points.
    const Case cases[] = {
        {"UPDATE st_ctm SET ctmname = repeat('寬', 40) WHERE ctmno = 'C2        '", "ctmname"},
        {"UPDATE st_ctm SET datadate = '20261131' WHERE ctmno = 'C2        '", "datadate"},
        {"UPDATE st_ctm SET baspoint = 123456789012 WHERE ctmno = 'C2        '", "baspoint"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        server->exec(QString::fromUtf8(k.update));
        shown.clear();
        sync::DownloadRequest r = only(DownloadSection::Members);
        r.tick(DownloadSection::Staff) = true;
        EXPECT_FALSE(download(r));
        // A single message has to name the section, the key of the row and the field, so that the
        // user can find the value on the server.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(core::text(sync::msg::sectionMembers)))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("C2"))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QString::fromLatin1(k.field))) << shown[0].toStdString();
        EXPECT_EQ(local("SELECT ctmno || ' ' || ctmname FROM ctm ORDER BY ctmno"),
                  (std::vector<std::string>{"C1 本機一", "C9 本機九"}));
        // Resets all three columns, whichever was changed, so that the next case fails on its own
        // field and not on an earlier one.
        server->exec(QStringLiteral("UPDATE st_ctm SET ctmname = '雲端二', datadate = '20261215', "
                                    "baspoint = 0 WHERE ctmno = 'C2        '"));
    }
}

// A server row whose key is blank is never loaded, in either mode: the rest
// of its section is, and the closing message counts the rows left per section. A
// download stopped later still tells the count of the sections it loaded.
TEST_P(DownloadTest, RowsWithoutTheirKeyStayOnTheServerAndAreCounted)
{
    // The server's key allows one blank number per table.
    server->exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname, datadate) VALUES "
                                "('          ', '無號', '20261201')"));
    server->exec(QStringLiteral("INSERT INTO st_goods (goodno, goodname, datadate) VALUES ('G1', "
                                "'有號', '20261201'), ('   ', '無號', '20261201')"));
    server->exec(QStringLiteral(
        "INSERT INTO st_sales (salesno, salesname) VALUES ('E1', '有號'), (' ', '無號')"));
    // The count lines follow the order in which the sections load: members, goods, staff.
    const QString done = core::text(sync::msg::downloadDone) + "\n" +
                         core::text(sync::msg::downloadKeyless)
                             .arg(core::text(sync::msg::sectionMembers))
                             .arg(1)
                             .arg(core::text(sync::msg::keyMembers)) +
                         "\n" +
                         core::text(sync::msg::downloadKeyless)
                             .arg(core::text(sync::msg::sectionGoods))
                             .arg(1)
                             .arg(core::text(sync::msg::keyGoods)) +
                         "\n" +
                         core::text(sync::msg::downloadKeyless)
                             .arg(core::text(sync::msg::sectionStaff))
                             .arg(1)
                             .arg(core::text(sync::msg::keyStaff));
    // The text above is put together from the same message catalogue the download uses, so one
    // line is checked against a literal. Sections count from zero, which makes index 1 the
    // members' line.
    EXPECT_EQ(done.section(u'\n', 1, 1), QStringLiteral("客戶: 1 筆資料沒有客戶編號,未載入"));
    struct Case {
        bool ignore;
        std::vector<std::string> members;
    };
    // Ignore runs first, while the local C1 and C9 are still there; replace then needs no reset.
    // The keyless row is counted in both runs because it stays on the server.
    const Case cases[] = {{true, {"C1 本機一", "C2 雲端二", "C3 雲端三", "C9 本機九"}},
                          {false, {"C1 雲端一", "C2 雲端二", "C3 雲端三"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ignore);
        settings.ignore = k.ignore;
        shown.clear();
        sync::DownloadRequest r = only(DownloadSection::Members);
        r.tick(DownloadSection::Goods) = true;
        // Goods select by date and need a range of their own. Staff are ticked without one and
        // still load.
        r.range(DownloadSection::Goods) = r.range(DownloadSection::Members);
        r.tick(DownloadSection::Staff) = true;
        EXPECT_TRUE(download(r));
        EXPECT_EQ(shown, QStringList{done});
        EXPECT_EQ(local("SELECT ctmno || ' ' || ctmname FROM ctm ORDER BY ctmno"), k.members);
        EXPECT_EQ(local("SELECT goodno || ' ' || goodname FROM goods"),
                  std::vector<std::string>{"G1 有號"});
        EXPECT_EQ(local("SELECT salesno || ' ' || salesname FROM sales"),
                  std::vector<std::string>{"E1 有號"});
    }

    // Makes the cards query fail after the members have loaded. The failure is shown first, and
    // the members' count follows as a second message.
    server->exec(QStringLiteral("DROP TABLE st_vipcnast"));
    shown.clear();
    sync::DownloadRequest r = only(DownloadSection::Members);
    r.tick(DownloadSection::Cards) = true;
    EXPECT_FALSE(download(r));
    EXPECT_EQ(shown, (QStringList{core::text(sync::msg::channelFailed) + "VIPCNAST",
                                  "S" + done.section(u'\n', 1, 1)}));
}

TEST_P(DownloadTest, AFailedQueryStopsTheDownloadWithTheSectionsTag)
{
    server->exec(QStringLiteral("DROP TABLE st_goods"));
    sync::DownloadRequest r = only(DownloadSection::Members);
    r.tick(DownloadSection::Goods) = true;
    r.tick(DownloadSection::Staff) = true;
    db::insertRow(*conn, "sales", {{"salesno", txt("E9")}});
    EXPECT_FALSE(download(r));
    EXPECT_EQ(shown, QStringList{core::text(sync::msg::channelFailed) + "GOODS"});
    // Three rows are C1, C2 and C3 from the server, with the local C9 replaced. The members were
    // committed on their own, so the later failure does not take them back, while staff, next in
    // order, are never reached.
    EXPECT_EQ(local("SELECT count(*) FROM ctm"), std::vector<std::string>{"3"})
        << "the members loaded before stay";
    EXPECT_EQ(local("SELECT salesno FROM sales"), std::vector<std::string>{"E9"});
}

MEMBERPOS_BOTH_ENGINES(DownloadTest);

} // namespace
} // namespace memberpos::test
