// Adding a row by field names on both stores: values bound as they are (a quote, a
// statement's text, a decimal, a date), names checked against the table of the schema or
// a work table's own columns, and a name that is not the table's refused before anything
// is written.
#include "platform/db/creation.h"
#include "platform/db/ddl.h"
#include "platform/db/insertrow.h"
#include "store_fixture.h"

using namespace memberpos::db;
using memberpos::test::columnTexts;
using memberpos::test::StoreTest;

namespace {

class InsertRowTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be looked for here before conn is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        createDatabase(*conn, memberpos::test::sampleDatabase());
    }
    std::vector<std::string> goods()
    {
        // In SQL, joining with || gives NULL as soon as one side is NULL, so the "G2|" expected
        // below also shows that a name left out is stored as empty text, not NULL.
        return columnTexts(*conn, "SELECT goodno || '|' || goodname FROM goods ORDER BY goodno");
    }
};

TEST_P(InsertRowTest, BindsEveryValueAndTakesTheNamesInAnyCase)
{
    EXPECT_EQ(insertRow(*conn, "GOODS",
                        {{"goodno", std::string("G1")},
                         {"GoodName", std::string("it's'); DELETE FROM goods; --")},
                         {"price", memberpos::text::Decimal::parse("12.50").value()},
                         {"qty", std::int64_t{3}}}),
              1);
    EXPECT_EQ(insertRow(*conn, "goods", {{"goodno", std::string("G2")}}), 1);
    EXPECT_EQ(goods(), (std::vector<std::string>{"G1|it's'); DELETE FROM goods; --", "G2|"}));
    // Compared as Decimal rather than as text, so trailing zeros do not matter: 12.50 goes in and
    // 12.5 is expected back.
    EXPECT_EQ(asDecimal(*conn->scalar("SELECT price FROM goods WHERE goodno = 'G1'")),
              memberpos::text::Decimal::parse("12.5").value());
    EXPECT_EQ(columnTexts(*conn, "SELECT qty FROM goods WHERE goodno = 'G1'"),
              std::vector<std::string>{"3"});
}

TEST_P(InsertRowTest, AWorkTableIsCheckedByItsOwnColumns)
{
    createTempTable(*conn, "work_ins",
                    {{"tradeno", FieldType::Char, 10, 0}, {"chk", FieldType::Integer, 0, 0}});
    EXPECT_EQ(tableFieldNames(*conn, "work_ins"), (std::vector<std::string>{"tradeno", "chk"}));
    insertRow(*conn, "work_ins", {{"tradeno", std::string("A1")}, {"chk", std::int64_t{3}}});
    EXPECT_EQ(columnTexts(*conn, "SELECT tradeno || '/' || chk FROM work_ins"),
              std::vector<std::string>{"A1/3"});
    // goodno is a field of goods but not of this work table, so a check against the wrong table's
    // names would let it through.
    EXPECT_THROW(insertRow(*conn, "work_ins", {{"goodno", std::string("G1")}}), DbError);
}

TEST_P(InsertRowTest, AnUnknownNameIsRefusedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        const char* table;
        RowValues values;
    };
    const Case cases[] = {
        {"a field the table lacks",
         "goods",
         {{"goodno", std::string("G1")}, {"colour", std::string("red")}}},
        {"a name that is a statement",
         "goods",
         {{"goodno", std::string("G1")}, {"goodname) VALUES ('x'); --", std::string("y")}}},
        {"a table the store lacks", "nosuch", {{"goodno", std::string("G1")}}},
        {"a table name that is a statement",
         "goods (goodno) VALUES ('G9'); --",
         {{"goodno", std::string("G1")}}},
        {"no field at all", "goods", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            insertRow(*conn, c.table, c.values);
            // A non-fatal failure, so the look at the table below and the remaining cases still
            // run.
            ADD_FAILURE() << "written";
        } catch (const DbError& e) {
            if (std::string(c.what) != "no field at all") {
                EXPECT_EQ(e.kind(), DbError::Kind::NotFound) << e.what();
            }
        }
        // Looked at after each case, because several of them carry a valid goodno beside the bad
        // name and a partly written row would show here.
        EXPECT_TRUE(goods().empty());
    }
}

MEMBERPOS_BOTH_ENGINES(InsertRowTest);

} // namespace
