/*
 * Checks how the settings strings in memory are saved to and loaded from a server table that has
 * one row per program and one column per string. savesqlmark writes a single named column,
 * inserting the row if the program has none, and getsqlmark loads a program's row back into the
 * strings. The round-trip tests change the strings between save and load, because a load that did
 * nothing would otherwise pass. Both return 1 on success and a negative code that tells the
 * failures apart.
 */
#include "core/sqlmark.h"
#include "sqlhelpers_fixture.h"

using namespace memberpos;
using namespace memberpos::core;
using memberpos::test::CentralFixture;
using memberpos::test::uniqueName;

namespace {

// The columns savesqlmark accepts. sysmark1 is in the table but not in this list, so it is never
// written and stays NULL.
const char* const kColumns[] = {"sysmark",  "sysmark2", "sysmark3", "sysmark4", "sysmark5",
                                "sysmark6", "sysmark7", "sysmark8", "sysmark9", "sysmark0",
                                "sysmarka", "sysmarkb", "sysmarkc", "sysmarkd", "sysmarke",
                                "sysmarkf", "sysmarkg", "sysmarkh", "sysmarki", "sysmarkj"};

// Each test has the server table `sysinit` in a schema of its own, which its link sees.
class SqlMark : public CentralFixture {
protected:
    // A width above 0 narrows sysmarka alone: 10 makes it varchar(10), so the server rejects a
    // string of 500 characters. With 0 every mark column holds 500.
    void makeTable(int narrowColumnWidth = 0)
    {
        // The helpers use the fixed table name sysinit, so the schema has to carry the unique
        // part.
        schema = QString::fromStdString(uniqueName("sqlmark"));
        serverExec("CREATE SCHEMA " + schema);
        QString ddl =
            "CREATE TABLE " + schema + ".sysinit (prgname varchar(20), sysmark1 varchar(500)";
        for (const char* c : kColumns) {
            const bool narrow = narrowColumnWidth > 0 && QLatin1String(c) == u"sysmarka";
            ddl += QString(", %1 varchar(%2)").arg(c).arg(narrow ? narrowColumnWidth : 500);
        }
        serverExec(ddl + ")");
        const int h = openTestLink();
        ASSERT_GT(h, 0);
        // The search path belongs to one connection, so it can be set only after the link is open.
        // The fixture's own queries name the schema instead.
        ASSERT_TRUE(odbc::runStatement(h, "SET search_path TO " + schema).ok);
    }
    void TearDown() override
    {
        if (!schema.isEmpty())
            serverExec("DROP SCHEMA " + schema + " CASCADE");
        CentralFixture::TearDown();
    }
    // Gives a null value both for a missing row and for a NULL column, so tests check rowsOf first
    // where the difference matters.
    QVariant column(const QString& program, const QString& name)
    {
        const auto r = serverQuery(
            QString("SELECT %1 FROM %2.sysinit WHERE prgname = ?").arg(name, schema), {program});
        return r.rows.empty() ? QVariant() : r.rows[0][0];
    }
    int rowsOf(const QString& program)
    {
        const auto r = serverQuery(
            QString("SELECT count(*) FROM %1.sysinit WHERE prgname = ?").arg(schema), {program});
        // -1 means the query gave no result, as distinct from a count of 0.
        return r.rows.empty() ? -1 : r.rows[0][0].toInt();
    }
    QString schema;
};

TEST_F(SqlMark, EveryStringRoundTripsThroughOneRow)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeTable();
    // The counter moves the fill letter on from string to string (A, B, C and so on), so mixed-up
    // columns would show. Three Chinese characters replace three letters, which keeps the length
    // at 500 and shows that the width counts characters, not bytes.
    int n = 0;
    for (char set : kMarkSets)
        *markString(QChar(set)) = QString(500, QChar(u'A' + n++ % 26)).replace(7, 3, "設定值");
    *markString('3') = "short";                  // padded with blanks when stored
    *markString('4') = QString(520, u'x') + "y"; // cut
    const QString m = *markString('M');

    for (const char* c : kColumns)
        EXPECT_EQ(savesqlmark("kvpos", c), 1) << c;
    // One save per column still leaves one row: the first inserts it and the rest update it.
    EXPECT_EQ(rowsOf("kvpos"), 1);
    EXPECT_EQ(column("kvpos", "sysmark3").toString(), QString("short").leftJustified(500));
    EXPECT_EQ(column("kvpos", "sysmark4").toString(), QString(500, u'x'));
    EXPECT_TRUE(column("kvpos", "sysmark1").isNull());

    std::vector<QString> saved;
    for (char set : kMarkSets) {
        saved.push_back(*markString(QChar(set)));
        *markString(QChar(set)) = QString(500, u'0');
    }
    EXPECT_EQ(getsqlmark("kvpos"), 1);
    for (size_t i = 0; i < std::size(kMarkSets); ++i) {
        // Padding and cutting in one call: "short" gains 495 blanks, and the string of 521
        // characters loses its last 21.
        const QString expected = saved[i].leftJustified(500, u' ', true);
        EXPECT_EQ(*markString(QChar(kMarkSets[i])), expected) << kMarkSets[i];
    }
    EXPECT_EQ(*markString('M'), m);
    EXPECT_TRUE(messages->empty());
}

TEST_F(SqlMark, FirstSaveInsertsLaterSavesUpdateThatColumn)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeTable();
    *markString('2') = QString(500, u'2');
    // The column name is accepted in capitals as well.
    EXPECT_EQ(savesqlmark("shop01", "SYSMARK2"), 1);
    EXPECT_EQ(rowsOf("shop01"), 1);
    EXPECT_EQ(column("shop01", "sysmark2").toString(), QString(500, u'2'));
    EXPECT_TRUE(column("shop01", "sysmark").isNull());

    setmark('2', 10, "9");
    *markString('5') = QString(500, u'5');
    EXPECT_EQ(savesqlmark("shop01", "sysmark2"), 1);
    EXPECT_EQ(savesqlmark("shop01", "sysmark5"), 1);
    EXPECT_EQ(rowsOf("shop01"), 1);
    // setmark counts positions from 1 and mid from 0, so position 10 is index 9.
    EXPECT_EQ(column("shop01", "sysmark2").toString().mid(9, 1), "9");
    EXPECT_EQ(column("shop01", "sysmark5").toString(), QString(500, u'5'));
    // Another program has a row of its own.
    EXPECT_EQ(savesqlmark("shop02", "sysmark5"), 1);
    EXPECT_EQ(rowsOf("shop02"), 1);
    EXPECT_EQ(rowsOf("shop01"), 1);
}

TEST_F(SqlMark, UnlistedNamesAreRefusedWithoutTheServer)
{
    globals()._xconnectionid = odbc::kNoLink; // any query would give -1
    // sysmark1 and prgname are real columns and are refused all the same: the fixed list decides,
    // not the table.
    for (const char* name : {"sysmark1", "sysmarkk", "sysmark10", "prgname", "", "_xsysmark",
                             "sysmark2; DROP TABLE sysinit"})
        EXPECT_EQ(savesqlmark("kvpos", name), -4) << name;
    // A listed name on the same dead link gives -1, which shows that the -4 above came before any
    // query.
    EXPECT_EQ(savesqlmark("kvpos", "sysmark"), -1);
    EXPECT_EQ(getsqlmark("kvpos"), -1);
    EXPECT_TRUE(messages->empty()); // a failed query shows nothing
}

TEST_F(SqlMark, MissingRowLeavesTheStringsAndNullColumnsKeepThem)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeTable();
    const QString before = *markString('2');
    EXPECT_EQ(getsqlmark("nobody"), -2);
    EXPECT_EQ(*markString('2'), before);

    // A row that holds set M only: the strings it never stored stay as they are.
    *markString('M') = QString(500, u'M');
    ASSERT_EQ(savesqlmark("kvpos", "sysmark"), 1);
    *markString('M') = QString(500, u'0');
    *markString('2') = QString(500, u'7');
    // Both strings were changed after the save. M comes back from the row, while 2 keeps its
    // sevens because its column is NULL.
    EXPECT_EQ(getsqlmark("kvpos"), 1);
    EXPECT_EQ(*markString('M'), QString(500, u'M'));
    EXPECT_EQ(*markString('2'), QString(500, u'7'));
}

TEST_F(SqlMark, FailedInsertOrUpdateSaysSo)
{
    MEMBERPOS_REQUIRE_ODBC();
    makeTable(10); // sysmarka cannot hold 500 characters
    // There is no row yet, so this save is an insert, and a failed insert gives -3.
    EXPECT_EQ(savesqlmark("kvpos", "sysmarka"), -3);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, "通道無法建立,請重新進入");
    // Saving another column creates the row, so the next save of sysmarka is an update and fails
    // with -2 instead.
    ASSERT_EQ(savesqlmark("kvpos", "sysmark"), 1);
    EXPECT_EQ(savesqlmark("kvpos", "sysmarka"), -2);
    EXPECT_EQ(messages->shown().size(), 2u);
}

} // namespace
