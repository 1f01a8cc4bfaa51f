#include "framework/stdforms.h"

#include "framework/fieldbinder.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/messages.h"
#include "platform/db/session.h"
#include "platform/script/scripthost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace memberpos::framework {

using core::globals;
using core::markChar;
namespace marks = core::marks;

namespace {
Stdforms::EntryLogger& entryLogger()
{
    static Stdforms::EntryLogger logger;
    return logger;
}
Stdforms::ShortcutRunner& shortcutRunner()
{
    static Stdforms::ShortcutRunner runner;
    return runner;
}
const QString kAllRights = QStringLiteral("1111111111");
} // namespace

// Searches upwards from the parent, so the nearest enclosing form wins. The control itself counts
// only when no ancestor is a form; null gives null.
Stdforms* formOf(const QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<Stdforms*>(w))
            return f;
    }
    if (auto* self = qobject_cast<const Stdforms*>(control))
        return const_cast<Stdforms*>(self);
    return nullptr;
}

Stdforms::Stdforms(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    // No close box: a screen closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
}

Stdforms::~Stdforms()
{
    // The binder goes before the session and the controls: the focus leaving a control
    // while the form is torn down must write nothing.
    delete binder_;
}

void Stdforms::declareViews(const QString& master, const QString& key, const QStringList& lines)
{
    FormViews views = views_;
    views.master = master;
    views.key = key;
    views.lines = lines;
    declareViews(std::move(views));
}

void Stdforms::declareViews(FormViews views)
{
    views.master = views.master.trimmed();
    views.key = views.key.trimmed();
    QStringList lines;
    for (const QString& l : views.lines)
        if (!l.trimmed().isEmpty())
            lines.append(l.trimmed());
    views.lines = lines;
    views_ = std::move(views);
}

FieldBinder& Stdforms::binder()
{
    if (!binder_)
        binder_ = new FieldBinder(*this);
    return *binder_;
}

// Created on first use, on the connection given to useConnection() or else a default session, and
// then reused.
db::Session& Stdforms::session()
{
    if (!session_)
        session_ = connection_ ? std::make_unique<db::Session>(*connection_)
                               : std::make_unique<db::Session>();
    return *session_;
}

// Only the address is kept, so the connection must outlive its use by this form. Dropping the
// session makes the next session() call use the new connection, and references obtained earlier
// become invalid.
void Stdforms::useConnection(db::Connection& connection)
{
    connection_ = &connection;
    session_.reset();
}

void Stdforms::setEntryLogger(EntryLogger logger)
{
    entryLogger() = std::move(logger);
}
void Stdforms::setShortcutRunner(ShortcutRunner runner)
{
    shortcutRunner() = std::move(runner);
}

// Setting the same state again emits nothing. The new value is stored before the signal, so
// receivers can read it back.
void Stdforms::setPcondflag(int state)
{
    if (pcondflag_ == state)
        return;
    pcondflag_ = state;
    emit condflagChanged(state);
}

void Stdforms::start(const QVariantList& args)
{
    // Form1.Init
    if (psetbackcolor != 0) {
        const int rgb = globals()._xformrgb;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // Runs before logging and placing, so a title or position setting changed by the script is the
    // one used. Its result is ignored: after an error message the form still opens.
    runAdjustProgram();
    if (entryLogger())
        entryLogger()(windowTitle(), QStringLiteral("Form1"));
    place();
    // The form set's Init
    initRights(args);
    update();
}

// The two arguments are either a row and column of the rights array, or a function number followed
// by 0. Any other count grants everything. Lookups start from full rights, so a missing entry
// leaves the form unrestricted.
void Stdforms::initRights(const QVariantList& args)
{
    const bool checked = markChar(marks::rights_check) == QLatin1Char('1');
    if (args.size() != 2) {
        pUserright = kAllRights;
        return;
    }
    if (!checked)
        return; // ten blanks: everything granted
    pUserright = kAllRights;
    const double first = args.at(0).toDouble();
    const double second = args.at(1).toDouble();
    const auto& g = globals();
    if (second != 0) {
        // Script-style numbers arrive as doubles; the fraction is cut off, so 3.7 means row 3.
        const int row = int(std::trunc(first));
        const int col = int(std::trunc(second));
        // Screens opened with screen coordinates (keypads) fall outside the array.
        if (!g._xur.inRange(row, col))
            return;
        // In the standard mode the login fills only the account's one string, which
        // then holds for every function the account opens.
        const bool perFunction = markChar(marks::rights_by_function) != QLatin1Char('0');
        // The range test above applies to the passed row and column even when element (1, 1) is
        // then read.
        const auto& element = perFunction ? g._xur.at(row, col) : g._xur.at(1, 1);
        if (element.has_value())
            pUserright = *element;
        return;
    }
    // A function number: the function-rights table holds rows of (.., number, .., rights).
    const auto& urt = g._xurt;
    // Column 4 is read below, so a narrower table is skipped.
    if (urt.cols() >= 4) {
        for (int r = 1; r <= urt.rows(); ++r) {
            const auto& number = urt.at(r, 2);
            // The first row with the number decides, even if its rights are empty. With arguments
            // (12, 0), a row holding 12 in column 2 supplies its column 4.
            if (number && number->toDouble() == first) {
                if (const auto& rights = urt.at(r, 4); rights.has_value())
                    pUserright = *rights;
                return;
            }
        }
    }
}

// Positions count from 1 and only a '0' refuses. With "1101", position 3 is refused, while
// position 5 lies past the end and is granted, as is any position in a blank string.
bool Stdforms::granted(int pos) const
{
    const QString rights = pUserright.trimmed();
    if (pos < 1 || pos > rights.size())
        return true;
    return rights.at(pos - 1) != QLatin1Char('0');
}

void Stdforms::applyRights()
{
    if (markChar(marks::rights_check) != QLatin1Char('1'))
        return;
    for (const char* toolbar : {"cmdmenu1", "prtseter1", "prtseter2"}) {
        auto* bar = findChild<QWidget*>(QLatin1String(toolbar));
        if (!bar)
            continue;
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
            const QVariant pos = b->property(kRightsPositionProperty);
            if (pos.isValid() && !granted(pos.toInt())) {
                // Refused buttons stay hidden for the life of the screen.
                b->setEnabled(false);
                b->setVisible(false);
                b->setProperty("memberposRefused", true);
            }
        }
    }
    rightsAppliedOnce_ = true;
}

QString Stdforms::adjustProgramPath() const
{
    const QString name =
        pscrprg.trimmed().isEmpty() ? QStringLiteral("Scr_") + formName() : pscrprg.trimmed();
    const QString folder = QDir(core::workDir()).filePath(QStringLiteral("prg"));
    return QDir(folder).filePath(script::programFileName(folder, name + QStringLiteral(".js")));
}

bool Stdforms::runAdjustProgram()
{
    script::ScriptContext ctx;
    ctx.form = this;
    ctx.settings = [](QChar set, int pos, int len) { return core::getnmark(set, pos, len); };
    const QString path = adjustProgramPath();
    const script::ScriptResult r = script::runFile(path, ctx);
    if (r.ok)
        return true;
    core::msgbox(core::text(msg::adjustProgramBroken).arg(path) + u'\n' + programFailure(r));
    return false;
}

QString programFailure(const script::ScriptResult& r)
{
    switch (r.stop) {
    case script::ScriptResult::Stop::TooLong:
        return core::text(msg::programTooLong);
    case script::ScriptResult::Stop::Syntax:
        return core::text(msg::programSyntax).arg(r.error);
    default:
        return core::text(msg::programError).arg(r.error);
    }
}

// Names are compared without regard to case. "Form1.Page1.Getkey1" finds Page1 in this form and
// then Getkey1 inside it; "Form1" alone gives null, as does any part that is not found.
QWidget* Stdforms::control(const QString& path) const
{
    QStringList parts = path.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Form1"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return nullptr;
    const QWidget* node = this;
    QWidget* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        // The search goes through all depths, so levels can be left out of the path. Where a name
        // occurs twice, the first match is taken, and naming a container narrows the search.
        for (QWidget* w : node->findChildren<QWidget*>()) {
            if (w->objectName().compare(part, Qt::CaseInsensitive) == 0) {
                found = w;
                break;
            }
        }
        if (!found)
            return nullptr;
        node = found;
    }
    return found;
}

// True means the key is used up and must not be handled further, which is not the same as having
// had an effect.
bool Stdforms::handleFunctionKey(int key)
{
    if (key == Qt::Key_F3 || key == Qt::Key_F4) {
        QWidget* bar = control(pcmdmenu);
        if (!bar)
            return false;
        // The save and undo buttons are recognised by their shortcuts, Alt+S and Alt+U. Changing a
        // button's shortcut therefore also disconnects it from F3 or F4.
        const QKeySequence wanted(Qt::ALT | (key == Qt::Key_F3 ? Qt::Key_S : Qt::Key_U));
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
            if (b->shortcut() == wanted) {
                // A disabled or hidden button, such as one refused by applyRights(), is not
                // clicked, but the key still counts as handled.
                if (b->isEnabled() && b->isVisible())
                    b->click();
                return true;
            }
        }
        return true;
    }
    if (key >= Qt::Key_F5 && key <= Qt::Key_F12) {
        // F5 maps to index 0 and F12 to index 7, so pfocus needs eight entries.
        const QString& target = pfocus[size_t(key - Qt::Key_F5)];
        if (target.trimmed().isEmpty())
            return false;
        if (QWidget* w = control(target)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    }
    return false;
}

QMenu* Stdforms::buildShortcutMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QWidget* focus = QApplication::focusWidget();
    auto act = [focus](auto lineOp, auto textOp, auto plainOp) {
        return [focus, lineOp, textOp, plainOp] {
            if (auto* l = qobject_cast<QLineEdit*>(focus))
                lineOp(l);
            else if (auto* t = qobject_cast<QTextEdit*>(focus))
                textOp(t);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(focus))
                plainOp(p);
        };
    };
    menu->addAction(core::text(msg::menuCut),
                    act([](QLineEdit* w) { w->cut(); }, [](QTextEdit* w) { w->cut(); },
                        [](QPlainTextEdit* w) { w->cut(); }));
    menu->addAction(core::text(msg::menuCopy),
                    act([](QLineEdit* w) { w->copy(); }, [](QTextEdit* w) { w->copy(); },
                        [](QPlainTextEdit* w) { w->copy(); }));
    menu->addAction(core::text(msg::menuPaste),
                    act([](QLineEdit* w) { w->paste(); }, [](QTextEdit* w) { w->paste(); },
                        [](QPlainTextEdit* w) { w->paste(); }));
    menu->addAction(core::text(msg::menuSelectAll),
                    act([](QLineEdit* w) { w->selectAll(); }, [](QTextEdit* w) { w->selectAll(); },
                        [](QPlainTextEdit* w) { w->selectAll(); }));
    bool separated = false;
    for (const QString& entry : pshortcut) {
        if (entry.isEmpty())
            break;
        if (!separated) {
            menu->addSeparator();
            separated = true;
        }
        const int at = entry.indexOf(QLatin1Char('@'));
        const QString caption = at < 0 ? entry : entry.left(at);
        const QString command = at < 0 ? QString() : entry.mid(at + 1).trimmed();
        menu->addAction(caption, this, [this, command] {
            if (shortcutRunner())
                shortcutRunner()(*this, command);
        });
    }
    return menu;
}

// A 400 x 300 form over a caller of 800 x 600 at (100, 100) goes to (299, 249), from the caller's
// centre (499, 399). Without a parent the primary screen's available area is used.
void Stdforms::centreOverCaller()
{
    QRect area;
    if (parentWidget())
        area = parentWidget()->window()->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void Stdforms::keepOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const auto along = [](int at, int size, int from, int room) {
        return size >= room ? from : std::clamp(at, from, from + room - size);
    };
    move(along(x(), width(), area.left(), area.width()),
         along(y(), height(), area.top(), area.height()));
}

// Types 1 to 4 use positions stored in the globals and 5 centres the form; any other value leaves
// the position untouched.
void Stdforms::place()
{
    const auto& g = globals();
    switch (pxytype) {
    case 1:
        move(g._xleft1, g._xtop1);
        break;
    case 2:
        move(g._xleft2, g._xtop2);
        break;
    case 3:
        move(g._xleft3, g._xtop3);
        break;
    case 4:
        move(g._xleft4, g._xtop4);
        break;
    case 5:
        centreOverCaller();
        break;
    default:
        break;
    }
}

bool Stdforms::event(QEvent* e)
{
    // The show event covers the time before the first activation, so refused buttons do not appear
    // briefly. Rights are applied before activated is emitted, so its receivers see the final
    // buttons.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && !rightsAppliedOnce_)) {
        applyRights();
        if (e->type() == QEvent::WindowActivate)
            emit activated();
    }
    return QDialog::event(e);
}

void Stdforms::keyPressEvent(QKeyEvent* e)
{
    // Combinations such as Shift+F5 are not treated as function keys and go on to the handling
    // below.
    if (e->modifiers() == Qt::NoModifier && handleFunctionKey(e->key())) {
        e->accept();
        return;
    }
    switch (e->key()) {
    // QDialog would close the form on Escape and press the default button on Enter, so neither key
    // may reach it.
    case Qt::Key_Escape:
        // Screens close through their own buttons only.
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next field, as everywhere in the system.
        focusNextChild();
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void Stdforms::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = buildShortcutMenu(this);
    // A new menu is built for each request and popup() returns at once, so the menu has to delete
    // itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

void Stdforms::closeEvent(QCloseEvent* e)
{
    // Spontaneous means the request came from the window system, for example Alt+F4. A close()
    // call from the program passes through.
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace memberpos::framework
