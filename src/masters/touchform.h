#pragma once
// What the touch maintenance forms of the masters share.
//
// The rights rule of the touch maintenance forms, in place of the framework's: the forms'
// own rule of core/accounts, where the form's own row counts only when it was opened with
// its two numbers (otherwise entry 1).
#include "input/touchbars.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace memberpos::masters {

QString touchFormRights(const QVariantList& args, int rightsRow);

// A row of pictures with rules of their own (the phrase form's detail bar, the page
// pictures of the shift list).
class OwnPictures : public input::PictureBar {
public:
    using PictureBar::PictureBar;
    input::PictureButton* add(const char* name, const QString& caption,
                              std::function<void()> action, std::function<bool()> rule)
    {
        return addPicture(name, caption, nullptr, 0, std::move(action), std::move(rule));
    }
};

// A picture a form does not offer: out of its bar for good (the bar keeps drawing it,
// inside a holder that is never shown).
void dropPicture(QWidget* bar, input::PictureButton* picture);

} // namespace memberpos::masters
