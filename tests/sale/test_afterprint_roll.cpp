// The roll invoice: the 24-byte text of the forms over the edge cases of the page breaks,
// card payment, line kinds, the levy and the store block, the command bytes of both
// printer models, and a stored bill printed from the counter whose bytes are read at the
// far end of a socat pty.
#include "counter/counter_fixture.h"
#include "counter/settings_positions.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/afterprint.h"
#include "sale/afterprint_roll.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"

#include <QFile>

namespace memberpos::test {
namespace {

using sale::RollBill;
using sale::RollLine;
using sale::RollStore;
using text::Decimal;

// The parse result is dereferenced without a check, so s must be a valid decimal literal.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Width is counted in Big5 bytes, where a Chinese character takes two: 可樂1 is 5 bytes wide and
// gets 19 spaces after it.
std::string line(const std::string& s)
{
    return text::big5Pad(s, 24);
}

// A closing line's content: the label, then the amount ending at byte 24.
std::string closingText(const std::string& label, const std::string& amount)
{
    // The label is measured in Big5 bytes, the amount by size() because it is plain ASCII. 合計: is
    // 5 and $300 is 4, which leaves 15 spaces. The two together must not exceed 24, since the
    // space count cannot go below zero.
    return label + std::string(24 - text::big5Width(label) - amount.size(), ' ') + amount;
}

// The base bill of the text tests: 300 due, 500 in cash, 200 back, with no card, levy or other
// payment. Tests change their own copy. The closing lines are expected from these fields and not
// from the goods, so the total stays at 300 whatever goods() returns.
RollBill bill()
{
    RollBill b;
    b.tradedate = QDate(2024, 5, 20);
    b.tradetime = QTime(12, 34);
    b.idno = QStringLiteral("12345678");
    b.salesno = QStringLiteral("U01");
    b.tradeno = QStringLiteral("A000000001");
    b.muamt = dec("300");
    b.cashpay = dec("500");
    b.retcash = dec("200");
    return b;
}

// Names are numbered from 1 so that a test can tell which line landed where. The two empty members
// are the line kind and the levy, which individual cases fill in.
std::vector<RollLine> goods(int n)
{
    std::vector<RollLine> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back({QStringLiteral("可樂%1").arg(i + 1), {}, dec("100"), {}, dec("1")});
    return out;
}

// For tests that need only the lines: prices and quantities without decimals, and the form ends
// dropped.
std::vector<std::string> textOf(const RollBill& b, const std::vector<RollLine>& l)
{
    return sale::rollInvoiceText(b, l, 0, 0).lines;
}

TEST(RollInvoice, ThreeLinesOnOneForm)
{
    const auto t = sale::rollInvoiceText(bill(), goods(3), 0, 0);
    // The 14 lines are 3 of heading, 2 for each of the 3 goods and 5 of closing. The
    // other-payments line is expected even at $0. formEnds holds the index of a form's last line
    // with content, here 13.
    const std::vector<std::string> expected{
        line("20240520 12:34      "),     line("統編:12345678 人員:U01"),
        line("序:A000000001 頁:1/1"),     line("可樂1"),
        line("$100*1              100T"), line("可樂2"),
        line("$100*1              100T"), line("可樂3"),
        line("$100*1              100T"), closingText("合計:", "$300"),
        closingText("其它收款:", "$0"),   closingText("應收:", "$300"),
        closingText("收現:", "$500"),     closingText("找零:", "$200"),
    };
    EXPECT_EQ(t.lines, expected);
    EXPECT_EQ(t.formEnds, (std::vector<std::size_t>{13}));
    for (const auto& l : t.lines)
        EXPECT_EQ(text::big5Width(l), 24u) << l;
    // The change line is line 14: the form is fed 25 - 14 + 7 = 18 lines.
    const QByteArray bytes = sale::rollInvoiceBytes(t, 1, {});
    // The reset comes first. The empty store block then goes out as a single feed of four lines
    // (1B 64 04) instead of four blank lines.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B\x40\x1B\x64\x04", 5)));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\n\x1B\x64\x12\x1B\x6F\x0C", 7)));
}

TEST(RollInvoice, FormBreaks)
{
    // A form takes seven goods lines, and a bill without goods still needs one form. The pairs 7/8
    // and 14/15 sit on either side of a break.
    EXPECT_EQ(sale::rollForms(0), 1);
    EXPECT_EQ(sale::rollForms(7), 1);
    EXPECT_EQ(sale::rollForms(8), 2);
    EXPECT_EQ(sale::rollForms(14), 2);
    EXPECT_EQ(sale::rollForms(15), 3);

    // Seven goods fill the form's goods area exactly, so neither a second page nor the
    // continuation mark may appear.
    const auto seven = textOf(bill(), goods(7));
    EXPECT_EQ(seven[2], line("序:A000000001 頁:1/1"));
    for (const auto& l : seven)
        EXPECT_EQ(l.find("續下頁"), std::string::npos);

    // With eight goods, the first form holds 3 heading lines, 14 goods lines and the continuation
    // mark at index 17. Blank lines at 18 to 24 fill it to 25, so the second form starts at index
    // 25 with its own heading and the eighth item.
    const auto t = sale::rollInvoiceText(bill(), goods(8), 0, 0);
    EXPECT_EQ(t.lines[2], line("序:A000000001 頁:1/2"));
    EXPECT_EQ(t.lines[17], line("                *續下頁*"));
    for (int i = 18; i < 25; ++i)
        EXPECT_EQ(t.lines[std::size_t(i)], std::string(24, ' ')) << i;
    EXPECT_EQ(t.lines[25], line("20240520 12:34 機:"));
    EXPECT_EQ(t.lines[26], line("統編:12345678 人員:U01"));
    EXPECT_EQ(t.lines[27], line("序:A000000001 頁:2/2"));
    EXPECT_EQ(t.lines[28], line("可樂8"));
    EXPECT_EQ(t.lines.back(), closingText("找零:", "$200"));
    EXPECT_EQ(t.formEnds, (std::vector<std::size_t>{17, t.lines.size() - 1}));

    // The continuation line is line 18: fed 14; the blank lines are not sent but counted,
    // and the blank store block comes again before the second form.
    const QByteArray rpu = sale::rollInvoiceBytes(t, 1, {});
    // The feed after the mark follows the same sum as on a last form: 25 - 18 + 7 = 14, which is
    // 0x0E. After it come the form end, the four-line feed for the empty store block and the
    // second heading.
    const QByteArray cont = QByteArray::fromStdString(text::toBig5(t.lines[17])) +
                            "\n\x1B\x64\x0E\x1B\x6F\x0C" + QByteArray("\x1B\x64\x04", 3) +
                            QByteArray::fromStdString(text::toBig5(t.lines[25])) + "\n";
    EXPECT_TRUE(rpu.contains(cont));
    // The feed depends on the position within the last form, not on the total. Here 35 lines give
    // 35 % 25 = 10, so the printer is fed 25 - 10 + 7 = 22 lines.
    const int last = int(t.lines.size());
    EXPECT_TRUE(
        rpu.endsWith(QByteArray("\x1B\x64", 2) + char(25 - last % 25 + 7) + "\x1B\x6F\x0C"));

    // Model 2 gets no line feeds: each line is sent at its full 24 bytes, so the empty store block
    // has to be sent as 4 * 24 = 96 spaces. Each form closes with 1B 0C.
    const QByteArray wp = sale::rollInvoiceBytes(t, 2, {});
    EXPECT_TRUE(wp.startsWith(QByteArray("\x1B\x40", 2) + QByteArray(96, ' ') +
                              QByteArray::fromStdString(text::toBig5(t.lines[0]))));
    EXPECT_EQ(wp.count(QByteArray("\x1B\x0C", 2)), 2);
    EXPECT_FALSE(wp.contains('\n'));
    // 2 + 4 blank store lines twice + 31 lines with content, 24 bytes each, + 2 form ends.
    const int sent = int(std::count_if(t.lines.begin(), t.lines.end(), [](const std::string& l) {
        return l.find_first_not_of(' ') != std::string::npos;
    }));
    // With 28 lines sent this is 2 + 192 + 672 + 4 = 870 bytes. A line of the wrong width would
    // change the sum.
    EXPECT_EQ(wp.size(), 2 + 2 * 96 + sent * 24 + 2 * 2);
    // An unknown model yields no bytes at all, not even the reset.
    EXPECT_TRUE(sale::rollInvoiceBytes(t, 3, {}).isEmpty());
}

TEST(RollInvoice, LinesAndClosingKinds)
{
    // Each case names only the lines it affects, by index. The count covers the whole text, so an
    // extra or lost line is noticed even where no index looks.
    struct Case {
        const char* what;
        std::function<void(RollBill&, std::vector<RollLine>&)> change;
        std::vector<std::pair<std::size_t, std::string>> lines; // index -> expected
        std::size_t count;
    };
    // Three goods without changes give 14 lines; a card line adds one, the levy two. Cuts go by
    // whole characters: A and eleven Chinese characters make 23 bytes, the next would make 25, so
    // one space fills the line. Prices that lose their decimals are rounded, 12345.67 to 12346.
    const std::vector<Case> cases{
        {"card number shorter than four: all of it",
         [](RollBill& b, auto&) {
             // The blanks around the number are trimmed before the last four are taken. The card
             // line goes in at index 3 and moves the rest down by one, so the other-payments line
             // is found at 11 instead of 10.
             b.crdno = QStringLiteral(" 12 ");
             b.crdpay = dec("50");
         },
         {{3, "卡號末四碼:12"}, {11, closingText("其它收款:", "$50")}},
         15},
        {"card number: its last four",
         [](RollBill& b, auto&) {
             b.crdno = QStringLiteral("4311222233334444");
             b.crdpay = dec("50");
         },
         {{3, "卡號末四碼:4444"}},
         15},
        {"card number without a card amount: no card line",
         [](RollBill& b, auto&) { b.crdno = QStringLiteral("4444"); },
         {{3, "可樂1"}},
         14},
        {"a line kind: its first two bytes, the name cut to 22",
         [](RollBill&, auto& l) {
             // The first two bytes of 贈品 are the one character 贈. That leaves 22 bytes for the
             // name, which is eleven Chinese characters.
             l[0].okind = QStringLiteral("贈品");
             l[0].goodname = QStringLiteral("超級無敵好喝的冰涼可樂一瓶");
         },
         {{3, "贈超級無敵好喝的冰涼可樂"}},
         14},
        {"no kind: the name cut to 24 without splitting a character",
         [](RollBill&, auto& l) { l[0].goodname = QStringLiteral("A超級無敵好喝的冰涼可樂一瓶"); },
         {{3, "A超級無敵好喝的冰涼可樂 "}},
         14},
        {"levy and net unit price",
         [](RollBill& b, auto& l) {
             // The levy is taken out of the unit price: 100 - 2 = 98, and 98 * 3 = 294. In the
             // closing it has its own line between the two totals, 494 + 6 = 500.
             b.staxamo = dec("6");
             l[0].stax = dec("2");
             l[0].tradeqty = dec("3");
         },
         {{4, "$98.00*3            294T"},
          {9, closingText("合計:", "$494")},
          {10, closingText("健康捐:", "$6")},
          {11, closingText("總計:", "$500")}},
         16},
        {"decimals given up to fit",
         [](RollBill&, auto& l) { l[0].saleprice = dec("12345.67"); },
         {{4, "$12346*1          12346T"}},
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bill and goods are built anew for each case, so one case's change cannot reach the
        // next.
        RollBill b = bill();
        auto l = goods(3);
        c.change(b, l);
        // Prices get two decimals here and quantities none, which is why the levy case shows
        // $98.00*3.
        const auto t = sale::rollInvoiceText(b, l, 2, 0);
        // This has to stop the test on a mismatch, because the loop below indexes into the lines.
        ASSERT_EQ(t.lines.size(), c.count);
        for (const auto& [i, expected] : c.lines)
            EXPECT_EQ(t.lines[i], line(expected)) << i;
    }
}

TEST(RollInvoice, StoreBlockPerModel)
{
    RollStore s{true, QStringLiteral("好店"), QStringLiteral("87654321"),
                QStringLiteral("台北市中山區南京東路一段1號"), QStringLiteral("02-1234")};
    // The address must be wider than a 24-byte line, or the wrapping checked below for model 2
    // would not happen.
    ASSERT_EQ(text::big5Width(s.address.toStdString()), 27u);
    const auto t = sale::rollInvoiceText(bill(), goods(1), 0, 0);
    const auto b5 = [](const std::string& x) { return QByteArray::fromStdString(text::toBig5(x)); };
    // Model 1 gets each store field whole with a line feed after it, even the 27-byte address.
    EXPECT_TRUE(sale::rollInvoiceBytes(t, 1, s).startsWith(
        "\x1B\x40" + b5("好店\n87654321\n台北市中山區南京東路一段1號\n02-1234\n")));
    // Model 2 has only full-width lines, so the address is split after 24 bytes and its last 3 are
    // padded to a line of their own. The block then has five lines.
    EXPECT_TRUE(sale::rollInvoiceBytes(t, 2, s).startsWith(
        "\x1B\x40" + b5(line("好店") + line("87654321") + line("台北市中山區南京東路一段") +
                        line("1號") + line("02-1234"))));
}

// Maps serial port 3 to one end of a pty pair and reads at the other end what the counter sends.
// Each test starts with one stored bill of two 可樂 at 25.
class RollPrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // A skip in the base SetUp does not leave this one, so it has to be checked before the
        // store is used.
        if (IsSkipped())
            return;
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n");
        ini.close();
        // The far end is opened before a test can print, so no byte is sent while nobody reads.
        peer = std::make_unique<Peer>(pair.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peer->open());
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
        // Number, date, time, buyer and cashier are those of bill(). The amounts differ, and the
        // test that compares bytes sets them on its copy.
        store->conn->exec("INSERT INTO outp (tradeno, tradedate, tradetime, idno, salesno, "
                          "muamt, cashpay, retcash) VALUES ('A000000001', '2024-05-20', "
                          "'12:34', '12345678', 'U01', 50, 100, 50)");
        store->conn->exec("INSERT INTO opitem (tradeno, line_no, goodno, saleprice, tradeqty) "
                          "VALUES ('A000000001', 1, 'G1', 25, 2)");
    }
    void TearDown() override
    {
        peer.reset();
        CounterTest::TearDown();
    }
    // Declared before peer so that it outlives it: members are destroyed in reverse order.
    PtyPair pair;
    std::unique_ptr<Peer> peer;
};

TEST_P(RollPrint, StoredBillArrivesOnThePrinterPortOfEitherModel)
{
    set(marks::inv2_printer_on, "1");
    set(marks::inv2_port, " 3");
    set(marks::price_decimals, "0");
    set(marks::qty_decimals, "0");
    RollBill b = bill();
    b.muamt = dec("50");
    b.cashpay = dec("100");
    b.retcash = dec("50");
    // The expected text is built in memory from the same values as the stored rows, so the
    // comparison covers reading the bill from the database and sending it.
    const auto t =
        sale::rollInvoiceText(b, {{QStringLiteral("可樂"), {}, dec("25"), {}, dec("2")}}, 0, 0);
    open();
    ASSERT_EQ(form->pcomport, 3);
    QByteArray expected;
    // The peer keeps all it has received, so the expected bytes grow with each model instead of
    // starting again.
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        form->pmachtype = model;
        sale::printInvoice(QStringLiteral("A000000001"), form->printContext());
        expected += sale::rollInvoiceBytes(t, model, {});
        // Waiting for at least the expected size lets surplus bytes through to the comparison
        // below, where they fail it.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return peer->received().size() >= expected.size(); }, 5000));
        EXPECT_EQ(peer->received(), expected);
        EXPECT_FALSE(form->kvmscom().portOpen()) << "the port is closed after the print";
    }
    // Another model, or the roll printer off: nothing is sent.
    form->pmachtype = 3;
    sale::printInvoice(QStringLiteral("A000000001"), form->printContext());
    form->pmachtype = 1;
    set(marks::inv2_printer_on, "0");
    sale::printInvoice(QStringLiteral("A000000001"), form->printContext());
    QTest::qWait(0);
    EXPECT_EQ(peer->received(), expected);
}

TEST_P(RollPrint, OnlyTheFormatTheSettingsNameFirstPrints)
{
    set(marks::inv2_printer_on, "1");
    set(marks::inv2_port, " 3");
    open();
    // The three settings decide which format prints the bill; roll says whether the roll printer
    // should get it.
    struct Case {
        const char* what;
        const char *wizard, *format, *standard;
        bool roll;
    } cases[] = {
        {"e-invoice format first", "1", "1", "0", false},
        {"a standard-format printer before the roll", "0", "0", "1", false},
        {"e-invoices on but not their format", "1", "0", "0", true},
    };
    int rolls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(marks::einvoice_wizard, c.wizard);
        set(marks::einvoice_format, c.format);
        set(marks::inv3_printer_on, c.standard);
        set(marks::inv3_connect, "1");
        sale::printInvoice(QStringLiteral("A000000001"), form->printContext());
        rolls += c.roll ? 1 : 0;
    }
    // The roll case comes last: an earlier case that printed would show as a second form.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer->received().count("\x1B\x40") >= rolls; }, 5000));
    // The reset 1B 40 is sent once, at the start of an invoice, so counting it counts invoices.
    EXPECT_EQ(peer->received().count("\x1B\x40"), rolls) << "one invoice reached the roll printer";
    set(marks::einvoice_wizard, "0");
    set(marks::einvoice_format, "0");
    set(marks::inv3_printer_on, "0");
}

MEMBERPOS_BOTH_ENGINES(RollPrint);

} // namespace
} // namespace memberpos::test
