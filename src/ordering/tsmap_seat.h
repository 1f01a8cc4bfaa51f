#pragma once
// What an ordering screen opened for a table writes to the table map: when it seats the
// table (a new order) it asks the guests, and when it saves the order it writes the
// table's row in the same transaction: state "用餐中", the seating time, the guests, the
// amount and the print mark. The row is the table's of the first layout (area and number)
// or its slot in the area's row of the second.
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QString>

class QWidget;

namespace memberpos::ordering {

struct TableOpening;
class TableStore;

class TableSeating {
public:
    // The screen opened for `table`; `seating`: its order is a new one. Asks the guests
    // through the quantity keypad (1 when given up).
    void open(const TableOpening& table, bool seating, QWidget* parent);
    bool forTable() const { return !tableno_.isEmpty(); }
    long long guests() const { return guests_; }

    // Inside the order's save, through `store` (the caller holds its transaction open): the
    // table's row. `printed`: every line of the order went to the kitchen. False with
    // `error` when the store refused, so the save rolls back.
    bool write(TableStore& store, text::Decimal amount, bool printed, QString* error) const;

    // Every line of the order went to the kitchen (and there is one).
    static bool allPrinted(db::View& lines);

private:
    QString tableno_, areano_, intime_;
    bool seating_ = false;
    long long guests_ = 0;
};

} // namespace memberpos::ordering
