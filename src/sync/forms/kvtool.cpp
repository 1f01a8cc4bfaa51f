/*
 * Draws a character-cell screen inside a dialog and moves through it step by step. say() adds text
 * to texts_, get() adds an edit to fields_, and clearScreen() empties both. showGate() leads
 * through checkGate() to showMenu(); choose() then starts the option for the typed key, which
 * returns to showMenu() or ends in leave(). step_ tells keyPressEvent() and closeEvent() what
 * Escape or closing means at that moment. leave() sets the answer and accepts only once
 * checkGate() has set passed_.
 */
#include "sync/forms/kvtool.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "maintenance/messages.h"
#include "platform/db/session.h"
#include "sync/kvtool.h"
#include "sync/messages.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace memberpos::sync::forms {

namespace {

// Rows of the menu screen: the option list in two columns, the choice between two dashed
// lines, the status line, and below it the prompts of the option being run.
constexpr int kListTop = 1;
constexpr int kListRows = 8;
constexpr int kLeftColumn = 4;
constexpr int kRightColumn = 38;
constexpr int kFirstDash = kListTop + kListRows;
constexpr int kChoiceRow = kFirstDash + 1;
constexpr int kStatusRow = kChoiceRow + 2;
// Works out to row 14: the options end at row 8, the dashes are rows 9 and 11, the choice is 10
// and the status 12. The link test needs four rows from here, 14 to 17 of the 20.
constexpr int kPromptRow = kStatusRow + 2;
constexpr int kMargin = 12;

// Columns a character takes: two for every character outside ASCII, as on the console of
// old (a Chinese character is two bytes wide in Big5).
int columnsOf(QChar ch)
{
    return ch.unicode() < 0x80 ? 1 : 2;
}

// Column arithmetic must use this sum and not size(): two Chinese characters and an ASCII colon
// are 3 characters but 2 + 2 + 1 = 5 columns.
int columnsOf(const QString& s)
{
    int n = 0;
    for (const QChar ch : s)
        n += columnsOf(ch);
    return n;
}

QFont consoleFont()
{
    QFont f(QStringLiteral("Noto Sans Mono CJK TC"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(12);
    return f;
}

QString dashes()
{
    return QString(Kvtool::kColumns, u'-');
}

} // namespace

// The cell size is measured from font_ and must be known before showGate(), which places its
// fields by it.
Kvtool::Kvtool(QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("kvtool"), parent), font_(consoleFont())
{
    setWindowTitle(core::text(msg::consoleTitle));
    // Closing does not delete the object, so pkeyvalue can still be read after the dialog has
    // ended.
    setAttribute(Qt::WA_DeleteOnClose, false);
    pxytype = 5; // centred
    setPcondflag(framework::kEditing);
    const QFontMetrics fm(font_);
    cell_ = QSize(std::max(1, fm.horizontalAdvance(u'M')), fm.height() + 4);
    const QSize grid(kColumns * cell_.width() + 2 * kMargin, kRows * cell_.height() + 2 * kMargin);
    setMinimumSize(grid);
    resize(grid);
    showGate();
    start();
}

QLineEdit* Kvtool::field() const
{
    return current_;
}

// Centres the grid. At its minimum size the window is 24 pixels wider and higher than the grid,
// which gives (12, 12).
QPoint Kvtool::cellOrigin() const
{
    return {(width() - kColumns * cell_.width()) / 2, (height() - kRows * cell_.height()) / 2};
}

int Kvtool::columnAfter(int column, const QString& text) const
{
    return column + columnsOf(text);
}

void Kvtool::clearScreen()
{
    texts_.clear();
    for (const Field& f : fields_) {
        f.edit->hide();
        // clearScreen() can be reached from the Enter handler of one of these very fields. The
        // edit is therefore only hidden now and deleted once control is back in the event loop.
        f.edit->deleteLater();
    }
    fields_.clear();
    current_ = nullptr;
    update();
}

void Kvtool::say(int row, int column, const QString& text)
{
    texts_.push_back({row, column, text});
    update();
}

// Gives the new field the focus, so of several fields made in a row the last one is read first.
// Callers set the password mode, a validator or another object name on the returned edit. The form
// owns it as its parent; fields_ and current_ only point to it.
QLineEdit* Kvtool::get(int row, int column, int shown, const QString& initial, int maxLength,
                       const std::function<void(QLineEdit*)>& onEnter)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("get%1_%2").arg(row).arg(column));
    edit->setFont(font_);
    edit->setFrame(false);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setMaxLength(maxLength);
    edit->setText(initial);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #000080; color: white; "
                                       "padding: 0px; border: none; }"));
    connect(edit, &QLineEdit::returnPressed, this, [edit, onEnter] { onEnter(edit); });
    fields_.push_back({row, column, shown, edit});
    placeField(fields_.back());
    edit->show();
    edit->setFocus();
    edit->selectAll();
    current_ = edit;
    return edit;
}

void Kvtool::placeField(const Field& f) const
{
    const QPoint o = cellOrigin();
    f.edit->setGeometry(o.x() + f.column * cell_.width(), o.y() + f.row * cell_.height(),
                        f.shown * cell_.width() + 2, cell_.height());
}

void Kvtool::resizeEvent(QResizeEvent* e)
{
    Stdforms::resizeEvent(e);
    // The screen stays centred in the window: its fields move with it.
    for (const Field& f : fields_)
        placeField(f);
}

// Rebuilds the row cell by cell, texts first and fields after them, so a field's contents win
// where both use a cell. A password shows as stars.
QString Kvtool::row(int r) const
{
    std::vector<QString> cells(kColumns, QStringLiteral(" "));
    const auto put = [&cells](int column, const QString& s) {
        for (const QChar ch : s) {
            const int w = columnsOf(ch);
            // Stops at the right edge: a wide character at column 69 would need 69 + 2 = 71 of the
            // 70 columns, so it and the rest are left out.
            if (column < 0 || column + w > kColumns)
                break;
            cells[column] = QString(ch);
            // The second cell of a wide character is emptied, not set to a blank, so that joining
            // the cells adds no space after it. The string can thus have fewer characters than the
            // row has columns.
            if (w == 2)
                cells[column + 1].clear();
            column += w;
        }
    };
    for (const Text& t : texts_)
        if (t.row == r)
            put(t.column, t.text);
    for (const Field& f : fields_)
        if (f.row == r)
            put(f.column, f.edit->echoMode() == QLineEdit::Password
                              ? QString(f.edit->text().size(), u'*')
                              : f.edit->text());
    QString out;
    for (const QString& c : cells)
        out += c;
    out = core::rightTrimmed(out);
    return out;
}

QString Kvtool::screenText() const
{
    QStringList rows;
    for (int r = 0; r < kRows; ++r)
        rows << row(r);
    return rows.join(u'\n');
}

void Kvtool::paintEvent(QPaintEvent* e)
{
    Stdforms::paintEvent(e);
    QPainter painter(this);
    const QPoint o = cellOrigin();
    // The character screen: white, framed, in the middle of the window.
    const QRect screen(o.x() - kMargin / 2, o.y() - kMargin / 2, kColumns * cell_.width() + kMargin,
                       kRows * cell_.height() + kMargin);
    painter.fillRect(screen, Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(screen.adjusted(0, 0, -1, -1));
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QFontMetrics fm(font_);
    const int baseline = (cell_.height() - fm.height()) / 2 + fm.ascent();
    for (const Text& t : texts_) {
        int column = t.column;
        for (const QChar ch : t.text) {
            const int w = columnsOf(ch);
            if (column + w > kColumns)
                break;
            // Each character is drawn at the left edge of its own cell, so a glyph wider or
            // narrower than the cell cannot shift those after it. The fields are child widgets and
            // paint themselves.
            painter.drawText(o.x() + column * cell_.width(),
                             o.y() + t.row * cell_.height() + baseline, QString(ch));
            column += w;
        }
    }
}

// Escape is not passed on, since a QDialog would by default reject itself without going through
// leave(). On the menu it does nothing.
void Kvtool::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape abandons the option being read; before the check it is a refusal.
        if (step_ == Step::Gate)
            leave(false);
        else if (step_ != Step::Menu && step_ != Step::Closed)
            showMenu();
        return;
    }
    // Enter is the field's own: it reads the field, never moves the focus along the form.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    Stdforms::keyPressEvent(e);
}

// Closing the window counts as a normal end after the check and as a refusal before it. If leave()
// has already run, the answer it set is kept.
void Kvtool::closeEvent(QCloseEvent* e)
{
    if (step_ != Step::Closed)
        leave(passed_);
    e->accept();
}

// --- the administrator check ----------------------------------------------------------

void Kvtool::showGate()
{
    // The password field is made before the account field so that the account has the focus. Enter
    // there only moves on to the password, whose Enter runs checkGate().
    step_ = Step::Gate;
    clearScreen();
    say(2, kLeftColumn, core::text(msg::consoleGateNote));
    const QString account = core::text(maintenance::msg::gateAccount) + u':';
    const QString password = core::text(maintenance::msg::gatePassword) + u':';
    // Both fields start one column after the wider label: labels of 5 and 7 columns give 4 + 7 + 1
    // = 12.
    const int column = kLeftColumn + std::max(columnsOf(account), columnsOf(password)) + 1;
    say(4, kLeftColumn, account);
    say(5, kLeftColumn, password);
    QLineEdit* pwd = get(5, column, core::kPasswordWidth, QString(), core::kPasswordWidth,
                         [this](QLineEdit*) { checkGate(); });
    pwd->setEchoMode(QLineEdit::Password);
    QLineEdit* acc = get(4, column, core::kAccountWidth, QString(), core::kAccountWidth,
                         [this, pwd](QLineEdit*) {
                             pwd->setFocus();
                             current_ = pwd;
                         });
    // checkGate() finds the two edits by these names, so they must match there.
    acc->setObjectName(QStringLiteral("account"));
    pwd->setObjectName(QStringLiteral("password"));
}

void Kvtool::checkGate()
{
    QString account;
    QString password;
    for (const Field& f : fields_) {
        if (f.edit->objectName() == u"account")
            account = f.edit->text();
        else if (f.edit->objectName() == u"password")
            password = f.edit->text();
    }
    core::AdministratorCheck check;
    try {
        check = core::checkAdministrator(session().connection(), windowTitle(), account, password);
    } catch (const std::exception& e) {
        // An error while checking becomes an outcome other than Passed, so a failed read closes
        // the console instead of opening the menu.
        check.outcome = core::AdministratorCheck::Outcome::Unreadable;
        check.detail = QString::fromUtf8(e.what());
    }
    password.fill(u' ');
    if (check.outcome != core::AdministratorCheck::Outcome::Passed) {
        core::msgbox(core::administratorRefusal(check, maintenance::msg::gateRefused));
        leave(false);
        return;
    }
    // Must be set before a later leave(true), which would otherwise give the refused answer.
    passed_ = true;
    showMenu();
}

// --- the menu ---------------------------------------------------------------------------

void Kvtool::showMenu()
{
    step_ = Step::Menu;
    clearScreen();
    // The language may just have been switched (set 0, position 97).
    setWindowTitle(core::text(msg::consoleTitle));
    int i = 0;
    for (const auto& option : msg::consoleOptions) {
        // The first 8 options go left, the next ones right: index 10 lands in the right column at
        // row 1 + 10 % 8 = 3. The two columns hold 16; a 17th would be written over the first row
        // on the right.
        const int column = i < kListRows ? kLeftColumn : kRightColumn;
        say(kListTop + i % kListRows, column, core::text(option.label));
        ++i;
    }
    say(kFirstDash, 0, dashes());
    const QString prompt = core::text(msg::consoleChoice);
    say(kChoiceRow, kLeftColumn, prompt);
    say(kChoiceRow + 1, 0, dashes());
    const QDateTime now = QDateTime::currentDateTime();
    say(kStatusRow, kLeftColumn,
        core::text(msg::consoleDate) + now.toString(QStringLiteral("yyyyMMdd")) +
            core::text(msg::consoleTime) + now.toString(QStringLiteral("hh:mm:ss")));
    get(kChoiceRow, columnAfter(kLeftColumn, prompt), 1, QStringLiteral("0"), 1,
        [this](QLineEdit* edit) { choose(edit->text()); });
}

// Small letters count as capitals, and a key that matches nothing draws the menu afresh. The field
// starts with 0, so Enter alone ends the console.
void Kvtool::choose(const QString& typed)
{
    const QString key = typed.trimmed().toUpper();
    const QChar k = key.isEmpty() ? QChar() : key.front();
    if (k == u'0') {
        leave(true);
    } else if (consoleSettingsString(k) != nullptr) {
        // Tested before the letters below, so a key that has a settings string does not get to
        // them.
        askPosition(k);
    } else if (k == u'B') {
        askVariable();
    } else if (k == u'C') {
        // Typed statements of a command language have no place in this system: the
        // console says so, as the maintenance console does.
        core::msgbox(u'S' + core::text(maintenance::msg::noMaintenanceCommand).mid(1));
        showMenu();
    } else if (k == u'G') {
        askTempPath();
    } else if (k == u'J') {
        askLink();
    } else if (k == u'K') {
        // Needs no prompt, so step_ stays Menu. The change is made while the arguments are
        // evaluated; saved() only reports it.
        saved(setPageRangeQuestion(), core::text(msg::consolePageDone));
        showMenu();
    } else {
        showMenu();
    }
}

void Kvtool::saved(bool ok, const QString& message, const QString& title)
{
    // A failed save was told by the settings file; "done" is shown only for a saved change.
    if (ok)
        core::msgbox(message, title);
}

// --- 1 to 9 and A: one character of a settings string --------------------------------------

void Kvtool::askPosition(QChar key)
{
    step_ = Step::Position;
    const QString prompt = core::text(msg::consolePosition);
    say(kPromptRow, kLeftColumn, prompt);
    QLineEdit* edit = get(kPromptRow, columnAfter(kLeftColumn, prompt), 3, QStringLiteral("1"), 3,
                          [this, key](QLineEdit* e) { askCharacter(key, e->text().toInt()); });
    // Enter is taken only for a position 1 to 400: the field stays open until then.
    edit->setValidator(new QIntValidator(1, kConsoleLastPosition, edit));
}

void Kvtool::askCharacter(QChar key, int position)
{
    step_ = Step::Character;
    // The position stays on view but can no longer be edited, as its value has already been taken.
    if (current_)
        current_->setReadOnly(true);
    const QString* s = consoleSettingsString(key);
    // Positions count from 1, so position 1 is index 0. A string shorter than the position gives
    // an empty field: with 120 characters, position 121 has nothing to show.
    const QString now = s && s->size() >= position ? QString(s->at(position - 1)) : QString();
    const QString prompt = core::text(msg::consoleReplaced);
    say(kPromptRow + 1, kLeftColumn, prompt);
    get(kPromptRow + 1, columnAfter(kLeftColumn, prompt), 1, now, 1,
        [this, key, position](QLineEdit* e) {
            // An emptied field stands for a blank: Enter on it passes a space to be stored at the
            // position.
            const QChar ch = e->text().isEmpty() ? QChar(u' ') : e->text().front();
            saved(setSettingsChar(key, position, ch), QString::fromUtf8(msg::consoleParamDone),
                  QString::fromUtf8(msg::consoleParamDoneTitle));
            showMenu();
        });
}

// --- B: a saved global by name ----------------------------------------------------------

void Kvtool::askVariable()
{
    step_ = Step::VariableName;
    const QString prompt = core::text(msg::consoleVariable);
    say(kPromptRow, kLeftColumn, prompt);
    get(kPromptRow, columnAfter(kLeftColumn, prompt), 30, QString(), 30, [this](QLineEdit* e) {
        const QString name = e->text().trimmed();
        if (name.isEmpty()) {
            // A blank name ends the whole console, not just this option; Escape is the way back to
            // the menu.
            leave(true);
            return;
        }
        askVariableValue(name);
    });
}

// Looks the name up before asking for a value. Only a Found global gets a field; the other states
// say why not and return to the menu.
void Kvtool::askVariableValue(const QString& name)
{
    const ConsoleGlobal target = findConsoleGlobal(name);
    switch (target.state) {
    case ConsoleGlobal::State::Unknown:
        core::msgbox(core::text(msg::consoleNoSuchVariable));
        showMenu();
        return;
    case ConsoleGlobal::State::Protected:
        core::msgbox(core::text(msg::consoleVariableProtected));
        showMenu();
        return;
    case ConsoleGlobal::State::TooLong:
        core::msgbox(core::text(msg::consoleVariableTooLong));
        showMenu();
        return;
    case ConsoleGlobal::State::Found:
        break;
    }
    step_ = Step::VariableValue;
    if (current_)
        current_->setReadOnly(true);
    const QString prompt = name + core::text(msg::consoleReplaced);
    say(kPromptRow + 1, kLeftColumn, prompt);
    // The field shows 30 of its 40 characters; a longer entry is refused, never cut.
    get(kPromptRow + 1, columnAfter(kLeftColumn, prompt), 30,
        target.shown.leftJustified(kConsoleFieldWidth, u' '), 254, [this, target](QLineEdit* e) {
            // The handler has its own copy of target, so the name is not looked up again. A
            // refused entry returns early and leaves the field open with the typed text; the other
            // outcomes go on to showMenu().
            switch (storeConsoleGlobal(target, e->text())) {
            case StoreOutcome::TooLong:
                // The edit accepts up to 254 characters so that an entry over the limit arrives
                // whole and can be refused here.
                core::msgbox(core::text(msg::consoleEntryTooLong));
                e->setFocus();
                return;
            case StoreOutcome::NotANumber:
                core::msgbox(core::text(msg::consoleEntryNotNumber));
                e->setFocus();
                return;
            case StoreOutcome::Saved:
                core::msgbox(core::text(msg::consoleVariableDone));
                break;
            case StoreOutcome::SaveFailed:
                break;
            }
            showMenu();
        });
}

// --- G: the temp folder -----------------------------------------------------------------

void Kvtool::askTempPath()
{
    step_ = Step::TempPath;
    // Trimmed here and again on Enter, so that the blanks padding the field do not make an
    // unchanged folder look like a new one.
    const QString current = core::globals()._xtemppath.trimmed();
    const QString prompt = core::text(msg::consoleTempPath);
    say(kPromptRow, kLeftColumn, prompt);
    get(kPromptRow, columnAfter(kLeftColumn, prompt), 30,
        current.leftJustified(kConsoleFieldWidth, u' '), 254, [this, current](QLineEdit* e) {
            const QString entry = e->text().trimmed();
            // A folder kept longer than the field may be confirmed as it is; a typed one
            // must fit.
            if (entry != current && entry.size() > kConsoleFieldWidth) {
                // A kept folder of 60 characters passes when Enter is pressed on it unchanged, but
                // with one letter altered it is refused.
                core::msgbox(core::text(msg::consoleEntryTooLong));
                e->setFocus();
                return;
            }
            saved(setConsoleTempPath(entry), core::text(msg::consoleTempDone));
            showMenu();
        });
}

// --- J: the link test -------------------------------------------------------------------

void Kvtool::askLink()
{
    step_ = Step::LinkFields;
    const char* labels[] = {"Server:", "Dbc:", "Uid:", "Pwd:"};
    const int column = kLeftColumn + 8;
    for (int i = 0; i < 4; ++i)
        say(kPromptRow + i, kLeftColumn, QString::fromLatin1(labels[i]));
    // Made from the last up, so that the server field is the one read first. A value
    // longer than the field is refused when it is entered rather than cut while typed: a
    // password cut short would only fail at the server.
    QLineEdit* next = nullptr;
    // Each pass stores its edit in next for the field above it: the password (3) gets a null next,
    // the login (2) gets the password, and so on up to the server (0). A null next thus marks the
    // last field, whose Enter runs the test.
    for (int i = 3; i >= 0; --i) {
        const QString initial = i == 1 ? QStringLiteral("KVERP") : QString();
        QLineEdit* edit =
            get(kPromptRow + i, column, 15, initial, 254, [this, i, next](QLineEdit* e) {
                if (e->text().size() > kConsoleFieldWidth) {
                    core::msgbox(core::text(msg::consoleEntryTooLong));
                    // A refused password cannot be read on screen, so it is cleared to be typed
                    // again; the other fields keep their text for correction.
                    if (e->echoMode() == QLineEdit::Password)
                        e->clear();
                    e->setFocus();
                    return;
                }
                if (i == 0 && e->text().trimmed().isEmpty()) {
                    leave(true);
                    return;
                }
                if (next == nullptr) {
                    runLink();
                    return;
                }
                current_ = next;
                next->setFocus();
                next->selectAll();
            });
        // "Server:" becomes "server". runLink() matches these names, so a changed label needs the
        // same change there.
        edit->setObjectName(QString::fromLatin1(labels[i]).chopped(1).toLower());
        if (i == 3)
            edit->setEchoMode(QLineEdit::Password);
        next = edit;
    }
}

void Kvtool::runLink()
{
    QString values[4];
    for (const Field& f : fields_) {
        const QString n = f.edit->objectName();
        // The menu's choice field is still in fields_ at this point; its name matches none of the
        // four, gives -1 and is passed over.
        const int i = n == u"server" ? 0 : n == u"dbc" ? 1 : n == u"uid" ? 2 : n == u"pwd" ? 3 : -1;
        if (i >= 0)
            values[i] = f.edit->text();
    }
    core::msgbox(core::text(msg::consoleLinkWait));
    const bool ok = consoleLinkTest(values[0], values[1], values[2], values[3]);
    values[3].fill(u' ');
    core::clearWaitWindows();
    core::msgbox(core::text(ok ? msg::consoleLinkOk : msg::consoleLinkFailed));
    showMenu();
}

// --- leaving ------------------------------------------------------------------------------

void Kvtool::leave(bool passed)
{
    // Set before done(), so that a close event that follows finds Closed and does not call leave()
    // again.
    step_ = Step::Closed;
    clearScreen();
    // passed is what the caller asks for, passed_ what the check has shown. Both are needed for
    // kConsoleLeft and Accepted; otherwise the answer is empty and Rejected.
    pkeyvalue = passed && passed_ ? QString::fromLatin1(core::kConsoleLeft) : QString();
    done(passed && passed_ ? QDialog::Accepted : QDialog::Rejected);
}

void registerKvtool()
{
    framework::registerFormClass<Kvtool>(QStringLiteral("kvtool"));
}

} // namespace memberpos::sync::forms
