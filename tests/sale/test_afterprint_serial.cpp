// The shop's serial print programs: a receipt writer rptset1.js and a standard-format
// invoice writer udf_recppr3.js (fixtures) run over a stored bill, their bytes read at the
// far end of a socat pty; the receipt values they are handed; a port that is not there.
#include "counter/counter_fixture.h"
#include "counter/settings_positions.h"
#include "members/settings_positions.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/afterprint.h"
#include "sale/afterprint_receipt.h"
#include "sale/afterprint_serial.h"
#include "sale/serialprogram_messages.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace memberpos::test {
namespace {

// Converts a UTF-8 literal to the bytes expected on the wire. ASCII characters, line feeds
// included, stay as they are.
QByteArray big5(const char* utf8)
{
    return QByteArray::fromStdString(text::toBig5(utf8));
}

// Gives each test a stored bill A1 of member card V1, a pty behind port 3 and a port 4 whose
// device is missing. Tests put a print program in place where they need one, print, and compare
// what the peer received.
class SerialPrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // GTEST_SKIP in the base class returns only from the base SetUp, so the rest of this one
        // must be left by hand.
        if (IsSkipped())
            return;
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Port 4 names a device that does not exist: its printer is not there.
        ini.write("[serial]\n3=" + pair.a().toUtf8() +
                  "\n4=" + store->work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
        ini.close();
        peer = std::make_unique<Peer>(pair.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peer->open());
        addGoods({.goodno = "A", .goodname = "蘋果", .listprice = "10"});
        addGoods({.goodno = "B", .goodname = "香蕉", .listprice = "20"});
        // The card's balance of 250, the 7 points not yet sent and the goods points are kept in
        // three tables. The values differ, so a receipt that takes one for another is noticed.
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 250)");
        store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES ('V1', 7)");
        // B goes in before A, yet the receipts are expected to list A first. With quantity
        // decimals at 0 the 1.5 of A is printed as 2.
        store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES "
                          "('V1', 'B', 2), ('V1', 'A', 1.5)");
        // The bill's amount is 30 while its lines add up to 20, so a printed total of 30 must come
        // from the bill itself. The stored time of 09:00 likewise differs from the clock the tests
        // set.
        store->conn->exec("INSERT INTO outp (tradeno, recpno, vipno, tradedate, tradetime, "
                          "amount, tax, tamount, taxmark, cashpay) VALUES ('A1', 'AB12345678', "
                          "'V1', '2024-05-20', '09:00', 30, 0, 30, 3, 30)");
        for (int i = 1; i <= 2; ++i)
            store->conn->exec(
                "INSERT INTO opitem (tradeno, line_no, pkno, goodno, tradeqty, "
                "saleprice, pointqty) VALUES ('A1', ?, ?, ?, 1, 10, 5)",
                {text::Decimal(i), text::Decimal(i), std::string(i == 1 ? "B" : "A")});
        set(marks::qty_decimals, "0");
        set(marks::receipt_merge_same, "1");
        set(marks::point_balance_by, "0");
    }
    void TearDown() override
    {
        peer.reset();
        CounterTest::TearDown();
    }
    // Puts a fixture program into the shop's prg/ directory. QFile::copy does not overwrite, so a
    // test can bring each program only once. The assertion leaves this helper alone; the calling
    // test runs on.
    void bring(const char* program)
    {
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        const QString from =
            QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                .filePath(QStringLiteral("tests/fixtures/serialprint/") + QLatin1String(program));
        ASSERT_TRUE(
            QFile::copy(from, store->work.file(QStringLiteral("prg/") + QLatin1String(program))))
            << from.toStdString();
    }
    // Waits until the bytes after the first `from` end with `ending` (a receipt ends
    // with its cut, so an earlier receipt's cut must not count for the next one).
    QByteArray arrived(const QByteArray& ending, qsizetype from = 0)
    {
        // Returns everything received so far, not just the part after `from`, so callers cut with
        // mid(). On a time-out the failure is recorded and the bytes that did arrive are still
        // returned, which lets the caller's comparison show them.
        if (!QTest::qWaitFor(
                [&] {
                    const QByteArray& got = peer->received();
                    // The size check demands at least one new byte; without it the end of an
                    // earlier print could satisfy the wait at once.
                    return got.size() > from && got.endsWith(ending);
                },
                5000))
            ADD_FAILURE() << "the bytes did not end as expected";
        return peer->received();
    }
    PtyPair pair;
    std::unique_ptr<Peer> peer;
};

TEST_P(SerialPrint, ReceiptProgramWritesEachCopyToItsPortWithTheNamedValues)
{
    bring("rptset1.js");
    // Receipt 1 on the pty, two copies; receipt 2 on a port with no device is passed over.
    set(marks::receipt1_on, "1");
    set(marks::receipt1_port, " 3");
    set(marks::receipt1_copies, " 2");
    set(marks::receipt2_on, "1");
    set(marks::receipt2_port, " 4");
    set(marks::receipt2_copies, " 1");
    open();
    // The receipt is expected to show 12:34, the counter's clock, and not the 09:00 stored with
    // the bill.
    setClock(QDateTime(kNoon.date(), QTime(12, 34)));
    form->pshowpoint = true;
    // Messages shown before the print are left out of the count below.
    const std::size_t before = messages->shown().size();
    sale::printReceipts(QStringLiteral("A1"), form->printContext());
    // The last word of the port line is the text JavaScript gives for a value that is not there.
    // The cut ends in a zero byte, so its length is passed; as a plain C string it would lose that
    // byte.
    const QByteArray copy = QByteArray("\x1B\x40", 2) + big5("單號:A1 12:34 電話:\n") +
                            big5("1.香蕉 x1 點5\n2.蘋果 x1 點5\n") +
                            big5("點數:10/250 未傳:7 儲值:0 商品:蘋果(2),香蕉(2)\n") +
                            big5("第3埠 共2行 2份 undefined\n") + QByteArray("\x1D\x56\x00", 3);
    // Both copies are awaited as one ending. Waiting for a single copy could return after the
    // first and miss the second.
    EXPECT_EQ(arrived(copy + copy), copy + copy);
    EXPECT_FALSE(form->kvmscom().portOpen());
    // The wait text of receipt 1 came for each copy, none for the missing printer.
    int waits = 0;
    // Each message must be receipt 1's wait text whatever its kind, so an error about the missing
    // printer would fail here too.
    for (std::size_t i = before; i < messages->shown().size(); ++i) {
        const auto& m = messages->shown()[i];
        EXPECT_EQ(m.text, QStringLiteral("列印結帳單1中...."));
        waits += m.kind == core::MessageKind::WaitNoWait ? 1 : 0;
    }
    EXPECT_EQ(waits, 2);
    set(marks::receipt1_on, "0");
    set(marks::receipt2_on, "0");
}

TEST_P(SerialPrint, ReceiptValuesOfTheStoreAndPrepaidAndTheChipCard)
{
    bring("rptset1.js");
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname, prepay) VALUES ('C1', '王', 120)");
    // The customer number ties the bill to the prepaid balance of 120 and to the member's other
    // cards.
    store->conn->exec("UPDATE outp SET ctmno = 'C1' WHERE tradeno = 'A1'");
    // Another card of the member counts in the goods points; a card of another member does not.
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V2', 'C1', 0), "
                      "('V3', 'C2', 0)");
    // Over the cards of C1 the points are 2 + 1.5 + 1 = 4.5. The 100 points of V3 are large enough
    // to show at once if the other member's card were counted.
    store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES ('V2', 'A', 1), "
                      "('V3', 'A', 100)");
    // Whether this database accepts the company row decides if the shop's phone number can be
    // checked on the receipt. A refused insert drops that one check and not the test.
    bool company = true;
    try {
        store->conn->exec("INSERT INTO company (titleno, tel1) VALUES ('T1', '02-5555')");
    } catch (const db::DbError&) {
        company = false;
    }
    set(marks::receipt1_on, "1");
    set(marks::receipt1_port, " 3");
    set(marks::receipt1_copies, " 1");
    set(marks::prepaid_wizard, "1");
    open();
    form->pshowpoint = true;
    // The chip card showed 100 before this sale of 10 points.
    form->findChild<QLineEdit*>(QStringLiteral("Getkey19"))->setText(QStringLiteral("100"));
    // The five settings choose where the balance comes from: the chip card, the card's own row or
    // the goods points. balance is the text expected after the slash.
    struct Case {
        const char* what;
        const char *chip, *machine, *byCard, *desk, *source;
        const char* balance;
    } cases[] = {
        {"chip card read at the counter", "1", "0", "0", "0", "0", "110"},
        {"chip card without the counter's reader", "1", "1", "0", "0", "0", "250"},
        {"points per card", "0", "0", "0", "0", "0", "250"},
        {"per card and goods, over the member's cards", "0", "0", "1", "1", "1", "4.5"},
        {"per card and goods, points desk off", "0", "0", "1", "0", "1", "0"},
    };
    // Every case sets all five settings, so none depends on what the case before it left behind.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        set(marks::chip_card_wizard, k.chip);
        set(marks::counter_card_machine, k.machine);
        set(marks::point_balance_by, k.byCard);
        set(marks::point_counter_wizard, k.desk);
        set(marks::card_point_source, k.source);
        // The receipts of all cases gather in one buffer; this marks where the present one starts.
        const qsizetype before = peer->received().size();
        sale::printReceipts(QStringLiteral("A1"), form->printContext());
        const QByteArray got = arrived(QByteArray("\x1D\x56\x00", 3), before).mid(before);
        // Only the balance varies. The sale's points, the unsent points and the prepaid amount
        // must be the same whichever source is chosen.
        const QByteArray want =
            big5("點數:10/") + QByteArray(k.balance) + big5(" 未傳:7 儲值:120 ");
        EXPECT_TRUE(got.contains(want)) << text::fromBig5(got.toStdString());
        if (company) {
            EXPECT_TRUE(got.contains(big5("電話:02-5555\n")));
        }
    }
    set(marks::receipt1_on, "0");
    set(marks::prepaid_wizard, "0");
    set(marks::chip_card_wizard, "0");
    set(marks::point_balance_by, "0");
    set(marks::point_counter_wizard, "0");
    set(marks::card_point_source, "0");
}

TEST_P(SerialPrint, StandardFormatOnTheSerialPortGoesThroughItsProgram)
{
    bring("udf_recppr3.js");
    set(marks::inv3_printer_on, "1");
    set(marks::inv3_connect, "1");
    set(marks::inv_lines_per_page, " 3");
    open();
    // The port is set on the form after opening it, in place of a port setting.
    form->pcomport = 3;
    sale::printInvoice(QStringLiteral("A1"), form->printContext());
    // Three lines to a page and two goods leave one line, which carries the mark that the rest is
    // blank. The goods come in line order, B before A.
    const QByteArray expected = big5("AB12345678 A1 30 參拾圓整\n[香蕉][蘋果][--- 以下空白 ---]\n");
    EXPECT_EQ(arrived(big5("]\n")), expected) << text::fromBig5(peer->received().toStdString());
    set(marks::inv3_printer_on, "0");
    set(marks::inv3_connect, "0");
}

TEST_P(SerialPrint, ProgramMissingOrFailingLeavesThePortClosed)
{
    open();
    // An empty row set with a single column: the programs run here do not read it.
    report::VectorRows rows({QStringLiteral("x")});
    // No program of this name is shipped either.
    const sale::SerialRun none =
        sale::runSerialProgram(QStringLiteral("udf_recppr3"), form->kvmscom(), 3, rows, {});
    EXPECT_FALSE(none.ran);
    QDir().mkpath(store->work.file(QStringLiteral("prg")));
    QFile f(store->work.file(QStringLiteral("prg/rptset2.js")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The program opens the port, sends one byte and throws without closing the port, so closing
    // it falls to runSerialProgram.
    f.write("oMscomm1.portOpen = true; oMscomm1.output('x'); throw new Error('paper');\n");
    f.close();
    const sale::SerialRun failed =
        sale::runSerialProgram(QStringLiteral("rptset2"), form->kvmscom(), 3, rows, {});
    // ran tells that the program was found and started, ok that it came to its end. A throw gives
    // true and false, with the thrown text in error.
    EXPECT_TRUE(failed.ran);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("paper")));
    EXPECT_FALSE(form->kvmscom().portOpen());
    // What was sent before the throw is not taken back.
    EXPECT_EQ(arrived("x"), QByteArray("x"));
}

// With no program of its own the shop gets the standard receipt: the shipped program is
// copied into prg/ and prints the bill on the port.
TEST_P(SerialPrint, TheShippedReceiptPrintsTheBill)
{
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王小明')");
    store->conn->exec("UPDATE outp SET ctmno = 'C1', salesno = 'S1' WHERE tradeno = 'A1'");
    // The shop title is a process-wide global that outlives the fixture, so it is cleared again
    // once the bills are printed.
    core::globals()._xtitle = QStringLiteral("快樂商店");
    set(marks::amount_decimals, "0");
    set(marks::date_type, "0");
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString program = store->work.file(QStringLiteral("prg/rptset%1.js").arg(n));
        // The program must not be there yet, or the checks after the print could not show that
        // printing brought it in.
        ASSERT_FALSE(QFile::exists(program));
        // The three arrays run in step: index n - 1 holds the settings of receipt n.
        const core::MarkPos on[] = {marks::receipt1_on, marks::receipt2_on, marks::receipt3_on,
                                    marks::receipt4_on};
        const core::MarkPos port[] = {marks::receipt1_port, marks::receipt2_port,
                                      marks::receipt3_port, marks::receipt4_port};
        const core::MarkPos copies[] = {marks::receipt1_copies, marks::receipt2_copies,
                                        marks::receipt3_copies, marks::receipt4_copies};
        // Only receipt n is switched on, so the bytes and messages of a round belong to one
        // program.
        for (int k = 0; k < 4; ++k)
            set(on[k], k + 1 == n ? "1" : "0");
        set(port[n - 1], " 3");
        set(copies[n - 1], " 1");
        open();
        setClock(QDateTime(kNoon.date(), QTime(12, 34)));
        form->pshowpoint = true;
        const qsizetype before = peer->received().size();
        const std::size_t said = messages->shown().size();
        sale::printReceipts(QStringLiteral("A1"), form->printContext());
        // The shipped programs end with the cut 1D 56 01, unlike the fixture program, which ends
        // with 1D 56 00.
        const QByteArray got =
            QByteArray(arrived(QByteArray("\x1D\x56\x01", 3), before)).mid(before);
        const std::string text = text::fromBig5(got.toStdString());
        EXPECT_TRUE(got.startsWith(QByteArray("\x1B\x40", 2))) << text;
        // Lines are laid out for 40 bytes: the title takes 8, so 16 spaces centre it. The date is
        // the bill's, the time the clock's, and the total of 30 comes from the bill although the
        // lines add up to 20.
        for (const char* part :
             {"                快樂商店\n", "帳單 A1                 2024.05.20 12:34\n",
              "收銀 S1  發票 AB12345678\n", "卡號 V1 王小明\n", "1. 香蕉\n",
              "    10 x 1                            10\n", "2. 蘋果\n",
              "共 2 項                          總計 30\n", "現金 30  找零 0\n",
              "本次點數 10  剩餘點數 250\n", "商品點數 蘋果(2),香蕉(2)\n"})
            EXPECT_TRUE(got.contains(big5(part))) << part << "\n" << text;
        // Nothing but the wait text was said.
        for (std::size_t i = said; i < messages->shown().size(); ++i)
            EXPECT_EQ(messages->shown()[i].text, QStringLiteral("列印結帳單%1中....").arg(n));
        // The copy is the shop's now, the same as the source tree's.
        QFile copied(program);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        QFile source(QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                         .filePath(QStringLiteral("prg/rptset%1.js").arg(n)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), source.readAll());
        // The shop has to be able to edit its copy.
        EXPECT_TRUE(QFileInfo(program).isWritable());
        set(on[n - 1], "0");
        set(port[n - 1], " 0");
    }
    core::globals()._xtitle.clear();
    // The points desk prints through rptset1 with fewer names; the standard receipt takes
    // what it is given.
    report::VectorRows lines({QStringLiteral("line_no"), QStringLiteral("goodname"),
                              QStringLiteral("saleprice"), QStringLiteral("tradeqty")});
    lines.append({1, QStringLiteral("洗髮"), 300, 1});
    // No bill amount, cash or invoice number is given here. The total of 300 expected below
    // matches the one line, 300 * 1.
    const QVariantMap desk{{"cVipno", "V1"},        {"cCtmno", "C1"},
                           {"cTradeno", "P0001"},   {"cStno", ""},
                           {"cSalesno", "S1"},      {"cCtmname", "王"},
                           {"cTradetime", "09:30"}, {"dTradedate", "2024-05-20"},
                           {"nTotpointqty", 3},     {"nPointqty", 253},
                           {"nMaxline_no", 1},      {"nCount", 1},
                           {"nCopynum", 1}};
    const qsizetype before = peer->received().size();
    const sale::SerialRun run =
        sale::runSerialProgram(QStringLiteral("rptset1"), form->kvmscom(), 3, lines, desk);
    EXPECT_TRUE(run.ok) << run.error.toStdString();
    const QByteArray got = QByteArray(arrived(QByteArray("\x1D\x56\x01", 3), before)).mid(before);
    // The balance printed is the 253 handed over, not the 250 stored for the card.
    for (const char* part : {"帳單 P0001", "1. 洗髮\n", "總計 300\n", "剩餘點數 253\n"})
        EXPECT_TRUE(got.contains(big5(part))) << part << "\n" << text::fromBig5(got.toStdString());
}

// Each shipped receipt writes the bill's date as the store shows its dates, and names the
// cashier only when the bill has one (a first login names none): no bare caption is left.
TEST_P(SerialPrint, TheShippedReceiptsDateAndCashierLine)
{
    report::VectorRows lines({QStringLiteral("line_no"), QStringLiteral("goodname"),
                              QStringLiteral("saleprice"), QStringLiteral("tradeqty")});
    lines.append({1, QStringLiteral("蛋糕"), 100, 1});
    // heads is the whole line expected, with two spaces between the parts when the bill has both a
    // cashier and an invoice number.
    struct Case {
        const char* dateType;
        const char* salesno;
        const char* recpno;
        const char* date;  // as printed
        const char* heads; // the cashier and invoice line, empty for none
    } cases[] = {
        {"0", "", "", "2027.01.01", ""},
        {"1", "S1", "", "01/01/2027", "收銀 S1"},
        {"2", "", "AB12345678", "2027/01/01", "發票 AB12345678"},
        {"3", "S1", "AB12345678", "01/01/2027", "收銀 S1  發票 AB12345678"},
    };
    open();
    // Four programs with four cases each make 16 runs. The values are handed over directly,
    // without a stored bill.
    for (int n = 1; n <= 4; ++n) {
        const QString program = QStringLiteral("rptset%1").arg(n);
        for (const Case& k : cases) {
            SCOPED_TRACE(program.toStdString() + " date type " + k.dateType + " cashier '" +
                         k.salesno + "'");
            set(marks::date_type, k.dateType);
            const QVariantMap values{{"cTradeno", "A9"},
                                     {"cSalesno", QString::fromUtf8(k.salesno)},
                                     {"cRecpno", QString::fromUtf8(k.recpno)},
                                     {"dTradedate", "2027-01-01"},
                                     {"cTradetime", "09:30"}};
            const qsizetype before = peer->received().size();
            // Nothing was put into prg/ beforehand, so the first run of each program relies on the
            // shipped one being supplied.
            const sale::SerialRun run =
                sale::runSerialProgram(program, form->kvmscom(), 3, lines, values);
            ASSERT_TRUE(run.ok) << run.error.toStdString();
            const QByteArray got =
                QByteArray(arrived(QByteArray("\x1D\x56\x01", 3), before)).mid(before);
            const QString text = QString::fromStdString(text::fromBig5(got.toStdString()));
            const QStringList printed = text.split(u'\n');
            // The heading is 40 bytes wide: 7 for 帳單 A9, 17 spaces, 10 for the date and 6 for the
            // time. Each date form has 10 characters, so the same 17 spaces fit every case.
            EXPECT_TRUE(text.contains(QStringLiteral("帳單 A9") + QString(17, u' ') +
                                      QString::fromUtf8(k.date) + QStringLiteral(" 09:30\n")))
                << text.toStdString();
            // Collects each line that starts with either caption. With neither value the list must
            // be empty, so a caption without its value fails. Two separate lines would be joined
            // by a bar and fail as well.
            QStringList heads;
            for (const QString& line : printed)
                if (line.startsWith(QStringLiteral("收銀")) ||
                    line.startsWith(QStringLiteral("發票")))
                    heads << line;
            EXPECT_EQ(heads.join(u'|').toStdString(), k.heads) << text.toStdString();
        }
    }
    set(marks::date_type, "0");
}

// A receipt program that throws, is stopped or sends nothing tells the cashier so, naming
// the program, once for all the copies; a shop's own program is never replaced by the
// shipped one.
TEST_P(SerialPrint, AReceiptThatDoesNotComeOutIsSaid)
{
    set(marks::receipt1_on, "1");
    set(marks::receipt1_port, " 3");
    set(marks::receipt1_copies, " 2");
    const QString file = QStringLiteral("prg/rptset1.js");
    // Built with an empty reason so that it can serve as the start of the real message; the reason
    // itself is checked separately through part.
    const QString failed = boxText(sale::msg::serialProgramFailed).arg(file, QString());
    const QString nothing = boxText(sale::msg::serialProgramSentNothing).arg(file);
    // sent is what should arrive for both copies together: a program that works sends its text
    // twice, one that fails after its first output sends it once.
    struct Case {
        const char* name;
        const char* program;
        QString said;     // the start of the message, empty for none
        const char* part; // a part of it
        const char* sent; // what reached the printer
    };
    // A script can throw any value, so a text, a number and an Error are each tried. The Error
    // comes from using an undeclared name, which its message repeats. The fourth program opens the
    // port but writes nothing.
    const Case cases[] = {
        {"a thrown text", "oMscomm1.portOpen = true; oMscomm1.output('R');\nthrow 'paper out';",
         failed, "paper out", "R"},
        {"a thrown number", "throw 42;", failed, "42", ""},
        {"an Error", "noSuchPrinter.output('x');", failed, "noSuchPrinter", ""},
        {"nothing printed", "oMscomm1.portOpen = true; var lines = rows.length;", nothing, "", ""},
        {"a shop's own program", "oMscomm1.portOpen = true; oMscomm1.output('own');", QString(), "",
         "ownown"},
    };
    open();
    form->pshowpoint = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        // Truncating matters because the same file is rewritten for each case: the end of a longer
        // program would otherwise stay behind a shorter one. It is closed before printing so that
        // the whole text is on disk.
        QFile f(store->work.file(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.program);
        f.close();
        const qsizetype before = peer->received().size();
        const std::size_t said = messages->shown().size();
        sale::printReceipts(QStringLiteral("A1"), form->printContext());
        // Wait texts accompany a normal print and are passed over; what remains was said because
        // something went wrong.
        std::vector<QString> told;
        for (std::size_t i = said; i < messages->shown().size(); ++i)
            if (messages->shown()[i].kind != core::MessageKind::WaitNoWait)
                told.push_back(messages->shown()[i].text);
        if (c.said.isEmpty()) {
            // The streamed text is evaluated only when the expectation fails, and then told has a
            // first entry.
            EXPECT_TRUE(told.empty()) << told.front().toStdString();
        } else {
            // One message although two copies are set: the failure is not repeated for each copy.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told.front().startsWith(c.said)) << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(QString::fromUtf8(c.part)))
                << told.front().toStdString();
        }
        // With nothing expected there is nothing to wait for: arrived() needs at least one new
        // byte and would run into its time-out.
        if (*c.sent) {
            EXPECT_EQ(arrived(c.sent, before).mid(before), QByteArray(c.sent));
        }
        EXPECT_FALSE(form->kvmscom().portOpen());
        // The file is the shop's as written.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A failing program must stay as the shop wrote it and not be exchanged for the shipped
        // one.
        EXPECT_EQ(f.readAll(), QByteArray(c.program));
        f.close();
    }
    set(marks::receipt1_on, "0");
}

MEMBERPOS_BOTH_ENGINES(SerialPrint);

} // namespace
} // namespace memberpos::test
