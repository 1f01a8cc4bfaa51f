#pragma once
// The pagers of the choice pickers, `point1` of a grid: 上頁 and 下頁. `Pointbtns` turns
// the size and taste picker's grids (`ppmode` 2 the taste groups, 3 the tastes), and
// `Pointbtnp` (pointbtnp.h) the set-meal picker's (2 the groups, 3 the items); any other
// mode only redraws the picker. A page is read before anything on the grid changes: after
// a failed read the grid keeps the page it showed and its counter stays.
#include "ordering/pager_keys.h"
#include "ordering/tsbomadd.h"

namespace memberpos::ordering {

class Pointbtns : public PagerKeys {
    Q_OBJECT
public:
    explicit Pointbtns(Tsbomadd& picker, QWidget* parent = nullptr);
    int ppmode = 0;

protected:
    // The grid the mode names; nullopt for a mode that turns no page.
    virtual std::optional<PickGrid> gridOf(int mode) const;

private:
    bool turn(bool forward) override;
    Tsbomadd& picker_;
};

// One page turn of a grid of the picker.
bool turnPickerPage(Tsbomadd& picker, PickGrid g, bool forward);

} // namespace memberpos::ordering
