/*
 * Enters this folder's forms in the form registry by name, each with a factory that builds a new
 * form for the given parent.
 */
#include "users/register.h"

#include "framework/formregistry.h"
#include "users/chklogin.h"
#include "users/class2.h"
#include "users/punch.h"
#include "users/usermark_form.h"

namespace memberpos::users {

void registerUsersForms()
{
    // Registers chgfunauth and the usermark pickers along with usermark, so they have no entry
    // below.
    registerUsermarkForm();
    using framework::registerForm;
    // These factories ignore the arguments that openForm hands over.
    registerForm(QStringLiteral("chklogin2"),
                 [](QWidget* parent, const QVariantList&) { return new Chklogin2(parent); });
    registerForm(QStringLiteral("chklogin3"),
                 [](QWidget* parent, const QVariantList&) { return new Chklogin3(parent); });
    registerForm(QStringLiteral("class2"),
                 [](QWidget* parent, const QVariantList&) { return new Class2(parent); });
    registerForm(QStringLiteral("punch"),
                 [](QWidget* parent, const QVariantList&) { return new Punch(parent); });
}

} // namespace memberpos::users
