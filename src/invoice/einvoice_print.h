#pragma once
// The e-invoice certificate's codes: the verification text (AES-128-CBC of invoice
// number + random code under the company's key, in Base64), the texts of the left and
// right QR codes, the one-dimensional barcode text, and the QR images. A certificate
// whose codes cannot be made correctly is not printed: a wrong verification text or a
// placeholder picture would be a certificate the tax office rejects.
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace memberpos::invoice {

// The fixed IV of the published e-invoice QR rule.
inline constexpr char kEinvoiceIvHex[] = "0EDF25C93A28D7B5FF5E45DA42F8A1B8";

// AES-128-CBC with PKCS#7 padding of `plain` under `keyHex` (32 hexadecimal digits read as
// 16 bytes), in Base64; nullopt for a key that is not 32 hexadecimal digits or a failed
// encryption.
std::optional<QString> einvoiceVerifyText(const QString& plain, const QString& keyHex);

struct EinvoiceBill {
    QString recpno;  // two track letters and eight digits
    QString chkcode; // the four-digit random code
    QDate tradedate;
    QString idno;       // buyer's tax number, blank for a consumer
    QString sellerIdno; // the store's tax number
    QString erecpmoth;  // the roll's last period, ROC yyyMM
    text::Decimal saleamo, zeroamo, freeamo, tamount;
};

struct EinvoiceLine {
    QString goodname;
    text::Decimal tradeqty, tax2price;
};

struct EinvoiceCodes {
    QByteArray left;  // item names in code page 950, the rest ASCII
    QByteArray right; // "**" + the entries of positions 2 to 5
    QString barcode;
    int written = 0; // entries in the two codes
    int total = 0;   // lines with a quantity
};

// The ROC year of a date (year - 1911), without leading zeros.
QString rocYear(const QDate& d);

EinvoiceCodes einvoiceCodes(const EinvoiceBill& bill, const std::vector<EinvoiceLine>& lines,
                            const QString& verifyText, int qtyDecimals, int taxDecimals);

// Writes a PNG of a QR code holding `data` in 8-bit mode, level L, no margin, 4 pixels a
// module. False with `error` set when the library cannot encode it or the file is not
// written.
bool writeQrPng(const QString& path, const QByteArray& data, QString* error);

// Prints the certificate of the stored bill `tradeno` on the e-invoice printer with the
// layouts rprecpe1 (a buyer tax number) or rprecpe21 and, when the details are asked
// for, rprecpe22, titled by the bill's tax kind. The bill is marked printed
// (`prtmark` 1) only once the printer took every layout; with no valid key, QR images
// that cannot be made or a refused print, nothing more is printed, the cashier is told
// why and the mark stays 0, so the bill can be reprinted. A bill without an invoice
// number (a zero-rated sale) prints nothing. True when the bill was printed.
bool printEinvoice(db::Connection& connection, const QString& tradeno);

} // namespace memberpos::invoice
