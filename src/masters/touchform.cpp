#include "masters/touchform.h"

#include "input/touchwidgets.h"

#include <QLayout>

#include "core/globals.h"
#include "core/settings_catalogue.h"

namespace memberpos::masters {

QString touchFormRights(const QVariantList& args, int rightsRow)
{
    QString rights(10, QLatin1Char('1'));
    if (core::markChar(core::marks::rights_wizard) != QLatin1Char('1'))
        return rights;
    const bool ownRow =
        args.size() >= 2 && core::markChar(core::marks::rights_by_function) != QLatin1Char('0');
    const int row = ownRow ? rightsRow : 1;
    const auto& ur = core::globals()._xur;
    if (!ur.inRange(row, 1))
        return rights;
    const auto& element = ur.at(row, 1);
    if (element.has_value() && !element->isEmpty())
        rights = *element;
    return rights;
}

void dropPicture(QWidget* bar, input::PictureButton* picture)
{
    auto* holder = new QWidget(bar);
    holder->hide();
    bar->layout()->removeWidget(picture);
    picture->setParent(holder);
}

} // namespace memberpos::masters
