#pragma once
// The taste grid's pager `point1`: 上頁 and 下頁 (PgUp and PgDn in English) turn the
// taste list one page and mark the tastes the current order line carries. With the first
// fill of the grid beside it, so the host and the pager place tastes alike.
#include "ordering/pointbtnt.h"
#include "ordering/tamenubtn.h"

namespace memberpos::ordering {

// The host's first fill of its taste grid: the pages of the taste list, the current page 1,
// the first page on the buttons and the pager shown only when there is more than one page.
// False after a failed server read, which was reported (the grid keeps what it showed).
bool fillTasteGrid(OrderingHost& host, TasteGrid& grid);
// A turn of the taste grid one page back or on, within its pages. The page is read first:
// after a failed read the grid keeps the page it showed and the counter stays.
bool turnTastePage(OrderingHost& host, TasteGrid& grid, bool forward);

// The pager: the simplified grids' captions; a click turns the taste grid's page.
class Tapointbtn : public Pointbtnt {
    Q_OBJECT
public:
    explicit Tapointbtn(OrderingHost& host, QWidget* parent = nullptr);

protected:
    bool turn(bool forward) override;
};

} // namespace memberpos::ordering
