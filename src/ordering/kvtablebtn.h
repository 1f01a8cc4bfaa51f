#pragma once
// The table button of the second layout: one slot (1 … 25) of an area's row of
// `tstable2`. It opens a table for ordering, moves an order to an empty table and chooses
// tables for clearing; a merged slot (`btrem<n>`) orders its group's main table.
#include "ordering/tablebtn.h"

namespace memberpos::ordering {

class Kvtablebtn : public TableButtonBase {
    Q_OBJECT
public:
    Kvtablebtn(TableMapHost& host, QWidget* parent);

    QString pbtrem;
    QString ptableno;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

    // The slot painted from its area's row.
    void paintSlot(const OrderingRow& row, int slot);

protected:
    std::optional<bool> command(int pcmdtype) override;
    void readFailed(const QString& error) override;
    void emptiedByChange() override;

private:
    std::optional<bool> open();
    std::optional<bool> change();
    void clear();
};

// The dining state's text of the second design ("用餐中", "Dine In" in English).
QString dineInText();

} // namespace memberpos::ordering
