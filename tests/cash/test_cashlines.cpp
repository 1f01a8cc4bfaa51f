// The rules of a voucher's lines at its save, as a table of cases.
#include "cash/cashlines.h"

#include <QStringList>

#include <gtest/gtest.h>

using memberpos::cash::CashLine;
using memberpos::cash::settleLines;
using memberpos::text::Decimal;

namespace {

// A line as "line_no/item/pkno/income/expense"; the kept lines come back as
// "line_no/item/pkno".
std::vector<CashLine> linesOf(const QStringList& texts)
{
    std::vector<CashLine> out;
    for (const QString& t : texts) {
        // Empty parts are kept by the split, so "3//3/1/1" still has its key at index 2 and an
        // empty item at index 1.
        const QStringList p = t.split(QLatin1Char('/'));
        out.push_back({*Decimal::parse(p.value(0).toStdString()), p.value(1),
                       p.value(2).toLongLong(), *Decimal::parse(p.value(3, "0").toStdString()),
                       *Decimal::parse(p.value(4, "0").toStdString())});
    }
    return out;
}

struct Case {
    const char* what;
    QStringList lines;
    // The voucher's key counter before the save. From 7, two lines with key 0 take 8 and 9, while
    // the line between them keeps its 5.
    std::int64_t imaxno;
    QStringList kept;
    std::int64_t imaxnoAfter;
    // Totals of the kept lines only, compared as text, so "30.5" must match digit for digit.
    const char* income;
    const char* expense;
};

TEST(CashLines, SettledAtTheSave)
{
    // New line numbers start above the highest one present, wherever it stands: 0, 3, 0 becomes 4,
    // 3, 5, and the unused 1 and 2 are not filled.
    const Case cases[] = {
        {"no lines: totals 0", {}, 0, {}, 0, "0", "0"},
        {"numbered and keyed lines stay as they are",
         {"1/A/1/100/0", "2/B/2/0/30.5"},
         2,
         {"1/A/1", "2/B/2"},
         2,
         "100",
         "30.5"},
        {"a line never numbered is kept, numbered after the last",
         {"1/A/1/100/0", "0/B/2/50/0", "2/C/3/0/20"},
         3,
         {"1/A/1", "3/B/2", "2/C/3"},
         3,
         "150",
         "20"},
        {"two unnumbered lines follow in their order; a gap in the numbers stays",
         {"0/A/1/1/0", "3/B/2/2/0", "0/C/3/3/0"},
         3,
         {"4/A/1", "3/B/2", "5/C/3"},
         3,
         "6",
         "0"},
        {"a line without an item goes, with its amounts",
         {"1/A/1/10/0", "2/ /2/99/99", "3//3/1/1"},
         3,
         {"1/A/1"},
         3,
         "10",
         "0"},
        {"a line without a key takes the next from the voucher's counter",
         {"1/A/0/0/0", "2/B/5/0/0", "0/C/0/0/0"},
         7,
         {"1/A/8", "2/B/5", "3/C/9"},
         9,
         "0",
         "0"},
        {"a key above the counter is spent all the same",
         {"1/A/4", "2/B/0"},
         1,
         {"1/A/4", "2/B/5"},
         5,
         "0",
         "0"},
        {"income and expense on one line, negative amounts too",
         {"1/A/1/100/40", "2/B/2/-30/0"},
         2,
         {"1/A/1", "2/B/2"},
         2,
         "70",
         "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = settleLines(linesOf(c.lines), c.imaxno);
        QStringList kept;
        // The keep flags are read at the same index as the lines.
        for (std::size_t i = 0; i < s.lines.size(); ++i)
            if (s.keep[i])
                kept << QString::fromStdString(s.lines[i].lineNo.toString()) + QLatin1Char('/') +
                            s.lines[i].itemno + QLatin1Char('/') + QString::number(s.lines[i].pkno);
        // The list comparison is ordered, so kept lines must stay in input order even when their
        // new numbers are not ascending.
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(s.imaxno, c.imaxnoAfter);
        EXPECT_EQ(s.income.toString(), c.income);
        EXPECT_EQ(s.expense.toString(), c.expense);
    }
}

} // namespace
