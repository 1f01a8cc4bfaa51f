/*
 * Lets the user tick a combo promotion's partner items and set their quantities in a table. The
 * constructor copies the caller's rows into `work_`, and taps and the +1 and -1 keys change that
 * copy, then redraw the row through `showRow()`. Table row i shows `work_[i]`, so the table must
 * not be sorted or gain rows on its own. Only `confirm()` writes the copy back; cancelling leaves
 * the caller's rows as they were given.
 */
#include "ordering/gettsmenui2.h"

#include "core/messages.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "ordering/messages.h"
#include "ordering/order_totals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::ordering {

namespace {

// The order must match the header labels set in the constructor; the last name, `Columns`, is the
// count, 6.
enum Column { Tick, Name, Category, Price, Promotion, Quantity, Columns };

} // namespace

Gettsmenui2::Gettsmenui2(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("gettsmenui2"), parent)
{
    // Without a usable pointer `given_` stays on the empty `own_`, so the copy below and the one
    // in `confirm()` have a valid target and the table is simply empty.
    if (!args.isEmpty() && args.front().canConvert<std::vector<ComboRow>*>())
        if (auto* rows = args.front().value<std::vector<ComboRow>*>())
            given_ = rows;
    work_ = *given_;
    setWindowTitle(core::text(msg::comboTitle));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(core::text(msg::comboHint), this);
    QFont f = hint->font();
    f.setPixelSize(18);
    hint->setFont(f);
    layout->addWidget(hint);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setColumnCount(Columns);
    table_->setHorizontalHeaderLabels({core::text(msg::comboTick), core::text(msg::columnName),
                                       core::text(msg::comboCategory), core::text(msg::columnPrice),
                                       core::text(msg::comboPrice), core::text(msg::columnQty)});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into, so a quantity changes only through `step()`, which keeps its
    // lower bound.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(44);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    table_->setFont(f);
    QFont head = f;
    head.setPixelSize(16);
    table_->horizontalHeader()->setFont(head);
    layout->addWidget(table_, 1);
    auto* bar = new QHBoxLayout;
    auto add = [&](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(96, 48);
        b->setFont(f);
        bar->addWidget(b);
        return b;
    };
    connect(add("keyMinus", msg::comboMinus), &QPushButton::clicked, this, [this] { step(-1); });
    connect(add("keyPlus", msg::comboPlus), &QPushButton::clicked, this, [this] { step(1); });
    bar->addStretch(1);
    connect(add("keyOk", msg::comboOk), &QPushButton::clicked, this, [this] { confirm(); });
    connect(add("keyCancel", msg::comboCancel), &QPushButton::clicked, this, [this] { reject(); });
    layout->addLayout(bar);
    // A tap on any cell of the row toggles it. Any mark other than 1 counts as unticked and
    // becomes 1.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        ComboRow& r = work_[std::size_t(row)];
        r.chkmark = r.chkmark == 1 ? 0 : 1;
        showRow(row);
    });
    fill();
    resize(760, 480);
    start();
}

// Finds a key by its object name, such as `keyOk`; an unknown name gives null.
QPushButton* Gettsmenui2::key(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void Gettsmenui2::fill()
{
    table_->setRowCount(int(work_.size()));
    for (int i = 0; i < int(work_.size()); ++i) {
        // The items must exist before `showRow()`, which writes to them without checking for null.
        for (int c = 0; c < Columns; ++c)
            table_->setItem(i, c, new QTableWidgetItem);
        showRow(i);
    }
    // Gives +1 and -1 a current row before the first tap.
    if (!work_.empty())
        table_->selectRow(0);
}

// Decimals are cut to the order's price and quantity settings for display only; `work_` keeps the
// full values.
void Gettsmenui2::showRow(int row)
{
    const ComboRow& r = work_[std::size_t(row)];
    const OrderDecimals d = orderDecimals();
    auto text = [&](int column, const QString& s, bool right = false) {
        QTableWidgetItem* item = table_->item(row, column);
        item->setText(s);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    text(Tick, r.chkmark == 1 ? QStringLiteral("✔") : QString());
    table_->item(row, Tick)->setTextAlignment(Qt::AlignCenter);
    text(Name, r.goodname2);
    text(Category, r.mkdname);
    text(Price, QString::fromStdString(r.saleprice.toString(d.price)), true);
    text(Promotion, QString::fromStdString(r.promprice.toString(d.price)), true);
    text(Quantity, QString::fromStdString(r.selqty.toString(d.qty)), true);
}

// Works on the current row whether or not it is ticked, and leaves the tick alone. An empty table
// has current row -1, so nothing happens.
void Gettsmenui2::step(int by)
{
    const int row = table_->currentRow();
    if (row < 0 || row >= int(work_.size()))
        return;
    ComboRow& r = work_[std::size_t(row)];
    const text::Decimal next = r.selqty + text::Decimal(by);
    // The result is tested, not the old value: 2 goes down to 1, but 1 stays because 0 is refused,
    // and 1.5 stays because 0.5 is.
    if (next < text::Decimal(1))
        return;
    r.selqty = next;
    showRow(row);
}

// Hands back the whole list, unticked rows and their quantities included, so the caller must go by
// `chkmark`. The copy is made before `accept()`, so the rows are ready when the picker closes.
void Gettsmenui2::confirm()
{
    *given_ = work_;
    accept();
}

void registerGettsmenui2()
{
    framework::registerFormClass<Gettsmenui2>(QStringLiteral("gettsmenui2"));
}

} // namespace memberpos::ordering
