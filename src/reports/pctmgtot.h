#pragma once
// The member by goods sales totals `pctmgtot` ("會員商品銷貨統計"): for a period, a goods
// range and a member range, the quantity and amount each member bought of each goods
// item on live bills, one row per member and item, printed with the layout rpctmgtot.
// A row carries every field of the lines it totals: quantity and amount are the sums,
// the other fields those of the pair's first line (by bill and line order). The totals
// table keeps the sums and the first line's key; the output reads the line's other fields,
// the member's name and the goods name with the rows.
#include "platform/db/connection.h"
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Pctmgtot : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row and column.
    Pctmgtot(QWidget* parent, const QVariantList& args);

    framework::Pchoice_x* dates;
    framework::Pchoice_w* goods;
    framework::Pchoice_w* members;

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QStringList storedFieldDefinitions() const override;
    QVariantMap outputValues() const override;
    std::string outputRows(const db::Dialect& dialect, const std::string& table,
                           const QStringList& columns) const override;
};

void registerPctmgtot();

} // namespace memberpos::reports
