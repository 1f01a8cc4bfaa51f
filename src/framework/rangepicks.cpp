/*
 * Converts typed bounds to the form the store compares, and writes the answers of calendars and
 * pickers into fields. Dates go through typedDate() and leave as ISO text for the store or in the
 * setting's layout for the screen. Code bounds from paddedKey() belong with the condition from
 * keyWithin(), and both must be given the same width. The remaining functions build code ranges,
 * start them once they are placed, and lay out the foot of a report form.
 */
#include "framework/rangepicks.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "platform/db/dialect.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"

#include <QLayout>
#include <QLineEdit>

namespace memberpos::framework {

namespace {

QChar dateType()
{
    return core::markChar(core::marks::date_type);
}

} // namespace

QDate typedDate(const QString& typed)
{
    const QString t = typed.trimmed();
    // The stored form is tried first, so 2024-03-05 is accepted whatever layout the setting names.
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    const auto parsed = text::parseDate(t, dateType());
    return parsed ? *parsed : QDate();
}

QString isoText(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

std::string isoDate(const QString& typed)
{
    return isoText(typedDate(typed)).toStdString();
}

QString shownDate(const QDate& date)
{
    return text::formatDate(date, dateType());
}

QString shownToday()
{
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    return shownDate(today);
}

// With width 4, "AB12345" becomes "AB12" and "A1" becomes "A1" plus two blanks. Cutting first
// gives an overlong code the same width as the others.
std::string paddedKey(const QString& typed, int width)
{
    return text::big5Pad(text::big5Cut(typed.toStdString(), static_cast<std::size_t>(width)),
                         static_cast<std::size_t>(width));
}

std::string keyWithin(const db::Dialect& dialect, const std::string& field, int width)
{
    // With width 4, a stored "A1" gets four blanks appended and is cut back to "A1" plus two,
    // matching a padded bound. The caller binds the lower bound first, then the upper. The field
    // goes into the statement as written, so it must be a column expression from the program;
    // typed text belongs in the parameters.
    return dialect.machineOrder("substr(" + field + " || '" +
                                std::string(static_cast<std::size_t>(width), ' ') + "', 1, " +
                                std::to_string(width) + ")") +
           " BETWEEN " + dialect.machineOrder("?") + " AND " + dialect.machineOrder("?");
}

void calendarInto(QLineEdit* field, QWidget* parent, WhenClosed closed)
{
    const QDate d = pickDate(typedDate(field->text()), parent);
    if (d.isValid())
        field->setText(shownDate(d));
    else if (closed == WhenClosed::Empty)
        field->clear();
}

void pickerInto(QLineEdit* field, const QString& picker, int keyWidth, QWidget* parent,
                WhenClosed closed, const QVariantList& more)
{
    // The blank key is always the first argument, so a picker finds the entries of `more` from the
    // second position on.
    const QString answer = answerOf(
        openForm(picker, QVariantList{QString(keyWidth, QLatin1Char(' '))} + more, parent));
    // With Empty, the empty answer itself is written, which clears the field.
    if (!answer.isEmpty() || closed == WhenClosed::Empty)
        field->setText(answer);
    field->setFocus(Qt::OtherFocusReason);
}

void pickDistinctInto(QLineEdit* field, db::Session& session, const QString& table,
                      const QString& column, const QString& picker, QWidget* parent)
{
    // A blank answer still counts as a choice and empties the field; only a missing one leaves
    // text and focus alone.
    if (const auto answer = pickDistinctValue(session, table, column, picker, parent)) {
        field->setText(answer->trimmed());
        field->setFocus(Qt::OtherFocusReason);
    }
}

// Unlike pickerInto() there is no option to empty the field: an empty answer always keeps the old
// code.
void pickCodeInto(Fgetkey* field, const QString& picker, int keyWidth, QWidget* parent,
                  const QVariantList& more)
{
    const QString answer = answerOf(
        openForm(picker, QVariantList{QString(keyWidth, QLatin1Char(' '))} + more, parent));
    if (!answer.isEmpty())
        field->setText(answer);
    field->text1()->setFocus(Qt::OtherFocusReason);
}

void pickValueInto(Getkey* field, db::Session& session, const QString& table, const QString& column,
                   const QString& picker, QWidget* parent)
{
    if (const auto answer = pickDistinctValue(session, table, column, picker, parent)) {
        // Only trailing blanks go, where pickDistinctInto() trims both ends: a value with a
        // leading blank keeps it here.
        QString t = core::rightTrimmed(*answer);
        field->setText(t);
        field->text1()->setFocus(Qt::OtherFocusReason);
    }
}

// The range is a child of the form but has no position yet; the caller places it. The presets are
// only stored here and read when the start values are set, so from 1 and to 2 then span all codes
// on file.
Pchoice_w* codeRange(QWidget* form, const char* name, const QString& caption, const char* table,
                     const char* key, const char* tag, const char* picker, int from, int to)
{
    auto* r = new Pchoice_w(form);
    r->setObjectName(QLatin1String(name));
    r->setCaption(caption);
    r->setLookup(QLatin1String(table), QLatin1String(key), QLatin1String(tag),
                 QLatin1String(picker));
    r->xbeginno()->pdispvalue = from;
    r->xendno()->pdispvalue = to;
    return r;
}

void startRanges(std::initializer_list<Pchoice_w*> ranges)
{
    for (Pchoice_w* r : ranges) {
        // Qt puts off the layout of a hidden widget; running it now gives the fields their size
        // before their text is set. The later show does not read the values again.
        if (r->layout())
            r->layout()->activate();
        r->applyStartValues();
    }
}

Prtseter* reportToolbar(QWidget* form, const char* layout)
{
    auto* toolbar = new Prtseter(form);
    toolbar->setObjectName(QStringLiteral("prtseter1"));
    toolbar->playout = QLatin1String(layout);
    return toolbar;
}

// With x 16, y 100, width 400 and a toolbar 40 high, two pictures stand at 16 and 88, the toolbar
// at y 156 is 368 wide, and the form becomes 400 by 212. The picture row takes its 56 even when
// the list is empty.
void placeReportFoot(QWidget* form, std::initializer_list<QWidget*> pictures, Prtseter* toolbar,
                     int x, int y, int width)
{
    int px = x;
    for (QWidget* p : pictures) {
        p->setGeometry(px, y, 68, 48);
        px += 72;
    }
    y += 56;
    toolbar->setGeometry(x, y, width - 32, toolbar->sizeHint().height());
    y += toolbar->sizeHint().height() + 16;
    form->setFixedSize(width, y);
}

} // namespace memberpos::framework
