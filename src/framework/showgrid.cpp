#include "framework/showgrid.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "platform/text/rocdate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::framework {

namespace {

const QColor kActiveRow(128, 255, 255);
const QColor kOtherRow(255, 255, 255);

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
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + file);
    if (!core::workDir().isEmpty() && QFile::exists(path))
        return QIcon(path);
    return style->standardIcon(fallback);
}

} // namespace

// --- the rows --------------------------------------------------------------------------------

ViewRowsModel::ViewRowsModel(db::View& view, QList<PickColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), view_(view), columns_(std::move(columns))
{
    for (const PickColumn& c : columns_)
        fields_.append(view_.fieldIndex(c.field.trimmed().toLower().toStdString()));
    shown_ = view_.fetchedRows();
}

int ViewRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int ViewRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString ViewRowsModel::cellText(int row, int column) const
{
    const int field = fields_.value(column, -1);
    if (row < 0 || row >= shown_ || field < 0)
        return {};
    const db::Value& v = view_.valueAt(row, field);
    if (view_.field(field).type == db::FieldType::Date) {
        const QString iso = valueText(v);
        return iso.isEmpty() ? QString()
                             : text::formatDate(QDate::fromString(iso, Qt::ISODate),
                                                core::markChar(core::marks::date_type));
    }
    return valueText(v);
}

QString ViewRowsModel::keyText(int row) const
{
    const int field = fields_.value(0, -1);
    if (row < 0 || row >= shown_ || field < 0)
        return {};
    return valueText(view_.valueAt(row, field));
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

bool ViewRowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && (shown_ < view_.fetchedRows() || !view_.allFetched());
}

void ViewRowsModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    if (shown_ >= view_.fetchedRows() && !view_.allFetched() && view_.fieldCount() > 0)
        view_.valueAt(shown_ + kBatch - 1, 0); // reads the next rows
    const int target = view_.fetchedRows();
    if (target <= shown_)
        return;
    beginInsertRows({}, shown_, target - 1);
    shown_ = target;
    endInsertRows();
}

void ViewRowsModel::setActiveRow(int row)
{
    if (row == active_)
        return;
    const int before = active_;
    active_ = row;
    for (int r : {before, row}) {
        if (r >= 0 && r < shown_) {
            emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
            emit headerDataChanged(Qt::Vertical, r, r);
        }
    }
}

void ViewRowsModel::reload()
{
    beginResetModel();
    shown_ = view_.fetchedRows();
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
    v->setDefaultSectionSize(25);
    v->setFixedWidth(20);
    v->setSectionsClickable(false);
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
        b->setAutoDefault(false);
    }
    connect(command1_, &QPushButton::clicked, this,
            [this] { pick(grid1_->currentIndex().isValid() ? grid1_->currentIndex().row() : -1); });
    connect(command2_, &QPushButton::clicked, this, &Showgrid::cancel);
    connect(grid1_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { pick(index.row()); });
    connect(grid1_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (pickOnClick_ && index.column() == 0)
            pick(index.row());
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
    grid1_->setModel(nullptr);
}

void Showgrid::setView(db::View& view, const QList<PickColumn>& columns)
{
    auto model = std::make_unique<ViewRowsModel>(view, columns);
    grid1_->setModel(model.get());
    model_ = std::move(model); // the old model goes only after the grid let go of it
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0)
            grid1_->setColumnWidth(c, columns[c].width);
    }
    connect(grid1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    if (model_->rowCount() > 0)
        grid1_->setCurrentIndex(model_->index(0, 0));
}

void Showgrid::onCurrentChanged(const QModelIndex& current)
{
    if (model_)
        model_->setActiveRow(current.isValid() ? current.row() : -1);
}

void Showgrid::pick(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    // The key as stored, not as the grid shows it.
    const QString key = model_->keyText(row);
    grid1_->setCurrentIndex(model_->index(row, 0));
    if (Stdforms* form = formOf(this)) {
        form->pshowmark = true;
        form->pkeyvalue = key;
        emit picked(key);
        form->accept();
        return;
    }
    emit picked(key);
}

void Showgrid::cancel()
{
    if (Stdforms* form = formOf(this)) {
        form->pshowmark = false;
        form->pkeyvalue = cancelValue_;
        form->reject();
    }
}

bool Showgrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid1_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pick(grid1_->currentIndex().isValid() ? grid1_->currentIndex().row() : -1);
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
    session_ = std::make_unique<db::Session>(db::defaultConnection());
    const std::string viewKey = viewName.trimmed().toLower().toStdString();
    view_ = &session_->add(viewKey, std::make_unique<db::View>(session_->connection(), viewKey));
    // The list reads only the fields it shows: a wide table pages far faster.
    std::vector<std::string> shown;
    for (const PickColumn& c : columns)
        if (view_->fieldIndex(c.field.trimmed().toLower().toStdString()) >= 0)
            shown.push_back(c.field.trimmed().toLower().toStdString());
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

Pickerform::~Pickerform()
{
    // The grid reads the view: it goes before the session closes the view.
    delete showgrid1_;
    showgrid1_ = nullptr;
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

} // namespace memberpos::framework
