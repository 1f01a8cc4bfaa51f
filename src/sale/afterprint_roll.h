#pragma once
// The roll invoice: a stored sale as the plain text of pre-numbered invoice forms (lines
// of 24 code page 950 bytes, seven goods lines to a form) and the command bytes of the two
// serial roll printer models around it. The text is built in UTF-8 and measured and cut
// by its code page 950 width, so a Chinese character is never split.
#include "framework/control_fwd.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <string>
#include <vector>

namespace memberpos::sale {

inline constexpr int kRollLineBytes = 24;
inline constexpr int kRollLinesPerForm = 7;

struct RollBill {
    QDate tradedate;
    QTime tradetime;
    QString idno, salesno, tradeno, crdno;
    text::Decimal crdpay, cashpay, retcash, muamt, staxamo, discount, billpay, othpay3, ckpay,
        pcardpay, debtamt, othpay1, othpay2;
};

struct RollLine {
    QString goodname, okind;
    text::Decimal saleprice, stax, tradeqty;
};

// The store block above each form; blank when the store information is not printed.
struct RollStore {
    bool on = false;
    QString name, idno, address, tel;
    // Model 1 gives an empty value a blank line of its own; off, an empty value is left
    // out (the prepaid receipt's invoice prints only the values it has).
    bool blankValueLines = true;
    // Model 2 puts an address longer than a line on two: the first holds as many of its
    // first `addressFirstChars` characters as fit (0: as many as fit), the second what
    // follows. The prepaid receipt's invoice counts 22.
    int addressFirstChars = 0;
};

struct RollText {
    std::vector<std::string> lines; // UTF-8, each 24 bytes wide in code page 950
    // Index of each form's last line: its continuation line, or the change line last.
    std::vector<std::size_t> formEnds;
    // Model 1 feeds the paper to the form's end before it cuts (a form of goods lines
    // that ends early); a text made to the form's own lines cuts at once.
    bool feedToFormEnd = true;
};

// Forms a sale of `lines` goods lines takes: one per seven, at least one. The checkout
// takes as many invoice numbers.
int rollForms(int lines);

RollText rollInvoiceText(const RollBill& bill, const std::vector<RollLine>& lines,
                         int priceDecimals, int qtyDecimals);

// The bytes for printer model 1 or 2; empty for any other model.
QByteArray rollInvoiceBytes(const RollText& text, int model, const RollStore& store);

// Reads the stored bill and its lines (goods names from the goods table).
bool loadRollBill(db::Connection& c, const QString& tradeno, RollBill& bill,
                  std::vector<RollLine>& lines);
// The store of the invoice roll in use, when the store information is to be printed.
RollStore loadRollStore(db::Connection& c);

// Opens port `port` of the control, sends, closes. A port that does not open ends the
// print without output: the sale stays stored with its numbers.
bool sendRollInvoice(device::Kvmscom& com, int port, const QByteArray& bytes);

} // namespace memberpos::sale
