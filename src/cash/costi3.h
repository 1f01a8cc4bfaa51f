#pragma once
// The account items three to a row (`costi3`), as the quick entry's item tiles show them:
// the items in code order (MACHINE order, equal codes in the order given), filled into
// rows of three cells, a new row with every first item, rows numbered 1, 2, 3 ... A row
// whose items run out keeps its later cells blank.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace memberpos::cash {

struct CostItem {
    QString itemno;
    QString itemname;
    QString ctmno;
};

struct Costi3Row {
    std::array<CostItem, 3> cells{};
    std::int64_t pkno = 0;
};

std::vector<Costi3Row> buildCosti3(std::vector<CostItem> items);

} // namespace memberpos::cash
