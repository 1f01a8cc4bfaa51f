#pragma once
// The simplified edition's ordering screen: the open order's lines and totals on the left;
// on the right the taste grid `menuctn` (the host's Grid::Menu), the directory grid
// `kindctn` (Grid::Category) and the item grid `goodctn` (Grid::Item), each with its pager
// `point1`. It fills the taste and directory grids' first pages itself; the buttons fill
// the rest. `lcGnow_omemo` follows the taste memo of the order grid's current line, and
// the taste page is filled again whenever that line changes.
//
// 結束 saves the order and closes; 放棄 (and Esc) leaves the stored order as it was.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/host.h"
#include "ordering/open_order.h"
#include "ordering/order_screen.h"
#include "ordering/order_totals.h"
#include "ordering/tamenubtn.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memberpos::ordering {

// The words that tell a set meal's component, the service charge and a discount line on
// the simplified screen: the host's English words when the screen is in English.
SimpleTotalsRule simpleLineWords(const OrderingLook& look);

class Tsorder2 : public framework::Stdforms,
                 public OrderingHost,
                 public OrderScreen,
                 public TasteGrid {
    Q_OBJECT
public:
    // args: the open order's number (none: a new order); or the seven values of a table
    // opening (OpenOrder::tableArgs), for the table's newest order or a new one.
    explicit Tsorder2(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Tsorder2() override;

    // --- the grids ------------------------------------------------------------------------
    const std::vector<Ordbtn*>& buttons(Grid g) const override;
    Pointbtn* pager(Grid g) const override;
    const OrderingLook& look() const override { return look_; }
    OrderingRepository& repository() override;
    // Every button and pager shows its values again (the item buttons their prices).
    void redrawGrids() override;
    QWidget* hostWidget() override { return this; }
    // The containers menuctn, kindctn and goodctn.
    QFrame* container(Grid g) const;

    // --- the taste grid -------------------------------------------------------------------
    // The taste memo of the order grid's current line (the form of its omemo): kept equal
    // to that line's omemo whenever the current line changes; the taste button sets it.
    QString lcGnow_omemo;
    // The taste page shown again from the taste list (the chosen marks by lcGnow_omemo).
    void refillTastePage();
    // The taste buttons mbtn1 ... and their pager.
    const std::vector<Tamenubtn*>& tasteButtons() const override { return tasteButtons_; }
    Tapointbtn* tastePager() const override { return tastePager_; }
    QString currentTastes() const override { return lcGnow_omemo; }
    void setCurrentTastes(const QString& codes) override { lcGnow_omemo = codes; }

    // --- the order ------------------------------------------------------------------------
    db::View& header() const override { return order_->header(); }
    db::View& lines() const override { return order_->lines(); }
    // The table this screen was opened for (an empty number when none).
    const TableOpening& table() const { return order_->table(); }
    db::Session& orderSession() override { return session(); }
    // The order's member (outp_v.ctmno).
    QString memberCode() const override;
    // stextbox5, getkey6, getkey7 (read), stextbox4 and stextbox3 from the lines.
    OrderTotals refreshTotals() override;
    void showItem(const QString& name, const QString& quantity) override;
    void showLines(int column, bool nextRow) override;
    // The simplified screen has no keypad key of its own on the current line.
    void quantityKeypad() override {}
    device::Kvmscom& poleCom() override { return *kvmscom_; }
    int poleDisplayPort() const override { return pdispport; }
    bool sendDisp8(const QByteArray& bytes) override;
    // The scale's control (kvmscomqty), handed to the weighing.
    device::Kvmscom& kvmscomqty() { return *kvmscomqty_; }
    // Saves the order in one transaction; false (and the buffers kept) after the message.
    bool saveOrder();

    framework::Xbrowse* xbrowse1 = nullptr;
    QPushButton* closeButton = nullptr;   // 結束: saves the order and closes
    QPushButton* abandonButton = nullptr; // 放棄: closes without saving
    framework::Stextbox* box(const char* name) const;
    framework::Getkey* key(const char* name) const;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid(Grid g);
    void buildTasteGrid(QFrame* menuctn);
    void fillTasteGrid();
    void placeLayout();
    void placeGrid(Grid g, const QRect& area, int columns);
    void followCurrentLine();

    OrderingLook look_;
    std::unique_ptr<OrderingRepository> local_;
    std::unique_ptr<OrderingRepository> server_;
    std::optional<int> serverLink_;
    std::vector<std::unique_ptr<OrderingRepository>> retired_;
    QFrame* containers_[3] = {};
    std::vector<Ordbtn*> buttons_[3];
    Pointbtn* pagers_[3] = {};
    std::vector<Tamenubtn*> tasteButtons_;
    Tapointbtn* tastePager_ = nullptr;
    QLabel* captions_[3] = {};
    QWidget* totals_ = nullptr;
    std::unique_ptr<OpenOrder> order_;
    std::map<std::string, framework::Stextbox*> boxes_;
    std::map<std::string, framework::Getkey*> keys_;
    std::unique_ptr<device::Kvmscom> kvmscom_;    // the pole display
    std::unique_ptr<device::Kvmscom> kvmscom2_;   // the eight-digit display, kept open
    std::unique_ptr<device::Kvmscom> kvmscomqty_; // the scale
};

void registerTsorder2();

} // namespace memberpos::ordering
