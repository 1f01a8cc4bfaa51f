#include "reports/label_grids.h"

#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/list_moves.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "reports/labels_messages.h"
#include "reports/labels_work.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::reports {

namespace {

constexpr int kRowHeight = 44;
constexpr int kReadRole = Qt::UserRole + 1;
// The text a cell of a row read from the table was shown with: while the cell still holds
// it, the row keeps the field's stored value (a price of more decimals than are shown, a
// number's case and blanks).
constexpr int kShownRole = Qt::UserRole + 2;

QPushButton* button(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(88, kRowHeight);
    return b;
}

// A label's price is a unit price: it is shown and taken with the unit-price decimals, as
// the label prints it.
int priceDecimals()
{
    return readLabelSettings().priceDecimals;
}

// The cell editors: whole copies 0..9999, a price of 14 positions with the unit-price
// decimals, texts as long as their field (capitals where the column asks).
class CellEditors : public QStyledItemDelegate {
public:
    CellEditors(const std::vector<CopyGridColumn>& columns, QObject* parent)
        : QStyledItemDelegate(parent), columns_(columns)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        const CopyGridColumn& c = columns_[std::size_t(index.column())];
        switch (c.kind) {
        case CopyGridColumn::Copies:
            edit->setValidator(new QIntValidator(0, 9999, edit));
            break;
        case CopyGridColumn::Count:
            edit->setValidator(new QIntValidator(-999999999, 999999999, edit));
            break;
        case CopyGridColumn::Price: {
            const int dec = priceDecimals();
            auto* v = new QDoubleValidator(-999999999.0, 9999999999.0, dec, edit);
            v->setNotation(QDoubleValidator::StandardNotation);
            v->setLocale(QLocale::c());
            edit->setValidator(v);
            edit->setMaxLength(14);
            break;
        }
        case CopyGridColumn::Upper:
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
                const int at = edit->cursorPosition();
                edit->setText(t.toUpper());
                edit->setCursorPosition(at);
            });
            [[fallthrough]];
        case CopyGridColumn::Text:
            edit->setMaxLength(std::max(1, c.width));
            break;
        }
        return edit;
    }

private:
    const std::vector<CopyGridColumn>& columns_;
};

QString cellText(const db::Value& v, const CopyGridColumn& c)
{
    switch (c.kind) {
    case CopyGridColumn::Copies:
    case CopyGridColumn::Count:
        return QString::number(db::asInt(v));
    case CopyGridColumn::Price:
        return QString::fromStdString(db::asDecimal(v).round(4).toString(priceDecimals()));
    default:
        return QString::fromStdString(db::asText(v)).trimmed();
    }
}

db::Value cellValue(const QString& text, const CopyGridColumn& c)
{
    switch (c.kind) {
    case CopyGridColumn::Copies: {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return std::int64_t(ok ? std::clamp(n, 0, 9999) : 0);
    }
    case CopyGridColumn::Count: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        return std::int64_t(ok ? n : 0);
    }
    case CopyGridColumn::Price:
        return text::Decimal::parse(text.trimmed().toStdString())
            .value_or(text::Decimal())
            .round(priceDecimals());
    case CopyGridColumn::Upper:
        return text::big5Cut(text.trimmed().toUpper().toStdString(), std::size_t(c.width));
    case CopyGridColumn::Text:
        break;
    }
    return text::big5Cut(text.trimmed().toStdString(), std::size_t(c.width));
}

} // namespace

LabelCopyGrid::LabelCopyGrid(const QString& name, const core::Message& title,
                             const core::Message& caption, std::vector<CopyGridColumn> columns,
                             bool copyButton, QWidget* parent, const QVariantList& args)
    : Stdforms(name, parent), table_(args.value(0).toString().toStdString()),
      columns_(std::move(columns))
{
    setWindowTitle(core::text(caption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    setStyleSheet(QStringLiteral("font-size: 16px;"));
    pkeyvalue = QStringLiteral("1");

    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(core::text(title), this);
    heading->setObjectName(QStringLiteral("Slabel1"));
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    grid1 = new QTableWidget(0, int(columns_.size()), this);
    grid1->setObjectName(QStringLiteral("Grid1"));
    QStringList headers;
    for (const CopyGridColumn& c : columns_)
        headers << core::text(*c.header);
    grid1->setHorizontalHeaderLabels(headers);
    grid1->verticalHeader()->hide();
    grid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid1->setItemDelegate(new CellEditors(columns_, grid1));
    for (int i = 0; i < int(columns_.size()); ++i)
        grid1->setColumnWidth(i, columns_[std::size_t(i)].pixels);
    grid1->horizontalHeader()->setStretchLastSection(true);
    grid1->installEventFilter(this);
    outer->addWidget(grid1, 1);

    auto* rowsBar = new QHBoxLayout;
    insertbtn = button(this, "insertbtn", labelmsg::insertRow);
    deletebtn = button(this, "deletebtn", labelmsg::deleteRow);
    copybtn = button(this, "copybtn", labelmsg::copyRow);
    copybtn->setVisible(copyButton);
    for (QPushButton* b : {insertbtn, deletebtn, copybtn})
        rowsBar->addWidget(b);
    rowsBar->addStretch(1);
    topbtn = button(this, "topbtn", labelmsg::first);
    pgupbtn = button(this, "pgupbtn", labelmsg::pageUp);
    pgdnbtn = button(this, "pgdnbtn", labelmsg::pageDown);
    endbtn = button(this, "endbtn", labelmsg::last);
    okbtn = button(this, "okbtn", labelmsg::ok);
    cancelbtn = button(this, "cancelbtn", labelmsg::cancel);
    for (QPushButton* b : {topbtn, pgupbtn, pgdnbtn, endbtn, okbtn, cancelbtn})
        rowsBar->addWidget(b);
    outer->addLayout(rowsBar);

    connect(insertbtn, &QPushButton::clicked, this, &LabelCopyGrid::insertAfterCurrent);
    connect(deletebtn, &QPushButton::clicked, this, &LabelCopyGrid::deleteCurrent);
    connect(copybtn, &QPushButton::clicked, this, &LabelCopyGrid::copyCurrent);
    connectMoves(this, [this](int how) { move(how); });
    connect(okbtn, &QPushButton::clicked, this, &LabelCopyGrid::confirm);
    connect(cancelbtn, &QPushButton::clicked, this, &LabelCopyGrid::cancel);

    load();
    resize(900, 600);
    start();
}

void LabelCopyGrid::load()
{
    db::Connection& c = session().connection();
    fields_ = db::tableFieldNames(c, table_);
    for (const CopyGridColumn& col : columns_) {
        const auto it = std::find(fields_.begin(), fields_.end(), std::string(col.field));
        shown_.push_back(it == fields_.end() ? -1 : int(it - fields_.begin()));
    }
    if (fields_.empty())
        return;
    auto cur = c.query("SELECT * FROM " + c.dialect().quoteIdent(table_) +
                       (c.engine() == db::Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid"));
    while (cur->next()) {
        std::vector<db::Value> row;
        row.reserve(fields_.size());
        for (int i = 0; i < int(fields_.size()); ++i)
            row.push_back(cur->value(i));
        read_.push_back(std::move(row));
        addRow(grid1->rowCount(), int(read_.size()) - 1);
    }
    if (grid1->rowCount() > 0)
        grid1->setCurrentCell(0, 0);
}

void LabelCopyGrid::addRow(int at, int readRow)
{
    grid1->insertRow(at);
    for (int col = 0; col < int(columns_.size()); ++col) {
        const CopyGridColumn& c = columns_[std::size_t(col)];
        QString t;
        const int f = shown_[std::size_t(col)];
        if (readRow >= 0 && f >= 0)
            t = cellText(read_[std::size_t(readRow)][std::size_t(f)], c);
        else if (c.kind != CopyGridColumn::Text && c.kind != CopyGridColumn::Upper)
            t = QStringLiteral("0");
        auto* item = new QTableWidgetItem(t);
        if (readRow >= 0 && f >= 0)
            item->setData(kShownRole, t);
        if (c.kind != CopyGridColumn::Text && c.kind != CopyGridColumn::Upper)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (col == 0)
            item->setData(kReadRole, readRow);
        grid1->setItem(at, col, item);
    }
}

void LabelCopyGrid::insertAfterCurrent()
{
    const int at = grid1->currentRow() < 0 ? grid1->rowCount() : grid1->currentRow() + 1;
    addRow(at);
    grid1->setCurrentCell(at, 0);
    grid1->setFocus();
}

void LabelCopyGrid::deleteCurrent()
{
    const int row = grid1->currentRow();
    if (row < 0)
        return;
    const int col = std::max(0, grid1->currentColumn());
    grid1->removeRow(row);
    if (grid1->rowCount() > 0)
        grid1->setCurrentCell(std::min(row, grid1->rowCount() - 1), col);
}

void LabelCopyGrid::copyCurrent()
{
    const int row = grid1->currentRow();
    const int at = grid1->rowCount();
    if (row < 0) {
        addRow(at);
    } else {
        grid1->insertRow(at);
        for (int col = 0; col < grid1->columnCount(); ++col)
            grid1->setItem(at, col, grid1->item(row, col)->clone());
    }
    grid1->setCurrentCell(at, std::max(0, grid1->currentColumn()));
}

void LabelCopyGrid::move(int how)
{
    const int n = grid1->rowCount();
    if (n == 0)
        return;
    const int page = std::max(1, grid1->viewport()->height() / kRowHeight - 1);
    const int row = framework::movedRow(how, std::max(0, grid1->currentRow()), n, page);
    grid1->setCurrentCell(row, std::max(0, grid1->currentColumn()));
    grid1->scrollToItem(grid1->item(row, 0));
}

bool LabelCopyGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid1) {
        // Moving down past the last row adds a blank one, and an emptied grid offers one to
        // fill in as it takes the focus.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down &&
            grid1->currentRow() == grid1->rowCount() - 1) {
            const int col = std::max(0, grid1->currentColumn());
            addRow(grid1->rowCount());
            grid1->setCurrentCell(grid1->rowCount() - 1, col);
            return true;
        }
        if (e->type() == QEvent::FocusIn && grid1->rowCount() == 0) {
            addRow(0);
            grid1->setCurrentCell(0, 0);
        }
    }
    return Stdforms::eventFilter(watched, e);
}

void LabelCopyGrid::confirm()
{
    // A cell still being typed in counts.
    if (QWidget* editor = grid1->focusWidget(); editor && editor != grid1)
        grid1->setFocus();
    db::Connection& c = session().connection();
    if (fields_.empty()) {
        accept();
        return;
    }
    db::Transaction tx(c);
    c.exec("DELETE FROM " + c.dialect().quoteIdent(table_));
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const int readRow = grid1->item(r, 0)->data(kReadRole).toInt();
        db::RowValues values;
        if (readRow >= 0)
            for (std::size_t f = 0; f < fields_.size(); ++f)
                values.emplace_back(fields_[f], read_[std::size_t(readRow)][f]);
        for (int col = 0; col < int(columns_.size()); ++col) {
            const int f = shown_[std::size_t(col)];
            if (f < 0)
                continue;
            const QTableWidgetItem* item = grid1->item(r, col);
            if (readRow >= 0) {
                // Only an edited cell is written back; the others stay as read.
                const QVariant shown = item->data(kShownRole);
                if (!shown.isValid() || item->text() != shown.toString())
                    values[std::size_t(f)].second =
                        cellValue(item->text(), columns_[std::size_t(col)]);
            } else {
                values.emplace_back(fields_[std::size_t(f)],
                                    cellValue(item->text(), columns_[std::size_t(col)]));
            }
        }
        db::insertRow(c, table_, values);
    }
    tx.commit();
    pkeyvalue = QStringLiteral("1");
    accept();
}

void LabelCopyGrid::cancel()
{
    pkeyvalue = QStringLiteral("2");
    reject();
}

void registerLabelGrids()
{
    using K = CopyGridColumn;
    framework::registerForm(QStringLiteral("plabbroc2"), [](QWidget* parent,
                                                            const QVariantList& args) {
        // The member table's texts are as wide as the length settings make them.
        const LabelSettings s = readLabelSettings();
        return new LabelCopyGrid(QStringLiteral("plabbroc2"), labelmsg::memberGridTitle,
                                 labelmsg::memberGridCaption,
                                 {{"nw", &labelmsg::colCopies, K::Copies, 4, 90},
                                  {"ctmno", &labelmsg::colCustomer, K::Text, 10, 130},
                                  {"ctmname", &labelmsg::colCustomerName, K::Text, s.nameLen, 240},
                                  {"gbarcode", &labelmsg::colBarcode, K::Text, s.barcodeLen, 200},
                                  {"vipno", &labelmsg::colCard, K::Text, s.codeLen, 200}},
                                 false, parent, args);
    });
    framework::registerForm(
        QStringLiteral("plabbrog2"), [](QWidget* parent, const QVariantList& args) {
            return new LabelCopyGrid(QStringLiteral("plabbrog2"), labelmsg::goodsGridTitle,
                                     labelmsg::goodsGridCaption,
                                     {{"nw", &labelmsg::colCopies, K::Copies, 4, 90},
                                      {"goodno", &labelmsg::colGoods, K::Text, 20, 170},
                                      {"goodname", &labelmsg::colGoodsName, K::Text, 98, 300},
                                      {"gbarcode", &labelmsg::colBarcode, K::Text, 25, 190},
                                      {"listprice", &labelmsg::colListPrice, K::Price, 14, 120}},
                                     false, parent, args);
        });
    framework::registerForm(
        QStringLiteral("plabbroc"), [](QWidget* parent, const QVariantList& args) {
            return new LabelCopyGrid(QStringLiteral("plabbroc"), labelmsg::mailGridTitle,
                                     labelmsg::mailGridTitle,
                                     {{"ctmno", &labelmsg::colMember, K::Upper, 10, 130},
                                      {"ctmname", &labelmsg::colMemberName, K::Text, 50, 220},
                                      {"credit", &labelmsg::colTimes, K::Count, 10, 90},
                                      {"addressc", &labelmsg::colAddress, K::Text, 60, 330},
                                      {"attention", &labelmsg::colAttention, K::Text, 30, 150}},
                                     true, parent, args);
        });
}

} // namespace memberpos::reports
