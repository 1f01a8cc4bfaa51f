/*
 * Shows the lines of a db::View in an editable table with buttons to insert, delete and copy a
 * row, and keeps the table's current cell and the view's position in step. LineGridModel reads and
 * writes the view's values, LineGrid turns keys, clicks and focus into calls on its owner Xbrowse,
 * and Xbrowse works on the view. Cells and lines change only while the form is adding or editing.
 * The row operations and appendPastEnd run inside changeLines, which reports failures and reads
 * the list into the grid again. Moving the current cell moves the view too, so code that sets the
 * focus or the current cell must expect the view's position to change.
 */
#include "framework/detailgrid.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/classlib_more.h"
#include "framework/errorboundary.h"
#include "framework/fieldbinder.h"
#include "framework/linekeys.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/text/rocdate.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace memberpos::framework {

namespace marks = core::marks;
using db::FieldType;
using db::Value;

namespace {

constexpr int kRowHeight = 25;
constexpr int kHeaderHeight = 25;

bool isNumber(FieldType t)
{
    return t == FieldType::Numeric || t == FieldType::Integer;
}

// A whole number as the field stores it.
Value numberFor(const db::FieldDef& f, std::int64_t n)
{
    if (f.type == FieldType::Numeric)
        return db::Decimal(n);
    return n;
}

std::int64_t wholeNumber(const Value& v)
{
    // A Numeric field holds a Decimal and an Integer field a plain integer; both come out as an
    // integer here.
    if (const auto* d = std::get_if<db::Decimal>(&v))
        return d->toInt();
    return db::asInt(v);
}

QChar dateType()
{
    return core::markChar(marks::date_type);
}

bool isFunctionKey(int key)
{
    // F2 is left out because it opens the look-up or the cell editor; F3 to F12 belong to the
    // form.
    return key >= Qt::Key_F3 && key <= Qt::Key_F12;
}

} // namespace

// Tries line_no before no, and passes over a field of either name that is not a number. Returns -1
// when the list has no line number, which callers take as nothing to number.
int lineNumberField(const db::View& list)
{
    for (const char* name : {"line_no", "no"}) {
        const int f = list.fieldIndex(name);
        if (f >= 0 && isNumber(list.field(f).type))
            return f;
    }
    return -1;
}

// ------------------------------------------------------------------ model

LineGridModel::LineGridModel(Xbrowse* owner) : QAbstractTableModel(owner), owner_(owner) {}

void LineGridModel::setView(db::View* view)
{
    view_ = view;
    // The field indexes belong to the view they were looked up in, so the same columns are
    // resolved again for the new one.
    setColumns(columns_);
}

void LineGridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    fields_.clear();
    // fields_ runs parallel to columns_: entry i is the view's field for column i, or -1 when
    // there is no view or no such field. Such a column stays empty and cannot be edited.
    for (const GridColumn& c : columns_)
        fields_.push_back(view_ ? view_->fieldIndex(c.field.toLower().toStdString()) : -1);
    // shown_ is the number of rows the table has been told about. It may lag behind the view's
    // fetched rows and must change only between the begin and end calls, or attached views lose
    // count.
    shown_ = view_ ? view_->fetchedRows() : 0;
    current_ = -1;
    endResetModel();
}

int LineGridModel::fieldOf(int column) const
{
    return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[size_t(column)] : -1;
}

// A model reset makes the grid forget its current cell, so Xbrowse sets it again after calling
// this.
void LineGridModel::reload()
{
    beginResetModel();
    shown_ = view_ ? view_->fetchedRows() : 0;
    current_ = -1;
    endResetModel();
}

// Brings the table up to date without a reset where it can, so the grid keeps its current cell and
// scroll position. With 10 rows shown and 12 fetched, rows 10 and 11 are announced as new and then
// all 12 as changed; with fewer rows than before it falls back to reload.
void LineGridModel::update()
{
    const int rows = view_ ? view_->fetchedRows() : 0;
    if (rows < shown_) {
        reload();
        return;
    }
    if (rows > shown_) {
        beginInsertRows({}, shown_, rows - 1);
        shown_ = rows;
        endInsertRows();
    }
    if (shown_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1));
}

// The current row is marked in the vertical header, so both the row left and the row reached are
// repainted. A row that is no longer shown is not announced.
void LineGridModel::setCurrentRow(int row)
{
    if (row == current_)
        return;
    const int before = current_;
    current_ = row;
    if (before >= 0 && before < shown_)
        emit headerDataChanged(Qt::Vertical, before, before);
    if (row >= 0 && row < shown_)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int LineGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int LineGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const
{
    const int f = fieldOf(index.column());
    // Rows past shown_ are refused because asking the view for a value beyond its fetched rows
    // makes it read on.
    if (!view_ || f < 0 || index.row() >= shown_)
        return {};
    const db::FieldDef& def = view_->field(f);
    const Value& v = view_->valueAt(index.row(), f);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (def.type) {
        case FieldType::Numeric:
            return QString::fromStdString(db::asDecimal(v).toString(def.decimals));
        case FieldType::Integer:
            return QString::number(db::asInt(v));
        case FieldType::Logical:
            // A logical field has no text; it shows as a tick box through the check state below.
            return {};
        case FieldType::Date:
            // Dates are held as yyyy-MM-dd text and only turned into the user's date format for
            // display; setData does the reverse.
            return text::formatDate(QDate::fromString(QString::fromStdString(db::asText(v)),
                                                      QStringLiteral("yyyy-MM-dd")),
                                    dateType());
        default:
            return QString::fromStdString(db::asText(v));
        }
    case Qt::CheckStateRole:
        if (def.type == FieldType::Logical)
            return db::asInt(v) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (isNumber(def.type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Turns what was typed into the field's own type and writes it to the view. False means the cell
// keeps its old value: for a locked column, an input that does not parse, or a value the view
// refuses.
bool LineGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int f = fieldOf(index.column());
    if (!view_ || f < 0 || index.row() >= shown_ || !owner_->columnEditable(index.column()))
        return false;
    const db::FieldDef& def = view_->field(f);
    Value stored;
    const QString typed = value.toString().trimmed();
    // A logical field is written only through its tick box, as 1 or 0; an edit of its text is
    // refused further down.
    if (role == Qt::CheckStateRole && def.type == FieldType::Logical) {
        stored = std::int64_t{value.toInt() == Qt::Checked ? 1 : 0};
    } else if (role != Qt::EditRole) {
        return false;
    } else {
        switch (def.type) {
        case FieldType::Numeric: {
            // A number cell takes only a number; anything else leaves the cell as it was.
            const auto d = typed.isEmpty() ? std::optional<db::Decimal>(db::Decimal())
                                           : db::Decimal::parse(typed.toStdString());
            if (!d)
                return false;
            stored = *d;
            break;
        }
        case FieldType::Integer: {
            bool ok = true;
            // An empty cell counts as zero; text that is no number, or one too large for 64 bits,
            // is refused.
            const qlonglong n = typed.isEmpty() ? 0 : typed.toLongLong(&ok);
            if (!ok)
                return false;
            stored = std::int64_t{n};
            break;
        }
        case FieldType::Logical:
            return false;
        case FieldType::Date: {
            const auto d = text::parseDate(typed, dateType());
            if (!d)
                return false;
            // A null date is a valid entry and is stored as empty text, unlike one that failed to
            // parse.
            stored = d->isNull() ? std::string()
                                 : d->toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            break;
        }
        default:
            // Text is stored as typed, spaces at the ends included; the trimmed copy serves only
            // numbers and dates.
            stored = value.toString().toStdString();
        }
    }
    try {
        // setValue writes to the view's current row, so the view has to stand on the edited row
        // first.
        view_->moveTo(index.row());
        view_->setValue(f, stored);
    } catch (const db::DbError& e) {
        core::msgbox(core::text(msg::valueMisfit).arg(QString::fromStdString(e.what())));
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int f = fieldOf(index.column());
    if (view_ && f >= 0 && owner_->columnEditable(index.column())) {
        // A logical column is checkable but not editable, so no text editor opens on it.
        // Xbrowse::looksUp tests the editable flag and so leaves such columns out as well.
        if (view_->field(f).type == FieldType::Logical)
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == current_ ? QStringLiteral("▶") : QString();
    if (section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const GridColumn& c = columns_[size_t(section)];
    return c.header.isEmpty() ? c.field : c.header;
}

bool LineGridModel::canFetchMore(const QModelIndex& parent) const
{
    // Also true when the view has already fetched rows that the table does not show yet, not only
    // when more wait in the database.
    return !parent.isValid() && view_ && (shown_ < view_->fetchedRows() || !view_->allFetched());
}

void LineGridModel::fetchMore(const QModelIndex& parent)
{
    // Without fields there is no field 0 to ask for, and asking for a value is what makes the view
    // read on.
    if (parent.isValid() || !view_ || view_->fieldCount() == 0)
        return;
    if (shown_ >= view_->fetchedRows())
        view_->valueAt(view_->fetchedRows(), 0); // reads the next rows of the view
    const int now = view_->fetchedRows();
    // The view had no further rows after all, and an empty insert must not be announced.
    if (now <= shown_)
        return;
    beginInsertRows({}, shown_, now - 1);
    shown_ = now;
    endInsertRows();
}

// ------------------------------------------------------------------ cell editor

bool LineGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && key->modifiers() == Qt::NoModifier && isFunctionKey(key->key())) {
            // The form is found while the editor is still in place, since closeEditor takes it
            // down. The typing is committed before the form acts, so that a save on a function key
            // includes the cell being edited.
            Stdforms* form = formOf(editor);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (form)
                form->handleFunctionKey(key->key());
            return true;
        }
    }
    auto* editor = qobject_cast<QWidget*>(object);
    QWidget* viewport = editor ? editor->parentWidget() : nullptr;
    // A cell editor is a child of the grid's viewport, so the grid is two parents up.
    if (auto* grid = qobject_cast<LineGrid*>(viewport ? viewport->parentWidget() : nullptr)) {
        const bool lookUpKey = (event->type() == QEvent::KeyPress &&
                                static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
                                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) ||
                               event->type() == QEvent::MouseButtonDblClick;
        // When the column has no look-up, the key or double-click goes on to the usual handling.
        if (lookUpKey && grid->lookUpFromEditor(editor))
            return true;
        // The picker taking the focus neither ends nor stores the typing: it stays open for
        // the code picked, or as typed when the picker is closed without one.
        if (event->type() == QEvent::FocusOut && grid->lookingUpFrom(editor))
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ------------------------------------------------------------------ grid widget

LineGrid::LineGrid(Xbrowse* owner) : QTableView(owner), owner_(owner)
{
    setObjectName(QStringLiteral("grid1"));
    setItemDelegate(new LineGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A mere change of current cell is not among the triggers, so moving with the arrows or Enter
    // opens no editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setShowGrid(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumWidth(18);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    setFocusPolicy(Qt::StrongFocus);
}

// Asks the owner for a look-up on the current cell with its editor still open. False when the
// column has none, and the event then goes its normal way.
bool LineGrid::lookUpFromEditor(QWidget* editor)
{
    const QModelIndex at = currentIndex();
    if (!owner_->looksUp(at))
        return false;
    // lookingUpFrom_ is set only while the signal is handled; eventFilter reads it to tell the
    // picker's focus change from a real one. The earlier value is put back so that nested look-ups
    // work, and the QPointer turns null if that editor is destroyed meanwhile.
    const QPointer<QWidget> before = lookingUpFrom_;
    lookingUpFrom_ = editor;
    emit owner_->lookUpWanted(at.row(), at.column(), editor);
    lookingUpFrom_ = before;
    return true;
}

// On a look-up column a double-click or F2 asks for the look-up and opens no editor, hence the
// null editor in the signal. Typing into the cell still opens one through the base class.
bool LineGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if ((trigger != DoubleClicked && trigger != EditKeyPressed) || !owner_->looksUp(index))
        return QTableView::edit(index, trigger, event);
    // The base still takes the double-click, so that the edit a first click on the current
    // cell put off is dropped and the release after it starts none, but opens no editor.
    const EditTriggers triggers = editTriggers();
    setEditTriggers(triggers & ~(DoubleClicked | EditKeyPressed));
    QTableView::edit(index, DoubleClicked, event);
    setEditTriggers(triggers);
    emit owner_->lookUpWanted(index.row(), index.column(), nullptr);
    return true;
}

void LineGrid::focusInEvent(QFocusEvent* e)
{
    // The flag is read and cleared before the base class runs, so it covers one focus change and
    // no later one.
    const bool closing = editorClosing_;
    editorClosing_ = false;
    QTableView::focusInEvent(e);
    // Coming back from the grid's own cell editor, a message box or another window is no
    // new entry into the grid.
    if (closing || e->reason() == Qt::PopupFocusReason ||
        e->reason() == Qt::ActiveWindowFocusReason)
        return;
    owner_->entered();
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class gives the focus back to the grid; that is no new entry.
    editorClosing_ = true;
    QTableView::closeEditor(editor, hint);
    // Cleared here as well, because closing an editor need not bring the focus back, and a flag
    // left set would hide the next real entry.
    editorClosing_ = false;
}

void LineGrid::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex at = currentIndex();
    if (e->modifiers() == Qt::NoModifier && at.isValid()) {
        switch (e->key()) {
        case Qt::Key_Down:
            // The last row shown is the end of the list only when nothing is left to fetch;
            // otherwise Down goes to the base class, which moves on.
            if (at.row() == model()->rowCount() - 1 && !model()->canFetchMore({}) &&
                owner_->editing()) {
                owner_->appendPastEnd();
                e->accept();
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter moves on to the next cell, at the end of a row to the next row.
            const int columns = model()->columnCount();
            // With 4 columns, Enter in column 3 of row 2 goes to column 0 of row 3. In the last
            // cell of the last row it is taken but moves nothing.
            if (at.column() + 1 < columns)
                setCurrentIndex(model()->index(at.row(), at.column() + 1));
            else if (at.row() + 1 < model()->rowCount())
                setCurrentIndex(model()->index(at.row() + 1, 0));
            e->accept();
            return;
        }
        default:
            break;
        }
    }
    QTableView::keyPressEvent(e);
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A model reset leaves no valid current cell; skipping it keeps the view where it was, so
    // refresh can return to that row.
    if (current.isValid())
        owner_->cellMoved(current.row(), current.column());
}

// ------------------------------------------------------------------ xbrowse

Xbrowse::Xbrowse(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("xbrowse1"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    model_ = new LineGridModel(this);
    grid_ = new LineGrid(this);
    grid_->setModel(model_);

    struct ButtonText {
        const char* name;
        core::Message tip;
        const char* picture;
        QStyle::StandardPixmap fallback;
    };
    static const ButtonText texts[3] = {
        {"scmdbtn1", {"插入一行", "Insert a row"}, "kvinst.bmp", QStyle::SP_FileDialogNewFolder},
        {"scmdbtn2", {"刪除一行", "Delete a row"}, "kvcutter.bmp", QStyle::SP_TrashIcon},
        {"scmdbtn3", {"覆製一行", "Copy a row"}, "kvcopy.bmp", QStyle::SP_FileDialogDetailedView},
    };
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(texts[i].name));
        b->setToolTip(core::text(texts[i].tip));
        b->setIcon(libraryPicture(QLatin1String(texts[i].picture), texts[i].fallback));
        b->setFixedSize(32, 32);
        // The buttons take no focus, so a click on one leaves it in the grid and does not count as
        // leaving and entering the lines.
        b->setFocusPolicy(Qt::NoFocus);
        buttons_[i] = b;
        side->addWidget(b);
    }
    side->addStretch();
    connect(buttons_[0], &QPushButton::clicked, this, [this] { insertRow(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { copyRow(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);
    // Comes last because it enables the buttons and refreshes the grid, which must exist by then.
    stateChanged();
}

void Xbrowse::setView(db::View* view)
{
    // A null view leaves the list name as it was, so lineList can still find the list by name in
    // the form's session.
    if (view)
        pbrowselect = QString::fromStdString(view->def().name);
    model_->setView(view);
    refresh();
}

void Xbrowse::setColumns(std::vector<GridColumn> columns)
{
    model_->setColumns(std::move(columns));
    // Widths are set after the model has its columns, as the header has no sections to size
    // before. A width of 0 or less keeps the default.
    for (int i = 0; i < static_cast<int>(model_->columns().size()); ++i)
        if (model_->columns()[size_t(i)].width > 0)
            grid_->setColumnWidth(i, model_->columns()[size_t(i)].width);
    refresh();
}

// Finds the list the row buttons work on. The view of that name open in the form's session comes
// first; the bound view serves when its name matches or no name is given. Null when neither fits,
// and changeLines then does nothing.
db::View* Xbrowse::lineList() const
{
    const std::string name = pbrowselect.trimmed().toLower().toStdString();
    Stdforms* form = formOf(this);
    if (form && form->hasSession())
        if (auto* v = form->session().get<db::View>(name))
            return v;
    db::View* bound = view();
    if (bound && (name.empty() || bound->def().name == name))
        return bound;
    return nullptr;
}

void Xbrowse::setRowButtonsVisible(bool visible)
{
    for (QPushButton* b : buttons_)
        b->setVisible(visible);
}

int Xbrowse::formState() const
{
    const Stdforms* form = formOf(this);
    // Without a form the grid counts as browsing and is therefore read-only.
    return form ? form->pcondflag() : kBrowsing;
}

bool Xbrowse::editing() const
{
    const int s = formState();
    return s == kAdding || s == kEditing;
}

bool Xbrowse::columnEditable(int column) const
{
    if (!editing())
        return false;
    // pbrowmark has one character per column, and 0 locks it: 101 locks the second column. Columns
    // beyond the end of the text stay editable.
    return column >= pbrowmark.size() || pbrowmark.at(column) != QLatin1Char('0');
}

void Xbrowse::setLookUpColumn(int column)
{
    if (std::find(lookUpColumns_.begin(), lookUpColumns_.end(), column) == lookUpColumns_.end())
        lookUpColumns_.push_back(column);
}

// True for a registered look-up column that can be edited at the moment, so no look-up starts
// while browsing or on a locked column.
bool Xbrowse::looksUp(const QModelIndex& index) const
{
    return index.isValid() &&
           std::find(lookUpColumns_.begin(), lookUpColumns_.end(), index.column()) !=
               lookUpColumns_.end() &&
           (model_->flags(index) & Qt::ItemIsEditable);
}

bool Xbrowse::event(QEvent* e)
{
    // The grid may be built before it sits inside its form, so the form is looked for again when
    // it is shown or gets another parent.
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange)
        attachForm();
    return QFrame::event(e);
}

void Xbrowse::attachForm()
{
    Stdforms* form = formOf(this);
    if (form == form_)
        return;
    // The old form's signals are dropped first, or its state changes would go on refreshing this
    // grid.
    if (form_)
        disconnect(form_, nullptr, this, nullptr);
    form_ = form;
    if (form_)
        connect(form_, &Stdforms::condflagChanged, this, [this] { stateChanged(); });
    stateChanged();
}

void Xbrowse::stateChanged()
{
    const bool on = editing();
    for (QPushButton* b : buttons_)
        b->setEnabled(on);
    // Saves and undos requery or revert the lines before the state changes.
    refresh();
}

// Reads the list again and puts the current cell back on the view's row. When the view has no row,
// or stands beyond the rows shown, no cell is made current.
void Xbrowse::refresh()
{
    model_->reload();
    db::View* v = view();
    if (v && v->hasRow() && v->position() < model_->rowCount()) {
        // pactivecol counts from 1, and the index is kept within the columns: with 4 columns, 9
        // gives index 3 and 0 gives index 0. The inner max keeps the upper bound from falling
        // below 0 when there are no columns.
        const int col = std::clamp(pactivecol - 1, 0, std::max(0, model_->columnCount() - 1));
        grid_->setCurrentIndex(model_->index(v->position(), col));
    }
}

void Xbrowse::refreshChanged()
{
    model_->update();
    db::View* v = view();
    if (v && v->hasRow() && v->position() < model_->rowCount()) {
        const int col = std::clamp(pactivecol - 1, 0, std::max(0, model_->columnCount() - 1));
        const QModelIndex at = model_->index(v->position(), col);
        // A grid put on a new current cell scrolls to it; one left on its cell is brought
        // back to it as a reloaded grid would be.
        if (at == grid_->currentIndex() && grid_->isVisible())
            grid_->scrollTo(at);
        grid_->setCurrentIndex(at);
    }
}

// Used after the lines were changed: the view's position leads, and the grid follows and scrolls
// to it even if the row was out of sight.
void Xbrowse::syncToView()
{
    db::View* v = view();
    model_->reload();
    if (!v || !v->hasRow())
        return;
    const int col = std::clamp(pactivecol - 1, 0, std::max(0, model_->columnCount() - 1));
    const QModelIndex at = model_->index(v->position(), col);
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
}

// Runs when the focus comes into the grid from elsewhere. While browsing it stays on the current
// row; while editing it starts from the top of the list, or adds a first line when the list is
// empty.
void Xbrowse::entered()
{
    attachForm();
    // The header's controls were left for the lines: what they hold is the header's
    // before a line takes its key from it.
    if (form_)
        form_->binder().write();
    db::View* v = view();
    if (!v)
        return;
    int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : v->position();
    try {
        if (editing()) {
            if (v->empty()) {
                appendPastEnd();
                // appendPastEnd has already put the grid on the new line.
                return;
            }
            v->first();
            grid_->scrollToTop();
            // pactiverow counts from 1 within the visible rows, which matches the row number once
            // the grid is scrolled to the top.
            row = std::clamp(pactiverow - 1, 0, model_->rowCount() - 1);
        }
    } catch (const db::DbError& e) {
        core::msgbox(errorMessage(e));
        return;
    }
    if (row < 0 || row >= model_->rowCount())
        return;
    const int col = std::clamp(pactivecol - 1, 0, std::max(0, model_->columnCount() - 1));
    grid_->setCurrentIndex(model_->index(row, col));
}

// Records the cell and moves the view to its row, so later reads and writes hit the line the user
// sees. With row 5 at the top, row 7 gives pactiverow 3 and pnowrecno 8.
void Xbrowse::cellMoved(int row, int column)
{
    pactivecol = column + 1;
    // rowAt gives -1 when no row lies at the top edge; the count then starts from row 0.
    const int top = grid_->rowAt(0);
    pactiverow = row - (top < 0 ? 0 : top) + 1;
    pnowrecno = row + 1;
    model_->setCurrentRow(row);
    if (db::View* v = view()) {
        try {
            v->moveTo(row);
        } catch (const db::DbError& e) {
            core::msgbox(errorMessage(e));
        }
    }
}

namespace {

// The next line key of a list's document, worked out before the line is added so that a
// document with no key left gets no line at all.
struct PlannedKey {
    // keyField is a field of the list, maxField one of its header. imaxno is the header's counter
    // as it stands once the key is taken.
    int keyField = -1;
    int maxField = -1;
    std::int64_t key = 0;
    std::int64_t imaxno = 0;
};

// Works out the next key without writing anything. Empty when automatic keys are off, or when the
// key field, the header row or its counter field is lacking; the line is then added without a key.
std::optional<PlannedKey> planKey(const Xbrowse& grid, const db::View& list)
{
    if (!grid.pautokey)
        return std::nullopt;
    PlannedKey p;
    p.keyField = list.fieldIndex(grid.pkeyfield.trimmed().toLower().toStdString());
    db::View* header = list.header();
    if (p.keyField < 0 || !header || !header->hasRow())
        return std::nullopt;
    p.maxField = header->fieldIndex(grid.pmaxfield.trimmed().toLower().toStdString());
    if (p.maxField < 0)
        return std::nullopt;
    p.imaxno = wholeNumber(header->value(p.maxField));
    p.key = framework::takeLineKey(p.imaxno, grid.pmaxkey);
    return p;
}

void applyKey(const std::optional<PlannedKey>& p, db::View& list)
{
    if (!p)
        return;
    db::View* header = list.header();
    // The header's counter and the line's key are written together, so the next plan starts from
    // the new counter. The key goes to the list's current line, which must be the new one.
    header->setValue(p->maxField, numberFor(header->field(p->maxField), p->imaxno));
    list.setValue(p->keyField, numberFor(list.field(p->keyField), p->key));
}

void showFailure(const std::exception& e)
{
    core::msgbox(errorMessage(e));
}

} // namespace

void Xbrowse::giveKey(db::View& list)
{
    applyKey(planKey(*this, list), list);
}

// The common frame for changes to the lines. It refuses outside editing, without a list, or
// without a current row where one is needed. The change returns the index of the line it added, or
// nothing if it added none.
bool Xbrowse::changeLines(db::View* list, bool needsRow,
                          const std::function<std::optional<int>(db::View*)>& change)
{
    if (!editing() || !list || (needsRow && !list->hasRow()))
        return false;
    try {
        const std::optional<int> added = change(list);
        // The grid is synced before rowAdded goes out, so receivers find it already on the new
        // line.
        syncToView();
        if (added)
            emit rowAdded(*added);
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        // The change may have stopped part way, so the grid is read again to show what the list
        // now holds.
        syncToView();
        return false;
    }
}

bool Xbrowse::appendPastEnd()
{
    return changeLines(view(), false, [this](db::View* v) -> std::optional<int> {
        // The key and the existing line numbers are gathered before the append, so the blank line
        // does not count among them and a failure here leaves the list as it was.
        const auto key = planKey(*this, *v);
        const int numberField = lineNumberField(*v);
        std::vector<framework::LinePosition> numbers;
        const int n = v->rowCount();
        if (numberField >= 0)
            for (int i = 0; i < n; ++i)
                numbers.push_back({0, db::asDecimal(v->valueAt(i, numberField))});
        const int at = v->append();
        applyKey(key, *v);
        if (numberField >= 0) {
            const db::FieldDef& f = v->field(numberField);
            const db::Decimal next = framework::nextLineNo(numbers);
            v->setValue(numberField,
                        f.type == FieldType::Numeric ? Value(next) : Value(next.toInt()));
        }
        return at;
    });
}

void Xbrowse::renumber(db::View& list)
{
    const int f = lineNumberField(list);
    if (f < 0)
        return;
    const int keep = list.position();
    const int n = list.rowCount();
    for (int i = 0; i < n; ++i) {
        list.moveTo(i);
        list.setValue(f, numberFor(list.field(f), i + 1));
    }
    if (keep >= 0)
        list.moveTo(keep);
}

void Xbrowse::focusColumn()
{
    // The focus goes to the grid that the column path names (this grid by default); the
    // column itself becomes the active one.
    QString path = pbrowcolname.trimmed();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    QString last = dot >= 0 ? path.mid(dot + 1) : path;
    int digits = 0;
    // The digits at the end of the last part give the column: page1.grid1.column3 means column 3
    // of page1.grid1. Without digits it is column 1, and without a dot the focus stays with this
    // grid.
    while (digits < last.size() && last.at(last.size() - 1 - digits).isDigit())
        ++digits;
    const int column = digits ? last.right(digits).toInt() : 1;
    QWidget* target = grid_;
    if (Stdforms* form = formOf(this); form && dot >= 0)
        if (QWidget* w = form->control(path.left(dot)))
            target = w;
    // Set before the focus moves, because entered reads it to choose the cell.
    pactivecol = std::max(1, column);
    target->setFocus(Qt::OtherFocusReason);
}

// Puts a blank line after the current one. With lines A, B, C and the view on A, B and C are taken
// out, a blank line is appended, and B and C follow again: A, blank, B, C.
bool Xbrowse::insertRow()
{
    return changeLines(lineList(), true, [this](db::View* list) -> std::optional<int> {
        const auto key = planKey(*this, *list);
        const int pos = list->position();
        const int n = list->rowCount();
        const int fields = list->fieldCount();
        // The lines after the current one go out and come back after the blank line, so
        // the list shows the new sequence and the save writes it as such.
        std::vector<std::vector<Value>> after;
        for (int i = pos + 1; i < n; ++i) {
            std::vector<Value> row;
            row.reserve(size_t(fields));
            for (int f = 0; f < fields; ++f)
                row.push_back(list->valueAt(i, f));
            after.push_back(std::move(row));
        }
        if (!after.empty()) {
            list->moveTo(pos + 1);
            // There is no move between the removals: the loop counts on the next line becoming
            // current each time.
            for (size_t i = 0; i < after.size(); ++i)
                list->remove();
        }
        list->append();
        // The key is given while the blank line is still current. The lines appended after it get
        // their old values back, their own keys included.
        applyKey(key, *list);
        for (const auto& row : after) {
            list->append();
            for (int f = 0; f < fields; ++f)
                list->setValue(f, row[size_t(f)]);
        }
        renumber(*list);
        list->moveTo(pos + 1);
        // The reload comes before the focus change, as entered picks its row by the model's row
        // count.
        model_->reload();
        focusColumn();
        // Gaining the focus can run entered, which goes to the first line, so the position is set
        // once more.
        list->moveTo(pos + 1);
        return pos + 1;
    });
}

bool Xbrowse::deleteRow()
{
    return changeLines(lineList(), true, [this](db::View* list) -> std::optional<int> {
        const int pos = list->position();
        list->remove();
        // Only a mark of 0 closes the gap in the numbers; with another mark the remaining lines
        // keep theirs.
        if (core::markChar(marks::renumber_lines) == QLatin1Char('0'))
            renumber(*list);
        model_->reload();
        focusColumn();
        // The line before the deleted one becomes current: deleting row 3 leads to row 2, deleting
        // row 0 to the new row 0. An empty list has nowhere to go.
        if (!list->empty())
            list->moveTo(std::max(pos - 1, 0));
        return std::nullopt;
    });
}

// Appends a copy of the current line at the end of the list. Memo fields start empty in the copy,
// and a list without a current row gets a blank line.
bool Xbrowse::copyRow()
{
    return changeLines(lineList(), false, [this](db::View* list) -> std::optional<int> {
        const auto key = planKey(*this, *list);
        const int fields = list->fieldCount();
        std::vector<Value> source;
        if (list->hasRow())
            for (int f = 0; f < fields; ++f)
                source.push_back(list->field(f).type == FieldType::Memo
                                     ? db::emptyValue(FieldType::Memo)
                                     : list->value(f));
        list->rowCount(); // the copy goes after every line, read or not
        const int at = list->append();
        for (int f = 0; f < static_cast<int>(source.size()); ++f)
            list->setValue(f, source[size_t(f)]);
        // Applied after the copied values, otherwise the copy would end up with the key of its
        // source.
        applyKey(key, *list);
        model_->reload();
        focusColumn();
        // The copy still carries its source's line number until this. The focus change may have
        // moved the view, so the move to the new line comes last.
        renumber(*list);
        list->moveTo(at);
        return at;
    });
}

} // namespace memberpos::framework
