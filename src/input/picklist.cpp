/*
 * Lets a dialog work on the tables of the form that opened it, and offers one column of such a
 * table as a touch list. withWorkTable fills a temporary table, selects it and runs the caller's
 * code, which can open a Picklist on it. The list copies the column into rows_ while it is
 * constructed and works on that copy from then on, so a grid row number is also an index into
 * rows_. Taps, buttons and Enter end in choose or cancel, which leave the answer in pkeyvalue and
 * pshowmark and close the dialog.
 */
#include "input/picklist.h"

#include "core/tempfile.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/tablehelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace memberpos::input {

WorkAreaOwner::WorkAreaOwner(framework::Stdforms& dialog) : dialog_(dialog) {}

WorkAreaOwner::~WorkAreaOwner() = default;

// A set already in areas_ comes first. Otherwise a set is made on the first call and kept, so
// later calls see the same open tables. It uses the session of the form behind the dialog's
// parent, or the dialog's own session when there is no such form.
db::TableSet& WorkAreaOwner::workAreas()
{
    if (areas_)
        return *areas_;
    if (!ownAreas_) {
        framework::Stdforms* caller = framework::formOf(dialog_.parentWidget());
        ownAreas_ = std::make_unique<db::TableSet>(caller ? caller->session() : dialog_.session());
    }
    return *ownAreas_;
}

// Climbs from the widget itself through its parents, and the nearest owner wins. Asking an owner
// may create its table set. Null when no owner is met, which includes a null widget.
db::TableSet* workAreasOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // WorkAreaOwner is a separate base class beside the widget's own, so only a dynamic_cast
        // can find it from a QWidget pointer.
        if (auto* owner = dynamic_cast<WorkAreaOwner*>(w))
            return &owner->workAreas();
    }
    return nullptr;
}

// Leaves the areas as they were found: the table is closed and dropped and the earlier selection
// restored, whether `use` returns or throws. The table exists only during `use`, so results must
// be copied out there.
void withWorkTable(db::TableSet& areas, const WorkTableRows& rows, const std::function<void()>& use)
{
    const std::string before = areas.selectedAlias();
    const QString path = core::tempfile(QStringLiteral("F"));
    db::OpenTable& table = db::createdbf(areas, path.toStdString(), {rows.fieldDefinition});
    // Alias and field name are copies, because cleanUp still needs the alias once the table is
    // closed.
    const std::string alias = table.alias();
    const std::string field = table.fields().at(0).name;
    auto cleanUp = [&] {
        areas.close(alias);
        try {
            db::dropTempTable(areas.connection(), alias);
        } catch (const db::DbError&) {
            // the connection drops its temporary tables when it ends
        }
        core::erasetemp(path);
        // With no earlier selection, or when that table can no longer be selected, nothing stays
        // selected.
        if (before.empty() || !areas.select(before))
            areas.selectNone();
    };
    try {
        areas.select(alias);
        db::Connection& c = table.connection();
        {
            // The block ends the transaction before `use` runs, so none stays open while a user
            // looks through the list.
            db::Transaction tx(c);
            const std::string insert = "INSERT INTO " + c.dialect().quoteIdent(table.table()) +
                                       " (" + c.dialect().quoteIdent(field) + ") VALUES (?)";
            for (const db::Value& v : rows.values)
                c.exec(insert, {v});
            tx.commit();
        }
        // The record left current here is the row the list starts on. Without a wanted value that
        // is the first row; a wanted value that is not among the rows leaves the table at its end,
        // and readRows then reports -1.
        if (!rows.current)
            table.goTop();
        else if (!table.locate({{field, *rows.current}}))
            table.goEnd();
        use();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

namespace {

// Blanks around a text are cut, so the list shows and answers it without them, and two values
// differing only in such blanks count as the same row in readRows.
QString cellText(const db::Value& v)
{
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    return QString::fromStdString(db::asText(v)).trimmed();
}

// The rows of the selected table, and the index of its current row (-1 at its end).
QStringList readRows(db::TableSet* areas, const QString& field, int& start)
{
    start = -1;
    QStringList rows;
    db::OpenTable* t = areas ? areas->selected() : nullptr;
    const std::string name = field.toLower().toStdString();
    // Without a selected table or the named field the list is simply empty and has no starting
    // row.
    if (!t || !t->field(name))
        return rows;
    // Scratch tables carry no record number, so the current row is found again by its value.
    const bool hadRow = !t->eof();
    const db::Value current = hadRow ? t->value(name) : db::Value{};
    const QString currentText = cellText(current);
    // The walk moves the table's current row, so the value is noted before it and located again
    // after it. Of equal texts the first counts: with A, B, B and the last one current, start is
    // 1.
    for (bool more = t->goTop(); more && !t->eof(); more = t->skip()) {
        const QString text = cellText(t->value(name));
        if (hadRow && start < 0 && text == currentText)
            start = int(rows.size());
        rows.append(text);
    }
    if (hadRow)
        t->locate({{name, current}});
    return rows;
}

} // namespace

// The wanted table must be selected in `areas` before construction, since its rows are read here
// and not again.
Picklist::Picklist(const PicklistSpec& spec, db::TableSet* areas, QWidget* parent)
    : Stdforms(spec.formName, parent), spec_(spec)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(spec.caption);
    pxytype = 5;

    int startRow = -1;
    rows_ = readRows(areas, spec.field, startRow);

    auto* outer = new QVBoxLayout(this);
    title_ = new QLabel(spec.caption, this);
    title_->setObjectName(QStringLiteral("Slabel1"));
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title_->setFont(tf);
    outer->addWidget(title_);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* showgrid = new QWidget(this);
    showgrid->setObjectName(QStringLiteral("Showgrid1"));
    auto* gridBox = new QVBoxLayout(showgrid);
    gridBox->setContentsMargins(0, 0, 0, 0);
    grid1_ = new QTableWidget(int(rows_.size()), 2, showgrid);
    grid1_->setObjectName(QStringLiteral("Grid1"));
    grid1_->setHorizontalHeaderLabels({spec.header, QString()});
    grid1_->setColumnHidden(1, true);
    grid1_->verticalHeader()->hide();
    grid1_->verticalHeader()->setDefaultSectionSize(spec.rowHeight);
    grid1_->horizontalHeader()->setStretchLastSection(true);
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont gf = grid1_->font();
    gf.setPointSize(14);
    grid1_->setFont(gf);
    // Without marking, the grid selects nothing but still keeps a current cell, which is what the
    // OK buttons go by.
    if (spec.markCurrent) {
        grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
        QPalette p = grid1_->palette();
        p.setColor(QPalette::Highlight, QColor(128, 255, 255));
        p.setColor(QPalette::HighlightedText, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        grid1_->setPalette(p);
    } else {
        grid1_->setSelectionMode(QAbstractItemView::NoSelection);
    }
    for (int r = 0; r < rows_.size(); ++r) {
        auto* item = new QTableWidgetItem(rows_.at(r));
        item->setTextAlignment(Qt::AlignCenter);
        grid1_->setItem(r, 0, item);
    }
    // Lets eventFilter see Return and Enter before the grid does.
    grid1_->installEventFilter(this);
    gridBox->addWidget(grid1_, 1);
    auto* gridButtons = new QHBoxLayout;
    command1_ = new QPushButton(core::text(core::msg::buttonOk), showgrid);
    command1_->setObjectName(QStringLiteral("Command1"));
    command2_ = new QPushButton(core::text(core::msg::buttonCancel), showgrid);
    command2_->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* b : {command1_, command2_}) {
        // An auto-default button in a dialog would answer Enter itself; here that key belongs to
        // the grid's filter.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        gridButtons->addWidget(b);
    }
    gridBox->addLayout(gridButtons);
    body->addWidget(showgrid, 1);

    // The pager and the OK / cancel pictures, each with its caption below.
    auto* side = new QGridLayout;
    struct Pic {
        const char* name;
        const char* file;
        core::Message caption;
        const char* fallback;
    };
    static const Pic pics[] = {
        {"Image5", "top_2.png", msg::pickTop, "▲▲"},
        {"Image1", "back_2.png", msg::pickPageUp, "▲"},
        {"Image2", "next_2.png", msg::pickPageDown, "▼"},
        {"Image6", "bottom_2.png", msg::pickBottom, "▼▼"},
        {"Image4", "ok.png", core::msg::buttonOk, "○"},
        {"Image3", "del.png", core::msg::buttonCancel, "×"},
    };
    // Each picture takes two grid rows, the button and its caption below. The six entries fill
    // rows 0 to 11, and row 12 takes the spare height.
    int row = 0;
    for (const Pic& p : pics) {
        auto* b = new PictureButton(QString::fromLatin1(p.name), QString::fromLatin1(p.file),
                                    QString::fromUtf8(p.fallback), this);
        b->setFixedSize(64, 56);
        auto* caption = new QLabel(core::text(p.caption), this);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        side->addWidget(b, row, 0, Qt::AlignHCenter);
        side->addWidget(caption, row + 1, 0, Qt::AlignHCenter);
        row += 2;
    }
    side->setRowStretch(row, 1);
    body->addLayout(side);

    auto image = [this](const char* name) {
        return findChild<PictureButton*>(QLatin1String(name));
    };
    connect(image("Image5"), &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(image("Image6"), &QToolButton::clicked, this,
            [this] { moveTo(int(rows_.size()) - 1); });
    connect(image("Image1"), &QToolButton::clicked, this, [this] { page(Qt::Key_PageUp); });
    connect(image("Image2"), &QToolButton::clicked, this, [this] { page(Qt::Key_PageDown); });
    connect(image("Image4"), &QToolButton::clicked, this, [this] { choose(currentRow()); });
    connect(image("Image3"), &QToolButton::clicked, this, &Picklist::cancel);
    connect(command1_, &QPushButton::clicked, this, [this] { choose(currentRow()); });
    connect(command2_, &QPushButton::clicked, this, &Picklist::cancel);
    // One tap chooses; the second tap of a double tap finds the list closed.
    connect(grid1_, &QTableWidget::cellClicked, this, [this](int r, int) { choose(r); });

    // A starting row is scrolled to the top of the grid. With -1 no cell is current, so OK before
    // any tap answers empty text.
    if (startRow >= 0) {
        grid1_->setCurrentCell(startRow, 0);
        grid1_->scrollToItem(grid1_->item(startRow, 0), QAbstractItemView::PositionAtTop);
    } else {
        grid1_->setCurrentCell(-1, -1);
    }
    applyLayout(0, 0);
    start();
    grid1_->setFocus();
}

Picklist::~Picklist() = default;

// Zero means an unknown screen measure, as in the constructor's call, which gives 420 x 640. A
// 1024 x 768 screen gives 380 x 720, and a height of 600 gives 552.
void Picklist::applyLayout(int width, int height)
{
    // The list keeps to the height of the smallest screen and never covers a whole one.
    const int h = height > 0 ? std::min(height - 48, 720) : 640;
    const int w = width > 0 && width < 1280 ? 380 : 420;
    setFixedSize(w, h);
}

// Reads the current index and not the selection, which stays empty in a list without marking.
int Picklist::currentRow() const
{
    const QModelIndex i = grid1_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A row outside the list, such as -1 from currentRow, still closes as accepted, with empty text
// and pshowmark false; a blank row does the same. Callers therefore have to test the answer for
// emptiness and not rely on the dialog's result.
void Picklist::choose(int row)
{
    pkeyvalue = row >= 0 && row < rows_.size() ? rows_.at(row) : QString();
    pshowmark = !pkeyvalue.isEmpty();
    accept();
}

void Picklist::cancel()
{
    pkeyvalue.clear();
    pshowmark = false;
    reject();
}

// The range check also covers the bottom button on an empty list, which asks for row -1.
void Picklist::moveTo(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    grid1_->setCurrentCell(row, 0);
    grid1_->scrollToItem(grid1_->item(row, 0));
    grid1_->viewport()->update();
}

// Sends the grid a page key as if typed, so the table works out the page from its own visible
// height. The press passes through eventFilter, which lets it go on. sendEvent returns after
// delivery, so the event can live on the stack.
void Picklist::page(int key)
{
    grid1_->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid1_, &press);
    grid1_->viewport()->update();
}

bool Picklist::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid1_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Return is the main key and Enter the one on the number pad. Both are swallowed even
        // without a current row, so the key cannot travel on to the dialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (currentRow() >= 0)
                choose(currentRow());
            return true;
        }
    }
    return Stdforms::eventFilter(watched, e);
}

} // namespace memberpos::input
