/*
 * Shows database rows in a read-only grid and hands the key of the chosen row back to the form
 * around it. PickRows hides where rows come from: an open view, a scratch table or no list.
 * ViewRowsModel shows as many of them as it has announced to the grid, and grows downwards, or
 * upwards after a jump to the end. Showgrid turns clicks, keys and buttons into a choice that
 * passes through pickWith(), which fills pshowmark and pkeyvalue before closing the form.
 * Pickerform ties session, rows, rules and buttons together; the rules must be set before the
 * rows, and the view must outlive the grid. pickDistinctValue() fills a temporary list of codes
 * and opens a picker on it.
 */
#include "framework/showgrid.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/messages.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace memberpos::framework {

namespace {

const QColor kActiveRow(128, 255, 255);
const QColor kOtherRow(255, 255, 255);

// Plain text of a stored value, with no picture or date format applied. A value that is neither
// text, decimal nor integer, a null included, becomes empty text.
QString valueText(const db::Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    return {};
}

// A picture of the pictures folder of the working folder, or the style's own.
QIcon buttonPicture(const QString& file, QStyle::StandardPixmap fallback, const QStyle* style)
{
    // The check for an empty working folder matters because QDir takes an empty path as the
    // current directory, so a stray jpg folder there would otherwise be used.
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + file);
    if (!core::workDir().isEmpty() && QFile::exists(path))
        return QIcon(path);
    return style->standardIcon(fallback);
}

} // namespace

// --- the rows --------------------------------------------------------------------------------

PickRows::~PickRows() = default;

namespace {

// The rows of a view, from its first row on; or, after a jump to the end, from the view's
// current row to its last row: the view reads its last page only, and the current row
// stepping back reads the rows before, a page at a time (the view's positions are then
// counted from wherever the jump landed, so rows are found from the current row's).
class ViewPickRows final : public PickRows {
public:
    explicit ViewPickRows(db::View& view) : view_(view) {}
    int fieldIndex(std::string_view name) const override { return view_.fieldIndex(name); }
    const db::FieldDef& field(int index) const override { return view_.field(index); }
    // After a jump the view's own count no longer says what the grid may show, so the rows held
    // here are counted instead.
    int fetchedRows() const override { return atEnd_ ? held_ : view_.fetchedRows(); }
    // The rows held after a jump end at the view's last row, so there is never anything left to
    // fetch below them.
    bool allFetched() const override { return atEnd_ || view_.allFetched(); }
    void fetchMore() override
    {
        // Reading a cell is what makes the view fetch: asking for the last row of the next batch
        // pulls in all rows up to it. If 200 rows were fetched and kBatch were 100, row 299 would
        // be asked for. The value is dropped, but the read needs a field 0, hence the test of the
        // field count.
        if (!atEnd_ && !view_.allFetched() && view_.fieldCount() > 0)
            view_.valueAt(view_.fetchedRows() + ViewRowsModel::kBatch - 1, 0);
    }
    const db::Value& valueAt(int row, int field) override
    {
        if (!atEnd_)
            return view_.valueAt(row, field);
        // A reference is returned, so the empty value has to outlive the call; a static one does.
        static const db::Value none{std::string()};
        if (row < 0 || row >= held_)
            return none;
        // The current row is the earliest one read, and staged rows lie between it and the first
        // row shown. With 4 rows staged, row 0 of the grid is 4 after the current row; with none
        // staged it is the current row itself.
        return view_.valueAt(view_.position() + staged_ + row, field);
    }
    bool canJumpToEnd() const override
    {
        return !atEnd_ && !view_.allFetched() && view_.fieldCount() > 0;
    }
    void jumpToEnd() override
    {
        // If the view cannot go to its last row, nothing here changes and the rows stay counted
        // from the start.
        if (!canJumpToEnd() || !view_.last())
            return;
        atEnd_ = true;
        held_ = 1;
        staged_ = 0;
        moreBefore_ = true;
        // The rows of the last page: the jump read them already.
        held_ += readRowsBefore(db::View::kSeekRows - 1);
        // These rows were added to held_ directly, without showRowsBefore(), because the model
        // calls this inside a reset and has no row insertion to announce. The stage must be
        // emptied again or valueAt() would be off by that many rows.
        staged_ = 0;
    }
    bool jumpedToEnd() const override { return atEnd_; }
    void jumpToStart() override
    {
        if (!atEnd_)
            return;
        atEnd_ = false;
        // Both counts belong to the jumped state; from here on valueAt() passes row numbers
        // straight to the view, counted from its first row.
        held_ = staged_ = 0;
        view_.first();
    }
    bool canFetchBefore() const override { return atEnd_ && moreBefore_; }
    // Steps the view's current row back up to `count` times and stages what it finds. held_ is
    // left alone, so the grid's present row numbers still lead to the same data until
    // showRowsBefore() is called. This lets the model announce the insertion between the two
    // calls.
    int readRowsBefore(int count) override
    {
        int n = 0;
        while (n < count && view_.previous())
            ++n;
        // Fewer steps than asked means the first row of the view was reached, so canFetchBefore()
        // turns false. If exactly `count` rows were left, this shows only on the next call, which
        // finds none.
        if (n < count)
            moreBefore_ = false;
        staged_ += n;
        return n;
    }
    void showRowsBefore() override
    {
        held_ += staged_;
        staged_ = 0;
    }

private:
    // Borrowed, not owned: the view must stay open as long as these rows are in use.
    db::View& view_;
    bool atEnd_ = false;     // jumped to the end: the rows held run from the current row
    bool moreBefore_ = true; // a step back from the current row may find a row
    int held_ = 0;           // rows shown, ending at the view's last row
    int staged_ = 0;         // rows read before those shown, not shown yet
};

// Rows whose fields are a list the rows keep themselves.
class FieldListRows : public PickRows {
public:
    // The match is exact, so callers pass names trimmed and in lower case, as fieldKey() makes
    // them. An unknown name gives -1.
    int fieldIndex(std::string_view name) const override
    {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name == name)
                return int(i);
        return -1;
    }
    // An index out of range throws std::out_of_range, and so does the -1 of an unknown name once
    // it is cast to an unsigned size.
    const db::FieldDef& field(int index) const override { return fields_.at(std::size_t(index)); }

protected:
    std::vector<db::FieldDef> fields_;
};

// A scratch table read a page at a time after the last row read, in the order its rows
// were stored (record number on the embedded store, row address on the shared one: a
// scratch table is filled once and never updated while a picker lists it).
class ScratchPickRows final : public FieldListRows {
public:
    // Builds both page queries once and reads the first page at once, so a table that cannot be
    // read fails here, in the constructor, and not later while the grid is painting.
    ScratchPickRows(db::Connection& c, const std::string& table) : c_(c)
    {
        db::ResolvedTable t = db::resolveTable(c, table);
        fields_ = std::move(t.fields);
        const db::Dialect& d = c.dialect();
        const bool lite = c.engine() == db::Engine::Sqlite;
        // The identity is named apart: ORDER BY would take a bare "ctid" for the text
        // column of that name and list the rows in the text order of their tuple ids.
        std::string columns = lite ? "rowid" : "CAST(ctid AS text) AS mp_row_identity";
        // The row identity is column 0 of the result and the fields follow it, so field i is read
        // from column i + 1.
        for (const db::FieldDef& f : fields_)
            columns += ", " + d.quoteIdent(f.name);
        const std::string from = " FROM " + d.quoteIdent(t.table);
        const std::string order = lite ? " ORDER BY rowid" : " ORDER BY ctid";
        first_ =
            "SELECT " + columns + from + order + " LIMIT " + std::to_string(ViewRowsModel::kBatch);
        // The next page is found by the identity of the last row read, not by an offset, so the
        // rows already read are not walked through again for each page.
        after_ = "SELECT " + columns + from +
                 (lite ? " WHERE rowid > ?" : " WHERE ctid > CAST(? AS tid)") + order + " LIMIT " +
                 std::to_string(ViewRowsModel::kBatch);
        fetchMore();
    }
    int fetchedRows() const override { return int(rows_.size()); }
    bool allFetched() const override { return complete_; }
    void fetchMore() override
    {
        if (complete_)
            return;
        // No rows yet means there is no identity to continue from, so the first page has its own
        // query without a WHERE.
        auto cursor = rows_.empty() ? c_.query(first_) : c_.query(after_, {last_});
        int got = 0;
        while (cursor->next()) {
            // Overwritten by each row, so after the loop it holds the identity of the page's last
            // row, where the next page starts.
            last_ = cursor->value(0);
            std::vector<db::Value> row;
            row.reserve(fields_.size());
            for (std::size_t i = 0; i < fields_.size(); ++i)
                row.push_back(cursor->value(int(i) + 1));
            rows_.push_back(std::move(row));
            ++got;
        }
        // A short page marks the end. When the row count is an exact multiple of kBatch, one more
        // query is needed, which returns no rows and then sets the flag.
        complete_ = got < ViewRowsModel::kBatch;
    }
    const db::Value& valueAt(int row, int field) override
    {
        static const db::Value none{std::string()};
        // A row beyond those read pulls in pages until it is there or the table ends, so a far row
        // reads everything before it. A negative row skips the loop and gets the empty value
        // below.
        while (row >= int(rows_.size()) && !complete_)
            fetchMore();
        if (row < 0 || row >= int(rows_.size()) || field < 0 || field >= int(fields_.size()))
            return none;
        return rows_[std::size_t(row)][std::size_t(field)];
    }

private:
    db::Connection& c_;
    // Rows are kept once read, and the model refers to them by position, so this list only grows.
    std::vector<std::vector<db::Value>> rows_;
    std::string first_;
    std::string after_;
    // Identity of the last row read, bound to the placeholder of after_: a number on SQLite, the
    // tuple id as text on the other engine.
    db::Value last_;
    bool complete_ = false;
};

// No list at all: a look picker opened without a table.
class NoPickRows final : public FieldListRows {
public:
    // The fields are made up from the picker's columns so that names still resolve to an index.
    // Columns without a field name are left out, and since there are no rows the type and width
    // given here are never used for a value.
    explicit NoPickRows(const QList<PickColumn>& columns)
    {
        for (const PickColumn& c : columns)
            if (!c.field.trimmed().isEmpty())
                fields_.push_back(
                    {c.field.trimmed().toLower().toStdString(), db::FieldType::Char, 0, 0});
    }
    int fetchedRows() const override { return 0; }
    bool allFetched() const override { return true; }
    void fetchMore() override {}
    const db::Value& valueAt(int, int) override
    {
        static const db::Value none{std::string()};
        return none;
    }
};

// The one form in which names are compared and looked up here: trimmed and in lower case, so that
// " Code" and "CODE" both become "code".
std::string fieldKey(const QString& name)
{
    return name.trimmed().toLower().toStdString();
}

} // namespace

// The result keeps a reference to the view, so the caller must keep the view alive for as long as
// the rows exist.
std::unique_ptr<PickRows> viewRows(db::View& view)
{
    return std::make_unique<ViewPickRows>(view);
}

std::unique_ptr<PickRows> scratchRows(db::Connection& connection, const std::string& table)
{
    return std::make_unique<ScratchPickRows>(connection, table);
}

// An unknown field gives empty text instead of an error, so a misspelt name in a compute or answer
// function shows up as a blank.
db::Value PickRow::value(std::string_view field) const
{
    const int f = rows_.fieldIndex(field);
    return f < 0 ? db::Value{std::string()} : rows_.valueAt(row_, f);
}

QString PickRow::text(std::string_view field) const
{
    return valueText(value(field));
}

// The stored text filled up to the width of its field, for keys that are compared at full length.
// Fields that are not Char, or have no width, come back as stored, and an unknown field gives
// empty text.
QString PickRow::padded(std::string_view field) const
{
    const int f = rows_.fieldIndex(field);
    if (f < 0)
        return {};
    const db::FieldDef& def = rows_.field(f);
    const std::string stored = db::asText(rows_.valueAt(row_, f));
    if (def.type != db::FieldType::Char || def.width <= 0)
        return QString::fromStdString(stored);
    return QString::fromStdString(text::big5Pad(stored, std::size_t(def.width)));
}

// Only the length of the picture, its decimal point and whether it has a comma count; its other
// characters are not looked at. With "999,999.99", 10 characters and 2 decimals, 1234.56 becomes
// "1,234.56" with two blanks in front.
QString pictureText(const text::Decimal& value, const QString& picture)
{
    const qsizetype point = picture.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(picture.size() - point - 1);
    const bool commas = picture.contains(u',');
    const text::Decimal rounded = value.round(decimals);
    QString digits = QString::fromStdString(rounded.abs().toString(decimals));
    if (commas) {
        const qsizetype dot = digits.indexOf(u'.');
        qsizetype whole = dot < 0 ? digits.size() : dot;
        // Commas go in from the right, so an insertion does not shift the places still to come.
        // For 1234567 they are put at 4 and then at 1, giving "1,234,567"; the test at > 0 keeps a
        // comma from leading the number.
        for (qsizetype at = whole - 3; at > 0; at -= 3)
            digits.insert(at, u',');
    }
    // The sign is taken after rounding, so a small negative amount that rounds to zero shows no
    // minus.
    if (rounded.sign() < 0)
        digits.prepend(u'-');
    // A number too wide for its picture is shown as stars and never cut, as a cut number would
    // look like a valid one. The minus and the commas count too: -123 in the picture "999" gives
    // "***".
    if (digits.size() > picture.size())
        return QString(picture.size(), u'*');
    return digits.rightJustified(picture.size(), u' ');
}

ViewRowsModel::ViewRowsModel(db::View& view, QList<PickColumn> columns, QObject* parent)
    : ViewRowsModel(viewRows(view), std::move(columns), parent)
{
}

ViewRowsModel::ViewRowsModel(std::unique_ptr<PickRows> rows, QList<PickColumn> columns,
                             QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), columns_(std::move(columns))
{
    // Field names are resolved once here, so painting a cell needs no search by name. A column
    // without a field, or with one the rows do not know, keeps -1 and shows blank unless it has a
    // compute function.
    for (const PickColumn& c : columns_)
        fields_.append(c.field.trimmed().isEmpty() ? -1 : rows_->fieldIndex(fieldKey(c.field)));
    shown_ = rows_->fetchedRows();
}

int ViewRowsModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent is a cell, and cells have no rows below them. The
    // count is what was announced to the grid, which may lag behind what the source has read.
    return parent.isValid() ? 0 : shown_;
}

int ViewRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// The text of a cell by order of precedence: the column's compute function, then the date format
// for date fields, then the picture for numbers, then the plain value. A picture on a date field
// or on a text value therefore has no effect on the text.
QString ViewRowsModel::cellText(int row, int column) const
{
    if (row < 0 || row >= shown_ || column < 0 || column >= columns_.size())
        return {};
    const PickColumn& col = columns_[column];
    if (col.compute)
        return col.compute(PickRow(*rows_, row));
    const int field = fields_.value(column, -1);
    if (field < 0)
        return {};
    const db::Value& v = rows_->valueAt(row, field);
    const db::FieldDef& def = rows_->field(field);
    if (def.type == db::FieldType::Date) {
        // Dates arrive as ISO text and are shown in the style chosen by the date_type mark. A
        // blank date stays blank and is not sent through the parser.
        const QString iso = valueText(v);
        return iso.isEmpty() ? QString()
                             : text::formatDate(QDate::fromString(iso, Qt::ISODate),
                                                core::markChar(core::marks::date_type));
    }
    if (!col.picture.isEmpty()) {
        if (const auto* d = std::get_if<db::Decimal>(&v))
            return pictureText(*d, col.picture);
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return pictureText(db::Decimal(*i), col.picture);
    }
    return valueText(v);
}

// The plain stored value of the first column's field, which may differ from the cell's text when
// that column has a picture, a date or a compute function. It serves as the key when no answer
// function is set, and does not depend on rules_.keyColumn.
QString ViewRowsModel::keyText(int row) const
{
    const int field = fields_.value(0, -1);
    if (row < 0 || row >= shown_ || field < 0)
        return {};
    return valueText(rows_->valueAt(row, field));
}

QVariant ViewRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::BackgroundRole:
        return index.row() == active_ ? kActiveRow : kOtherRow;
    case Qt::TextAlignmentRole:
        if (!columns_.value(index.column()).picture.isEmpty())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ViewRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columns_.value(section).header;
    // The record mark: the current row is pointed at.
    return section == active_ ? QStringLiteral("▶") : QString();
}

// There is more to show in two cases: the source has read rows the model has not announced yet, or
// it can still read further.
bool ViewRowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && (shown_ < rows_->fetchedRows() || !rows_->allFetched());
}

void ViewRowsModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // The source is asked to read only when everything it holds is already shown; otherwise the
    // waiting rows are announced first, at no database cost.
    if (shown_ >= rows_->fetchedRows())
        rows_->fetchMore();
    const int target = rows_->fetchedRows();
    if (target <= shown_)
        return;
    // Qt requires the row count to change between the begin and end calls. With 60 rows shown and
    // 100 read, rows 60 to 99 are announced.
    beginInsertRows({}, shown_, target - 1);
    shown_ = target;
    endInsertRows();
}

// A jump gives every row a new number, which cannot be told as an insertion, so the whole model is
// reset around it. The reset also clears the grid's current cell, so callers have to set a new
// one.
void ViewRowsModel::resetRows(void (PickRows::*jump)())
{
    beginResetModel();
    ((*rows_).*jump)();
    shown_ = rows_->fetchedRows();
    active_ = -1;
    endResetModel();
}

bool ViewRowsModel::jumpToEnd()
{
    // False tells moveLast() that no shortcut exists and the rows must be read page by page.
    if (!rows_->canJumpToEnd())
        return false;
    resetRows(&PickRows::jumpToEnd);
    return true;
}

bool ViewRowsModel::jumpToStart()
{
    if (!rows_->jumpedToEnd())
        return false;
    resetRows(&PickRows::jumpToStart);
    return true;
}

int ViewRowsModel::fetchBefore()
{
    // The order matters: the rows are read first to learn their number, the insertion is
    // announced, and only then are they shown. Until showRowsBefore() runs, the old row numbers
    // still lead to the old data.
    const int n = rows_->readRowsBefore(kBatch);
    if (n == 0)
        return 0;
    beginInsertRows({}, 0, n - 1);
    rows_->showRowsBefore();
    shown_ += n;
    // The current row keeps its record but moves down by the rows put above it: row 2 becomes row
    // 62 when 60 arrive.
    if (active_ >= 0)
        active_ += n;
    endInsertRows();
    return n;
}

void ViewRowsModel::setActiveRow(int row)
{
    if (row == active_)
        return;
    const int before = active_;
    active_ = row;
    // Only the row left and the row entered are repainted, cells and record mark both. Either may
    // be -1, when there was or is no current row, and is then passed over.
    for (int r : {before, row}) {
        if (r >= 0 && r < shown_) {
            emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
            emit headerDataChanged(Qt::Vertical, r, r);
        }
    }
}

// Takes up the count of rows the source holds now and drops the current row; the source itself is
// not asked to read again.
void ViewRowsModel::reload()
{
    beginResetModel();
    shown_ = rows_->fetchedRows();
    active_ = -1;
    endResetModel();
}

// --- the grid ---------------------------------------------------------------------------------

Showgrid::Showgrid(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    grid1_ = new QTableView(this);
    grid1_->setObjectName(QStringLiteral("Grid1"));
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current row is shown by its colour and the record mark, not by a selection.
    grid1_->setSelectionMode(QAbstractItemView::NoSelection);
    grid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid1_->setWordWrap(false);
    QHeaderView* h = grid1_->horizontalHeader();
    h->setFixedHeight(25);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setStretchLastSection(true);
    h->setSectionsClickable(false);
    QHeaderView* v = grid1_->verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    // eventFilter() divides the height of the grid by this same section size to find out how many
    // rows make a page.
    v->setDefaultSectionSize(25);
    v->setFixedWidth(20);
    v->setSectionsClickable(false);
    // Keys reach eventFilter() before the table handles them, which is what lets Enter choose a
    // row and lets rows be read ahead of an upward move.
    grid1_->installEventFilter(this);

    command1_ = new QPushButton(this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setIcon(
        buttonPicture(QStringLiteral("kvsure.bmp"), QStyle::SP_DialogOkButton, style()));
    command2_ = new QPushButton(this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setIcon(
        buttonPicture(QStringLiteral("kvquit.bmp"), QStyle::SP_DialogCancelButton, style()));
    for (QPushButton* b : {command1_, command2_}) {
        b->setIconSize(QSize(32, 32));
        b->setMinimumSize(64, 44);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of them instead of following the grid's rules.
        b->setAutoDefault(false);
    }
    connect(command1_, &QPushButton::clicked, this, &Showgrid::pickCurrent);
    connect(command2_, &QPushButton::clicked, this, &Showgrid::cancel);
    // The rules are looked up at the moment of the click, so setRules() works although it is
    // called after this connection is made.
    connect(grid1_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (rules_.doubleClickChooses)
            pick(index.row());
    });
    connect(grid1_, &QTableView::clicked, this, &Showgrid::onClicked);
    // Scrolled to the top of the rows held after a jump to the end: the rows above come.
    connect(grid1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (model_ && value == grid1_->verticalScrollBar()->minimum() && model_->canFetchBefore())
            fetchBefore();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid1_, 1);
    layout->addLayout(buttons);
}

Showgrid::~Showgrid()
{
    // The model is a member and is destroyed before the base class deletes the child grid, so the
    // grid must let go of it first.
    grid1_->setModel(nullptr);
}

void Showgrid::setView(db::View& view, const QList<PickColumn>& columns)
{
    setRows(viewRows(view), columns);
}

// Can be called again to change the list. setRules() has to come before it, since the first
// current cell is placed in the key column.
void Showgrid::setRows(std::unique_ptr<PickRows> rows, const QList<PickColumn>& columns)
{
    auto model = std::make_unique<ViewRowsModel>(std::move(rows), columns);
    grid1_->setModel(model.get());
    model_ = std::move(model); // the old model goes only after the grid let go of it
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0)
            grid1_->setColumnWidth(c, columns[c].width);
        grid1_->setColumnHidden(c, columns[c].hidden);
    }
    // setModel() gives the grid a new selection model, so this connection must be made after it
    // and again on each call. It has to stand before setCurrentIndex() below, or the first row
    // would not be coloured and marked.
    connect(grid1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    if (model_->rowCount() > 0)
        grid1_->setCurrentIndex(model_->index(0, rules_.keyColumn));
}

void Showgrid::onCurrentChanged(const QModelIndex& current)
{
    if (model_)
        model_->setActiveRow(current.isValid() ? current.row() : -1);
}

void Showgrid::onClicked(const QModelIndex& index)
{
    if (!rules_.tapChooses || !model_ || !index.isValid())
        return;
    // A tap chooses on the key column and on columns marked as forwarding to it; on other columns
    // it only moves the current cell. Without a tap answer of its own, a tap gives the same answer
    // as the other ways of choosing.
    if (index.column() == rules_.keyColumn || model_->columns().value(index.column()).forwards)
        pickWith(index.row(), tapAnswer_ ? tapAnswer_ : answer_);
}

void Showgrid::pick(int row)
{
    pickWith(row, answer_);
}

// Every choice of a row ends here. A row out of range is ignored, which covers the -1 sent by
// Enter when there is no current cell.
void Showgrid::pickWith(int row, const std::function<QString(const PickRow&)>& answer)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    // The key as stored, not as the grid shows it.
    const QString key = answer ? answer(model_->rowAt(row)) : model_->keyText(row);
    grid1_->setCurrentIndex(model_->index(row, rules_.keyColumn));
    // Mark and key are filled in before done(), so they are in place when the dialog's caller goes
    // on. In a grid that has no such form around it, the signal alone carries the key.
    if (Stdforms* form = formOf(this)) {
        form->pshowmark = true;
        form->pkeyvalue = key;
        emit picked(key);
        form->done(QDialog::Accepted);
        return;
    }
    emit picked(key);
}

void Showgrid::pickCurrent()
{
    const QModelIndex current = grid1_->currentIndex();
    if (current.isValid()) {
        pick(current.row());
        return;
    }
    // The empty answer is for a list without rows only. When there are rows but no current cell,
    // the button does nothing, so the user has to point at a row first.
    if (!emptyAnswer_ || (model_ && model_->rowCount() > 0))
        return;
    if (Stdforms* form = formOf(this)) {
        // The dialog is accepted although no row was picked; pshowmark set to false is how the
        // caller can tell this from a real choice.
        form->pshowmark = false;
        form->pkeyvalue = *emptyAnswer_;
        form->done(QDialog::Accepted);
    }
}

void Showgrid::cancel()
{
    if (Stdforms* form = formOf(this)) {
        form->pshowmark = false;
        form->pkeyvalue = cancelValue_;
        form->done(QDialog::Rejected);
    }
}

void Showgrid::moveFirst()
{
    if (!model_)
        return;
    // After an earlier jump to the end, the rows held do not reach up to the first one, so the
    // source has to go back to its start before row 0 means the first record.
    model_->jumpToStart();
    if (model_->rowCount() == 0)
        return;
    // The column the user is in is kept. If jumpToStart() reset the model there is no current cell
    // any more, and the key column is taken.
    const int column =
        grid1_->currentIndex().isValid() ? grid1_->currentIndex().column() : rules_.keyColumn;
    grid1_->setCurrentIndex(model_->index(0, column));
    grid1_->scrollToTop();
}

void Showgrid::moveLast()
{
    if (!model_)
        return;
    // A long view shows its last page without reading the rows before it (they come as
    // the grid scrolls up to them); any other list is read to its end.
    if (!model_->jumpToEnd()) {
        // Also reached when the list was jumped to its end before: then nothing is left to fetch
        // and the loop ends at once.
        while (model_->canFetchMore({}))
            model_->fetchMore({});
    }
    if (model_->rowCount() == 0)
        return;
    const int column =
        grid1_->currentIndex().isValid() ? grid1_->currentIndex().column() : rules_.keyColumn;
    grid1_->setCurrentIndex(model_->index(model_->rowCount() - 1, column));
    grid1_->scrollToBottom();
}

void Showgrid::fetchBefore()
{
    QScrollBar* bar = grid1_->verticalScrollBar();
    const int top = bar->value();
    const int n = model_->fetchBefore();
    if (n == 0)
        return;
    // The layout is brought up to date now so that the scroll bar's range includes the new rows;
    // otherwise setValue() would be held at the old maximum.
    grid1_->doItemsLayout();
    // The bar's value is used as a row number here. With the bar at 0 and 40 rows added it goes to
    // 40, so the rows in sight stay where they were, and the bar leaves its minimum, which would
    // call for yet more rows.
    bar->setValue(top + n);
}

// Sends the grid a real page key, so the buttons go through eventFilter() and the table's own
// paging just as the keyboard does, including the reading of rows above.
void Showgrid::page(bool down)
{
    grid1_->setFocus();
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(grid1_, &press);
}

bool Showgrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid1_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Up or a page up within a page of the first row held reads the rows above first.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_PageUp) && model_ &&
            model_->canFetchBefore()) {
            const int pageRows = grid1_->viewport()->height() /
                                 std::max(1, grid1_->verticalHeader()->defaultSectionSize());
            // The rows are added before the table handles the key, so the move can run straight
            // into them. A grid 500 pixels high with rows of 25 shows 20 rows, so being at row 20
            // or above sets off the read.
            if (grid1_->currentIndex().row() <= pageRows)
                fetchBefore();
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QModelIndex current = grid1_->currentIndex();
            // With enterOnKeyOnly set, Enter counts only while the current cell is in the key
            // column.
            if (rules_.enterChooses &&
                (!rules_.enterOnKeyOnly ||
                 (current.isValid() && current.column() == rules_.keyColumn)))
                pick(current.isValid() ? current.row() : -1);
            // Enter ends here even if it chose nothing, so the table does not act on it in its own
            // way.
            return true;
        }
    }
    return QFrame::eventFilter(watched, e);
}

// --- the selection dialog ---------------------------------------------------------------------

Pickerform::Pickerform(const QString& name, const QString& viewName,
                       const QList<PickColumn>& columns, const QVariantList& args, QWidget* parent)
    : Stdforms(name, parent)
{
    setPcondflag(kEditing);
    resize(520, 440);
    pkeyvalue = args.value(0).toString();
    // The session owns the view; view_ is merely a pointer to it and is valid as long as session_
    // lives.
    session_ = std::make_unique<db::Session>(db::defaultConnection());
    const std::string viewKey = viewName.trimmed().toLower().toStdString();
    view_ = &session_->add(viewKey, std::make_unique<db::View>(session_->connection(), viewKey));
    // The list reads only the fields it shows: a wide table pages far faster.
    std::vector<std::string> shown;
    for (const PickColumn& c : columns)
        if (view_->fieldIndex(c.field.trimmed().toLower().toStdString()) >= 0)
            shown.push_back(c.field.trimmed().toLower().toStdString());
    // The field list and the start key go in before requery(), and the grid gets the view after
    // it, because the model takes its first row count when it is built.
    view_->readOnly(shown);
    view_->setParameter(pkeyvalue.toStdString());
    view_->requery();
    showgrid1_ = new Showgrid(this);
    showgrid1_->setObjectName(QStringLiteral("showgrid1"));
    showgrid1_->setView(*view_, columns);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(showgrid1_);
    setFocusProxy(showgrid1_->grid1());
    start({});
}

// The picker described by a spec. spec_ is filled in by this constructor and not by the other one,
// and reject() uses that to tell the two kinds apart.
Pickerform::Pickerform(const PickerSpec& spec, const QVariantList& args, QWidget* parent)
    : Stdforms(spec.name, parent), spec_(spec)
{
    setPcondflag(kEditing);
    setWindowTitle(spec.caption);
    // No title bar and no close box: a picker is left by a choice or a cancel only.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(spec.size);
    pxytype = 5;
    session_ = std::make_unique<db::Session>(db::defaultConnection());
    std::unique_ptr<PickRows> rows;
    if (spec.family == PickerFamily::Seek) {
        // The start key is the view's parameter; the list starts at the first row whose
        // key sorts at or after it (every row for a blank key).
        pkeyvalue = args.value(0).toString();
        const std::string viewKey = fieldKey(spec.viewName);
        view_ =
            &session_->add(viewKey, std::make_unique<db::View>(session_->connection(), viewKey));
        view_->setParameter(pkeyvalue.toStdString());
        view_->requery();
        rows = viewRows(*view_);
    } else {
        // The key starts out as the cancel value, because this family has no start key to show.
        pkeyvalue = spec.imageCancelValue;
        // The caller passes the name of the scratch table at the position the spec gives. A
        // missing argument reads as empty text, and the picker then opens with an empty grid.
        const QString table = args.value(spec.tableArgument).toString().trimmed();
        if (!table.isEmpty())
            rows = scratchRows(session_->connection(), db::aliasOf(table.toStdString()));
    }

    auto* title = new QLabel(spec.title, this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    showgrid1_ = new Showgrid(this);
    showgrid1_->setObjectName(QStringLiteral("showgrid1"));
    ChooseRules rules;
    rules.keyColumn = spec.keyColumn;
    if (spec.choice == PickerChoice::Tap) {
        rules.tapChooses = true;
        rules.doubleClickChooses = spec.doubleClickChooses;
        rules.enterChooses = spec.enterChooses;
    } else {
        // When the choice is not by tap, a tap only moves to a row, and double click and Enter
        // both choose, whatever the spec's own two flags say.
        rules.tapChooses = false;
        rules.doubleClickChooses = true;
        rules.enterChooses = true;
    }
    rules.enterOnKeyOnly = true;
    // Must come before setRows() below, which puts the first current cell in rules.keyColumn.
    showgrid1_->setRules(rules);
    showgrid1_->setCancelValue(spec.buttonCancelValue);
    showgrid1_->setEmptyAnswer(spec.emptyResult);
    if (!spec.okControls) {
        showgrid1_->command1()->hide();
        showgrid1_->command1()->setEnabled(false);
    }
    if (spec.result) {
        showgrid1_->setAnswer(spec.result);
    } else {
        const std::string keyField = fieldKey(spec.columns.value(spec.keyColumn).field);
        const int width = spec.resultWidth;
        // The field name and width are captured by value, since this function is called long after
        // the constructor has ended. A width of 0 or less means the key is padded to its field's
        // own width.
        showgrid1_->setAnswer([keyField, width](const PickRow& row) {
            if (width <= 0)
                return row.padded(keyField);
            return QString::fromStdString(
                text::big5Pad(db::asText(row.value(keyField)), std::size_t(width)));
        });
    }
    if (spec.tapResult)
        showgrid1_->setTapAnswer(spec.tapResult);
    if (rows)
        showgrid1_->setRows(std::move(rows), spec.columns);
    else // no list selected: an empty grid with the picker's columns
        showgrid1_->setRows(std::make_unique<NoPickRows>(spec.columns), spec.columns);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(title);
    layout->addWidget(showgrid1_, 1);
    // Needs the layout and showgrid1_ to exist already: it appends to the one and connects its
    // buttons to the other.
    buildImages();
    setFocusProxy(showgrid1_->grid1());
    start({});
}

void Pickerform::buildImages()
{
    auto* row = new QHBoxLayout;
    // Makes one picture button and adds it to the row. If its picture file is absent the caption
    // becomes the button's text, so the button can still be recognised.
    auto image = [this, row](const char* name, const QString& picture, const QString& caption) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + picture);
        if (!core::workDir().isEmpty() && QFile::exists(path)) {
            b->setIcon(QIcon(path));
            b->setIconSize(QSize(40, 40));
            b->setToolTip(caption);
        } else {
            b->setText(caption);
        }
        b->setMinimumSize(64, 44);
        b->setAutoDefault(false);
        // Without focus of its own, a button leaves the keyboard in the grid, and the keys go on
        // working after a click.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    const PickerImages& im = spec_->images;
    Showgrid* g = showgrid1_;
    const PickerSpec& s = *spec_;
    // Buttons appear in the order they are created, so the first and last buttons are made by two
    // separate tests, with the page buttons between them.
    if (s.firstLastMoves)
        connect(image("firstimage", im.first, QStringLiteral("最前")), &QPushButton::clicked, g,
                &Showgrid::moveFirst);
    if (s.pageMoves) {
        connect(image("pageupimage", im.pageUp, QStringLiteral("上頁")), &QPushButton::clicked, g,
                [g] { g->page(false); });
        connect(image("pagedownimage", im.pageDown, QStringLiteral("下頁")), &QPushButton::clicked,
                g, [g] { g->page(true); });
    }
    if (s.firstLastMoves)
        connect(image("lastimage", im.last, QStringLiteral("最後")), &QPushButton::clicked, g,
                &Showgrid::moveLast);
    row->addStretch(1);
    if (s.okControls)
        connect(image("okimage", im.ok, QStringLiteral("確定")), &QPushButton::clicked, g,
                &Showgrid::pickCurrent);
    // This button goes through reject() and leaves the spec's imageCancelValue as the key, while
    // the grid's own Command2 leaves buttonCancelValue.
    connect(image("cancelimage", im.cancel, QStringLiteral("放棄")), &QPushButton::clicked, this,
            &Pickerform::reject);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    if (!spec_->moveButtons)
        return;
    auto* moves = new QHBoxLayout;
    auto button = [this, moves](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(64, 44);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        moves->addWidget(b);
        return b;
    };
    if (s.pageMoves) {
        connect(button("pageupbutton", QStringLiteral("上頁")), &QPushButton::clicked, g,
                [g] { g->page(false); });
        connect(button("pagedownbutton", QStringLiteral("下頁")), &QPushButton::clicked, g,
                [g] { g->page(true); });
    }
    if (s.firstLastMoves) {
        connect(button("firstbutton", QStringLiteral("最前")), &QPushButton::clicked, g,
                &Showgrid::moveFirst);
        connect(button("lastbutton", QStringLiteral("最後")), &QPushButton::clicked, g,
                &Showgrid::moveLast);
    }
    moves->addStretch(1);
    // The picture row was added last, so count - 1 puts these buttons just above it: with title,
    // grid and pictures, count is 3 and the new row goes in at 2.
    static_cast<QVBoxLayout*>(layout())->insertLayout(layout()->count() - 1, moves);
}

// Child widgets are otherwise deleted by the QWidget destructor, which runs after the members are
// gone, session_ among them. That is why the grid is deleted by hand.
Pickerform::~Pickerform()
{
    // The grid reads the view: it goes before the session closes the view.
    delete showgrid1_;
    showgrid1_ = nullptr;
}

// Only pickers that list a view have one; on a picker of a scratch table, or of no table, this
// throws std::logic_error.
db::View& Pickerform::view() const
{
    if (!view_)
        throw std::logic_error("this picker lists no view");
    return *view_;
}

// Null when the spec left that button out, so callers have to check the result.
QPushButton* Pickerform::image(const char* objectName) const
{
    return findChild<QPushButton*>(QLatin1String(objectName));
}

// Also the way out by the Esc key, which QDialog sends here. A picker without a spec keeps
// pkeyvalue as it stands.
void Pickerform::reject()
{
    if (spec_) {
        pshowmark = false;
        pkeyvalue = spec_->imageCancelValue;
    }
    Stdforms::reject();
}

PickerSpec pickerSpec(const QString& name, const QString& caption, const QString& title,
                      PickerFamily family, PickerChoice choice)
{
    PickerSpec s;
    s.name = name;
    s.caption = caption;
    s.title = title;
    s.family = family;
    s.choice = choice;
    return s;
}

void registerPickerForm(const QString& name, const QString& viewName,
                        const QList<PickColumn>& columns, const QString& caption)
{
    // A picker whose rows cannot be read is not opened; the error boundary tells the user.
    registerForm(name, [=](QWidget* parent, const QVariantList& args) -> Stdforms* {
        auto* form = new Pickerform(name, viewName, columns, args, parent);
        form->setWindowTitle(caption);
        return form;
    });
}

void registerPickerForm(const PickerSpec& spec)
{
    registerForm(spec.name, [spec](QWidget* parent, const QVariantList& args) -> Stdforms* {
        // A failure to read the rows shows up as an exception from the constructor. It is reported
        // here and the null result means that no form was opened.
        try {
            return new Pickerform(spec, args, parent);
        } catch (const std::exception& e) {
            core::msgbox(errorMessage(e));
            return nullptr;
        }
    });
}

// The spec is made anew at each opening, not at registration, so it follows whatever makeSpec
// reads at that time. An error thrown by makeSpec is reported just like one from the picker.
void registerPickerForm(const QString& name, std::function<PickerSpec()> makeSpec)
{
    registerForm(
        name,
        [makeSpec = std::move(makeSpec)](QWidget* parent, const QVariantList& args) -> Stdforms* {
            try {
                return new Pickerform(makeSpec(), args, parent);
            } catch (const std::exception& e) {
                core::msgbox(errorMessage(e));
                return nullptr;
            }
        });
}

// Lets the user pick one of the different values a table has in a field. A table without values, a
// cancelled picker and a blank answer all give nullopt; a field that does not exist throws.
std::optional<QString> pickDistinctValue(db::Session& session, const QString& table,
                                         const QString& field, const QString& pickerName,
                                         QWidget* parent, int tableArgument, bool keepBlank)
{
    db::Connection& c = session.connection();
    const std::string source = fieldKey(table);
    const std::string code = fieldKey(field);
    // The field's definition is needed and not just its name, because both temporary tables are
    // created with a column of the same kind.
    const db::TableDef* def = c.table(source);
    const db::FieldDef* codeDef = nullptr;
    if (def) {
        for (const db::FieldDef& f : def->fields)
            if (f.name == code)
                codeDef = &f;
    }
    if (!codeDef)
        throw db::DbError(db::DbError::Kind::NotFound, "no field " + code + " in " + source);
    const db::Dialect& d = c.dialect();
    const std::string col = d.quoteIdent(code);
    // The copy of the table in code order; an empty table offers nothing to pick.
    const db::ScopedTempCursor copyCursor(
        session, core::tempfile(QStringLiteral("C")).toStdString(), {*codeDef});
    const std::string& copy = copyCursor.name();
    // Each value once, from the next greater one each time: an index on the field answers
    // each step by a seek, so a table of many rows and few values is not read whole.
    const std::string src = d.quoteIdent(source);
    // Each step takes the smallest value greater than the last one. For A, A, B, C it yields A, B,
    // C and then a null, which stops the recursion and is filtered out by the outer WHERE. An
    // empty table yields just the null, so nothing is inserted; null fields are never listed, as
    // min() skips them.
    c.exec("WITH RECURSIVE k(v) AS (SELECT min(" + col + ") FROM " + src +
           " UNION ALL SELECT (SELECT min(" + col + ") FROM " + src + " WHERE " + col +
           " > k.v) FROM k WHERE k.v IS NOT NULL) INSERT INTO " + d.quoteIdent(copy) + " (" + col +
           ") SELECT v FROM k WHERE v IS NOT NULL ORDER BY " + d.machineOrder("v"));
    // Counted before blank codes are removed, so the message comes up for a table without values;
    // a table that has blank codes only opens an empty picker instead.
    if (db::asInt(c.scalar("SELECT count(*) FROM " + d.quoteIdent(copy)).value_or(db::Value{})) ==
        0) {
        core::msgbox(core::text(msg::noData));
        return std::nullopt;
    }
    // One row per code, the first of each, in code order, without the blank code.
    const db::ScopedTempCursor listCursor(
        session, core::tempfile(QStringLiteral("C")).toStdString(), {*codeDef});
    const std::string& list = listCursor.name();
    // The order of insertion is what the user sees, because a picker of a scratch table lists rows
    // in the order they were stored.
    c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + col + ") SELECT " + col + " FROM " +
           d.quoteIdent(copy) + " GROUP BY " + col + " ORDER BY " + d.machineOrder(col));
    if (!keepBlank)
        c.exec("DELETE FROM " + d.quoteIdent(list) + " WHERE " + col + " = ''");
    QVariantList args;
    // Blank arguments fill the places before the table name, so that it lands where the picker's
    // spec looks for it. With tableArgument 2 the list is two blanks and then the name.
    while (args.size() < tableArgument)
        args.append(QString());
    args.append(QString::fromStdString(list));
    // Both temporary cursors are still in scope during this call, which matters because the picker
    // reads the list while it is open.
    std::optional<QString> answer = openForm(pickerName, args, parent);
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace memberpos::framework
