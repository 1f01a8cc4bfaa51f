#pragma once
// Registering a form class under its name: the factory makes the class with the opener's
// parent and arguments.
#include "framework/formregistry.h"
#include "framework/stdforms.h"

namespace memberpos::framework {

template <class Form> void registerFormClass(const QString& name)
{
    registerForm(name, [](QWidget* parent, const QVariantList& args) -> Stdforms* {
        return new Form(parent, args);
    });
}

} // namespace memberpos::framework
