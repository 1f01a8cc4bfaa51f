#include "app/placeholders.h"

#include "framework/formregistry.h"

namespace memberpos::app {

void registerPlaceholderScreens()
{
    // Every screen the program opens is built and registered by its folder; the placeholder
    // stays for a name that none registers, so such a key still answers.
    framework::registerForm(
        QString::fromLatin1(kPlaceholderScreen), [](QWidget* parent, const QVariantList& args) {
            auto* form =
                new NotYetAvailable(args.value(0).toString(), args.value(1).toString(), parent);
            form->start();
            return form;
        });
}

} // namespace memberpos::app
