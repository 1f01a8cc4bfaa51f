// The upload against a central server of its own through psqlODBC, on both storage
// engines: the row sections and the documents, server rows checked column by column,
// one server transaction per document, the other department's bills left alone, a run
// broken off and run again, two workstations uploading the same new members.
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/insertrow.h"
#include "support/cloud_server.h"
#include "support/store.h"
#include "sync/messages.h"
#include "sync/upload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace memberpos::test {
namespace {

using sync::UploadSection;
using text::Decimal;

// The parent test packs five fields joined by '|' into this variable: mode, work directory, server
// role, server password and a signal file. UploadWorker.Run splits them again, so both sides must
// keep the same order and count.
constexpr char kWorkerVariable[] = "MEMBERPOS_UPLOAD_WORKER";

// These names go to createTables in SetUp. They cover the server tables that the tests below query
// or fill by hand.
const std::vector<std::string> kServerTables{
    "st_outp",  "st_opitem",  "st_opitems", "st_ctm",      "st_vipcnast", "st_goods",
    "st_sales", "st_adpoint", "mp_ctmdata", "mp_schclass", "mp_schclassi"};

// Wraps the literal in std::string so that the value holds text rather than a character pointer.
db::Value txt(const char* s)
{
    return db::Value{std::string(s)};
}
// The parse result is dereferenced directly, so the argument must be a valid decimal literal such
// as "1.23456".
db::Value num(const char* s)
{
    return db::Value{*Decimal::parse(s)};
}

// Both the fixture and the worker process prepare their stores through this function, so the two
// start from the same three schemas. Each definition is registered on the connection before its
// tables are created.
void createLocal(db::Connection& c)
{
    for (const db::DatabaseDef* d :
         {&database::stDatabase(), &database::mpDatabase(), &database::gaDatabase()}) {
        c.registerDatabase(*d);
        db::createDatabase(c, *d);
    }
}

// Bills B1..Bn of today, each with two lines and three shares stored with pkno 4, 7, 9.
void addBills(db::Connection& c, int n, const char* date = "2026-12-30")
{
    for (int i = 1; i <= n; ++i) {
        const std::string no = "B" + std::to_string(i);
        // Several values differ from what the server ends up with, which the bill test relies on:
        // the ten digits of idno arrive as 12345678, and the date arrives without its dashes as
        // 20261230.
        db::insertRow(c, "outp",
                      {{"tradeno", db::Value{no}},
                       {"tradedate", txt(date)},
                       {"ctmno", txt("C1")},
                       {"vipno", txt("V1")},
                       {"stno", txt("S1")},
                       {"idno", txt("1234567890")},
                       {"amount", num("100")}});
        // The quantity has five decimals and the server row shows four, so 1.23456 is read back as
        // 1.2346.
        for (int l = 1; l <= 2; ++l)
            db::insertRow(c, "opitem",
                          {{"tradeno", db::Value{no}},
                           {"line_no", db::Value{Decimal(l)}},
                           {"pkno", db::Value{std::int64_t(l)}},
                           {"goodno", db::Value{"G" + std::to_string(l)}},
                           {"tradedate", txt(date)},
                           {"pquan1", num("1.23456")}});
        // The insertion order 9, 4, 7 differs from the pkno order. A renumbering that followed
        // insertion would give S9 the number 1, while the bill test expects S4=1, S7=2, S9=3.
        for (int p : {9, 4, 7})
            db::insertRow(c, "opitems",
                          {{"tradeno", db::Value{no}},
                           {"salesno", db::Value{"S" + std::to_string(p)}},
                           {"comm", num("1.5")},
                           {"pkno", db::Value{std::int64_t(p)}}});
    }
}

// Keys are the prefix and a counter, C1 to Cn by default. The fixed date lies before the default
// end date of only(), so a request with a blank begin takes these members.
void addMembers(db::Connection& c, int n, const char* prefix = "C")
{
    for (int i = 1; i <= n; ++i)
        db::insertRow(c, "ctm",
                      {{"ctmno", db::Value{prefix + std::to_string(i)}},
                       {"ctmname", db::Value{"會員" + std::to_string(i)}},
                       {"datadate", txt("2026-12-01")}});
}

// Builds a request with a single section ticked. The range is set for that section alone, so a
// test that ticks further dated sections sets their ranges itself. The default range has no lower
// limit and ends after the dates that the helpers above store.
sync::UploadRequest only(UploadSection s, const char* from = "", const char* to = "2026-12-31")
{
    sync::UploadRequest r;
    r.tick(s) = true;
    r.range(s) = {QString::fromLatin1(from), QString::fromLatin1(to)};
    return r;
}

// Expected messages are built from the same constants the upload uses, so a change of wording does
// not break the comparisons. Callers fill placeholders with arg().
QString boxText(const core::Message& m)
{
    return core::text(m);
}

// Each test gets a fresh local store, a fresh server and one link between them. The recorded
// messages and marks pile up over several upload() calls within a test, so a test that compares
// the messages of a later run clears shown first.
class UploadTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised inside the base SetUp only returns from that function. Without this check
        // the rest of the set-up would go on with a store that was not prepared.
        if (IsSkipped())
            return;
        MEMBERPOS_REQUIRE_ODBC();
        resetSettings(work.path());
        createLocal(*conn);
        server = std::make_unique<CloudServer>();
        server->createTables(kServerTables);
        handle = odbc::openLink(server->params());
        ASSERT_GT(handle, 0);
        // These two codes turn up in the expected server rows as D01 and T9. Some tables receive
        // 00 as titleno whatever is set here, as the point change, card and bill tests show.
        settings.deptCode = QStringLiteral("D01");
        settings.titleno = QStringLiteral("T9");
    }
    // The link is closed while its server still exists, and the local store goes last. GoogleTest
    // calls TearDown after a skipped or failed SetUp too, so the handle can still be -1 and the
    // server pointer empty here.
    void TearDown() override
    {
        odbc::closeLink(handle);
        server.reset();
        StoreTest::TearDown();
    }

    // Runs the request; the messages shown and the log marks are kept.
    bool upload(const sync::UploadRequest& r)
    {
        // A new Upload object is built for each call, so consecutive runs in a test share only the
        // two databases, the settings and the recorded lists. What a second run finds already
        // sent, it has to learn from the server.
        sync::Upload u(*conn, handle);
        u.show = [this](const QString& t) { shown << t; };
        u.log = [this](const QString& t) { marks << t; };
        u.afterDocumentStatement = afterStatement;
        // The result tells whether the run reached its end, not whether its sections succeeded. A
        // refused insert in one section still gives true, while a failed existence query or
        // refused voids give false.
        const bool ended = u.run(r, settings);
        // The code is copied out because the Upload object is gone when this function returns.
        salesCode = u.salesCode();
        return ended;
    }
    // Returns one string per row of a single column, which is why the queries glue their columns
    // together with ||. In SQL a NULL operand makes the whole result NULL, so columns that may be
    // NULL are wrapped in coalesce.
    QStringList rows(const QString& sql) { return server->column(sql); }

    std::unique_ptr<CloudServer> server;
    // Stays at -1 until SetUp has opened the link; a usable handle is greater than 0.
    int handle = -1;
    sync::UploadSettings settings;
    QStringList shown;
    QStringList marks;
    // Holds the code of the latest run only, since each upload() overwrites it.
    QString salesCode;
    std::function<void(const QString&, int)> afterStatement;
};

TEST_P(UploadTest, MembersGoColumnByColumnAndTheModeDecidesAFoundRow)
{
    // The local names differ from the server's: eundem is checked as udcname1, enddate as atvdate
    // and vipno as cardno.
    db::insertRow(*conn, "ctm",
                  {{"ctmno", txt("C1")},
                   {"ctmname", txt("王小明")},
                   {"datadate", txt("2026-12-01")},
                   {"eundem", txt("大學")},
                   {"enddate", txt("2027-01-31")},
                   {"vipno", txt("V1")}});
    // C2 lies before the begin date of the second case and has no name, so only the third case can
    // turn the server's 'old' into a blank. C3 has a blank date and is reached through a blank
    // begin.
    db::insertRow(*conn, "ctm", {{"ctmno", txt("C2")}, {"datadate", txt("2025-01-01")}});
    db::insertRow(*conn, "ctm", {{"ctmno", txt("C3")}, {"datadate", txt("")}});
    // The key is padded to ten characters, the width in which the server returns ctmno, as the
    // full row check below shows with 'C1        '.
    server->exec(
        QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname) VALUES ('C2        ', 'old')"));

    struct Case {
        bool replace;
        const char* from;
        QStringList names;
    };
    // A blank begin takes every row up to the end, blank dates included.
    const Case cases[] = {{false, "", {"C1|王小明", "C2|old", "C3|"}},
                          {true, "2026-01-01", {"C1|王小明", "C2|old", "C3|"}},
                          {true, "", {"C1|王小明", "C2|", "C3|"}}};
    // The cases run against the same server rows, so their order matters. Ignore mode inserts C1
    // and C3 and keeps C2's name; replace from 2026-01-01 passes over C2, dated 2025-01-01;
    // replace with a blank begin finally overwrites it with its empty name.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from);
        settings.replace = k.replace;
        shown.clear();
        EXPECT_TRUE(upload(only(UploadSection::Members, k.from)));
        EXPECT_EQ(shown, QStringList{boxText(sync::msg::uploadDone)});
        EXPECT_EQ(rows("SELECT trim(ctmno) || '|' || coalesce(trim(ctmname), '') FROM st_ctm "
                       "ORDER BY ctmno"),
                  k.names);
    }
    // Columns are compared untrimmed to pin their padding: the card number is V1 and 38 blanks, 40
    // characters in all. Dates lose their dashes, and a birth date that was not given must arrive
    // as NULL, not as blanks.
    EXPECT_EQ(rows("SELECT ctmno || '|' || datadate || '|' || coalesce(birthdate, 'NULL') || '|' "
                   "|| udcname1 || '|' || atvdate || '|' || cardno || '|' || deptno || '|' || "
                   "titleno FROM st_ctm WHERE ctmno = 'C1        '"),
              QStringList{"C1        |20261201|NULL|" + QStringLiteral("大學").leftJustified(20) +
                          "|20270131|V1" + QString(38, u' ') + "|D01|T9"});
    // The marks of all three runs are in the list, so only the first start and success pair is
    // compared.
    EXPECT_EQ(marks.mid(0, 2), (QStringList{"整批客戶上傳_開始", "整批客戶上傳_成功"}));
}

TEST_P(UploadTest, PointChangesSplitTheirSignAndAreSentAgainInBothModes)
{
    db::insertRow(*conn, "chgpoint",
                  {{"tradeno", txt("P1")},
                   {"datadate", txt("2026-12-30")},
                   {"vipno", txt("V1")},
                   {"pointqty", num("-5")}});
    db::insertRow(*conn, "chgpoint",
                  {{"tradeno", txt("P2")},
                   {"datadate", txt("2026-12-30")},
                   {"vipno", txt("V1")},
                   {"pointqty", num("2.6")}});
    // The amounts are cast to integers to make the text independent of the column's decimals.
    // psalesno stands in brackets so that an empty value is visible and distinct from blanks.
    const QString sql = QStringLiteral(
        "SELECT trim(tradeno) || ' ' || CAST(CAST(addpoint AS integer) AS text) || ' ' || "
        "CAST(CAST(usepoint AS integer) AS text) || ' ' || CAST(CAST(uniqty AS integer) AS text) "
        "|| ' ' || tradedate || ' ' || titleno || ' ' || deptno || ' [' || psalesno || ']' FROM "
        "st_adpoint ORDER BY tradeno");
    settings.replace = false;
    EXPECT_TRUE(upload(only(UploadSection::PointChanges)));
    // A negative quantity goes to usepoint with its sign kept, a positive one to addpoint, and
    // uniqty carries the signed value in both cases. P1 with -5 gives 0, -5, -5; P2 with 2.6 is
    // rounded and gives 3, 0, 3.
    EXPECT_EQ(rows(sql),
              (QStringList{"P1 0 -5 -5 20261230 00 D01 []", "P2 3 0 3 20261230 00 D01 []"}));
    // Changing the sign as well as the size shows that the whole row is rewritten: addpoint
    // becomes 7 and the earlier usepoint of -5 goes back to 0.
    conn->exec("UPDATE chgpoint SET pointqty = 7 WHERE tradeno = 'P1'");
    EXPECT_TRUE(upload(only(UploadSection::PointChanges)));
    EXPECT_EQ(rows(sql).value(0), QStringLiteral("P1 7 0 7 20261230 00 D01 []"))
        << "sent again in ignore mode";
}

TEST_P(UploadTest, GoodsPointsKeepDecimalsOnInsertAndAWholeNumberOnUpdate)
{
    db::insertRow(
        *conn, "goods",
        {{"goodno", txt("G1")}, {"datadate", txt("2026-12-30")}, {"pointqty", num("1.4")}});
    const QString sql = QStringLiteral("SELECT CAST(pointqty AS text) || ' ' || "
                                       "coalesce(titleno, 'NULL') FROM st_goods");
    EXPECT_TRUE(upload(only(UploadSection::Goods)));
    EXPECT_EQ(rows(sql), QStringList{"1.4000 T9"});
    // The second run finds G1 on the server and takes the update path, where 1.4 is rounded to 1.
    // The local row is unchanged between the runs, so the difference comes from the path alone.
    EXPECT_TRUE(upload(only(UploadSection::Goods)));
    EXPECT_EQ(rows(sql), QStringList{"1.0000 T9"});
}

TEST_P(UploadTest, CardsKeepTheirDepartmentAndSendTheGoodsBalancesFirst)
{
    db::insertRow(*conn, "vipcnast",
                  {{"vipno", txt("V1")}, {"ctmno", txt("C1")}, {"datadate", txt("2026-12-30")}});
    db::insertRow(*conn, "goodpoint",
                  {{"vipno", txt("V1")}, {"goodno", txt("G1")}, {"pointqty", num("12.6")}});
    // V9 has a balance but no local card, so no member number can be found for it. Its ledger row
    // is still sent, with an empty ctmno between the slash and the equals sign.
    db::insertRow(*conn, "goodpoint",
                  {{"vipno", txt("V9")}, {"goodno", txt("G1")}, {"pointqty", num("3")}});
    settings.goodsPoints = true;
    EXPECT_TRUE(upload(only(UploadSection::Cards)));
    const QString ledger = QStringLiteral(
        "SELECT vipno || '/' || goodno || '/' || ctmno || '=' || CAST(CAST(pointqty AS integer) "
        "AS text) || ' ' || CAST(CAST(prepay AS integer) AS text) || ' ' || deptno FROM mp_ctmdata "
        "ORDER BY vipno");
    // The balance 12.6 is rounded to 13 on its way to the ledger.
    EXPECT_EQ(rows(ledger), (QStringList{"V1/G1/C1=13 0 D01", "V9/G1/=3 0 D01"}));
    // The second run changes department and balances at once. If it wrote the ledger, the rows
    // would show 1 and D02 instead of the unchanged 13, 3 and D01.
    settings.deptCode = QStringLiteral("D02");
    settings.cloudPoints = true; // the ledger is the counter's own then
    conn->exec("UPDATE goodpoint SET pointqty = 1");
    EXPECT_TRUE(upload(only(UploadSection::Cards)));
    EXPECT_EQ(rows(ledger), (QStringList{"V1/G1/C1=13 0 D01", "V9/G1/=3 0 D01"}));
    EXPECT_EQ(rows("SELECT trim(deptno) || titleno FROM st_vipcnast"), QStringList{"D0100"})
        << "an update leaves the card's department";
}

TEST_P(UploadTest, BillsGoWholeWithTheirLinesAndRenumberedShares)
{
    addBills(*conn, 1);
    // With a warehouse code set, the bill's stno on the server is W7 in place of the local S1.
    settings.warehouseCode = QStringLiteral("W7");
    // Both ends of the range are the bill's own date, so this also checks that the range includes
    // its limits.
    EXPECT_TRUE(upload(only(UploadSection::Sales, "2026-12-30", "2026-12-30")));
    EXPECT_EQ(
        rows("SELECT tradeno || '|' || idno || '|' || stno || '|' || paydate || '|' || "
             "tradedate || '|' || titleno || '|' || deptno || '|' || trim(cardno) FROM st_outp"),
        QStringList{"B1        |12345678|W7        |        |20261230|00|D01|V1"});
    EXPECT_EQ(
        rows("SELECT trim(goodno) || ' ' || CAST(pquan1 AS text) FROM st_opitem ORDER BY goodno"),
        (QStringList{"G1 1.2346", "G2 1.2346"}));
    EXPECT_EQ(rows("SELECT trim(salesno) || '=' || pkno FROM st_opitems ORDER BY pkno"),
              (QStringList{"S4=1", "S7=2", "S9=3"}));

    // A bill of twelve shares numbers them up to 12.
    for (int p = 20; p < 29; ++p)
        db::insertRow(*conn, "opitems",
                      {{"tradeno", txt("B1")},
                       {"salesno", db::Value{"S" + std::to_string(p)}},
                       {"pkno", db::Value{std::int64_t(p)}}});
    // With nine more shares the bill has pkno 4, 7, 9 and 20 to 28. Numbered in that order, 20
    // becomes 4, and so 27 becomes 11 and 28 becomes 12.
    EXPECT_TRUE(upload(only(UploadSection::Sales, "2026-12-30", "2026-12-30")));
    EXPECT_EQ(rows("SELECT trim(salesno) || '=' || pkno FROM st_opitems WHERE pkno > 10 ORDER BY "
                   "pkno"),
              (QStringList{"S27=11", "S28=12"}));
    // Brings the bill back to three shares while the server still holds twelve. The final count of
    // 3 therefore proves that the replace run removed the surplus rows.
    conn->exec("DELETE FROM opitems WHERE pkno >= 20");

    // Replace: exactly the local lines; ignore: nothing of a bill the server has.
    conn->exec("DELETE FROM opitem WHERE goodno = 'G2'");
    // The local bill has one line now and the server two. Ignore mode must leave both, although
    // the bill itself falls within the range.
    settings.replace = false;
    EXPECT_TRUE(upload(only(UploadSection::Sales, "2026-12-30", "2026-12-30")));
    EXPECT_EQ(rows("SELECT count(*) FROM st_opitem"), QStringList{"2"});
    settings.replace = true;
    EXPECT_TRUE(upload(only(UploadSection::Sales, "2026-12-30", "2026-12-30")));
    EXPECT_EQ(rows("SELECT trim(goodno) FROM st_opitem"), QStringList{"G1"});
    EXPECT_EQ(rows("SELECT count(*) FROM st_outp"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT count(*) FROM st_opitems"), QStringList{"3"});
}

TEST_P(UploadTest, ChangedBillsAreChosenByTheirChangeDate)
{
    // Both bills are dated outside the requested day and only B2 gets a change date inside it. The
    // same range therefore selects nothing by bill date and B2 alone by change date.
    addBills(*conn, 2, "2026-11-15");
    conn->exec("UPDATE outp SET editdate = '2026-12-30' WHERE tradeno = 'B2'");
    sync::UploadRequest r = only(UploadSection::Sales, "2026-12-30", "2026-12-30");
    EXPECT_TRUE(upload(r));
    EXPECT_EQ(rows("SELECT count(*) FROM st_outp"), QStringList{"0"});
    r.salesByChangeDate = true;
    EXPECT_TRUE(upload(r));
    EXPECT_EQ(rows("SELECT trim(tradeno) FROM st_outp"), QStringList{"B2"});
}

// A failed header keeps the server's earlier copy of the bill whole, names the failed
// statement in the code and sends no later bill.
TEST_P(UploadTest, AFailedHeaderKeepsTheEarlierCopyAndStopsTheSection)
{
    addBills(*conn, 3);
    EXPECT_TRUE(upload(only(UploadSection::Sales)));
    // Every bill changes and B2 also loses its shares locally. If the failed upload left any part
    // of the new B2 behind, its amount or its three server shares would differ below.
    conn->exec("UPDATE outp SET amount = 999");
    conn->exec("DELETE FROM opitems WHERE tradeno = 'B2'");
    server->exec(QStringLiteral(
        "CREATE FUNCTION refuse_b2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "trim(NEW.tradeno) = 'B2' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
    // The trigger is created after the first upload so that all three bills are already on the
    // server. It fires on inserts, and a replaced header is inserted anew, so B2 is refused at
    // that point.
    server->exec(QStringLiteral("CREATE TRIGGER refuse_b2 BEFORE INSERT ON st_outp FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_b2()"));
    shown.clear();
    // A failed sales section does not break off the run, so the result is true and the closing
    // message follows the failure message.
    EXPECT_TRUE(upload(only(UploadSection::Sales)));
    EXPECT_EQ(salesCode, QStringLiteral("11011"));
    EXPECT_EQ(shown, (QStringList{boxText(sync::msg::salesFailed).arg("11011"),
                                  boxText(sync::msg::uploadDone)}));
    // B1 shows 999 because its transaction was finished before B2 failed. B2 was rolled back to
    // 100, and B3 still has 100 because it was not reached.
    EXPECT_EQ(rows("SELECT trim(tradeno) || ' ' || CAST(CAST(amount AS integer) AS text) FROM "
                   "st_outp ORDER BY tradeno"),
              (QStringList{"B1 999", "B2 100", "B3 100"}))
        << "B2 kept whole, B3 not sent again";
    EXPECT_EQ(rows("SELECT count(*) FROM st_opitems WHERE trim(tradeno) = 'B2'"), QStringList{"3"});
    EXPECT_EQ(rows("SELECT count(*) FROM st_opitem WHERE trim(tradeno) = 'B2'"), QStringList{"2"});
    EXPECT_TRUE(marks.contains(QStringLiteral("整批銷貨上傳_失敗")));

    // The void section of the same run refuses to start, and nothing after it runs.
    sync::UploadRequest r = only(UploadSection::Sales);
    r.tick(UploadSection::Voids) = true;
    // Point changes are ticked behind the voids so that the run has a further section to miss. The
    // message list ends with the refusal and has no closing message.
    r.tick(UploadSection::PointChanges) = true;
    shown.clear();
    EXPECT_FALSE(upload(r));
    EXPECT_EQ(shown, (QStringList{boxText(sync::msg::salesFailed).arg("11011"),
                                  boxText(sync::msg::voidsRefused)}));
}

// The server keeps every shop's bills under their number: another department's bill of
// the same number is never replaced, marked or deleted, only named.
TEST_P(UploadTest, AnotherDepartmentsBillIsLeftAlone)
{
    addBills(*conn, 2);
    // Both local bills are marked void, so the voids section has to consider B1 and B2 alike and
    // only the department on the server row tells them apart.
    conn->exec("UPDATE outp SET outmark = 1");
    server->exec(QStringLiteral("INSERT INTO st_outp (tradeno, deptno, amount, outmark) VALUES "
                                "('B1        ', 'D99', 5, 0)"));
    server->exec(
        QStringLiteral("INSERT INTO st_opitem (tradeno, goodno) VALUES ('B1        ', 'X')"));
    // The first pass marks voids, the second deletes them. The foreign bill must be the same after
    // both, so its header and its line are checked inside the loop.
    for (bool del : {false, true}) {
        SCOPED_TRACE(del);
        settings.voidsDelete = del;
        sync::UploadRequest r = only(UploadSection::Sales);
        r.tick(UploadSection::Voids) = true;
        r.range(UploadSection::Voids) = {QString(), QStringLiteral("2026-12-31")};
        shown.clear();
        EXPECT_TRUE(upload(r));
        const QString listed = boxText(sync::msg::otherDepartment).arg("B1");
        // B1 is named twice in one run, once by the sales section and once by the voids section.
        // The run still ends normally.
        EXPECT_EQ(shown, (QStringList{listed, listed, boxText(sync::msg::uploadDone)}));
        EXPECT_EQ(rows("SELECT trim(tradeno) || ' ' || deptno || ' ' || CAST(CAST(amount AS "
                       "integer) AS text) || ' ' || CAST(CAST(outmark AS integer) AS text) FROM "
                       "st_outp WHERE tradeno = 'B1        '"),
                  QStringList{"B1 D99 5 0"});
        EXPECT_EQ(rows("SELECT trim(goodno) FROM st_opitem WHERE tradeno = 'B1        '"),
                  QStringList{"X"});
    }
    EXPECT_EQ(rows("SELECT count(*) FROM st_outp WHERE tradeno = 'B2        '"), QStringList{"0"})
        << "our own B2 was voided by deleting it";
}

TEST_P(UploadTest, VoidsMarkOrDeleteAndNeedServerBills)
{
    addBills(*conn, 2);
    db::insertRow(*conn, "chgpoint", {{"tradeno", txt("P1")}, {"datadate", txt("2026-12-30")}});
    sync::UploadRequest voids = only(UploadSection::Voids);
    voids.tick(UploadSection::PointChanges) = true;
    // The server has no bills yet, so the voids section refuses and the run ends with false. The
    // empty st_adpoint below shows that the point changes ticked after it were not sent.
    EXPECT_FALSE(upload(voids));
    EXPECT_EQ(shown, QStringList{boxText(sync::msg::voidsNoBills)});
    EXPECT_EQ(rows("SELECT count(*) FROM st_adpoint"), QStringList{"0"});

    EXPECT_TRUE(upload(only(UploadSection::Sales)));
    conn->exec("UPDATE outp SET outmark = 1 WHERE tradeno = 'B1'");
    EXPECT_TRUE(upload(voids));
    // The strings are the bill number followed by its mark: B11 is B1 with mark 1, B20 is B2 with
    // mark 0.
    EXPECT_EQ(rows("SELECT trim(tradeno) || CAST(CAST(outmark AS integer) AS text) FROM st_outp "
                   "ORDER BY tradeno"),
              (QStringList{"B11", "B20"}));
    // Deleting works on the B1 row that the previous run had only marked. Lines and shares must go
    // with the header, so the three tables are checked for B2 alone.
    settings.voidsDelete = true;
    EXPECT_TRUE(upload(voids));
    EXPECT_EQ(rows("SELECT trim(tradeno) FROM st_outp"), QStringList{"B2"});
    EXPECT_EQ(rows("SELECT DISTINCT trim(tradeno) FROM st_opitem"), QStringList{"B2"});
    EXPECT_EQ(rows("SELECT DISTINCT trim(tradeno) FROM st_opitems"), QStringList{"B2"});
    EXPECT_TRUE(marks.contains(QStringLiteral("整批作廢上傳_成功")));
}

TEST_P(UploadTest, AFailedExistenceQueryEndsTheRun)
{
    addMembers(*conn, 2);
    db::insertRow(*conn, "vipcnast", {{"vipno", txt("V1")}, {"datadate", txt("2026-12-30")}});
    // Without the table the lookup for existing members fails, before any insert is tried. This is
    // treated more severely than a refused insert: the run ends with false and the cards are not
    // sent.
    server->exec(QStringLiteral("DROP TABLE st_ctm"));
    sync::UploadRequest r = only(UploadSection::Members);
    r.tick(UploadSection::Cards) = true;
    r.range(UploadSection::Cards) = {QString(), QStringLiteral("2026-12-31")};
    EXPECT_FALSE(upload(r));
    // The message names the table by appending CTM to the text rather than through a placeholder.
    EXPECT_EQ(shown, QStringList{core::text(sync::msg::channelFailed) + "CTM"});
    EXPECT_EQ(rows("SELECT count(*) FROM st_vipcnast"), QStringList{"0"});
    EXPECT_EQ(marks, QStringList{"整批客戶上傳_開始"}) << "no failure mark";
}

TEST_P(UploadTest, AFailedInsertStopsOnlyItsSection)
{
    addMembers(*conn, 5);
    db::insertRow(*conn, "vipcnast", {{"vipno", txt("V1")}, {"datadate", txt("2026-12-30")}});
    // The third of five members is refused. C1 and C2 stay on the server, and C4 and C5 show
    // whether the section really stops there.
    server->exec(QStringLiteral(
        "CREATE FUNCTION refuse_c3() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "trim(NEW.ctmno) = 'C3' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
    server->exec(QStringLiteral("CREATE TRIGGER refuse_c3 BEFORE INSERT ON st_ctm FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_c3()"));
    sync::UploadRequest r = only(UploadSection::Members);
    r.tick(UploadSection::Cards) = true;
    r.range(UploadSection::Cards) = {QString(), QStringLiteral("2026-12-31")};
    // The staff section is ticked without a range and its row carries no date. The name has a
    // blank on each side to show the trimming.
    r.tick(UploadSection::Staff) = true;
    db::insertRow(*conn, "sales", {{"salesno", txt("E1")}, {"salesname", txt(" 小華 ")}});
    EXPECT_TRUE(upload(r));
    EXPECT_EQ(rows("SELECT trim(ctmno) FROM st_ctm ORDER BY ctmno"), (QStringList{"C1", "C2"}));
    EXPECT_EQ(shown,
              (QStringList{boxText(sync::msg::membersFailed), boxText(sync::msg::uploadDone)}));
    EXPECT_EQ(rows("SELECT trim(vipno) FROM st_vipcnast"), QStringList{"V1"});
    EXPECT_EQ(rows("SELECT salesname || '|' || deptno FROM st_sales"), QStringList{"小華|D01"})
        << "a new staff name goes trimmed, the department falls back to this one";
    // The order of the marks also fixes the order of the sections: members, cards, staff. The
    // failed section closes with its own failure mark before the next one starts.
    EXPECT_EQ(marks, (QStringList{"整批客戶上傳_開始", "整批客戶上傳_失敗", "整批開卡上傳_開始",
                                  "整批開卡上傳_成功", "整批員工上傳_開始", "整批員工上傳_成功"}));
}

TEST_P(UploadTest, SchedulesGoWholeAndALessonFailureSkipsOnlyItsSchedule)
{
    for (const char* no : {"K1", "K2"}) {
        db::insertRow(
            *conn, "schclass",
            {{"tradeno", txt(no)}, {"tradedate", txt("2026-12-30")}, {"skind", txt("瑜珈")}});
        for (int l = 1; l <= 3; ++l)
            db::insertRow(*conn, "schclassi",
                          {{"tradeno", txt(no)},
                           {"line_no", db::Value{Decimal(l)}},
                           {"pkno", db::Value{std::int64_t(l)}},
                           {"datadate", txt("2027-01-05")}});
    }
    settings.scheduleWizard = false;
    EXPECT_TRUE(upload(only(UploadSection::Schedules)));
    EXPECT_TRUE(marks.isEmpty()) << "skipped without the module";
    settings.scheduleWizard = true;
    EXPECT_TRUE(upload(only(UploadSection::Schedules)));
    EXPECT_EQ(rows("SELECT count(*) FROM mp_schclassi"), QStringList{"6"});
    // The refusal comes at the second lesson of K1, after its header and first lesson were sent.
    // Only a rollback of the whole schedule can restore the earlier copy.
    server->exec(QStringLiteral(
        "CREATE FUNCTION refuse_k1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "trim(NEW.tradeno) = 'K1' AND NEW.pkno = 2 THEN RAISE EXCEPTION 'refused'; END IF; "
        "RETURN NEW; END $$"));
    server->exec(QStringLiteral("CREATE TRIGGER refuse_k1 BEFORE INSERT ON mp_schclassi FOR EACH "
                                "ROW EXECUTE FUNCTION refuse_k1()"));
    // Both schedules change their kind, so the value on the server tells which of them was really
    // replaced.
    conn->exec("UPDATE schclass SET skind = '新課'");
    shown.clear();
    EXPECT_TRUE(upload(only(UploadSection::Schedules)));
    EXPECT_EQ(shown.value(0), boxText(sync::msg::schedulesFailed).arg("1110"));
    EXPECT_EQ(rows("SELECT trim(tradeno) || ' ' || trim(skind) FROM mp_schclass ORDER BY tradeno"),
              (QStringList{"K1 瑜珈", "K2 新課"}))
        << "K1 keeps its earlier copy whole, K2 is sent";
    EXPECT_EQ(rows("SELECT count(*) FROM mp_schclassi"), QStringList{"6"});
}

// A run that reaches its end without sending a row says so and why: the server has every
// row already (ignore mode), the only bill belongs to another department, the schedules
// need their module, or every statement was refused. One row sent is an ordinary end.
TEST_P(UploadTest, ARunThatSendsNothingSaysWhy)
{
    // Each case prepares its data right before its own run, on top of what earlier cases left
    // behind. The message is held by reference, so it must refer to an object that outlives the
    // array, as the named constants do.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        sync::UploadRequest request;
        QStringList before; // the messages before the closing one
        const core::Message& why;
    };
    const Case cases[] = {
        {"the server has every member",
         [&] {
             addMembers(*conn, 2);
             // This setting stays in force for the cases after it too, until the last lines of the
             // test switch replace on again.
             settings.replace = false;
             EXPECT_TRUE(upload(only(UploadSection::Members)));
         },
         only(UploadSection::Members),
         {},
         sync::msg::uploadNothingNew},
        {"another department's bill",
         [&] {
             addBills(*conn, 1);
             server->exec(QStringLiteral(
                 "INSERT INTO st_outp (tradeno, deptno) VALUES ('B1        ', 'D99')"));
         },
         only(UploadSection::Sales),
         {boxText(sync::msg::otherDepartment).arg("B1")},
         sync::msg::uploadNothingNew},
        {"schedules without their module",
         [&] { settings.scheduleWizard = false; },
         only(UploadSection::Schedules),
         {},
         sync::msg::uploadNeedsSchedules},
        {"every insert refused",
         [&] {
             db::insertRow(*conn, "goods",
                           {{"goodno", txt("G1")}, {"datadate", txt("2026-12-30")}});
             server->exec(QStringLiteral(
                 "CREATE FUNCTION refuse_all() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "RAISE EXCEPTION 'refused'; END $$"));
             server->exec(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON st_goods "
                                         "FOR EACH ROW EXECUTE FUNCTION refuse_all()"));
         },
         only(UploadSection::Goods),
         {boxText(sync::msg::goodsFailed)},
         sync::msg::uploadSectionsFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Cleared after the preparation, because the first case uploads there and leaves a closing
        // message of its own.
        shown.clear();
        EXPECT_TRUE(upload(c.request));
        // The list is copied because the case is const and << appends to its left operand. The
        // reason is inserted into the closing message as its argument.
        EXPECT_EQ(shown, QStringList(c.before)
                             << core::text(sync::msg::uploadNothingSent).arg(core::text(c.why)));
    }
    // The same members that counted as nothing new in ignore mode are sent again in replace mode,
    // so the run closes with the ordinary message.
    settings.replace = true;
    shown.clear();
    EXPECT_TRUE(upload(only(UploadSection::Members)));
    EXPECT_EQ(shown, QStringList{boxText(sync::msg::uploadDone)});
}

// A run killed in the middle of a bill and run again leaves every bill whole and once.
TEST_P(UploadTest, ARunKilledInsideABillAndRunAgainLeavesEveryBillWhole)
{
    // The worker adds the same four bills to its own store. This store can therefore finish what
    // the killed process began.
    addBills(*conn, 4);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString marker = work.file("inside-b3");
    env.insert(kWorkerVariable, QStringList{QStringLiteral("kill"), work.file("child"),
                                            server->role, server->password, marker}
                                    .join(u'|'));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same test program, narrowed to the worker test. The environment variable
    // keeps that test from being skipped.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=UploadWorker.Run"), "--gtest_brief=1"});
    ASSERT_TRUE(child.waitForStarted(60000));
    // Waits up to 1200 times 100 ms, two minutes, for the marker. waitForFinished doubles as the
    // pause and keeps the process state current, so a child that ends early fails at once with its
    // output.
    for (int i = 0; i < 1200 && !QFile::exists(marker); ++i) {
        child.waitForFinished(100);
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().toStdString();
    }
    ASSERT_TRUE(QFile::exists(marker));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(60000);
    // B1 and B2 landed; B3 was half sent when the child died and left nothing.
    EXPECT_EQ(rows("SELECT trim(tradeno) FROM st_outp ORDER BY tradeno"),
              (QStringList{"B1", "B2"}));
    // Ignore mode comes first and has to add just the missing B3 and B4. Replace mode then sends
    // all four over existing copies, and neither may double a line or a share.
    for (bool replace : {false, true}) {
        settings.replace = replace;
        EXPECT_TRUE(upload(only(UploadSection::Sales)));
        EXPECT_EQ(rows("SELECT trim(tradeno) FROM st_outp ORDER BY tradeno"),
                  (QStringList{"B1", "B2", "B3", "B4"}));
        // The bill number is followed by its row count: B12 means two lines of B1, and below B13
        // means three shares of B1.
        EXPECT_EQ(rows("SELECT trim(tradeno) || count(*) FROM st_opitem GROUP BY tradeno ORDER "
                       "BY tradeno"),
                  (QStringList{"B12", "B22", "B32", "B42"}));
        EXPECT_EQ(rows("SELECT trim(tradeno) || count(*) FROM st_opitems GROUP BY tradeno ORDER "
                       "BY tradeno"),
                  (QStringList{"B13", "B23", "B33", "B43"}));
    }
}

// Two workstations uploading the same new members at once leave one row of each.
TEST_P(UploadTest, TwoWorkstationsUploadingTheSameNewMembersLeaveOneRowEach)
{
    // Both workers poll for this file before they upload. Creating it once both are started lets
    // their runs overlap on the same keys.
    const QString go = work.file("go");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const char* name : {"a", "b"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWorkerVariable, QStringList{QStringLiteral("race"), work.file(name),
                                                server->role, server->password, go}
                                        .join(u'|'));
        p->setProcessEnvironment(env);
        // Merging the channels puts the child's test failures into readAll(), which is printed
        // when its exit code is not 0.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=UploadWorker.Run"), "--gtest_brief=1"});
        ASSERT_TRUE(p->waitForStarted(60000));
        workers.push_back(std::move(p));
    }
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Total rows and distinct keys must both be 200. A member inserted by both workers would raise
    // the first number above the second.
    EXPECT_EQ(rows("SELECT count(*) || ' ' || count(DISTINCT ctmno) FROM st_ctm"),
              QStringList{"200 200"});
}

// Members go to the server many at a time, yet a refused row still stops its section
// exactly where it stands: the rows before it land (found ones updated, new ones
// inserted), none after it is sent, and a run after the refusal ends leaves every member
// once. 2,100 members span more than one batch.
TEST_P(UploadTest, ARefusedMemberAmongManyStopsTheSectionAtThatMember)
{
    // Zero padding makes text order equal number order: 7 becomes N0007. The comparison with
    // 'N1501' in the tally depends on that.
    const auto number = [](int i) { return QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')); };
    for (int i = 1; i <= 2100; ++i)
        db::insertRow(*conn, "ctm",
                      {{"ctmno", db::Value{number(i).toStdString()}},
                       {"ctmname", db::Value{"會員" + std::to_string(i)}},
                       {"datadate", txt("2026-12-01")}});
    // Every third member is on the server already, with an old name.
    server->exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname) SELECT rpad('N' || "
                                "lpad(CAST(i AS text), 4, '0'), 10), 'old' FROM "
                                "generate_series(3, 2100, 3) i"));
    // 1501 is not a multiple of 3, so this member is not on the server yet and has to be inserted,
    // which is what makes the trigger fire.
    server->exec(QStringLiteral(
        "CREATE FUNCTION refuse_n1501() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "trim(NEW.ctmno) = 'N1501' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
    server->exec(QStringLiteral("CREATE TRIGGER refuse_n1501 BEFORE INSERT ON st_ctm FOR EACH "
                                "ROW EXECUTE FUNCTION refuse_n1501()"));
    // Rows below and from the refused member: how many, how many keys, how many old names.
    const auto tally = [&] {
        return rows(QStringLiteral(
            "SELECT CASE WHEN ctmno < 'N1501' THEN 'before' ELSE 'from' END || ' ' || count(*) || "
            "' ' || count(DISTINCT ctmno) || ' ' || sum(CASE WHEN trim(ctmname) = 'old' THEN 1 "
            "ELSE 0 END) FROM st_ctm GROUP BY ctmno < 'N1501' ORDER BY 1"));
    };
    settings.replace = true;
    EXPECT_TRUE(upload(only(UploadSection::Members)));
    EXPECT_EQ(shown,
              (QStringList{boxText(sync::msg::membersFailed), boxText(sync::msg::uploadDone)}));
    // Below N1501 there are 1500 rows: 1000 inserted and 500 found ones updated, so no old name is
    // left. From N1501 on there are just the 200 rows put there beforehand, 1503 to 2100, all with
    // the old name.
    EXPECT_EQ(tally(), (QStringList{"before 1500 1500 0", "from 200 200 200"}));
    // N1502 is absent from the result since it was new and not sent. N1503 was there already and
    // keeps its old name.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT trim(ctmno) || ' ' || trim(ctmname) FROM st_ctm WHERE "
                            "trim(ctmno) IN ('N1499', 'N1500', 'N1502', 'N1503') ORDER BY ctmno")),
        (QStringList{"N1499 會員1499", "N1500 會員1500", "N1503 old"}));

    server->exec(QStringLiteral("DROP TRIGGER refuse_n1501 ON st_ctm"));
    settings.replace = false;
    shown.clear();
    EXPECT_TRUE(upload(only(UploadSection::Members)));
    EXPECT_EQ(shown, QStringList{boxText(sync::msg::uploadDone)});
    // Ignore mode adds the 400 missing members from N1501 on, which makes 600. The 200 found there
    // keep their old names.
    EXPECT_EQ(tally(), (QStringList{"before 1500 1500 0", "from 600 600 200"}));
}

// Tests written with TEST_P run only once they are instantiated with parameters.
MEMBERPOS_BOTH_ENGINES(UploadTest);

// The upload as another process on an embedded store of its own: "kill" uploads four
// bills and stops for good inside the third (after its second statement), writing the
// marker file; "race" uploads 200 new members as soon as the go file exists and fails
// unless the run ended without a failure.
TEST(UploadWorker, Run)
{
    // In an ordinary run of the test program the variable is unset. Splitting the empty text gives
    // one field, not five, so the test is skipped.
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    if (args.size() != 5)
        GTEST_SKIP() << "runs only as a worker process of the upload tests";
    QDir().mkpath(args[1]);
    resetSettings(args[1]);
    db::StoreConfig config;
    config.workDir = args[1].toStdString();
    config.dataDir = config.workDir + "/data";
    auto c = db::openStore(config);
    createLocal(*c);
    // Role and password come from the parent, so the worker reaches the parent's server and its
    // existing tables and creates none itself.
    CloudServer server(args[2], args[3]);
    const int h = odbc::openLink(server.params());
    ASSERT_GT(h, 0);
    sync::Upload u(*c, h);
    QStringList shown;
    u.show = [&](const QString& t) { shown << t; };
    sync::UploadSettings s;
    s.deptCode = QStringLiteral("D01");
    if (args[0] == u"kill") {
        addBills(*c, 4);
        const QString& marker = args[4];
        // The hook is called with the bill number and the count of statements sent so far for it.
        // The number may be padded, so it is trimmed first. Blocking here keeps B3's transaction
        // open until the parent kills the process.
        u.afterDocumentStatement = [marker](const QString& tradeno, int n) {
            if (tradeno.trimmed() == u"B3" && n == 2) {
                QFile f(marker);
                if (f.open(QIODevice::WriteOnly))
                    f.close();
                for (;;)
                    QThread::sleep(1);
            }
        };
        u.run(only(UploadSection::Sales), s);
        // Reached only if the hook did not stop the run, which would make the parent's kill
        // meaningless.
        FAIL() << "the run should have been killed";
    }
    addMembers(*c, 200);
    // In ignore mode a member that the other worker has already sent is left as it is.
    s.replace = false;
    // The members are stored before the wait begins, so the upload can start as soon as the file
    // appears.
    while (!QFile::exists(args[4]))
        QThread::msleep(5);
    EXPECT_TRUE(u.run(only(UploadSection::Members), s));
    // The other workstation may have sent every member first.
    const QStringList nothingNew{
        core::text(sync::msg::uploadNothingSent).arg(core::text(sync::msg::uploadNothingNew))};
    // A failure message from any section would make the list differ from both accepted forms and
    // give the process a non-zero exit code, which the parent checks.
    EXPECT_TRUE(shown == QStringList{core::text(sync::msg::uploadDone)} || shown == nothingNew)
        << shown.join(u'|').toStdString();
    odbc::closeLink(h);
}

} // namespace
} // namespace memberpos::test
