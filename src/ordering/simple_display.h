#pragma once
// What the guest sees on the simplified ordering screen after a line was added or changed
// (by an item or a taste touch): the pole display (text lines or PRICE/TOTAL), or the
// eight-digit display, and the second screen's summary. One routine for every button.
#include "ordering/order_totals.h"

namespace memberpos::ordering {

class OrderScreen;

// The line `lines` stands on is shown, with the order's totals; the second screen counts
// the total quantity the screen shows. A display port that cannot be had shows nothing this
// time and says nothing; the summary is written all the same.
void showSimpleDisplays(OrderScreen& screen, db::View& lines, const OrderTotals& totals);

} // namespace memberpos::ordering
