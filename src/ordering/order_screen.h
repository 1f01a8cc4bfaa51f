#pragma once
// What an ordering screen gives the item button besides the host's grids: its open order,
// the boxes a touch writes, its order grid and its quantity keypad.
#include "ordering/order_totals.h"
#include "platform/db/db_fwd.h"

#include <QByteArray>
#include <QString>

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::ordering {

class OrderingHost;

class OrderScreen {
public:
    virtual ~OrderScreen() = default;
    virtual db::View& header() const = 0;
    virtual db::View& lines() const = 0;
    // The screen's set of open tables, where a touch keeps its work tables.
    virtual db::Session& orderSession() = 0;
    // The member of the order (fgetkey2).
    virtual QString memberCode() const = 0;
    // The counters and totals written from the lines (stextbox8, stextbox5, getkey6,
    // getkey7, stextbox4, stextbox3).
    virtual OrderTotals refreshTotals() = 0;
    // The item just ordered (stextbox1) and its quantity (stextbox10).
    virtual void showItem(const QString& name, const QString& quantity) = 0;
    // The order grid shown again on the view's current line, the focus in `column` (1 or
    // 2); with `nextRow` the grid's active row moves one down.
    virtual void showLines(int column, bool nextRow) = 0;
    // The quantity keypad on the current line (shape7).
    virtual void quantityKeypad() = 0;
    // The pole display's control (kvmscom) and its port number (pdispport), and the
    // eight-digit display's output (kvmscom2, which the screen keeps open).
    virtual device::Kvmscom& poleCom() = 0;
    virtual int poleDisplayPort() const = 0;
    virtual bool sendDisp8(const QByteArray& bytes) = 0;
};

// The order screen an item button's host is; on a host that is none, the button's screen
// `form` says it is not built yet, and the answer is nullptr.
OrderScreen* itemScreenOf(OrderingHost& host, const QString& form);

// An item touch `Touch(host, screen, button).run()` on the host's order screen; true (the
// touch ends) on a host that is none.
template <class Touch, class Button>
bool touchOnItemScreen(OrderingHost& host, Button& button, const QString& form)
{
    OrderScreen* screen = itemScreenOf(host, form);
    return screen ? Touch(host, *screen, button).run() : true;
}

} // namespace memberpos::ordering
