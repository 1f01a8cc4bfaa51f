#pragma once
// What the forms of a header with its lines, and the touch lists with an entry panel,
// build alike: their picture bars from a table, and the line rules of lines buffered
// under their header (keys from the header's `imaxno`, never handed out twice; numbers
// 1 … n by place).
#include "framework/linekeys.h"
#include "platform/text/decimal.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QWidget;

namespace memberpos::db {
class View;
} // namespace memberpos::db

namespace memberpos::input {
class PictureButton;
} // namespace memberpos::input

namespace memberpos::framework {

class Xbrowse;

// One picture of a form's own picture bar: what a tap does, when it acts (greyed
// otherwise), and where the form keeps it when it reaches for it later.
struct BarPicture {
    const char* name;
    QString caption;
    std::function<void()> action;
    std::function<bool()> rule;
    input::PictureButton** keep = nullptr;
};

// Fills a picture bar with its pictures in their order, names it `objectName`, and
// returns it. `Bar` is a picture bar whose add(name, caption, action, rule) adds a
// picture with a rule of its own.
template <class Bar>
Bar* buildPictureBar(Bar* bar, const char* objectName, std::initializer_list<BarPicture> pictures)
{
    bar->setObjectName(QString::fromLatin1(objectName));
    for (const BarPicture& p : pictures) {
        auto* picture = bar->add(p.name, p.caption, p.action, p.rule);
        if (p.keep)
            *p.keep = picture;
    }
    return bar;
}

// The lines of a document buffered under its header row: the header's `imaxno` hands out
// the line keys (`pkno`), `line_no` numbers the lines.
struct LineBuffers {
    db::View* head = nullptr;
    db::View* lines = nullptr;

    // The next line key (imaxno + 1, stored back in the header); throws LineKeysUsedUp
    // when the document has handed out every key it holds.
    std::int64_t nextKey() const;
    // Every line numbered by its place 1 … n, a line still without a key given the next
    // one; the current line stays current.
    void renumber() const;
    // The number cell of `row` entered: a line numbered 0 takes its place, a line without
    // a key the next key. An error is said, not raised.
    void enterNumberCell(int row) const;
    // Appends a line after every line, read or not, keyed `key`; its row.
    int appendKeyed(std::int64_t key) const;
    // The sum of a number field over the lines.
    text::Decimal sum(const char* field) const;

    // The next line key of a document whose `imaxno` only its field bounds (imaxno + 1,
    // stored back in the header).
    std::int64_t takeOpenKey() const;
    // The number cell of the current line, at `row`, entered: a line numbered 0 takes its
    // place, a line without a key the next key; a value is written only where it changes.
    void numberCurrentLine(int row) const;
    // Each line as the save arranges it: its number, whether it is dated, its key.
    std::vector<LessonKey> lessonKeys() const;
};

// ---------------------------------------------------------------- a list and its entry panel

// The list opened for editing: the grid takes the focus (an empty list takes its blank row
// as the focus comes in); a list with rows starts on its first row's first column, shown
// again by `refresh`.
void startListEditing(Xbrowse* list, db::View& rows, const std::function<void()>& refresh);

// The entry panel closed: `panel` hides, `bars` show again (the toolbar back in the line
// bar's place) and `barsShown` runs; the grid takes the focus at its first column.
void closeEntryPanel(Xbrowse* list, std::initializer_list<QWidget*> panel,
                     std::initializer_list<QWidget*> bars, const std::function<void()>& barsShown);

// The texts of the current row's `fields` (for a copy of the row).
std::vector<std::string> currentTexts(db::View& rows, std::initializer_list<const char*> fields);
// Appends a row after every row, read or not, holding `texts` in `fields`; its row.
int appendWithTexts(db::View& rows, std::initializer_list<const char*> fields,
                    const std::vector<std::string>& texts);

} // namespace memberpos::framework
