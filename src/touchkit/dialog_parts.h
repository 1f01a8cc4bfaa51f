#pragma once
// What the query dialogs and record forms of the bookings, classes, points and instalments
// build alike: a scratch list of the form's session that goes when the search is over, the
// column and foot of a touch dialog, a typed or picked key, a date box's calendar, and the
// name a code stands for.
#include "core/messages.h"
#include "framework/showgrid.h"
#include "platform/db/schema.h"

#include <QSize>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace memberpos::db {
class Connection;
class DbError;
class Session;
} // namespace memberpos::db

namespace memberpos::framework {
class Stdforms;
class Stextbox;
} // namespace memberpos::framework

namespace memberpos::touchkit {

// A scratch table of `session` with `fields` under a fresh temporary name, closed again when
// the search that needs it is over, however it ends.
class ScratchCursor {
public:
    ScratchCursor(db::Session& session, const std::vector<db::FieldDef>& fields);
    ~ScratchCursor();
    ScratchCursor(const ScratchCursor&) = delete;
    ScratchCursor& operator=(const ScratchCursor&) = delete;
    const std::string& name() const { return name_; }

private:
    db::Session& session_;
    std::string name_;
};

// The rows of a dialog's grid, one under another: a caption, its field (at least
// `fieldMinimum` big when that is given) and an optional picture 64 x 44 beside it.
class CaptionedRows {
public:
    explicit CaptionedRows(QWidget* dialog, QSize fieldMinimum = QSize());
    void add(const char* caption, QWidget* field, QWidget* beside = nullptr);
    QGridLayout* grid() const { return grid_; }
    // The row the next add takes.
    int row() const { return row_; }

private:
    QWidget* dialog_;
    QSize fieldMinimum_;
    QGridLayout* grid_;
    int row_ = 0;
};

// The picker `name` captioned and titled `title`, `size` big, answering at most
// `resultWidth` characters; cancelling it answers nothing.
framework::PickerSpec titledPicker(const char* name, const core::Message& title,
                                   framework::PickerFamily family, framework::PickerChoice choice,
                                   int resultWidth, QSize size);

// `column`, a tap on which chooses its row.
framework::PickColumn choosingColumn(framework::PickColumn column);

// The key a picker answered, without its blanks; nothing for none, a blank or "no show"
// answer.
std::optional<QString> pickedKey(const std::optional<QString>& answer);
// A typed key wins unsearched: `key` becomes the dialog's answer and the dialog closes.
// False, with nothing done, when the key is blank.
bool acceptTypedKey(framework::Stdforms* dialog, const QString& key);
// The head of a touch dialog without a title bar: its caption `title` (the log's name for
// it), placed as the touch dialogs are, taking typing from the start when `typing`, and its
// big title `title` `titleWidth` wide.
QLabel* framelessDialogHead(framework::Stdforms* dialog, const core::Message& title, int titleWidth,
                            bool typing);
// A box of a row of a screen: its widget, left edge and width.
struct RowBox {
    QWidget* widget;
    int x;
    int width;
};
// Places the boxes side by side at `y`, each `height` high.
void placeRow(int y, int height, std::initializer_list<RowBox> boxes);
// The column of a touch dialog, its title at the top.
QVBoxLayout* dialogColumn(QWidget* dialog, QWidget* title);
// Adds to `column` a row with `ok` and `cancel` at the right.
void addOkCancel(QVBoxLayout* column, QWidget* ok, QWidget* cancel);
// Starts a dialog whose inputs take typing from the start.
void startTyping(framework::Stdforms* dialog);
// The calendar on the date in `box` (none when it is not one); the day chosen goes into the
// box. Nothing while the box is shut.
void pickDateInto(framework::Stextbox* box, QWidget* parent);
// Says what the store refused.
void showStoreError(const db::DbError& e);
// `field` of the row of `table` whose `key` is `code`, trimmed; empty for a blank code or
// one on no row.
QString lookedUpName(db::Connection& c, const QString& code, const char* table, const char* key,
                     const char* field);

} // namespace memberpos::touchkit
