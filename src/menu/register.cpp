#include "menu/register.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "menu/funmp.h"
#include "menu/versview.h"

namespace memberpos::menu {

void registerMenuForms()
{
    framework::registerFormClass<Funmp>(QStringLiteral("funmp"));
    framework::registerForm(QStringLiteral("versview"), [](QWidget* parent, const QVariantList&) {
        return new Versview(parent);
    });
}

} // namespace memberpos::menu
