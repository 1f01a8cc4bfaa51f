// What a field stores for a value: widths in Big5 bytes, cutting on character
// boundaries, numeric ranges and rounding, dates, integers and logicals.
#include "platform/db/fieldrules.h"

#include <gtest/gtest.h>

using namespace memberpos::db;
using memberpos::text::Decimal;

namespace {

// Runs toStored over a table of cases and checks the stored value or the refusal, then checks how
// sameValue compares and what fromEngine gives back. The rows of cases() combine the field
// definitions below with an input, and the first test walks them without knowing which rule a row
// is about. A new rule therefore usually needs only a new row. dec dereferences the parse result
// at once, so it must be given literals that parse.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// A row expects either a value or a refusal. When error is set the test never reads expected,
// which is why the refusal rows leave it as {}.
struct Case {
    const char* what;
    FieldDef field;
    Value in;
    // Matters for text that is too wide: the same six characters are refused with Width under
    // Refuse and shortened to five under Cut.
    Fit fit;
    Value expected;                     // when no error
    std::optional<DbError::Kind> error; // expected refusal
};

// The field names count in the test: a refusal's message must contain "ctm." followed by the name
// given here.
const FieldDef c10{"ctmname", FieldType::Char, 10, 0};
// Four bytes make the cut visible. "A王小" needs 1+2+2 bytes, and the fourth byte would be half of
// 小, so "A王" with 3 bytes stays. "AB 王" loses 王 the same way, and then the blank left at the end.
const FieldDef c4{"code", FieldType::Char, 4, 0};
// The width counts the point and the minus sign. 999999999.9999 takes 9+1+4 = 14 places; a
// negative number gives one digit to the sign, so -99999999.9999 is the widest. Rounding comes
// before the range check: 999999999.99995 becomes 1000000000.0000, 15 places, and is refused.
const FieldDef n14_4{"pointqty", FieldType::Numeric, 14, 4};
const FieldDef n13_3{"baspoint", FieldType::Numeric, 13, 3};
const FieldDef n10_4{"rate", FieldType::Numeric, 10, 4};
const FieldDef n10_2{"price", FieldType::Numeric, 10, 2};
// Without decimals there is no point to count, so 9 fits, while 10 and -1 both need two places.
const FieldDef n1_0{"flag", FieldType::Numeric, 1, 0};
const FieldDef n5_0{"qty", FieldType::Numeric, 5, 0};
const FieldDef i{"pkno", FieldType::Integer, 0, 0};
const FieldDef d{"tradedate", FieldType::Date, 0, 0};
const FieldDef t{"stamp", FieldType::DateTime, 0, 0};
const FieldDef l{"active", FieldType::Logical, 0, 0};
const FieldDef m{"memo", FieldType::Memo, 0, 0};

// Held as UTF-8 these five characters take 15 bytes, so a width check on std::string::size() would
// wrongly refuse them for C(10).
const std::string five = "王小明測試";  // five Chinese characters: 10 Big5 bytes
const std::string six = "王小明測試者"; // a sixth: 12 bytes

std::vector<Case> cases()
{
    using K = DbError::Kind;
    const auto S = [](std::string s) { return Value{std::move(s)}; };
    // The int64_t parameter widens plain int literals, so I(5) and I(2147483648) both reach Value
    // as the same integer type.
    const auto I = [](std::int64_t v) { return Value{v}; };
    // Limits come in pairs, the last value accepted and the first one refused, so a rule that is
    // off by one fails a row.
    return {
        // C(n): trailing blanks go, width counts Big5 bytes.
        {"blanks trimmed", c10, S("AB   "), Fit::Refuse, S("AB"), {}},
        {"leading blanks kept", c10, S("  AB"), Fit::Refuse, S("  AB"), {}},
        {"null is empty", c10, Value{}, Fit::Refuse, S(""), {}},
        {"ten ASCII fit", c10, S("ABCDEFGHIJ"), Fit::Refuse, S("ABCDEFGHIJ"), {}},
        {"eleven ASCII refused", c10, S("ABCDEFGHIJK"), Fit::Refuse, {}, K::Width},
        {"eleven with a trailing blank fit",
         c10,
         S("ABCDEFGHIJ "),
         Fit::Refuse,
         S("ABCDEFGHIJ"),
         {}},
        {"five Chinese fit", c10, S(five), Fit::Refuse, S(five), {}},
        {"six Chinese refused", c10, S(six), Fit::Refuse, {}, K::Width},
        {"six Chinese cut to five", c10, S(six), Fit::Cut, S(five), {}},
        {"cut never splits a character", c4, S("A王小"), Fit::Cut, S("A王"), {}},
        {"cut drops the blank it leaves", c4, S("AB 王"), Fit::Cut, S("AB"), {}},
        {"a number is no text", c10, I(5), Fit::Refuse, {}, K::Other},
        // N(w,d): the widest value that fits, the next that does not.
        {"N(14,4) widest", n14_4, dec("999999999.9999"), Fit::Refuse, dec("999999999.9999"), {}},
        {"N(14,4) one more", n14_4, dec("1000000000"), Fit::Refuse, {}, K::Range},
        {"N(14,4) rounds out of range", n14_4, dec("999999999.99995"), Fit::Refuse, {}, K::Range},
        {"N(14,4) negative widest",
         n14_4,
         dec("-99999999.9999"),
         Fit::Refuse,
         dec("-99999999.9999"),
         {}},
        {"N(14,4) negative one more", n14_4, dec("-100000000"), Fit::Refuse, {}, K::Range},
        {"N(13,3) widest", n13_3, dec("999999999.999"), Fit::Refuse, dec("999999999.999"), {}},
        {"N(13,3) next", n13_3, dec("1000000000.000"), Fit::Refuse, {}, K::Range},
        {"N(10,4) widest", n10_4, dec("99999.9999"), Fit::Refuse, dec("99999.9999"), {}},
        {"N(10,4) next", n10_4, dec("100000"), Fit::Refuse, {}, K::Range},
        {"N(1,0) one digit", n1_0, I(9), Fit::Refuse, dec("9"), {}},
        {"N(1,0) two digits", n1_0, I(10), Fit::Refuse, {}, K::Range},
        {"N(1,0) no room for a minus", n1_0, I(-1), Fit::Refuse, {}, K::Range},
        {"N(5,0) five digits", n5_0, I(99999), Fit::Refuse, dec("99999"), {}},
        {"N(5,0) negative four digits", n5_0, I(-9999), Fit::Refuse, dec("-9999"), {}},
        {"N(5,0) negative five digits", n5_0, I(-10000), Fit::Refuse, {}, K::Range},
        // Rounding half away from zero to the field's decimals.
        {"2.675 to 2.68", n10_2, dec("2.675"), Fit::Refuse, dec("2.68"), {}},
        {"-2.675 to -2.68", n10_2, dec("-2.675"), Fit::Refuse, dec("-2.68"), {}},
        {"2.674 to 2.67", n10_2, dec("2.674"), Fit::Refuse, dec("2.67"), {}},
        {"N(5,0) 2.5 to 3", n5_0, dec("2.5"), Fit::Refuse, dec("3"), {}},
        {"N(5,0) -2.5 to -3", n5_0, dec("-2.5"), Fit::Refuse, dec("-3"), {}},
        {"number from text", n10_2, S(" 12.345 "), Fit::Refuse, dec("12.35"), {}},
        {"blank text is zero", n10_2, S("  "), Fit::Refuse, dec("0"), {}},
        {"text that is no number", n10_2, S("12a"), Fit::Refuse, {}, K::Other},
        {"null number is zero", n10_2, Value{}, Fit::Refuse, dec("0"), {}},
        // I: the 32-bit range.
        {"I max", i, I(2147483647), Fit::Refuse, I(2147483647), {}},
        {"I over", i, I(2147483648), Fit::Refuse, {}, K::Range},
        {"I min", i, I(-2147483648LL), Fit::Refuse, I(-2147483648LL), {}},
        {"I under", i, I(-2147483649LL), Fit::Refuse, {}, K::Range},
        {"I from a decimal rounds", i, dec("2.5"), Fit::Refuse, I(3), {}},
        // D and T.
        {"date", d, S("2024-02-29"), Fit::Refuse, S("2024-02-29"), {}},
        {"blank date", d, S("   "), Fit::Refuse, S(""), {}},
        {"no 29th February in 2023", d, S("2023-02-29"), Fit::Refuse, {}, K::Other},
        {"month 13", d, S("2024-13-01"), Fit::Refuse, {}, K::Other},
        {"slashes are no date", d, S("2024/01/01"), Fit::Refuse, {}, K::Other},
        {"date-time", t, S("2024-01-31 23:59:59"), Fit::Refuse, S("2024-01-31 23:59:59"), {}},
        {"hour 24", t, S("2024-01-31 24:00:00"), Fit::Refuse, {}, K::Other},
        {"date alone is no date-time", t, S("2024-01-31"), Fit::Refuse, {}, K::Other},
        // L and M.
        {"logical 1", l, I(1), Fit::Refuse, I(1), {}},
        {"logical non-zero", l, I(7), Fit::Refuse, I(1), {}},
        {"logical null", l, Value{}, Fit::Refuse, I(0), {}},
        {"memo of any length",
         m,
         S(std::string(5000, 'x')),
         Fit::Refuse,
         S(std::string(5000, 'x')),
         {}},
    };
}

TEST(FieldRules, ValuesAsStored)
{
    // The vector returned by cases() lives until the loop ends, so the reference c stays valid.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        if (c.error) {
            try {
                toStored("ctm", c.field, c.in, c.fit);
                // Reached only when toStored returned where it should have thrown. ADD_FAILURE
                // records that and lets the remaining rows run.
                ADD_FAILURE() << "accepted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), *c.error) << e.what();
                // The message names the table and the field.
                EXPECT_NE(std::string(e.what()).find("ctm." + c.field.name), std::string::npos)
                    << e.what();
            }
        } else {
            Value out;
            // An unexpected exception ends the whole test here, so out is not compared while it
            // still holds its default.
            ASSERT_NO_THROW(out = toStored("ctm", c.field, c.in, c.fit));
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST(FieldRules, TextComparesWithoutTrailingBlanks)
{
    // Blanks at the end don't count, in line with toStored dropping them; leading blanks and
    // letter case do.
    EXPECT_TRUE(sameValue(FieldType::Char, Value{std::string("AB")}, Value{std::string("AB  ")}));
    EXPECT_FALSE(sameValue(FieldType::Char, Value{std::string("AB")}, Value{std::string(" AB")}));
    EXPECT_FALSE(sameValue(FieldType::Char, Value{std::string("ab")}, Value{std::string("AB")}));
    // Numbers compare by value, whatever number of decimals they were written with.
    EXPECT_TRUE(sameValue(FieldType::Numeric, Value{dec("1.50")}, Value{dec("1.5")}));
}

TEST(FieldRules, ReadBackRoundedToTheFieldsDecimals)
{
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 is the result for the decimal number 2.675.
    EXPECT_EQ(fromEngine(n10_2, Value{Decimal::fromDouble(2.675)}), Value{dec("2.68")});
    // A null read back becomes the empty value of the field's type: zero for a numeric field, an
    // empty string for a character field.
    EXPECT_EQ(fromEngine(n10_2, Value{}), Value{dec("0")});
    EXPECT_EQ(fromEngine(c10, Value{}), Value{std::string()});
    // An integer field gives back an int64_t even when the engine delivered a decimal.
    EXPECT_EQ(fromEngine(i, Value{dec("4")}), Value{std::int64_t{4}});
}

} // namespace
