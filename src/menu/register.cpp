#include "menu/register.h"

#include "framework/formregistry.h"
#include "menu/funmp.h"
#include "menu/versview.h"

namespace memberpos::menu {

void registerMenuForms()
{
    framework::registerForm(QStringLiteral("funmp"), [](QWidget* parent, const QVariantList& args) {
        return new Funmp(parent, args);
    });
    framework::registerForm(QStringLiteral("versview"), [](QWidget* parent, const QVariantList&) {
        return new Versview(parent);
    });
}

} // namespace memberpos::menu
