#pragma once
// What the member and card forms and dialogs build alike: their title, text boxes, key
// fields with their pickers, picture buttons, shown-only boxes, and the reading of a
// picker's answer.
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace memberpos::input {
class PictureButton;
}
namespace memberpos::framework {
class Fgetkey;
class Getkey;
} // namespace memberpos::framework

namespace memberpos::members::parts {

// The text without its trailing blanks, as the stores keep keys.
std::string trimmed(const QString& s);
bool blank(const QString& s);
QString rightTrimmed(QString s);
// True when the setting's character at `pos` is `value`.
bool markIs(const core::MarkPos& pos, char value);
// True when the count the query answers is above 0.
bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params);

// A picture button of `file` (jpg/), captioned and tipped with `caption`.
input::PictureButton* image(QWidget* parent, const char* name, const char* file,
                            const core::Message& caption);
// A key field of `width` characters checked against `table`.`key` (tag `tag`), whose
// picker is the form `form`; its caption `labelWidth` wide.
framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width, int labelWidth = 96);
// A text box of the maintenance forms: caption 84 wide, at most `width` characters,
// growing with its room.
framework::Getkey* formBox(QWidget* parent, const char* name, const QString& caption, int width);
// The title a maintenance form shows at the right of its toolbar ("lbltitle").
QLabel* formTitle(QWidget* parent, const QString& text);
// A box that only shows a looked-up value.
framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption);
// A picker's answer: empty for none, a blank or "no show" answer; else trimmed.
QString answerOf(const std::optional<QString>& answer);

} // namespace memberpos::members::parts
