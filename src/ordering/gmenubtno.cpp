/*
 * Turns a touch on a group button into a refilled detail grid: the group becomes current, its rows
 * are counted to set the pages, and the first fill is read and drawn.
 */
#include "ordering/gmenubtno.h"

#include "ordering/helpers.h"

namespace memberpos::ordering {

Gmenubtno::Gmenubtno(Tsbomadd& picker, QWidget* parent)
    : Gmenubtno(picker, PickGrid::TasteDetails, parent)
{
}

Gmenubtno::Gmenubtno(Tsbomadd& picker, PickGrid details, QWidget* parent)
    : Pickbtn(picker, QStringLiteral("Shape1"), parent), details_(details)
{
}

bool Gmenubtno::touch()
{
    return groupTouch(picker_, details_, ptsgsno);
}

bool groupTouch(Tsbomadd& picker, PickGrid details, const QString& groupCode)
{
    // The choice buttons build their keys from this code, so it is set before any detail is shown;
    // a failed read below leaves the new group current.
    picker.ptsgsno = groupCode;
    clearPickerGrid(picker, details, true);
    const ListQuery list = pickerList(picker, details);
    const CountResult count = picker.repository().count(list, "gtstno");
    if (!count.ok) {
        pickerReadFailed(count.error);
        return false;
    }
    const int places = picker.total(details);
    const int pages = pageCount(static_cast<int>(count.count), places);
    picker.pages(details) = pages;
    picker.current(details) = 1;
    ListQuery first = list;
    first.limit = firstFillRows(pages, places);
    const ReadResult rows = picker.repository().read(first);
    if (!rows.ok) {
        pickerReadFailed(rows.error);
        return false;
    }
    // An empty group keeps the earlier ptsgxno.
    if (!rows.rows.empty())
        picker.ptsgxno = rows.rows.front().integer("pkno");
    fillPickerGrid(picker, details, rows.rows, pages > 1, true);
    return true;
}

} // namespace memberpos::ordering
