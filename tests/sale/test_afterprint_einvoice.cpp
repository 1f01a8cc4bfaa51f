// The e-invoice certificate's codes: the verification text against the published test
// key, keys that are no key, the left and right QR texts over the item-list edge cases,
// the hexadecimal amounts, ROC dates before 2011, the barcode text, and the QR images read
// back by zbarimg in binary mode byte for byte.
#include "counter/counter_fixture.h"
#include "counter/settings_positions.h"
#include "framework/reportrun.h"
#include "invoice/einvoice_print.h"
#include "invoice/einvoice_print_messages.h"
#include "invoice/settings_positions.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"
#include "support/report.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::EinvoiceBill;
using invoice::EinvoiceLine;
using text::Decimal;

// The parse result is dereferenced without a check, so the argument must be a literal that parses
// as a number.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

QByteArray big5(const char* s)
{
    return QByteArray::fromStdString(text::toBig5(s));
}

TEST(EinvoiceCodes, VerificationTextUnderTheKey)
{
    // The first argument is the invoice number with the four-digit code behind it, as recpno and
    // chkcode hold them in bill().
    EXPECT_EQ(invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"),
                                          QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              QStringLiteral("qwR3kQVjkG3wm9vRc0OB1Q=="));
    EXPECT_EQ(invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"),
                                          QStringLiteral("0123456789abcdef0123456789abcdef")),
              QStringLiteral("qwR3kQVjkG3wm9vRc0OB1Q=="));
    // In turn: an empty key, 31 digits, 33 digits, 32 characters of which the last is no
    // hexadecimal digit, and plain words. The answer is nullopt, so a caller has to check it
    // before dereferencing.
    for (const char* key :
         {"", "0123456789ABCDEF0123456789ABCDE", "0123456789ABCDEF0123456789ABCDEF0",
          "0123456789ABCDEF0123456789ABCDEG", "my secret key"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(
            invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"), QString::fromLatin1(key)),
            std::nullopt);
    }
}

// The bill the tests start from; a test changes its own copy. The values repeat the outp row that
// EinvoicePrint stores, so codes worked out from it can be compared with the printed page. Change
// one and the other must follow.
EinvoiceBill bill()
{
    EinvoiceBill b;
    b.recpno = QStringLiteral("AB11223344");
    b.chkcode = QStringLiteral("9999");
    b.tradedate = QDate(2024, 3, 5);
    b.sellerIdno = QStringLiteral("87654321");
    b.erecpmoth = QStringLiteral("11304");
    b.saleamo = dec("950");
    b.tamount = dec("1000");
    return b;
}

// Builds one line per quantity, all at price 10.5 and named by position from 1 on. A line of
// quantity 0 uses up a number too, so the expected texts show by name which position was left out.
std::vector<EinvoiceLine> items(std::initializer_list<const char*> quantities)
{
    std::vector<EinvoiceLine> out;
    int i = 0;
    for (const char* q : quantities)
        out.push_back({QStringLiteral("品%1").arg(++i), dec(q), dec("10.5")});
    return out;
}

const QString kVerify = QStringLiteral("qwR3kQVjkG3wm9vRc0OB1Q==");

TEST(EinvoiceCodes, FixedPartAndBarcode)
{
    const auto c = invoice::einvoiceCodes(bill(), items({"2"}), kVerify, 0, 1);
    // Fixed part by offset: 0 the invoice number, 10 the ROC date (2024 - 1911 = 113, so 1130305),
    // 17 the code 9999, 21 the sales amount, 29 the total, 37 the buyer, 45 the seller, 53 the
    // verification text; the items begin at 77. Amounts are eight hexadecimal digits: 950 is 3B6
    // and 1000 is 3E8. A bill without a buyer tax number has eight zeros there.
    EXPECT_EQ(c.left, "AB11223344"
                      "1130305"
                      "9999"
                      "000003B6"
                      "000003E8"
                      "00000000"
                      "87654321" +
                          kVerify.toLatin1() + ":**********:1:1:0:" + big5("品1") + ":2:10.5");
    EXPECT_EQ(c.right, "**");
    EXPECT_EQ(c.barcode, QStringLiteral("11304AB112233449999"));
    EXPECT_EQ(c.barcode.size(), 19);
}

TEST(EinvoiceCodes, EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<EinvoiceLine> lines;
        std::function<void(EinvoiceBill&)> change;
        QByteArray leftStart; // after the 77 fixed characters, before the items (or "")
        QByteArray leftEnd;
        QByteArray right;
        // written counts the lines placed in the two codes together, total the lines whose
        // quantity is not 0. Both also stand in the left text, as 5 and 7 in ":5:7:0".
        int written, total;
    };
    const auto none = [](EinvoiceBill&) {};
    const QByteArray e2 = ":" + big5("品2") + ":1:10.5";
    const QByteArray e3 = ":" + big5("品3") + ":1:10.5";
    const QByteArray e4 = ":" + big5("品4") + ":1:10.5";
    const QByteArray e5 = ":" + big5("品5") + ":1:10.5";
    // Room goes by position in the sale: the first line to the left, the second to the fifth to
    // the right. Seven lines thus give 5 written of 7. A line of quantity 0 leaves its place empty
    // and nothing moves up: with 0 in second place the right holds 品3 to 品5 while 品6 stays out, so
    // 4 of 5 are written. Colons separate the fields, so one inside a name would shift what
    // follows; it is replaced.
    const std::vector<Case> cases{
        {"seven lines: one left, four right", items({"1", "1", "1", "1", "1", "1", "1"}), none,
         ":**********:5:7:0", ":" + big5("品1") + ":1:10.5", "**" + e2 + e3 + e4 + e5, 5, 7},
        {"first line of quantity 0 and six more", items({"0", "1", "1", "1", "1", "1", "1"}), none,
         ":**********:4:6:0", ":**********:4:6:0", "**" + e2 + e3 + e4 + e5, 4, 6},
        {"a quantity 0 inside keeps its position", items({"1", "0", "1", "1", "1", "1"}), none,
         ":**********:4:5:0", ":1:10.5", "**" + e3 + e4 + e5, 4, 5},
        {"a colon in a name becomes a dash, on either side",
         {{QStringLiteral("咖啡:大杯"), dec("1"), dec("10.5")},
          {QStringLiteral("A:B::C"), dec("2"), dec("3.5")}},
         none,
         ":**********:2:2:0",
         ":" + big5("咖啡-大杯") + ":1:10.5",
         "**:A-B--C:2:3.5",
         2,
         2},
        {"buyer tax number", items({"1"}),
         [](EinvoiceBill& b) { b.idno = QStringLiteral(" 12345678 "); }, "", "", "**", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EinvoiceBill b = bill();
        c.change(b);
        const auto codes = invoice::einvoiceCodes(b, c.lines, kVerify, 0, 1);
        EXPECT_EQ(codes.right, c.right);
        EXPECT_EQ(codes.written, c.written);
        EXPECT_EQ(codes.total, c.total);
        EXPECT_TRUE(codes.left.mid(77).startsWith(c.leftStart)) << codes.left.mid(77).toStdString();
        EXPECT_TRUE(codes.left.endsWith(c.leftEnd));
    }
    EinvoiceBill b = bill();
    b.idno = QStringLiteral("12345678");
    EXPECT_EQ(invoice::einvoiceCodes(b, items({"1"}), kVerify, 0, 1).left.mid(37, 8), "12345678");

    b = bill();
    b.tamount = dec("1000000");
    EXPECT_EQ(invoice::einvoiceCodes(b, items({"1"}), kVerify, 0, 1).left.mid(29, 8), "000F4240");

    b = bill();
    // 2010 is ROC year 99. It is written with two digits and no leading zero, so the date takes
    // six characters and whatever follows it stands one place earlier than the offsets used above.
    // The barcode is shorter too: 4 + 10 + 4 = 18.
    b.tradedate = QDate(2010, 12, 31);
    b.erecpmoth = QStringLiteral("9912");
    const auto old = invoice::einvoiceCodes(b, items({"1"}), kVerify, 0, 1);
    EXPECT_EQ(old.left.mid(10, 6), "991231");
    EXPECT_EQ(old.barcode, QStringLiteral("9912AB112233449999"));
    EXPECT_EQ(old.barcode.size(), 18);
}

// What zbarimg reads from the image in binary mode, with the white border a printed page
// gives the code (the image itself has none).
QByteArray decoded(const QString& png, const QString& folder)
{
    QImage code(png);
    QImage page(code.width() + 64, code.height() + 64, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is saved.
    QPainter(&page).drawImage(32, 32, code);
    const QString framed = folder + QStringLiteral("/framed.png");
    page.save(framed);
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), framed});
    p.waitForFinished(20000);
    QByteArray out = p.readAllStandardOutput();
    // At most one newline is taken off, the one zbarimg may put behind the data.
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

TEST(EinvoiceCodes, QrImagesHoldTheTextsByteForByte)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three lines put 品1 in the left text and 品2 and 品3 in the right one, so both images carry
    // bytes outside ASCII.
    const auto c = invoice::einvoiceCodes(bill(), items({"1", "2", "3"}), kVerify, 0, 1);
    for (const QByteArray& text : {c.left, c.right}) {
        const QString png = dir.filePath(QStringLiteral("code.png"));
        QString error;
        ASSERT_TRUE(invoice::writeQrPng(png, text, &error)) << error.toStdString();
        const QImage image(png);
        EXPECT_EQ(image.width() % 4, 0) << "four pixels a module";
        // No margin: the finder pattern's dark corner is the image's first pixel.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(decoded(png, dir.path()), text);
    }
    QString error;
    // The largest QR code takes 2953 bytes in byte mode, so 4000 cannot be encoded; writeQrPng
    // must return false and fill in the reason.
    EXPECT_FALSE(invoice::writeQrPng(dir.filePath(QStringLiteral("big.png")), QByteArray(4000, 'x'),
                                     &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace memberpos::test

namespace memberpos::test {
namespace {

// The bytes of the symbols of one kind zbarimg finds on a picture, in binary mode (the
// item names stay code page 950); several symbols come one after the other.
QByteArray symbolsOn(const QString& png, const char* kind)
{
    QProcess z;
    // The order of the options matters: the symbol kinds are switched off first, then the one
    // asked for is switched on. Otherwise the QR codes on the page would be mixed into the
    // barcode's result.
    z.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
             QStringLiteral("-S%1.enable").arg(QLatin1String(kind)), QStringLiteral("-Sbinary"),
             png});
    if (!z.waitForFinished(30000))
        return {};
    return z.readAllStandardOutput();
}

// The certificate of a stored bill printed from the counter into a PDF through the shipped
// layouts, on both engines.
class EinvoicePrint : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        auto& g = core::globals();
        g._xcpyaeskey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        set(marks::einvoice_wizard, "1");
        set(marks::einvoice_format, "1");
        set(marks::invoice_serial, "R1");
        set(marks::qty_decimals, "0");
        set(marks::tax_calc_decimals, "0");
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "500"});
        store->conn->exec("INSERT INTO recpseq (tradeno, brecpmoth, erecpmoth, titleno) VALUES "
                          "('R1', '11303', '11304', 'T1')");
        // Same values as bill(); the sales amount 950 and the tax 50 make up the total 1000.
        store->conn->exec("INSERT INTO outp (tradeno, recpno, chkcode, tradedate, tradetime, "
                          "saleamo, tamount, tax3, cashpay, muamt, taxmark) VALUES ('A1', "
                          "'AB11223344', '9999', '2024-03-05', '12:34', 950, 1000, 50, 1000, "
                          "1000, 2)");
        store->conn->exec("INSERT INTO opitem (tradeno, line_no, goodno, tradeqty, tax2price) "
                          "VALUES ('A1', 1, 'G1', 2, 500)");
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf());
    }
    // Runs after a skipped set-up as well, so it touches just the process-wide key and printer
    // before handing over to the base class.
    void TearDown() override
    {
        core::globals()._xcpyaeskey.clear();
        framework::resetCurrentPrinterToDefault();
        CounterTest::TearDown();
    }
    QString pdf() const { return store->work.file(QStringLiteral("printed.pdf")); }
    // 0 before the first print and 1 after it; -1 tells a missing bill from one not yet printed.
    int prtmark()
    {
        auto q = store->conn->query("SELECT prtmark FROM outp WHERE tradeno = 'A1'");
        return q->next() ? int(db::asInt(q->value(0))) : -1;
    }
    QStringList pngsLeft() const
    {
        return QDir(store->work.file(QStringLiteral("temp")))
            .entryList({QStringLiteral("*.png")}, QDir::Files);
    }
};

TEST_P(EinvoicePrint, PrintedCertificateHoldsItsCodesAndMarksTheBill)
{
    ASSERT_TRUE(invoice::printEinvoice(*store->conn, QStringLiteral("A1")));
    EXPECT_EQ(prtmark(), 1);
    EXPECT_TRUE(pngsLeft().isEmpty()) << "the QR images are erased after the print";
    const QStringList pages = pdfPages(pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("AB-11223344")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("113年03-04月")));

    // The page read back as a picture: both QR codes and the barcode.
    QTemporaryDir dir;
    // 400 dots an inch keep the modules and bars large enough to read; -singlefile makes the
    // output name exactly page.png, with no page number added.
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("400"), QStringLiteral("-png"),
               QStringLiteral("-singlefile"), pdf(), dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(ppm.waitForFinished(30000));
    const QString page = dir.filePath(QStringLiteral("page.png"));
    EinvoiceBill b = bill();
    b.sellerIdno.clear(); // no store table in this installation: the seller is blank
    // The expected codes come from the same functions the tests above check against literals, so
    // what is tested here is that they reach the paper unchanged.
    const auto codes = invoice::einvoiceCodes(
        b, {{QStringLiteral("可樂"), dec("2"), dec("500")}},
        *invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"),
                                     QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
        0, 0);
    const QByteArray qr = symbolsOn(page, "qrcode");
    // zbarimg may report the two codes in either order.
    EXPECT_TRUE(qr == codes.left + codes.right || qr == codes.right + codes.left)
        << qr.toHex().toStdString();
    EXPECT_EQ(symbolsOn(page, "code39"), codes.barcode.toLatin1());
}

TEST_P(EinvoicePrint, NothingIsPrintedOrMarkedWithoutAKeyOrAPrinter)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const core::Message& told;
    };
    const Case cases[] = {
        {"no key", [] { core::globals()._xcpyaeskey.clear(); }, invoice::msg::einvoiceNoKey},
        {"a key that is not 32 hexadecimal digits",
         [] { core::globals()._xcpyaeskey = QStringLiteral("secret"); },
         invoice::msg::einvoiceNoKey},
        {"the printer refuses",
         [] {
             // This case has to stay last: the printer is not set back to the PDF inside the loop,
             // and the other cases rely on it.
             QPrinter& p = framework::currentPrinter();
             p.setOutputFileName(QString());
             p.setOutputFormat(QPrinter::NativeFormat);
             p.setPrinterName(QStringLiteral("no-such-printer"));
         },
         invoice::msg::einvoiceNotPrinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        // The key is set again before c.setUp(), since the first two cases spoil it; otherwise the
        // printer case would stop at the bad key.
        core::globals()._xcpyaeskey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        c.setUp();
        EXPECT_FALSE(invoice::printEinvoice(*store->conn, QStringLiteral("A1")));
        EXPECT_EQ(prtmark(), 0) << "the bill can be reprinted";
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_TRUE(pngsLeft().isEmpty());
        const auto told = shown();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), boxText(c.told));
    }
}

TEST_P(EinvoicePrint, LayoutByBuyerAndDetailsSetting)
{
    struct Case {
        const char* what;
        const char* idno;
        const char* details;
        bool certificate, itemList; // what the last layout printed shows
    };
    // With a buyer tax number the certificate and the details share one layout, whatever the
    // setting says. Without one the details are a print of their own that replaces the PDF of the
    // certificate, so that case expects the list and no certificate title.
    const Case cases[] = {
        {"consumer, no details: the certificate", "", "0", true, false},
        {"consumer with details: the details copy last", "", "1", false, true},
        {"buyer tax number: certificate and details together", "12345678", "0", true, true},
        {"buyer tax number, details on: still the one layout", "12345678", "1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old PDF is removed and prtmark put back to 0, so a case starts from an unprinted
        // bill and cannot read the text of the one before.
        QFile::remove(pdf());
        store->conn->exec("UPDATE outp SET idno = ?, prtmark = 0", {std::string(c.idno)});
        set(marks::einvoice_details, c.details);
        ASSERT_TRUE(invoice::printEinvoice(*store->conn, QStringLiteral("A1")));
        const QString text = pdfPages(pdf()).join(QChar(u'\f'));
        EXPECT_EQ(text.contains(QStringLiteral("電子發票證明聯")), c.certificate)
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("交易明細")), c.itemList) << text.toStdString();
    }
}

TEST_P(EinvoicePrint, ZeroRatedSaleWithoutNumberPrintsNothing)
{
    store->conn->exec("UPDATE outp SET recpno = ''");
    // An empty invoice number ends the print with false but, unlike a missing key, without a
    // message to the cashier.
    EXPECT_FALSE(invoice::printEinvoice(*store->conn, QStringLiteral("A1")));
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(prtmark(), 0);
}

MEMBERPOS_BOTH_ENGINES(EinvoicePrint);

} // namespace
} // namespace memberpos::test
