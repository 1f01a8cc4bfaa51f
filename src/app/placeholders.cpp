#include "app/placeholders.h"

#include "app/messages.h"
#include "framework/formregistry.h"

namespace memberpos::app {

namespace {

struct Planned {
    const char* name;
    core::Message title;
};

// The screens the program opens by name that later parts of the system build: each says
// so under its title until its form is registered.
constexpr Planned kPlannedScreens[] = {
    // The framework's standard adjust window.
    {"scr_stdadj", {"調整視窗", "Adjustment window"}},
    // The picture editor of the photo panel.
    {"photoedit", {"照片處理", "Photo"}},
};

} // namespace

void registerPlaceholderScreens()
{
    for (const Planned& p : kPlannedScreens)
        framework::planForm(QString::fromLatin1(p.name), core::text(p.title));

    framework::registerForm(
        QString::fromLatin1(kPlaceholderScreen), [](QWidget* parent, const QVariantList& args) {
            auto* form =
                new NotYetAvailable(args.value(0).toString(), args.value(1).toString(), parent);
            form->start();
            return form;
        });
}

} // namespace memberpos::app
