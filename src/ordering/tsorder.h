#pragma once
// The full edition's ordering screen: the open order's lines and totals on the left, the
// menu, category and item grids with their pagers on the right, and two user-defined
// buttons. It fills its menu grid's first page itself; the buttons fill the rest.
#include "framework/stdforms.h"
#include "ordering/host.h"
#include "ordering/tableops.h"

#include <memory>
#include <vector>

class QFrame;
class QPushButton;

namespace memberpos::db {
class View;
}

namespace memberpos::framework {
class Getkey;
class Stextbox;
class Udfbtn;
class Xbrowse;
} // namespace memberpos::framework

namespace memberpos::ordering {

class Tsorder : public framework::Stdforms, public OrderingHost {
    Q_OBJECT
public:
    // args: the open order's number (none: an order without lines).
    explicit Tsorder(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Tsorder() override;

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
    QPushButton* closeButton = nullptr;
    // The table a map handed over (none when opened for an order by its number).
    std::optional<TableHandOver> handover;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid(Grid g);
    void placeLayout();
    void placeGrid(Grid g, const QRect& area, int columns);

    OrderingLook look_;
    std::unique_ptr<OrderingRepository> local_;
    std::unique_ptr<OrderingRepository> server_;
    QFrame* containers_[3] = {};
    std::vector<Ordbtn*> buttons_[3];
    Pointbtn* pagers_[3] = {};
    QWidget* totals_ = nullptr;
    db::View* header_ = nullptr;
    db::View* lines_ = nullptr;
};

void registerTsorder();

} // namespace memberpos::ordering
