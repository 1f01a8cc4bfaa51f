#pragma once
// What the touch record forms and dialogs build alike: their title, text boxes, key fields
// with their pickers, picture buttons, shown-only boxes and the rows of a report screen.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/rangepictures.h"
#include "touchkit/touchform.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QWidget;

namespace memberpos::touchkit {

// A picture button of `file` (jpg/), captioned and tipped with `caption`.
inline input::PictureButton* image(QWidget* parent, const char* name, const char* file,
                                   const core::Message& caption)
{
    return input::captionedPicture(parent, name, file, caption);
}
// The frame of a record form laid out `width` x `height`: the touch frame and the form's
// title after the picture toolbar. Answers the frame.
template <class Form> TouchFrame placeFormFrame(Form* f, int width, int height, int margin)
{
    const TouchFrame frame =
        placeTouchFrame(f->cmd, f->nav, f->toolbar1, f->funbar, f->funLabel, width, height, margin);
    const int toolbarEnd = f->toolbar1->geometry().right();
    f->titleLabel->setGeometry(toolbarEnd + margin, 8, width - toolbarEnd - 2 * margin, 52);
    return frame;
}

// A range row of a report screen with its two pictures (from, to).
struct RangeRow {
    QWidget* row;
    QWidget* fromPick;
    QWidget* toPick;
};
// Places the rows one under another from `y`, each `width` - 172 wide at `x` with its two
// pictures at the right edge of a screen `width` wide; returns the next free y.
int placeRangeRows(std::initializer_list<RangeRow> rows, int x, int y, int width);
// A key field of `width` characters checked against `table`.`key` (tag `tag`), whose
// picker is the form `form`; its caption `labelWidth` wide.
framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width, int labelWidth = 96);
// A text box of the maintenance forms: caption 84 wide, at most `width` characters,
// growing with its room.
framework::Getkey* formBox(QWidget* parent, const char* name, const QString& caption, int width);

// The number of a new note: a generated one shows the counter's next number (only a look:
// it is taken at the save) and the typing starts at `next`; a typed one takes the typing.
void startNewNumber(framework::Fgetkey* number, bool generated,
                    const std::function<QString()>& peek, framework::Fgetkey* next);
// The start of the small card dialogs (a card's loss, its validity): the caption and the
// big title `title` `width` wide, centred on the screen, typing from the start.
void cardDialogHead(framework::Stdforms* dialog, const core::Message& title, int width);
// The title a maintenance form shows at the right of its toolbar ("lbltitle").
QLabel* formTitle(QWidget* parent, const QString& text);
// A box that only shows a looked-up value.
framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption);

} // namespace memberpos::touchkit
