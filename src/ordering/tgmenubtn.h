#pragma once
// The simplified edition's item button: an item of the current directory with its name and
// price. A touch adds the item to the host's open order (tgmenubtn_touch.cpp): the quantity
// asked, flavours, the scale, the member's price, a set meal's components, the special
// price and a combo offer, then the totals and the customer displays.
#include "ordering/button_picture.h"
#include "ordering/buttons.h"

namespace memberpos::ordering {

// With the quantity pad setting on, a touch on a button showing its picture asks the
// quantity first.
class Tgmenubtn : public Gmenubtn, public ButtonPicture {
    Q_OBJECT
public:
    explicit Tgmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    void refreshFace() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace memberpos::ordering
