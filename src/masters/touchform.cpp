/*
 * Works out a touch form's rights and takes unwanted pictures out of a bar.
 */
#include "masters/touchform.h"

#include "input/touchwidgets.h"

#include <QLayout>

#include "core/accounts.h"

namespace memberpos::masters {

QString touchFormRights(const QVariantList& args, int rightsRow)
{
    return core::formOwnRights({rightsRow, args.size() >= 2, true});
}

void dropPicture(QWidget* bar, input::PictureButton* picture)
{
    // The holder is a child of the bar, so both go when the bar is deleted.
    auto* holder = new QWidget(bar);
    holder->hide();
    bar->layout()->removeWidget(picture);
    picture->setParent(holder);
}

} // namespace memberpos::masters
