/*
 * Builds the settings form from a table of controls, fills it and writes it back. controls_,
 * loaded_, shown_ and loadedOption_ run parallel to the table, so one index leads from an entry to
 * its widget and its loaded text. The constructor builds the pages, opens the store record and
 * then loads. The settings strings and globals change in save, which puts them back when the file
 * cannot be written. Store fields, petty cash and counters are written as soon as their box is
 * left, so Cancel does not take them back.
 */
#include "settings/setmark.h"

#include "core/blanks.h"
#include "settings/big5box.h"
#include "settings/page_parts.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "invoice/checkrecp.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"
#include "settings/choosers.h"
#include "settings/messages.h"
#include "settings/shown_values.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace memberpos::settingsforms {

using core::rightTrimmed;

namespace {

QString caption()
{
    return core::text(msg::setmarkCaption);
}

// The reading side of the slot switch in save: a new slot needs a case in both, and a member in
// Snapshot so that a failed save can undo it.
QString globalValue(GlobalSlot slot)
{
    const core::Globals& g = core::globals();
    switch (slot) {
    case GlobalSlot::TempPath:
        return g._xtemppath;
    case GlobalSlot::BackupDisk:
        return g._xbkdisk;
    case GlobalSlot::BackupDir:
        return g._xbkdir;
    case GlobalSlot::None:
        break;
    }
    return {};
}

// What OK may have to put back when the settings file cannot be written.
struct Snapshot {
    // take fills these by position and all are QString, so a changed order here still compiles but
    // would restore one global into another. A global that save assigns has to be listed here and
    // in restore.
    QString m, s2, s3, s4, temp, disk, dir;
    static Snapshot take()
    {
        const core::Globals& g = core::globals();
        return {g._xsysmark,  g._xsysmark2, g._xsysmark3, g._xsysmark4,
                g._xtemppath, g._xbkdisk,   g._xbkdir};
    }
    void restore() const
    {
        core::Globals& g = core::globals();
        g._xsysmark = m;
        g._xsysmark2 = s2;
        g._xsysmark3 = s3;
        g._xsysmark4 = s4;
        g._xtemppath = temp;
        g._xbkdisk = disk;
        g._xbkdir = dir;
    }
};

// The first store record in titleno order (the titlen tag), made current.
db::OpenTable* firstStoreRecord(db::TableSet* set)
{
    // Callers ask again instead of keeping the pointer, because the lookup also puts the table
    // back on this record, the one value() and replace() then work on. Null means no open table,
    // no records or a failed locate; callers then show an empty field or skip the write.
    db::OpenTable* t = set ? set->find("company") : nullptr;
    if (!t)
        return nullptr;
    db::Connection& c = t->connection();
    auto cur = c.query("SELECT titleno FROM " + c.dialect().quoteIdent("company") + " ORDER BY " +
                       c.dialect().machineOrder("titleno"));
    if (!cur->next())
        return nullptr;
    // The key is copied out before the cursor is released, and the cursor is released before
    // locate runs on the same connection.
    const db::Value key = cur->value(0);
    cur.reset();
    return t->locate({{"titleno", key}}) ? t : nullptr;
}

} // namespace

Setmark::Setmark(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("setmark"), parent)
{
    setWindowTitle(caption());
    pxytype = 5;
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    QLabel* heading = formHeading(caption(), this);
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    pages_ = new framework::Stdpage(this);
    pages_->setObjectName(QStringLiteral("Pageframe1"));
    const QStringList captions = setmarkPageCaptions();
    // Pages that Stdpage already has are used first; new ones are added only until there is one
    // for each caption.
    while (pages_->count() < captions.size())
        pages_->addPage(QString());
    // The slots must exist before a page is built, since the builders store widgets by table
    // index. An entry that gets no widget stays null, and load and save skip it.
    controls_.assign(setmarkControls().size(), nullptr);
    for (int i = 0; i < captions.size(); ++i) {
        pages_->setTabText(i, captions[i]);
        QWidget* page = pages_->widget(i);
        page->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        // The table numbers its pages from 1 while the tabs count from 0, so tab 0 shows page 1.
        if (i + 1 == kNumberingPage)
            buildNumberingPage(page);
        else
            buildPage(i + 1, page);
    }
    outer->addWidget(pages_, 1);

    auto* bar = new QHBoxLayout;
    left_ = new input::PictureButton(QStringLiteral("Imgleft"), QStringLiteral("left.png"),
                                     QStringLiteral("◀"), this);
    left_->setHoverPicture(QStringLiteral("left2.png"));
    right_ = new input::PictureButton(QStringLiteral("Imgright"), QStringLiteral("right.png"),
                                      QStringLiteral("▶"), this);
    right_->setHoverPicture(QStringLiteral("right2.png"));
    keyboard_ = new input::PictureButton(QStringLiteral("Keybtn"), QStringLiteral("keybtn.jpg"),
                                         QStringLiteral("鍵盤"), this);
    help_ = new input::PictureButton(QStringLiteral("Helpbtn"), QStringLiteral("help.jpg"),
                                     QStringLiteral("說明"), this);
    ok_ = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("ok.png"),
                                   core::text(core::msg::buttonOk), this);
    cancel_ = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("del.png"),
                                       core::text(core::msg::buttonCancel), this);
    for (input::PictureButton* b : {left_, right_, keyboard_, help_})
        b->setFixedSize(62, 52);
    for (input::PictureButton* b : {ok_, cancel_})
        b->setFixedSize(72, 52);
    bar->addWidget(left_);
    bar->addWidget(right_);
    bar->addSpacing(16);
    bar->addWidget(keyboard_);
    bar->addWidget(help_);
    bar->addStretch(1);
    bar->addWidget(ok_);
    bar->addWidget(cancel_);
    outer->addLayout(bar);

    connect(left_, &QToolButton::clicked, this, [this] {
        const int n = pages_->count();
        // Adding n before taking 1 keeps the sum from going negative: with six pages, index 0
        // gives (0 + 6 - 1) % 6 = 5, the last page.
        pages_->setCurrentIndex((pages_->currentIndex() + n - 1) % n);
    });
    connect(right_, &QToolButton::clicked, this,
            [this] { pages_->setCurrentIndex((pages_->currentIndex() + 1) % pages_->count()); });
    connect(keyboard_, &QToolButton::clicked, this, &Setmark::openKeyboard);
    connect(help_, &QToolButton::clicked, this,
            [this] { framework::openForm(QStringLiteral("ebook"), {caption()}, this); });
    connect(ok_, &QToolButton::clicked, this, [this] { save(); });
    connect(cancel_, &QToolButton::clicked, this, &QDialog::reject);

    // load reads the store fields through tables_ and fills widgets, so the record has to be open
    // and the pages built by now.
    openStoreRecord();
    load();
    resize(1000, 700);
    start(args);
    // The form consults no rights; the rights string is still set as the family does.
    const core::Globals& g = core::globals();
    QString rights = QStringLiteral("1111111111");
    // Only with the rights_wizard mark at '1' does the user's own string replace the ten ones:
    // from row 1 of _xur when rights_by_function is '0', otherwise from row 21. A missing or empty
    // entry keeps the ones.
    if (core::markChar(core::marks::rights_wizard) == u'1') {
        const int row = core::markChar(core::marks::rights_by_function) == u'0' ? 1 : 21;
        if (const auto& r = g._xur.at(row, 1); r && !r->isEmpty())
            rights = *r;
    }
    pUserright = rights;
}

Setmark::~Setmark() = default;

// Creates the widget of an entry without a value or a place in a layout; the page builders name it
// and store it in controls_. load, newValue and wirePage cast to the class chosen here without a
// check, so a kind that gets another widget has to change there too.
QWidget* Setmark::makeControl(const SettingControl& c, QWidget* parent)
{
    switch (c.kind) {
    case ControlKind::Option: {
        framework::Opkey* o = optionGroup(c.options, parent);
        // Options go side by side only when there are at most four and their captions together
        // have at most 24 characters: four captions of six still fit, while one character more
        // stacks them.
        o->setHorizontal(c.options.size() <= 4 && c.options.join(QString()).size() <= 24);
        return o;
    }
    case ControlKind::Check:
        // A check box that joins a row and has no text of its own carries the caption itself;
        // buildPage therefore adds no separate label for a joined check box.
        return new framework::Chkbox(c.text.isEmpty() && c.joinsRow ? c.caption : c.text, parent);
    case ControlKind::Spin:
        return smallSpin(parent);
    case ControlKind::Port: {
        // Typed text is allowed besides the list, so a port can be taken away again.
        framework::Combo* p = portList(parent);
        p->setEditable(true);
        p->setInsertPolicy(QComboBox::NoInsert);
        p->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), p));
        return p;
    }
    case ControlKind::Text:
    case ControlKind::Global:
    case ControlKind::Store: {
        auto* t = new framework::Stextbox(parent);
        const int width = c.kind == ControlKind::Global  ? kGlobalWidth
                          : c.kind == ControlKind::Store ? c.width
                                                         : c.at.len;
        // The limit counts Big5 bytes, in which a Chinese character takes two: a width of 10 holds
        // ten letters or five Chinese characters.
        limitToBig5(t, width);
        if (!c.inputMask.isEmpty())
            t->setValidator(new QRegularExpressionValidator(QRegularExpression(c.inputMask), t));
        QFontMetrics fm(t->font());
        // Width 2 gives a fixed box of three M plus 12 pixels, and width 10 a box of at most
        // eleven M plus 12. Wider boxes only get a minimum, capped at 200 pixels, and may grow
        // with their row.
        t->setMinimumWidth(std::min(fm.horizontalAdvance(QLatin1Char('0')) * width + 12, 200));
        if (width <= 2)
            t->setFixedWidth(fm.horizontalAdvance(QLatin1Char('M')) * 3 + 12);
        else if (width <= 10)
            t->setMaximumWidth(fm.horizontalAdvance(QLatin1Char('M')) * (width + 1) + 12);
        watchTextBox(t);
        return t;
    }
    }
    return nullptr;
}

// `index` is the table position of the control the button stands beside; runAction uses it to find
// the box it works on.
QWidget* Setmark::makeAction(const ControlAction& a, std::size_t index, QWidget* parent)
{
    QWidget* button = nullptr;
    switch (a.kind) {
    case ActionKind::Printer:
        button = new QPushButton(QStringLiteral("..."), parent);
        button->setFixedSize(36, 30);
        break;
    case ActionKind::Probe:
        button = new QPushButton(QStringLiteral("偵測"), parent);
        button->setFixedHeight(30);
        break;
    case ActionKind::Layout:
    case ActionKind::InvoiceLayout:
        button = new input::PictureButton(a.name, QStringLiteral("report.jpg"),
                                          QStringLiteral("格式"), parent);
        button->setFixedSize(44, 30);
        break;
    case ActionKind::Program:
        button = new input::PictureButton(a.name, QStringLiteral("program.jpg"),
                                          QStringLiteral("程式"), parent);
        button->setFixedSize(44, 30);
        break;
    case ActionKind::Address:
        button = new input::PictureButton(a.name, QStringLiteral("address.jpg"),
                                          QStringLiteral("地址"), parent);
        button->setFixedSize(44, 30);
        break;
    }
    button->setObjectName(a.name);
    if (auto* picture = qobject_cast<input::PictureButton*>(button)) {
        // Beside a box, a caption that stands in for a missing picture stays small.
        QFont f = picture->font();
        f.setPointSize(11);
        picture->setFont(f);
    }
    // The click handler keeps this pointer for the life of the button, so the action must stay in
    // place in the table for as long as the form exists.
    const ControlAction* action = &a;
    connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, this,
            [this, action, index] { runAction(*action, index); });
    return button;
}

// Lays out one page in three steps: count the rows to decide where the columns break, create each
// control and place it in a framed grid, a new row or the open row, then wire the page. Every
// control made here goes into controls_, hidden ones included, because load and save work from
// that vector.
void Setmark::buildPage(int page, QWidget* host)
{
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    const auto& table = setmarkControls();
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].page == page)
            rows.push_back(i);
    auto* scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* columns = new QHBoxLayout(inner);
    columns->setSpacing(16);
    int shown = 0;
    // Counts grid rows, not controls: a control that joins a row adds nothing, and one with a
    // heading adds a second row for it.
    for (std::size_t i : rows)
        if (!table[i].hidden && !table[i].joinsRow)
            shown += table[i].heading.isEmpty() ? 1 : 2;
    if (page == kSystemPage)
        ++shown; // the petty cash
    // Two columns of rows, each laid out on its own so a tall row of one column does not
    // stretch the row beside it; the printing page's rows and the printer rows of the
    // second devices page are wide enough for one.
    const bool oneColumn = page == kPrintingPage || page == kDevicesPage2;
    // Nine rows give (9 + 1) / 2 = 5 for each column, so the first takes five and the second four.
    // With one column the limit is one more than the count, which keeps the break beyond the last
    // counted row.
    const int perColumn = oneColumn ? shown + 1 : (shown + 1) / 2;
    QGridLayout* grid = nullptr;
    int n = 0;
    // Hands out the next row number and opens a new grid when a column is full. With perColumn at
    // 5, a heading due at n = 4 would be the last row of its column; n moves to 5, a new grid is
    // made and the heading gets row 0 there.
    auto nextRow = [&](bool withHeading) -> int {
        // A heading stays in the column of the row it heads.
        if (grid && withHeading && n % perColumn == perColumn - 1)
            ++n;
        if (n % perColumn == 0) {
            // The empty row below the last one takes the spare height, so the rows of a finished
            // column stay together at the top.
            if (grid)
                grid->setRowStretch(perColumn, 1);
            grid = new QGridLayout;
            grid->setHorizontalSpacing(8);
            grid->setVerticalSpacing(4);
            grid->setColumnStretch(1, 1);
            columns->addLayout(grid, 1);
        }
        return n++ % perColumn;
    };
    auto captionLabel = [inner](const QString& text) {
        auto* label = new QLabel(text, inner);
        label->setWordWrap(true);
        label->setMinimumWidth(150);
        label->setMaximumWidth(230);
        return label;
    };
    // The row that joining controls are added to; null means the next control has to start one.
    // cellStretched tells closeCell that a long note already takes the spare width, so no stretch
    // is added after it.
    QHBoxLayout* cell = nullptr;
    bool cellStretched = false;
    std::map<QString, QGridLayout*> grids; // the 欄位/長度 grids by name
    auto closeCell = [&] {
        if (cell && !cellStretched)
            cell->addStretch(1);
        cell = nullptr;
    };
    auto addHeading = [&](const QString& text) {
        QLabel* heading = boldLabel(text, inner);
        const int row = nextRow(true); // may start the next column's grid
        grid->addWidget(heading, row, 0, 1, 2);
    };
    for (std::size_t i : rows) {
        const SettingControl& c = table[i];
        QWidget* control = makeControl(c, inner);
        control->setObjectName(c.name);
        controls_[i] = control;
        if (c.hidden) {
            // Kept on the form so OK writes back what it loaded; never shown.
            control->hide();
            continue;
        }
        if (!c.grid.isEmpty()) {
            closeCell();
            // The first control that names a grid creates its frame, heading and column titles;
            // later ones with the same name are added to that frame, even if other rows came
            // between them.
            auto it = grids.find(c.grid);
            if (it == grids.end()) {
                if (!c.heading.isEmpty())
                    addHeading(c.heading);
                auto* frame = new QFrame(inner);
                frame->setObjectName(c.grid);
                frame->setFrameShape(QFrame::StyledPanel);
                auto* lengths = new QGridLayout(frame);
                lengths->setContentsMargins(8, 4, 8, 4);
                lengths->setHorizontalSpacing(12);
                lengths->setVerticalSpacing(4);
                int column = 0;
                for (const QString& head : {QStringLiteral("欄位"), QStringLiteral("長度")}) {
                    lengths->addWidget(boldLabel(head, frame), 0, column++);
                }
                lengths->setColumnStretch(2, 1);
                const int row = nextRow(false);
                grid->addWidget(frame, row, 0, 1, 2);
                it = grids.emplace(c.grid, lengths).first;
            }
            QGridLayout* lengths = it->second;
            QWidget* frame = lengths->parentWidget();
            // The titles occupy row 0, so rowCount() is 1 for the first control and grows by one
            // with each further one.
            const int r = lengths->rowCount();
            control->setParent(frame);
            lengths->addWidget(new QLabel(c.caption, frame), r, 0);
            lengths->addWidget(control, r, 1, Qt::AlignLeft);
            if (!c.note.isEmpty())
                lengths->addWidget(new QLabel(c.note, frame), r, 2);
            continue;
        }
        // A joining control still starts a row when none is open, as at the top of a page or after
        // a framed grid. Hidden controls skip this code and leave the open row open, so a control
        // after one can still join the row before it.
        if (!c.joinsRow || !cell) {
            closeCell();
            if (!c.heading.isEmpty())
                addHeading(c.heading);
            cell = new QHBoxLayout;
            cell->setSpacing(4);
            cellStretched = false;
            const int row = nextRow(false);
            grid->addWidget(captionLabel(c.caption), row, 0);
            grid->addLayout(cell, row, 1);
        } else {
            cell->addSpacing(8);
            if (c.kind != ControlKind::Check && !c.caption.isEmpty())
                cell->addWidget(new QLabel(c.caption, inner));
        }
        cell->addWidget(control);
        if (c.kind == ControlKind::Spin) {
            // Minus comes first, then plus. The object names made here are the ones stepPicture
            // searches for, so both have to change together.
            for (bool up : {false, true}) {
                auto* b = new input::PictureButton(
                    c.name + (up ? QStringLiteral("_up") : QStringLiteral("_down")),
                    up ? QStringLiteral("increase.png") : QStringLiteral("decrease.png"),
                    up ? QStringLiteral("+") : QStringLiteral("−"), inner);
                b->setFixedSize(36, 30);
                const QString name = c.name;
                connect(b, &QToolButton::clicked, this, [this, name, up] { step(name, up); });
                cell->addWidget(b);
            }
        }
        for (const ControlAction& a : c.actions)
            cell->addWidget(makeAction(a, i, inner));
        if (!c.note.isEmpty()) {
            auto* note = new QLabel(c.note, inner);
            // A note of 20 characters stays on one line beside its box; from 21 it wraps and takes
            // the spare width.
            note->setWordWrap(c.note.size() > 20);
            // A long note takes the rest of the row; a short one stays beside its box.
            cellStretched = c.note.size() > 20;
            cell->addWidget(note, cellStretched ? 1 : 0);
        }
    }
    closeCell();
    if (page == kSystemPage) {
        // The store's petty cash, bound to its field.
        pettycash_ = new framework::Stextbox(inner);
        pettycash_->setObjectName(QStringLiteral("pettycash"));
        pettycash_->setFixedWidth(140);
        limitToBig5(pettycash_, 10);
        watchTextBox(pettycash_);
        connect(pettycash_, &QLineEdit::editingFinished, this, &Setmark::writePettycash);
        const int row = nextRow(false);
        grid->addWidget(captionLabel(QStringLiteral("[13]零用金")), row, 0);
        grid->addWidget(pettycash_, row, 1, Qt::AlignLeft);
    }
    if (grid)
        grid->setRowStretch(perColumn, 1);
    scroll->setWidget(inner);
    hostLayout->addWidget(scroll);
    // Wiring looks controls up by name, so it has to wait until the whole page is in controls_.
    wirePage(page);
}

// Connects what one control does to another. Targets are looked up once, here, and pages are built
// in order, so a name in `clears` or `enables` has to belong to this page or an earlier one; for a
// later page the lookup gives null and the link does nothing.
void Setmark::wirePage(int page)
{
    const auto& table = setmarkControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SettingControl& c = table[i];
        if (c.page != page)
            continue;
        if (!c.clears.isEmpty()) {
            auto* box = static_cast<framework::Chkbox*>(controls_[i]);
            auto* other = qobject_cast<QAbstractButton*>(settingControl(c.clears));
            // Only the user's tick clears the other: loading shows both as stored.
            connect(box, &QCheckBox::clicked, this, [other](bool on) {
                if (on && other)
                    other->setChecked(false);
            });
        }
        if (!c.enables.isEmpty()) {
            auto* group = static_cast<framework::Opkey*>(controls_[i]);
            QWidget* target = settingControl(c.enables);
            // The target is usable only while the first option is chosen. Setting the group's
            // value during loading can run this too, which is why load enables the targets again
            // after its loop.
            connect(group, &framework::Opkey::valueChanged, this, [target](int v) {
                if (target)
                    target->setEnabled(v == 1);
            });
        }
        // Store fields go to the database when their box is left, not with OK.
        if (c.kind == ControlKind::Store)
            connect(static_cast<QLineEdit*>(controls_[i]), &QLineEdit::editingFinished, this,
                    [this, i] { writeStoreField(i); });
    }
}

// Builds the page from the counter list instead of the page's table rows: each counter brings its
// mode and prefix controls from the table and adds a box for the number itself. wirePage does not
// run here, so `clears`, `enables` and store fields have no effect on this page.
void Setmark::buildNumberingPage(QWidget* host)
{
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setVerticalSpacing(8);
    addCounterHeadings(grid, host);
    const auto& table = setmarkControls();
    // Finds the table entry by set and position. Global entries are passed over because their
    // value comes from a slot, not from a position. Without a match the result is table.size().
    auto indexOf = [&table](core::MarkPos at) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].kind != ControlKind::Global && table[i].at.set == at.set &&
                table[i].at.pos == at.pos)
                return i;
        return table.size();
    };
    int row = 1;
    for (const CounterBox& def : numberingCounters()) {
        // Both indices are used directly below, so each counter needs a table entry for its mode
        // and one for its prefix.
        const std::size_t mi = indexOf(def.mode), pi = indexOf(def.prefix);
        QWidget* mode = makeControl(table[mi], host);
        mode->setObjectName(table[mi].name);
        controls_[mi] = mode;
        QWidget* prefix = makeControl(table[pi], host);
        prefix->setObjectName(table[pi].name);
        prefix->setFixedWidth(48);
        controls_[pi] = prefix;
        auto* box = new framework::Stextbox(host);
        box->setObjectName(def.name);
        box->setFixedWidth(200);
        watchTextBox(box);
        counters_.push_back({&def, box, std::nullopt});
        // The handler captures the index, which stays valid while later push_back calls grow
        // counters_; a reference to the entry might not.
        const std::size_t k = counters_.size() - 1;
        connect(box, &QLineEdit::editingFinished, this, [this, k] { writeCounter(counters_[k]); });
        auto* label = new QLabel(table[mi].caption, host);
        // A hidden counter keeps its mode and prefix in controls_, so save still writes them back,
        // and it uses up no grid row.
        if (def.hidden) {
            for (QWidget* w :
                 {static_cast<QWidget*>(label), mode, prefix, static_cast<QWidget*>(box)})
                w->hide();
            continue;
        }
        grid->addWidget(label, row, 0);
        grid->addWidget(mode, row, 1, Qt::AlignLeft);
        grid->addWidget(prefix, row, 2);
        grid->addWidget(box, row, 3);
        ++row;
    }
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(row, 1);
}

void Setmark::watchTextBox(QLineEdit* box)
{
    box->installEventFilter(this);
}

bool Setmark::eventFilter(QObject* watched, QEvent* e)
{
    // Remembers the box for openKeyboard. The event then goes on to the base class, so the box
    // still gets its focus as usual.
    followFocusedBox(watched, e, target_);
    return Stdforms::eventFilter(watched, e);
}

// Fills the widgets and records what they were filled with. loaded_ keeps the stored text, shown_
// the text put in a box and loadedOption_ the option a group ended up showing; newValue compares
// against these to write untouched settings back as they were.
void Setmark::load()
{
    const auto& table = setmarkControls();
    loaded_.assign(table.size(), QString());
    shown_.assign(table.size(), QString());
    loadedOption_.assign(table.size(), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SettingControl& c = table[i];
        QWidget* w = controls_[i];
        if (!w)
            continue;
        if (c.kind == ControlKind::Store) {
            db::OpenTable* t = firstStoreRecord(tables_.get());
            // Without a store record the field shows empty, and writeStoreField later finds no
            // record to write to.
            loaded_[i] =
                t ? QString::fromStdString(db::asText(t->value(c.field.toStdString()))) : QString();
            static_cast<QLineEdit*>(w)->setText(loaded_[i]);
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
            continue;
        }
        // Pads or cuts the stored text to exactly its width, so the conversions below can count on
        // full length: \"AB\" in a setting of five becomes \"AB\" and three blanks.
        const QString stored = c.kind == ControlKind::Global
                                   ? globalValue(c.global).leftJustified(kGlobalWidth, u' ', true)
                                   : core::mark(c.at).leftJustified(c.at.len, u' ', true);
        loaded_[i] = stored;
        switch (c.kind) {
        case ControlKind::Option: {
            auto* o = static_cast<framework::Opkey*>(w);
            o->setValue(optionFromStored(stored));
            // Read back from the group rather than taken from the stored digit, since the group
            // may show something else when the digit lies beyond its options.
            loadedOption_[i] = o->value();
            break;
        }
        case ControlKind::Check:
            static_cast<framework::Chkbox*>(w)->setChecked(checkFromStored(stored));
            break;
        case ControlKind::Spin:
            static_cast<framework::Spin*>(w)->setValue(spinFromStored(stored));
            break;
        case ControlKind::Port: {
            const int port = portFromStored(stored);
            auto* p = static_cast<framework::Combo*>(w);
            // Port 3 selects index 2 and shows \"3\"; port 0, meaning none, gives index -1 and an
            // empty text.
            p->setCurrentIndex(port - 1);
            p->setEditText(port ? QString::number(port) : QString());
            break;
        }
        case ControlKind::Text:
        case ControlKind::Global:
            // The box may show something other than the stored text, so both are kept: shown_
            // tells whether the user changed it, loaded_ is what storedFromBox gets as the old
            // value.
            shown_[i] = c.kind == ControlKind::Text ? shownInBox(c.name, c.at, stored) : stored;
            static_cast<QLineEdit*>(w)->setText(shown_[i]);
            // A text wider than its box shows from its start.
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
            break;
        case ControlKind::Store:
            break;
        }
    }
    // A control that another enables starts enabled, whatever that one shows.
    for (const SettingControl& c : table)
        if (!c.enables.isEmpty())
            if (QWidget* target = settingControl(c.enables))
                target->setEnabled(true);
    db::Connection& conn = session().connection();
    for (Counter& c : counters_) {
        // An empty optional means the counter has no row yet. It is kept as such, though the box
        // looks the same as for an empty value, because writeCounterBox passes it on to setbotno.
        c.shown = core::counterValue(conn, c.def->table, c.def->field);
        c.box->setText(c.shown.value_or(QString()));
    }
    if (pettycash_) {
        if (db::OpenTable* t = firstStoreRecord(tables_.get()))
            pettycashShown_ =
                QString::fromStdString(db::asDecimal(t->value("pettycash")).toString(0));
        pettycash_->setText(pettycashShown_);
    }
}

// Turns what a control holds into the text for its setting. It only reads, so save can call it for
// all controls before anything is written. Hidden controls go through the same conversions as
// visible ones.
QString Setmark::newValue(std::size_t index) const
{
    const SettingControl& c = setmarkControls()[index];
    QWidget* w = controls_[index];
    switch (c.kind) {
    case ControlKind::Option: {
        auto* o = static_cast<framework::Opkey*>(w);
        const int v = o->value();
        // A stored digit beyond the options shows none of them; unless the user picks
        // one, it is written back as it was.
        const bool beyond = optionFromStored(loaded_[index]) > o->buttonCount();
        // With three buttons and a stored digit that reads as option 6, 6 > 3 makes `beyond` true.
        // As long as the group still has the value it had after loading, the old digit goes back;
        // once the user picks an option, the normal conversion applies.
        if (beyond && v == loadedOption_[index])
            return loaded_[index].left(1);
        return optionToStored(v, loaded_[index]);
    }
    case ControlKind::Check:
        return checkToStored(static_cast<framework::Chkbox*>(w)->isChecked());
    case ControlKind::Spin:
        return spinToStored(int(static_cast<framework::Spin*>(w)->value()));
    case ControlKind::Text: {
        auto* box = static_cast<QLineEdit*>(w);
        // Both tests are needed. setText clears the modified flag, so text put in by the printer
        // or probe button shows up only in the comparison, while the flag still catches typing
        // that ended in the same text.
        const bool edited = box->isModified() || box->text() != shown_[index];
        return storedFromBox(c.name, c.at, box->text(), edited, loaded_[index],
                             [&c](const QString& t) { return textToStored(t, c.at.len); });
    }
    case ControlKind::Global:
        // Trimming also removes the blanks that load padded the box with.
        return static_cast<QLineEdit*>(w)->text().trimmed();
    case ControlKind::Port:
        // The typed text is read as a port number first, so the list and the keyboard lead to the
        // same stored form.
        return portToStored(portFromStored(static_cast<QComboBox*>(w)->currentText()));
    case ControlKind::Store:
        break; // written when its box is left
    }
    return {};
}

// Takes the snapshot before the first global is touched, moves the new values into the globals and
// settings strings, then writes the file. The form closes only after the file is written; on
// failure it returns false and stays open.
bool Setmark::save()
{
    const QString form = caption();
    core::insertlog(form, {}, core::text(msg::setmarkLogStart), {}, {}, {});
    const Snapshot before = Snapshot::take();
    const auto& table = setmarkControls();
    std::vector<QString> values(table.size());
    core::Globals& g = core::globals();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!controls_[i])
            continue;
        // Store entries give an empty text here, as their value is already in the database.
        values[i] = newValue(i);
        switch (table[i].global) {
        case GlobalSlot::TempPath:
            g._xtemppath = core::tempFolderPath(values[i]);
            break;
        case GlobalSlot::BackupDisk:
            g._xbkdisk = values[i];
            break;
        case GlobalSlot::BackupDir:
            g._xbkdir = values[i];
            break;
        case GlobalSlot::None:
            break;
        }
    }
    // Gets one value for each table entry, in table order. Entries without a widget and store
    // entries arrive as empty texts.
    rebuildBlocks(values);
    if (!core::saveSettingsFile()) {
        // The file was not replaced (its writer said so, naming it): memory goes back
        // to what the file still holds, and the user's entries stay on the form.
        before.restore();
        return false;
    }
    core::insertlog(form, {}, core::text(msg::setmarkLogEnd), {}, {}, {});
    core::msgbox(core::text(msg::setmarkSaved));
    accept();
    return true;
}

// Opens the store table for as long as the form lives. When the database has no such table,
// tables_ stays empty, firstStoreRecord gives null and the fields bound to it are neither filled
// nor written.
void Setmark::openStoreRecord()
{
    db::Session& s = session();
    tables_ = std::make_unique<db::TableSet>(s);
    db::Connection& conn = s.connection();
    if (!conn.table("company"))
        return;
    db::openfile(*tables_, "company");
    db::OpenTable* t = tables_->selected();
    // Being at the end right after opening means there are no records, so a blank one is added for
    // the form to edit. If the lock is not granted nothing is added, and the fields stay unbound.
    if (t->eof() && db::lockfdb(*tables_)) {
        t->appendBlank();
        db::unlockdb(*tables_);
    }
}

void Setmark::writePettycash()
{
    // Leaving the box without a change writes nothing; pettycashShown_ holds the text as last
    // loaded or written.
    if (!pettycash_ || pettycash_->text() == pettycashShown_)
        return;
    db::OpenTable* t = firstStoreRecord(tables_.get());
    if (!t)
        return;
    // Text that does not parse is stored as a default Decimal. The field is then read back, so the
    // box shows the amount as stored rather than as typed.
    const auto amount = text::Decimal::parse(pettycash_->text().trimmed().toStdString());
    t->replace({{"pettycash", amount.value_or(text::Decimal())}});
    pettycashShown_ = QString::fromStdString(db::asDecimal(t->value("pettycash")).toString(0));
    pettycash_->setText(pettycashShown_);
}

void Setmark::writeCounter(Counter& c)
{
    // Uses the default head length and serial digits of writeCounterBox, one character and five
    // digits.
    writeCounterBox(session().connection(), c.box, c.shown, c.def->table, c.def->field);
}

void Setmark::openKeyboard()
{
    // No text box has had the focus yet, so there is nothing to type into.
    if (!target_)
        return;
    QLineEdit* box = target_;
    const bool number = box == pettycash_;
    // When the keyboard gives no result the box is left alone and nothing is written.
    if (!input::keyboardInto(box, number ? QLatin1Char('N') : QLatin1Char('C')))
        return;
    // A bound box writes its field at once, as when it is left.
    if (box == pettycash_) {
        writePettycash();
        return;
    }
    // A box that is neither a counter nor a store field matches in neither loop; its text waits
    // for OK. The write functions return early when nothing changed, so a box left again later is
    // not written twice.
    for (Counter& c : counters_)
        if (c.box == box)
            writeCounter(c);
    const auto& table = setmarkControls();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == ControlKind::Store && controls_[i] == box)
            writeStoreField(i);
}

// Stores one field of the first store record. Both sides are compared without trailing blanks, so
// a blank-padded field and the same text in the box count as equal. After the write loaded_ takes
// the field's own content, which becomes the base of the next comparison.
void Setmark::writeStoreField(std::size_t index)
{
    const SettingControl& c = setmarkControls()[index];
    auto* box = static_cast<QLineEdit*>(controls_[index]);
    // The field holds its width; an address the builder made longer is cut here.
    const QString value = rightTrimmed(cutToBig5(box->text(), c.width));
    if (value == rightTrimmed(loaded_[index]))
        return;
    db::OpenTable* t = firstStoreRecord(tables_.get());
    if (!t)
        return;
    t->replace({{c.field.toStdString(), db::Value(value.toStdString())}});
    loaded_[index] = QString::fromStdString(db::asText(t->value(c.field.toStdString())));
    if (box->text() != loaded_[index])
        box->setText(loaded_[index]);
}

// Runs the button beside a control. Printer, probe and address actions use `box` without a check,
// so they belong on controls that are line edits. What these put in the box is on screen only,
// until OK or the box's own write stores it.
void Setmark::runAction(const ControlAction& a, std::size_t index)
{
    const auto& table = setmarkControls();
    auto* box = qobject_cast<QLineEdit*>(controls_[index]);
    switch (a.kind) {
    case ActionKind::Printer: {
        // A cancelled dialog empties the box; a printer chosen for a receipt takes the
        // receipt off its serial port.
        const QString chosen = choosePrinter(this, box->text());
        // Cut to the width of the setting here, because the name comes from the dialog and not
        // from typing.
        box->setText(cutToBig5(chosen, table[index].at.len));
        if (!chosen.trimmed().isEmpty() && !a.port.isEmpty())
            if (auto* port = qobject_cast<QComboBox*>(settingControl(a.port))) {
                // Leaves the list as load shows port 0: no entry selected and an empty text.
                port->setCurrentIndex(-1);
                port->setEditText(QString());
            }
        break;
    }
    case ActionKind::Probe: {
        // The port on screen, not the stored one.
        auto* port = qobject_cast<QComboBox*>(settingControl(a.port));
        // A missing or empty port list counts as port 0.
        const int n = port ? portFromStored(port->currentText()) : 0;
        box->setText(invoice::detectProbeCode(n, box->text(), this));
        break;
    }
    case ActionKind::Layout:
        editLayout(this, a.layout);
        break;
    case ActionKind::InvoiceLayout:
        // By the stored connection: a change on the page counts after OK.
        if (core::markChar(a.connect) == u'0')
            editLayout(this, a.layout);
        else
            editProgram(this, a.program, *a.missing);
        break;
    case ActionKind::Program:
        editProgram(this, a.program, *a.missing);
        break;
    case ActionKind::Address: {
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("getaddr"), {}, this);
        const QString added = answer ? answer->trimmed() : QString();
        // A cancelled dialog adds nothing, but the blanks around the existing text are still
        // trimmed. The focus and cursor then go to the end, ready for the rest of the address.
        box->setText(box->text().trimmed() + added);
        box->setFocus();
        box->setCursorPosition(int(box->text().size()));
        break;
    }
    }
}

void Setmark::step(const QString& spinName, bool up)
{
    auto* s = qobject_cast<framework::Spin*>(settingControl(spinName));
    // The buttons are ordinary widgets that stay clickable, so the edit state has to be checked
    // here.
    if (!s || !isEditable())
        return;
    // Down runs 2, 1, 0 and then back to 2; a loaded 4 goes to 3 first and then joins that cycle.
    const int v = int(s->value());
    // The pictures cycle 0, 1, 2; from 3 or 4, + wraps to 0 as from 2.
    if (up)
        s->setValue(v >= 2 ? 0 : v + 1);
    else
        s->setValue(v == 0 ? 2 : v - 1);
}

QWidget* Setmark::settingControl(const QString& name) const
{
    // Works by position, so controls_ has to stay in table order. Gives null for an unknown name
    // and for a control that is not built yet.
    return controlNamed(setmarkControls(), controls_, name);
}

QLineEdit* Setmark::pettycashBox() const
{
    return pettycash_;
}

QLineEdit* Setmark::counterBox(const QString& field) const
{
    // Compares the field name alone, not the table, so the first counter with that field is the
    // one returned.
    for (const Counter& c : counters_)
        if (c.def->field == field)
            return c.box;
    return nullptr;
}

QWidget* Setmark::stepPicture(const QString& spinName, bool up) const
{
    // Finds the button by the object name buildPage gave it; null when the spinner has no such
    // buttons.
    return findChild<QWidget*>(spinName + (up ? QStringLiteral("_up") : QStringLiteral("_down")));
}

} // namespace memberpos::settingsforms
