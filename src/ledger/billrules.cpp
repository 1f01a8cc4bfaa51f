/*
 * Computes a bill's figures from row values alone, without a database or shared state. Products
 * and quotients go through mulDivRound, so they round the same way; line figures are rounded first
 * and summed afterwards, and the totals, discount spread and staff shares build on those sums.
 * spreadDiscounts and finishStaffShares change the caller's rows in place, while the other
 * functions only return a result.
 */
#include "ledger/billrules.h"

#include "ledger/counterdigits.h"
#include "platform/text/big5.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace memberpos::ledger {

namespace {

// Trailing blanks do not count, so a code padded to its field equals the same code unpadded.
bool sameCode(std::string_view a, std::string_view b)
{
    return rtrim(a) == rtrim(b);
}

// ROUND(a x b / c, decimals), half away from zero, without rounding the intermediate
// product: the raw values are multiplied in 128 bits.
Decimal mulDivRound(Decimal a, Decimal b, Decimal c, int decimals)
{
    // A zero divisor gives 0 instead of failing.
    if (c.isZero())
        return Decimal();
    decimals = std::clamp(decimals, 0, Decimal::kScale);
    __int128 unit = 1;
    for (int i = decimals; i < Decimal::kScale; ++i)
        unit *= 10;
    // a.raw * b.raw / c.raw is the value scaled by 10^6; dividing by 10^(6-d) as well
    // gives the value scaled by 10^d.
    const __int128 num = static_cast<__int128>(a.raw()) * b.raw();
    // Example: 2.5 x 1.5 / 1 to 1 decimal has unit 100000, num 3.75 x 10^12 and den 10^11. That
    // gives q = 37 with half of den left over, so q becomes 38 and the raw result 3800000, which
    // is 3.8.
    const __int128 den = static_cast<__int128>(c.raw()) * unit;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 absR = r < 0 ? -r : r;
    const __int128 absDen = den < 0 ? -den : den;
    // Division cuts toward zero, so the correction moves away from it. The sign comes from num and
    // den because q may be 0 and carry none: -0.5 to 0 decimals must become -1.
    if (2 * absR >= absDen)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    const __int128 raw = q * unit;
    if (raw > std::numeric_limits<std::int64_t>::max() ||
        raw < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Decimal out of range");
    return Decimal::fromRaw(static_cast<std::int64_t>(raw));
}

const Decimal kOne(1);
const Decimal kHundred(100);

} // namespace

// ---------------------------------------------------------------- bills

Decimal lineAmount(Decimal quantity, Decimal price, int amountDecimals)
{
    return mulDivRound(quantity, price, kOne, amountDecimals);
}

Decimal linePoints(Decimal quantity, Decimal pointsPerUnit, int qtyDecimals)
{
    return mulDivRound(quantity, pointsPerUnit, kOne, qtyDecimals);
}

BillTotals billTotals(Decimal amount, int taxmark, Decimal taxRate, int amountDecimals)
{
    BillTotals t;
    t.amount = amount;
    // The rate is a percentage: 1000 at rate 5 gives tax 50 and tamount 1050. For other kinds the
    // tax stays 0 and tamount equals the amount.
    if (taxmark == kTaxAdded)
        t.tax = mulDivRound(amount, taxRate, kHundred, amountDecimals);
    t.tamount = t.amount + t.tax;
    return t;
}

BillTotals billTotals(const std::vector<BillLine>& lines, int taxmark, Decimal taxRate,
                      int amountDecimals)
{
    Decimal amount;
    // Rounding comes before the sum, so the total agrees with the line amounts: three lines of 0.4
    // at 0 decimals add up to 0, not 1.
    for (const auto& l : lines)
        amount += lineAmount(l.quantity, l.price, amountDecimals);
    return billTotals(amount, taxmark, taxRate, amountDecimals);
}

Decimal billPoints(const std::vector<BillLine>& lines, int qtyDecimals)
{
    Decimal points;
    for (const auto& l : lines)
        points += linePoints(l.quantity, l.pointsPerUnit, qtyDecimals);
    return points;
}

// Equals cashpay less cashDue: with a total of 950, 200 by card and 1000 in cash, cashDue is 750
// and the change 250.
Decimal changeGiven(const Tenders& t, Decimal tamount)
{
    return t.cashpay + t.crdpay + t.othpay3 + t.billpay + t.pcardpay + t.debtamt + t.othpay1 +
           t.othpay2 + t.discount - tamount;
}

Decimal cashDue(const Tenders& t, Decimal tamount)
{
    return tamount - (t.discount + t.billpay + t.pcardpay + t.crdpay + t.othpay1 + t.othpay2 +
                      t.othpay3 + t.debtamt);
}

Decimal settledAmount(const Tenders& t, Decimal tamount)
{
    return tamount - t.debtamt - t.discount;
}

std::string saleRemark(Decimal change, int amountDecimals)
{
    std::string remark = "前檯";
    if (!change.isZero())
        remark += "收銀找零:" + change.toString(std::clamp(amountDecimals, 0, Decimal::kScale));
    return remark;
}

std::string billShiftName(std::string_view shiftName)
{
    // The trim follows the cut, because cutting can leave a blank at the new end.
    return std::string(rtrim(text::big5Cut(shiftName, 10)));
}

// ---------------------------------------------------------------- discount spread

void spreadDiscounts(std::vector<SpreadLine>& lines, std::string_view discountGoodno,
                     int amountDecimals)
{
    // Shares from an earlier run are cleared, so spreading the same lines again gives the same
    // result.
    for (auto& l : lines)
        l.disprice = Decimal();
    // Without a discount code no line is a discount line (a blank code would otherwise
    // make every line without a code one).
    if (rtrim(discountGoodno).empty())
        return;
    auto isDiscount = [&](const SpreadLine& l) { return sameCode(l.goodno, discountGoodno); };

    for (std::size_t d = 0; d < lines.size(); ++d) {
        if (!isDiscount(lines[d]))
            continue;
        const Decimal a = lineAmount(lines[d].quantity, lines[d].price, amountDecimals);
        std::vector<std::size_t> base;
        std::vector<Decimal> net;
        Decimal total;
        for (std::size_t i = 0; i < d; ++i) {
            if (isDiscount(lines[i]))
                continue;
            // Weights are net of the shares already taken, so a second discount is spread over
            // what the first one left.
            base.push_back(i);
            net.push_back(lineAmount(lines[i].quantity, lines[i].price, amountDecimals) -
                          lines[i].disprice);
            total += net.back();
        }
        // An empty base also totals 0 and leaves here, so base.back() below has an element to
        // refer to.
        if (total.isZero())
            continue;
        Decimal sum;
        for (std::size_t k = 0; k < base.size(); ++k) {
            const Decimal share = mulDivRound(a, net[k], total, 0);
            lines[base[k]].disprice -= share;
            sum += share;
        }
        // Example: -50 over three lines of 100 gives -17 each, a sum of -51. The lines hold 17, 17
        // and 17, and adding sum - a = -1 to the last makes it 16, so together they carry 50.
        if (sum != a)
            lines[base.back()].disprice += sum - a;
    }
}

// ---------------------------------------------------------------- staff shares

void finishStaffShares(std::vector<StaffShare>& shares, std::string_view tradeno,
                       std::string_view operatorNo, const BillTotals& bill)
{
    // Blank rows go first, so that a list holding nothing else still gets the operator's share and
    // the numbering has no gaps.
    std::erase_if(shares, [](const StaffShare& s) { return rtrim(s.salesno).empty(); });
    if (shares.empty())
        shares.push_back({std::string(tradeno), std::string(operatorNo), bill.amount, 0});
    for (std::size_t i = 0; i < shares.size(); ++i) {
        shares[i].tradeno = std::string(tradeno);
        shares[i].pkno = static_cast<std::int64_t>(i + 1);
    }
}

Decimal evenShare(Decimal amount, int count, int amountDecimals)
{
    if (count <= 0)
        return Decimal();
    // 100 among 3 at 2 decimals gives 33.33 each, or 99.99 together, which sharesMatchAmount
    // refuses until one share is corrected.
    return mulDivRound(amount, kOne, Decimal(count), amountDecimals);
}

bool sharesMatchAmount(const std::vector<StaffShare>& shares, Decimal amount)
{
    Decimal sum;
    for (const auto& s : shares)
        sum += s.comm;
    // The comparison is exact, with no tolerance; an empty list matches only an amount of 0.
    return sum == amount;
}

// ---------------------------------------------------------------- shifts

std::string nextShiftNo(std::string_view highest)
{
    // 000041 gives 000042, and an empty text counts as 0 and gives 000001.
    return zeroPadded(leadingValue(rtrim(highest)) + 1, 6);
}

} // namespace memberpos::ledger
