#include "framework/txtobj.h"

#include "framework/stdforms.h"
#include "framework/stextbox.h"

namespace memberpos::framework {

namespace {
constexpr int kInset = 4; // the shape shows this much around the box
}

Txtobj::Txtobj(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("txtobj"));
    setFrameShape(QFrame::NoFrame);
    shape_ = new QFrame(this);
    shape_->setObjectName(QStringLiteral("Shape1"));
    shape_->setFrameShape(QFrame::Box);
    shape_->setFrameShadow(QFrame::Plain);
    text_ = new Stextbox(this);
    text_->setObjectName(QStringLiteral("Stextbox1"));
    text_->raise();
    resize(200, text_->sizeHint().height() + 2 * kInset);
}

void Txtobj::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    shape_->setGeometry(rect());
    text_->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
}

} // namespace memberpos::framework
