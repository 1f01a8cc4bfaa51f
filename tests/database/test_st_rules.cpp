// Rules of the sales rows, checked against worked examples.
#include "database/st_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace memberpos::database;
using memberpos::text::Decimal;

namespace {

// Checks the rules for sales rows on worked numbers, with no store involved: bill totals, tenders,
// line keys, discount spreading, staff shares, invoice rolls, counters and shift numbers. Amounts
// are exact decimals parsed from text by d(), which dereferences the result and so needs a valid
// number. Many tests run a table of cases. Others carry one object, such as an invoice roll or a
// last line key, through a series of calls, and there each expected value depends on the calls
// before it.
Decimal d(const char* s)
{
    return *Decimal::parse(s);
}

} // namespace

TEST(BillRules, TotalsFromLinesByTaxKind)
{
    // A line holds quantity, price and points. The three results hang together: tamount is amount
    // plus tax, so -210 with a tax of -11 gives -221.
    struct Case {
        std::vector<BillLine> lines;
        int taxmark;
        const char* rate;
        int decimals;
        const char *amount, *tax, *tamount;
    };
    // The rate has an effect on kTaxAdded rows alone. Two lines of 0.4 give 0 at no decimals,
    // because each is rounded to 0 before adding; rounding the sum of 0.8 would give 1.
    const Case cases[] = {
        // Tax added at 5 %: 1000 gives 50 tax; included and exempt give none.
        {{{d("1"), d("1000"), d("0")}}, kTaxAdded, "5", 0, "1000", "50", "1050"},
        {{{d("1"), d("1000"), d("0")}}, kTaxIncluded, "5", 0, "1000", "0", "1000"},
        {{{d("1"), d("1000"), d("0")}}, kTaxExempt, "5", 0, "1000", "0", "1000"},
        // Discount lines are lines with a negative price.
        {{{d("1"), d("300"), d("0")}, {d("1"), d("200"), d("0")}, {d("1"), d("-100"), d("0")}},
         kTaxIncluded,
         "5",
         0,
         "400",
         "0",
         "400"},
        // Each line is rounded before the sum: 3 x 33.335 = 100.005 -> 100.01 (half away).
        {{{d("3"), d("33.335"), d("0")}}, kTaxIncluded, "5", 2, "100.01", "0", "100.01"},
        {{{d("1"), d("0.4"), d("0")}, {d("1"), d("0.4"), d("0")}},
         kTaxIncluded,
         "5",
         0,
         "0",
         "0",
         "0"},
        // Tax is rounded half away from zero: 333 x 5 % = 16.65 -> 17.
        {{{d("1"), d("333"), d("0")}}, kTaxAdded, "5", 0, "333", "17", "350"},
        {{{d("1"), d("333"), d("0")}}, kTaxAdded, "5", 1, "333", "16.7", "349.7"},
        // A return bill is negative throughout; its tax rounds away from zero too.
        {{{d("-2"), d("100"), d("0")}}, kTaxIncluded, "5", 0, "-200", "0", "-200"},
        {{{d("-2"), d("105"), d("0")}}, kTaxAdded, "5", 0, "-210", "-11", "-221"},
        // Points-only bills carry no amount.
        {{{d("1"), d("0"), d("30")}}, kTaxAdded, "5", 0, "0", "0", "0"},
        {{}, kTaxAdded, "5", 0, "0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " taxmark " + std::to_string(c.taxmark));
        // The decimals govern line amounts and tax alike: the tax of 16.65 becomes 17 at 0
        // decimals and 16.7 at 1.
        const BillTotals t = billTotals(c.lines, c.taxmark, d(c.rate), c.decimals);
        EXPECT_EQ(t.amount, d(c.amount));
        EXPECT_EQ(t.tax, d(c.tax));
        EXPECT_EQ(t.tamount, d(c.tamount));
    }
}

TEST(BillRules, LineAmountsAndPointsRoundTheExactProduct)
{
    EXPECT_EQ(lineAmount(d("1.5"), d("0.333"), 3), d("0.5")); // 0.4995, half away
    // 0.009 x 0.0005 = 0.0000045: rounded once, exactly, not first to six places
    // (0.000005) and then again.
    EXPECT_EQ(lineAmount(d("0.009"), d("0.0005"), 5), Decimal());
    // At six places the same product is a tie between 0.000004 and 0.000005 and goes away from
    // zero. At five places it is below half a unit and gives 0, where rounding in two steps would
    // end at 0.00001.
    EXPECT_EQ(lineAmount(d("0.009"), d("0.0005"), 6), d("0.000005"));
    EXPECT_EQ(linePoints(d("2"), d("5"), 0), d("10"));
    EXPECT_EQ(linePoints(d("-2"), d("5"), 0), d("-10"));
    EXPECT_EQ(linePoints(d("1.5"), d("0.3333"), 1), d("0.5"));
    const std::vector<BillLine> lines{{d("2"), d("100"), d("5")}, {d("1"), d("50"), d("-3")}};
    // The points of the lines are added with their sign, 2 x 5 and 1 x -3, which gives 7; the
    // prices play no part.
    EXPECT_EQ(billPoints(lines, 0), d("7"));
    // A product no amount field can hold is refused, not wrapped round.
    EXPECT_THROW(lineAmount(d("9000000000"), d("9000000000"), 0), std::overflow_error);
}

TEST(BillRules, TendersChangeCashDueAndSettledAmount)
{
    struct Case {
        const char* name;
        Tenders t;
        const char *tamount, *change, *cashDue, *settled;
    };
    // Tenders that are not set count as nothing, so each example fills in just the ones it is
    // about.
    Tenders a;
    a.cashpay = d("880");
    a.discount = d("20");
    a.debtamt = d("100");
    Tenders b;
    b.othpay3 = d("200");
    b.cashpay = d("800");
    Tenders c;
    c.cashpay = d("1000");
    c.crdpay = d("50");
    Tenders shortPaid;
    shortPaid.cashpay = d("900");
    const Case cases[] = {
        {"cash, discount and charge", a, "1000", "0", "880", "880"},
        {"prepaid write-off", b, "1000", "0", "800", "1000"},
        {"change on cash", c, "1000", "50", "950", "1000"},
        {"not yet covered", shortPaid, "1000", "-100", "1000", "1000"},
    };
    // Change is all tenders less the total, and may be negative: 900 against 1000 gives -100. Cash
    // due is the total less whatever is not cash, so 1000 - 50 = 950. The settled amount leaves
    // out discount and charge, 1000 - 20 - 100 = 880, but counts a prepaid write-off as settled.
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(changeGiven(cs.t, d(cs.tamount)), d(cs.change));
        EXPECT_EQ(cashDue(cs.t, d(cs.tamount)), d(cs.cashDue));
        EXPECT_EQ(settledAmount(cs.t, d(cs.tamount)), d(cs.settled));
    }
}

TEST(BillRules, RemarkAndShiftName)
{
    // No change means no amount in the remark. The second argument is the number of decimals
    // shown, so 12.5 is written as 12.50.
    EXPECT_EQ(saleRemark(d("0"), 0), "前檯");
    EXPECT_EQ(saleRemark(d("50"), 0), "前檯收銀找零:50");
    EXPECT_EQ(saleRemark(d("12.5"), 2), "前檯收銀找零:12.50");

    struct Case {
        const char* name;
        const char* stored;
    };
    // The stored name holds 10 bytes, with a Chinese character counted as two. "Night 夜班" is 6 + 4
    // = 10 and stays whole; with two blanks it is 11, and the last character goes entirely, which
    // leaves 9 bytes.
    const Case cases[] = {
        {"早班", "早班"},
        {"早午晚夜班", "早午晚夜班"}, // exactly 10 bytes
        {"A早午晚夜班", "A早午晚夜"}, // the 11th byte would split 班
        {"早午晚夜班次", "早午晚夜班"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
        {"Night 夜班", "Night 夜班"},
        {"Night  夜班", "Night  夜"}, // cut, then no trailing blank kept
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(billShiftName(c.name), c.stored) << c.name;
}

TEST(LineRules, KeysAreNeverReusedAndDisplayNumbersCloseUp)
{
    // The last key handed out is kept outside the lines, since it has to survive the removal of
    // the line that carries it.
    std::int64_t imaxno = 0;
    std::vector<LinePosition> lines;
    for (int i = 0; i < 3; ++i)
        appendLine(lines, imaxno);
    // The argument is an index from 0, so this removes the line with key 2. The line with key 3
    // keeps its key and moves up to display number 2.
    removeLine(lines, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pkno, 1);
    EXPECT_EQ(lines[0].lineNo, Decimal(1));
    EXPECT_EQ(lines[1].pkno, 3);
    EXPECT_EQ(lines[1].lineNo, Decimal(2));
    const LinePosition added = appendLine(lines, imaxno);
    EXPECT_EQ(added.pkno, 4);
    EXPECT_EQ(added.lineNo, Decimal(3));
    EXPECT_EQ(imaxno, 4);

    // Every line deleted: the next line is number 1 but keeps counting keys.
    removeLine(lines, 0);
    // Index 0 each time, as the remaining lines move up after every removal.
    removeLine(lines, 0);
    removeLine(lines, 0);
    const LinePosition again = appendLine(lines, imaxno);
    EXPECT_EQ(again.pkno, 5);
    EXPECT_EQ(again.lineNo, Decimal(1));
    // One line is left at this point, so index 7 lies past the end and is refused.
    EXPECT_THROW(removeLine(lines, 7), std::out_of_range);
}

TEST(LineRules, KeysStopAtWhatTheUniqueTagCanHold)
{
    std::int64_t imaxno = 99998;
    // The variable holds the last key used: 99998 gives 99999, the highest key under the default
    // limit, and the next call throws.
    EXPECT_EQ(takeLineKey(imaxno), 99999);
    EXPECT_THROW(takeLineKey(imaxno), LineKeysUsedUp);
    EXPECT_EQ(imaxno, 99999) << "a refused take leaves the last key as it was";

    // Phrase groups: first line 1, and lines deleted never give their keys back.
    std::int64_t phraseMax = 0;
    // The second argument replaces the default limit, so phrase groups can go past 99999, as the
    // last take in this test shows.
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 1);
    EXPECT_EQ(phraseMax, 1);
    phraseMax = 3;
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 4);
    phraseMax = 99999;
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 100000);
}

TEST(LineRules, DiscountLinesSpreadOverTheLinesBeforeThem)
{
    const char* dis = "DIS";
    struct L {
        const char* goodno;
        const char* qty;
        const char* price;
        const char* expected; // disprice after the spread
    };
    struct Case {
        const char* name;
        int decimals;
        std::vector<L> lines;
    };
    // A discount is shared out in proportion to the nets of the goods lines before it, in whole
    // units, and the last of those lines takes what is left: 100 over 300 and 200 gives 60 and 40.
    // A second discount works on what remains, so 50 over 240 and 160 adds 30 and 20 and makes 90
    // and 60. If the nets add up to 0 there is no proportion to share by, and nothing is spread.
    const Case cases[] = {
        {"allowance of 100 over 300 and 200",
         0,
         {{"G1", "1", "300", "60"}, {"G2", "1", "200", "40"}, {dis, "1", "-100", "0"}}},
        {"the last base line takes the rounding",
         0,
         {{"G1", "1", "100", "33"},
          {"G2", "1", "100", "33"},
          {"G3", "1", "100", "34"},
          {dis, "1", "-100", "0"}}},
        {"goods after the allowance get no share",
         0,
         {{"G1", "1", "300", "60"},
          {"G2", "1", "200", "40"},
          {dis, "1", "-100", "0"},
          {"G3", "1", "50", "0"}}},
        {"allowance before any goods", 0, {{dis, "1", "-100", "0"}, {"G1", "1", "300", "0"}}},
        {"lines adding up to 0",
         0,
         {{"G1", "1", "100", "0"}, {"G1", "-1", "100", "0"}, {dis, "1", "-50", "0"}}},
        {"item percentage discount of 90 on 3 x 100",
         0,
         {{"G1", "3", "100", "30"}, {dis, "3", "-10", "0"}}},
        {"a second discount spreads over the nets after the first",
         0,
         {{"G1", "1", "300", "90"},
          {"G2", "1", "200", "60"},
          {dis, "1", "-100", "0"},
          {dis, "1", "-50", "0"}}},
        {"shares are whole units with amount decimals",
         2,
         {{"G1", "1", "100.50", "5"}, {"G2", "1", "99.50", "5"}, {dis, "1", "-10", "0"}}},
        {"a fraction of a unit lands on the last line",
         2,
         {{"G1", "1", "100", "0"}, {"G2", "1", "100", "0.5"}, {dis, "1", "-0.5", "0"}}},
        {"codes compare without trailing blanks",
         0,
         {{"G1", "1", "300", "60"}, {"G2", "1", "200", "40"}, {"DIS  ", "1", "-100", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpreadLine> lines;
        for (const auto& l : c.lines)
            lines.push_back({l.goodno, d(l.qty), d(l.price), d("999")}); // stale values go
        // Works on the lines in place. The 999 in each line shows that disprice is set anew, also
        // on lines that get no share.
        spreadDiscounts(lines, dis, c.decimals);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].disprice, d(c.lines[i].expected)) << "line " << i + 1;
    }

    // Without a discount code nothing is a discount line, not even a line without a code.
    std::vector<SpreadLine> blank{{"G1", d("1"), d("300"), {}}, {"", d("1"), d("-100"), {}}};
    // The second line's empty code equals the empty discount code, so without the rule for a
    // missing code its -100 would be spread over G1.
    spreadDiscounts(blank, "", 0);
    EXPECT_EQ(blank[0].disprice, Decimal());
}

TEST(StaffShareRules, SaveFinishesTheShares)
{
    // The operator's share of a bill of 1000 plus 5% tax is the 1000 the check holds the
    // shares to, not the 1050 paid.
    const BillTotals bill = billTotals(d("1000"), kTaxAdded, d("5"), 0);
    ASSERT_EQ(bill.tamount, d("1050"));
    std::vector<StaffShare> none;
    // With no shares entered, one row is made for the operator, S01, carrying the bill's amount
    // before tax.
    finishStaffShares(none, "A00001", "S01", bill);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].tradeno, "A00001");
    EXPECT_EQ(none[0].salesno, "S01");
    EXPECT_EQ(none[0].comm, d("1000"));
    EXPECT_EQ(none[0].pkno, 1);
    EXPECT_TRUE(sharesMatchAmount(none, bill.amount));

    std::vector<StaffShare> some{
        {"", "  ", d("10"), 7}, {"", "S02", d("60"), 9}, {"", "S03", d("40"), 2}};
    // The first row has a blank staff number and is dropped with its 10. The other two are
    // numbered anew from 1 in place of 9 and 2, and their 60 + 40 match the 100 before tax, not
    // the 105 to be paid.
    finishStaffShares(some, "A00002", "S01", billTotals(d("100"), kTaxAdded, d("5"), 0));
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].salesno, "S02");
    EXPECT_EQ(some[0].pkno, 1);
    EXPECT_EQ(some[1].salesno, "S03");
    EXPECT_EQ(some[1].pkno, 2);
    EXPECT_EQ(some[1].tradeno, "A00002");
    EXPECT_TRUE(sharesMatchAmount(some, d("100")));

    // The split key leaves a rounding difference for the user to correct.
    const Decimal each = evenShare(d("100"), 3, 0);
    EXPECT_EQ(each, d("33"));
    // 3 x 33 is 99, one short of 100, so the shares do not match until one of them is raised to
    // 34.
    std::vector<StaffShare> split{{"", "S1", each, 0}, {"", "S2", each, 0}, {"", "S3", each, 0}};
    EXPECT_FALSE(sharesMatchAmount(split, d("100")));
    split[2].comm = d("34");
    EXPECT_TRUE(sharesMatchAmount(split, d("100")));
    EXPECT_EQ(evenShare(d("100"), 3, 2), d("33.33"));
    // With nobody to share among, the result is zero and no division takes place.
    EXPECT_EQ(evenShare(d("100"), 0, 0), Decimal());
}

TEST(InvoiceRollRules, PeriodsAreTwoMonthsFromAnOddMonth)
{
    // The year is counted from 1911 and gets no leading zero: 2024 becomes 113, and 2010 becomes
    // 99, which makes the text four characters long.
    EXPECT_EQ(rocYearMonth(2024, 1), "11301");
    EXPECT_EQ(rocYearMonth(2010, 12), "9912");
    struct Case {
        int year, month;
        const char *first, *last, *firstDay, *lastDay;
    };
    // An even month belongs to the period begun the month before, so April and March give the same
    // period. The last day follows the calendar: 29 February in 2024, 28 in 2023.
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
    // March fits the roll's months, but 2023 gives 11203, which lies before 11303: the year counts
    // too.
    EXPECT_FALSE(rollServesMonth("11303", "11304", 2023, 3));
}

TEST(InvoiceRollRules, NumbersRunFromTheFirstToTheLastThenNoData)
{
    auto roll = newInvoiceRoll("AB", "00000051", "00000100");
    ASSERT_TRUE(roll);
    // The counters hold the last number used, so a new roll starts one below its first number: 50
    // for a roll from 51.
    EXPECT_EQ(roll->nowcount2, "00000050");
    EXPECT_EQ(roll->nowcount3, "00000050");
    EXPECT_EQ(roll->init3, "00000051");
    EXPECT_EQ(roll->final2, "00000100");
    // Peeking does not move the counter, as the take that follows gives the same number. Without a
    // roll the answer is an empty string.
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "AB00000051");
    EXPECT_EQ(peekInvoiceNumber(nullptr, false), "");

    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000051");
    EXPECT_EQ(roll->nowcount2, "00000051");
    // Odd and even numbers are taken for different kinds, yet the series has no gap, because both
    // kinds draw on one range. The text built here fits two-digit numbers, so the loop ends at 99.
    for (int n = 52; n < 100; ++n)
        ASSERT_EQ(takeInvoiceNumber(*roll, n % 2 == 0), "AB000000" + std::to_string(n));
    EXPECT_EQ(roll->clsmark, 0);
    // Taking the last number closes the roll at once; clsmark is not left for the next, failing
    // take to set.
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000100");
    EXPECT_EQ(roll->clsmark, 1);
    const InvoiceRoll before = *roll;
    EXPECT_EQ(takeInvoiceNumber(*roll, false), kNoInvoiceNumber);
    EXPECT_EQ(roll->nowcount2, before.nowcount2);
    EXPECT_EQ(takeInvoiceNumber(*roll, true), kNoInvoiceNumber);

    // A roll whose count is not eight digits gives none.
    roll->nowcount3 = roll->nowcount2 = "";
    EXPECT_EQ(takeInvoiceNumber(*roll, true), kNoInvoiceNumber);
    // Where taking reports kNoInvoiceNumber, peeking gives an empty string.
    EXPECT_EQ(peekInvoiceNumber(&*roll, true), "");
}

TEST(InvoiceRollRules, ARollAsBoughtHandsEachNumberOutOnceWhicheverKindTakesIt)
{
    // A three-part and a two-part sale from the same new roll.
    auto roll = newInvoiceRoll("AB", "00000051", "00000100");
    ASSERT_TRUE(roll);
    // True asks for a three-part invoice and false for a two-part one. While both kinds have the
    // same range, a take for one moves both counters, which is why the two-part peek below shows
    // 52.
    EXPECT_EQ(takeInvoiceNumber(*roll, true), "AB00000051");
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "AB00000052");
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "AB00000052");
    EXPECT_EQ(takeInvoiceNumber(*roll, true), "AB00000053");
    EXPECT_EQ(roll->nowcount2, "00000053");
    EXPECT_EQ(roll->nowcount3, "00000053");

    // A number a bill carries already is passed over, by either kind.
    const std::set<std::string> onBills{"AB00000054", "AB00000055", "AB00000057"};
    // Asked about each candidate until one is free: after 53 the numbers 54 and 55 are on bills
    // and 56 is given, then 57 is passed over for 58.
    const auto onBill = [&](std::string_view n) { return onBills.count(std::string(n)) > 0; };
    EXPECT_EQ(takeInvoiceNumber(*roll, false, onBill), "AB00000056");
    EXPECT_EQ(takeInvoiceNumber(*roll, true, onBill), "AB00000058");
    // When every number left is on a bill, the roll has none to give and stays as it was.
    roll->nowcount2 = roll->nowcount3 = "00000098";
    // 99 and 100 are still left, but the check refuses both. The counter stays at 98 and the roll
    // stays open, so a refused search uses up no number.
    const InvoiceRoll before = *roll;
    EXPECT_EQ(takeInvoiceNumber(*roll, false, [](std::string_view) { return true; }),
              kNoInvoiceNumber);
    EXPECT_EQ(roll->nowcount2, before.nowcount2);
    EXPECT_EQ(roll->clsmark, 0);

    // Two disjoint ranges entered for the two kinds stay two counters.
    InvoiceRoll two = *newInvoiceRoll("CD", "00000001", "00000050");
    // The two-part range becomes 101 to 150, apart from 1 to 50 for three-part. The counter is set
    // to 100, one below its first number, and from then on each kind moves its own counter.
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
    auto roll = newInvoiceRoll("CD", "00000000", "00000010");
    ASSERT_TRUE(roll);
    // A range that starts at zero cannot have a counter one below it, so the counter starts at
    // zero and the first number given is 1.
    EXPECT_EQ(roll->nowcount2, "00000000");
    roll->rphead2 = "AB";
    // With rfixmark set, a two-part sale takes its number from the three-part track CD and moves
    // nowcount3; the two-part track AB and its counter are left alone.
    roll->rfixmark = 1;
    EXPECT_EQ(peekInvoiceNumber(&*roll, false), "CD00000001");
    EXPECT_EQ(takeInvoiceNumber(*roll, false), "CD00000001");
    EXPECT_EQ(roll->nowcount3, "00000001");
    EXPECT_EQ(roll->nowcount2, "00000000");

    // The track has to be two characters and both numbers eight digits; an empty or longer track,
    // seven digits or a letter among them gives no roll.
    EXPECT_FALSE(newInvoiceRoll("", "00000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("ABC", "00000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("AB", "0000001", "00000050"));
    EXPECT_FALSE(newInvoiceRoll("AB", "00000001", "0000005x"));
    EXPECT_TRUE(isInvoiceDigits("12345678"));
    EXPECT_FALSE(isInvoiceDigits("1234567 "));
}

TEST(InvoiceRollRules, PurchaseAddsTwoTrackLinesOncePerTrack)
{
    auto lines = periodLinesForPurchase({}, "AB");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineNo, Decimal(1));
    EXPECT_EQ(lines[0].taxtype, "2");
    EXPECT_EQ(lines[1].lineNo, Decimal(2));
    EXPECT_EQ(lines[1].taxtype, "3");
    EXPECT_EQ(lines[1].recphead, "AB");

    // The result holds just the lines to add, so a track already present gives an empty list. For
    // a new track the line numbers go on from the existing ones, here 3 and 4.
    EXPECT_TRUE(periodLinesForPurchase(lines, "AB").empty());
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
    // The number part of the last serial is raised by one and put behind the given head. An empty
    // last serial starts at 1.
    const Serial serials[] = {
        {"A00041", "A", 5, "A00042"},        {"", "C", 5, "C00001"}, {"C00100", "C", 5, "C00101"},
        {"A00041", "B", 5, "B00042"}, // a new head continues the serial
        {"A99998", "A", 5, "A99999"},        {"A99999", "A", 5, ""}, // full: no carry into the head
        {"PP0000012", "PP", 7, "PP0000013"},
    };
    for (const auto& s : serials) {
        SCOPED_TRACE(s.last);
        const auto next = nextSerialNumber(s.last, s.head, s.digits);
        EXPECT_EQ(next.value_or(""), s.next);
    }

    // The period takes the place of the head: with no last number the count starts at 01, and past
    // 99 with two digits there is no next number.
    EXPECT_EQ(nextPeriodNumber("", "20240315", 2).value_or(""), "2024031501");
    EXPECT_EQ(nextPeriodNumber("2024031507", "20240315", 2).value_or(""), "2024031508");
    EXPECT_FALSE(nextPeriodNumber("2024031599", "20240315", 2));
    EXPECT_EQ(nextPeriodNumber("24030012", "2403", 4).value_or(""), "24030013");
    // A last number from another period is an error of the caller, not a reason to start again at
    // 1, so the matching row has to be found first.
    EXPECT_THROW(nextPeriodNumber("2024031607", "20240315", 2), std::invalid_argument);

    const std::vector<std::string> rows{"2024031502", "2024031601", "2024031505"};
    // Rows 0 and 2 both belong to the 15th, with 02 and 05, and the row with 05 is chosen. -1
    // means the period has no row yet.
    EXPECT_EQ(periodCounterRow(rows, "20240315", 2), 2);
    EXPECT_EQ(periodCounterRow(rows, "20240316", 2), 1);
    EXPECT_EQ(periodCounterRow(rows, "20240317", 2), -1);
    // A month counter and a day counter that begin alike stay apart.
    const std::vector<std::string> mixed{"240315001", "24030012"};
    // The length tells them apart: 240315001 also begins with 2403, but a four-digit period with
    // four counting digits makes eight characters, and it has nine.
    EXPECT_EQ(periodCounterRow(mixed, "2403", 4), 1);
    EXPECT_EQ(periodCounterRow(mixed, "240315", 3), 0);
}

TEST(ShiftRules, NewShiftNumbers)
{
    // Shift numbers are six digits with leading zeros; an empty last number starts the count at 1,
    // and a carry keeps the width, as 000999 shows.
    EXPECT_EQ(nextShiftNo(""), "000001");
    EXPECT_EQ(nextShiftNo("000041"), "000042");
    EXPECT_EQ(nextShiftNo("000999"), "001000");
}
