#pragma once
// What the card issue and card loss dialogs build alike: their picture buttons, the key
// fields with their pickers, the shown-only boxes, and the reading of a picker's answer.
#include "core/messages.h"
#include "platform/db/connection.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace memberpos::input {
class PictureButton;
}
namespace memberpos::framework {
class Fgetkey;
class Getkey;
} // namespace memberpos::framework

namespace memberpos::members::carddialog {

// The text without its trailing blanks, as the stores keep keys.
std::string trimmed(const QString& s);
bool blank(const QString& s);
// True when the count the query answers is above 0.
bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params);

// A picture button of `file` (jpg/), captioned and tipped with `caption`.
input::PictureButton* image(QWidget* parent, const char* name, const char* file,
                            const core::Message& caption);
// A key field of `width` characters checked against `table`.`key` (tag `tag`), whose
// picker is the form `form`.
framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width);
// A box that only shows a looked-up value.
framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption);
// A picker's answer: empty for none, a blank or "no show" answer; else trimmed.
QString answerOf(const std::optional<QString>& answer);

} // namespace memberpos::members::carddialog
