#pragma once
// Rules that a bill's rows keep: the totals and tax of a bill, its tenders and change,
// the spread of discount lines, staff shares, the shift a bill is stored under. Plain
// functions over row values, so the counter, the kiosk, the back office and the reports
// all compute the same figures.
#include "platform/text/decimal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::ledger {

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

// ---------------------------------------------------------------- shifts (possch)

// Number of a new shift from the highest stored one: its value plus one in six digits.
std::string nextShiftNo(std::string_view highest);

} // namespace memberpos::ledger
