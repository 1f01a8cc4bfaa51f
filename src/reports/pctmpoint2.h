#pragma once
// The point balances by card and points item `pctmpoint2` ("客戶商品點數餘額查詢系統",
// caption "交易明細查詢系統"), for shops that keep points per card and item: the balance
// of every card and item on file with the card's member and kind, by card and member
// range and member kind, sorted by card or by member, printed with the layout
// rpctmpoint2.
#include "reports/pointlists.h"

namespace memberpos::reports {

class Pctmpoint2 : public CardBalanceScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 28 and 1.
    Pctmpoint2(QWidget* parent, const QVariantList& args);

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerPctmpoint2();

} // namespace memberpos::reports
