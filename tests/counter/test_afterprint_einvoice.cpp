// The e-invoice certificate's codes: the verification text against the published test
// key, keys that are no key, the left and right QR texts over the item-list edge cases,
// the hexadecimal amounts, ROC dates before 2011, the barcode text, and the QR images read
// back by zbarimg in binary mode byte for byte.
#include "invoice/einvoice_print.h"
#include "platform/text/big5.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using invoice::EinvoiceBill;
using invoice::EinvoiceLine;
using text::Decimal;

// The parse result is dereferenced unchecked, so the literal has to be a valid figure.
Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// The QR texts carry item names as Big5 bytes, so expected names go through the same conversion
// before they are compared byte for byte.
QByteArray big5(const char* s)
{
    return QByteArray::fromStdString(text::toBig5(s));
}

// The text put under the key is the invoice number followed by the four-digit check code:
// AB11223344 and 9999. The key's hex digits may be in either case and give the same result.
TEST(EinvoiceCodes, VerificationTextUnderTheKey)
{
    EXPECT_EQ(invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"),
                                          QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              QStringLiteral("qwR3kQVjkG3wm9vRc0OB1Q=="));
    EXPECT_EQ(invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"),
                                          QStringLiteral("0123456789abcdef0123456789abcdef")),
              QStringLiteral("qwR3kQVjkG3wm9vRc0OB1Q=="));
    // A key counts only with exactly 32 hex digits. Among these are one of 31 digits, one of 33
    // and one of 32 characters ending in G; they have to give nullopt rather than a text made with
    // a padded or cut key.
    for (const char* key :
         {"", "0123456789ABCDEF0123456789ABCDE", "0123456789ABCDEF0123456789ABCDEF0",
          "0123456789ABCDEF0123456789ABCDEG", "my secret key"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(
            invoice::einvoiceVerifyText(QStringLiteral("AB112233449999"), QString::fromLatin1(key)),
            std::nullopt);
    }
}

// The base bill the tests copy and then change in single fields. Its amounts show up in
// hexadecimal: 950 is 000003B6 and 1000 is 000003E8.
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

// Names are numbered by position, so a line that is left out can be told from the names that
// remain. With quantities 1, 0, 1 the names that may appear are 品1 and 品3.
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
    // The fixed part is 77 characters: number 10, ROC date 7, check code 4, two amounts of 8,
    // buyer 8, seller 8 and verification text 24. 2024-03-05 becomes 1130305, because 2024 less
    // 1911 is 113.
    EXPECT_EQ(c.left, "AB11223344"
                      "1130305"
                      "9999"
                      "000003B6"
                      "000003E8"
                      "00000000"
                      "87654321" +
                          kVerify.toLatin1() + ":**********:1:1:0:" + big5("品1") + ":2:10.5");
    EXPECT_EQ(c.right, "**");
    // Period 11304, the invoice number and the check code make 5 + 10 + 4 = 19 characters.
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
        // Lines written into the two codes, and lines of the bill whose quantity is not 0. The
        // codes take from the first five positions, and a zero line still uses up its place:
        // quantities 1, 0, 1, 1, 1, 1 give 4 written of 5, with 品6 left out.
        int written, total;
    };
    const auto none = [](EinvoiceBill&) {};
    const QByteArray e2 = ":" + big5("品2") + ":1:10.5";
    const QByteArray e3 = ":" + big5("品3") + ":1:10.5";
    const QByteArray e4 = ":" + big5("品4") + ":1:10.5";
    const QByteArray e5 = ":" + big5("品5") + ":1:10.5";
    const std::vector<Case> cases{
        {"seven lines: one left, four right", items({"1", "1", "1", "1", "1", "1", "1"}), none,
         ":**********:5:7:0", ":" + big5("品1") + ":1:10.5", "**" + e2 + e3 + e4 + e5, 5, 7},
        {"first line of quantity 0 and six more", items({"0", "1", "1", "1", "1", "1", "1"}), none,
         ":**********:4:6:0", ":**********:4:6:0", "**" + e2 + e3 + e4 + e5, 4, 6},
        {"a quantity 0 inside keeps its position", items({"1", "0", "1", "1", "1", "1"}), none,
         ":**********:4:5:0", ":1:10.5", "**" + e3 + e4 + e5, 4, 5},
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
    // The buyer's number starts at offset 37, after 10 + 7 + 4 + 8 + 8 characters.
    EXPECT_EQ(invoice::einvoiceCodes(b, items({"1"}), kVerify, 0, 1).left.mid(37, 8), "12345678");

    b = bill();
    b.tamount = dec("1000000");
    // Offset 29 is the second amount, the total with tax; 1000000 is F4240 in hexadecimal, padded
    // to eight digits.
    EXPECT_EQ(invoice::einvoiceCodes(b, items({"1"}), kVerify, 0, 1).left.mid(29, 8), "000F4240");

    b = bill();
    // 2010 is ROC year 99, which is written with two digits and no padding. The date shrinks to
    // six characters and the barcode to 4 + 10 + 4 = 18, so the offsets used above do not fit such
    // a bill.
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
    // The painter is a temporary, so painting has ended by the time the page is saved.
    QPainter(&page).drawImage(32, 32, code);
    const QString framed = folder + QStringLiteral("/framed.png");
    page.save(framed);
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), framed});
    p.waitForFinished(20000);
    QByteArray out = p.readAllStandardOutput();
    // zbarimg ends its output with a newline that is not part of the code, so one is cut off
    // before the comparison.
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
    // 4000 bytes are more than the largest QR code can hold in binary mode (2953), so the writer
    // has to fail and say why.
    EXPECT_FALSE(invoice::writeQrPng(dir.filePath(QStringLiteral("big.png")), QByteArray(4000, 'x'),
                                     &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace memberpos::test
