#pragma once
// Rules of the numbers a sale is given: invoice rolls and their two-month periods, and
// the serial and period counters of the numbering tables. Plain functions over row
// values, so the counter, the roll forms and the uploads all hand out the same numbers.
#include "platform/text/decimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::ledger {

using text::Decimal;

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

} // namespace memberpos::ledger
