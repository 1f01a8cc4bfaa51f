/*
 * Shows rows of picture buttons that mirror and press a form's ordinary buttons, and opens the
 * on-screen keyboard for the last text field used. The subclasses describe each picture through
 * addPicture; sync then recomputes which ones are hidden, greyed or live. It runs when a source
 * button changes, when the form changes state or is activated, when the bar is shown, and around
 * each click. Funbar also follows the application's focus, because tapping its keyboard picture
 * needs a remembered target.
 */
#include "input/touchbars.h"

#include "core/globals.h"
#include "core/messages.h"
#include "framework/cmdmenu.h"
#include "framework/desktophelpers.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "input/keyboard.h"
#include "input/messages.h"
#include "input/touchwidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace memberpos::input {

using framework::Stdforms;

PictureBar::PictureBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
}

// topbtn.jpg becomes topbtnf.jpg; a name without a dot just gets the f at its end.
QString PictureBar::greyedPicture(const QString& picture)
{
    const int dot = picture.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return picture + QLatin1Char('f');
    return picture.left(dot) + QLatin1Char('f') + picture.mid(dot);
}

// Without an action of its own a picture clicks its source, so the source's handlers do the work;
// the QPointer makes that a no-op once the source is gone. A rightsPos of 0 asks for no right.
// Pictures stand in the order of the calls.
PictureButton* PictureBar::addPicture(const char* name, const QString& caption,
                                      QAbstractButton* source, int rightsPos,
                                      std::function<void()> action, std::function<bool()> rule)
{
    const QString file = QString::fromLatin1(name) + QStringLiteral(".jpg");
    auto* b = new PictureButton(QString::fromLatin1(name), file, caption, this);
    b->setFixedSize(kPictureWidth, kPictureHeight);
    b->setToolTip(caption);
    layout()->addWidget(b);
    if (source) {
        source->installEventFilter(this);
        if (!action)
            action = [s = QPointer<QAbstractButton>(source)] {
                if (s)
                    s->click();
            };
    }
    entries_.push_back({b, file, source, rightsPos, std::move(action), std::move(rule)});
    connect(b, &QToolButton::clicked, this, [this, b] {
        // The state may have moved on since the picture was drawn: it acts only where
        // its button acts now.
        sync();
        const Entry* e = entryOf(b);
        if (e && acts(b) && e->action)
            e->action();
        sync();
    });
    return b;
}

const PictureBar::Entry* PictureBar::entryOf(const PictureButton* picture) const
{
    for (const Entry& e : entries_)
        if (e.picture == picture)
            return &e;
    return nullptr;
}

Stdforms* PictureBar::form() const
{
    return framework::formOf(this);
}

// A rule, where there is one, decides alone and the source's state is not asked. Otherwise the
// source must be enabled and not hidden itself; a picture with neither acts whenever it is shown.
bool PictureBar::acts(const PictureButton* picture) const
{
    const Entry* e = entryOf(picture);
    if (!e || e->picture->isHidden())
        return false;
    if (e->rule)
        return e->rule();
    if (e->source)
        return e->source->isEnabled() && !e->source->isHidden();
    return !e->rule || e->rule();
}

void PictureBar::sync()
{
    const Stdforms* f = form();
    for (const Entry& e : entries_) {
        const bool refusedByRights = e.rightsPos > 0 && f && !f->granted(e.rightsPos);
        // A button the framework refused for the life of the screen stays hidden with it.
        const bool refusedButton = e.source && framework::isRefused(e.source);
        // Must come before acts, which answers false for a hidden picture. Only the pictures
        // change here, and the event filter watches the sources, so sync does not trigger itself.
        e.picture->setHidden(refusedByRights || refusedButton);
        const bool on = acts(e.picture);
        e.picture->setEnabled(on);
        e.picture->setPicture(on ? e.file : greyedPicture(e.file));
    }
}

QSize PictureBar::sizeHint() const
{
    int shown = 0;
    for (const Entry& e : entries_)
        if (!e.picture->isHidden())
            ++shown;
    // The 2 is the row's spacing: three shown pictures have two gaps, and none shown gives a width
    // of 0 instead of a negative one.
    return {shown * kPictureWidth + std::max(0, shown - 1) * 2, kPictureHeight};
}

void PictureBar::attachForm()
{
    Stdforms* f = form();
    // Each show comes through here; the check keeps the same form from being connected again.
    if (!f || f == attached_)
        return;
    attached_ = f;
    connect(f, &Stdforms::condflagChanged, this, [this] { sync(); });
    connect(f, &Stdforms::activated, this, [this] { sync(); });
}

bool PictureBar::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    // The ToParent events also report a source shown or hidden while its parent is not visible.
    // The event is only observed and still reaches the button.
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        sync();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void PictureBar::showEvent(QShowEvent* e)
{
    attachForm();
    sync();
    QWidget::showEvent(e);
}

// --- the picture toolbar --------------------------------------------------------------------

Toolbar1::Toolbar1(framework::Cmdmenu* cmdmenu, framework::Fpointer* fpointer, QWidget* parent)
    : PictureBar(parent)
{
    setObjectName(QStringLiteral("toolbar1"));
    using namespace framework;
    // Only new, query, edit and delete ask for a right; moving, saving and undoing depend on their
    // source buttons alone.
    topbtn = addPicture("topbtn", core::text(msg::barFirst), fpointer->topbtn, 0);
    prevbtn = addPicture("prevbtn", core::text(msg::barPrevious), fpointer->backbtn, 0);
    nextbtn = addPicture("nextbtn", core::text(msg::barNext), fpointer->nextbtn, 0);
    endbtn = addPicture("endbtn", core::text(msg::barLast), fpointer->endbtn, 0);
    newbtn = addPicture("newbtn", core::text(msg::barNew), cmdmenu->newbtn, kRightNew);
    seabtn = addPicture("seabtn", core::text(msg::barQuery), cmdmenu->seabtn, kRightQuery);
    editbtn = addPicture("editbtn", core::text(msg::barEdit), cmdmenu->editbtn, kRightEdit);
    delbtn = addPicture("delbtn", core::text(msg::barDelete), cmdmenu->delbtn, kRightDelete);
    savebtn = addPicture("savebtn", core::text(msg::barSave), cmdmenu->savebtn, 0);
    undobtn = addPicture("undobtn", core::text(msg::barUndo), cmdmenu->abortbtn, 0);
    sync();
}

// --- the function bar -----------------------------------------------------------------------

void Funbar::addOwnPictures()
{
    setObjectName(QStringLiteral("funbar"));
    using namespace framework;
    // No button stands behind these three, so each brings its rule: the keyboard needs an editable
    // form, the other two are always live.
    keybtn = addPicture(
        "keybtn", core::text(msg::barKeyboard), nullptr, 0, [this] { keyboard(); },
        [this] {
            const Stdforms* f = form();
            return f && f->isEditable();
        });
    teachbtn = addPicture(
        "teachbtn", core::text(msg::barTeaching), nullptr, 0,
        [this] { framework::openFileOnDesktop(teachingPage()); }, [] { return true; });
    helpbtn = addPicture(
        "helpbtn", core::text(msg::barManual), nullptr, 0,
        [this] {
            if (Stdforms* f = form())
                framework::openForm(QStringLiteral("ebook"), {f->windowTitle()}, f);
        },
        [] { return true; });
}

Funbar::Funbar(framework::Cmdmenu* cmdmenu, QWidget* parent) : PictureBar(parent)
{
    using namespace framework;
    addOwnPictures();
    prnbtn = addPicture("prnbtn", core::text(msg::barPrint), cmdmenu->prnbtn, kRightPrint);
    // The adjust window opens in any state.
    adjbtn = addPicture(
        "adjbtn", core::text(msg::barAdjust), nullptr, kRightAdjust,
        [cmdmenu = QPointer<Cmdmenu>(cmdmenu)] {
            if (cmdmenu)
                cmdmenu->showClick();
        },
        [cmdmenu = QPointer<Cmdmenu>(cmdmenu)] {
            // With showbtn as the source the picture would grey whenever that button is disabled.
            // As a rule, only a refusal counts, and it greys the picture, while a missing right
            // hides it.
            return cmdmenu && !framework::isRefused(cmdmenu->showbtn);
        });
    closebtn = addPicture("closebtn", core::text(msg::barClose), cmdmenu->closebtn, 0);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
    sync();
}

Funbar::Funbar(framework::Prtseter* toolbar, QWidget* parent) : PictureBar(parent)
{
    using namespace framework;
    addOwnPictures();
    // Makes focusChanged forget the remembered field once the focus enters a grid, so the keyboard
    // picture then does nothing.
    gridClearsInput_ = true;
    adjbtn = addPicture("adjbtn", core::text(msg::barAdjust), nullptr, kRightAdjust,
                        [toolbar = QPointer<Prtseter>(toolbar)] {
                            if (toolbar)
                                toolbar->adjust();
                        });
    closebtn = addPicture("closebtn", core::text(msg::barClose), nullptr, 0,
                          [toolbar = QPointer<Prtseter>(toolbar)] {
                              if (toolbar)
                                  toolbar->exitForm();
                          });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
    sync();
}

void Funbar::focusChanged(QWidget* now)
{
    // The signal covers the whole application, so a field in another window does not replace the
    // target. Focus on a button, or on nothing, keeps the last field, which is what lets the
    // keyboard picture find it.
    if (!now || now->window() != window())
        return;
    if (qobject_cast<QLineEdit*>(now) || qobject_cast<QPlainTextEdit*>(now))
        pobjname_ = now;
    else if (gridClearsInput_ && qobject_cast<QAbstractItemView*>(now))
        pobjname_ = nullptr;
}

QString Funbar::teachingPage() const
{
    const Stdforms* f = form();
    const QString name = f ? f->formName() : QString();
    // A form named lookyear gives swf/lookyear.htm under the working folder.
    return QDir(core::workDir()).filePath(QStringLiteral("swf/") + name + QStringLiteral(".htm"));
}

bool Funbar::keyboard()
{
    // Returns true only when text was written; no target, a read-only field or a keyboard left
    // without an answer gives false.
    QWidget* target = pobjname_;
    if (!target)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        if (line->isReadOnly())
            return false;
        // Any line edit starts as C; only an InputBox holding a number switches to N.
        QChar type = QLatin1Char('C');
        if (auto* box = qobject_cast<framework::InputBox*>(line))
            if (box->valueKind() == framework::ValueKind::Number)
                type = QLatin1Char('N');
        const bool written = keyboardInto(line, type);
        // A box writes its row when it is left; the keyboard leaves it as a user does.
        if (written)
            emit line->editingFinished();
        return written;
    }
    auto* memo = qobject_cast<QPlainTextEdit*>(target);
    if (!memo || memo->isReadOnly())
        return false;
    // The memo may be destroyed while the keyboard is open, so it is checked again before the
    // answer goes in.
    QPointer<QPlainTextEdit> guard(memo);
    const std::optional<QVariant> answer = kvkeyboard(memo->toPlainText(), false, window());
    if (!guard || !answer)
        return false;
    guard->setPlainText(answer->toString());
    guard->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace memberpos::input
