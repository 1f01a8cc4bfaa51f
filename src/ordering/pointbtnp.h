#pragma once
// The set-meal picker's pager: the page turns of pointbtns.h over the set-meal groups
// (`ppmode` 2) and the current group's items (3).
#include "ordering/pointbtns.h"

namespace memberpos::ordering {

class Pointbtnp : public Pointbtns {
    Q_OBJECT
public:
    explicit Pointbtnp(Tsbomadd& picker, QWidget* parent = nullptr);

protected:
    std::optional<PickGrid> gridOf(int mode) const override;
};

} // namespace memberpos::ordering
