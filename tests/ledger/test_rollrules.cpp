// Rules of invoice rolls and numbering counters, checked against worked examples.
#include "ledger/rollrules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace memberpos::ledger;
using memberpos::text::Decimal;

// Each case works out a whole two-month period from one month in it, as texts of the Republic of
// China calendar, whose year is the common year less 1911.
TEST(InvoiceRollRules, PeriodsAreTwoMonthsFromAnOddMonth)
{
    // 2024 - 1911 = 113, followed by the month in two digits. The year itself is not padded: 2010
    // gives 99, so its text has four characters instead of five.
    EXPECT_EQ(rocYearMonth(2024, 1), "11301");
    EXPECT_EQ(rocYearMonth(2010, 12), "9912");
    struct Case {
        int year, month;
        const char *first, *last, *firstDay, *lastDay;
    };
    // An even month must step back to the odd one before it: April 2024 gives 11303 to 11304, the
    // same period as March. The February rows fix the last day in a leap year (29) and in a common
    // one (28).
    const Case cases[] = {
        {2024, 4, "11303", "11304", "2024-03-01", "2024-04-30"},
        {2024, 3, "11303", "11304", "2024-03-01", "2024-04-30"},
        {2024, 1, "11301", "11302", "2024-01-01", "2024-02-29"},
        {2023, 2, "11201", "11202", "2023-01-01", "2023-02-28"},
        {2024, 12, "11311", "11312", "2024-11-01", "2024-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const InvoicePeriod p = invoicePeriodOf(c.year, c.month);
        EXPECT_EQ(p.firstMonth, c.first);
        EXPECT_EQ(p.lastMonth, c.last);
        EXPECT_EQ(p.firstDay, c.firstDay);
        EXPECT_EQ(p.lastDay, c.lastDay);
    }
    EXPECT_THROW(invoicePeriodOf(2024, 13), std::invalid_argument);

    EXPECT_TRUE(rollServesMonth("11303", "11304", 2024, 3));
    EXPECT_TRUE(rollServesMonth("11303", "11304", 2024, 4));
    EXPECT_FALSE(rollServesMonth("11303", "11304", 2024, 5));
    // The year counts as well as the month: March 2023 would be 11203, outside 11303 to 11304.
    EXPECT_FALSE(rollServesMonth("11303", "11304", 2023, 3));
}

// The counters hold the number given last, so a new roll from 00000051 starts with 00000050 in
// both, and peeking shows count + 1 without moving it.
TEST(InvoiceRollRules, NumbersRunFromTheFirstToTheLastThenNoData)
{
    auto roll = newInvoiceRoll("AB", "00000051", "00000100");
    ASSERT_TRUE(roll);
    EXPECT_EQ(roll->nowcount2, "00000050");
    EXPECT_EQ(roll->nowcount3, "00000050");
    EXPECT_EQ(roll->init3, "00000051");
    EXPECT_EQ(roll->final2, "00000100");
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "AB00000051");
    EXPECT_EQ(peekInvoiceNumber(nullptr, false), "");

    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000051");
    EXPECT_EQ(roll->nowcount2, "00000051");
    // The two kinds take turns on one run of numbers. The loop ends at 99 because its text is six
    // zeros and two digits, and because the last number, 100, is checked on its own below for
    // setting clsmark.
    for (int n = 52; n < 100; ++n)
        ASSERT_EQ(takeInvoiceNumber(*roll, n % 2 == 0), "AB000000" + std::to_string(n));
    EXPECT_EQ(roll->clsmark, 0);
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000100");
    EXPECT_EQ(roll->clsmark, 1);
    // Taking from a used-up roll must not move the count past its end, so the state before the
    // refusal is kept for comparison.
    const InvoiceRoll before = *roll;
    EXPECT_EQ(takeInvoiceNumber(*roll, false), kNoInvoiceNumber);
    EXPECT_EQ(roll->nowcount2, before.nowcount2);
    EXPECT_EQ(takeInvoiceNumber(*roll, true), kNoInvoiceNumber);

    // A roll whose count is not eight digits gives none.
    roll->nowcount3 = roll->nowcount2 = "";
    // The two calls report a lack of numbers differently: taking gives kNoInvoiceNumber, peeking
    // gives an empty text.
    EXPECT_EQ(takeInvoiceNumber(*roll, true), kNoInvoiceNumber);
    EXPECT_EQ(peekInvoiceNumber(&*roll, true), "");
}

// Both kinds start with the same range here, so a number taken by one must move both counts;
// otherwise the other kind would hand out the same number again.
TEST(InvoiceRollRules, ARollAsBoughtHandsEachNumberOutOnceWhicheverKindTakesIt)
{
    // A three-part and a two-part sale from the same new roll.
    auto roll = newInvoiceRoll("AB", "00000051", "00000100");
    ASSERT_TRUE(roll);
    EXPECT_EQ(takeInvoiceNumber(*roll, true), "AB00000051");
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "AB00000052");
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000052");
    EXPECT_EQ(takeInvoiceNumber(*roll, true), "AB00000053");
    EXPECT_EQ(roll->nowcount2, "00000053");
    EXPECT_EQ(roll->nowcount3, "00000053");

    // A number a bill carries already is passed over, by either kind.
    const std::set<std::string> onBills{"AB00000054", "AB00000055", "AB00000057"};
    const auto onBill = [&](std::string_view n) { return onBills.count(std::string(n)) > 0; };
    // The count stands at 53. 54 and 55 are on bills, so 56 is given; the next take passes over 57
    // and gives 58.
    EXPECT_EQ(takeInvoiceNumber(*roll, false, onBill), "AB00000056");
    EXPECT_EQ(takeInvoiceNumber(*roll, true, onBill), "AB00000058");
    // When every number left is on a bill, the roll has none to give and stays as it was.
    roll->nowcount2 = roll->nowcount3 = "00000098";
    // With the count at 98 just 99 and 100 are left, and the check claims both. The search must
    // not leave its trace in the count, nor mark the roll as closed.
    const InvoiceRoll before = *roll;
    EXPECT_EQ(takeInvoiceNumber(*roll, false, [](std::string_view) { return true; }),
              kNoInvoiceNumber);
    EXPECT_EQ(roll->nowcount2, before.nowcount2);
    EXPECT_EQ(roll->clsmark, 0);

    // Two disjoint ranges entered for the two kinds stay two counters.
    InvoiceRoll two = *newInvoiceRoll("CD", "00000001", "00000050");
    // The two-part kind gets 101 to 150 while the three-part kind keeps 1 to 50. Its count is set
    // to one below its first number, as in a new roll.
    two.init2 = "00000101";
    two.final2 = "00000150";
    two.nowcount2 = "00000100";
    EXPECT_EQ(takeInvoiceNumber(two, true), "CD00000001");
    EXPECT_EQ(takeInvoiceNumber(two, false), "CD00000101");
    EXPECT_EQ(takeInvoiceNumber(two, true), "CD00000002");
    EXPECT_EQ(two.nowcount3, "00000002");
    EXPECT_EQ(two.nowcount2, "00000101");
}

TEST(InvoiceRollRules, FixedThreePartTrackAndBadEntries)
{
    // A first number of zero has nothing below it, so the count starts at 00000000 instead of one
    // less, and the first number given is 00000001.
    auto roll = newInvoiceRoll("CD", "00000000", "00000010");
    ASSERT_TRUE(roll);
    EXPECT_EQ(roll->nowcount2, "00000000");
    roll->rphead2 = "AB";
    // With rfixmark set, even a two-part sale draws on the three-part track: the number carries
    // CD, not the AB of rphead2, and nowcount3 moves while nowcount2 stays.
    roll->rfixmark = 1;
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "CD00000001");
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "CD00000001");
    EXPECT_EQ(roll->nowcount3, "00000001");
    EXPECT_EQ(roll->nowcount2, "00000000");

    // A refused entry gives no roll at all. The four cases are an empty track, one of three
    // letters, a number of seven digits and one with a letter in it.
    EXPECT_FALSE(newInvoiceRoll("", "00000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("ABC", "00000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("AB", "0000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("AB", "00000001", "0000005x"));
    EXPECT_TRUE(isInvoiceDigits("12345678"));
    EXPECT_FALSE(isInvoiceDigits("1234567 "));
}

// Each new track adds a pair of lines, one of taxtype 2 and one of taxtype 3, numbered on from the
// lines already there.
TEST(InvoiceRollRules, PurchaseAddsTwoTrackLinesOncePerTrack)
{
    auto lines = periodLinesForPurchase({}, "AB");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineNo, Decimal(1));
    EXPECT_EQ(lines[0].taxtype, "2");
    EXPECT_EQ(lines[1].lineNo, Decimal(2));
    EXPECT_EQ(lines[1].taxtype, "3");
    EXPECT_EQ(lines[1].recphead, "AB");

    EXPECT_TRUE(periodLinesForPurchase(lines, "AB").empty());
    // The result holds the added lines alone, without the ones passed in, so CD gives two lines
    // numbered 3 and 4.
    auto more = periodLinesForPurchase(lines, "CD");
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].lineNo, Decimal(3));
    EXPECT_EQ(more[1].lineNo, Decimal(4));
    EXPECT_EQ(more[0].recphead, "CD");
}

TEST(CounterRules, SerialAndPeriodNumbers)
{
    struct Serial {
        const char *last, *head;
        int digits;
        const char* next; // "" when the serial is full
    };
    const Serial serials[] = {
        {"A00041", "A", 5, "A00042"},        {"", "C", 5, "C00001"}, {"C00100", "C", 5, "C00101"},
        {"A00041", "B", 5, "B00042"}, // a new head continues the serial
        {"A99998", "A", 5, "A99999"},        {"A99999", "A", 5, ""}, // full: no carry into the head
        {"PP0000012", "PP", 7, "PP0000013"},
    };
    for (const auto& s : serials) {
        SCOPED_TRACE(s.last);
        const auto next = nextSerialNumber(s.last, s.head, s.digits);
        // A full serial has no value, which is turned into the empty text the table uses for it.
        EXPECT_EQ(next.value_or(""), s.next);
    }

    EXPECT_EQ(nextPeriodNumber("", "20240315", 2).value_or(""), "2024031501");
    EXPECT_EQ(nextPeriodNumber("2024031507", "20240315", 2).value_or(""), "2024031508");
    // Two digits end at 99; a further number would need a third digit, so none is given.
    EXPECT_FALSE(nextPeriodNumber("2024031599", "20240315", 2));
    EXPECT_EQ(nextPeriodNumber("24030012", "2403", 4).value_or(""), "24030013");
    // The last number must belong to the period asked for. One from the 16th is an error for the
    // 15th, not a reason to start again at 01.
    EXPECT_THROW(nextPeriodNumber("2024031607", "20240315", 2), std::invalid_argument);

    const std::vector<std::string> rows{"2024031502", "2024031601", "2024031505"};
    // The answer is the row index of the highest counter in the period, whatever the row order: 05
    // at index 2 wins over 02 at index 0. Without a match it is -1.
    EXPECT_EQ(periodCounterRow(rows, "20240315", 2), 2);
    EXPECT_EQ(periodCounterRow(rows, "20240316", 2), 1);
    EXPECT_EQ(periodCounterRow(rows, "20240317", 2), -1);
    // A month counter and a day counter that begin alike stay apart.
    const std::vector<std::string> mixed{"240315001", "24030012"};
    // Length tells them apart: 2403 with four digits makes 8 characters, while 240315001 has 9 and
    // fits just the day counter of 240315 with three digits.
    EXPECT_EQ(periodCounterRow(mixed, "2403", 4), 1);
    EXPECT_EQ(periodCounterRow(mixed, "240315", 3), 0);
}
