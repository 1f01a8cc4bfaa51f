/*
 * Holds a line edit to a byte limit by cutting its text after a user's edit.
 */
#include "settings/big5box.h"

#include "platform/text/big5.h"
#include "settings/setmark_table.h"

#include <QLineEdit>

#include <algorithm>

namespace memberpos::settingsforms {

void limitToBig5(QLineEdit* box, int width)
{
    // textEdited fires for user edits alone, so the setText below cannot call this again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, width](const QString& t) {
        if (int(text::big5Width(t.toStdString())) > width) {
            const int pos = box->cursorPosition();
            box->setText(cutToBig5(t, width));
            box->setCursorPosition(std::min(pos, int(box->text().size())));
        }
    });
}

} // namespace memberpos::settingsforms
