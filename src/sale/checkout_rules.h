#pragma once
// The rules of the checkout that need no screen: its context, which invoice layout the
// settings select, the roll checks, how many invoice numbers a sale takes from which
// track and how they go onto the bill, the summed points-goods check and the invoice
// printer probe.
#include "framework/control_fwd.h"
#include "platform/text/decimal.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace memberpos::sale {

// Whether the invoice of the bill is printed after the save.
enum class PrintChoice { NoPrint, Print };

// The values one checkout keeps from its start to its end; the payment dialog sets the
// results, the save and the prints read them.
struct CheckoutContext {
    bool lPaymark = true;
    bool lSermark = true;
    PrintChoice printChoice = PrintChoice::Print;
    int nPrtRECEIPT = 1;
    text::Decimal lnServalue;
    // The store header of the roll invoice.
    QString cNowtitlename, cNowidno, cNowtel1, cNowaddresss;
    // The sale date as the checkout found it, before the sale is dated again: the
    // invoice period and the bill number's date go by it.
    QDate date;
};

// Which invoice numbering the settings select.
enum class InvoiceLayout {
    None,     // no invoice printer: nothing is numbered
    EInvoice, // one number
    Standard, // one number per page of inv_lines_per_page lines
    Roll,     // the serial roll printer: one number per page of 7 lines
    Unusable, // invoices on, no e-invoice layout, both printers on or both off
};
InvoiceLayout invoiceLayout();

// A roll row as stored, its texts untouched (a blank number stays blank).
struct RollRow {
    QString tradeno, titleno, brecpmoth, erecpmoth;
    QString rphead3, rphead2, init3, init2, final3, final2, nowcount3, nowcount2;
    int rfixmark = 0;
};
std::optional<RollRow> readRollRow(db::Connection& connection, const QString& serial);
// The purchase serial of the roll in use (invoice_serial without surrounding blanks).
QString currentRollSerial();

// A roll is misconfigured when any field its tracks need is blank (letters, first, last
// and current number), or a first number is above its last: a roll with blank letters
// would hand out numbers without them.
bool rollMisconfigured(const RollRow& roll);
// The three-part track, or with rfixmark 0 either track, has reached its last number.
bool rollUsedUp(const RollRow& roll);
// The sale month as the rolls write it: the Republic of China year and the month.
QString rocMonth(const QDate& date);
bool rollServesMonth(const RollRow& roll, const QDate& date);

// What a sale takes from the roll: `count` numbers of one track, and how they go onto
// the bill: the last always into recpno; the remark gets each after a "/" (Append), all
// of them each followed by "/" in place of what it held (Replace), or nothing (Keep).
struct InvoiceTakes {
    enum class Rem { Append, Replace, Keep };
    QString serial;
    bool threePart = true;
    int count = 0;
    Rem rem = Rem::Keep;
};
// `taxKind` 1 three-part, 2 two-part, 3 zero tax; `lines` the lines the save keeps.
InvoiceTakes einvoiceTakes(int taxKind, int rfixmark);
InvoiceTakes standardTakes(int taxKind, int rfixmark, int lines, int linesPerPage);
InvoiceTakes rollTakes(int rfixmark, int lines);
void applyInvoiceNumbers(const InvoiceTakes& takes, const QStringList& numbers, QString& recpno,
                         QString& rem);

// The points a sale's lines deduct per points goods, summed before they are compared
// with the goods' balance: two lines of -40 fall short of a balance of 60. Answers the
// index of the first deducting line of each points goods that falls short, in line order.
struct PointsGoodsLine {
    QString pointsGoods;
    text::Decimal points; // the line's points, negative when it deducts
};
std::vector<std::size_t>
shortPointsGoods(const std::vector<PointsGoodsLine>& lines,
                 const std::function<text::Decimal(const QString& pointsGoods)>& balance);

// The probe of the roll invoice printer on `port`: '0' ready, '1' not ready. Ready
// without touching the port when the probe is off or the port is 0; ready when the first
// byte the printer answers is the learned code (0 or unset: 22); silence and every port
// error are not ready. Runs with RTS/CTS handshaking; the control's own mode is put back.
QChar chkrecpmach(device::Kvmscom& control, int port);

} // namespace memberpos::sale
