#pragma once
// The full edition's ordering screen: the open order's lines and totals on the left, the
// menu, category and item grids with their pagers on the right, and two user-defined
// buttons. It fills its menu grid's first page itself; the buttons fill the rest.
//
// The open order (open_order.h) is held in the screen's buffers: 結束 saves the header, its
// lines and the table's row in one transaction, 放棄 (and Esc) leaves the stored order as it
// was. The key 數量 (`shape7`) opens the quantity keypad on the current line.
#include "ordering/ts_screen.h"

namespace memberpos::framework {
class Udfbtn;
}

namespace memberpos::ordering {

class Tsorder : public TsScreen {
    Q_OBJECT
public:
    // args: the open order's number (none: a new order); or the seven values of a table
    // opening (see tableArgs), when the order is the table's open one, or a new one for it.
    // An order that cannot be read (the server's link gone) is said so and not opened.
    explicit Tsorder(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Tsorder() override;

    // The arguments that open the screen for a table: the screen's column and row (5, 1),
    // then the table, the time, the area, the operator and the add mode.
    static QVariantList tableArgs(const TableOpening& table) { return OpenOrder::tableArgs(table); }

    void redrawGrids() override;

    framework::Udfbtn* udfbtn1 = nullptr;
    framework::Udfbtn* udfbtn2 = nullptr;
    QPushButton* shape7 = nullptr; // the quantity keypad on the current line

    // The counters and totals boxes written from the lines.
    OrderTotals refreshTotals() override;
    QString memberCode() const override;
    void quantityKeypad() override { quantityKey(); }

private:
    void placeLayout() override;
    void quantityKey();
};

void registerTsorder();

} // namespace memberpos::ordering
