/*
 * Lets the user choose process steps, an option for a step, a quantity and a unit price in one
 * dialog, drawn as a table or as touch keys. The constructor copies the earlier choice from the
 * caller's rows into chosen_ and spec_; toggle and chooseSpec change these copies and call showRow
 * to redraw the row. Only confirm writes the choice back, after both numbers pass its checks.
 * chosen_ and spec_ run parallel to vars_->rows, so the rows must keep their number and order
 * while the form is open.
 */
#include "tiles/prbom1.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "input/keypad_messages.h"
#include "tiles/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::tiles {

using text::Decimal;

// Splits at the half-width comma, the full-width comma or 、, trims each piece and drops blank
// ones, so "A, B,," gives A and B. The order is kept, because buildKeys and showRow both number
// the option keys by their position in this list.
QStringList PrbomRow::specs() const
{
    QStringList out;
    for (const QString& s : mkspec2.split(QRegularExpression(QStringLiteral("[,，、]"))))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

namespace {

// The key takes no focus, so touching it leaves the cursor in the quantity or price box, and with
// autoDefault off Enter in a box does not press it.
QPushButton* touchKey(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(96, 48);
    return b;
}

QLabel* caption(const core::Message& m, QWidget* parent)
{
    return new QLabel(core::text(m), parent);
}

} // namespace

Prbom1::Prbom1(bool keys, const QVariantList& args, QWidget* parent)
    : Stdforms(keys ? QStringLiteral("prbom1k") : QStringLiteral("prbom1"), parent), keys_(keys)
{
    // The form points at the caller's variables without owning them, so they must outlive it. With
    // no argument, one of another type or a null pointer, vars_ stays on own_ and is therefore not
    // null.
    if (!args.isEmpty() && args.front().canConvert<PrbomVars*>())
        if (auto* given = args.front().value<PrbomVars*>())
            vars_ = given;
    setWindowTitle(core::text(msg::processCaption));
    setPcondflag(framework::kEditing);
    pxytype = 5;
    // Both vectors must be filled before the table or the keys are built, because the builders
    // call showRow, which reads them by row index.
    for (const PrbomRow& r : vars_->rows) {
        chosen_.push_back(r.chomk == 1);
        spec_.push_back(r.mkspec.trimmed());
    }
    setStyleSheet(
        QStringLiteral("QLabel, QLineEdit, QPushButton, QComboBox, QTableWidget "
                       "{ font-size: 18px; }"
                       "QPushButton:checked { background: #9fd18b; font-weight: bold; }"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(8);
    auto* title = input::keypadTitle(
        core::text(msg::processTitle) + QStringLiteral("  ") + vars_->goodname.trimmed(), this);
    grid->addWidget(title, 0, 0, 1, 6);
    if (keys_)
        buildKeys(grid, 1);
    else
        buildList(grid, 1);
    // With no steps the form shows a notice in place of the choice; the quantity and price can
    // still be confirmed.
    if (vars_->rows.empty()) {
        auto* none = caption(msg::processNoSteps, this);
        none->setObjectName(QStringLiteral("noSteps"));
        grid->addWidget(none, 2, 0, 1, 6);
    }

    // The quantity, the unit price and the ways out.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption(msg::processQty, this));
    auto* minus = touchKey(QStringLiteral("keyMinus"), QStringLiteral("-1"), this);
    qty_ = new QLineEdit(this);
    qty_->setObjectName(QStringLiteral("Stextbox1"));
    qty_->setMinimumHeight(48);
    qty_->setMaximumWidth(120);
    qty_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qty_->setText(QString::fromStdString(vars_->lnTradeqty.toString()));
    auto* plus = touchKey(QStringLiteral("keyPlus"), QStringLiteral("+1"), this);
    bottom->addWidget(minus);
    bottom->addWidget(qty_);
    bottom->addWidget(plus);
    bottom->addSpacing(16);
    bottom->addWidget(caption(msg::processPrice, this));
    price_ = new QLineEdit(this);
    price_->setObjectName(QStringLiteral("Stextbox2"));
    price_->setMinimumHeight(48);
    price_->setMaximumWidth(160);
    price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A preset price of 0 counts as not given, and the good's own price is offered: preset 0 with
    // price 35 shows 35, preset 30 shows 30.
    const Decimal offered = vars_->lnSaleprice.isZero() ? vars_->price : vars_->lnSaleprice;
    price_->setText(QString::fromStdString(offered.toString(vars_->priceDecimals)));
    auto* priceKey = touchKey(QStringLiteral("keyPrice"), core::text(msg::processPriceKey), this);
    bottom->addWidget(price_);
    bottom->addWidget(priceKey);
    bottom->addStretch(1);
    auto* ok = touchKey(QStringLiteral("keyOk"), core::text(input::msg::ok), this);
    auto* cancel = touchKey(QStringLiteral("keyCancel"), core::text(input::msg::cancel), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 4, 0, 1, 6);
    if (keys_) {
        // The keys stay under the title; the room left lies above the quantity.
        grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
        grid->setRowStretch(3, 1);
    } else {
        grid->setRowStretch(1, 1);
    }

    connect(minus, &QPushButton::clicked, this, [this] { step(-1); });
    connect(plus, &QPushButton::clicked, this, [this] { step(1); });
    connect(priceKey, &QPushButton::clicked, this, &Prbom1::priceKeypad);
    connect(ok, &QPushButton::clicked, this, &Prbom1::confirm);
    // Cancel goes straight to reject and bypasses confirm, so nothing is written to the variables.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 600);
    start();
}

// Gives null when no button has that name, which is why showRow tests the result before using it.
QPushButton* Prbom1::key(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void Prbom1::buildList(QGridLayout* grid, int row)
{
    // Row i of the table is row i of vars_->rows, so the index from a cell click or a combo box
    // can be used for chosen_ and spec_ unchanged.
    grid_ = new QTableWidget(int(vars_->rows.size()), 4, this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setHorizontalHeaderLabels({core::text(msg::processChosen), core::text(msg::processStep),
                                      core::text(msg::processStepName),
                                      core::text(msg::processSpec)});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(48);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid_->setColumnWidth(0, 80);
    for (int i = 0; i < int(vars_->rows.size()); ++i) {
        const PrbomRow& r = vars_->rows[std::size_t(i)];
        auto* tick = new QTableWidgetItem;
        tick->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(i, 0, tick);
        grid_->setItem(i, 1, new QTableWidgetItem(r.mkno.trimmed()));
        grid_->setItem(i, 2, new QTableWidgetItem(r.mkname.trimmed()));
        const QStringList specs = r.specs();
        QComboBox* box = nullptr;
        if (!specs.isEmpty()) {
            box = new QComboBox(grid_);
            box->setObjectName(QStringLiteral("spec%1").arg(i + 1));
            // The blank first entry stands for no option and lets the user take an option back;
            // the offered options start at index 1.
            box->addItem(QString());
            box->addItems(specs);
            // findText gives -1 for an option that is not in the list, which max turns into 0, the
            // blank entry. The index is set before the signal is connected, as otherwise filling
            // the box would run chooseSpec during the build.
            box->setCurrentIndex(std::max(0, int(box->findText(spec_[std::size_t(i)]))));
            grid_->setCellWidget(i, 3, box);
            connect(box, &QComboBox::currentTextChanged, this,
                    [this, i](const QString& s) { chooseSpec(i, s); });
        }
        // Rows without options get a null entry, so that specBoxes_ keeps the same index as the
        // rows. It has to be pushed before showRow reads it.
        specBoxes_.push_back(box);
        showRow(i);
    }
    // A touch on a row's tick, code or name chooses the step or takes it back.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c < 3)
            toggle(r);
    });
    grid->addWidget(grid_, row, 0, 1, 6);
}

void Prbom1::buildKeys(QGridLayout* grid, int row)
{
    auto* keys = new QGridLayout;
    keys->setSpacing(8);
    constexpr int kColumns = 3;
    for (int i = 0; i < int(vars_->rows.size()); ++i) {
        const PrbomRow& r = vars_->rows[std::size_t(i)];
        auto* cell = new QVBoxLayout;
        const QString name = r.mkname.trimmed().isEmpty() ? r.mkno.trimmed() : r.mkname.trimmed();
        // The object names, counted from 1, are how showRow finds the keys again; a change to the
        // pattern must be made in both places.
        auto* stepKey = touchKey(QStringLiteral("step%1").arg(i + 1), name, this);
        stepKey->setCheckable(true);
        stepKey->setMinimumHeight(56);
        cell->addWidget(stepKey);
        connect(stepKey, &QPushButton::clicked, this, [this, i] { toggle(i); });
        const QStringList specs = r.specs();
        if (!specs.isEmpty()) {
            auto* line = new QHBoxLayout;
            for (int m = 0; m < int(specs.size()); ++m) {
                auto* specKey =
                    touchKey(QStringLiteral("spec%1_%2").arg(i + 1).arg(m + 1), specs[m], this);
                specKey->setCheckable(true);
                specKey->setMinimumSize(64, 44);
                line->addWidget(specKey);
                // The lambda copies this string and the index, since the list of options is gone
                // by the time the key is touched.
                const QString& s = specs[m];
                connect(specKey, &QPushButton::clicked, this, [this, i, s] {
                    // A second touch on the chosen option takes it back.
                    chooseSpec(i, spec_[std::size_t(i)] == s ? QString() : s);
                });
            }
            cell->addLayout(line);
        }
        cell->addStretch(1);
        // Three steps stand side by side: index 4 goes to row 1, column 1.
        keys->addLayout(cell, i / kColumns, i % kColumns);
        showRow(i);
    }
    grid->addLayout(keys, row, 0, 1, 6);
}

void Prbom1::toggle(int index)
{
    // The option in spec_ is left alone, so a step taken back and chosen again still has it;
    // confirm drops the option of a step that ends up not chosen.
    chosen_[std::size_t(index)] = !chosen_[std::size_t(index)];
    showRow(index);
}

void Prbom1::chooseSpec(int index, const QString& spec)
{
    // An empty option clears the choice but leaves the step chosen. With a real option the step is
    // chosen too, whatever its state was.
    spec_[std::size_t(index)] = spec;
    // An option chosen chooses its step.
    if (!spec.isEmpty())
        chosen_[std::size_t(index)] = true;
    showRow(index);
}

// Draws row i from chosen_ and spec_ and changes neither. A set grid_ tells that the table was
// built; otherwise the keys are looked up by name.
void Prbom1::showRow(int i)
{
    const bool on = chosen_[std::size_t(i)];
    if (grid_) {
        if (QTableWidgetItem* tick = grid_->item(i, 0))
            tick->setText(on ? QStringLiteral("✔") : QString());
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* cell = grid_->item(i, c))
                cell->setBackground(on ? QColor(0xd8, 0xec, 0xd0) : QColor(Qt::white));
        if (QComboBox* box = specBoxes_[std::size_t(i)]) {
            const int at = std::max(0, int(box->findText(spec_[std::size_t(i)])));
            if (box->currentIndex() != at) {
                // Without the blocker, setting the index would signal a text change and run
                // chooseSpec again from inside the redraw.
                const QSignalBlocker hold(box);
                box->setCurrentIndex(at);
            }
        }
        return;
    }
    if (QPushButton* k = key(QStringLiteral("step%1").arg(i + 1)))
        k->setChecked(on);
    // The option keys are checkable but not grouped, so each one is set here: choosing B after A
    // unchecks A, and a key that flipped itself on the touch is brought in line with spec_.
    const QStringList specs = vars_->rows[std::size_t(i)].specs();
    for (int m = 0; m < int(specs.size()); ++m)
        if (QPushButton* k = key(QStringLiteral("spec%1_%2").arg(i + 1).arg(m + 1)))
            k->setChecked(specs[m] == spec_[std::size_t(i)]);
}

void Prbom1::step(int by)
{
    // The result is held at 1 or more: 3 with -1 gives 2, while 1.5 with -1 would be 0.5 and
    // becomes 1.
    const Decimal now = input::keypadNumber(qty_->text()) + Decimal(by);
    qty_->setText(QString::fromStdString((now > Decimal(1) ? now : Decimal(1)).toString()));
}

void Prbom1::priceKeypad()
{
    // The keypad works on this local copy, and the price box changes only after it has answered.
    // As 0 means cancel here, a price of 0 has to be typed into the box itself.
    input::KeypadVars v;
    v.nPrice = input::keypadNumber(price_->text());
    input::openKeypad(QStringLiteral("priceadd2"), v, {QVariant::fromValue(v.nPrice)}, this);
    // The keypad's cancel answers 0: the price stays as it was.
    if (!v.nPrice.isZero())
        price_->setText(QString::fromStdString(v.nPrice.toString(vars_->priceDecimals)));
}

void Prbom1::confirm()
{
    // Rounding comes before the check, so a quantity that vanishes at the kept decimals is
    // refused: with two decimals 0.004 becomes 0. On refusal the form stays open with the focus in
    // the box.
    const Decimal qty = input::keypadNumber(qty_->text()).round(vars_->qtyDecimals);
    if (qty <= Decimal()) {
        core::msgbox(core::text(msg::processNoQty));
        qty_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Unlike the quantity, a price of 0 is accepted; only a negative one is refused.
    const Decimal price = input::keypadNumber(price_->text()).round(vars_->priceDecimals);
    if (price < Decimal()) {
        core::msgbox(core::text(msg::processBadPrice));
        price_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // From here on nothing can refuse, so the caller sees either the whole answer or none of it.
    PrbomVars& v = *vars_;
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        v.rows[i].chomk = chosen_[i] ? 1 : 0;
        v.rows[i].mkspec = chosen_[i] ? spec_[i] : QString();
    }
    v.lnPrtradeqty = qty;
    v.lnPramount = price;
    // One level of steps: the second and third levels stay empty.
    v.lcPklist2.clear();
    v.lcPklist3.clear();
    // This mark tells the caller that the user confirmed; it is set before the form closes.
    v.lnCancelmk = 1;
    accept();
}

void registerProcessPickers()
{
    // The lambda takes its own copy of keys, so each registered name keeps its layout after the
    // loop has moved on.
    for (const bool keys : {false, true})
        framework::registerForm(
            keys ? QStringLiteral("prbom1k") : QStringLiteral("prbom1"),
            [keys](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                return new Prbom1(keys, args, parent);
            });
}

} // namespace memberpos::tiles
