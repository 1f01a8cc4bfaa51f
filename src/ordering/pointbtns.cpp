#include "ordering/pointbtns.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"

#include <QHBoxLayout>

namespace memberpos::ordering {

Pointbtns::Pointbtns(Tsbomadd& picker, QWidget* parent) : PagerKeys(parent, 1, 40), picker_(picker)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

std::optional<PickGrid> Pointbtns::gridOf(int mode) const
{
    if (mode == 2)
        return PickGrid::TasteGroups;
    if (mode == 3)
        return PickGrid::TasteDetails;
    return std::nullopt;
}

bool Pointbtns::turn(bool forward)
{
    const auto g = gridOf(ppmode);
    if (!g) {
        picker_.redrawAll();
        return true;
    }
    return turnPickerPage(picker_, *g, forward);
}

bool turnPickerPage(Tsbomadd& picker, PickGrid g, bool forward)
{
    const int places = picker.total(g);
    const int shown = picker.current(g);
    int page = shown;
    if (forward && shown < picker.pages(g))
        page = shown + 1;
    if (!forward && shown > 1)
        page = shown - 1;
    if (!forward && page < 1)
        page = 1;
    // The page is read first: a failed read leaves the grid and its counter as they were.
    ListQuery list = pickerList(picker, g);
    list.limit = page <= 1 ? entriesPerPage(places) : rowsThroughPage(page, places);
    const ReadResult r = picker.repository().read(list);
    if (!r.ok) {
        pickerReadFailed(r.error);
        return false;
    }
    const std::size_t skip = page <= 1 ? 0 : static_cast<std::size_t>(rowsBeforePage(page, places));
    std::vector<OrderingRow> rows;
    for (std::size_t i = skip; i < r.rows.size(); ++i)
        rows.push_back(r.rows[i]);
    const bool groups = g == PickGrid::TasteGroups || g == PickGrid::MealGroups;
    // Group buttons take the default look again on a turn forward and keep theirs on a
    // turn back; detail buttons always start from the default.
    if (!fillPickerGrid(picker, g, rows, true, !groups || forward))
        return false;
    picker.current(g) = page;
    picker.redrawAll();
    return true;
}

} // namespace memberpos::ordering
