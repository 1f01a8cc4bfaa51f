#pragma once
// The simplified edition's ordering screen: the open order's lines and totals on the left;
// on the right the taste grid `menuctn` (the host's Grid::Menu), the directory grid
// `kindctn` (Grid::Category) and the item grid `goodctn` (Grid::Item), each with its pager
// `point1`. It fills the taste and directory grids' first pages itself; the buttons fill
// the rest. `lcGnow_omemo` follows the taste memo of the order grid's current line, and
// the taste page is filled again whenever that line changes.
//
// 結束 saves the order and closes; 放棄 (and Esc) leaves the stored order as it was.
#include "ordering/tamenubtn.h"
#include "ordering/ts_screen.h"

namespace memberpos::ordering {

// The words that tell a set meal's component, the service charge and a discount line on
// the simplified screen: the host's English words when the screen is in English.
SimpleTotalsRule simpleLineWords(const OrderingLook& look);

class Tsorder2 : public TsScreen, public TasteGrid {
    Q_OBJECT
public:
    // args: the open order's number (none: a new order); or the seven values of a table
    // opening (OpenOrder::tableArgs), for the table's newest order or a new one.
    explicit Tsorder2(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Tsorder2() override;

    // --- the grids ------------------------------------------------------------------------
    // Every button and pager shows its values again (the item buttons their prices).
    void redrawGrids() override;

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
    // The order's member (outp_v.ctmno).
    QString memberCode() const override;
    // stextbox5, getkey6, getkey7 (read), stextbox4 and stextbox3 from the lines.
    OrderTotals refreshTotals() override;
    void showLines(int column, bool nextRow) override;
    // The simplified screen has no keypad key of its own on the current line.
    void quantityKeypad() override {}
    // The scale's control (kvmscomqty), handed to the weighing.
    device::Kvmscom& kvmscomqty() { return *kvmscomqty_; }

private:
    void buildTasteGrid(QFrame* menuctn);
    void fillTasteGrid();
    void placeLayout() override;
    void placeExtras(Grid g, const std::function<void(QWidget*, int)>& place) override;
    void followCurrentLine();

    std::vector<Tamenubtn*> tasteButtons_;
    Tapointbtn* tastePager_ = nullptr;
    std::unique_ptr<device::Kvmscom> kvmscomqty_; // the scale
};

void registerTsorder2();

} // namespace memberpos::ordering
