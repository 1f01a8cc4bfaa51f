/*
 * Links the names advmark, setmark and settitle to factories that construct the form with the
 * parent and arguments passed in. A form is built when its factory runs, not at registration, so
 * registering needs no parent window.
 */
#include "settings/register.h"

#include "framework/formregistry.h"
#include "settings/advmark.h"
#include "settings/setmark.h"
#include "settings/settitle.h"

namespace memberpos::settingsforms {

void registerSettingsForms()
{
    framework::registerForm(
        QStringLiteral("advmark"),
        [](QWidget* parent, const QVariantList& args) { return new Advmark(parent, args); });
    framework::registerForm(
        QStringLiteral("setmark"),
        [](QWidget* parent, const QVariantList& args) { return new Setmark(parent, args); });
    framework::registerForm(
        QStringLiteral("settitle"),
        [](QWidget* parent, const QVariantList& args) { return new Settitle(parent, args); });
}

} // namespace memberpos::settingsforms
