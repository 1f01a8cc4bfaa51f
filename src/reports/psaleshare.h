#pragma once
// The staff commission report `psaleshare` ("員工佣金表"): for every goods line of a live
// bill in a period whose staff member lies in a range, the commission the bill's staff
// member earns on it: the line's amount plus the points paid for it, less its cost at the
// goods' standard or average cost (commission_cost_basis 5/107), at the staff member's
// rate. Printed line by line ("明細", rpsaleshare1) or one total per staff member ("總表",
// rpsaleshare2); rows whose commission is 0 or less are left out of either.
//
// A line whose goods item is gone counts with the cost recorded on the line, earns no
// points value and has a blank goods name. The staff shares of a bill play no part: the
// staff member of a line is the bill's.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Psaleshare : public ReportScreen {
    Q_OBJECT

public:
    // args: none, or the rights row and column.
    Psaleshare(QWidget* parent, const QVariantList& args);

    framework::Pchoice_x* dates;
    framework::Pchoice_w* staff;
    QButtonGroup* layoutChoice; // 1 明細, 2 總表

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    bool found(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;
    QString layoutName() const override;

private:
    int reportType() const;
    static int costBasis();

    QStringList lineFields_; // every field of the lines, carried as stored
    bool lines_ = false;     // the last fill took at least one line
};

void registerPsaleshare();

} // namespace memberpos::reports
