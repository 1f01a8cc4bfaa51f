#pragma once
// What the two ordering screens share: the open order held in the screen's buffers, the
// three grids in their containers `menuctn`, `kindctn` and `goodctn`, the order grid
// `xbrowse1`, the totals boxes found by name, 結束 and 放棄, the pole and eight-digit
// displays, the local and server reads, and the touch window of the whole display. Each
// screen builds its widgets through the builders below, in its own order, and places them.
#include "framework/stdforms.h"
#include "ordering/host.h"
#include "ordering/open_order.h"
#include "ordering/order_screen.h"
#include "ordering/order_totals.h"
#include "ordering/totals_panel.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QPushButton;
class QRect;

namespace memberpos::framework {
class Getkey;
class Stextbox;
class Xbrowse;
struct GridColumn;
} // namespace memberpos::framework

namespace memberpos::ordering {

class TsScreen : public framework::Stdforms, public OrderingHost, public OrderScreen {
    Q_OBJECT
public:
    ~TsScreen() override;

    const std::vector<Ordbtn*>& buttons(Grid g) const override;
    Pointbtn* pager(Grid g) const override;
    const OrderingLook& look() const override { return look_; }
    OrderingRepository& repository() override;
    QWidget* hostWidget() override { return this; }
    // The containers menuctn, kindctn and goodctn.
    QFrame* container(Grid g) const;

    // The open order: its header (one row) and its lines, in the screen's buffers.
    db::View& header() const override { return order_->header(); }
    db::View& lines() const override { return order_->lines(); }
    // The table this screen was opened for (an empty number when none).
    const TableOpening& table() const { return order_->table(); }
    db::Session& orderSession() override { return session(); }
    void showItem(const QString& name, const QString& quantity) override;
    void showLines(int column, bool nextRow) override;
    device::Kvmscom& poleCom() override { return *kvmscom_; }
    int poleDisplayPort() const override { return pdispport; }
    bool sendDisp8(const QByteArray& bytes) override;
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
    TsScreen(const QString& name, QWidget* parent);

    static int index(Grid g) { return static_cast<int>(g) - 1; }
    static constexpr int kMargin = 8; // around the screen's parts
    static constexpr int kGap = 4;    // between them

    // ordering.ovl: the look, the grid sizes under `gridKeys` (each at least 2, else its
    // fallback), the display ports and the source switch; the pole display's control is
    // made and the eight-digit display opened. The settings are returned for the rest.
    std::map<QString, QVariant> readScreenSettings(const std::array<const char*, 3>& gridKeys,
                                                   const std::array<int, 3>& fallbacks);
    // The local reads and the open order of `args`; false (with why) when it cannot be read.
    bool openOrder(const QVariantList& args, QString* why);
    // The order grid over the lines, with these columns, the first one stretched.
    void buildLineGrid(std::vector<framework::GridColumn> columns);
    // The totals panel: the item and its quantity, the amount, tax, discount and total, the
    // quantity, with `countLines` the line count, and the invoice kind.
    void buildTotals(bool countLines);
    void buildCloseAbandon();
    // The container of grid g, holding totalButtons(g) buttons from `make` and the pager
    // from `makePager`, all hidden until a fill shows them.
    QFrame* buildContainer(Grid g);
    void fillContainer(Grid g, const std::function<Ordbtn*(QFrame*)>& make,
                       const std::function<Pointbtn*(QFrame*)>& makePager);
    // The frameless window of the whole display (1366x768 below 1024 wide), started with
    // `args`; when the order was not opened it says so and closes, and answers false.
    bool enterTouchWindow(const QVariantList& args, bool opened);

    // The totals from the lines, the tax as the tax key shows it.
    OrderTotals computeTotals(const SimpleTotalsRule* rule = nullptr);
    // getkey6, stextbox4 and stextbox3 from the totals.
    void showAmounts(const OrderTotals& t, const OrderDecimals& d);

    void resizeEvent(QResizeEvent* event) override;
    virtual void placeLayout() = 0;
    // The three grids from the top, in the columns of `columns`, each as high as its rows.
    void placeGrids(int x, int width, const std::array<int, 3>& columns);
    void placeGrid(Grid g, const QRect& area, int columns);
    // Buttons a grid holds besides its own list (placed from the first place on).
    virtual void placeExtras(Grid, const std::function<void(QWidget*, int)>&) {}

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
};

} // namespace memberpos::ordering
