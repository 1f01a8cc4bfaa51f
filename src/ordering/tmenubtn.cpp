#include "ordering/tmenubtn.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/grids.h"
#include "ordering/pointbtnt.h"

#include <QLabel>
#include <QResizeEvent>

namespace memberpos::ordering {

Tmenubtn::Tmenubtn(OrderingHost& host, QWidget* parent) : Ordbtn(host, Grid::Category, parent)
{
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->hide();
    image1_->lower();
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
    if (pimgmk)
        image1_->show();
}

void Tmenubtn::resizeEvent(QResizeEvent* event)
{
    Ordbtn::resizeEvent(event);
    image1_->setGeometry(rect().adjusted(3, 3, -3, -3));
}

bool directoryTouch(OrderingHost& host, const QString& directory)
{
    host.ptsmenuno = directory;
    clearGrid(host, Grid::Item);
    const bool ok = fillSimpleFirstPage(host, Grid::Item, &host.ptsgno);
    if (ok)
        host.redrawGrids();
    return ok;
}

} // namespace memberpos::ordering
