/*
 * Computes invoice periods, roll numbers and counter serials purely from the values passed in,
 * with no database access. For a roll, trackOf picks the letters, count and limit of the tax kind,
 * lastHandedOut settles where counting resumes, and peekInvoiceNumber and takeInvoiceNumber build
 * on both. A take changes only the InvoiceRoll it is given, so the caller has to store it. The
 * counter functions likewise answer the next value and leave the writing to the caller.
 */
#include "ledger/rollrules.h"

#include "ledger/counterdigits.h"
#include "platform/text/big5.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace memberpos::ledger {

namespace {

const Decimal kOne(1);

// Fits std::int64_t up to 18 digits, which is why the callers refuse more.
std::int64_t powerOfTen(int digits)
{
    std::int64_t p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

std::string dayText(int year, int month, int day)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

} // namespace

// ---------------------------------------------------------------- invoice rolls

std::string rocYearMonth(int year, int month)
{
    // The year counts from 1911 and is not padded: March 2024 gives "11303".
    return std::to_string(year - 1911) + zeroPadded(month, 2);
}

InvoicePeriod invoicePeriodOf(int year, int month)
{
    if (month < 1 || month > 12)
        throw std::invalid_argument("month out of range: " + std::to_string(month));
    // Periods are pairs of an odd and the following even month, so April gives 3 and 4. The last
    // month is at most 12, and a period never crosses into another year.
    const int first = month % 2 == 1 ? month : month - 1;
    const int last = first + 1;
    using namespace std::chrono;
    // The calendar supplies the closing day, so January 2024 ends its period on "2024-02-29".
    const year_month_day_last end{std::chrono::year{year} /
                                  std::chrono::month{static_cast<unsigned>(last)} /
                                  std::chrono::last};
    return {rocYearMonth(year, first), rocYearMonth(year, last), dayText(year, first, 1),
            dayText(year, last, static_cast<int>(static_cast<unsigned>(end.day())))};
}

bool isInvoiceDigits(std::string_view text)
{
    return text.size() == 8 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<InvoiceRoll> newInvoiceRoll(std::string_view track, std::string_view first,
                                          std::string_view last)
{
    track = rtrim(track);
    if (track.empty() || text::big5Width(track) > 2 || !isInvoiceDigits(first) ||
        !isInvoiceDigits(last))
        return std::nullopt;
    InvoiceRoll roll;
    roll.rphead3 = roll.rphead2 = std::string(track);
    roll.init3 = roll.init2 = std::string(first);
    roll.final3 = roll.final2 = std::string(last);
    const std::int64_t start = leadingValue(first);
    // The count holds the number before the next one: a first number of "00000050" stores
    // "00000049". A first number of 0 stays at 0 instead of going negative, so counting then
    // begins at 1.
    roll.nowcount3 = roll.nowcount2 = zeroPadded(start > 0 ? start - 1 : 0, 8);
    return roll;
}

namespace {

// A view into one roll: the members are references, so writing now changes the roll itself, and a
// Track must not outlive it.
struct Track {
    const std::string& letters;
    std::string& now;
    const std::string& last;
};

Track trackOf(InvoiceRoll& roll, bool threePart)
{
    if (threePart || roll.rfixmark == 1)
        return {roll.rphead3, roll.nowcount3, roll.final3};
    return {roll.rphead2, roll.nowcount2, roll.final2};
}

// The two kinds draw on one pad of paper when they have the same letters and their
// ranges meet (a roll as bought holds the same range for both): then a number taken by
// either kind is gone for the other, and the roll counts on from the later of the two
// current numbers. Only two disjoint ranges are two counters.
bool kindsShareRange(const InvoiceRoll& roll)
{
    // With rfixmark 1 trackOf sends both kinds to the three-part fields, so there is no second
    // counter to reconcile.
    if (roll.rfixmark == 1 || rtrim(roll.rphead3) != rtrim(roll.rphead2))
        return false;
    for (const std::string* f : {&roll.init3, &roll.init2, &roll.final3, &roll.final2})
        if (!isInvoiceDigits(*f))
            return false;
    // Ranges meet when the later start is not past the earlier end: 1-50 and 51-100 fail, as 51 >
    // 50, while 1-50 and 50-100 pass.
    return std::max(leadingValue(roll.init3), leadingValue(roll.init2)) <=
           std::min(leadingValue(roll.final3), leadingValue(roll.final2));
}

// The last number handed out on the track, counting the other kind's when they share
// the range; nullopt when the track's count is not eight digits.
std::optional<std::int64_t> lastHandedOut(const InvoiceRoll& roll, bool threePart)
{
    // trackOf needs a roll it may write to, so a copy stands in for the const one; t refers into
    // that copy.
    InvoiceRoll copy = roll;
    const Track t = trackOf(copy, threePart);
    if (!isInvoiceDigits(t.now))
        return std::nullopt;
    std::int64_t now = leadingValue(t.now);
    // With nowcount3 at 12 and nowcount2 at 15 on a shared range, both kinds resume from 15. A
    // count of the other kind that is not eight digits is ignored.
    if (kindsShareRange(roll)) {
        const std::string& other = threePart ? roll.nowcount2 : roll.nowcount3;
        if (isInvoiceDigits(other))
            now = std::max(now, leadingValue(other));
    }
    return now;
}

} // namespace

std::string peekInvoiceNumber(const InvoiceRoll* roll, bool threePart)
{
    if (!roll)
        return {};
    const auto now = lastHandedOut(*roll, threePart);
    // Only the eight-digit width bounds a preview; the track's last number is not consulted, so a
    // number may be shown that a take would refuse.
    if (!now || *now + 1 > 99999999)
        return {};
    InvoiceRoll copy = *roll;
    return std::string(rtrim(trackOf(copy, threePart).letters)) + zeroPadded(*now + 1, 8);
}

std::string takeInvoiceNumber(InvoiceRoll& roll, bool threePart,
                              const std::function<bool(std::string_view)>& onBill)
{
    Track t = trackOf(roll, threePart);
    const auto from = lastHandedOut(roll, threePart);
    if (!from || !isInvoiceDigits(t.last))
        return std::string(kNoInvoiceNumber);
    const std::int64_t last = leadingValue(t.last);
    const std::string letters(rtrim(t.letters));
    // A number some bill carries already (typed in by hand, or a current number set
    // back) is passed over, never handed out a second time.
    std::int64_t next = *from + 1;
    // The range test comes first, so onBill is never asked about a number beyond the roll, and an
    // empty onBill skips nothing. From 12 with 13 and 14 already on bills, next becomes 15.
    while (next <= last && onBill && onBill(letters + zeroPadded(next, 8)))
        ++next;
    // Nothing has been written to the roll yet, so a refused take leaves it as it was.
    if (next > last)
        return std::string(kNoInvoiceNumber);
    // This writes through the reference into roll. On a shared range the next lines move both
    // counts together, so the other kind cannot hand out the same number.
    t.now = zeroPadded(next, 8);
    if (kindsShareRange(roll))
        roll.nowcount3 = roll.nowcount2 = t.now;
    // The roll is marked closed by the take that uses its last number, not by the refused one
    // after it.
    if (next == last)
        roll.clsmark = 1;
    return letters + t.now;
}

bool invoiceKindsShareRange(const InvoiceRoll& roll)
{
    return kindsShareRange(roll);
}

bool rollServesMonth(std::string_view brecpmoth, std::string_view erecpmoth, int year, int month)
{
    const std::string ym = rocYearMonth(year, month);
    return rtrim(brecpmoth) == ym || rtrim(erecpmoth) == ym;
}

std::vector<PeriodTrackLine> periodLinesForPurchase(const std::vector<PeriodTrackLine>& existing,
                                                    std::string_view track)
{
    track = rtrim(track);
    Decimal highest;
    for (const auto& l : existing) {
        // A taxtype "2" line with these letters means the track is already listed, and the empty
        // answer adds nothing.
        if (rtrim(l.taxtype) == "2" && rtrim(l.recphead) == track)
            return {};
        highest = std::max(highest, l.lineNo);
    }
    // The new lines follow the highest existing number, whatever the order of the input: after 1
    // and 2 come 3 and 4.
    return {{highest + kOne, "2", std::string(track)},
            {highest + Decimal(2), "3", std::string(track)}};
}

// ---------------------------------------------------------------- counters

std::optional<std::string> nextSerialNumber(std::string_view last, std::string_view head,
                                            int digits)
{
    if (digits < 1 || digits > 18)
        throw std::invalid_argument("serial digits out of range");
    last = rtrim(last);
    // The head is cut off by length and not compared. With head "A" and 5 digits, "A00041" yields
    // "00041" and so "A00042"; a value no longer than the head has no serial.
    const std::string_view serial = last.size() > head.size()
                                        ? last.substr(head.size(), static_cast<std::size_t>(digits))
                                        : std::string_view();
    const std::int64_t next = leadingValue(serial) + 1;
    if (next >= powerOfTen(digits))
        return std::nullopt;
    return std::string(head) + zeroPadded(next, digits);
}

// Unlike nextSerialNumber, this checks the prefix and throws on a value of another period. An
// empty last starts the period at 1, and nullopt means the digits are used up: with 4 digits, 9999
// has no successor.
std::optional<std::string> nextPeriodNumber(std::string_view last, std::string_view period,
                                            int digits)
{
    if (digits < 1 || digits > 18)
        throw std::invalid_argument("serial digits out of range");
    last = rtrim(last);
    std::int64_t serial = 0;
    if (!last.empty()) {
        if (last.substr(0, period.size()) != period)
            throw std::invalid_argument("counter value " + std::string(last) +
                                        " is not of period " + std::string(period));
        serial = leadingValue(last.substr(period.size()));
    }
    const std::int64_t next = serial + 1;
    if (next >= powerOfTen(digits))
        return std::nullopt;
    return std::string(period) + zeroPadded(next, digits);
}

// Picks the row holding the period's highest value, or -1 when none fits. Candidates share length
// and prefix, so comparing text orders zero-padded serials as numbers would; of equal values the
// earliest row is kept.
int periodCounterRow(const std::vector<std::string>& values, std::string_view period, int digits)
{
    int best = -1;
    std::string_view bestValue;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view v = rtrim(values[i]);
        if (v.size() != period.size() + static_cast<std::size_t>(digits) ||
            v.substr(0, period.size()) != period)
            continue;
        if (best < 0 || v > bestValue) {
            best = static_cast<int>(i);
            bestValue = v;
        }
    }
    return best;
}

} // namespace memberpos::ledger
