#pragma once
// `gettsmenui2`, the partner picker of a combo promotion: the promotion's partner items,
// each with its category, menu price, promotion price and the quantity offered. A tap on a
// row ticks or unticks it; +1 and -1 change the current row's quantity (not below 1).
// 確定 hands the ticks and quantities back; 取消 leaves every row unticked. Opened by name
// with the caller's rows (std::vector<ComboRow>*) first.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/promotions.h"

#include <vector>

namespace memberpos::ordering {

class Gettsmenui2 : public framework::Stdforms {
    Q_OBJECT
public:
    explicit Gettsmenui2(QWidget* parent = nullptr, const QVariantList& args = {});

    QTableWidget* rows() const { return table_; }
    QPushButton* key(const QString& name) const;

private:
    void fill();
    void showRow(int row);
    void step(int by);
    void confirm();

    std::vector<ComboRow> own_;
    std::vector<ComboRow>* given_ = &own_;
    std::vector<ComboRow> work_; // the choice while the picker is open
    QTableWidget* table_ = nullptr;
};

void registerGettsmenui2();

} // namespace memberpos::ordering
