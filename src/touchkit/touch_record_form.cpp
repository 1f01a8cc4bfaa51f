/*
 * Gives the touch record forms their shared steps as thin wrappers: the work is done by the
 * framework and the touchkit helpers, to which the form hands itself, its bars and its binder. The
 * bar pointers are null until the bars are made, so moving to a row and placing the frame both
 * depend on that step. Pictures made through these methods go into one list, which later enables
 * or disables them together.
 */
#include "touchkit/touch_record_form.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "framework/cmdmenu.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "input/touchbars.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "touchkit/form_parts.h"

#include <QLabel>

#include <optional>

namespace memberpos::touchkit {

// Needs `nav`, so the bars must stand before. The move comes first, as the binder fills the
// controls from the current row; the other way round they would show the row just left.
void TouchRecordForm::showByKey(db::View& rows, const char* field, const QString& key)
{
    showRowByKey(rows, field, key, nav);
    binder().show();
}

db::View& TouchRecordForm::openRecordTable(const QString& caption, const char* table,
                                           const char* key, const char* tag)
{
    // The head goes first, so the form has its views and file name declared before the table is
    // opened.
    touchFormHead(this, caption, QString::fromLatin1(table), QString::fromLatin1(key));
    return framework::openTableBuffer(session(), table, db::Buffering::Row, tag);
}

void TouchRecordForm::makeTitledBars(const QString& title)
{
    // The bars work on the record toolbar, so `cmd` must be set before they are taken.
    cmd = new framework::Cmdmenu(this);
    takeTouchBars(this);
    titleLabel = formTitle(this, title);
}

void TouchRecordForm::queryByKey(const QString& queryForm, int keyWidth, db::View& rows,
                                 const char* field)
{
    // A `keyWidth` of 6 opens the query with a string of six blanks.
    const std::optional<QString> found =
        framework::openForm(queryForm, {QString(keyWidth, QLatin1Char(' '))}, this);
    // Without this return a blank answer would reach showByKey, which moves to the first row when
    // it finds no match.
    if (!found || core::blank(*found))
        return;
    showByKey(rows, field, *found);
}

QString TouchRecordForm::nameOnFile(const QString& code, const char* table, const char* key,
                                    const char* field)
{
    // The code as its master stores it: a blank head is part of a generated number.
    const QString c = core::storedNumber(code);
    // A blank code is answered here, without a trip to the database.
    return core::blank(c)
               ? QString()
               : QString::fromStdString(db::asText(db::getfldname(
                     session().connection(), db::Value(c.toStdString()), table, key, field)));
}

framework::Getkey* TouchRecordForm::box(const char* name, const QString& caption, int width)
{
    return formBox(this, name, caption, width);
}

framework::Fgetkey* TouchRecordForm::keyBox(const char* name, const QString& caption,
                                            const char* table, const char* key, const char* tag,
                                            const char* form, int width)
{
    return keyField(this, name, caption, table, key, tag, form, width, 84);
}

framework::Getkey* TouchRecordForm::tallBox(const char* name, const QString& caption, int width)
{
    return queryBox(this, name, caption, width, false);
}

input::PictureButton* TouchRecordForm::statePicture(const char* name, const char* file,
                                                    const QString& caption,
                                                    std::function<bool()> acts,
                                                    std::function<void()> action)
{
    return pictures_.add(this, name, file, caption, std::move(acts), std::move(action));
}

input::PictureButton* TouchRecordForm::editingPicture(const char* name, const char* file,
                                                      const QString& caption,
                                                      std::function<void()> action)
{
    return pictures_.addForEditing(this, QString::fromLatin1(name), QString::fromLatin1(file),
                                   caption, std::move(action));
}

input::PictureButton* TouchRecordForm::datePicture(const char* name, const QString& caption,
                                                   framework::Getkey* field)
{
    // The lambda holds the bare `field` pointer, so the field must live as long as the picture can
    // be tapped.
    return editingPicture(name, "calendar.png", caption,
                          [this, field] { pickDateInto(field, this); });
}

TouchFrame TouchRecordForm::placeTitledBars(int width, int height,
                                            std::initializer_list<input::PictureButton*> pictures)
{
    const TouchFrame frame = placeFormFrame(this, width, height, TouchColumns::kMargin);
    // Goes after the frame, because the pictures take their top from where the function bar
    // already stands.
    placeOnFunbar(pictures, funbar, funLabel, TouchColumns::kMargin);
    return frame;
}

} // namespace memberpos::touchkit
