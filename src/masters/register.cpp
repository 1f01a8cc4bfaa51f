#include "masters/register.h"

#include "framework/showgrid.h"
#include "masters/phrase_form.h"
#include "masters/pickers.h"
#include "masters/possch_form.h"

namespace memberpos::masters {

void registerMastersForms()
{
    framework::registerPickerForm(QStringLiteral("seekgood"), &seekgoodSpec);
    framework::registerPickerForm(QStringLiteral("lookkind"), &lookkindSpec);
    framework::registerPickerForm(QStringLiteral("lookgood"), &lookgoodSpec);
    registerPhraseForms();
    registerShiftForms();
}

} // namespace memberpos::masters
