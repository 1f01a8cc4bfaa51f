/*
 * Edits the settings kept at fixed positions of the marks strings, on a form of 24 tabs built from
 * the advmarkControls() table. controls_, loaded_ and shown_ run parallel to that table, so one
 * index finds a row's widget, its stored text and the text first shown. The tabs must be built
 * before load() fills them; save() then turns the widgets back into stored text, rebuilds the
 * strings and writes the settings file, putting memory back when that fails. Numbering counters go
 * another way: they are read from the database and written when their box is left, not by OK.
 */
#include "settings/advmark.h"

#include "core/blanks.h"
#include "settings/big5box.h"
#include "settings/page_parts.h"

#include "core/central_settings.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "platform/script/scripthost.h"
#include "platform/text/big5.h"
#include "settings/choosers.h"
#include "settings/messages.h"
#include "settings/setmark_table.h"
#include "settings/shown_values.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace memberpos::settingsforms {

using core::rightTrimmed;

namespace {

constexpr int kTabCount = 24;
constexpr int kCaptionWidth = 320;
constexpr int kShortCaption = 160;

QString caption()
{
    return core::text(msg::advmarkCaption);
}

// A box wide enough for `width` characters, within what a tab row can give it.
void sizeBox(QLineEdit* box, int width)
{
    const QFontMetrics fm(box->font());
    // Boxes of one or two characters are measured by the wide letter M, three of them, so a
    // capital is not cut off; longer ones go by the digit width and stop at 440 pixels.
    if (width <= 2)
        box->setFixedWidth(fm.horizontalAdvance(QLatin1Char('M')) * 3 + 12);
    else
        box->setFixedWidth(std::min(fm.horizontalAdvance(QLatin1Char('0')) * width + 14, 440));
}

// True for a control that a Counter row of the same tab names in args[2] or args[3].
// makeCounterGrid() places those beside the number; if buildTab() did not pass over them they
// would be built twice and controls_ would keep just the later widget.
bool isNumberingPart(const ControlSpec& c)
{
    for (const ControlSpec& k : advmarkControls())
        if (k.kind == Kind::Counter && k.tab == c.tab && k.args.size() >= 4 &&
            (k.args[2] == c.name || k.args[3] == c.name))
            return true;
    return false;
}

} // namespace

Advmark::Advmark(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("advmark"), parent)
{
    setWindowTitle(caption());
    // No title bar and no close box: OK and cancel are the ways out.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    pxytype = 5;
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 6, 10, 6);
    outer->setSpacing(4);
    auto* heading = new QHBoxLayout;
    QLabel* title = formHeading(caption(), this);
    help_ = new input::PictureButton(QStringLiteral("Helpbtn"), QStringLiteral("help.jpg"),
                                     QStringLiteral("說明"), this);
    keyboard_ = new input::PictureButton(QStringLiteral("Keybtn"), QStringLiteral("keybtn.jpg"),
                                         QStringLiteral("鍵盤"), this);
    for (input::PictureButton* b : {help_, keyboard_})
        b->setFixedSize(56, 44);
    heading->addStretch(1);
    heading->addWidget(title);
    heading->addStretch(1);
    heading->addWidget(keyboard_);
    heading->addWidget(help_);
    outer->addLayout(heading);

    tabs_ = new framework::Stdpage(this);
    tabs_->setObjectName(QStringLiteral("Pageframe1"));
    tabs_->setUsesScrollButtons(true);
    const QStringList captions = advmarkTabCaptions();
    while (tabs_->count() < kTabCount)
        tabs_->addPage(QString());
    // Sized before the first buildTab(), which writes into it by table index. Rows of tabs not
    // built yet stay null, and load() and save() skip them.
    controls_.assign(advmarkControls().size(), nullptr);
    for (int i = 0; i < kTabCount; ++i) {
        tabs_->setTabText(i, captions.value(i));
        QWidget* page = tabs_->widget(i);
        page->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        buildTab(i + 1, page);
    }
    outer->addWidget(tabs_, 1);

    auto* bar = new QHBoxLayout;
    ok_ = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("ok.png"),
                                   core::text(core::msg::buttonOk), this);
    cancel_ = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("del.png"),
                                       core::text(core::msg::buttonCancel), this);
    for (input::PictureButton* b : {ok_, cancel_})
        b->setFixedSize(72, 48);
    bar->addStretch(1);
    bar->addWidget(ok_);
    bar->addWidget(cancel_);
    outer->addLayout(bar);

    connect(keyboard_, &QToolButton::clicked, this, &Advmark::openKeyboard);
    connect(help_, &QToolButton::clicked, this,
            [this] { framework::openForm(QStringLiteral("ebook"), {caption()}, this); });
    connect(ok_, &QToolButton::clicked, this, [this] { save(); });
    connect(cancel_, &QToolButton::clicked, this, &QDialog::reject);

    load();
    resize(1000, 700);
    start(args);
    setRights(args);
    // The third argument is a tab number from 1: 3 opens index 2. Text that is no number, or a
    // number outside 1 to 24, leaves the tab as it was.
    if (args.size() >= 3) {
        bool number = false;
        const int tab = args.at(2).toInt(&number);
        if (number && tab >= 1 && tab <= kTabCount)
            tabs_->setCurrentIndex(tab - 1);
    }
}

Advmark::~Advmark() = default;

void Advmark::setRights(const QVariantList& args)
{
    // The form consults no rights; the rights string is still set as the family does.
    QString rights = QStringLiteral("1111111111");
    // Applies with exactly two arguments, the second not zero; 7 and 12 become "07" and "12". A
    // call that also names a tab keeps the ten ones.
    if (args.size() == 2 && args.at(1).toInt() != 0) {
        pMenucol = QString::number(args.at(0).toInt()).rightJustified(2, u'0');
        pMenurow = QString::number(args.at(1).toInt()).rightJustified(2, u'0');
        if (core::markChar(core::marks::rights_wizard) == u'1') {
            const int row = core::markChar(core::marks::rights_by_function) == u'0' ? 1 : 22;
            if (const auto& r = core::globals()._xur.at(row, 1); r && !r->isEmpty())
                rights = *r;
        }
    }
    pUserright = rights;
}

// Makes the bare widget for a table row; the caller names it, lays it out and puts it in
// controls_. load() and shownValue() cast by c.kind without a check, so the class made for a kind
// here must agree with the casts there.
QWidget* Advmark::makeControl(const ControlSpec& c, QWidget* parent)
{
    switch (c.kind) {
    case Kind::Option: {
        framework::Opkey* o = optionGroup(c.options, parent);
        o->setHorizontal(c.options.join(QString()).size() <= 30);
        return o;
    }
    case Kind::Check:
        return new framework::Chkbox(c.text, parent);
    case Kind::Spin:
        return smallSpin(parent);
    case Kind::Port:
        return portList(parent);
    case Kind::Format: {
        // A list with typed text besides it: a code the list does not offer stays as typed.
        auto* f = new framework::Combo(parent);
        f->setEditable(true);
        f->setInsertPolicy(QComboBox::NoInsert);
        f->addItems(formatChoices());
        f->setFixedWidth(96);
        f->lineEdit()->installEventFilter(this);
        return f;
    }
    case Kind::Text:
    case Kind::TypedText:
    case Kind::Secret:
    case Kind::Counter: {
        auto* t = new framework::Stextbox(parent);
        const int width = c.kind == Kind::Counter ? 10 : c.typed > 0 ? c.typed : c.at.len;
        if (c.kind == Kind::Secret && c.secret == SecretKind::LinkPassword) {
            // A password cut to fit would fail at the server without a word: one that is
            // too long is refused when it has been typed.
            connect(t, &QLineEdit::editingFinished, this, [this, t, width] {
                if (passwordFits(t, width))
                    return;
                // Left by a click on the test button or OK: that click acts on nothing.
                refused_ = t;
                QTimer::singleShot(0, this, [this] { refused_.clear(); });
            });
            // A fresh entry lifts the refusal. textEdited comes from the user's typing and not
            // from setText() or clear(), so emptying the box in passwordFits() does not set it
            // off.
            connect(t, &QLineEdit::textEdited, this, [this, t] {
                if (refused_ == t)
                    refused_.clear();
            });
        } else {
            limitToBig5(t, width);
        }
        sizeBox(t, width);
        if (c.kind == Kind::Secret)
            t->setEchoMode(QLineEdit::Password);
        t->installEventFilter(this);
        return t;
    }
    case Kind::Heading: {
        QLabel* h = boldLabel(c.label, parent);
        h->setWordWrap(true);
        return h;
    }
    case Kind::Note: {
        auto* n = new QLabel(c.label, parent);
        n->setWordWrap(true);
        return n;
    }
    case Kind::Button: {
        QAbstractButton* b = nullptr;
        if (c.action == Action::PickCardClass) {
            auto* p =
                new input::PictureButton(c.name, QStringLiteral("search2.png"), c.text, parent);
            p->setFixedSize(40, 26);
            b = p;
        } else if (c.action == Action::EditProgram || c.action == Action::EditLayouts) {
            auto* p = new input::PictureButton(c.name,
                                               c.action == Action::EditProgram
                                                   ? QStringLiteral("program.png")
                                                   : QStringLiteral("layout.png"),
                                               c.text, parent);
            p->setFixedSize(44, 32);
            b = p;
        } else {
            b = new framework::Scmdbtn(c.text, parent);
            if (c.action == Action::ChoosePrinter)
                b->setFixedWidth(40);
        }
        // The click handler keeps the row's address, so c must be an element of the control table
        // that outlives the form, never a temporary copy.
        const ControlSpec* spec = &c;
        connect(b, &QAbstractButton::clicked, this, [this, spec] { runAction(*spec); });
        return b;
    }
    }
    return nullptr;
}

// Lays one numbering out as a row under its headings: the caption of the mode control, the control
// named in args[2], the one named in args[3], then the number box. Each widget is entered in
// controls_ under its own table index, so the two named controls load and save like those
// buildTab() places.
QWidget* Advmark::makeCounterGrid(const ControlSpec& counter, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(12);
    addCounterHeadings(grid, box);
    const auto& table = advmarkControls();
    auto place = [&](const QString& name, int column) -> const ControlSpec* {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].name != name)
                continue;
            QWidget* w = makeControl(table[i], box);
            w->setObjectName(name);
            controls_[i] = w;
            grid->addWidget(w, 1, column, Qt::AlignLeft);
            return &table[i];
        }
        return nullptr;
    };
    const ControlSpec* mode = place(counter.args.value(2), 1);
    place(counter.args.value(3), 2);
    grid->addWidget(new QLabel(mode ? mode->label : QString(), box), 1, 0);
    auto* number = static_cast<framework::Stextbox*>(makeControl(counter, box));
    number->setObjectName(counter.name);
    number->setFixedWidth(160);
    grid->addWidget(number, 1, 3);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (&table[i] == &counter)
            controls_[i] = number;
    counters_.push_back({&counter, number, std::nullopt});
    const std::size_t k = counters_.size() - 1;
    // Captures the index and not a reference: later counters are appended to counters_, which may
    // move its elements.
    connect(number, &QLineEdit::editingFinished, this, [this, k] { writeCounter(counters_[k]); });
    grid->setColumnStretch(4, 1);
    return box;
}

// Lays the tab's rows out in table order. A control with a label opens a grid row, and one without
// joins the row before it: an unlabelled button after a labelled box stands on the box's line.
// Headings, notes and counters take the full width and end the open row.
void Advmark::buildTab(int tab, QWidget* host)
{
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    if (!advmarkTabBuilt(tab)) {
        // A tab whose controls are still to come shows its caption; OK writes back
        // what its positions held.
        auto* label = new QLabel(tabs_->tabText(tab - 1), host);
        label->setAlignment(Qt::AlignCenter);
        hostLayout->addWidget(label);
        return;
    }
    auto* scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int row = -1;
    QHBoxLayout* cell = nullptr;
    // Closes the open row: the stretch keeps its controls to the left, and the null cell makes the
    // next control open a row of its own even without a label.
    auto endRow = [&] {
        if (cell)
            cell->addStretch(1);
        cell = nullptr;
    };
    const auto& table = advmarkControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& c = table[i];
        if (c.tab != tab || (c.kind != Kind::Counter && isNumberingPart(c)))
            continue;
        if (c.kind == Kind::Counter) {
            endRow();
            grid->addWidget(makeCounterGrid(c, inner), ++row, 0, 1, 2);
            continue;
        }
        QWidget* w = makeControl(c, inner);
        w->setObjectName(c.name);
        controls_[i] = w;
        if (c.hidden) {
            // Kept on the form so OK writes back what it loaded; never shown.
            w->hide();
            continue;
        }
        if (c.kind == Kind::Heading || c.kind == Kind::Note) {
            endRow();
            grid->addWidget(w, ++row, 0, 1, 2);
            continue;
        }
        if (!c.label.isEmpty() || !cell) {
            endRow();
            auto* label = new QLabel(c.label, inner);
            label->setWordWrap(true);
            label->setMaximumWidth(kCaptionWidth);
            // A short caption stays on one line.
            label->setMinimumWidth(
                std::min(label->fontMetrics().horizontalAdvance(c.label) + 4, kShortCaption));
            grid->addWidget(label, ++row, 0);
            cell = new QHBoxLayout;
            cell->setSpacing(6);
            grid->addLayout(cell, row, 1);
        }
        if (!c.before.isEmpty())
            cell->addWidget(new QLabel(c.before, inner));
        cell->addWidget(w);
        if (!c.text.isEmpty() && c.kind != Kind::Check && c.kind != Kind::Button)
            cell->addWidget(new QLabel(c.text, inner));
    }
    endRow();
    grid->setRowStretch(row + 1, 1);
    scroll->setWidget(inner);
    hostLayout->addWidget(scroll);
}

bool Advmark::eventFilter(QObject* watched, QEvent* e)
{
    followFocusedBox(watched, e, target_);
    return Stdforms::eventFilter(watched, e);
}

// Fills the form and keeps three records for save(): loadedSets_ holds the whole strings it
// rebuilds from, loaded_ a row's stored text at full length, and shown_ the text put in a box, by
// which an untouched box is told from an edited one.
void Advmark::load()
{
    for (const SetExtent& s : advmarkSets())
        loadedSets_[s.set] = *core::markString(QLatin1Char(s.set));
    const auto& table = advmarkControls();
    loaded_.assign(table.size(), QString());
    shown_.assign(table.size(), QString());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& c = table[i];
        QWidget* w = controls_[i];
        if (!w || c.at.len == 0)
            continue;
        // Brought to exactly the row's length, cut or filled with blanks: "AB" at length 4 gets
        // two blanks behind it.
        const QString stored = core::mark(c.at).leftJustified(c.at.len, u' ', true);
        loaded_[i] = stored;
        switch (c.kind) {
        case Kind::Option:
            static_cast<framework::Opkey*>(w)->setValue(optionFromStored(stored));
            break;
        case Kind::Check:
            static_cast<framework::Chkbox*>(w)->setChecked(checkFromStored(stored));
            break;
        case Kind::Spin:
            static_cast<framework::Spin*>(w)->setValue(std::clamp(spinFromStored(stored), 0, 4));
            break;
        case Kind::Port:
            // Ports count from 1 and list entries from 0: port 3 selects index 2, and 0 gives -1,
            // no entry. shownValue() adds the 1 back.
            static_cast<framework::Combo*>(w)->setCurrentIndex(portFromStored(stored) - 1);
            break;
        case Kind::Text:
        case Kind::TypedText:
            shown_[i] = shownInBox(c.name, c.at, stored);
            static_cast<QLineEdit*>(w)->setText(shown_[i]);
            break;
        case Kind::Format: {
            auto* combo = static_cast<framework::Combo*>(w);
            const QString shown =
                core::holdsOnlyFill(c.at.set, stored) ? QString() : formatShown(stored);
            shown_[i] = shown;
            // The index goes first because setting it also changes the edit text; a code not in
            // the list gives -1, and the text set last still shows it.
            combo->setCurrentIndex(combo->findText(shown));
            combo->setEditText(shown);
            break;
        }
        case Kind::Secret: // never shown: the box starts empty
        case Kind::Counter:
        case Kind::Heading:
        case Kind::Note:
        case Kind::Button:
            break;
        }
    }
    db::Connection& conn = session().connection();
    // A counter without a value shows as an empty box, while c.shown itself stays without one, so
    // writeCounter() can still pass on the difference.
    for (Counter& c : counters_) {
        c.shown = core::counterValue(conn, c.def->args.value(0), c.def->args.value(1));
        c.box->setText(c.shown.value_or(QString()));
    }
}

// Gives a widget's state as the text that storedValue() and storedFromBox() take: an option's
// number, '1' or '0' for a check, a port from 1, a box's text. The widget must exist, as controls_
// is not tested for null here; headings, notes and buttons give an empty text.
QString Advmark::shownValue(std::size_t index) const
{
    const ControlSpec& c = advmarkControls()[index];
    QWidget* w = controls_[index];
    switch (c.kind) {
    case Kind::Option:
        return QString::number(static_cast<framework::Opkey*>(w)->value());
    case Kind::Check:
        return static_cast<framework::Chkbox*>(w)->isChecked() ? QStringLiteral("1")
                                                               : QStringLiteral("0");
    case Kind::Spin:
        return QString::number(int(static_cast<framework::Spin*>(w)->value()));
    case Kind::Port:
        return QString::number(static_cast<framework::Combo*>(w)->currentIndex() + 1);
    case Kind::Format:
        return static_cast<framework::Combo*>(w)->currentText();
    case Kind::Text:
    case Kind::TypedText:
    case Kind::Secret:
    case Kind::Counter:
        return static_cast<QLineEdit*>(w)->text();
    case Kind::Heading:
    case Kind::Note:
    case Kind::Button:
        break;
    }
    return {};
}

// Measures the text by its Big5 width and not by its count of characters. A text exactly at the
// width passes; for a longer one the user is told and the box emptied, so no cut password is left
// behind.
bool Advmark::passwordFits(QLineEdit* box, int width)
{
    if (int(text::big5Width(box->text().toStdString())) <= width)
        return true;
    core::msgbox(core::text(msg::linkPasswordTooLong).arg(width));
    box->clear();
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->widget(i)->isAncestorOf(box))
            tabs_->setCurrentIndex(i);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// Tells once that a password was refused: for the box given, or for whichever box it was when
// null. Answering yes clears the mark, so the next click goes through. A refusal of another box is
// left standing.
bool Advmark::justRefused(const QLineEdit* box)
{
    if (!refused_ || (box && refused_ != box))
        return false;
    refused_.clear();
    return true;
}

bool Advmark::passwordsFit()
{
    const auto& table = advmarkControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& c = table[i];
        auto* box = qobject_cast<QLineEdit*>(controls_[i]);
        if (box && c.kind == Kind::Secret && c.secret == SecretKind::LinkPassword &&
            !passwordFits(box, c.at.len))
            return false;
    }
    return true;
}

// Gathers the rows' new texts into locals, then stores the typed link passwords, and last replaces
// the strings in memory and writes the file. That order lets a password that could not be stored
// end the save before the strings are rebuilt. False leaves the form open with its entries.
bool Advmark::save()
{
    // An emptied box would otherwise keep the stored password as if nothing was typed.
    if (justRefused(nullptr) || !passwordsFit())
        return false;
    const auto& table = advmarkControls();
    core::Globals& g = core::globals();
    std::vector<std::optional<QString>> values(table.size());
    std::vector<std::pair<const core::LinkBlock*, QString>> passwords;
    QString aesKey = g._xcpyaeskey;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& c = table[i];
        if (!controls_[i] || c.at.len == 0 || c.kind == Kind::Counter)
            continue;
        if (c.kind != Kind::Secret) {
            const QString shown = shownValue(i);
            if (c.kind == Kind::Text || c.kind == Kind::TypedText || c.kind == Kind::Format) {
                auto* box = qobject_cast<QLineEdit*>(controls_[i]);
                // isModified() also catches a text that was changed and typed back the same. The
                // cast gives null for a Format combo, so there the text alone decides.
                const bool edited = shown != shown_[i] || (box && box->isModified());
                values[i] =
                    storedFromBox(c.name, c.at, shown, edited, loaded_[i],
                                  [&](const QString& t) { return storedValue(c, t, loaded_[i]); });
            } else {
                values[i] = storedValue(c, shown, loaded_[i]);
            }
            continue;
        }
        const QString typed = shownValue(i);
        switch (c.secret) {
        case SecretKind::LinkPassword:
            if (!typed.isEmpty()) {
                // The password itself goes to the link configuration; the string keeps asterisks
                // over the whole length, ten for a length of 10.
                passwords.emplace_back(c.link, cutToBig5(typed, c.at.len));
                values[i] = QString(c.at.len, u'*');
            } else {
                // What the string holds now: a test may have protected a readable one.
                values[i] = core::mark(c.at);
            }
            break;
        case SecretKind::StringKey:
            // An empty box means unchanged, since load() never shows the secret. A typed text is
            // cut or filled with blanks to the exact length of its position.
            values[i] = typed.isEmpty() ? loaded_[i]
                                        : cutToBig5(typed, c.at.len).leftJustified(c.at.len, u' ');
            break;
        // Three sources in order: a typed key, the key already in _xcpyaeskey, and, if both are
        // empty, the one at the old position.
        case SecretKind::QrKey:
            // The key lives in _xcpyaeskey, which the counter reads; its old position
            // keeps no copy.
            if (!typed.isEmpty())
                aesKey = cutToBig5(typed.trimmed(), c.at.len);
            else if (aesKey.isEmpty() && !holdsNoSecret(loaded_[i]))
                aesKey = loaded_[i].trimmed();
            values[i] = holdsNoSecret(loaded_[i]) ? loaded_[i] : QString(c.at.len, u' ');
            break;
        case SecretKind::None:
            values[i] = loaded_[i];
            break;
        }
    }
    for (const auto& [block, plain] : passwords) {
        if (!core::setLinkPassword(*block, plain)) {
            core::msgbox(core::text(msg::linkPasswordNotStored).arg(core::linksConfigPath()));
            return false;
        }
    }
    // Keeps the strings as they are at this moment, not as load() found them, for the way back if
    // the file is not written. The new ones start from loadedSets_, which rebuildSet() takes
    // together with the gathered values.
    std::map<char, QString> before;
    for (const SetExtent& s : advmarkSets()) {
        QString* str = core::markString(QLatin1Char(s.set));
        before[s.set] = *str;
        *str = rebuildSet(s.set, loadedSets_[s.set], values);
    }
    const QString beforeKey = g._xcpyaeskey;
    g._xcpyaeskey = aesKey;
    if (!core::saveSettingsFile()) {
        // The file was not replaced (its writer said so): memory goes back to what the
        // file still holds, and the entries stay on the form.
        for (const auto& [set, text] : before)
            *core::markString(QLatin1Char(set)) = text;
        g._xcpyaeskey = beforeKey;
        return false;
    }
    core::msgbox(core::text(msg::advmarkSaved));
    accept();
    return true;
}

// Finds a box by its place in the strings: set, position and length must all agree. Null when no
// row matches, the tab is not built, or the widget is no line edit, such as a combo.
QLineEdit* Advmark::boxAt(core::MarkPos at) const
{
    const auto& table = advmarkControls();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].at.set == at.set && table[i].at.pos == at.pos && table[i].at.len == at.len)
            return qobject_cast<QLineEdit*>(controls_[i]);
    return nullptr;
}

void Advmark::runAction(const ControlSpec& c)
{
    switch (c.action) {
    case Action::ChoosePrinter:
        choosePrinterFor(c);
        break;
    case Action::EditLayouts:
        // One after another: each editor is modal, so the next opens when it is closed.
        for (const QString& name : c.args)
            editLayout(this, name);
        break;
    case Action::EditProgram:
        editProgram(this, c.args.value(0), msg::adjustProgramMissing);
        break;
    case Action::EditSearchedProgram:
        editSearchedProgram(c.args.value(0));
        break;
    case Action::PickCardClass:
        pickCardClass(c);
        break;
    case Action::TestLink:
        if (c.link)
            testLink(*c.link);
        break;
    case Action::TestReader:
        testReader();
        break;
    case Action::None:
        break;
    }
}

// args[0] names the box for the printer and args[1] the port list. Index -1 leaves the list
// without a choice, which shownValue() gives as 0.
void Advmark::choosePrinterFor(const ControlSpec& c)
{
    auto* box = qobject_cast<QLineEdit*>(settingControl(c.args.value(0)));
    if (!box)
        return;
    const QString chosen = choosePrinter(this, box->text());
    // setText() resets the modified flag, so save() notices the choice by comparing with shown_.
    box->setText(chosen);
    // A printer chosen: the receipt goes to it, not to a serial port.
    if (!chosen.trimmed().isEmpty())
        if (auto* port = qobject_cast<framework::Combo*>(settingControl(c.args.value(1))))
            port->setCurrentIndex(-1);
}

void Advmark::pickCardClass(const ControlSpec& c)
{
    auto* box = qobject_cast<QLineEdit*>(settingControl(c.args.value(0)));
    if (!box || !isEditable())
        return;
    // The classes of the cards in use, once each and none blank; the picker answers one.
    const std::optional<QString> chosen = framework::pickDistinctValue(
        session(), QStringLiteral("vipcnast"), QStringLiteral("vipkind"),
        QStringLiteral("lookvipkind"), this);
    if (!chosen)
        return;
    box->setText(chosen->trimmed());
    // The keyboard picture then edits this box.
    framework::returnToField(box);
    target_ = box;
}

void Advmark::editSearchedProgram(const QString& name)
{
    const QString fileName = name + QLatin1String(input::kProgramExtension);
    // The prg folder first, then the folders of the search path; only folders of the
    // working folder are looked in.
    const QDir work(core::workDir());
    // The closing slash keeps out neighbours that merely begin alike: for /data/pos/, the folder
    // /data/pos2/ does not match, while the working folder itself does. cleanPath() has resolved
    // any ".." before the test.
    const QString root = QDir::cleanPath(work.absolutePath()) + QLatin1Char('/');
    QStringList folders{framework::programFolder()};
    for (const QString& f :
         core::globals()._xsyspath.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString folder = QDir::cleanPath(work.absoluteFilePath(f.trimmed()));
        if ((folder + QLatin1Char('/')).startsWith(root))
            folders << folder;
    }
    // The first folder holding the file wins and ends the search; folders that do not exist are
    // passed over. The compile comes after the editor's call, so that it works on the edited file.
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        const QString path = QDir(folder).filePath(script::programFileName(folder, fileName));
        if (!QFileInfo(path).isFile())
            continue;
        framework::openForm(QStringLiteral("editfile"), {path}, this);
        core::msgbox(core::text(msg::pressOkToCompile));
        input::compileProgram(path);
        return;
    }
    core::msgbox(core::text(msg::adjustProgramMissing).arg(fileName));
}

// Tries the link with what stands in the boxes now, before any OK. Without a line edit for each of
// the four positions it does nothing.
void Advmark::testLink(const core::LinkBlock& block)
{
    QLineEdit* server = boxAt(block.server);
    QLineEdit* login = boxAt(block.login);
    QLineEdit* password = boxAt(block.password);
    QLineEdit* database = boxAt(block.database);
    if (!server || !login || !password || !database)
        return;
    // The refusal is asked first: it drops the click that made the box lose the focus, which
    // passwordFits() would let through, as the box is empty by then.
    if (justRefused(password) || !passwordFits(password, block.password.len))
        return;
    // An untouched password box stands for the password already stored.
    const QString pw =
        password->text().isEmpty() ? core::linkPassword(block).plain : password->text();
    core::msgbox(core::text(msg::linkTestWait));
    // A link of the test's own, closed at once: the links other forms hold stay theirs.
    const int handle =
        odbc::openLink(core::linkParams(server->text(), login->text(), pw, database->text()));
    core::clearWaitWindows();
    if (handle > 0)
        odbc::closeLink(handle);
    core::msgbox(core::text(handle > 0 ? msg::linkTestPassed : msg::linkTestFailed));
}

void Advmark::testReader()
{
    // The check form reads with the card-number length already saved.
    const QString number =
        framework::openForm(QStringLiteral("checkcard"), {}, this).value_or(QString()).trimmed();
    if (!number.isEmpty())
        core::msgbox(core::text(msg::readerTestPassed).arg(number));
    else
        core::msgbox(core::text(msg::readerTestFailed));
}

// Hands over the box's number together with c.shown, the value it is compared with, after working
// out which part of the number is the serial.
void Advmark::writeCounter(Counter& c)
{
    // The serial compared: five digits after the start character, or, in the mode the
    // row names for it (as the tab shows it), seven after a two-character short code.
    int head = 1, digits = 5;
    // A fifth argument names the mode with the longer serial, counted from 0 while the option
    // values count from 1: option 3 compares as "2". With "2" in args[4], the serial of AB0000123
    // is then 0000123.
    if (c.def->args.size() > 4)
        if (auto* mode = qobject_cast<framework::Opkey*>(settingControl(c.def->args.value(2))))
            if (QString::number(mode->value() - 1) == c.def->args.value(4)) {
                head = 2;
                digits = 7;
            }
    writeCounterBox(session().connection(), c.box, c.shown, c.def->args.value(0),
                    c.def->args.value(1), head, digits);
}

void Advmark::openKeyboard()
{
    if (!target_)
        return;
    // A copy, because target_ may change as the focus moves while the keyboard is open.
    QLineEdit* box = target_;
    if (!input::keyboardInto(box, QLatin1Char('C')))
        return;
    // A bound box writes its field at once, as when it is left.
    for (Counter& c : counters_)
        if (c.box == box)
            writeCounter(c);
}

QWidget* Advmark::settingControl(const QString& name) const
{
    return controlNamed(advmarkControls(), controls_, name);
}

// Compares args[1], the second of the two names a counter is read and written by. The first match
// is answered, null when there is none.
QLineEdit* Advmark::counterBox(const QString& field) const
{
    for (const Counter& c : counters_)
        if (c.def->args.value(1) == field)
            return c.box;
    return nullptr;
}

} // namespace memberpos::settingsforms
