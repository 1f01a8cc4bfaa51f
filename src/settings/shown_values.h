#pragma once
// What a text box of the settings forms shows for its setting, and what it stores back.
// A position never saved holds its set's fill ('0' in every set but M), which is no
// value: a text setting holding only the fill shows an empty box, and an emptied box
// stores the fill again. A number setting shows the value the program applies (the
// stand-in for 0 where there is one, 5 % for a tax rate the counter does not use). The
// heads of document numbers are shown as stored: a head '0' is what the numbers begin with.
#include "core/settings_catalogue.h"

#include <QString>

namespace memberpos::settingsforms {

enum class BoxValue {
    Text,   // a name, path, code, flag or greeting
    Number, // read as a number by the program
    Head,   // the start characters of document numbers
};

BoxValue boxValueOf(const QString& name);

// The box's text for the stored characters.
QString shownInBox(const QString& name, core::MarkPos at, const QString& stored);

// What an emptied box stores: the fill of the setting's set over its width.
QString fillOf(core::MarkPos at);

// The characters to store for what the box holds. `edited`: the user typed into the box
// or something else (a chooser) put another text there; `loaded` is what the setting held
// when the box was filled; `convert` is the box's own encoding of a text (trimmed or as
// typed, cut and padded). A box left as it was filled stores what it loaded where its
// text stood for something else than the stored characters (the fill, the value that
// stands in for 0); an emptied box stores the fill of its set.
template <typename Convert>
QString storedFromBox(const QString& name, core::MarkPos at, const QString& text, bool edited,
                      const QString& loaded, Convert convert)
{
    if (!edited && shownInBox(name, at, loaded) != loaded)
        return loaded;
    if (boxValueOf(name) != BoxValue::Head && text.trimmed().isEmpty())
        return fillOf(at);
    return convert(text);
}

} // namespace memberpos::settingsforms
