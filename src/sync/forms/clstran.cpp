/*
 * Shows a dialog that asks for a date, confirms it and runs the carry-forward, then ends the
 * program. The constructor lays out the controls and sets the global date; from there OK leads to
 * runCarryForward() and cancel to leave(). Both close the session's work before going on. Only a
 * date that can't be used brings the user back to the form.
 */
#include "sync/forms/clstran.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "sync/carryforward.h"
#include "sync/forms/section_rows.h"
#include "sync/messages.h"
#include "sync/program_end.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::sync::forms {

namespace {

std::function<QDate()>& clock()
{
    static std::function<QDate()> c;
    return c;
}

// The replacement clock is asked at each call, so a test has to set it before the form is built.
QDate computerDate()
{
    return clock() ? clock()() : QDate::currentDate();
}

QLabel* notice(QWidget* parent, const core::Message& text, int x, int y, int width)
{
    auto* l = new QLabel(core::text(text), parent);
    l->setWordWrap(true);
    l->setGeometry(x, y, width, 44);
    return l;
}

} // namespace

// The carry-forward of this run: it holds the exclusive use of the databases until the
// form goes, that is until the program ends.
struct Clstran::Run {
    // Held by the form rather than by runCarryForward(), because a local object would give up the
    // databases as soon as that function returned.
    std::unique_ptr<CarryForward> carry;
};

void Clstran::setClock(std::function<QDate()> c)
{
    clock() = std::move(c);
}

Clstran::Clstran(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("clstran"), parent), run_(std::make_unique<Run>())
{
    // The layout runs downwards through y: 68 for the date row, then 124, 164 and 204 for the
    // notices and 256 for the status line. That line is 640 - 32 - 176 = 432 wide, which leaves
    // room for the two pictures on its right.
    setWindowFlag(Qt::FramelessWindowHint, true);
    constexpr int width = 640;
    touchkit::startTouchDialog(this, core::text(msg::clstranCaption), core::text(msg::clstranTitle),
                               width - 32);

    constexpr int x = 16;
    int y = 68;
    auto* caption = new QLabel(core::text(msg::clstranDate), this);
    caption->setGeometry(x, y, 110, 48);
    carryDate = new QLineEdit(this);
    carryDate->setObjectName(QStringLiteral("xdate"));
    carryDate->setGeometry(x + 116, y, 180, 48);
    calendar = touchkit::image(this, "calendar", "calendar.png", msg::calendar);
    calendar->setGeometry(x + 304, y, 64, 48);
    y += 56;
    notice(this, msg::clstranNote1, x, y, width - 32);
    y += 40;
    notice(this, msg::clstranNote2, x, y, width - 32);
    y += 40;
    QLabel* warning = notice(this, msg::clstranNote3, x, y, width - 32);
    warning->setStyleSheet(QStringLiteral("color: #b00000;"));
    y += 52;
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setGeometry(x, y, width - 32 - 2 * 88, 56);
    const OkExitPictures pictures = placeOkExit(this, msg::cancel, width, y);
    okImage = pictures.ok;
    cancelImage = pictures.exit;

    connect(calendar, &QToolButton::clicked, this, [this] { pickDateInto(carryDate, this); });
    connect(okImage, &QToolButton::clicked, this, &Clstran::runCarryForward);
    connect(cancelImage, &QToolButton::clicked, this, &Clstran::leave);
    start(args);
    // The form works on the computer's date, whatever date was chosen at login.
    auto& g = core::globals();
    // This changes the date for the whole program, not just for this form.
    g._xtoday = computerDate();
    carryDate->setText(shownDate(g._xtoday));
    carryDate->setFocus(Qt::OtherFocusReason);
}

// Defined here because Run is incomplete in the header, and unique_ptr needs the full type to
// delete it.
Clstran::~Clstran() = default;

void Clstran::leave()
{
    session().closeAll();
    done(QDialog::Rejected);
    endProgram();
}

void Clstran::runCarryForward()
{
    const std::optional<QString> date = storedDate(carryDate);
    // An unreadable date and an empty one are treated alike: nothing has been closed yet, so the
    // user can correct the field and press OK again.
    if (!date || date->isEmpty()) {
        core::msgbox(core::text(msg::clstranBadDate));
        carryDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Any answer but yes goes the way of cancel and ends the program; it does not return to the
    // form.
    if (core::msgbox(core::text(msg::clstranConfirm)) != core::kAnswerYes) {
        leave();
        return;
    }
    // The session's open work is closed before the carry-forward is built, since that wants the
    // databases to itself.
    session().closeAll();
    db::Connection& c = session().connection();
    run_->carry = std::make_unique<CarryForward>(c, db::locksFor(c), core::workDir());
    run_->carry->status = [this](const QString& text) {
        status->setText(text);
        // run() is called straight from the click handler, so the event loop is not there to paint
        // the label; repaint() draws each text at once.
        status->repaint();
    };
    // Keeps a click from starting a second run or leaving in the middle of this one. Neither is
    // enabled again, as the form closes afterwards.
    okImage->setEnabled(false);
    cancelImage->setEnabled(false);
    run_->carry->run(*date, CarryOptions::fromSettings());
    done(QDialog::Accepted);
    endProgram();
}

void registerClstran()
{
    framework::registerFormClass<Clstran>(QStringLiteral("clstran"));
}

} // namespace memberpos::sync::forms
