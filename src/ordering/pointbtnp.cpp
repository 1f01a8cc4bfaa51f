/*
 * Supplies just the set-meal grids for each mode and a zero line width; the page turn itself is
 * inherited.
 */
#include "ordering/pointbtnp.h"

namespace memberpos::ordering {

Pointbtnp::Pointbtnp(Tsbomadd& picker, QWidget* parent) : Pointbtns(picker, parent)
{
    setLineWidth(0);
}

std::optional<PickGrid> Pointbtnp::gridOf(int mode) const
{
    if (mode == 2)
        return PickGrid::MealGroups;
    if (mode == 3)
        return PickGrid::MealItems;
    return std::nullopt;
}

} // namespace memberpos::ordering
