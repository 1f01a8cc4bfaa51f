#pragma once
// The screen that stands for a form not part of the program yet: the form's title and
// "此畫面尚未開放使用", and a key back to where the user came from. The back-office menu
// opens it for a tile whose form is not built, and openForm for any name no form is
// registered under, so no key of the program ends without a word.
#include "framework/stdforms.h"

namespace memberpos::framework {

class NotYetAvailable : public Stdforms {
    Q_OBJECT

public:
    // `name` the missing form's name (its form name here), `title` what the user knows it by.
    NotYetAvailable(const QString& name, const QString& title, QWidget* parent = nullptr);
};

} // namespace memberpos::framework
