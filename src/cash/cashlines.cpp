#include "cash/cashlines.h"

#include "framework/linekeys.h"

#include <algorithm>

namespace memberpos::cash {

namespace {

Decimal larger(Decimal a, Decimal b)
{
    return a.raw() < b.raw() ? b : a;
}

} // namespace

SettledLines settleLines(const std::vector<CashLine>& lines, std::int64_t imaxno)
{
    SettledLines out;
    out.lines = lines;
    out.keep.assign(lines.size(), false);
    Decimal last;
    // A key a line holds is spent even when the header's counter lags behind it.
    for (const CashLine& l : lines)
        imaxno = std::max(imaxno, l.pkno);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.keep[i] = !lines[i].itemno.trimmed().isEmpty();
        if (out.keep[i] && !lines[i].lineNo.isZero())
            last = larger(last, lines[i].lineNo);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!out.keep[i])
            continue;
        CashLine& l = out.lines[i];
        if (l.lineNo.isZero()) {
            last = last + Decimal(1);
            l.lineNo = last;
        }
        if (l.pkno == 0)
            l.pkno = framework::takeLineKey(imaxno);
        out.income = out.income + l.income;
        out.expense = out.expense + l.expense;
    }
    out.imaxno = imaxno;
    return out;
}

} // namespace memberpos::cash
