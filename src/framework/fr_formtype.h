#pragma once
// Registering a screen class under its name: the factory every plain screen has.
#include "framework/formregistry.h"

#include <QString>
#include <QVariantList>

namespace memberpos::framework {

// Registers `name` to build a Form(parent, args).
template <class Form> void registerFormType(const QString& name)
{
    registerForm(name, [](QWidget* parent, const QVariantList& args) -> Stdforms* {
        return new Form(parent, args);
    });
}

} // namespace memberpos::framework
