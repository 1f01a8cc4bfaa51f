#pragma once
// The rows of the upload and download forms: a section's check box, its date range with
// a calendar picture under each date, and the dates as the storage keeps them.
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "framework/control_fwd.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace memberpos::framework {
class Pchoice_x;
class Stdforms;
} // namespace memberpos::framework

namespace memberpos::sync {
struct DateRange;
}

namespace memberpos::sync::forms {

struct SectionRow {
    framework::Chkbox* box = nullptr;
    framework::Pchoice_x* range = nullptr; // nullptr: the section has no range
    input::PictureButton* fromCalendar = nullptr;
    input::PictureButton* toCalendar = nullptr;
};

// A row named `name` (box `name`box, range `name`, pictures `name`from / `name`to), the
// box ticked and enabled when `allowed`, the range from `from` to `to`.
SectionRow sectionRow(QWidget* form, const QString& name, const QString& rangeCaption,
                      const QString& boxCaption, bool allowed, const QDate& from, const QDate& to);
// Places a row at `y`: the box, the range and the two pictures; returns the next free y.
int placeRow(const SectionRow& row, int x, int y, int rangeWidth);
// Where a form shows something beside the row placed at `top` (x and rangeWidth as the
// row was placed with), up to the right margin of a form `width` wide.
QRect besideRow(int x, int top, int rangeWidth, int width);

// A row as its form declares it: its section, its name, the caption before its range
// (empty: a box alone, captioned by the form), the setting that allows it, and whether
// its range starts on the working date (else blank); every range ends on it.
template <class Section> struct SectionDef {
    Section section;
    const char* name;
    const char* caption;
    core::MarkPos allowed;
    bool fromToday = false;
};

// The row of one declaration, a box alone captioned `boxCaption`.
SectionRow sectionRow(QWidget* form, const char* name, const char* caption,
                      const QString& boxCaption, core::MarkPos allowed, bool fromToday);

// The rows of `defs`, each at its section's place in `rows`.
template <class Section, std::size_t N, std::size_t M>
void buildSectionRows(QWidget* form, std::array<SectionRow, N>& rows,
                      const SectionDef<Section> (&defs)[M], const QString& boxCaption)
{
    for (const SectionDef<Section>& d : defs)
        rows[static_cast<std::size_t>(d.section)] =
            sectionRow(form, d.name, d.caption, boxCaption, d.allowed, d.fromToday);
}

// Places the rows of `defs` one under another from `y`, calling `beside(section, top)`
// for each; returns the next free y.
template <class Section, std::size_t N, std::size_t M>
int placeSectionRows(const std::array<SectionRow, N>& rows, const SectionDef<Section> (&defs)[M],
                     int x, int y, int rangeWidth, const std::function<void(Section, int)>& beside)
{
    for (const SectionDef<Section>& d : defs) {
        const int top = y;
        y = placeRow(rows[static_cast<std::size_t>(d.section)], x, y, rangeWidth);
        beside(d.section, top);
    }
    return y;
}

// One run of a form's transfer: each mark the run logs goes to the operation log under
// `caption` and the run key's name, each text it reports shows in `status` while it
// runs, and an error that stops it reaches the user as the store's own message. The
// status is cleared after.
void runSectionTransfer(std::function<void(const QString&)>& log,
                        std::function<void(const QString&)>& report, const QString& caption,
                        const QPushButton* key, QLabel* status, const std::function<void()>& run);

// The frame the upload and download forms share: a frameless touch dialog `width` wide
// under its caption, its check boxes, dates and keyboard taking input for its whole life.
void frameSectionForm(framework::Stdforms* form, const QString& caption, int width);
// The function bar under the rows (the keyboard, the teaching page, the manual and close),
// over a hidden record toolbar made for it in `cmd`.
input::Funbar* sectionFunbar(framework::Stdforms* form, framework::Cmdmenu*& cmd);
// Places the function bar and the run and cancel keys at `y` of a form `width` wide;
// returns the next free y.
int placeSectionKeys(input::Funbar* funbar, QPushButton* run, QPushButton* cancel, int x, int y,
                     int width);

// The OK picture ("Image1") and the exit one ("Image2", captioned `exitCaption`) at the
// right end of the row at `y` of a dialog `width` wide, which ends below them.
struct OkExitPictures {
    input::PictureButton* ok;
    input::PictureButton* exit;
};
OkExitPictures placeOkExit(QWidget* form, const core::Message& exitCaption, int width, int y);

// A date as the fields show it (the date layout of the settings); blank for no date.
QString shownDate(const QDate& date);
// The field's date as stored ('YYYY-MM-DD', '' when blank); nullopt for a text that is no
// date.
std::optional<QString> storedDate(const QLineEdit* field);
// Reads a row: `ticked` whether its box is ticked and enabled, `range` its dates as stored
// (left as it is for a row without a range). False, after saying so with the focus on the
// date, when the row is ticked and one of its dates is no date.
bool readRow(const SectionRow& row, bool& ticked, DateRange& range);
// The calendar over the field's date; the date picked goes back into the field.
void pickDateInto(QLineEdit* field, QWidget* parent);

} // namespace memberpos::sync::forms
