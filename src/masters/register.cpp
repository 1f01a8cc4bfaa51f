#include "masters/register.h"

#include "framework/showgrid.h"
#include "masters/goods_forms.h"
#include "masters/pickers.h"

namespace memberpos::masters {

void registerMastersForms()
{
    framework::registerPickerForm(QStringLiteral("seekgood"), &seekgoodSpec);
    framework::registerPickerForm(QStringLiteral("lookkind"), &lookkindSpec);
    framework::registerPickerForm(QStringLiteral("lookgood"), &lookgoodSpec);
    registerGoodsForms();
}

} // namespace memberpos::masters
