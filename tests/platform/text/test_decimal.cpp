/*
 * Checks a decimal number kept as a 64-bit integer count of millionths. Most tests turn text into
 * values through d() and compare exact results of arithmetic, rounding and formatting. Rounding
 * goes half away from zero throughout, and arithmetic that leaves the range must throw, while
 * parse reports bad text through an empty optional. The raw limits serve to test the very edge of
 * the range.
 */
#include "platform/text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

using memberpos::text::Decimal;

namespace {

// Text that does not parse marks the test as failed but yields zero, so the remaining checks still
// run.
Decimal d(const char* text)
{
    auto v = Decimal::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

// As a raw count of millionths this is 9223372036854.775807, the largest value that can be held.
constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinRaw = std::numeric_limits<std::int64_t>::min();

} // namespace

TEST(Decimal, SumsOfTenthsAreExact)
{
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    // Starts at zero; a thousand additions of 0.01 must give exactly 10, where a binary double
    // would drift.
    Decimal total;
    for (int i = 0; i < 1000; ++i)
        total += d("0.01");
    EXPECT_EQ(total, Decimal(10));
    EXPECT_EQ(d("1.10") - d("0.1"), Decimal(1));
}

TEST(Decimal, ParseAcceptsPlainNumbersOnly)
{
    struct Case {
        const char* text;
        std::int64_t raw;
    };
    // The raw number is the value times a million, so 12.345 is 12'345'000. A seventh decimal is
    // rounded: 1.0000005 goes up to 1'000'001, while 1.00000049 stays at 1'000'000.
    const Case good[] = {
        {"12.345", 12'345'000},
        {"-0.5", -500'000},
        {" 7 ", 7'000'000},
        {"+3", 3'000'000},
        {".5", 500'000},
        {"5.", 5'000'000},
        {"0000012", 12'000'000},
        {"-0", 0},
        {"1.0000005", 1'000'001},
        {"1.00000049", 1'000'000},
        {"-1.0000005", -1'000'001},
        {"2.675", 2'675'000},
        {"9223372036854.775807", kMaxRaw},
    };
    for (const auto& c : good) {
        auto v = Decimal::parse(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // Signs and points need at least one digit, and exponents or thousands separators are refused.
    // 9223372036854.775808 is a single millionth above the maximum and must be refused, not
    // wrapped or clamped.
    const char* bad[] = {"",
                         "   ",
                         "-",
                         ".",
                         "1e3",
                         "1,000",
                         "12a",
                         "a12",
                         "--1",
                         "+-1",
                         "1.2.3",
                         "1 2",
                         "0x10",
                         "9223372036854.775808",
                         "99999999999999999999999"};
    for (const char* text : bad)
        EXPECT_FALSE(Decimal::parse(text).has_value()) << text;
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case {
        const char* value;
        int decimals;
        const char* expected;
    };
    // Negative places round to the left of the point: 1250 at -2 is 12.5 hundreds and becomes
    // 1300, and 4999 at -4 becomes 0. More than six places change nothing, and at -20 the step
    // exceeds the whole range, so the result is 0.
    const Case cases[] = {
        {"2.675", 2, "2.68"},      {"-2.675", 2, "-2.68"},     {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},         {"2.4999", 0, "2"},         {"1.005", 2, "1.01"},
        {"1234", -2, "1200"},      {"1250", -2, "1300"},       {"-1250", -2, "-1300"},
        {"0.000004", 5, "0"},      {"0.000005", 5, "0.00001"}, {"3.14159", 6, "3.14159"},
        {"3.14159", 9, "3.14159"}, {"4999", -4, "0"},          {"5000", -4, "10000"},
        {"123", -20, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d(c.value).round(c.decimals), d(c.expected)) << c.value << " to " << c.decimals;
        EXPECT_EQ(roundHalfAway(d(c.value), c.decimals), d(c.expected));
    }
    // Truncation drops digits towards zero for both signs, so -2.679 gives -2.67 and not -2.68.
    EXPECT_EQ(d("2.679").truncate(2), d("2.67"));
    EXPECT_EQ(d("-2.679").truncate(2), d("-2.67"));
    EXPECT_EQ(d("1299").truncate(-2), Decimal(1200));
    // Conversion to an integer rounds half away from zero; it does not cut off like a C++ cast.
    EXPECT_EQ(d("2.5").toInt(), 3);
    EXPECT_EQ(d("-2.5").toInt(), -3);
    EXPECT_EQ(d("-2.4").toInt(), -2);
}

TEST(Decimal, FormatsWithFixedAndShortestDecimals)
{
    struct Case {
        const char* value;
        int decimals;
        const char* fixed;
        const char* shortest;
    };
    // A value that rounds to zero loses its minus sign, as -0.004 shows at two places. Eight
    // places are filled with zeros beyond the six stored. A count of -1 acts like 0 here: 0.5
    // gives "1", where rounding to tens would give 0.
    const Case cases[] = {
        {"12.345", 2, "12.35", "12.345"},
        {"12.3", 3, "12.300", "12.3"},
        {"5", 0, "5", "5"},
        {"-0.25", 1, "-0.3", "-0.25"},
        {"-0.004", 2, "0.00", "-0.004"},
        {"0.000001", 6, "0.000001", "0.000001"},
        {"7", 8, "7.00000000", "7"},
        {"-1234567.5", 0, "-1234568", "-1234567.5"},
        {"0", 2, "0.00", "0"},
        {"0.5", -1, "1", "0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d(c.value).toString(c.decimals), c.fixed) << c.value;
        EXPECT_EQ(d(c.value).toString(), c.shortest) << c.value;
    }
}

TEST(Decimal, MultipliesAndDividesWithRoundingToSixPlaces)
{
    EXPECT_EQ(d("1.5") * d("2.5"), d("3.75"));
    EXPECT_EQ(d("0.000001") * d("0.5"), d("0.000001")); // half of the last place rounds away
    EXPECT_EQ(d("-0.000001") * d("0.5"), d("-0.000001"));
    // The exact product is 0.0000004, less than half a millionth, so it becomes zero.
    EXPECT_EQ(d("0.000001") * d("0.4"), Decimal());
    EXPECT_EQ(Decimal(1) / Decimal(3), d("0.333333"));
    EXPECT_EQ(Decimal(2) / Decimal(3), d("0.666667"));
    EXPECT_EQ(Decimal(-2) / Decimal(3), d("-0.666667"));
    EXPECT_EQ(Decimal(2) / Decimal(-3), d("-0.666667"));
    // Division by zero gives zero and does not throw; callers get no other signal.
    EXPECT_EQ(Decimal(7) / Decimal(), Decimal());
    // Intermediates beyond 64 bits: a large amount times a rate, and back.
    Decimal big = d("9000000000.123456");
    // The raw factors are 9'000'000'000'123'456 and 1'000'001. Their product is about 9e21, while
    // 64 bits hold about 9.2e18, so the scaling back by a million needs a wider intermediate.
    EXPECT_EQ(big * d("1.000001"), d("9000009000.123456"));
    EXPECT_EQ(big * d("1000") / d("1000"), big);
    Decimal x = d("19.99");
    x *= Decimal(3);
    x /= Decimal(2);
    EXPECT_EQ(x, d("29.985"));
}

TEST(Decimal, OutOfRangeThrowsInsteadOfWrapping)
{
    const Decimal max = Decimal::fromRaw(kMaxRaw);
    const Decimal min = Decimal::fromRaw(kMinRaw);
    // One raw step past either end is enough to throw.
    EXPECT_THROW(max + Decimal::fromRaw(1), std::overflow_error);
    EXPECT_THROW(min - Decimal::fromRaw(1), std::overflow_error);
    // The lowest 64-bit integer has no positive counterpart, so both negation and abs must refuse
    // it.
    EXPECT_THROW(-min, std::overflow_error);
    EXPECT_THROW(min.abs(), std::overflow_error);
    EXPECT_THROW(max * Decimal(2), std::overflow_error);
    EXPECT_THROW(max / d("0.5"), std::overflow_error);
    // The fraction .775807 rounds up to 9223372036855, which is past the maximum.
    EXPECT_THROW(max.round(0), std::overflow_error);
    // Ten million million times a million is 1e19, above the limit of about 9.2e18; the 9e12 used
    // at the end still fits.
    EXPECT_THROW(Decimal(std::int64_t{10'000'000'000'000}), std::overflow_error);
    Decimal acc = max;
    EXPECT_THROW(acc += Decimal(1), std::overflow_error);
    EXPECT_EQ(acc, max); // a refused sum leaves the value as it was
    EXPECT_EQ(max - max, Decimal());
    EXPECT_EQ(Decimal(std::int64_t{9'000'000'000'000}).raw(), 9'000'000'000'000'000'000);
}

TEST(Decimal, FromDoubleTakesTheValueAsWritten)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {2.675, "2.675"},
        {-2.675, "-2.675"},
        {1.0000005, "1.000001"},
        {123456.789, "123456.789"},
        {1e-7, "0"},
        {0.0, "0"},
        {-0.0, "0"},
        {999999999.9999, "999999999.9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.value), d(c.expected)) << c.value;
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. Taking the shortest written form first gives 2.68.
    EXPECT_EQ(Decimal::fromDouble(2.675).round(2), d("2.68"));
    EXPECT_DOUBLE_EQ(d("-12.5").toDouble(), -12.5);
    // The limit is about 9.22e12. Infinity and NaN have no decimal form and end in the same
    // exception.
    EXPECT_THROW(Decimal::fromDouble(1e13), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()),
                 std::overflow_error);
}

TEST(Decimal, OrdersBySignedValue)
{
    EXPECT_LT(d("-1"), d("-0.5"));
    EXPECT_LT(d("-0.5"), Decimal());
    EXPECT_GT(d("0.000001"), Decimal());
    // Trailing zeros are not kept: both texts have the raw value 1'500'000.
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("-3").sign(), -1);
    EXPECT_TRUE(d("0.0").isZero());
    EXPECT_EQ(d("-3.5").abs(), d("3.5"));
}
