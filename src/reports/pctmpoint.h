#pragma once
// The card point balances `pctmpoint` ("點數餘額查詢系統", caption "交易明細查詢系統"), for
// shops that keep points per card: the balance of every card in a card and member range
// with the card's member, kind, address and phones, filtered by member kind and sorted by
// card or by member, printed with the layout rpctmpoint.
#include "reports/pointlists.h"

namespace memberpos::reports {

class Pctmpoint : public CardBalanceScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 28 and 1.
    Pctmpoint(QWidget* parent, const QVariantList& args);

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerPctmpoint();

} // namespace memberpos::reports
