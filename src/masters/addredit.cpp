/*
 * Lets an operator edit one level of the address tree in memory and write it back. The
 * double-click picks set countyKey_ and districtKey_, and both loadLevel and saveLevel work out
 * the parent from these keys, not from the texts in the boxes. Loaded rows live in AddrWorkModel:
 * cell editors and the screen keyboard change them through setData, clicks and Space through
 * toggle. saveLevel then hands the model's rows to saveAddrLevel. Toolbar images and lower buttons
 * call the same methods, and the event filter adds the picks, Space and the Down key that makes
 * rows.
 */
#include "masters/addredit.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "masters/messages.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/big5.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace memberpos::masters {

namespace {

// Width that setData passes to big5Cut. Only the three editable columns have one; a further column
// made editable in flags() needs a case here too, or its text would be cut to a width of 0.
int widthOf(int column)
{
    switch (column) {
    case AddrWorkModel::Name:
        return kAddrNameWidth;
    case AddrWorkModel::Areano:
        return kAddrAreanoWidth;
    case AddrWorkModel::Scoop:
        return kAddrScoopWidth;
    default:
        return 0;
    }
}

// One switch serves both reading in data and writing in setData. Tranmk is no member of AddrRow
// and would fall through to scoop, so both callers deal with the tick column before they come
// here.
QString& fieldOf(AddrRow& r, int column)
{
    switch (column) {
    case AddrWorkModel::Serno:
        return r.serno;
    case AddrWorkModel::Fatherno:
        return r.fatherno;
    case AddrWorkModel::Name:
        return r.name;
    case AddrWorkModel::Areano:
        return r.areano;
    default:
        return r.scoop;
    }
}

} // namespace

// --- the work list -------------------------------------------------------------------------

int AddrWorkModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a cell. A table's cells have none, and Qt expects 0
    // for them.
    return parent.isValid() ? 0 : int(rows_.size());
}

int AddrWorkModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AddrWorkModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const AddrWorkRow& w = rows_[std::size_t(index.row())];
    if (index.column() == Tranmk) {
        if (role == Qt::CheckStateRole)
            return w.tranmk ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Showing and editing use the same text, so an editor opens on what the cell displays, and
    // keyboard() reads it by EditRole. The const_cast only meets fieldOf's signature: the field is
    // copied into the QVariant and stays unchanged.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return fieldOf(const_cast<AddrRow&>(w.row), index.column());
    return {};
}

QVariant AddrWorkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const core::Message* headers[] = {&msg::colSerno,  &msg::colFatherno, &msg::colName,
                                             &msg::colAreano, &msg::colTranmk,   &msg::colScoop};
    return core::text(*headers[section]);
}

Qt::ItemFlags AddrWorkModel::flags(const QModelIndex& index) const
{
    // No cell gets ItemIsUserCheckable, so the view's delegate leaves the tick alone and the
    // clicked handler turns it through toggle. With that flag, a click on the check box would turn
    // the tick twice and leave it as it was.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Name || index.column() == Areano || index.column() == Scoop)
        f |= Qt::ItemIsEditable;
    return f;
}

// The tick column accepts only CheckStateRole and the text columns only EditRole. Any other role,
// a read-only column or a row outside the list gives false and no dataChanged.
bool AddrWorkModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return false;
    AddrWorkRow& w = rows_[std::size_t(index.row())];
    if (index.column() == Tranmk) {
        if (role != Qt::CheckStateRole)
            return false;
        w.tranmk = value.toInt() == Qt::Checked;
    } else {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        fieldOf(w.row, index.column()) = QString::fromStdString(
            text::big5Cut(value.toString().toStdString(), std::size_t(widthOf(index.column()))));
    }
    emit dataChanged(index, index);
    return true;
}

// The reset makes the view drop its current index and selection, so a moveTo that follows finds no
// valid index and starts in column 0.
void AddrWorkModel::setRows(std::vector<AddrWorkRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void AddrWorkModel::appendBlank()
{
    // The new row's number is the count before the insertion: with 3 rows, row 3 is announced as
    // both first and last. The announcement has to come before push_back, so that views see the
    // change in step with rowCount.
    beginInsertRows({}, int(rows_.size()), int(rows_.size()));
    rows_.push_back({});
    endInsertRows();
}

// Writes rows_ directly instead of going through setData, so it has to emit dataChanged itself for
// the view to redraw the cell.
void AddrWorkModel::toggle(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    rows_[std::size_t(row)].tranmk = !rows_[std::size_t(row)].tranmk;
    const QModelIndex i = index(row, Tranmk);
    emit dataChanged(i, i);
}

// --- the form --------------------------------------------------------------------------------

Addredit::Addredit(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("addredit"), parent)
{
    setWindowTitle(core::text(msg::addreditCaption));
    setPcondflag(framework::kEditing);
    resize(980, 680);

    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto addImage = [this, bar](const char* name, const QString& picture, const core::Message& m,
                                auto action) {
        auto* b = new input::PictureButton(QLatin1String(name), picture, core::text(m), this);
        b->setFixedSize(76, 52);
        // A caption stands in for a missing picture: small enough for four characters.
        QFont f = b->font();
        f.setPixelSize(15);
        b->setFont(f);
        // Pressing an image does not move the focus, so lastFocus_ still names the place being
        // worked in. It also means that a cell editor can still be open when an action starts.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, action);
        bar->addWidget(b);
        return b;
    };
    addImage("loadimage", QStringLiteral("loadbtn.jpg"), msg::buttonLoad, [this] { loadLevel(); });
    addImage("saveimage", QStringLiteral("savebtn.jpg"), msg::buttonSave, [this] { saveLevel(); });
    addImage("importimage", QStringLiteral("impbtn.jpg"), msg::buttonImport,
             [this] { openImport(); });
    addImage("convertimage", QStringLiteral("tranbtn.jpg"), msg::buttonConvert,
             [this] { openConversion(); });
    addImage("firstimage", QStringLiteral("topbtn.jpg"), msg::imageFirst, [this] { moveTo(0); });
    addImage("pageupimage", QStringLiteral("prevbtn.jpg"), msg::imagePageUp,
             [this] { page(false); });
    addImage("pagedownimage", QStringLiteral("nextbtn.jpg"), msg::imagePageDown,
             [this] { page(true); });
    addImage("lastimage", QStringLiteral("endbtn.jpg"), msg::imageLast,
             [this] { moveTo(model_->rowCount() - 1); });
    addImage("keyboardimage", QStringLiteral("keybtn.jpg"), msg::imageKeyboard,
             [this] { keyboard(); });
    addImage("helpimage", QStringLiteral("helpbtn.jpg"), msg::imageHelp, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::addreditCaption)}, this);
    });
    addImage("closeimage", QStringLiteral("exitbtn.jpg"), msg::buttonClose, [this] { reject(); });
    bar->addStretch(1);
    top->addLayout(bar);

    auto* title = new QLabel(core::text(msg::addreditTitle), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    top->addWidget(title);

    auto* boxes = new QGridLayout;
    auto box = [this, boxes](const core::Message& caption, int column, const char* name) {
        auto* label = new QLabel(core::text(caption), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setToolTip(core::text(msg::addreditBrowseTip));
        edit->setMinimumWidth(180);
        // The filter is active before county_, district_ and grid_ are all assigned. Those still
        // null match no watched object, so early events pass through without model_ being touched.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        boxes->addWidget(label, 0, column);
        boxes->addWidget(edit, 0, column + 1);
        return edit;
    };
    county_ = box(msg::addreditCounty, 0, "county");
    district_ = box(msg::addreditDistrict, 2, "district");
    boxes->setColumnStretch(4, 1);
    top->addLayout(boxes);
    for (const core::Message* m : {&msg::addreditHelp1, &msg::addreditHelp2, &msg::addreditHelp3}) {
        auto* help = new QLabel(core::text(*m), this);
        help->setWordWrap(true);
        top->addWidget(help);
    }

    model_ = new AddrWorkModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(30);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(AddrWorkModel::Serno, 80);
    grid_->setColumnWidth(AddrWorkModel::Fatherno, 90);
    grid_->setColumnWidth(AddrWorkModel::Name, 170);
    grid_->setColumnWidth(AddrWorkModel::Areano, 90);
    grid_->setColumnWidth(AddrWorkModel::Tranmk, 60);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == AddrWorkModel::Tranmk)
            model_->toggle(i.row());
    });
    top->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const core::Message& m, const char* name, auto action) {
        auto* b = new QPushButton(core::text(m), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter presses an auto-default button. With this off, Enter in one of the
        // boxes does not set off a load or a save.
        b->setAutoDefault(false);
        b->setMinimumSize(96, 36);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    load_ = button(msg::buttonLoad, "loadbutton", [this] { loadLevel(); });
    save_ = button(msg::buttonSave, "savebutton", [this] { saveLevel(); });
    import_ = button(msg::buttonImport, "importbutton", [this] { openImport(); });
    convert_ = button(msg::buttonConvert, "convertbutton", [this] { openConversion(); });
    buttons->addStretch(1);
    close_ = button(msg::buttonClose, "closebutton", [this] { reject(); });
    top->addLayout(buttons);

    // loadLevel enables this button once it has found rows, and saveLevel disables it again after
    // each attempt.
    save_->setEnabled(false);
    model_->appendBlank();
    // Keeps the target for keyboard(). Focus going to some other widget, or to none (now is null),
    // leaves the last target standing. A cell editor is a child of the grid's viewport and
    // disappears when editing ends, so the grid is remembered in its place.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == county_ || now == district_ || now == grid_)
            lastFocus_ = now;
        else if (now && now->parentWidget() == grid_->viewport())
            lastFocus_ = grid_; // a cell's editor
    });
    start(args);
}

// Destroying the unique_ptr set_ needs the complete type db::TableSet. Defined here, the
// destructor does not ask that of code that only includes the header.
Addredit::~Addredit() = default;

// Gives null when no image has this name.
input::PictureButton* Addredit::image(const char* name) const
{
    return findChild<input::PictureButton*>(QLatin1String(name));
}

// True means the event is used up: a double click that opens a pick does not also select a word in
// the box. What is not handled here goes on to Stdforms.
bool Addredit::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == county_) {
            pickCounty();
            return true;
        }
        if (watched == district_) {
            pickDistrict();
            return true;
        }
    }
    if (watched == grid_) {
        // The list is empty after a load without rows or a save answered with Yes. Entering the
        // grid then provides a row to type in; the event is passed on, because the grid still has
        // to take the focus.
        if (e->type() == QEvent::FocusIn && model_->rowCount() == 0)
            model_->appendBlank();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QModelIndex at = grid_->currentIndex();
            // Moving below the last row adds a new one.
            if (k->key() == Qt::Key_Down && (!at.isValid() || at.row() == model_->rowCount() - 1)) {
                // With 5 rows and the current cell in row 4, Down adds row 5 and goes to it in the
                // same column. Without a current cell the new row is entered in column 0. The row
                // must exist before model_->index can address it.
                model_->appendBlank();
                grid_->setCurrentIndex(
                    model_->index(model_->rowCount() - 1, at.isValid() ? at.column() : 0));
                return true;
            }
            if (k->key() == Qt::Key_Space && at.column() == AddrWorkModel::Tranmk) {
                model_->toggle(at.row());
                return true;
            }
        }
    }
    return Stdforms::eventFilter(watched, e);
}

// Text and key change together and only when something was picked; a cancelled pick keeps both.
// The key is the part that later loads and saves depend on.
void Addredit::pickCounty()
{
    if (const auto c = pickAddrLevel(session(), QString(), this)) {
        county_->setText(c->name);
        countyKey_ = c->serno;
    }
    focusDistrictAtEnd();
}

void Addredit::pickDistrict()
{
    // Under the county chosen; the top level while none is.
    if (const auto c = pickAddrLevel(session(), countyKey_, this)) {
        district_->setText(c->name);
        districtKey_ = c->serno;
    }
    focusDistrictAtEnd();
}

// Both picks end here, cancelled or not. Clearing the selection keeps the next typed character
// from replacing the name.
void Addredit::focusDistrictAtEnd()
{
    district_->setFocus();
    district_->deselect();
    district_->setCursorPosition(int(district_->text().size()));
}

// Replaces the whole work list with the rows under the chosen parent, all unticked. Edits not yet
// saved are lost, and this holds even if the new level turns out to be empty.
void Addredit::loadLevel()
{
    const std::vector<AddrRow> rows =
        addrChildren(session().connection(), addrParent(countyKey_, districtKey_));
    std::vector<AddrWorkRow> work;
    work.reserve(rows.size());
    for (const AddrRow& r : rows)
        work.push_back({r, false});
    model_->setRows(std::move(work));
    if (rows.empty()) {
        core::msgbox(core::text(msg::noRows));
        county_->setFocus();
        return;
    }
    save_->setEnabled(true);
    moveTo(0);
}

// Moving the focus to the grid makes the open editor commit its text through setData. This has to
// happen before model_->rows() is read below, or the last cell would be saved with its old text.
void Addredit::saveLevel()
{
    // A cell still being typed in is part of the save.
    if (QWidget* editor = QApplication::focusWidget();
        editor && editor->parentWidget() == grid_->viewport())
        grid_->setFocus();
    // Created at the first save and kept for later ones, so a form that never saves never makes
    // one.
    if (!set_)
        set_ = std::make_unique<db::TableSet>(session());
    core::msgbox(QStringLiteral("C") + core::text(msg::saving));
    const AddrSave saved =
        saveAddrLevel(*set_, addrParent(countyKey_, districtKey_), model_->rows());
    core::clearWaitWindows();
    save_->setEnabled(false);
    if (saved.status != AddrSave::Status::Saved) {
        core::msgbox(saved.message);
        moveTo(0);
        return;
    }
    // Yes keeps the form open with an empty list, ready for another level; any other answer closes
    // it.
    if (core::msgbox(core::text(msg::saveDone)) == core::kAnswerYes) {
        model_->setRows({});
        return;
    }
    reject();
}

void Addredit::openImport()
{
    // The import answers "1" once it has replaced the tree; this form then closes too, so
    // the next use starts from the new table.
    const std::optional<QString> answer = framework::openForm(QStringLiteral("addrtran"), {}, this);
    // Addrtran::run sets "1" only after a successful import. A cancelled or failed one leaves this
    // form open with its work list.
    if (answer && answer->trimmed() == QLatin1String("1"))
        reject();
}

void Addredit::openConversion()
{
    framework::openForm(QStringLiteral("addrtran2"), {}, this);
}

// Keeps the current column and limits the row to the last one. On an empty list the "last" image
// passes -1, which returns here at once.
void Addredit::moveTo(int row)
{
    if (row < 0 || model_->rowCount() == 0)
        return;
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
    grid_->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), column));
    grid_->scrollTo(grid_->currentIndex());
}

// Leaves the scrolling and the choice of the new row to the table's own key handling. Taking the
// focus first closes an open cell editor. sendEvent returns only after the event is handled, so
// the key can live on the stack.
void Addredit::page(bool down)
{
    grid_->setFocus();
    QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(grid_, &key);
}

// Writes to the place that last had the focus; before any of them had it, lastFocus_ is null and
// nothing happens. A keyboard closed without a value changes nothing. Text for a cell goes through
// setData and is cut to the field's width just like typed text.
void Addredit::keyboard()
{
    if (lastFocus_ == county_ || lastFocus_ == district_) {
        auto* box = static_cast<QLineEdit*>(lastFocus_);
        if (const auto v = input::kvkeyboard(box->text(), false, this))
            box->setText(v->toString());
        return;
    }
    if (lastFocus_ != grid_)
        return;
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid() || !(model_->flags(at) & Qt::ItemIsEditable))
        return; // the key, the parent and the tick are not typed in
    if (const auto v = input::kvkeyboard(at.data(Qt::EditRole), false, this))
        model_->setData(at, v->toString(), Qt::EditRole);
}

} // namespace memberpos::masters
