/*
 * Shows the function rights of one account as a grid of check boxes over a view handed in by the
 * caller. A tap goes from the delegate to the model's setData and straight into the view's row, so
 * the window holds no second copy of the grants. The text field usright is not touched by a tap;
 * done() has the model rebuild it from the boxes before the window closes. Whether boxes can be
 * changed is asked of the form at each use, through the callback given to the model.
 */
#include "users/chgfunauth.h"

#include "core/accounts.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "users/account_cells.h"
#include "users/messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace memberpos::users {

namespace {

// The position is the link between the tables: grant column i shows kGrantFields[i] under
// kGrantHeaders[i], and rebuildRights passes the flags on in this same order. Moving an entry in
// one place alone would put a tick under the wrong heading.
constexpr const char* kGrantFields[FunctionRightsModel::kGrantColumns] = {
    "ok0", "ok1", "ok2", "ok3", "ok4", "ok5", "ok6"};
constexpr const char* kGrantHeaders[FunctionRightsModel::kGrantColumns] = {
    "可用", "新增", "查詢", "修改", "刪除", "列印", "調整"};

} // namespace

// The row count is taken once here, so rows added to or removed from the view later are not
// noticed. The view is borrowed and must outlive the model; a null view gives an empty grid.
FunctionRightsModel::FunctionRightsModel(db::View* rows, std::function<bool()> editable,
                                         QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), editable_(std::move(editable))
{
    // An account has at most one row per function: the grid holds them all at once.
    count_ = rows_ ? rows_->rowCount() : 0;
}

int FunctionRightsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

int FunctionRightsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFirstGrantColumn + kGrantColumns;
}

QVariant FunctionRightsModel::data(const QModelIndex& index, int role) const
{
    if (!rows_ || !index.isValid() || index.row() >= count_)
        return {};
    const int column = index.column();
    if (column < kFirstGrantColumn) {
        if (role != Qt::DisplayRole)
            return {};
        const int f = rows_->fieldIndex(column == 0 ? "funno" : "funname");
        return QString::fromStdString(db::asText(rows_->valueAt(index.row(), f)));
    }
    // Grant columns answer the check role alone, with no text; a valid check state is what makes
    // CentredCheckDelegate draw a box. Any non-zero value counts as ticked.
    if (role != Qt::CheckStateRole)
        return {};
    const int f = rows_->fieldIndex(kGrantFields[column - kFirstGrantColumn]);
    return db::asInt(rows_->valueAt(index.row(), f)) ? Qt::Checked : Qt::Unchecked;
}

bool FunctionRightsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // moveTo stands last in the chain because it shifts the view's current row: a refused change
    // leaves that row where it was, and setValue below writes to the row just moved to.
    if (!rows_ || !index.isValid() || role != Qt::CheckStateRole ||
        index.column() < kFirstGrantColumn || !editable_() || !rows_->moveTo(index.row()))
        return false;
    rows_->setValue(kGrantFields[index.column() - kFirstGrantColumn],
                    std::int64_t{value.toInt() == Qt::Checked ? 1 : 0});
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags FunctionRightsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() >= kFirstGrantColumn && editable_())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant FunctionRightsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == 0)
        return QStringLiteral("代號");
    if (section == 1)
        return QStringLiteral("功能名稱");
    if (section - kFirstGrantColumn < kGrantColumns)
        return QString::fromUtf8(kGrantHeaders[section - kFirstGrantColumn]);
    return {};
}

// Brings usright into line with the boxes for every row, as setData changes only the single grant
// field.
void FunctionRightsModel::rebuildRights()
{
    if (!rows_)
        return;
    // Field positions are looked up once, ahead of the loop over the rows.
    int grants[kGrantColumns];
    for (int g = 0; g < kGrantColumns; ++g)
        grants[g] = rows_->fieldIndex(kGrantFields[g]);
    const int usright = rows_->fieldIndex("usright");
    for (int r = 0; r < count_; ++r) {
        // A row with ok0 = 1, ok1 = 0, ok2 = 1 and zeros after gives true, false, true and then
        // false throughout.
        std::array<bool, kGrantColumns> on{};
        for (int g = 0; g < kGrantColumns; ++g)
            on[std::size_t(g)] = db::asInt(rows_->valueAt(r, grants[g])) != 0;
        const std::string rights = core::usrightFromGrants(on).toStdString();
        // Rows whose string already agrees are neither visited nor written, so unchanged rights
        // cause no change in the view.
        if (db::asText(rows_->valueAt(r, usright)) != rights && rows_->moveTo(r))
            rows_->setValue(usright, db::Value{rights});
    }
    // The loop may have left the view on any row; it is put back on the first.
    if (count_ > 0)
        rows_->first();
}

Chgfunauth::Chgfunauth(db::View* rows, QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("chgfunauth"), parent)
{
    setWindowTitle(core::text(msg::chgfunauthCaption));
    // The first argument is the key, the second the state to open in. Missing arguments read as an
    // empty text and 0, and any state other than adding or editing becomes browsing.
    pkeyvalue = args.value(0).toString();
    const int state = args.value(1).toInt();
    setPcondflag(state == framework::kAdding || state == framework::kEditing
                     ? state
                     : int(framework::kBrowsing));
    pxytype = 5;
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);

    auto* title = new QLabel(core::text(msg::chgfunauthCaption), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid1"));
    // The callback asks the form each time, so the boxes follow its current state rather than the
    // one at construction.
    model = new FunctionRightsModel(
        rows, [this] { return isEditable(); }, this);
    grid->setModel(model);
    // A view does not take ownership of its delegate; the grid as parent is what deletes it.
    grid->setItemDelegate(new CentredCheckDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell editor ever opens, yet ticking still works, because the view passes mouse and key
    // events to the delegate's editorEvent regardless of these triggers.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current row in the colour of every picker grid.
    grid->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: rgb(128,255,255); color: black; }"));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(34);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 70);
    grid->setColumnWidth(1, 170);
    for (int c = FunctionRightsModel::kFirstGrantColumn; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, 56);
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));

    const auto image = [this](const char* name, const char* file, const core::Message& caption) {
        auto* p = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(file),
                                           core::text(caption), this);
        p->setToolTip(core::text(caption));
        return p;
    };
    firstImage = image("firstimage", "topbtn.jpg", msg::listFirst);
    pageUpImage = image("pageupimage", "prevbtn.jpg", msg::listPageUp);
    pageDownImage = image("pagedownimage", "nextbtn.jpg", msg::listPageDown);
    lastImage = image("lastimage", "endbtn.jpg", msg::listLast);
    okImage = image("okimage", "okbtn.jpg", msg::ok);
    connect(firstImage, &QToolButton::clicked, this, [this] { moveTo(0); });
    // With an empty grid this asks for row -1, which moveTo ignores.
    connect(lastImage, &QToolButton::clicked, this, [this] { moveTo(model->rowCount() - 1); });
    connect(pageUpImage, &QToolButton::clicked, this, [this] { page(false); });
    connect(pageDownImage, &QToolButton::clicked, this, [this] { page(true); });
    connect(okImage, &QToolButton::clicked, this, &QDialog::accept);

    constexpr int width = 720;
    constexpr int height = 600;
    title->setGeometry(16, 8, width - 32, 40);
    // The grid is 600 - 56 - 80 = 464 high and ends at 520, leaving 12 pixels above the pictures
    // at 532.
    grid->setGeometry(16, 56, width - 32, height - 56 - 80);
    int x = 16;
    for (input::PictureButton* p : {firstImage, pageUpImage, pageDownImage, lastImage}) {
        p->setGeometry(x, height - 68, 72, 56);
        // Pictures 72 wide stand 6 apart, at 16, 94, 172 and 250.
        x += 78;
    }
    okImage->setGeometry(width - 16 - 80, height - 68, 80, 56);
    setFixedSize(width, height);
    start();
}

// Keeps the current column while changing the row, and ignores rows outside the grid.
void Chgfunauth::moveTo(int row)
{
    if (row < 0 || row >= model->rowCount())
        return;
    const QModelIndex at =
        model->index(row, grid->currentIndex().isValid() ? grid->currentIndex().column() : 0);
    grid->setCurrentIndex(at);
    grid->scrollTo(at);
}

// Scrolls first, then makes the row now at the top current. At the end of the list the bar cannot
// go further, so paging down selects the top row of the last page, not the last row.
void Chgfunauth::page(bool down)
{
    QScrollBar* bar = grid->verticalScrollBar();
    bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                            : QAbstractSlider::SliderPageStepSub);
    const int row = grid->rowAt(0);
    if (row >= 0)
        moveTo(row);
}

// The result is not consulted: ticks are already in the rows however the window is closed, so
// usright has to follow them on a cancel too.
void Chgfunauth::done(int result)
{
    // Whatever closes the window, the strings follow the boxes before the account is saved.
    if (isEditable())
        model->rebuildRights();
    Stdforms::done(result);
}

void registerChgfunauth()
{
    framework::registerForm(QStringLiteral("chgfunauth"), [](QWidget* parent,
                                                             const QVariantList& args) {
        // The rows are the opening account form's own buffer.
        auto* owner = qobject_cast<framework::Stdforms*>(parent);
        // The parent may be a widget inside the form rather than the form itself.
        if (!owner && parent)
            owner = framework::formOf(parent);
        // Without an owning form or its session the view is null, and the window opens with an
        // empty grid.
        db::View* rows =
            owner && owner->hasSession() ? owner->session().get<db::View>("useritem_v") : nullptr;
        return new Chgfunauth(rows, parent, args);
    });
}

} // namespace memberpos::users
