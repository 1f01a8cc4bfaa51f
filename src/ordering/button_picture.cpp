#include "ordering/button_picture.h"

#include <QLabel>

namespace memberpos::ordering {

ButtonPicture::ButtonPicture(QWidget* button) : image1_(new QLabel(button))
{
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->hide();
    image1_->lower();
}

void ButtonPicture::showPicture()
{
    if (pimgmk)
        image1_->show();
}

void ButtonPicture::placePicture(const QRect& buttonRect)
{
    image1_->setGeometry(buttonRect.adjusted(3, 3, -3, -3));
}

} // namespace memberpos::ordering
