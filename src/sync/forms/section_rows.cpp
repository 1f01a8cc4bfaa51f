/*
 * Supplies the common parts of forms that list sections, each with a tick box and, where wanted, a
 * date range with two calendar keys. sectionRow() makes a row, placeRow() positions it and
 * readRow() takes its values when the form runs. Dates pass through shownDate() and storedDate(),
 * which share dateType(), so what one writes the other reads in the same style.
 * runSectionTransfer() wraps the run itself with logging, progress text and error display.
 */
#include "sync/forms/section_rows.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/cmdmenu.h"
#include "framework/errorboundary.h"
#include "framework/rangefields.h"
#include "framework/simplecontrols.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/text/rocdate.h"
#include "sync/messages.h"
#include "sync/upload.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::sync::forms {

namespace {
QChar dateType()
{
    return core::markChar(core::marks::date_type);
}
} // namespace

// Call it before the form is shown: setWindowFlags() hides a visible window.
void frameSectionForm(framework::Stdforms* form, const QString& caption, int width)
{
    form->setWindowFlags(form->windowFlags() | Qt::FramelessWindowHint);
    touchkit::startTouchDialog(form, caption, caption, width - 32);
}

// Places both keys from the right edge: at a width of 680 OK starts at 496 and exit at 584, 8
// pixels apart. It also fixes the form's height at y + 72, the 56 of the keys and 16 below, so y
// must lie under all other controls.
OkExitPictures placeOkExit(QWidget* form, const core::Message& exitCaption, int width, int y)
{
    auto* ok = touchkit::image(form, "Image1", "okbtn.jpg", msg::ok);
    auto* exit = touchkit::image(form, "Image2", "exitbtn.jpg", exitCaption);
    ok->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    exit->setGeometry(width - 16 - 80, y, 80, 56);
    form->setFixedSize(width, y + 72);
    return {ok, exit};
}

input::Funbar* sectionFunbar(framework::Stdforms* form, framework::Cmdmenu*& cmd)
{
    cmd = new framework::Cmdmenu(form);
    cmd->setObjectName(QStringLiteral("cmdmenu1"));
    cmd->hide();
    auto* funbar = new input::Funbar(cmd, form);
    for (input::PictureButton* p : {funbar->prnbtn, funbar->adjbtn})
        touchkit::dropPicture(funbar, p);
    return funbar;
}

// Returns the next free y, 4 pixels below the keys. At a width of 680 run starts at 416 and cancel
// at 544.
int placeSectionKeys(input::Funbar* funbar, QPushButton* run, QPushButton* cancel, int x, int y,
                     int width)
{
    funbar->setGeometry(x, y, funbar->sizeHint().width(), 56);
    run->setGeometry(width - 16 - 2 * 120 - 8, y, 120, 56);
    cancel->setGeometry(width - 16 - 120, y, 120, 56);
    return y + 60;
}

QString shownDate(const QDate& date)
{
    return date.isValid() ? text::formatDate(date, dateType()) : QString();
}

// Has three results: an empty string for a blank field, nullopt for text that is no date, and
// otherwise the date in ISO form. Callers must tell the first two apart.
std::optional<QString> storedDate(const QLineEdit* field)
{
    QString t = field->text().trimmed();
    // A field of separators alone is blank too.
    if (t.remove(u'/').remove(u'-').remove(u'.').trimmed().isEmpty())
        return QString();
    // Parses the field's text anew, because t has lost its separators above.
    const auto d = text::parseDate(field->text().trimmed(), dateType());
    if (!d || !d->isValid())
        return std::nullopt;
    return d->toString(Qt::ISODate);
}

// Returns false only for a ticked row with an unreadable date, after telling the user and moving
// the focus there. A row without a range leaves range untouched.
bool readRow(const SectionRow& row, bool& ticked, DateRange& range)
{
    ticked = row.box->isEnabled() && row.box->isChecked();
    if (!row.range)
        return true;
    for (QLineEdit* f : {static_cast<QLineEdit*>(row.range->xbeginno()),
                         static_cast<QLineEdit*>(row.range->xendno())}) {
        if (ticked && !storedDate(f)) {
            core::msgbox(core::text(msg::dateInvalid));
            f->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // In an unticked row an unreadable date has not been refused, so it is passed on here as
    // blank.
    range = {storedDate(row.range->xbeginno()).value_or(QString()),
             storedDate(row.range->xendno()).value_or(QString())};
    return true;
}

void pickDateInto(QLineEdit* field, QWidget* parent)
{
    const auto shown = text::parseDate(field->text().trimmed(), dateType());
    const QDate d = input::pickDate(shown ? *shown : QDate(), parent);
    // Without a valid choice the field keeps its text.
    if (d.isValid())
        field->setText(shownDate(d));
    field->setFocus(Qt::OtherFocusReason);
}

// A section that is not allowed gets a box both unticked and disabled, so readRow() reports it as
// not ticked. An empty rangeCaption gives a row of the box alone.
SectionRow sectionRow(QWidget* form, const QString& name, const QString& rangeCaption,
                      const QString& boxCaption, bool allowed, const QDate& from, const QDate& to)
{
    SectionRow row;
    row.box = new framework::Chkbox(boxCaption, form);
    row.box->setObjectName(name + QStringLiteral("box"));
    row.box->setChecked(allowed);
    row.box->setEnabled(allowed);
    if (rangeCaption.isEmpty())
        return row;
    row.range = new framework::Pchoice_x(form);
    row.range->setObjectName(name);
    row.range->setCaption(rangeCaption);
    row.range->applyStartValues();
    // Written after applyStartValues(), so that these dates are the ones that stand.
    row.range->xbeginno()->setText(shownDate(from));
    row.range->xendno()->setText(shownDate(to));
    const QByteArray n = name.toLatin1();
    row.fromCalendar =
        touchkit::image(form, (n + "from").constData(), "calendar.png", msg::calendar);
    row.toCalendar = touchkit::image(form, (n + "to").constData(), "calendar.png", msg::calendar);
    // The field's pointer is copied into the handler because row is local and gone by the time the
    // key is pressed.
    QObject::connect(row.fromCalendar, &QToolButton::clicked, form,
                     [form, f = row.range->xbeginno()] { pickDateInto(f, form); });
    QObject::connect(row.toCalendar, &QToolButton::clicked, form,
                     [form, f = row.range->xendno()] { pickDateInto(f, form); });
    return row;
}

// Returns the y of the next row, 52 further down. With x 16 and rangeWidth 400 the calendars start
// at 16 + 40 + 400 + 8 = 464 and at 524.
int placeRow(const SectionRow& row, int x, int y, int rangeWidth)
{
    constexpr int height = 48;
    row.box->setGeometry(x, y, row.range ? 36 : row.box->sizeHint().width() + 8, height);
    if (!row.range)
        return y + height + 4;
    row.range->setGeometry(x + 40, y, rangeWidth, height);
    // Applies the new size to the inner fields now instead of at a later layout event.
    if (row.range->layout())
        row.range->layout()->activate();
    const int right = x + 40 + rangeWidth + 8;
    row.fromCalendar->setGeometry(right, y, 56, height);
    row.toCalendar->setGeometry(right + 60, y, 56, height);
    return y + height + 4;
}

QRect besideRow(int x, int top, int rangeWidth, int width)
{
    // The 124 covers both calendars and a gap, 60 + 56 + 8, so it must follow placeRow(). With x
    // 16 and rangeWidth 400 the free space starts at 588.
    const int side = x + 40 + rangeWidth + 8 + 124;
    return {side, top, width - 16 - side, 48};
}

SectionRow sectionRow(QWidget* form, const char* name, const char* caption,
                      const QString& boxCaption, core::MarkPos allowed, bool fromToday)
{
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    // An empty caption makes a row without dates, and only then does the box carry its own text.
    // Without fromToday the begin date stays blank.
    return sectionRow(form, QString::fromLatin1(name), QString::fromUtf8(caption),
                      *caption ? QString() : boxCaption, core::mark(allowed) == QLatin1String("1"),
                      fromToday ? today : QDate(), today);
}

// Fills log and report before calling run, which can then use them through the caller's own
// variables. report keeps the pointer to status, so it must not be called after the label is gone.
void runSectionTransfer(std::function<void(const QString&)>& log,
                        std::function<void(const QString&)>& report, const QString& caption,
                        const QPushButton* key, QLabel* status, const std::function<void()>& run)
{
    log = [caption, name = key->objectName()](const QString& mark) {
        core::insertlog(caption, QString(), name, mark, QString(), QString());
    };
    report = [status](const QString& text) {
        status->setText(text);
        // Lets the new text be painted while the run holds the event loop. User input is left out,
        // so no key can be pressed in the middle of a run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        run();
    } catch (const std::exception& e) {
        // A local read that failed: the run stops with the store's own message.
        core::msgbox(QStringLiteral("S") + framework::errorMessage(e));
    }
    status->clear();
}

} // namespace memberpos::sync::forms
