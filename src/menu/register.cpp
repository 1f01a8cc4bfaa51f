#include "menu/register.h"

#include "framework/formregistry.h"
#include "framework/fr_formtype.h"
#include "menu/funmp.h"
#include "menu/versview.h"

namespace memberpos::menu {

void registerMenuForms()
{
    framework::registerFormType<Funmp>(QStringLiteral("funmp"));
    framework::registerForm(QStringLiteral("versview"), [](QWidget* parent, const QVariantList&) {
        return new Versview(parent);
    });
}

} // namespace memberpos::menu
