// A part of a phone or a name found anywhere in its fields through the search indexes, kept
// by the store in the same transaction as the rows; and the indexes a growing table's
// declarations ask for, made in a store of an older structure when it opens.
#include "platform/db/creation.h"
#include "platform/db/ddl.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/search.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace memberpos;
using namespace memberpos::db;

namespace {

// The flag changes only the growing declarations; table, fields and tag stay the same. A store
// created with false is therefore the same table without its declared indexes, which the test of
// the older structure opens later with the full declaration.
DatabaseDef peopleDatabase(bool declared)
{
    DatabaseDef def;
    def.name = "st";
    TableDef people;
    people.name = "people";
    people.fields = {{"pno", FieldType::Char, 10, 0},
                     {"pname", FieldType::Char, 50, 0},
                     {"tel", FieldType::Char, 20, 0},
                     {"mobile", FieldType::Char, 20, 0},
                     {"joined", FieldType::Date, 0, 0}};
    people.tags = {{"peoplen", {{"pno"}}, true, true}};
    def.tables = {people};
    if (declared)
        def.growing = {{"people",
                        {{{"joined", "pno"}, "the people who joined on a day"}},
                        {"pname", "tel", "mobile"}}};
    return def;
}

// Runs its tests once per engine. SetUp opens an empty store and creates no table, so a test calls
// createDatabase with the structure it needs before it uses add, found, scanned or plan.
class Search : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        config.workDir = work.stdPath();
        config.dataDir = work.stdPath() + "/data";
        if (GetParam() == Engine::Postgres) {
            MEMBERPOS_REQUIRE_PG();
            config.engine = Engine::Postgres;
            config.pgConninfo = *test::testPgConninfo();
            // The prefix belongs to this test alone, so the drop in TearDown takes away what this
            // test made and leaves other schemas on the server.
            config.schemaPrefix = test::uniqueName("search") + "_";
        }
        conn = openStore(config);
    }
    void TearDown() override
    {
        // The connection closes before the drop, so no session of this test is still using the
        // tables. A SetUp that stopped before the prefix was set has nothing to drop, hence the
        // check for an empty one.
        conn.reset();
        if (config.engine == Engine::Postgres && !config.schemaPrefix.empty())
            dropPostgresStore(config);
    }

    // Every row gets the same joining day, so a filter on that day matches the whole table.
    void add(const std::string& pno, const std::string& name, const std::string& tel,
             const std::string& mobile)
    {
        conn->exec("INSERT INTO people (pno, pname, tel, mobile, joined) VALUES (?, ?, ?, ?, ?)",
                   {pno, name, tel, mobile, std::string("2024-05-01")});
    }

    // The numbers of the people found, in number order.
    std::vector<std::string> found(const std::vector<std::string>& fields, const std::string& text,
                                   bool* indexed = nullptr)
    {
        // The condition names its columns through the alias given here, so "p" must be the alias
        // used in the query below. Its sql carries placeholders and its params fill them in the
        // same order.
        const TextCondition cond = containsText(*conn, "people", fields, text, "p");
        if (indexed)
            *indexed = cond.indexed;
        // Numbers sort as text: P10 comes before P2. Expected lists have to be written in that
        // order.
        auto cur = conn->query("SELECT p.pno FROM people p WHERE " + cond.sql + " ORDER BY p.pno",
                               cond.params);
        std::vector<std::string> out;
        while (cur->next())
            out.push_back(asText(cur->value(0)));
        return out;
    }

    // The numbers of the people a scan in stored order reads, as far as `limit`.
    std::vector<std::string> scanned(const std::vector<std::string>& fields,
                                     const std::string& text, int limit = 100)
    {
        // The scan brings its own FROM, WHERE and ORDER BY; the caller adds the columns in front
        // and the LIMIT behind. The order must stay between the condition and the LIMIT, or the
        // statement is not valid SQL.
        const TextScan scan = scanContaining(*conn, "people", fields, text, "p");
        auto cur = conn->query("SELECT p.pno " + scan.fromWhere + scan.order + " LIMIT " +
                                   std::to_string(limit),
                               scan.params);
        std::vector<std::string> out;
        while (cur->next())
            out.push_back(asText(cur->value(0)));
        return out;
    }

    // Returns the engine's query plan as text, one step or line per row, each ended by a newline.
    // The tests look in it for the words that mean a whole table is read.
    std::string plan(const std::string& sql, const std::vector<Value>& params)
    {
        std::string text;
        if (conn->engine() == Engine::Sqlite) {
            // SQLite returns four columns for a plan step, and the readable description is the
            // last, column 3. PostgreSQL returns its plan as a single text column.
            auto cur = conn->query("EXPLAIN QUERY PLAN " + sql, params);
            while (cur->next())
                text += asText(cur->value(3)) + "\n";
        } else {
            // With sequential scans discouraged, PostgreSQL still plans one when nothing else can
            // answer the query. A "Seq Scan" left in the plan thus means that no index serves the
            // condition, not that the table was small. The setting belongs to the session and is
            // put back below.
            conn->exec("SET enable_seqscan = off");
            auto cur = conn->query("EXPLAIN " + sql, params);
            while (cur->next())
                text += asText(cur->value(0)) + "\n";
            conn->exec("SET enable_seqscan = on");
        }
        return text;
    }

    // Declared before the connection, so it is destroyed after it: members go in reverse order,
    // and the folder outlives the open store.
    test::TempWorkdir work;
    StoreConfig config;
    std::unique_ptr<Connection> conn;
};

using Found = std::vector<std::string>;

TEST_P(Search, APartAnywhereInTheFieldsIsFoundLettersAsTyped)
{
    createDatabase(*conn, peopleDatabase(true));
    add("P1", "王小明", "02-2345-6789", "0912345678");
    add("P2", "Amy Lin", "03-1234567", "0987654321");
    add("P3", "amy 100%_ok", "", "0912-0000-11");
    add("P4", "陳\"大\"文", "07-5550000", "");
    const std::vector<std::string> phones{"tel", "mobile"};
    // The rows are built so that wrong matching shows. As a wildcard, the underscore in "1_0"
    // would match the "100" of P3, so the empty result proves it is taken literally. "2345" stands
    // inside 02-2345-6789 and also inside 03-1234567, so two people are found.
    const struct {
        std::vector<std::string> fields;
        std::string text;
        Found want;
    } cases[] = {
        {phones, "2345", {"P1", "P2"}}, // within the telephone
        {phones, "5678", {"P1"}},       // at the end of the mobile
        {phones, "0912", {"P1", "P3"}}, // at the start
        {phones, "654", {"P2"}},        // three digits: the shortest indexed part
        {phones, "0000", {"P3", "P4"}}, // in the mobile of one and the telephone of another
        {phones, "99999", {}},          // nowhere
        {{"pname"}, "小明", {"P1"}},    // two characters: read row by row, still found
        {{"pname"}, "王小明", {"P1"}},  // three Chinese characters
        {{"pname"}, "Amy", {"P2"}},     // case counts
        {{"pname"}, "amy", {"P3"}},
        {{"pname"}, "0%_", {"P3"}}, // % and _ are letters, not wildcards
        {{"pname"}, "%_o", {"P3"}},
        {{"pname"}, "1_0", {}},
        {{"pname"}, "\"大\"", {"P4"}}, // quotes of the text itself
        {{"tel"}, "0912", {}},         // only the fields asked for
    };
    for (const auto& c : cases) {
        bool indexed = false;
        EXPECT_EQ(found(c.fields, c.text, &indexed), c.want) << c.text;
        // The limit counts characters, not bytes: "小明" is six bytes in UTF-8 but two characters,
        // so it is not indexed, while "王小明" with three is.
        EXPECT_EQ(indexed, characterCount(c.text) >= kShortestIndexedSearch) << c.text;
        // Read in stored order, the same people (they were added in number order).
        EXPECT_EQ(scanned(c.fields, c.text), c.want) << c.text;
    }
}

// A scan in stored order gives the people in the order they were added, stops at its
// LIMIT and checks the letters as typed on the rows the index gives.
TEST_P(Search, AScanReadsInStoredOrderAsFarAsItsLimit)
{
    createDatabase(*conn, peopleDatabase(true));
    add("P9", "Zed", "02-555-1", "");
    add("P1", "zed", "", "09555000");
    add("P5", "Zed", "07-555", "");
    add("P3", "Zed", "", "");
    // The rows were added as P9, P1, P5, P3. Number order would give P1 and P5 for a limit of two,
    // so this result shows that the stored order is applied before the limit.
    EXPECT_EQ(scanned({"tel", "mobile"}, "555", 2), (Found{"P9", "P1"}));
    EXPECT_EQ(scanned({"tel", "mobile"}, "555"), (Found{"P9", "P1", "P5"}));
    // P1 is "zed" and was stored second. The letters must be compared before the limit counts: if
    // P1 used up one of the two places, P5 would be missing.
    EXPECT_EQ(scanned({"pname"}, "Zed", 2), (Found{"P9", "P5"}));
    EXPECT_EQ(scanned({"pname"}, "Ze"), (Found{"P9", "P5", "P3"})); // short: every row read
}

TEST_P(Search, APatternKeepsItsWildcardsThroughTheIndex)
{
    createDatabase(*conn, peopleDatabase(true));
    add("P1", "中山路1號", "", "");
    add("P2", "中正路12號", "", "");
    add("P3", "台中市中港路", "", "");
    add("P4", "中路", "", "");
    // The index serves a pattern that holds at least three literal characters in a row; a wildcard
    // breaks the run. In "%路1_號%" the longest run is two, so the rows are read. The underscore
    // needs exactly one character, so 路12號 matches and 路1號 does not. "%台中市%路" has no closing
    // percent sign, so the value must end in 路.
    const struct {
        std::string pattern;
        Found want;
        bool indexed;
    } cases[] = {
        {"%中_路%", {"P1", "P2", "P3"}, false}, // no three letters in a row
        {"%中山路%", {"P1"}, true},
        {"%路1_號%", {"P2"}, false},
        {"%台中市%路", {"P3"}, true},
        {"%正路12%", {"P2"}, true},
        {"%中路%", {"P4"}, false},
        {"%無此路%", {}, true},
    };
    for (const auto& c : cases) {
        const TextCondition cond = matchesPattern(*conn, "people", "pname", c.pattern, "p");
        // The flag follows from the pattern, not from the rows: the last case is indexed although
        // it finds nobody.
        EXPECT_EQ(cond.indexed, c.indexed) << c.pattern;
        auto cur = conn->query("SELECT p.pno FROM people p WHERE " + cond.sql + " ORDER BY p.pno",
                               cond.params);
        Found got;
        while (cur->next())
            got.push_back(asText(cur->value(0)));
        EXPECT_EQ(got, c.want) << c.pattern;
    }
}

TEST_P(Search, TheIndexFollowsEveryWriteInItsOwnTransaction)
{
    createDatabase(*conn, peopleDatabase(true));
    add("P1", "Lin", "0911222333", "");
    {
        // Inside the transaction the searches must already see its own writes: P1 is gone from
        // "0911" and found under "0800". After the rollback both answers must turn back, which
        // fails if the index is written outside the transaction.
        Transaction tx(*conn);
        add("P2", "Lee", "0911999888", "");
        conn->exec("UPDATE people SET tel = ? WHERE pno = ?", {std::string("0800123"), "P1"});
        EXPECT_EQ(found({"tel"}, "0911"), Found{"P2"});
        EXPECT_EQ(found({"tel"}, "0800"), Found{"P1"});
        tx.rollback();
    }
    EXPECT_EQ(found({"tel"}, "0911"), Found{"P1"});
    EXPECT_EQ(found({"tel"}, "0800"), Found{});
    // Only the name changes here. The telephone must still be found afterwards, so an update of
    // one field may not drop the index entries of the others.
    conn->exec("UPDATE people SET pname = ? WHERE pno = ?", {std::string("Linda"), "P1"});
    EXPECT_EQ(found({"pname"}, "nda"), Found{"P1"});
    EXPECT_EQ(found({"tel"}, "1222"), Found{"P1"}); // a field not changed stays found
    conn->exec("DELETE FROM people WHERE pno = ?", {"P1"});
    EXPECT_EQ(found({"tel"}, "0911"), Found{});
    EXPECT_EQ(found({"pname"}, "Lin"), Found{});
}

TEST_P(Search, AnIndexedSearchAndTheDeclaredFiltersReadNoWholeTable)
{
    createDatabase(*conn, peopleDatabase(true));
    Transaction tx(*conn);
    // Row 42 gets telephone 02-1042 and mobile 0910000042. No other row holds "1042": telephones
    // run from 1000 to 1299 and mobiles end in 000 to 299 after 0910000.
    for (int i = 0; i < 300; ++i)
        add("P" + std::to_string(i), "name " + std::to_string(i), "02-" + std::to_string(1000 + i),
            "09" + std::to_string(10000000 + i));
    tx.commit();
    // Gives the planner statistics on the rows just added, so that its choice rests on the real
    // size of the table.
    conn->exec("ANALYZE");
    const TextCondition cond = containsText(*conn, "people", {"tel", "mobile"}, "1042", "p");
    const std::string search = plan("SELECT p.* FROM people p WHERE " + cond.sql, cond.params);
    // The declared index on joined and pno answers both the equality on the day and the order by
    // number.
    const std::string day =
        plan("SELECT * FROM people WHERE joined = ? ORDER BY pno", {std::string("2024-05-01")});
    for (const std::string& p : {search, day}) {
        EXPECT_EQ(p.find("SCAN people"), std::string::npos) << p;
        // SQLite names the alias, not the table, when a query has one. The newline limits the
        // check to a line that ends right after the alias; a longer step that goes on to name an
        // index does not count as a whole read.
        EXPECT_EQ(p.find("SCAN p\n"), std::string::npos) << p;
        EXPECT_EQ(p.find("Seq Scan"), std::string::npos) << p;
    }
    EXPECT_EQ(found({"tel", "mobile"}, "1042"), (Found{"P42"}));
}

TEST_P(Search, AStoreOfAnOlderStructureGetsItsIndexesWhenItOpens)
{
    createDatabase(*conn, peopleDatabase(false));
    add("P1", "Wang", "02-1111-2222", "0933444555");
    const DatabaseDef now = peopleDatabase(true);
    // Returns what it made: one entry for the single declared index, and an empty list when called
    // again. The search indexes are not part of this and have their own call below.
    const std::vector<std::string> made = ensureServingIndexes(*conn, now);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(ensureServingIndexes(*conn, now), std::vector<std::string>{}); // once only
    ensureSearchIndexes(*conn, now);
    EXPECT_EQ(found({"mobile"}, "3444"), Found{"P1"}); // the rows stored before are indexed
    // A row added after the upgrade must be indexed too, so the call has to leave the index
    // maintained and not merely filled once.
    add("P2", "Wu", "", "0933000111");
    EXPECT_EQ(found({"mobile"}, "0933"), (Found{"P1", "P2"}));
    ensureSearchIndexes(*conn, now); // a second open changes nothing
    EXPECT_EQ(found({"mobile"}, "0933"), (Found{"P1", "P2"}));
}

TEST_P(Search, PackingKeepsTheSearchRight)
{
    createDatabase(*conn, peopleDatabase(true));
    Transaction tx(*conn);
    for (int i = 0; i < 50; ++i)
        add("P" + std::to_string(i), "n", "tel" + std::to_string(100 + i), "");
    tx.commit();
    // Compared as text, so P0, P1, P2 and P10 to P29 go: 23 rows, with 27 left. The gaps matter:
    // if packing moved rows while the index kept their old places, a search would return the wrong
    // person or lose one.
    conn->exec("DELETE FROM people WHERE pno < ?", {std::string("P3")}); // a part of the rows
    pack(*conn, "st");
    auto count = [&](const std::string& text) { return found({"tel"}, text).size(); };
    EXPECT_EQ(found({"tel"}, "tel145"), Found{"P45"});
    // Every telephone begins with tel1, so the search must find as many people as the table still
    // has, here 27.
    EXPECT_EQ(count("tel1"), std::size_t(asInt(*conn->scalar("SELECT count(*) FROM people"))));
}

// A code found by its beginning, trailing blanks aside and letters as typed; a code of
// plain letters and digits through the index of its column, any other through the rows
// the other conditions leave.
TEST_P(Search, ACodeIsFoundByItsBeginning)
{
    DatabaseDef def;
    def.name = "st";
    TableDef codes;
    codes.name = "codes";
    codes.fields = {{"code", FieldType::Char, 20, 0}};
    def.tables = {codes};
    // The empty last list declares no search fields: the codes rely on the ordinary index of their
    // column alone.
    def.growing = {{"codes", {{{"code"}, "a code by its beginning"}}, {}}};
    createDatabase(*conn, def);
    {
        Transaction tx(*conn);
        for (const char* code : {"A1", "A10", "A1中", "A1~", "A2", "a1", "B", "王", "王小", "A}"})
            conn->exec("INSERT INTO codes (code) VALUES (?)", {std::string(code)});
        // These rows match no case below. They make the table large enough that reading it whole
        // is clearly the worse plan.
        for (int i = 0; i < 400; ++i)
            conn->exec("INSERT INTO codes (code) VALUES (?)", {"Z" + std::to_string(i)});
        tx.commit();
    }
    conn->exec("ANALYZE");
    // The index must not lose codes whose next character sorts high: "A1" has to bring "A1~" and
    // "A1中" as well as "A10". The flag depends on the typed text: "A}" goes through the index,
    // "A1~" and "王" do not, and all three must still find their rows.
    const struct {
        const char* typed;
        Found found;
        bool indexed;
    } cases[] = {
        {"A1", {"A1", "A10", "A1~", "A1中"}, true},
        {"A1  ", {"A1", "A10", "A1~", "A1中"}, true},
        {"A", {"A1", "A10", "A1~", "A1中", "A2", "A}"}, true},
        {"a", {"a1"}, true},
        {"A1~", {"A1~"}, false},
        {"A}", {"A}"}, true},
        {"王", {"王", "王小"}, false},
        {"C", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TextCondition cond = beginsWith("code", c.typed);
        EXPECT_EQ(cond.indexed, c.indexed);
        const std::string sql = "SELECT code FROM codes WHERE " + cond.sql;
        auto cur = conn->query(sql, cond.params);
        Found out;
        while (cur->next())
            out.push_back(asText(cur->value(0)));
        // The query has no ORDER BY, and engines may sort such characters differently, so both
        // lists are sorted here by the same rule before they are compared.
        std::sort(out.begin(), out.end());
        Found want = c.found;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(out, want);
        if (c.indexed) {
            const std::string p = plan(sql, cond.params);
            EXPECT_EQ(p.find("SCAN codes"), std::string::npos) << p;
            EXPECT_EQ(p.find("Seq Scan"), std::string::npos) << p;
        }
    }
}

// Needs no store, since the check reads the declaration alone. The definition is built afresh
// before each case, so that an earlier wrong entry cannot be what raises the error.
TEST(SearchDeclarations, AnUnknownTableOrFieldIsRefused)
{
    DatabaseDef def = peopleDatabase(true);
    def.growing.front().indexes.push_back({{"nosuch"}, "nothing"});
    EXPECT_THROW(checkGrowingTables(def), DbError);
    def = peopleDatabase(true);
    def.growing.push_back({"nosuch", {}, {}});
    EXPECT_THROW(checkGrowingTables(def), DbError);
    def = peopleDatabase(true);
    def.growing.front().searchFields.emplace_back("nosuch");
    EXPECT_THROW(checkGrowingTables(def), DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, Search, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) {
                             // Becomes the end of the test's name, such as
                             // Engines/Search.PackingKeepsTheSearchRight/Sqlite, in place of a
                             // bare index number.
                             return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
