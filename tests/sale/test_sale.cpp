// The open sale without a screen, on both storage engines: its lines, its typed state,
// and the totals by the one rule, the figures shown equal to the figures stored.
#include "sale/settings_positions.h"
#include "support/sale_fixture.h"

namespace memberpos::test {
namespace {

using sale::TaxKind;
using text::Decimal;

// The text must be a valid decimal, since the parse result is dereferenced without a check.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Within this namespace the plain name Sale is this fixture; the class under test is written
// sale::Sale. The goods cover earned points (G1), no points (G2), a price that forces rounding
// (G3), deducted points (P2) and a negative price (D).
class Sale : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        // The base set-up may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        set(marks::discount_goodno, "D");
        addGoods({.goodno = "G1",
                  .goodname = "可樂",
                  .pointtype = 2,
                  .pointqty = "3",
                  .listprice = "100"});
        addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "33"});
        addGoods({.goodno = "G3", .goodname = "茶", .listprice = "3.35"});
        addGoods({.goodno = "P2", .goodname = "扣點", .pointtype = 3, .pointqty = "5"});
        addGoods({.goodno = "D", .goodname = "折讓", .listprice = "-30"});
    }
};

struct Line {
    const char* code;
    const char* qty;
    const char* price; // nullptr: the list price
};

// One sale and its expected totals. The rate is in percent, and the numbers are texts so that they
// reach Decimal exactly, without passing through a double.
struct TotalsCase {
    const char* name;
    TaxKind kind;
    int amountDecimals;
    const char* rate;
    std::vector<Line> lines;
    // A point discount line of that price and points, after the lines.
    const char* pointDiscount;
    // Read only when pointDiscount is set, and must then be a valid number too.
    const char* pointDiscountPoints;
    const char *points, *amount, *tax, *tamount;
};

TEST_P(Sale, TotalsShownAreTheTotalsStored)
{
    // Tax is worked out on the summed amount, not line by line, and rounded to the amount
    // decimals: 133 x 5% = 6.65 gives 7, and 70 x 5% = 3.5 gives 4. A negative sum rounds by size,
    // so -33 x 5% = -1.65 gives -2. In the two-decimal case 1.5 x 3.35 = 5.025 becomes 5.03 first,
    // and its tax 0.2515 becomes 0.25. The point discount case sums 6 earned, 5 deducted and 10
    // spent to -9.
    const TotalsCase cases[] = {
        {"three-part: tax on top, rounded",
         TaxKind::Added,
         0,
         "5",
         {{"G1", "1", nullptr}, {"G2", "1", nullptr}},
         nullptr,
         nullptr,
         "3",
         "133",
         "7",
         "140"},
        {"two-part: tax in the prices",
         TaxKind::Included,
         0,
         "5",
         {{"G1", "1", nullptr}, {"G2", "1", nullptr}},
         nullptr,
         nullptr,
         "3",
         "133",
         "0",
         "133"},
        {"zero tax",
         TaxKind::Exempt,
         0,
         "5",
         {{"G1", "2", nullptr}},
         nullptr,
         nullptr,
         "6",
         "200",
         "0",
         "200"},
        {"no kind set: nothing added",
         TaxKind::None,
         0,
         "5",
         {{"G1", "1", nullptr}},
         nullptr,
         nullptr,
         "3",
         "100",
         "0",
         "100"},
        {"a discount line lowers the taxed amount",
         TaxKind::Added,
         0,
         "5",
         {{"G1", "1", nullptr}, {"D", "1", nullptr}},
         nullptr,
         nullptr,
         "3",
         "70",
         "4",
         "74"},
        {"a point discount spends points",
         TaxKind::Added,
         0,
         "5",
         {{"G1", "2", nullptr}, {"P2", "1", nullptr}},
         "-20",
         "-10",
         "-9",
         "180",
         "9",
         "189"},
        {"a return counts negative",
         TaxKind::Added,
         0,
         "5",
         {{"G1", "1", nullptr}, {"G2", "-1", nullptr}},
         nullptr,
         nullptr,
         "3",
         "67",
         "3",
         "70"},
        {"a return alone",
         TaxKind::Added,
         0,
         "5",
         {{"G2", "-1", nullptr}},
         nullptr,
         nullptr,
         "0",
         "-33",
         "-2",
         "-35"},
        {"amounts to two decimals",
         TaxKind::Added,
         2,
         "5",
         {{"G3", "1.5", nullptr}},
         nullptr,
         nullptr,
         "0",
         "5.03",
         "0.25",
         "5.28"},
        {"a rate of the settings",
         TaxKind::Added,
         0,
         "5.5",
         {{"G2", "3", "10"}},
         nullptr,
         nullptr,
         "0",
         "30",
         "2",
         "32"},
    };
    for (const TotalsCase& k : cases) {
        SCOPED_TRACE(k.name);
        set(marks::amount_decimals, std::to_string(k.amountDecimals).c_str());
        sale::Sale& s = openSale();
        // The last entry repeats the amount_decimals setting made above, so the sale and the
        // settings agree on the rounding.
        s.decimals = {0, 3, k.amountDecimals};
        s.taxKind = k.kind;
        s.setHeader("taxrate", dec(k.rate));
        for (const Line& l : k.lines)
            appendGoods(l.code, l.qty, l.price);
        if (k.pointDiscount)
            s.appendDiscountLine(QStringLiteral("D"), QStringLiteral("P"),
                                 QStringLiteral("點數折抵"), dec(k.pointDiscount), Decimal(1),
                                 dec(k.pointDiscountPoints));
        const sale::SaleTotals shown = s.applyTotals();
        // The count is of lines, not of pieces: the zero-tax case sells two of G1 and still counts
        // 1. The point discount is a line of its own.
        EXPECT_EQ(shown.count, int(k.lines.size()) + (k.pointDiscount ? 1 : 0));
        EXPECT_EQ(shown.points, dec(k.points));
        EXPECT_EQ(shown.amount, dec(k.amount));
        EXPECT_EQ(shown.tax, dec(k.tax));
        EXPECT_EQ(shown.tamount, dec(k.tamount));

        // Saving comes after applyTotals, so the stored row can be compared with the very figures
        // that were shown.
        const auto number = save();
        ASSERT_TRUE(number) << why.toStdString();
        const std::string bill = "'" + number->toStdString() + "'";
        const auto stored = [&](const char* f) {
            return dec(
                one(std::string("SELECT ") + f + " FROM outp WHERE tradeno = " + bill).c_str());
        };
        EXPECT_EQ(stored("amount"), shown.amount);
        EXPECT_EQ(stored("tax"), shown.tax);
        EXPECT_EQ(stored("tamount"), shown.tamount);
        EXPECT_EQ(stored("addpoint"), shown.points);
        // The kind is stored as its mark, and a sale without a kind is stored as 2, the same as a
        // tax-included one.
        EXPECT_EQ(one("SELECT taxmark FROM outp WHERE tradeno = " + bill),
                  std::to_string(sale::storedTaxmark(k.kind)));
    }
}

TEST_P(Sale, LinesAreKeyedNumberedAndRenumbered)
{
    set(marks::cost_method, "1");
    // The two costs differ so that the line reveals which one was taken.
    store->conn->exec("UPDATE goods SET cost = 40, scost = 45, pgoodno = 'PG' WHERE goodno = 'G1'");
    sale::Sale& s = openSale();
    appendGoods("G1");
    appendGoods("G2");
    appendGoods("P2");
    ASSERT_EQ(s.lineCount(), 3);
    EXPECT_EQ(s.lineNumber(0, "cost"), Decimal(45)) << "standard cost by the cost method";
    EXPECT_EQ(s.lineText(0, "goodno2"), QStringLiteral("PG"));
    EXPECT_EQ(s.lineNumber(0, "pointqty"), Decimal(3));
    EXPECT_EQ(s.lineNumber(2, "pointqty"), Decimal(-5)) << "a deducting goods' points are negative";
    // Lines are addressed from 0 while line_no counts from 1, so after the removal G2 at index 0
    // carries line_no 1.
    s.removeLine(0);
    ASSERT_EQ(s.lineCount(), 2);
    EXPECT_EQ(s.lineText(0, "goodno"), QStringLiteral("G2"));
    EXPECT_EQ(s.lineNumber(0, "line_no"), Decimal(1));
    EXPECT_EQ(s.lineNumber(1, "line_no"), Decimal(2));
    // Keys go on from the largest given, never reused.
    appendGoods("G1");
    // Keys 1 to 3 were given and the first was removed, so the new line gets key 4 but line number
    // 3. The header's imaxno keeps the largest key given.
    EXPECT_EQ(s.lineNumber(2, "pkno"), Decimal(4));
    EXPECT_EQ(s.lineNumber(2, "line_no"), Decimal(3));
    EXPECT_EQ(db::asInt(s.header().value("imaxno")), 4);
}

TEST_P(Sale, AStoredTicketsLinesAreCopiedAndItsKeysGoOn)
{
    sale::Sale& s = openSale();
    EXPECT_FALSE(s.copyTicketLines(QStringLiteral("T9"))) << "no such ticket";
    store->conn->exec("INSERT INTO outp (tradeno, imaxno) VALUES ('T1', 5)");
    // The rows go in against their line_no order, so the checks below show that the copy sorts by
    // line_no. Their keys 2 and 5 leave gaps.
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, goodno, tradeqty, saleprice) "
                      "VALUES ('T1', 5, 2, 'G2', 1, 33), ('T1', 2, 1, 'G1', 2, 100)");
    appendGoods("G3"); // what the sale held goes
    ASSERT_TRUE(s.copyTicketLines(QStringLiteral("T1")));
    ASSERT_EQ(s.lineCount(), 2);
    EXPECT_EQ(s.lineText(0, "goodno"), QStringLiteral("G1"));
    EXPECT_EQ(s.lineNumber(0, "pkno"), Decimal(2));
    EXPECT_EQ(s.lineText(1, "goodno"), QStringLiteral("G2"));
    EXPECT_EQ(s.lineText(1, "tradeno"), QString()) << "the bill number is the sale's own";
    // Two of G1 at 100 and one G2 at 33 make 233; the G3 line held before the copy no longer
    // counts.
    EXPECT_EQ(s.applyTotals().amount, Decimal(233));
    appendGoods("G1");
    // The copied keys are kept and numbering goes on after 5; the gaps at 1, 3 and 4 are not
    // filled.
    EXPECT_EQ(s.lineNumber(2, "pkno"), Decimal(6));
}

TEST_P(Sale, TheSavePreparesEachLineFromItsGoods)
{
    set(marks::einvoice_wizard, "1");
    set(marks::einvoice_format, "1");
    store->conn->exec("UPDATE goods SET cost = 40 WHERE goodno = 'G1'");
    sale::Sale& s = openSale();
    s.decimals = {0, 2, 0};
    s.taxKind = TaxKind::Included;
    s.memberNo = QStringLiteral("C1");
    s.setHeader("idno", std::string("12345675"));
    // Sold at 90 against a list price of 100, which gives the discount rate of 90 checked below.
    appendGoods("G1", "2", "90");
    appendGoods("G2", "0"); // an empty line: it goes
    s.applyTotals();
    // The callback returns a reference, so the row is kept in a static that outlives the call.
    // Each lookup overwrites it, so a returned row holds good only until the next one. A code that
    // is not found yields an empty optional.
    s.prepareForSave([this](const QString& code) -> const std::optional<masters::GoodsRow>& {
        static std::optional<masters::GoodsRow> row;
        const auto l = masters::goodsByCode(*store->conn, code);
        row = l.status == masters::GoodsFound::Found ? std::optional(l.row) : std::nullopt;
        return row;
    });
    ASSERT_EQ(s.lineCount(), 1);
    EXPECT_EQ(s.lineText(0, "goodname2"), QStringLiteral("可樂"));
    EXPECT_EQ(s.lineNumber(0, "gamount"), Decimal(180));
    EXPECT_EQ(s.lineNumber(0, "cost"), Decimal(40));
    EXPECT_EQ(s.lineNumber(0, "saleprice2"), Decimal(100));
    EXPECT_EQ(s.lineNumber(0, "discrate"), Decimal(90));
    // 90 / 1.05 = 85.714, kept to two decimals.
    EXPECT_EQ(s.lineNumber(0, "tax2price"), dec("85.71")) << "net of 5% for a buyer's number";
    EXPECT_EQ(s.lineText(0, "ctmno"), QStringLiteral("C1"));
    EXPECT_EQ(s.lineText(0, "tradedate"), QStringLiteral("2024-05-20"));
    // The tax-included total of 180 is split as 180 / 1.05 = 171.4, so 171, and the remaining 9 is
    // the tax.
    EXPECT_EQ(s.headerNumber("saleamo"), Decimal(171));
    EXPECT_EQ(s.headerNumber("tax3"), Decimal(9));
    EXPECT_EQ(s.headerNumber("taxmark"), Decimal(2));
    EXPECT_EQ(s.shares().rowCount(), 1) << "without shares the operator takes the total";
    EXPECT_EQ(s.shares().text("salesno"), "U01");
}

TEST(SaleState, TaxKindsAreTypedNotTexts)
{
    struct Kind {
        TaxKind kind;
        int stored, invoice;
        const char* text;
    };
    // The stored mark and the invoice mark differ for None alone, which is stored as 2 but
    // invoiced as 3.
    for (const Kind& k : {Kind{TaxKind::Added, 1, 1, "三聯"}, Kind{TaxKind::Included, 2, 2, "二聯"},
                          Kind{TaxKind::Exempt, 3, 3, "零稅"}, Kind{TaxKind::None, 2, 3, ""}}) {
        EXPECT_EQ(sale::storedTaxmark(k.kind), k.stored) << k.text;
        EXPECT_EQ(sale::invoiceTaxmark(k.kind), k.invoice) << k.text;
        EXPECT_EQ(sale::taxKindText(k.kind), QString::fromUtf8(k.text));
        // None shares the stored mark 2 with Included, so it cannot be read back from its mark and
        // is left out of the round trip. Mark 0 is what reads back as None.
        if (k.kind != TaxKind::None) {
            EXPECT_EQ(sale::taxKindOfMark(k.stored), k.kind);
        }
    }
    EXPECT_EQ(sale::taxKindOfMark(0), TaxKind::None);
}

// The TEST_P bodies above need this instantiation to run; the plain TEST on tax kinds does not
// depend on it.
MEMBERPOS_BOTH_ENGINES(Sale);

} // namespace
} // namespace memberpos::test
