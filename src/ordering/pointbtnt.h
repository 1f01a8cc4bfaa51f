#pragma once
// The simplified edition's directory and item grids: the directories shown (`tsmenu` rows
// marked to be shown) and the items of the current directory (`tsmenui`), the first fills
// and the pager `point1` of both grids. The directory grid is the host's Grid::Category,
// the item grid its Grid::Item; the pager's `ppmode` is 1 for directories, 2 for items.
#include "ordering/buttons.h"

namespace memberpos::ordering {

class OrderingRow;

// The list a simplified grid shows, in its order (the reduced edition of version 6 orders
// the server's lists by code or name alone).
ListQuery simpleList(const OrderingHost& host, Grid g);
// A row's values and look on a button of a simplified grid.
void placeSimpleRow(OrderingHost& host, Grid g, Ordbtn& b, const OrderingRow& row);
// Counts grid g's list and fills its first page: the grid's pages, current page 1 and, when
// there is more than one page, the pager in the grid's last place. `firstKey` gets the first
// row's key. False after a failed read (reported); the grid is then left cleared.
bool fillSimpleFirstPage(OrderingHost& host, Grid g, long long* firstKey = nullptr);
// The host's first fill of the directory grid.
bool fillDirectoryGrid(OrderingHost& host);
// A pager's click: the page is read first, and only then the grid cleared, filled and the
// counter moved, so a failed read keeps the page shown before.
bool turnSimplePage(OrderingHost& host, Grid g, bool forward);

// The pager of a simplified grid: 上頁 and 下頁 (PgUp and PgDn in bold Arial in English).
class Pointbtnt : public Pointbtn {
    Q_OBJECT
public:
    explicit Pointbtnt(OrderingHost& host, QWidget* parent = nullptr);
    void refreshFace() override;

protected:
    bool turn(bool forward) override;
};

} // namespace memberpos::ordering
