#pragma once
// Filling the full edition's three grids: the host's first page of menus, the menu and
// category touches, and the pager's page turns. One place for the clearing, the reads,
// the button values and the style, so every path puts the same face and price on a dish.
#include "ordering/host.h"

namespace memberpos::ordering {

class OrderingRow;

// Where a grid's buttons come from: the table, the caption's field, the fields of the row's
// own back and fore colours and font, and the order the rows are read in.
struct GridTables {
    const char* table;
    const char* caption;
    const char* back;
    const char* fore;
    const char* font;
    const char* order;
};

// The host's first fill of the menu grid: its pages, the current page 1, the pager's mode.
bool fillMenuGrid(OrderingHost& host);
// A menu touch: the menu's categories and the first category's items, first pages.
bool menuTouch(OrderingHost& host, const QString& menu);
// A category touch: the category's items, first page.
bool categoryTouch(OrderingHost& host, const QString& menu, long long category);
// A pager's click in grid `g`. The counter moves only once the page was read; after a
// failed read the grid keeps the page it showed.
bool turnPage(OrderingHost& host, Grid g, bool forward);

// --- the steps every ordering grid shares, in both editions ---------------------------------
// The grid emptied: its pager and buttons hidden, their keys and values reset, the caption
// black in the default font, the grid's default back colour.
void clearGrid(OrderingHost& host, Grid g);
// A row's own look on a button: text colour, font text and back colour, 0 and blank for
// none. A text colour goes to the caption (and an item's note and price), a blank font text
// becomes the host's default font text, a back colour of 0 the grid's default.
struct RowStyle {
    long long fore = 0;
    QString font;
    long long back = 0;
};
void applyRowStyle(OrderingHost& host, Grid g, Ordbtn& b, const RowStyle& style);
// The page a pager's click shows: one step back or on, never below 1 nor past `pages`.
int pageAfterTurn(int current, int pages, bool forward);
// A read on the server failed: the user's one text, the server's words in the log.
void reportReadFailure(const QString& why);

// The price an item button charges: the goods' list price, or the menu's own when that is
// 0 or the goods row is missing. nullopt after a failed server read.
std::optional<db::Decimal> itemPrice(OrderingHost& host, const OrderingRow& item);

} // namespace memberpos::ordering
