#include "invoice/einvoice_print.h"

#include "platform/text/big5.h"

#include <QImage>

#include <openssl/evp.h>
#include <qrencode.h>

#include <memory>

namespace memberpos::invoice {

using text::Decimal;

namespace {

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

std::optional<QString> einvoiceVerifyText(const QString& plain, const QString& keyHex)
{
    const auto key = hexBytes(keyHex, 16);
    const auto iv = hexBytes(QString::fromLatin1(kEinvoiceIvHex), 16);
    if (!key || !iv)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const QByteArray in = plain.toUtf8();
    QByteArray out(in.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key->constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv->constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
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

EinvoiceCodes einvoiceCodes(const EinvoiceBill& bill, const std::vector<EinvoiceLine>& lines,
                            const QString& verifyText, int qtyDecimals, int taxDecimals)
{
    EinvoiceCodes c;
    QByteArray leftItems;
    QByteArray rightItems;
    int position = 0;
    for (const EinvoiceLine& l : lines) {
        ++position;
        if (l.tradeqty.isZero())
            continue;
        ++c.total;
        if (position > 5)
            continue;
        const QByteArray entry =
            ":" + QByteArray::fromStdString(text::toBig5(l.goodname.trimmed().toStdString())) +
            ":" + trimmedNumber(l.tradeqty, qtyDecimals).toLatin1() + ":" +
            trimmedNumber(l.tax2price, taxDecimals).toLatin1();
        (position == 1 ? leftItems : rightItems) += entry;
        ++c.written;
    }
    const QDate& d = bill.tradedate;
    const QByteArray date =
        (rocYear(d) +
         QStringLiteral("%1%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0')))
            .toLatin1();
    const QString buyer = bill.idno.trimmed();
    c.left = bill.recpno.left(10).toLatin1() + date + bill.chkcode.left(4).toLatin1() +
             hex8(bill.saleamo + bill.zeroamo + bill.freeamo) + hex8(bill.tamount) +
             (buyer.isEmpty() ? QByteArray("00000000") : eight(buyer)) + eight(bill.sellerIdno) +
             verifyText.toLatin1() + ":**********:" + QByteArray::number(c.written) + ":" +
             QByteArray::number(c.total) + ":0" + leftItems;
    c.right = "**" + rightItems;
    c.barcode = rocYear(d) + bill.erecpmoth.trimmed().right(2) + bill.recpno.trimmed() +
                bill.chkcode.trimmed();
    return c;
}

bool writeQrPng(const QString& path, const QByteArray& data, QString* error)
{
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
    for (int y = 0; y < n * kPixels; ++y) {
        for (int x = 0; x < n * kPixels; ++x)
            image.setPixel(x, y, q->data[(y / kPixels) * n + x / kPixels] & 1);
    }
    QRcode_free(q);
    if (!image.save(path, "PNG")) {
        *error = QStringLiteral("QR code: %1 cannot be written").arg(path);
        return false;
    }
    error->clear();
    return true;
}

} // namespace memberpos::invoice
