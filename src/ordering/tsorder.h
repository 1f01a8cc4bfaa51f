#pragma once
// The full edition's ordering screen: the open order's lines and totals on the left, the
// menu, category and item grids with their pagers on the right, and two user-defined
// buttons. It fills its menu grid's first page itself; the buttons fill the rest.
//
// The open order (open_order.h) is held in the screen's buffers: 結束 saves the header, its
// lines and the table's row in one transaction, 放棄 (and Esc) leaves the stored order as it
// was. The key 數量 (`shape7`) opens the quantity keypad on the current line.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/host.h"
#include "ordering/open_order.h"
#include "ordering/order_screen.h"
#include "ordering/order_totals.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memberpos::framework {
class Getkey;
class Stextbox;
class Udfbtn;
class Xbrowse;
} // namespace memberpos::framework

namespace memberpos::ordering {

class Tsorder : public framework::Stdforms, public OrderingHost, public OrderScreen {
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
    // The table this screen was opened for (an empty number when none).
    const TableOpening& table() const { return order_->table(); }

    const std::vector<Ordbtn*>& buttons(Grid g) const override;
    Pointbtn* pager(Grid g) const override;
    const OrderingLook& look() const override { return look_; }
    OrderingRepository& repository() override;
    void redrawGrids() override;
    QWidget* hostWidget() override { return this; }

    // The containers menuctn, kindctn and goodctn.
    QFrame* container(Grid g) const;
    framework::Xbrowse* xbrowse1 = nullptr;
    framework::Udfbtn* udfbtn1 = nullptr;
    framework::Udfbtn* udfbtn2 = nullptr;
    QPushButton* closeButton = nullptr;   // 結束: saves the order and closes
    QPushButton* abandonButton = nullptr; // 放棄: closes without saving
    QPushButton* shape7 = nullptr;        // the quantity keypad on the current line

    // The open order: its header (one row) and its lines, in the screen's buffers.
    db::View& header() const override { return order_->header(); }
    db::View& lines() const override { return order_->lines(); }
    db::Session& orderSession() override { return session(); }
    // The counters and totals boxes written from the lines.
    OrderTotals refreshTotals() override;
    QString memberCode() const override;
    void showItem(const QString& name, const QString& quantity) override;
    void showLines(int column, bool nextRow) override;
    void quantityKeypad() override { quantityKey(); }
    device::Kvmscom& poleCom() override { return *kvmscom_; }
    int poleDisplayPort() const override { return pdispport; }
    bool sendDisp8(const QByteArray& bytes) override;
    // Saves the order in one transaction; false (and the buffers kept) after the message.
    bool saveOrder();

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid(Grid g);
    void placeLayout();
    void placeGrid(Grid g, const QRect& area, int columns);
    void quantityKey();

    OrderingLook look_;
    std::unique_ptr<OrderingRepository> local_;
    std::unique_ptr<OrderingRepository> server_;
    std::optional<int> serverLink_; // the link server_ reads through
    std::vector<std::unique_ptr<OrderingRepository>> retired_;
    QFrame* containers_[3] = {};
    std::vector<Ordbtn*> buttons_[3];
    Pointbtn* pagers_[3] = {};
    QWidget* totals_ = nullptr;
    std::unique_ptr<OpenOrder> order_;
    // The boxes by name, found once.
    std::map<std::string, framework::Stextbox*> boxes_;
    std::map<std::string, framework::Getkey*> keys_;
    std::unique_ptr<device::Kvmscom> kvmscom_;  // the pole display
    std::unique_ptr<device::Kvmscom> kvmscom2_; // the eight-digit display, kept open
    int disp8port_ = 0;
};

void registerTsorder();

} // namespace memberpos::ordering
