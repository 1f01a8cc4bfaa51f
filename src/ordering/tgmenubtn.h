#pragma once
// The simplified edition's item button: an item of the current directory with its name and
// price. A touch adds the item to the host's open order (tgmenubtn_touch.cpp): the quantity
// asked, flavours, the scale, the member's price, a set meal's components, the special
// price and a combo offer, then the totals and the customer displays.
#include "ordering/buttons.h"

class QLabel;

namespace memberpos::ordering {

class Tgmenubtn : public Gmenubtn {
    Q_OBJECT
public:
    explicit Tgmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    void refreshFace() override;
    QLabel* image1() const { return image1_; }
    // Set by the host: the button shows its picture and, with the quantity pad setting on,
    // a touch asks the quantity first.
    bool pimgmk = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image1_;
};

} // namespace memberpos::ordering
