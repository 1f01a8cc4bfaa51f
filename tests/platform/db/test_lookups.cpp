// Look-ups in local tables on both stores: exact key comparison, typed empty values when
// nothing matches, the found / not found / failed status, and the multi-row list.
#include "platform/db/creation.h"
#include "platform/db/lookups.h"
#include "store_fixture.h"

using namespace memberpos::db;
using memberpos::test::StoreTest;

namespace {

// The text must be a well-formed number such as "12.50", since value() is taken with no fallback
// for text that does not parse.
Decimal dec(const char* s)
{
    return Decimal::parse(s).value();
}

// SetUp gives every test the same three goods rows and six opitem rows, reached through conn. The
// expected values in the case tables are read straight off these rows, so changing a row, or the
// order in which rows are inserted, means changing the cases too.
class LookupTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would run on a store that was never made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        createDatabase(*conn, memberpos::test::sampleDatabase());
        const char* goods = "INSERT INTO goods (goodno, goodname, price, qty, sold, active) "
                            "VALUES (?, ?, ?, ?, ?, ?)";
        // G1 is the beginning of G100, so these two keys expose any comparison by prefix.
        conn->exec(goods, {std::string("G1"), std::string("Apple"), dec("12.50"), std::int64_t{4},
                           std::string("2024-03-05"), std::int64_t{1}});
        conn->exec(goods, {std::string("G100"), std::string("Pear"), dec("3"), std::int64_t{1},
                           std::string(""), std::int64_t{0}});
        conn->exec(goods, {std::string("G2"), std::string("蘋果"), dec("7.25"), std::int64_t{0},
                           std::string("2023-12-31"), std::int64_t{0}});
        // Lines of one bill written out of key order, and one of another bill.
        const char* line = "INSERT INTO opitem (tradeno, pkno, goodno, amount) VALUES (?, ?, ?, ?)";
        // Amount is ten times pkno for T1, and goodno carries the same digit, so a result tells
        // which row it came from. The insertion order 5, 2, 4, 1, 3 differs from key order, which
        // makes record order and a view's order distinguishable.
        const struct {
            const char* tradeno;
            std::int64_t pkno;
            const char* goodno;
            const char* amount;
        } lines[] = {{"T1", 5, "G5", "50"}, {"T1", 2, "G2", "20"}, {"T1", 4, "G4", "40"},
                     {"T1", 1, "G1", "10"}, {"T1", 3, "G3", "30"}, {"T2", 1, "G1", "99"}};
        for (const auto& l : lines)
            conn->exec(line,
                       {std::string(l.tradeno), l.pkno, std::string(l.goodno), dec(l.amount)});
    }
    void TearDown() override
    {
        // Locks are released while the connection still exists, hence before the base TearDown.
        // conn may be null when the set-up was skipped.
        if (conn)
            releaseLocksFor(*conn);
        StoreTest::TearDown();
    }
};

} // namespace

TEST_P(LookupTest, KeysCompareExactlyAndMissingRowsGiveTheTypedEmptyValue)
{
    struct Case {
        const char* key;
        const char* field;
        Value expected;
        LookupStatus status;
    };
    // Trailing blanks in a key are ignored, while leading blanks and letter case count. For the
    // missing G9 the empty value follows the field's type: zero for price, 0 for qty and active,
    // empty text for sold and note. The value alone cannot tell a missing row from a stored zero,
    // so the status is compared as well.
    const Case cases[] = {
        {"G1", "goodname", std::string("Apple"), LookupStatus::Found},
        {"G1  ", "goodname", std::string("Apple"), LookupStatus::Found},
        {"G100", "goodname", std::string("Pear"), LookupStatus::Found},
        {"G10", "goodname", std::string(""), LookupStatus::NotFound}, // no prefix match
        {" G1", "goodname", std::string(""), LookupStatus::NotFound},
        {"g1", "goodname", std::string(""), LookupStatus::NotFound},
        {"G2", "goodname", std::string("蘋果"), LookupStatus::Found},
        {"G1", "price", dec("12.5"), LookupStatus::Found},
        {"G1", "sold", std::string("2024-03-05"), LookupStatus::Found},
        {"G9", "price", Decimal{}, LookupStatus::NotFound},
        {"G9", "qty", std::int64_t{0}, LookupStatus::NotFound},
        {"G9", "sold", std::string(""), LookupStatus::NotFound},
        {"G9", "active", std::int64_t{0}, LookupStatus::NotFound},
        {"G9", "note", std::string(""), LookupStatus::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.field);
        EXPECT_EQ(getfldname(*conn, std::string(c.key), "goods", "goodno", c.field), c.expected);
        // The alias and field name are spelled in another case here on purpose: names match
        // regardless of case, although key values such as "g1" do not.
        const LookupResult r =
            getfldnameResult(*conn, std::string(c.key), "GOODS", "GoodNo", c.field);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.value, c.expected);
    }
}

// The same bad call is made through both forms: getfldname throws, while getfldnameResult catches
// the error and hands it back as Failed with a text.
TEST_P(LookupTest, CallerErrorsFailWithTheTableLayersError)
{
    struct Case {
        const char* alias;
        const char* keyField;
        const char* field;
    };
    const Case cases[] = {{"nosuch", "goodno", "goodname"},
                          {"goods", "nosuch", "goodname"},
                          {"goods", "goodno", "nosuch"},
                          {"goods", "goodno", "goodname; drop table goods"},
                          {"goods_sv", "goodno", "goodname"}}; // a view with a parameter
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " " + c.keyField + " " + c.field);
        EXPECT_THROW(getfldname(*conn, std::string("G1"), c.alias, c.keyField, c.field), DbError);
        const LookupResult r =
            getfldnameResult(*conn, std::string("G1"), c.alias, c.keyField, c.field);
        EXPECT_EQ(r.status, LookupStatus::Failed);
        EXPECT_FALSE(r.error.empty());
    }
    // The statement hidden in the field name of the fourth case must not have run.
    EXPECT_TRUE(conn->tableExists("goods"));
}

TEST_P(LookupTest, SeveralKeysAndViewOrder)
{
    EXPECT_EQ(get2fldname(*conn, std::string("T1"), std::string("G4"), "opitem", "tradeno",
                          "goodno", "amount"),
              Value{dec("40")});
    // T2 and G4 both occur in the table but not in one row. All keys must match the same row, so
    // the result is the decimal zero.
    EXPECT_EQ(get2fldname(*conn, std::string("T2"), std::string("G4"), "opitem", "tradeno",
                          "goodno", "amount"),
              Value{Decimal{}});
    EXPECT_EQ(get3fldname(*conn, std::string("T1"), std::string("G3"), std::int64_t{3}, "opitem",
                          "tradeno", "goodno", "pkno", "amount"),
              Value{dec("30")});
    EXPECT_EQ(get3fldname(*conn, std::string("T1"), std::string("G3"), std::int64_t{4}, "opitem",
                          "tradeno", "goodno", "pkno", "amount"),
              Value{Decimal{}});
    // The first row is the first in the alias's order: record order for the table, the
    // view's own order for a view.
    EXPECT_EQ(getfldname(*conn, std::string("T1"), "opitem", "tradeno", "pkno"),
              Value{std::int64_t{5}});
    // Row 1 was inserted fourth, yet the view lists it first; the table above gives 5, the first
    // one inserted.
    EXPECT_EQ(getfldname(*conn, std::string("T1"), "opitem_uv", "tradeno", "pkno"),
              Value{std::int64_t{1}});
}

TEST_P(LookupTest, AnOpenAliasIsLeftOnTheFoundRowAndTheSelectionKept)
{
    Session session(*conn);
    TableSet set(session);
    openfile(set, "opitem");
    // With no work area selected, the next openfile takes a new one. Otherwise opening goods would
    // close opitem, and the test needs both open.
    set.selectNone();
    openfile(set, "goods");
    set.select("opitem");

    EXPECT_EQ(getfldname(set, std::string("G100"), "goods", "goodno", "goodname"),
              Value{std::string("Pear")});
    EXPECT_EQ(set.selectedAlias(), "opitem");
    // The look-up moved the record pointer of the open goods table itself, so the caller can go on
    // reading other fields of the found row.
    EXPECT_EQ(asText(set.find("goods")->value("goodno")), "G100");

    // A caller's error leaves the selection as it was, too.
    EXPECT_THROW(getfldname(set, std::string("G1"), "goods", "goodno", "nosuch"), DbError);
    EXPECT_EQ(set.selectedAlias(), "opitem");
}

TEST_P(LookupTest, GetnameSelectsWhatItIsTold)
{
    Session session(*conn);
    TableSet set(session);
    openfile(set, "opitem");
    set.selectNone();
    openfile(set, "goods");

    // Unlike a hit, a miss leaves the table past its end, so no row of it is current afterwards.
    EXPECT_EQ(getfldname(set, std::string("G7"), "goods", "goodno", "price"), Value{Decimal{}});
    EXPECT_TRUE(set.find("goods")->eof()); // past its last row
    EXPECT_EQ(set.selectedAlias(), "goods");

    // The last argument names the alias to select after the look-up; the value still comes from
    // goods. Left out, as in the next call, the selection stays on opitem.
    EXPECT_EQ(getname(set, std::string("G1"), "goods", "goodno", "qty", "opitem"),
              Value{std::int64_t{4}});
    EXPECT_EQ(set.selectedAlias(), "opitem");
    EXPECT_EQ(getname(set, std::string("G1"), "goods", "goodno", "qty"), Value{std::int64_t{4}});
    EXPECT_EQ(set.selectedAlias(), "opitem");
    // An alias to select that is not open leaves the one selected before.
    EXPECT_EQ(getname(set, std::string("G2"), "goods", "goodno", "qty", "nosuch"),
              Value{std::int64_t{0}});
    EXPECT_EQ(set.selectedAlias(), "opitem");
}

TEST_P(LookupTest, GetbfldnameListsUpToCountRows)
{
    struct Case {
        const char* key;
        const char* fields;
        const char* type;
        int count;
        Value expected;
    };
    // With count 1 the value comes back bare; with a higher count each value is followed by a
    // comma, the last one too. Type "N" returns the number of matching rows, capped at count: T1
    // has five, so 3 gives 3 and 9 gives 5. Fields joined by + are padded to their width, so "G5"
    // takes ten characters. A blank key gives an empty list.
    const Case cases[] = {
        {"T1", "goodno", "C", 1, std::string("G5")},
        {"T1", "goodno", "C", 3, std::string("G5,G2,G4,")},
        {"T1", "goodno", "C", 9, std::string("G5,G2,G4,G1,G3,")},
        {"T1", "goodno + tradeno", "C", 2,
         std::string("G5        T1        ,G2        T1        ,")},
        {"T1", "goodno", "N", 3, std::int64_t{3}},
        {"T1", "goodno", "N", 9, std::int64_t{5}},
        {"T3", "goodno", "N", 9, std::int64_t{0}},
        {"T3", "goodno", "C", 3, std::string("")},
        {"   ", "goodno", "C", 3, std::string("")},
        {"T1 ", "goodno", "C", 1, std::string("G5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "|" + c.fields + "|" + c.type + std::to_string(c.count));
        EXPECT_EQ(
            getbfldname(*conn, std::string(c.key), "opitem", "tradeno", c.fields, c.type, c.count),
            c.expected);
    }

    HelperOptions o;
    o.dateType = '2'; // YYYY/MM/DD
    // The options are shared by the whole process, so the previous ones are kept and put back
    // before later tests can see the changed date format.
    const HelperOptions saved = helperOptions();
    setHelperOptions(o);
    // Only one row matches, yet the comma is there: it depends on the count asked for, not on the
    // rows found.
    EXPECT_EQ(getbfldname(*conn, std::string("Apple"), "goods", "goodname", "sold", "D", 2),
              Value{std::string("2024/03/05,")});
    setHelperOptions(saved);
    EXPECT_THROW(
        getbfldname(*conn, std::string("T1"), "opitem", "tradeno", "goodno+nosuch", "C", 2),
        DbError);
}

MEMBERPOS_BOTH_ENGINES(LookupTest);
