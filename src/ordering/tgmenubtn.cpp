/*
 * Gives the item button its picture on top of the base button's labels: the base class refreshes
 * or resizes first, then the picture is shown or fitted to the button's whole area.
 */
#include "ordering/tgmenubtn.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"

#include <QLabel>
#include <QResizeEvent>

namespace memberpos::ordering {

Tgmenubtn::Tgmenubtn(OrderingHost& host, QWidget* parent)
    : Gmenubtn(host, parent), ButtonPicture(this)
{
}

void Tgmenubtn::refreshFace()
{
    Gmenubtn::refreshFace();
    if (core::englishUi()) {
        // The cast gives the braced list a single element type.
        for (QLabel* l : {static_cast<QLabel*>(gname()), gnote(), gprice()}) {
            QFont f = l->font();
            f.setFamily(QStringLiteral("Arial"));
            l->setFont(f);
        }
    }
    showPicture();
}

void Tgmenubtn::resizeEvent(QResizeEvent* event)
{
    Gmenubtn::resizeEvent(event);
    placePicture(rect());
}

} // namespace memberpos::ordering
