#pragma once
// The group buttons of the choice pickers: a touch makes the button's group the current
// one and fills the detail grid with the group's first page, the details the order line
// already holds ticked. `Gmenubtno` holds a taste group, `Gmenubtnp` (gmenubtnp.h) a
// set-meal group.
#include "ordering/gmenubtns.h"
#include "ordering/tsbomadd.h"

namespace memberpos::ordering {

class Gmenubtno : public Pickbtn {
    Q_OBJECT
public:
    explicit Gmenubtno(Tsbomadd& picker, QWidget* parent = nullptr);

    QString ptsgsno; // the group's code
    db::Decimal pprice;
    QString ptsmenuno;
    long long ptskno = 0;
    QString pgoodname, pgoodno, ppath;
    long long ptsgno = 0;

    bool touch() override;

protected:
    Gmenubtno(Tsbomadd& picker, PickGrid details, QWidget* parent);

private:
    PickGrid details_;
};

// The group touch: `details` is the grid of the group's details.
bool groupTouch(Tsbomadd& picker, PickGrid details, const QString& groupCode);

} // namespace memberpos::ordering
