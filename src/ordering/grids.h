#pragma once
// Filling the full edition's three grids: the host's first page of menus, the menu and
// category touches, and the pager's page turns. One place for the clearing, the reads,
// the button values and the style, so every path puts the same face and price on a dish.
#include "ordering/host.h"

namespace memberpos::ordering {

class OrderingRow;

// The host's first fill of the menu grid: its pages, the current page 1, the pager's mode.
bool fillMenuGrid(OrderingHost& host);
// A menu touch: the menu's categories and the first category's items, first pages.
bool menuTouch(OrderingHost& host, const QString& menu);
// A category touch: the category's items, first page.
bool categoryTouch(OrderingHost& host, const QString& menu, long long category);
// A pager's click in grid `g`. The counter moves only once the page was read; after a
// failed read the grid keeps the page it showed.
bool turnPage(OrderingHost& host, Grid g, bool forward);

// The price an item button charges: the goods' list price, or the menu's own when that is
// 0 or the goods row is missing. nullopt after a failed server read.
std::optional<db::Decimal> itemPrice(OrderingHost& host, const OrderingRow& item);

} // namespace memberpos::ordering
