/*
 * Prints the e-invoice certificate of a sale and builds the verification text, the two QR codes
 * and the barcode it carries. printEinvoice() reads the bill, then the seller through sellerOf(),
 * encrypts the invoice number with its check code, and reads the sale lines. From these
 * einvoiceCodes() composes the code texts, and writeQrPng() draws two of them into temporary
 * pictures that the report layouts load. The sale gets its print mark after every chosen layout
 * has been accepted; the earlier exits return false and leave the mark as it was.
 */
#include "invoice/einvoice_print.h"
#include "ledger/billread.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/reportrun.h"
#include "invoice/einvoice_print_messages.h"
#include "invoice/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QVariantMap>

#include <openssl/evp.h>
#include <qrencode.h>

#include <memory>

namespace memberpos::invoice {

using text::Decimal;

namespace {

// Accepts a text of exactly two hex digits per byte, so 16 bytes need 32 characters after
// trimming. The characters are tested first because QByteArray::fromHex() skips those that are not
// hex, and a mistyped letter would shorten the key that the cipher reads as 16 bytes.
std::optional<QByteArray> hexBytes(const QString& hex, int bytes)
{
    const QString t = hex.trimmed();
    if (t.size() != bytes * 2)
        return std::nullopt;
    for (QChar c : t) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    }
    return QByteArray::fromHex(t.toLatin1());
}

// Rounds to a whole number, turns a negative amount into 0 and writes upper-case hex padded to
// eight digits: 1000 becomes 000003E8.
QByteArray hex8(const Decimal& v)
{
    return QByteArray::number(qulonglong(std::max<std::int64_t>(0, v.round(0).toInt())), 16)
        .toUpper()
        .rightJustified(8, '0');
}

// The first 8 characters, padded with blanks.
QByteArray eight(const QString& s)
{
    return s.left(8).leftJustified(8, u' ').toLatin1();
}

QString trimmedNumber(const Decimal& v, int decimals)
{
    return QString::fromStdString(v.round(decimals).toString(decimals)).trimmed();
}

} // namespace

// Encrypts the UTF-8 text with AES-128 in CBC mode and returns it in Base64. An invoice number of
// 10 characters with a check code of 4 makes 14 bytes, which are padded to 16 and give 24
// characters. A key of the wrong form or a failed OpenSSL call gives nullopt.
std::optional<QString> einvoiceVerifyText(const QString& plain, const QString& keyHex)
{
    const auto key = hexBytes(keyHex, 16);
    const auto iv = hexBytes(QString::fromLatin1(kEinvoiceIvHex), 16);
    if (!key || !iv)
        return std::nullopt;
    // The smart pointer frees the cipher context on each of the returns below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const QByteArray in = plain.toUtf8();
    // CBC padding adds between 1 and 16 bytes, so one extra block is room enough.
    QByteArray out(in.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key->constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv->constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The three calls must run in this order, and the final block is written behind the n bytes
    // already there. For 14 bytes the update writes nothing and the final call writes 16, so n is
    // 0 and tail is 16.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) != 1 ||
        EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.constData()),
                          int(in.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::nullopt;
    out.truncate(n + tail);
    return QString::fromLatin1(out.toBase64());
}

QString rocYear(const QDate& d)
{
    return QString::number(d.year() - 1911);
}

// Builds the texts of both QR codes and the barcode. The first line's item goes into the left
// code, and those of lines two to five into the right one.
EinvoiceCodes einvoiceCodes(const EinvoiceBill& bill, const std::vector<EinvoiceLine>& lines,
                            const QString& verifyText, int qtyDecimals, int taxDecimals)
{
    EinvoiceCodes c;
    QByteArray leftItems;
    QByteArray rightItems;
    int position = 0;
    for (const EinvoiceLine& l : lines) {
        // The position counts lines of zero quantity too, while total counts the others and
        // written those of them among the first five. With six lines of which the second is zero,
        // total is 5 and written is 4.
        ++position;
        if (l.tradeqty.isZero())
            continue;
        ++c.total;
        if (position > 5)
            continue;
        // The colon separates the fields: one in a name would add a field.
        QString name = l.goodname.trimmed();
        name.replace(u':', u'-');
        // The name is converted to Big5, so an entry is a string of raw bytes. This is why the
        // codes are kept as QByteArray and not as QString.
        const QByteArray entry = ":" + QByteArray::fromStdString(text::toBig5(name.toStdString())) +
                                 ":" + trimmedNumber(l.tradeqty, qtyDecimals).toLatin1() + ":" +
                                 trimmedNumber(l.tax2price, taxDecimals).toLatin1();
        (position == 1 ? leftItems : rightItems) += entry;
        ++c.written;
    }
    const QDate& d = bill.tradedate;
    // The date takes the year counted from 1911 and two digits each for month and day: 3 May 2024
    // becomes 1130503.
    const QByteArray date =
        (rocYear(d) +
         QStringLiteral("%1%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0')))
            .toLatin1();
    const QString buyer = bill.idno.trimmed();
    // The fields up to the verification text have no separators, so their order and widths must
    // stay as they are. Sales of 1000 in a total of 1050 give 000003E8 and 0000041A, and a bill
    // without a buyer number fills that field with eight zeros. The written and total counts
    // follow the verification text, before the item of the first line.
    c.left = bill.recpno.left(10).toLatin1() + date + bill.chkcode.left(4).toLatin1() +
             hex8(bill.saleamo + bill.zeroamo + bill.freeamo) + hex8(bill.tamount) +
             (buyer.isEmpty() ? QByteArray("00000000") : eight(buyer)) + eight(bill.sellerIdno) +
             verifyText.toLatin1() + ":**********:" + QByteArray::number(c.written) + ":" +
             QByteArray::number(c.total) + ":0" + leftItems;
    // The right code starts with two asterisks even when no item follows, so there is always a
    // text to encode.
    c.right = "**" + rightItems;
    // For a sale in 2024 and an erecpmoth ending in 06 the barcode begins with 11306, followed by
    // the invoice number and the check code.
    c.barcode = rocYear(d) + bill.erecpmoth.trimmed().right(2) + bill.recpno.trimmed() +
                bill.chkcode.trimmed();
    return c;
}

// Encodes the bytes as a QR code and saves it as a PNG picture. On failure it returns false with
// the reason in error, which must not be null; success clears it.
bool writeQrPng(const QString& path, const QByteArray& data, QString* error)
{
    // The length is passed along because the data is binary and not a terminated string. Version 0
    // lets the library choose the symbol size, and level L is the lowest error correction.
    QRcode* q = QRcode_encodeData(int(data.size()),
                                  reinterpret_cast<const unsigned char*>(data.constData()), 0,
                                  QR_ECLEVEL_L);
    if (!q) {
        *error = QStringLiteral("QR code: the text cannot be encoded");
        return false;
    }
    constexpr int kPixels = 4;
    const int n = q->width;
    QImage image(n * kPixels, n * kPixels, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Each module becomes a square of 4 by 4 pixels: pixel x 9, y 5 reads the module in column 2
    // of row 1. The lowest bit of a module byte tells black from white, so the other bits are
    // masked off.
    for (int y = 0; y < n * kPixels; ++y) {
        for (int x = 0; x < n * kPixels; ++x)
            image.setPixel(x, y, q->data[(y / kPixels) * n + x / kPixels] & 1);
    }
    // Released before saving, so the failing return below has nothing left to free.
    QRcode_free(q);
    if (!image.save(path, "PNG")) {
        *error = QStringLiteral("QR code: %1 cannot be written").arg(path);
        return false;
    }
    error->clear();
    return true;
}

} // namespace memberpos::invoice

namespace memberpos::invoice {

namespace {

// The roll in use and the store that owns it; blank when either is missing.
struct Seller {
    QString name, idno, tel, address, brecpmoth, erecpmoth;
};

// Finds the roll by the invoice_serial mark and then the store by the roll's titleno. What was
// read before a miss or a database error is kept, so a roll without a store still supplies its two
// month fields.
Seller sellerOf(db::Connection& c)
{
    Seller s;
    try {
        auto r = c.query("SELECT brecpmoth, erecpmoth, titleno FROM recpseq WHERE tradeno = ?",
                         {core::mark(core::marks::invoice_serial).trimmed().toStdString()});
        if (!r->next())
            return s;
        s.brecpmoth = ledger::textOf(r->value(0));
        s.erecpmoth = ledger::textOf(r->value(1));
        const std::string titleno = db::asText(r->value(2));
        // The first cursor is closed before the same connection runs the next query; titleno was
        // copied out for that reason.
        r.reset();
        auto q = c.query("SELECT titlename, idno, tel1, addresss FROM company WHERE titleno = ?",
                         {titleno});
        if (q->next()) {
            s.name = ledger::textOf(q->value(0)).trimmed();
            s.idno = ledger::textOf(q->value(1)).trimmed();
            s.tel = ledger::textOf(q->value(2)).trimmed();
            s.address = ledger::textOf(q->value(3)).trimmed();
        }
    } catch (const db::DbError&) {
        // A store without its store table (a counter-only installation) prints the seller
        // header blank, as with a roll that names no store.
    }
    return s;
}

} // namespace

bool printEinvoice(db::Connection& c, const QString& tradeno)
{
    // The values are read by position from here on, 0 for recpno up to 30 for taxmark. A column
    // added anywhere but at the end shifts the numbers used below.
    auto h = c.query("SELECT recpno, chkcode, tradedate, tradetime, ctmno, idno, salesno, crdno, "
                     "tamount, discount, cashpay, retcash, crdpay, prepay, ckpay, billpay, "
                     "pcardpay, debtamt, othpay1, othpay2, othpay3, muamt, tax3, saleamo, "
                     "zeroamo, freeamo, staxamo, taxamount, taxamount0, taxrate, taxmark "
                     "FROM outp WHERE tradeno = ?",
                     {ledger::storedKey(tradeno)});
    if (!h->next())
        return false;
    EinvoiceBill bill;
    bill.recpno = ledger::textOf(h->value(0)).trimmed();
    // A sale without an invoice number has no certificate to print and ends without a message, as
    // an unknown sale does.
    if (bill.recpno.isEmpty())
        return false;
    bill.chkcode = ledger::textOf(h->value(1)).trimmed();
    const QString dateText = ledger::textOf(h->value(2)).trimmed();
    // The stored date may read 2024-05-03 or 20240503; the second form is tried when the first
    // does not parse.
    bill.tradedate = QDate::fromString(dateText.left(10), Qt::ISODate);
    if (!bill.tradedate.isValid())
        bill.tradedate = QDate::fromString(dateText.left(8), QStringLiteral("yyyyMMdd"));
    const QString time = ledger::textOf(h->value(3)).trimmed();
    bill.idno = ledger::textOf(h->value(5)).trimmed();
    // This helper reads the open cursor through a reference, so it must not be called after
    // h.reset().
    const auto num = [&](int i) { return db::asDecimal(h->value(i)); };
    bill.tamount = num(8);
    bill.saleamo = num(23);
    bill.zeroamo = num(24);
    bill.freeamo = num(25);

    QVariantMap v;
    const auto money = [&](const char* name, int i) {
        v[QLatin1String(name)] = QVariant::fromValue(num(i));
    };
    // The names follow the order of the columns from discount to muamt, so entry i belongs to
    // column 9 + i: lnCashpay is entry 1 and reads column 10, lnMuamt is entry 12 and reads column
    // 21.
    const char* tenders[] = {"lnDiscount", "lnCashpay", "lnRetpay",   "lnCrdpay",  "lnPrepay",
                             "lnCkpay",    "lnBillpay", "lnPcardpay", "lnDebtamt", "lnOthpay1",
                             "lnOthpay2",  "lnOthpay3", "lnMuamt"};
    for (int i = 0; i < 13; ++i)
        money(tenders[i], 9 + i);
    money("lnStaxamo", 26);
    money("lnTaxamount", 27);
    money("lnTaxamount0", 28);
    money("lnTaxrate", 29);
    const Decimal tax3 = num(22);
    v[QStringLiteral("lnTax")] = QVariant::fromValue(tax3);
    // The net amount is derived here as the total less tax3: 1050 with a tax of 50 gives 1000.
    v[QStringLiteral("lnAmount")] = QVariant::fromValue(bill.tamount - tax3);
    v[QStringLiteral("lnTamount")] = QVariant::fromValue(bill.tamount);
    // The sum takes discount, crdpay, ckpay, billpay, pcardpay, debtamt and the three othpay
    // columns. It leaves out cashpay, retcash, prepay and muamt.
    v[QStringLiteral("lnOthpay")] = QVariant::fromValue(
        num(9) + num(12) + num(15) + num(20) + num(14) + num(16) + num(17) + num(18) + num(19));
    // The last four characters of the card number are passed on when there is a card number and
    // the card amount is not zero.
    const QString card = ledger::textOf(h->value(7)).trimmed();
    v[QStringLiteral("cLastcno")] =
        !card.isEmpty() && !num(12).isZero() ? card.right(4) : QString();
    const QString ctmno = ledger::textOf(h->value(4)).trimmed();
    const bool triple = db::asDecimal(h->value(30)) == Decimal(1);
    v[QStringLiteral("lcSalesno")] = ledger::textOf(h->value(6)).trimmed();
    h.reset();

    const Seller seller = sellerOf(c);
    bill.sellerIdno = seller.idno;
    bill.erecpmoth = seller.erecpmoth;

    // Without the company's key the certificate would carry a verification text the tax
    // office rejects.
    const auto verify = einvoiceVerifyText(bill.recpno + bill.chkcode, core::globals()._xcpyaeskey);
    // There is no text either when the key is not 32 hex digits. The print stops here, before a
    // picture is written or a printer chosen.
    if (!verify) {
        core::msgbox(core::text(msg::einvoiceNoKey));
        return false;
    }

    // The same sale lines are collected twice: rows feeds the report, and lines feeds the QR
    // texts.
    report::VectorRows rows({QStringLiteral("goodno"), QStringLiteral("goodname"),
                             QStringLiteral("tradeqty"), QStringLiteral("tax2price"),
                             QStringLiteral("saleprice")});
    std::vector<EinvoiceLine> lines;
    // The left join keeps a line whose goods record is missing, with a blank name. The order by
    // line_no matters because the position of a line decides which code it goes into.
    auto r = c.query("SELECT i.goodno, g.goodname, i.tradeqty, i.tax2price, i.saleprice "
                     "FROM opitem i LEFT JOIN goods g ON g.goodno = i.goodno "
                     "WHERE i.tradeno = ? ORDER BY i.line_no",
                     {ledger::storedKey(tradeno)});
    while (r->next()) {
        const EinvoiceLine l{ledger::textOf(r->value(1)).trimmed(), db::asDecimal(r->value(2)),
                             db::asDecimal(r->value(3))};
        lines.push_back(l);
        rows.append({ledger::textOf(r->value(0)).trimmed(), l.goodname,
                     QVariant::fromValue(l.tradeqty), QVariant::fromValue(l.tax2price),
                     QVariant::fromValue(db::asDecimal(r->value(4)))});
    }
    r.reset();
    const EinvoiceCodes codes =
        einvoiceCodes(bill, lines, *verify, ledger::markDigit(core::marks::qty_decimals),
                      ledger::markDigit(core::marks::tax_calc_decimals));

    // The path is used as a plain prefix, so it must end with a separator; the fallback adds its
    // own.
    QString temp = core::globals()._xtemppath;
    if (temp.isEmpty())
        temp = QDir::tempPath() + QLatin1Char('/');
    // The invoice number in the file names keeps the pictures of different bills apart.
    const QString png1 = temp + bill.recpno + QStringLiteral("1.png");
    const QString png2 = temp + bill.recpno + QStringLiteral("2.png");
    const auto erase = [&] {
        QFile::remove(png1);
        QFile::remove(png2);
    };
    QString why;
    // If the first picture fails the second is not tried. Removing a file that does not exist just
    // returns false, so erase() serves both cases.
    if (!writeQrPng(png1, codes.left, &why) || !writeQrPng(png2, codes.right, &why)) {
        erase();
        core::msgbox(core::text(msg::einvoiceNoQr) + why);
        return false;
    }

    v[QStringLiteral("cTRecpname")] = core::text(triple ? msg::tripleTitle : msg::doubleTitle);
    v[QStringLiteral("cNowtitlename")] = seller.name;
    v[QStringLiteral("cNowidno")] = seller.idno;
    v[QStringLiteral("cNowtel1")] = seller.tel;
    v[QStringLiteral("cNowaddresss")] = seller.address;
    v[QStringLiteral("cRecpno")] = bill.recpno;
    v[QStringLiteral("cChkcode")] = bill.chkcode;
    v[QStringLiteral("cBarcode")] = codes.barcode;
    // The layouts receive file paths and not images, so both files must exist until the last
    // layout has run.
    v[QStringLiteral("cQrcodefile1")] = png1;
    v[QStringLiteral("cQrcodefile2")] = png2;
    v[QStringLiteral("dTradedate")] = bill.tradedate;
    v[QStringLiteral("lcTradedate")] = bill.tradedate.toString(QStringLiteral("yyyyMMdd"));
    // The seconds are replaced by zeros: 14:37:52 is shown as 14:37:00.
    v[QStringLiteral("cTradetime")] = time.left(5) + QStringLiteral(":00");
    v[QStringLiteral("lcIdno")] = bill.idno;
    v[QStringLiteral("lcCtmname")] =
        ctmno.isEmpty() ? QString()
                        : ledger::textOf(db::getfldname(c, db::Value(ctmno.toStdString()), "ctm",
                                                        "ctmno", "ctmname"))
                              .trimmed();
    v[QStringLiteral("lcTradeno")] = tradeno.trimmed();
    v[QStringLiteral("cBrecpmoth")] = seller.brecpmoth;
    v[QStringLiteral("cErecpmoth")] = seller.erecpmoth;

    // A blank setting leaves the current printer as it is.
    const QString printer = core::markText(core::marks::einvoice_printer);
    if (!printer.isEmpty())
        framework::currentPrinter().setPrinterName(printer);
    QStringList layouts;
    // The buyer number decides the layout, while taxmark decided the title above. A bill with a
    // number uses one layout; one without uses rprecpe21, followed by rprecpe22 when the details
    // setting is 1.
    if (!bill.idno.isEmpty())
        layouts << QStringLiteral("rprecpe1");
    else {
        layouts << QStringLiteral("rprecpe21");
        if (core::markChar(core::marks::einvoice_details) == u'1')
            layouts << QStringLiteral("rprecpe22");
    }
    bool accepted = true;
    for (const QString& layout : layouts) {
        framework::ReportCall call;
        call.cursor = &rows;
        call.values = v;
        call.nTotpage = -1;
        // The layouts share one set of rows, so each run starts again from the first row and not
        // from where the previous one stopped.
        rows.setPosition(0);
        // A refused layout ends the loop, so a details page is not sent after a certificate that
        // failed.
        if (!framework::xReport2(1, layout, 0, 0, {}, call)) {
            accepted = false;
            break;
        }
    }
    // The pictures go whether or not the print was accepted, and not before the loop has ended.
    erase();
    if (!accepted) {
        core::msgbox(core::text(msg::einvoiceNotPrinted));
        return false;
    }
    // Reached after all layouts were accepted, so a refused print leaves prtmark unchanged.
    c.exec("UPDATE outp SET prtmark = 1 WHERE tradeno = ?", {ledger::storedKey(tradeno)});
    return true;
}

} // namespace memberpos::invoice
