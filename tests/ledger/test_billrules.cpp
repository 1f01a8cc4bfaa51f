// Rules of a bill's rows, checked against worked examples.
#include "ledger/billrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace memberpos::ledger;
using memberpos::text::Decimal;

namespace {

// The parse result is dereferenced unchecked, so the text must be a well-formed decimal literal.
Decimal d(const char* s)
{
    return *Decimal::parse(s);
}

} // namespace

TEST(BillRules, TotalsFromLinesByTaxKind)
{
    // A BillLine is written as quantity, price and points per unit. The rate is a percentage, so
    // "5" on 1000 means 50, and decimals is the number of places that amounts are rounded to.
    struct Case {
        std::vector<BillLine> lines;
        int taxmark;
        const char* rate;
        int decimals;
        const char *amount, *tax, *tamount;
    };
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
        // The rate is passed for the included and exempt kinds too, where it must have no effect:
        // both leave tax at 0 and tamount equal to amount.
        const BillTotals t = billTotals(c.lines, c.taxmark, d(c.rate), c.decimals);
        // The expected texts pass through the same parse, so Decimal values are compared here and
        // not strings.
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
    // In the sixth place the product 0.0000045 is 4.5 units and goes half away to 5. In the fifth
    // it is 0.45 of a unit, which gives 0, and an intermediate rounding to 0.000005 would have
    // turned that into 0.00001.
    EXPECT_EQ(lineAmount(d("0.009"), d("0.0005"), 6), d("0.000005"));
    EXPECT_EQ(linePoints(d("2"), d("5"), 0), d("10"));
    // The sign of the points follows the quantity, so a returned line takes back what the sale
    // gave.
    EXPECT_EQ(linePoints(d("-2"), d("5"), 0), d("-10"));
    // 1.5 x 0.3333 = 0.49995, which is 0.5 at one place.
    EXPECT_EQ(linePoints(d("1.5"), d("0.3333"), 1), d("0.5"));
    const std::vector<BillLine> lines{{d("2"), d("100"), d("5")}, {d("1"), d("50"), d("-3")}};
    // Prices take no part in the points: 2 x 5 + 1 x -3 = 7. A line with negative points lowers
    // the bill's sum.
    EXPECT_EQ(billPoints(lines, 0), d("7"));
    // A product no amount field can hold is refused, not wrapped round.
    EXPECT_THROW(lineAmount(d("9000000000"), d("9000000000"), 0), std::overflow_error);
}

TEST(BillRules, TendersChangeCashDueAndSettledAmount)
{
    // In the four rows cashDue equals the cash tendered less the change: 880 - 0, 800 - 0, 1000 -
    // 50 and 900 + 100. A change to the sign of changeGiven therefore shows up in cashDue as well.
    struct Case {
        const char* name;
        Tenders t;
        const char *tamount, *change, *cashDue, *settled;
    };
    // 880 + 20 + 100 covers the 1000 exactly, so there is no change. The settled amount leaves out
    // both the discount and the charged part: 1000 - 20 - 100 = 880.
    Tenders a;
    a.cashpay = d("880");
    a.discount = d("20");
    a.debtamt = d("100");
    // Unlike a discount or a charge, othpay3 counts as settled: 800 in cash and 200 written off
    // give 1000.
    Tenders b;
    b.othpay3 = d("200");
    b.cashpay = d("800");
    // 1000 + 50 is 50 over the total, and the excess comes out of the cash: 950 stays due in cash
    // and the card's 50 makes the settled amount 1000 again.
    Tenders c;
    c.cashpay = d("1000");
    c.crdpay = d("50");
    // Tenders below the total give a negative change instead of an error. Taking -100 away from
    // the 900 tendered makes the cash due the full 1000.
    Tenders shortPaid;
    shortPaid.cashpay = d("900");
    const Case cases[] = {
        {"cash, discount and charge", a, "1000", "0", "880", "880"},
        {"prepaid write-off", b, "1000", "0", "800", "1000"},
        {"change on cash", c, "1000", "50", "950", "1000"},
        {"not yet covered", shortPaid, "1000", "-100", "1000", "1000"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(changeGiven(cs.t, d(cs.tamount)), d(cs.change));
        EXPECT_EQ(cashDue(cs.t, d(cs.tamount)), d(cs.cashDue));
        EXPECT_EQ(settledAmount(cs.t, d(cs.tamount)), d(cs.settled));
    }
}

TEST(BillRules, RemarkAndShiftName)
{
    // Change of 0 leaves the bare word without an amount. Otherwise the amount is printed with the
    // given number of places, so 12.5 at two places reads 12.50.
    EXPECT_EQ(saleRemark(d("0"), 0), "前檯");
    EXPECT_EQ(saleRemark(d("50"), 0), "前檯收銀找零:50");
    EXPECT_EQ(saleRemark(d("12.5"), 2), "前檯收銀找零:12.50");

    // A stored name holds at most 10 bytes, with a Chinese character counted as two and an ASCII
    // one as one. A character that would straddle the limit is dropped whole, so the result can be
    // 9 bytes long, as with one letter and four characters.
    struct Case {
        const char* name;
        const char* stored;
    };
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

TEST(LineRules, DiscountLinesSpreadOverTheLinesBeforeThem)
{
    // The code that marks a line as a discount is passed to the spread as an argument, so the
    // cases can use one of their own.
    const char* dis = "DIS";
    struct L {
        const char* goodno;
        const char* qty;
        const char* price;
        const char* expected; // disprice after the spread
    };
    // Each case gives the lines in bill order, and that order matters: a discount reaches back
    // over the goods lines before it and leaves later ones alone.
    struct Case {
        const char* name;
        int decimals;
        std::vector<L> lines;
    };
    // Shares follow the net line amounts: 100 over 300 and 200 gives 100 x 300 / 500 = 60, and the
    // last line takes the remaining 40. After that the nets are 240 and 160, so a second discount
    // of 50 adds 30 and 20, which makes 90 and 60. With amount decimals a share is still a whole
    // unit: 10 x 100.50 / 200 = 5.025 gives 5.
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
        // The lines start with a disprice of 999, so the spread has to reset each of them,
        // including discount lines and goods that get no share, where 0 is expected.
        spreadDiscounts(lines, dis, c.decimals);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].disprice, d(c.lines[i].expected)) << "line " << i + 1;
    }

    // Without a discount code nothing is a discount line, not even a line without a code.
    std::vector<SpreadLine> blank{{"G1", d("1"), d("300"), {}}, {"", d("1"), d("-100"), {}}};
    spreadDiscounts(blank, "", 0);
    // Had the empty code matched the second line, G1 would carry a share of 100 here.
    EXPECT_EQ(blank[0].disprice, Decimal());
}

TEST(StaffShareRules, SaveFinishesTheShares)
{
    // The operator's share of a bill of 1000 plus 5% tax is the 1000 the check holds the
    // shares to, not the 1050 paid.
    const BillTotals bill = billTotals(d("1000"), kTaxAdded, d("5"), 0);
    // The setup must really produce a tax on top; with equal amounts the test could not tell which
    // of the two the share is taken from.
    ASSERT_EQ(bill.tamount, d("1050"));
    std::vector<StaffShare> none;
    // An empty list gets one row for the given salesperson with the whole amount before tax,
    // numbered 1 and stamped with the bill's number.
    finishStaffShares(none, "A00001", "S01", bill);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].tradeno, "A00001");
    EXPECT_EQ(none[0].salesno, "S01");
    EXPECT_EQ(none[0].comm, d("1000"));
    EXPECT_EQ(none[0].pkno, 1);
    EXPECT_TRUE(sharesMatchAmount(none, bill.amount));

    // The row with a blank salesno is dropped along with its 10, which leaves 60 + 40 = 100. The
    // pkno values 7, 9 and 2 are replaced by 1 and 2 in list order.
    std::vector<StaffShare> some{
        {"", "  ", d("10"), 7}, {"", "S02", d("60"), 9}, {"", "S03", d("40"), 2}};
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
    std::vector<StaffShare> split{{"", "S1", each, 0}, {"", "S2", each, 0}, {"", "S3", each, 0}};
    // Three shares of 33 make 99, so the check fails until one of them is raised to 34.
    EXPECT_FALSE(sharesMatchAmount(split, d("100")));
    split[2].comm = d("34");
    EXPECT_TRUE(sharesMatchAmount(split, d("100")));
    EXPECT_EQ(evenShare(d("100"), 3, 2), d("33.33"));
    // A split among no people answers 0 instead of dividing by zero.
    EXPECT_EQ(evenShare(d("100"), 0, 0), Decimal());
}

TEST(ShiftRules, NewShiftNumbers)
{
    // No previous number starts the count at 1. The result keeps six digits with leading zeros,
    // also across a carry such as 000999 to 001000.
    EXPECT_EQ(nextShiftNo(""), "000001");
    EXPECT_EQ(nextShiftNo("000041"), "000042");
    EXPECT_EQ(nextShiftNo("000999"), "001000");
}
