#pragma once
// What the forms of a header with its lines, and the touch lists with an entry panel,
// build alike: their picture bars from a table, and the line rules of lines buffered
// under their header (keys from the header's `imaxno`, never handed out twice; numbers
// 1 … n by place).
#include "platform/text/decimal.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace memberpos::db {
class View;
} // namespace memberpos::db

namespace memberpos::input {
class PictureButton;
} // namespace memberpos::input

namespace memberpos::framework {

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
};

} // namespace memberpos::framework
