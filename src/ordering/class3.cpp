/*
 * Registers a factory under the name `class3` that builds a `users::Class2` on the given parent
 * and ignores the opening arguments.
 */
#include "ordering/class3.h"

#include "framework/formregistry.h"
#include "users/class2.h"

namespace memberpos::ordering {

void registerClass3()
{
    framework::registerForm(QStringLiteral("class3"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new users::Class2(parent);
                            });
}

} // namespace memberpos::ordering
