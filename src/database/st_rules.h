#pragma once
// Rules that the rows of the sales database keep: bill totals and tenders, line keys and
// display numbers, the spread of discount lines, staff shares, invoice rolls and their
// periods, the numbering counters and shift numbers. Plain functions over row values, so
// the counter, the kiosk, the back office and the reports all compute the same figures.
#include "platform/text/decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::database {

using text::Decimal;

// ---------------------------------------------------------------- bills (outp)

// Tax kinds of a bill (`outp.taxmark`).
enum TaxKind : int {
    kTaxAdded = 1,    // tax added on top (three-part invoice)
    kTaxIncluded = 2, // tax included in the prices (two-part invoice)
    kTaxExempt = 3,   // no tax
};

// ROUND(quantity x price, amount decimals): the amount of one line.
Decimal lineAmount(Decimal quantity, Decimal price, int amountDecimals);
// ROUND(quantity x points per unit, quantity decimals): the points of one line.
Decimal linePoints(Decimal quantity, Decimal pointsPerUnit, int qtyDecimals);

struct BillLine {
    Decimal quantity;      // tradeqty
    Decimal price;         // saleprice (negative on discount lines)
    Decimal pointsPerUnit; // pointqty, signed
};

struct BillTotals {
    Decimal amount;  // sum of the line amounts, discount lines included
    Decimal tax;     // only for tax added
    Decimal tamount; // amount + tax
};

// Totals of a bill from its amount: tax = ROUND(amount x rate x 0.01, amount decimals)
// for tax added, otherwise 0.
BillTotals billTotals(Decimal amount, int taxmark, Decimal taxRate, int amountDecimals);
// Totals of a bill from its lines.
BillTotals billTotals(const std::vector<BillLine>& lines, int taxmark, Decimal taxRate,
                      int amountDecimals);
// The bill's net points (`addpoint`): the sum of the lines' points.
Decimal billPoints(const std::vector<BillLine>& lines, int qtyDecimals);

// The tenders of a bill as the payment dialog holds them.
struct Tenders {
    Decimal cashpay, crdpay, othpay3, billpay, pcardpay, debtamt, othpay1, othpay2, discount;
};
// `retcash`: every tender with the cash discount less the total. Below 0 while the
// tenders do not yet cover the total (the dialog refuses to confirm then).
Decimal changeGiven(const Tenders& t, Decimal tamount);
// `muamt`: the total less the tenders that are not cash.
Decimal cashDue(const Tenders& t, Decimal tamount);
// `moneypay`: the total less what is charged to account and the cash discount.
Decimal settledAmount(const Tenders& t, Decimal tamount);
// `remark` of a counter sale: "前檯", with the change when there is one.
std::string saleRemark(Decimal change, int amountDecimals);

// `schno` of a bill: the shift's name cut to the field's 10 bytes without splitting a
// Chinese character (a half character would be stored as a broken byte).
std::string billShiftName(std::string_view shiftName);

// ---------------------------------------------------------------- line keys and numbers

// The line key is held as five characters in the unique tag of the lines.
constexpr std::int64_t kMaxBillLineKey = 99999;
// Phrase lines keep their key in ten characters; the field itself is a 32-bit integer.
constexpr std::int64_t kMaxPhraseLineKey = 2147483647;

// Raised when a document has handed out every line key it can hold.
class LineKeysUsedUp : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the next line key from the document's last key handed out (`imaxno`) and raises
// it. A key is never handed out twice, also after its line was deleted. Throws
// LineKeysUsedUp instead of handing out a key the tag cannot tell apart.
std::int64_t takeLineKey(std::int64_t& imaxno, std::int64_t maxKey = kMaxBillLineKey);

// A line of an open bill: its key and its display number (`line_no`).
struct LinePosition {
    std::int64_t pkno = 0;
    Decimal lineNo;
};

// The display number of a line appended to the bill: the largest number plus 1.
Decimal nextLineNo(const std::vector<LinePosition>& lines);
// Appends a line: key from `imaxno`, display number the largest plus 1.
LinePosition appendLine(std::vector<LinePosition>& lines, std::int64_t& imaxno);
// Removes a line; the others are numbered 1 to n again in their order, keys unchanged.
void removeLine(std::vector<LinePosition>& lines, std::size_t index);

// ---------------------------------------------------------------- discount spread

struct SpreadLine {
    std::string goodno;
    Decimal quantity; // tradeqty
    Decimal price;    // saleprice
    Decimal disprice; // the line's share of the discount lines (output)
};

// Spreads every discount line (goods code `discountGoodno`) over the lines entered
// before it, in whole units, the last of them taking the rounding difference, so the
// base lines together carry exactly the discount. Discount lines keep 0; a discount with
// nothing before it (or before it adding up to 0) is not spread.
void spreadDiscounts(std::vector<SpreadLine>& lines, std::string_view discountGoodno,
                     int amountDecimals);

// ---------------------------------------------------------------- staff shares (opitems)

struct StaffShare {
    std::string tradeno;
    std::string salesno;
    Decimal comm;
    std::int64_t pkno = 0;
};

// The shares as a bill is saved: rows without a staff code go, every row gets the bill's
// number, a bill left without shares gets one for its operator with the bill's `amount`
// (before tax: the check and the splits hold the shares to that, never to `tamount`), and
// the rows are numbered 1 to n.
void finishStaffShares(std::vector<StaffShare>& shares, std::string_view tradeno,
                       std::string_view operatorNo, const BillTotals& bill);
// The split key: every one of `count` shares gets ROUND(amount / count, amount decimals);
// any rounding difference is left for the user to correct.
Decimal evenShare(Decimal amount, int count, int amountDecimals);
// True when the shares add up to the bill's amount.
bool sharesMatchAmount(const std::vector<StaffShare>& shares, Decimal amount);

// ---------------------------------------------------------------- invoice rolls (recpseq)

// Answer of a take from a roll that has no number left, or from no roll at all.
inline constexpr std::string_view kNoInvoiceNumber = "NODATA";

// Year and month as the invoice periods write them: the Republic of China year without
// leading zeros and the two-digit month ("11301" for January 2024).
std::string rocYearMonth(int year, int month);

// The two-month invoice period of a business date: an odd month and the next one.
struct InvoicePeriod {
    std::string firstMonth; // brecpmoth, e.g. "11303"
    std::string lastMonth;  // erecpmoth and rphead.monthno, e.g. "11304"
    std::string firstDay;   // rpbdate "YYYY-MM-DD"
    std::string lastDay;    // rpedate
};
InvoicePeriod invoicePeriodOf(int year, int month);

// The fields of a roll that its numbering reads and writes.
struct InvoiceRoll {
    std::string rphead3, rphead2;     // track letters
    std::string init3, init2;         // first numbers, eight digits
    std::string final3, final2;       // last numbers
    std::string nowcount3, nowcount2; // last numbers handed out
    std::int64_t rfixmark = 0;        // 1: the three-part track serves every invoice
    std::int64_t clsmark = 0;         // 1: used up
};

// True for exactly eight digits, the form of every number of a roll.
bool isInvoiceDigits(std::string_view text);
// A roll as bought: the same track and range for both kinds, nothing handed out yet
// (the current number is the first number minus one, eight zeros for a first number 0).
// nullopt unless a track of at most two letters and two eight-digit numbers are given.
std::optional<InvoiceRoll> newInvoiceRoll(std::string_view track, std::string_view first,
                                          std::string_view last);
// The next number of the track an invoice uses, without taking it; "" without a roll.
std::string peekInvoiceNumber(const InvoiceRoll* roll, bool threePart);
// Takes the next number: stores it as the current number and closes the roll when it is
// the track's last. "NODATA" (and nothing changed) when the track is used up or its
// numbers are not eight digits. When both kinds have the same letters and ranges that
// meet (as a roll is bought), they are one counter: each number is handed out once,
// whichever kind takes it, and both current numbers move. `onBill` tells whether a bill
// already carries a number (letters and eight digits); such a number is passed over.
std::string takeInvoiceNumber(InvoiceRoll& roll, bool threePart,
                              const std::function<bool(std::string_view)>& onBill = {});
// True when both kinds draw on one counter: the same letters and ranges that meet (a roll
// as bought), with rfixmark 0. A current number set by hand must then be set on both.
bool invoiceKindsShareRange(const InvoiceRoll& roll);
// True when a sale of that year and month may take a number from a roll of the period.
bool rollServesMonth(std::string_view brecpmoth, std::string_view erecpmoth, int year, int month);

// A track line of an invoice period (`rphitem`).
struct PeriodTrackLine {
    Decimal lineNo;
    std::string taxtype;  // "2" two-part, "3" three-part
    std::string recphead; // track letters
};
// The lines a roll purchase adds to its period: "2" and "3" for the track with the next
// two line numbers, or nothing when the period has the track's "2" line already.
std::vector<PeriodTrackLine> periodLinesForPurchase(const std::vector<PeriodTrackLine>& existing,
                                                    std::string_view track);

// ---------------------------------------------------------------- counters (seqno, oseqno)

// The next serial number after `last` (the counter's value): `head` followed by the
// serial read after the head's width, plus one, in `digits` digits. A blank counter
// starts at 1; changing the head continues the serial. nullopt when the serial is full
// (its carry would run into the head or give a number that does not fit).
std::optional<std::string> nextSerialNumber(std::string_view last, std::string_view head,
                                            int digits);
// The next number of a period counter: `period` followed by `digits` digits, after the
// period's last value `last` (blank when the period has none yet). nullopt when full.
std::optional<std::string> nextPeriodNumber(std::string_view last, std::string_view period,
                                            int digits);
// Which period row holds the period's last number: the row with the largest value by
// text among those of the period (starting with `period`, followed by `digits` digits);
// -1 when there is none. The length test keeps apart periods of different kinds whose
// texts begin alike (a month "2403" and a day "240315").
int periodCounterRow(const std::vector<std::string>& values, std::string_view period, int digits);

// ---------------------------------------------------------------- shifts (possch)

// Number of a new shift from the highest stored one: its value plus one in six digits.
std::string nextShiftNo(std::string_view highest);

} // namespace memberpos::database
