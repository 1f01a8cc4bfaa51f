#pragma once
// The day's goods statistics `pdaygoods` ("日商品統計表"): for one business date, or one
// shift of it, the units and points of each goods item sold, by goods class then goods
// number, handed to the layout rpdaygoods. A row carries the fields of its group's first
// line (by bill and line number) besides the totals; a line's points are its quantity
// without the sign times its signed points per unit.
#include "reports/dayscreen.h"

namespace memberpos::reports {

class Pdaygoods : public DayScreen {
    Q_OBJECT

public:
    Pdaygoods(QWidget* parent, const QVariantList& args);

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;

private:
    QStringList lineFields_; // the line's own fields carried from the first line
};

void registerPdaygoods();

} // namespace memberpos::reports
