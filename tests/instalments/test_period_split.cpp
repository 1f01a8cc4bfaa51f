// The period split as a table of cases: amounts, due dates, period numbers and keys.
#include "instalments/period_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace memberpos;
using memberpos::instalments::Period;
using memberpos::instalments::splitPeriods;
using memberpos::text::Decimal;

namespace {

// Runs splitPeriods over a table of totals, counts and start dates, and periodCount over typed
// texts. Amounts are written as text and parsed by dec, so no binary fraction gets into the
// comparisons. Each table row has its size, keys and sum checked in full, then the few periods it
// names; the second test covers the counts and dates that are refused.
Decimal dec(const char* t)
{
    // Dereferences without a check, so the amounts in the tables must be valid decimals.
    return *Decimal::parse(t);
}

struct SplitCase {
    const char* name;
    const char* total;
    int count;
    QDate start;
    // The periods checked (index, due date, number, amount); every case also checks the
    // sum, the count and the keys.
    struct At {
        int index;
        QDate due;
        const char* month;
        const char* amount;
    };
    std::vector<At> at;
};

// A period's amount is total / count cut to a whole number toward zero, and period 1 takes the
// rest: 1000 over 3 gives 333, and 1000 - 2 * 333 = 334 for the first. Due dates add months to the
// start, not to the previous due date: from 2023-01-31 the third is 03-31, where stepping on from
// 02-28 would give 03-28.
const SplitCase kCases[] = {
    {"thirds from the last day of January in a leap year",
     "1000",
     3,
     {2024, 1, 31},
     {{0, {2024, 1, 31}, "01", "334"},
      {1, {2024, 2, 29}, "02", "333"},
      {2, {2024, 3, 31}, "03", "333"}}},
    {"the end of February of a common year, then counted from the start again",
     "1000",
     4,
     {2023, 1, 31},
     {{1, {2023, 2, 28}, "02", "250"},
      {2, {2023, 3, 31}, "03", "250"},
      {3, {2023, 4, 30}, "04", "250"}}},
    {"a fraction lands on period 1",
     "1000.5",
     3,
     {2024, 5, 10},
     {{0, {2024, 5, 10}, "01", "334.5"},
      {1, {2024, 6, 10}, "02", "333"},
      {2, {2024, 7, 10}, "03", "333"}}},
    {"a negative total truncates toward zero",
     "-1000",
     3,
     {2024, 5, 10},
     {{0, {2024, 5, 10}, "01", "-334"},
      {1, {2024, 6, 10}, "02", "-333"},
      {2, {2024, 7, 10}, "03", "-333"}}},
    {"one period is the whole total on the start date",
     "1234.5678",
     1,
     {2024, 5, 10},
     {{0, {2024, 5, 10}, "01", "1234.5678"}}},
    {"120 periods number on past 99",
     "12000",
     120,
     {2024, 1, 31},
     {{98, {2032, 3, 31}, "99", "100"},
      {99, {2032, 4, 30}, "100", "100"},
      {119, {2033, 12, 31}, "120", "100"}}},
    {"a total smaller than the count gives base 0",
     "2",
     3,
     {2024, 5, 1},
     {{0, {2024, 5, 1}, "01", "2"}, {1, {2024, 6, 1}, "02", "0"}}},
    {"a quotient just under a whole unit is not rounded up",
     "998.9999",
     999,
     {2024, 5, 1},
     {{0, {2024, 5, 1}, "01", "998.9999"}, {998, {2107, 7, 1}, "999", "0"}}},
};

TEST(PeriodSplit, TableOfCases)
{
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Period> p = splitPeriods(dec(c.total), c.count, c.start);
        // Ends the test on a wrong size, because the loop below indexes p up to the count.
        ASSERT_EQ(int(p.size()), c.count);
        Decimal sum;
        for (int i = 0; i < c.count; ++i) {
            sum += p[std::size_t(i)].amount;
            EXPECT_EQ(p[std::size_t(i)].pkno, i + 1);
        }
        // Exact equality: whatever truncation takes from the later periods has to be back in
        // period 1.
        EXPECT_EQ(sum, dec(c.total));
        for (const SplitCase::At& a : c.at) {
            SCOPED_TRACE(a.index);
            const Period& got = p.at(std::size_t(a.index));
            EXPECT_EQ(got.due, a.due);
            EXPECT_EQ(got.month.toStdString(), a.month);
            EXPECT_EQ(got.amount, dec(a.amount)) << got.amount.toString();
        }
    }
}

TEST(PeriodSplit, CountsOutsideOneTo999AreRefused)
{
    struct Typed {
        const char* text;
        int count; // 0: refused
    };
    // 0 can stand for a refusal because it is not a valid count itself. Blanks around the digits
    // are accepted, while +3 and 1e2 are refused although they read as numbers.
    const Typed cases[] = {{"0", 0},     {"-1", 0},  {"2.5", 0},   {"1000", 0},
                           {"", 0},      {"abc", 0}, {" 12 ", 12}, {"1", 1},
                           {"999", 999}, {"+3", 0},  {"1e2", 0}};
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.text);
        const auto got = instalments::periodCount(QString::fromUtf8(t.text));
        if (t.count == 0)
            EXPECT_FALSE(got.has_value());
        else
            EXPECT_EQ(got.value_or(0), t.count);
    }
    // splitPeriods checks its own arguments too: a count outside 1 to 999 or a null date gives no
    // periods.
    EXPECT_TRUE(splitPeriods(dec("100"), 0, {2024, 1, 1}).empty());
    EXPECT_TRUE(splitPeriods(dec("100"), 1000, {2024, 1, 1}).empty());
    EXPECT_TRUE(splitPeriods(dec("100"), 3, QDate()).empty());
}

} // namespace
