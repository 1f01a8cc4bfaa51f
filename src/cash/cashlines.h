#pragma once
// The rules of a voucher's lines at its save: a line without an account item is no line
// and goes; a line never numbered (`line_no` 0) is numbered after the last numbered one,
// in the order the lines stand; a line still without a key takes the next one from the
// voucher's last key handed out (`imaxno`), which never hands a key out twice. The
// voucher's totals are the sums of the income and expense of the lines kept.
#include "platform/text/decimal.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace memberpos::cash {

using text::Decimal;

struct CashLine {
    Decimal lineNo;
    QString itemno;
    std::int64_t pkno = 0;
    Decimal income;  // tpricea
    Decimal expense; // tpriceb
};

struct SettledLines {
    std::vector<bool> keep;      // per line, in the order given
    std::vector<CashLine> lines; // per line, numbered and keyed (the kept ones)
    std::int64_t imaxno = 0;     // the voucher's last key afterwards
    Decimal income;              // the totals of the lines kept
    Decimal expense;
};

// Throws framework::LineKeysUsedUp when the voucher has no key left to give.
SettledLines settleLines(const std::vector<CashLine>& lines, std::int64_t imaxno);

} // namespace memberpos::cash
