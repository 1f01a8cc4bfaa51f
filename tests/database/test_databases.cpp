// The creation programs and the start-up creation of the four databases, on both stores.
#include "database/builders.h"
#include "database/creation_programs.h"
#include "database/databases.h"
#include "database/definitions.h"
#include "platform/db/creation.h"
#include "platform/db/keys.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/view.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace memberpos;
using namespace memberpos::db;
using memberpos::test::TempWorkdir;

namespace {

// A table's fields written as text read as the builders write them, in order; a malformed
// entry is refused with its text, never read as some other field.
TEST(FieldText, ReadsEveryTypeInOrderAndRefusesAMalformedEntry)
{
    using database::builders::fields;
    // The input mixes a leading blank, blanks after some commas, a missing blank after another and
    // a line break, so the parser has to trim around entries. In amount N14.4 the digits before
    // the point become width 14 and those after it 4 decimals; I, D, L and M take no size and come
    // back as 0, 0.
    const std::vector<FieldDef> read =
        fields(" tradeno C10, amount N14.4,taxmark N1.0,\n pkno I, tradedate D, ok L, rem M ");
    const std::vector<std::tuple<std::string, FieldType, int, int>> expected = {
        {"tradeno", FieldType::Char, 10, 0},   {"amount", FieldType::Numeric, 14, 4},
        {"taxmark", FieldType::Numeric, 1, 0}, {"pkno", FieldType::Integer, 0, 0},
        {"tradedate", FieldType::Date, 0, 0},  {"ok", FieldType::Logical, 0, 0},
        {"rem", FieldType::Memo, 0, 0}};
    // A fatal assertion, because the loop below uses the index of read to reach into expected as
    // well.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(std::tuple(read[i].name, read[i].type, read[i].width, read[i].decimals),
                  expected[i])
            << i;
    EXPECT_TRUE(fields("").empty());
    for (const char* bad : {"tradeno", "tradeno C", "tradeno C0", "tradeno Cx", "amount N14",
                            "amount N14.x", "amount N.4", "pkno I5", "rem X", "a C10, b"}) {
        try {
            fields(bad);
            ADD_FAILURE() << bad << " was read";
        } catch (const std::logic_error& e) {
            // The message is checked too, so a logic_error thrown for some other reason does not
            // pass as a refusal.
            EXPECT_NE(std::string(e.what()).find("field definition"), std::string::npos) << bad;
        }
    }
}

// Runs a test against one engine, taken from the test parameter. SetUp fills config_ and opens
// conn_ from it; reopen and the catalogue lookup in indexExists reuse the same config_, so it must
// stay unchanged for the length of a test.
class StoreTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        config_.engine = GetParam();
        if (config_.engine == Engine::Postgres) {
            // Stands before the dereference of testPgConninfo() on the next line, which needs a
            // connection string to be present.
            MEMBERPOS_REQUIRE_PG();
            config_.pgConninfo = *test::testPgConninfo();
            // A unique prefix gives each test its own schemas on the shared server. A schema name
            // is this prefix followed by the database name, which is also how indexExists finds
            // it.
            config_.schemaPrefix = test::uniqueName("st") + "_";
        } else {
            config_.workDir = work_.stdPath();
            config_.dataDir = work_.stdPath() + "/data";
        }
        conn_ = openStore(config_);
    }

    // GoogleTest calls this even when SetUp ended early, so conn_ may still be null and then there
    // is nothing to drop. On Postgres the connection is closed before the schemas are dropped.
    void TearDown() override
    {
        if (conn_ && config_.engine == Engine::Postgres) {
            conn_.reset();
            dropPostgresStore(config_);
        }
    }

    // A fresh connection to the same store, as a second start of the program.
    std::unique_ptr<Connection> reopen() { return openStore(config_); }

    // Looks the index up in the engine's own catalogue. SQLite keeps one sqlite_master per
    // attached database, so the database name is part of the statement text, where a bound value
    // cannot stand; Postgres has one pg_indexes view, filtered by the prefixed schema. A row found
    // gives a value, no row gives an empty optional.
    bool indexExists(Connection& c, const std::string& database, const std::string& index)
    {
        if (config_.engine == Engine::Sqlite)
            return c
                .scalar("SELECT 1 FROM \"" + database +
                            "\".sqlite_master WHERE type = 'index' AND name = ?",
                        {Value{index}})
                .has_value();
        return c
            .scalar("SELECT 1 FROM pg_indexes WHERE schemaname = ? AND indexname = ?",
                    {Value{config_.schemaPrefix + database}, Value{index}})
            .has_value();
    }

    // The table name is joined into the SQL because an identifier cannot be bound, so pass only
    // fixed names or names from the definitions.
    std::int64_t count(Connection& c, const std::string& table)
    {
        return asInt(c.scalar("SELECT count(*) FROM " + table).value_or(Value{}));
    }

    // Members are destroyed in reverse order, so conn_ closes before work_, which holds the SQLite
    // files, goes away. Keep work_ declared ahead of conn_.
    TempWorkdir work_;
    StoreConfig config_;
    std::unique_ptr<Connection> conn_;
};

// GoogleTest appends this to the test name. It accepts only letters, digits and underscores there
// and needs a different text for each parameter.
std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace

TEST_P(StoreTest, CreationProgramsMakeEveryTableTagAndViewWithTheirStatusTexts)
{
    StatusLog gaStatus;
    database::_indexga(*conn_, gaStatus);
    EXPECT_EQ(gaStatus.texts, (std::vector<std::string>{"Creating database...",
                                                        "Creating table COMPANY...", "Finished."}));

    StatusLog stStatus;
    database::_indexst(*conn_, stStatus);
    // The comparison covers order as well as content: one opening line, 20 tables, 21 views and
    // the closing line make 43 texts. A table or view added to the creation program must be added
    // here at its place.
    std::vector<std::string> expected{"Creating database..."};
    for (const char* t :
         {"SALES",      "ADDR",   "SUP",     "CTM",     "SEQNO",   "GOODS",  "PHMST",
          "PHRASE",     "OPITEM", "OUTP",    "POSGSET", "POSSCH",  "DGOODS", "CHKRECP",
          "TSCLASSLOG", "OSEQNO", "RECPSEQ", "RPHEAD",  "RPHITEM", "OPITEMS"})
        expected.push_back(std::string("Creating table ") + t + "...");
    for (const char* v :
         {"SALES_SV",    "ADDR_SV",    "SUP_SV",        "CTM_SV",  "CTM_UV",     "GOODS_SV",
          "PHRASE_SV",   "GOODS2_SV",  "PHRASE_V",      "PHMST_V", "POSGSET_SV", "POSSCH_BV",
          "POSSCH_SV",   "CHKRECP_TV", "TSCLASSLOG_TV", "OUTP_V",  "OPITEM_V",   "RESPCSEQ_SV",
          "DELIVERY_TV", "OPITEMS_V",  "OPITEMS_UV"})
        expected.push_back(std::string("Creating view ") + v + "...");
    expected.emplace_back("Finished.");
    EXPECT_EQ(stStatus.texts, expected);

    // This part walks the definitions, so a new table, tag or view is covered without an edit
    // here, unlike the lists above. An index is sought under the name indexName builds from
    // database, table and tag.
    for (const DatabaseDef* def : {&database::gaDatabase(), &database::stDatabase()}) {
        for (const TableDef& t : def->tables) {
            SCOPED_TRACE(t.name);
            EXPECT_TRUE(conn_->tableExists(t.name));
            EXPECT_EQ(conn_->databaseOf(t.name), def->name);
            EXPECT_EQ(count(*conn_, t.name), 0);
            for (const TagDef& tag : t.tags)
                EXPECT_TRUE(indexExists(*conn_, def->name, indexName(*def, t, tag))) << tag.name;
        }
        for (const ViewDef& v : def->views)
            EXPECT_NE(conn_->view(v.name), nullptr) << v.name;
    }

    // A new row holds the empty values: nothing has a null or a default of its own.
    conn_->exec("INSERT INTO outp (tradeno) VALUES (?)", {Value{std::string("A00001")}});
    // Only tradeno was given in the insert, so these four columns show what the store fills in for
    // a date, a numeric, an integer and a memo field.
    auto row = conn_->query("SELECT tradedate, amount, imaxno, rem FROM outp");
    ASSERT_TRUE(row->next());
    EXPECT_EQ(asText(row->value(0)), "");
    EXPECT_EQ(asDecimal(row->value(1)), Decimal());
    EXPECT_EQ(asInt(row->value(2)), 0);
    EXPECT_EQ(asText(row->value(3)), "");
}

TEST_P(StoreTest, CandidateTagsRefuseASecondRowWithTheKeyAndRegularTagsDoNot)
{
    database::_indexst(*conn_, discardStatus());
    struct Case {
        const char* table;
        const char* columns;
        std::vector<Value> first, second;
        bool refused;
    };
    const auto s = [](const char* v) { return Value{std::string(v)}; };
    const auto i = [](std::int64_t v) { return Value{v}; };
    // The cases share one store and their rows stay, so a first row must not collide with an
    // earlier case on the same table; that is why opitem moves on from A00001 to A00004 and
    // A00005. The pairs for opitem differ in one column at a time, which shows that the key is
    // tradeno and pkno together.
    const Case cases[] = {
        {"outp", "tradeno", {s("A00001")}, {s("A00001")}, true},
        {"outp", "tradeno", {s("A00002")}, {s("A00003")}, false},
        {"opitem", "tradeno, pkno", {s("A00001"), i(1)}, {s("A00001"), i(1)}, true},
        {"opitem", "tradeno, pkno", {s("A00004"), i(1)}, {s("A00004"), i(2)}, false},
        {"opitem", "tradeno, pkno", {s("A00005"), i(1)}, {s("A00006"), i(1)}, false},
        {"phmst", "phmstno", {s("共用片語")}, {s("共用片語")}, true},
        // Keys compare without trailing blanks.
        {"phmst", "phmstno", {s("備註片語")}, {s("備註片語  ")}, true},
        // Regular tags: staff numbers and phrase keys are kept unique by the forms only.
        {"sales", "salesno", {s("S01")}, {s("S01")}, false},
        {"phrase", "phmstno, pkno", {s("共用片語"), i(1)}, {s("共用片語"), i(1)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + asText(c.first[0]));
        // One mark per column, for one or two columns; a case with three would need this extended.
        const std::string marks = c.first.size() == 1 ? "?" : "?, ?";
        const std::string sql =
            std::string("INSERT INTO ") + c.table + " (" + c.columns + ") VALUES (" + marks + ")";
        conn_->exec(sql, c.first);
        if (c.refused) {
            // Caught by hand rather than with EXPECT_THROW, since the kind must be Unique and not
            // just some DbError.
            try {
                conn_->exec(sql, c.second);
                ADD_FAILURE() << "second row accepted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::Unique) << e.what();
            }
        } else {
            EXPECT_NO_THROW(conn_->exec(sql, c.second));
        }
    }

    // A deleted bill's number may be taken again.
    conn_->exec("DELETE FROM outp WHERE tradeno = ?", {s("A00001")});
    // The first case left A00001 in outp and saw a second one refused, so this insert passes only
    // because the delete freed the key.
    EXPECT_NO_THROW(conn_->exec("INSERT INTO outp (tradeno) VALUES (?)", {s("A00001")}));
}

TEST_P(StoreTest, RunningTheCreationProgramAgainEmptiesEveryTable)
{
    database::_indexst(*conn_, discardStatus());
    conn_->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)",
                {Value{std::string("C00001")}, Value{std::string("王小明")}});
    conn_->exec("INSERT INTO seqno (ctmseqno) VALUES (?)", {Value{std::string("C00001")}});
    // The second run meets existing tables and must neither fail on them nor keep their rows.
    database::_indexst(*conn_, discardStatus());
    EXPECT_EQ(count(*conn_, "ctm"), 0);
    EXPECT_EQ(count(*conn_, "seqno"), 0);
}

TEST_P(StoreTest, AFreshStoreGetsTheFourDatabasesOnceAndKeepsItsRowsAfterwards)
{
    // Plays two starts of the program on one store. The first creates the databases and reports
    // them by name in creation order; the second must return an empty list.
    StatusLog status;
    const auto created = database::ensureDatabases(*conn_, status);
    EXPECT_EQ(created, (std::vector<std::string>{"ga", "st", "mp", "oi"}));
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ(status.texts.front(), "Creating database...");
    EXPECT_EQ(status.texts[1], "Creating table COMPANY...");
    EXPECT_EQ(status.texts.back(), "Finished.");
    for (const DatabaseDef& def : database::allDatabases())
        for (const TableDef& t : def.tables)
            EXPECT_TRUE(conn_->tableExists(t.name)) << def.name << "." << t.name;

    conn_->exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)",
                {Value{std::string("G001")}, Value{std::string("洗髮")}});
    // The first connection is closed before the second opens, so what the second start sees has
    // come from the store and not from the old connection.
    conn_.reset();

    // The next start finds every database and changes nothing.
    conn_ = reopen();
    StatusLog again;
    EXPECT_TRUE(database::ensureDatabases(*conn_, again).empty());
    // No status text at all means that no creation program ran, as each one reports at least its
    // opening and closing lines.
    EXPECT_TRUE(again.texts.empty());
    EXPECT_EQ(count(*conn_, "goods"), 1);
    // Nothing was created on this connection, so the definition must have been registered by
    // ensureDatabases itself.
    EXPECT_NE(conn_->table("opitem"), nullptr) << "the definitions are known after a start";
}

TEST_P(StoreTest, OnlyTheDatabasesThatAreMissingAreCreated)
{
    database::registerAll(*conn_);
    database::_indexst(*conn_, discardStatus());
    // This row is the witness: running _indexst again empties its tables, so the row survives only
    // if ensureDatabases leaves st alone.
    conn_->exec("INSERT INTO sales (salesno) VALUES (?)", {Value{std::string("S01")}});

    const auto created = database::ensureDatabases(*conn_);
    EXPECT_EQ(created, (std::vector<std::string>{"ga", "mp", "oi"}));
    EXPECT_EQ(count(*conn_, "sales"), 1);
    EXPECT_TRUE(conn_->tableExists("company"));
}

TEST_P(StoreTest, ViewsOfTheSalesDatabaseListTheirRowsAndOnlyEditViewsWrite)
{
    database::ensureDatabases(*conn_);
    const auto s = [](const char* v) { return Value{std::string(v)}; };
    const auto n = [](std::int64_t v) { return Value{v}; };
    // Inserted out of order, so the sorted lists expected below cannot come from insertion order.
    for (const char* no : {"C002", "C001", "C003"})
        conn_->exec("INSERT INTO ctm (ctmno) VALUES (?)", {s(no)});
    // The three goods differ only in stopmark, 0, 1 and 2. goods_sv is expected to give G1 and G3,
    // so only the value 1 hides a row.
    conn_->exec("INSERT INTO goods (goodno, stopmark, gmark) VALUES (?, ?, ?)",
                {s("G1"), n(0), n(0)});
    conn_->exec("INSERT INTO goods (goodno, stopmark, gmark) VALUES (?, ?, ?)",
                {s("G2"), n(1), n(0)});
    conn_->exec("INSERT INTO goods (goodno, stopmark, gmark) VALUES (?, ?, ?)",
                {s("G3"), n(2), n(0)});
    for (const char* no : {"R002", "R001"})
        conn_->exec("INSERT INTO recpseq (tradeno, nowcount2) VALUES (?, ?)",
                    {s(no), s("00000050")});
    for (const char* no : {"A1", "A2"})
        conn_->exec("INSERT INTO outp (tradeno) VALUES (?)", {s(no)});
    // Line number and pkno run against each other: pkno 1 has line_no 2 and pkno 3 has line_no 1.
    // The expected order 3, 1 therefore proves sorting by line_no.
    conn_->exec("INSERT INTO opitem (tradeno, pkno, line_no) VALUES (?, ?, ?)",
                {s("A1"), n(1), n(2)});
    conn_->exec("INSERT INTO opitem (tradeno, pkno, line_no) VALUES (?, ?, ?)",
                {s("A1"), n(3), n(1)});
    conn_->exec("INSERT INTO opitems (tradeno, salesno) VALUES (?, ?)", {s("A1"), s("S2")});
    conn_->exec("INSERT INTO opitems (tradeno, salesno) VALUES (?, ?)", {s("A1"), s("S1")});
    conn_->exec("INSERT INTO opitems (tradeno, salesno) VALUES (?, ?)", {s("A2"), s("S3")});

    // Collects one field from the view's rows as text, turning integers into digits so that pkno
    // and text keys compare with the same list type.
    const auto column = [](View& v, const char* field) {
        std::vector<std::string> out;
        for (int i = 0; i < v.rowCount(); ++i) {
            const Value& x = v.valueAt(i, v.fieldIndex(field));
            out.push_back(std::holds_alternative<std::int64_t>(x) ? std::to_string(asInt(x))
                                                                  : asText(x));
        }
        return out;
    };
    using Texts = std::vector<std::string>;

    // Pickers list from the start key on; stopped goods are left out.
    struct Pick {
        const char* view;
        const char* start;
        const char* field;
        Texts rows;
    };
    // The start key need not exist: C0015 sorts after C001 and before C002, so the list begins at
    // C002. A key past the last row, such as C004, gives an empty list and no error.
    const Pick picks[] = {
        {"ctm_sv", "", "ctmno", {"C001", "C002", "C003"}},
        {"ctm_sv", "C002", "ctmno", {"C002", "C003"}},
        {"ctm_sv", "C0015", "ctmno", {"C002", "C003"}},
        {"ctm_sv", "C004", "ctmno", {}},
        {"goods_sv", "", "goodno", {"G1", "G3"}},
        {"goods2_sv", "", "goodno", {}},
        {"respcseq_sv", "", "tradeno", {"R001", "R002"}},
        {"respcseq_sv", "R003", "tradeno", {}},
        {"delivery_tv", "", "ctmno", {}},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(std::string(p.view) + " from '" + p.start + "'");
        View v(*conn_, p.view);
        // The parameter is set before requery, which is the call that reads the rows with it.
        v.setParameter(s(p.start));
        v.requery();
        EXPECT_EQ(column(v, p.field), p.rows);
    }

    // Lists that send no updates are scratch lists: nothing reaches their tables.
    {
        View delivery(*conn_, "delivery_tv");
        delivery.requery();
        delivery.append();
        delivery.setValue("ctmno", s("C009"));
        delivery.commit();
        View rolls(*conn_, "respcseq_sv");
        rolls.setParameter(s(""));
        rolls.requery();
        // After requery the current row is the first, R001, which is the row read back from
        // recpseq below.
        rolls.setValue("nowcount2", s("00000099"));
        rolls.commit();
    }
    // Three customers were inserted; a fourth would mean the row appended to delivery_tv had been
    // written.
    EXPECT_EQ(count(*conn_, "ctm"), 3);
    EXPECT_EQ(asText(conn_->scalar("SELECT nowcount2 FROM recpseq WHERE tradeno = ?", {s("R001")})
                         .value_or(Value{})),
              "00000050");

    // Line views follow the current bill, in display and staff order, and write back.
    View bills(*conn_, "outp_v");
    // Both line views hold on to bills as their parent, so bills is declared first and outlives
    // them. They are not requeried here: bills.requery() and bills.next() refresh them.
    View lines(*conn_, "opitem_v", &bills);
    View shares(*conn_, "opitems_v", &bills);
    bills.requery();
    // Fatal, because the expected lines and shares below hold only while A1 is the current bill.
    ASSERT_EQ(bills.text("tradeno"), "A1");
    EXPECT_EQ(column(lines, "pkno"), (Texts{"3", "1"}));
    EXPECT_EQ(column(shares, "salesno"), (Texts{"S1", "S2"}));
    ASSERT_TRUE(bills.next());
    EXPECT_TRUE(column(lines, "pkno").empty());
    EXPECT_EQ(column(shares, "salesno"), (Texts{"S3"}));
    // Only salesno is set by hand. The count for A2 rises from 1 to 2, so the new row took its
    // tradeno from the current bill.
    shares.append();
    shares.setValue("salesno", s("S4"));
    shares.commit();
    EXPECT_EQ(asInt(conn_->scalar("SELECT count(*) FROM opitems WHERE tradeno = ?", {s("A2")})
                        .value_or(Value{})),
              2);

    // The widest values fit and the next larger do not.
    bills.setValue("schno", s("早午晚夜班"));
    // Five characters fit and the sixth is refused already at setValue, before any commit.
    EXPECT_THROW(bills.setValue("schno", s("早午晚夜班次")), DbError);
    // Nine digits, the point and four decimals make 14 characters. 1000000000 needs a tenth digit
    // before the point and is refused.
    bills.setValue("amount", Value{*Decimal::parse("999999999.9999")});
    EXPECT_THROW(bills.setValue("amount", Value{Decimal(1000000000)}), DbError);
}

// Runs each StoreTest once per engine, with Sqlite or Postgres at the end of its name.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

TEST(Databases, DefinitionsInCreationOrder)
{
    const auto& all = database::allDatabases();
    // Fatal, so that the four index accesses below stay in range.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].name, "ga");
    EXPECT_EQ(all[1].name, "st");
    EXPECT_EQ(all[2].name, "mp");
    EXPECT_EQ(all[3].name, "oi");
    // Table names are unique across the four databases: SQL names them unqualified.
    std::set<std::string> names;
    // A set's insert returns false in second when the name is already there, so a repeated table
    // name fails at its second occurrence.
    for (const auto& def : all)
        for (const auto& t : def.tables)
            EXPECT_TRUE(names.insert(t.name).second) << t.name << " in " << def.name;
}

TEST(Databases, AFreshWorkingFolderOpensOnTheEmbeddedStoreWithItsFourFiles)
{
    TempWorkdir work;
    // No engine is named here, only the folder, so the embedded store must be what an unconfigured
    // folder gets. conn is declared after work and so closes first.
    auto conn = database::openDatabases(work.stdPath());
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->engine(), Engine::Sqlite);
    for (const char* f : {"data/ga.db", "data/st.db", "data/mp.db", "data/oi.db"})
        EXPECT_TRUE(QFile::exists(work.file(f))) << f;
    // One table from st and one from ga show that the files hold created tables and are not merely
    // present.
    EXPECT_TRUE(conn->tableExists("outp"));
    EXPECT_TRUE(conn->tableExists("company"));
}
