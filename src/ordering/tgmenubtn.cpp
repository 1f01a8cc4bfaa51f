#include "ordering/tgmenubtn.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"

#include <QLabel>
#include <QResizeEvent>

namespace memberpos::ordering {

Tgmenubtn::Tgmenubtn(OrderingHost& host, QWidget* parent) : Gmenubtn(host, parent)
{
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->hide();
    image1_->lower();
}

void Tgmenubtn::refreshFace()
{
    Gmenubtn::refreshFace();
    if (core::englishUi()) {
        for (QLabel* l : {static_cast<QLabel*>(gname()), gnote(), gprice()}) {
            QFont f = l->font();
            f.setFamily(QStringLiteral("Arial"));
            l->setFont(f);
        }
    }
    if (pimgmk)
        image1_->show();
}

void Tgmenubtn::resizeEvent(QResizeEvent* event)
{
    Gmenubtn::resizeEvent(event);
    image1_->setGeometry(rect().adjusted(3, 3, -3, -3));
}

} // namespace memberpos::ordering
