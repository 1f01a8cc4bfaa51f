/*
 * Passes PickGrid::MealItems to the base, whose touch then fills that grid.
 */
#include "ordering/gmenubtnp.h"

namespace memberpos::ordering {

Gmenubtnp::Gmenubtnp(Tsbomadd& picker, QWidget* parent)
    : Gmenubtno(picker, PickGrid::MealItems, parent)
{
}

} // namespace memberpos::ordering
