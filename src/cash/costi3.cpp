/*
 * Sorts the account items by code and deals them out in threes, so that seven items give rows of
 * three, three and one.
 */
#include "cash/costi3.h"

#include "platform/text/big5.h"

#include <algorithm>

namespace memberpos::cash {

std::vector<Costi3Row> buildCosti3(std::vector<CostItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const CostItem& a, const CostItem& b) {
        return text::machineCompare(a.itemno.toStdString(), b.itemno.toStdString()) < 0;
    });
    std::vector<Costi3Row> rows;
    // Rounds up: 7 items reserve (7 + 2) / 3 = 3 rows, 6 items reserve 2.
    rows.reserve((items.size() + 2) / 3);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % 3 == 0) {
            rows.emplace_back();
            rows.back().pkno = static_cast<std::int64_t>(rows.size());
        }
        rows.back().cells[i % 3] = items[i];
    }
    return rows;
}

} // namespace memberpos::cash
