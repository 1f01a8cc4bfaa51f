/*
 * Turns a directory button's touch into a new first page of the item grid, and keeps the button's
 * font and picture current. The touch hands the button's directory code to directoryTouch, which
 * works on the host alone and so needs no button.
 */
#include "ordering/tmenubtn.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/grids.h"
#include "ordering/pointbtnt.h"

#include <QLabel>
#include <QResizeEvent>

namespace memberpos::ordering {

Tmenubtn::Tmenubtn(OrderingHost& host, QWidget* parent)
    : Ordbtn(host, Grid::Category, parent), ButtonPicture(this)
{
}

bool Tmenubtn::touch()
{
    return directoryTouch(host_, ptsmenuno);
}

void Tmenubtn::refreshFace()
{
    if (core::englishUi()) {
        QFont f = gname()->font();
        f.setFamily(QStringLiteral("Arial"));
        gname()->setFont(f);
    }
    showPicture();
}

void Tmenubtn::resizeEvent(QResizeEvent* event)
{
    Ordbtn::resizeEvent(event);
    placePicture(rect());
}

bool directoryTouch(OrderingHost& host, const QString& directory)
{
    host.ptsmenuno = directory;
    clearGrid(host, Grid::Item);
    const bool ok = fillSimpleFirstPage(host, Grid::Item, &host.ptsgno);
    // Only a successful fill redraws the grids; the result goes back through touch.
    if (ok)
        host.redrawGrids();
    return ok;
}

} // namespace memberpos::ordering
