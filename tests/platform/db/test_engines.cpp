// The storage layer on both engines: types and empty values, candidate tags, MACHINE
// order, key functions, transactions, statements and temporary cursors.
#include "platform/db/creation.h"
#include "platform/db/ddl.h"
#include "platform/db/keys.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace memberpos;
using db::Decimal;
using db::Value;
using Kind = db::DbError::Kind;

namespace {

// Holds SQLite and PostgreSQL to the same visible results through one connection interface, and
// checks separately how two connections to the embedded store wait for one another. The fixture
// takes conn from StoreTest and creates the sample database on it, so a test body starts with the
// tables goods and opitem in place. Order keys and tag expressions are built through
// conn->dialect(), while the expected results are C++ values common to both engines. Within a body
// the order of steps matters, because later counts and reads rest on the rows written before them.
class Engines : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base set-up can end without a connection. Creating the database would then
        // dereference an empty conn, so the set-up stops here.
        if (!conn)
            return;
        def = test::sampleDatabase();
        db::createDatabase(*conn, def);
    }

    // Names only goodno and goodname in the statement, so the remaining columns of the row get
    // their empty values from the storage layer. goodno is a candidate key: a second call with the
    // same number throws.
    void addGood(const std::string& no, const std::string& name = "")
    {
        conn->exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)", {no, name});
    }

    // Collects the first column of the result as text, in the order the rows arrive, so a test can
    // compare a whole ordering with one vector. Further columns are ignored.
    std::vector<std::string> column(const std::string& sql, const std::vector<Value>& params = {})
    {
        std::vector<std::string> out;
        auto c = conn->query(sql, params);
        while (c->next())
            out.push_back(db::asText(c->value(0)));
        return out;
    }

    // The table name is joined into the SQL text because a parameter can stand for a value but not
    // for a table.
    std::int64_t count(const std::string& table)
    {
        return db::asInt(*conn->scalar("SELECT count(*) FROM " + table));
    }

    // Expects the statement to throw a DbError of the kind; returns its message.
    template <class F> std::string expectError(Kind kind, F&& f)
    {
        // Only DbError is caught; an exception of another type leaves the helper and fails the
        // test by itself. The checks are of the non-fatal sort, since a fatal gtest assertion
        // needs a function returning void and this one returns the message.
        try {
            f();
        } catch (const db::DbError& e) {
            EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(kind)) << e.what();
            return e.what();
        }
        ADD_FAILURE() << "no DbError thrown";
        // The empty text also makes a caller that searches the message for a name fail, so a
        // missing error is not mistaken for a badly worded one.
        return {};
    }

    db::DatabaseDef def;
};

TEST_P(Engines, NewRowHoldsTheEmptyValueOfEveryType)
{
    // Here goodname is written as an empty string by the helper; price, qty, sold, stamp, note and
    // active are not named in the insert and show what a column holds when nothing was given.
    addGood("G1");
    auto c = conn->query("SELECT * FROM goods");
    ASSERT_TRUE(c->next());
    EXPECT_EQ(c->value("goodname"), Value{std::string{}});
    EXPECT_EQ(c->value("price"), Value{Decimal{}});
    EXPECT_EQ(c->value("qty"), Value{std::int64_t{0}});
    EXPECT_EQ(c->value("sold"), Value{std::string{}});
    EXPECT_EQ(c->value("stamp"), Value{std::string{}});
    EXPECT_EQ(c->value("note"), Value{std::string{}});
    EXPECT_EQ(c->value("active"), Value{std::int64_t{0}});
    EXPECT_EQ(c->columnName(0), "goodno");
    // One row was added, so the second step must report the end of the result.
    EXPECT_FALSE(c->next());

    // No field may hold a null.
    expectError(Kind::Other, [&] {
        conn->exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)", {"G2", Value{}});
    });
    // The refused insert must leave no part of its row behind: only G1 is counted.
    EXPECT_EQ(count("goods"), 1);
}

TEST_P(Engines, ValuesComeBackAsStored)
{
    const Decimal widest = *Decimal::parse("999999999.9999");
    const Decimal price = *Decimal::parse("12.35");
    // The values sit at edges: the lowest 32-bit integer, a leap day, the last second of a day,
    // text of several bytes a character and a memo of 5000 characters. The integer is written as
    // -2147483647 - 1 so that the arithmetic stays within int.
    conn->exec("INSERT INTO goods (goodno, goodname, price, qty, sold, note, active, stamp) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {"G1", "王小明", price, std::int64_t{-2147483647 - 1}, "2024-02-29",
                std::string(5000, 'm'), std::int64_t{1}, "2024-02-29 23:59:59"});
    conn->exec("INSERT INTO opitem (tradeno, pkno, amount) VALUES (?, ?, ?)",
               {"T1", std::int64_t{1}, widest});
    auto c = conn->query("SELECT * FROM goods WHERE goodno = ?", {"G1"});
    ASSERT_TRUE(c->next());
    EXPECT_EQ(db::asText(c->value("goodname")), "王小明");
    EXPECT_EQ(db::asDecimal(c->value("price")), price);
    EXPECT_EQ(db::asInt(c->value("qty")), -2147483648LL);
    EXPECT_EQ(db::asText(c->value("sold")), "2024-02-29");
    EXPECT_EQ(db::asText(c->value("note")).size(), 5000u);
    EXPECT_EQ(db::asInt(c->value("active")), 1);
    EXPECT_EQ(db::asDecimal(*conn->scalar("SELECT amount FROM opitem")), widest);
    // A sum over no row is a null, and over rows a decimal.
    EXPECT_TRUE(db::isNull(*conn->scalar("SELECT sum(amount) FROM opitem WHERE pkno = 99")));
    // With the single row at 12.35 the sum plus 0.1 must be exactly 12.45. The comparison is
    // between decimals and allows no tolerance, so a result carrying a binary rounding error would
    // fail.
    EXPECT_EQ(db::asDecimal(*conn->scalar("SELECT sum(price) + 0.1 FROM goods")),
              *Decimal::parse("12.45"));
}

TEST_P(Engines, CandidateTagsRefuseDuplicatesAndFreeTheKeyAfterDelete)
{
    struct Case {
        const char* table;
        const char* tag;
        std::string insert;
        std::vector<Value> first;
        std::vector<Value> duplicate; // the same key written differently, or another row
        std::string remove;
    };
    const std::vector<Case> cases{
        {"goods",
         "goodn",
         "INSERT INTO goods (goodno, goodname) VALUES (?, ?)",
         {"A1", "x"},
         {"A1", "y"},
         "DELETE FROM goods WHERE goodno = 'A1'"},
        // Trailing blanks do not make another key.
        {"goods",
         "goodn",
         "INSERT INTO goods (goodno, goodname) VALUES (?, ?)",
         {"B1", "x"},
         {"B1  ", "y"},
         "DELETE FROM goods WHERE goodno = 'B1'"},
        {"opitem",
         "opitempk",
         "INSERT INTO opitem (tradeno, pkno, goodno) VALUES (?, ?, ?)",
         {"T1", std::int64_t{3}, "G1"},
         {"T1", std::int64_t{3}, "G2"},
         "DELETE FROM opitem WHERE tradeno = 'T1'"},
    };
    for (const Case& k : cases) {
        // The first two cases run the same insert text, so the key is added to tell them apart in
        // a failure.
        SCOPED_TRACE(k.insert + " " + db::asText(k.duplicate[0]));
        conn->exec(k.insert, k.first);
        // The message has to name both the table and the tag, which lets a caller tell which key
        // was refused; the two searches below check that.
        const std::string msg =
            expectError(Kind::Unique, [&] { conn->exec(k.insert, k.duplicate); });
        EXPECT_NE(msg.find(k.table), std::string::npos) << msg;
        EXPECT_NE(msg.find(k.tag), std::string::npos) << msg;
        conn->exec(k.remove);
        // The duplicate values are used for the insert after the delete: the key that was refused
        // a moment ago must now be free.
        EXPECT_NO_THROW(conn->exec(k.insert, k.duplicate));
        conn->exec(k.remove);
    }
    // Another line number of the same bill is another key.
    conn->exec("INSERT INTO opitem (tradeno, pkno) VALUES ('T2', 1)");
    // The key joins tradeno and pkno, so T2 with 1 and T2 with 2 stand side by side, although the
    // bill number is the same.
    EXPECT_NO_THROW(conn->exec("INSERT INTO opitem (tradeno, pkno) VALUES ('T2', 2)"));
}

TEST_P(Engines, MachineOrderIsBig5OrderAndIgnoresTrailingBlanks)
{
    // Unicode order would be 一 丁 七 乙 張 李 林 王 陳.
    const std::vector<std::string> names{"陳", "丁", "王", "乙",  "李",  "一",
                                         "張", "七", "林", "abc", "ABC", "AB"};
    int n = 0;
    // The running number gives the rows distinct keys G0, G1 and so on, since goodno may not
    // repeat. The insertion order differs from the expected one, so the order has to come from the
    // sort.
    for (const std::string& name : names)
        addGood("G" + std::to_string(n++), name);
    const auto& d = conn->dialect();
    // Latin text comes first by its byte values, with upper case before lower and AB before the
    // longer ABC. Common Chinese characters follow by their Big5 codes, which rise with the number
    // of strokes: 一 is A440, 乙 A441, 丁 A442 and 七 A443.
    EXPECT_EQ(column("SELECT goodname FROM goods ORDER BY " + d.machineOrder("goodname")),
              (std::vector<std::string>{"AB", "ABC", "abc", "一", "乙", "丁", "七", "王", "李",
                                        "林", "張", "陳"}));

    // "AB" equals "AB  " in a comparison of the order keys, and a start key lists from the
    // first key at or after it.
    EXPECT_EQ(column("SELECT goodname FROM goods WHERE " + d.machineOrder("goodname") + " = " +
                         d.machineOrder("?"),
                     {"AB  "}),
              std::vector<std::string>{"AB"});
    // Both sides of the comparison pass through machineOrder, because an order key compares
    // properly only with another order key. From 李 on, the list drops the Latin names as well as
    // 一, 乙, 丁, 七 and 王.
    EXPECT_EQ(column("SELECT goodname FROM goods WHERE " + d.machineOrder("goodname") +
                         " >= " + d.machineOrder("?") + " ORDER BY " + d.machineOrder("goodname"),
                     {"李"}),
              (std::vector<std::string>{"李", "林", "張", "陳"}));
}

TEST_P(Engines, TextWithoutBig5CodeSortsAfterBig5TextOnBothEngines)
{
    // A character with no Big5 code must not break the order key, and sorts last.
    const std::vector<std::string> names{"😀", "陳", "Z", "𠀀"};
    int n = 0;
    for (const std::string& name : names)
        addGood("G" + std::to_string(n++), name);
    const auto& d = conn->dialect();
    const auto sorted = column("SELECT goodname FROM goods ORDER BY " + d.machineOrder("goodname"));
    std::vector<std::string> expected = names;
    // The expected order comes from the C++ comparison, so the database and the program must also
    // agree on how the two characters without a Big5 code stand to each other.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return text::machineCompare(a, b) < 0;
    });
    EXPECT_EQ(sorted, expected);
    // These two fixed positions hold even if machineCompare and the SQL order key should be wrong
    // in the same way.
    EXPECT_EQ(sorted.front(), "Z");
    EXPECT_EQ(sorted[1], "陳");
}

TEST_P(Engines, KeyFunctionsInSqlAgreeWithTheCppKeys)
{
    struct StrCase {
        const char* value;
        int width;
        int decimals;
    };
    // The list covers ties in rounding, negative numbers, a number too long for its width and one
    // that grows by rounding: 99999.99995 at four decimals becomes 100000.0000, which takes eleven
    // positions where ten are given.
    const std::vector<StrCase> strs{{"5", 5, 0},    {"-3", 5, 0},     {"2.675", 7, 2},
                                    {"-2.5", 4, 0}, {"123456", 5, 0}, {"-0.4", 3, 0},
                                    {"7", 7, 1},    {"0", 1, 0},      {"99999.99995", 10, 4}};
    for (const StrCase& k : strs) {
        SCOPED_TRACE(k.value);
        const Decimal v = *Decimal::parse(k.value);
        const std::string cpp = db::strKey(v, k.width, k.decimals);
        // A key part must fill its width exactly whatever the number, or the parts after it in a
        // compound key would shift.
        EXPECT_EQ(cpp.size(), static_cast<std::size_t>(k.width));
        EXPECT_EQ(db::asText(*conn->scalar("SELECT mp_str(?, " + std::to_string(k.width) + ", " +
                                               std::to_string(k.decimals) + ")",
                                           {v})),
                  cpp);
    }
    // The loop only shows that the two implementations agree; these literals fix the result
    // itself. Numbers stand at the right, 2.675 rounds to 2.68 behind three blanks, and 123456 in
    // five positions turns into five asterisks.
    EXPECT_EQ(db::strKey(Decimal{5}, 5, 0), "    5");
    EXPECT_EQ(db::strKey(*Decimal::parse("2.675"), 7, 2), "   2.68");
    EXPECT_EQ(db::strKey(Decimal{123456}, 5, 0), "*****");

    // The texts cover one to be filled up, Chinese text, the empty text and one of twelve
    // characters that is longer than the ten wanted.
    for (const std::string& t :
         {std::string("T1"), std::string("王小明"), std::string(""), std::string("ABCDEFGHIJKL")}) {
        EXPECT_EQ(db::asText(*conn->scalar("SELECT mp_pad(?, 10)", {t})), db::padKey(t, 10)) << t;
    }
    // The width counts two positions for a Chinese character, as in Big5, and not its three UTF-8
    // bytes: 王小 takes four of the six positions and two blanks follow.
    EXPECT_EQ(db::padKey("王小", 6), "王小  ");

    // The compound index and the C++ key agree, so a seek by key text finds the row.
    conn->exec("INSERT INTO opitem (tradeno, pkno, goodno) VALUES ('T1', 12, 'G1')");
    const db::TableDef& opitem = *conn->table("opitem");
    // The tag is taken by its position in the sample definition, so the order of the tags there
    // matters to this test and to the one on seeks.
    const db::TagDef& pk = opitem.tags[1];
    const std::string key = db::tagKeyText(opitem, pk, {Value{"T1"}, Value{std::int64_t{12}}});
    EXPECT_EQ(key, "T1           12");
    const std::string expr = db::tagKeySql(conn->dialect(), opitem, pk);
    EXPECT_EQ(db::asText(*conn->scalar("SELECT goodno FROM opitem WHERE " +
                                           conn->dialect().machineOrder(expr) + " = " +
                                           conn->dialect().machineOrder("?"),
                                       {key})),
              "G1");
}

TEST_P(Engines, SeeksInMachineOrderUseTheTags)
{
    const auto& d = conn->dialect();
    const db::TableDef& opitem = *conn->table("opitem");
    const std::string pk = d.machineOrder(db::tagKeySql(d, opitem, opitem.tags[1]));
    struct Case {
        std::string sql;
        const char* tag;
    };
    const std::vector<Case> cases{
        {"SELECT * FROM goods WHERE " + d.machineOrder("goodno") + " = " + d.machineOrder("?"),
         "goodn"},
        {"SELECT * FROM goods WHERE " + d.machineOrder("goodname") + " >= " + d.machineOrder("?") +
             " ORDER BY " + d.machineOrder("goodname"),
         "goodna"},
        {"SELECT * FROM opitem WHERE " + pk + " = " + d.machineOrder("?"), "opitempk"},
    };
    // On a table this small PostgreSQL would rather read it from end to end. Discouraging that
    // shows whether the index can serve the query, which is what the test asks.
    if (GetParam() == db::Engine::Postgres)
        conn->exec("SET enable_seqscan = off");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        const std::string explain =
            GetParam() == db::Engine::Sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ";
        std::string plan;
        auto c = conn->query(explain + k.sql, {"x"});
        // SQLite describes a step in the last of several columns and PostgreSQL answers with a
        // single one, so the last column holds the plan text on both engines.
        while (c->next())
            plan += db::asText(c->value(c->columnCount() - 1)) + "\n";
        EXPECT_NE(plan.find(k.tag), std::string::npos) << plan;
    }
}

TEST_P(Engines, TransactionsAndSavepointsRollBack)
{
    {
        db::Transaction outer(*conn);
        addGood("A");
        {
            db::Transaction inner(*conn);
            // The nested transaction counts as a second level, a savepoint within the outer one.
            EXPECT_EQ(conn->transactionDepth(), 2);
            addGood("B");
        } // not committed: only B goes
        {
            db::Transaction inner(*conn);
            addGood("C");
            inner.commit();
        }
        // Ending an inner level, by rollback or by commit, brings the depth back to one and leaves
        // the outer transaction open, with A still pending.
        EXPECT_EQ(conn->transactionDepth(), 1);
        // A refused statement leaves the transaction usable.
        EXPECT_THROW(addGood("A"), db::DbError);
        addGood("D");
        outer.commit();
    }
    EXPECT_EQ(conn->transactionDepth(), 0);
    EXPECT_EQ(column("SELECT goodno FROM goods ORDER BY goodno"),
              (std::vector<std::string>{"A", "C", "D"}));

    {
        // The inner object is declared later and so destroyed first, already committed. The outer
        // one then ends without a commit and takes E and F with it, which leaves the count at
        // three.
        db::Transaction t(*conn);
        addGood("E");
        db::Transaction inner(*conn);
        addGood("F");
        inner.commit();
    } // the outer one rolls back what the inner one committed
    EXPECT_EQ(count("goods"), 3);
    // With no transaction open, both calls must throw rather than pass silently.
    EXPECT_THROW(conn->commit(), db::DbError);
    EXPECT_THROW(conn->rollback(), db::DbError);

    // Another connection sees nothing before the commit.
    auto other = openAgain();
    conn->begin();
    addGood("G");
    // G is written but not yet committed, so the second connection still counts A, C and D; after
    // the commit it counts four.
    EXPECT_EQ(db::asInt(*other->scalar("SELECT count(*) FROM goods")), 3);
    conn->commit();
    EXPECT_EQ(db::asInt(*other->scalar("SELECT count(*) FROM goods")), 4);
}

TEST_P(Engines, StatementsRunAgainAndCursorsNest)
{
    auto insert = conn->prepare("INSERT INTO goods (goodno, qty) VALUES (?, ?)");
    // The rows get qty 0 to 4, and exec returns the number of rows changed.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(insert->exec({"G" + std::to_string(i), std::int64_t{i}}), 1);
    // Only 3 and 4 meet the condition and become 4 and 5. The reads below rely on these values.
    EXPECT_EQ(conn->exec("UPDATE goods SET qty = qty + 1 WHERE qty >= ?", {std::int64_t{3}}), 2);

    // The same text read while it is still being read; and a write in between.
    const std::string sql = "SELECT goodno FROM goods WHERE qty >= ? ORDER BY goodno";
    auto outer = conn->query(sql, {std::int64_t{0}});
    int pairs = 0;
    while (outer->next()) {
        // G3 and G4 now have a qty of at least 4, so each of the five outer rows meets two inner
        // ones, ten pairs in all. The inner query has the same SQL text as the outer but must not
        // disturb its position.
        auto inner = conn->query(sql, {std::int64_t{4}});
        while (inner->next())
            ++pairs;
        // The write touches only note, which the outer query neither filters nor sorts by, so the
        // rows still to come stay the same.
        conn->exec("UPDATE goods SET note = 'seen' WHERE goodno = ?", {outer->value(0)});
    }
    EXPECT_EQ(pairs, 10);
    EXPECT_EQ(db::asInt(*conn->scalar("SELECT count(*) FROM goods WHERE note = 'seen'")), 5);

    auto select = conn->prepare("SELECT qty FROM goods WHERE goodno = ?");
    auto c = select->query({"G4"});
    ASSERT_TRUE(c->next());
    EXPECT_EQ(db::asInt(c->value(0)), 5);
    auto again = select->query({"G1"}); // while the first cursor is alive
    ASSERT_TRUE(again->next());
    EXPECT_EQ(db::asInt(again->value(0)), 1);

    // A question mark inside a literal or a quoted name is not a parameter.
    EXPECT_EQ(db::asText(*conn->scalar("SELECT '?''?' || ? AS \"a?\"", {"x"})), "?'?x");

    EXPECT_THROW(conn->exec("SELECT * FROM nosuchtable"), db::DbError);
    // The statement has one parameter and gets no value: this must be an error and not a row with
    // an invented key.
    EXPECT_THROW(conn->exec("INSERT INTO goods (goodno) VALUES (?)", {}), db::DbError);
}

TEST_P(Engines, ACursorReadsOnAcrossWritesAndTheEndOfItsTransaction)
{
    // More rows than one fetch batch, read while the same connection writes, and read on
    // after the transaction that opened the cursor committed.
    auto insert = conn->prepare("INSERT INTO opitem (tradeno, pkno) VALUES (?, ?)");
    db::Transaction fill(*conn);
    // Integer division gives a hundred rows to each of T0 to T11, and pkno runs from 0 to 1199,
    // which keeps the keys distinct and gives the read below a gapless sequence to check.
    for (int i = 0; i < 1200; ++i)
        insert->exec({"T" + std::to_string(i / 100), std::int64_t{i}});
    fill.commit();

    for (bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction);
        // The optional lets one loop body run with and without a transaction. When there is one,
        // it is committed from within the loop while the object itself lives on to the end of the
        // round.
        std::optional<db::Transaction> tx;
        if (inTransaction)
            tx.emplace(*conn);
        auto c = conn->query("SELECT pkno FROM opitem WHERE pkno < ? ORDER BY pkno",
                             {std::int64_t{100000}});
        std::int64_t expected = 0;
        while (c->next()) {
            // Comparing row by row catches a skipped or repeated row where it happens; the count
            // after the loop catches a read that ended early.
            ASSERT_EQ(db::asInt(c->value(0)), expected);
            // The write goes to goods and not to the table being read, so the expected sequence
            // does not change.
            if (expected == 10)
                conn->exec("UPDATE goods SET qty = qty + 1");
            if (expected == 20 && tx)
                tx->commit();
            ++expected;
        }
        EXPECT_EQ(expected, 1200);
    }
}

TEST_P(Engines, SessionsOwnTheirTemporaryCursors)
{
    // Two more sessions stay open on the same connection, so the inner session has to clean up its
    // own cursor while others are alive.
    db::Session first(*conn);
    db::Session second(*conn);
    {
        db::Session s(*conn);
        // The cursor is asked for as Tmp_a1 and listed as tmp_a1: names are kept in lower case,
        // and the SQL below uses the returned name.
        const std::string t =
            s.createTempCursor("Tmp_a1", {{"code", db::FieldType::Char, 10, 0},
                                          {"amount", db::FieldType::Numeric, 12, 2}});
        conn->exec("INSERT INTO " + t + " (code) VALUES ('X')");
        EXPECT_EQ(db::asDecimal(*conn->scalar("SELECT amount FROM tmp_a1")), Decimal{});
        EXPECT_TRUE(conn->tableExists("tmp_a1"));
        EXPECT_EQ(s.names(), std::vector<std::string>{"tmp_a1"});
        // Made again under the same name: a new, empty cursor.
        s.createTempCursor("tmp_a1", {{"code", db::FieldType::Char, 10, 0}});
        EXPECT_EQ(count("tmp_a1"), 0);
    }
    // The session ended with the block and took its cursor along, while the store's own tables
    // remain.
    EXPECT_FALSE(conn->tableExists("tmp_a1"));
    EXPECT_TRUE(conn->tableExists("goods"));
    EXPECT_TRUE(conn->tableExists("GOODS"));
    EXPECT_FALSE(conn->tableExists("nosuch"));
    EXPECT_EQ(conn->databaseOf("OPITEM"), "st");
    // A table name becomes part of the SQL text, so one that is not a plain identifier must be
    // refused with an error.
    EXPECT_THROW(first.createTempCursor("bad name; drop", {{"a", db::FieldType::Char, 1, 0}}),
                 db::DbError);
}

MEMBERPOS_BOTH_ENGINES(Engines);

TEST(EmbeddedStore, AWriterWaitsForAnotherThenReportsBusy)
{
    test::TempWorkdir work;
    db::StoreConfig config;
    config.workDir = work.stdPath();
    // A short time-out keeps the test quick, since the second writer is meant to wait it out in
    // vain.
    config.busyTimeoutMs = 50;
    auto first = db::openStore(config);
    db::createDatabase(*first, test::sampleDatabase());
    auto second = db::openStore(config);
    db::Transaction holding(*first);
    first->exec("INSERT INTO goods (goodno) VALUES ('A')");
    try {
        // The refusal comes from begin itself: the second connection learns that the store is
        // taken before it has run a statement.
        second->begin();
        ADD_FAILURE() << "a second writer got in";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), Kind::Busy) << e.what();
    }
    // A begin that failed must not count as a level, or the transaction started below would be
    // taken for a nested one.
    EXPECT_EQ(second->transactionDepth(), 0);
    holding.commit();
    db::Transaction now(*second);
    second->exec("INSERT INTO goods (goodno) VALUES ('B')");
    now.commit();
    EXPECT_EQ(db::asInt(*first->scalar("SELECT count(*) FROM goods")), 2);
}

// The connection's temporary tables are its own: it writes them while another connection
// holds the store, and still waits for the store's own tables, also under a name that was
// a temporary table's a moment before.
TEST(EmbeddedStore, WorkTablesAreWrittenWhileAnotherWriterHoldsTheStore)
{
    test::TempWorkdir work;
    db::StoreConfig config;
    config.workDir = work.stdPath();
    config.busyTimeoutMs = 50;
    auto first = db::openStore(config);
    db::createDatabase(*first, test::sampleDatabase());
    auto second = db::openStore(config);
    // Gives true only for a DbError of kind Busy; success and a DbError of another kind both give
    // false.
    const auto busy = [&](const std::string& sql) {
        try {
            second->exec(sql);
        } catch (const db::DbError& e) {
            return e.kind() == Kind::Busy;
        }
        return false;
    };
    const std::vector<db::FieldDef> fields = {{"goodno", db::FieldType::Char, 10, 0}};
    const std::string insert = "INSERT INTO goods (goodno) VALUES ('B')";
    db::Transaction holding(*first);
    first->exec("INSERT INTO goods (goodno) VALUES ('A')");
    db::createTempTable(*second, "work1", fields);
    second->exec("INSERT INTO work1 (goodno) VALUES (?)", {std::string("W")});
    second->exec("UPDATE work1 SET goodno = 'X'");
    // This statement is kept past the drop of its table, to be run once more near the end.
    auto prepared = second->prepare("INSERT INTO work1 (goodno) VALUES (?)");
    prepared->exec({std::string("Y")});
    // The two rows are W, since changed to X, and Y from the prepared statement.
    EXPECT_EQ(db::asInt(*second->scalar("SELECT count(*) FROM work1")), 2);
    second->exec("DELETE FROM work1");
    // A work table named as a store table hides it while it lasts.
    db::createTempTable(*second, "goods", fields);
    // The same insert text that would have to wait for the store now lands in the temporary goods,
    // so the other connection's lock does not matter.
    EXPECT_FALSE(busy(insert));
    db::dropTempTable(*second, "goods");
    // With the temporary table gone, the unchanged text means the store's goods again and must
    // wait. A decision remembered by SQL text alone would be wrong here.
    EXPECT_TRUE(busy(insert));
    db::dropTempTable(*second, "work1");
    // The table the statement was prepared for no longer exists, so running it must throw instead
    // of writing elsewhere.
    EXPECT_THROW(prepared->exec({std::string("Z")}), db::DbError);
    holding.commit();
    second->exec(insert);
    // The store holds A and the last B; the B written to the temporary goods went away with that
    // table.
    EXPECT_EQ(db::asInt(*first->scalar("SELECT count(*) FROM goods")), 2);
}

} // namespace

// A statement kept for reuse reads the table as it is now: after another connection added
// a column, the next run of the same `SELECT *` names every column and reads its number, and
// so does a kept statement with parameters.
TEST_P(Engines, AKeptStatementReadsAColumnAddedSince)
{
    conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, amount) VALUES ('T1', 1, 'A', 1.5)");
    // Reads the names and values row by row. The queries here find one row, so the size of names
    // equals the number of columns.
    const auto read = [&](const std::string& sql, const std::vector<Value>& params) {
        std::vector<std::string> names;
        std::vector<db::Value> values;
        auto cur = conn->query(sql, params);
        while (cur->next())
            for (int i = 0; i < cur->columnCount(); ++i) {
                names.push_back(cur->columnName(i));
                values.push_back(cur->value(i));
            }
        // The column names must stay readable once the rows are used up, so they are compared with
        // those seen during the read.
        for (int i = 0; i < cur->columnCount(); ++i)
            EXPECT_EQ(cur->columnName(i), names.at(std::size_t(i))) << "after the end";
        return std::pair{names, values};
    };
    const std::pair<std::string, std::vector<Value>> reads[] = {
        {"SELECT * FROM opitem", {}},
        {"SELECT * FROM opitem WHERE tradeno = ?", {std::string("T1")}},
    };
    // Besides checking the four columns, this first run puts both statements to use before the
    // table changes, so the later reads meet statements already known to the connection.
    for (const auto& [sql, params] : reads)
        EXPECT_EQ(read(sql, params).first.size(), 4U) << sql;
    openAgain()->exec("ALTER TABLE opitem ADD COLUMN extra NUMERIC(12, 3)");
    conn->exec("UPDATE opitem SET extra = 2.125");
    // The first round meets the changed table, the second repeats the read to show that the
    // refreshed statement stays right.
    for (int run = 0; run < 2; ++run)
        for (const auto& [sql, params] : reads) {
            const auto [names, values] = read(sql, params);
            ASSERT_EQ(names.size(), 5U) << sql << " " << run;
            EXPECT_EQ(names.back(), "extra") << sql << " " << run;
            // Three decimals are asked for because the new column has a scale of three: 2.125 must
            // come back without losing its last digit.
            EXPECT_EQ(db::asDecimal(values.back()).toString(3), "2.125") << sql << " " << run;
        }
}
