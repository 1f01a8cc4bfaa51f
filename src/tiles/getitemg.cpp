/*
 * Lets the user choose how many add-on units of a promotion to take. The constructor settles on
 * the caller's GetitemgVars, and build reads it to lay out the facts on the left and the quantity
 * box with its keys on the right. confirm checks the typed quantity against lnMaxqty and writes
 * the answer into the same variables before closing. The variables are shared by pointer, so the
 * caller's copy must outlive the form.
 */
#include "tiles/getitemg.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/keypad_messages.h"
#include "tiles/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::tiles {

using text::Decimal;

namespace {

QString number(Decimal v)
{
    return QString::fromStdString(v.toString());
}

QFont pixelFont(const QFont& base, int pixels, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

Getitemg::Getitemg(const QVariantList& args, QWidget* parent)
    : KeypadForm(QStringLiteral("getitemg"), parent)
{
    // A missing or null pointer leaves vars_ on the form's own defaults, so the code below can use
    // it without a check.
    if (!args.isEmpty() && args.front().canConvert<GetitemgVars*>()) {
        if (auto* given = args.front().value<GetitemgVars*>())
            vars_ = given;
    }
    setWindowTitle(core::text(msg::addonCaption));
    keypadWindow();
    // build reads through vars_, so it comes after the pointer is chosen. The window size is fixed
    // last, once all labels and keys are there to be measured.
    build();
    adjustSize();
    setFixedSize(size());
    start();
}

// info_ must exist before the first call. The value label wraps but keeps 260 pixels, so a long
// goods name grows downwards instead of widening the window.
QLabel* Getitemg::addRow(int row, const core::Message& caption, const QString& value,
                         const char* name)
{
    auto* c = new QLabel(core::text(caption), this);
    c->setFont(pixelFont(font(), 18));
    auto* v = new QLabel(value, this);
    v->setObjectName(QString::fromLatin1(name));
    v->setFont(pixelFont(font(), 20, true));
    v->setWordWrap(true);
    v->setMinimumWidth(260);
    info_->addWidget(c, row, 0, Qt::AlignLeft | Qt::AlignTop);
    info_->addWidget(v, row, 1);
    return v;
}

void Getitemg::build()
{
    const GetitemgVars& v = *vars_;
    QGridLayout* grid = keypadGrid();
    grid->addWidget(input::keypadTitle(core::text(msg::addonTitle), this), 0, 0, 1, 2);

    // What the touch earned, on the left.
    info_ = new QGridLayout;
    info_->setHorizontalSpacing(12);
    info_->setVerticalSpacing(8);
    int row = 0;
    addRow(row++, msg::addonPromoted, v.lcMgoodname.trimmed(), "lblMgoodname");
    // A blank code leaves the name alone, without a leading space: code "A1" and name "Cup" show
    // as "A1 Cup", no code as "Cup".
    const QString goods = v.lcRet_goodno.trimmed().isEmpty()
                              ? v.lcRet_goodname.trimmed()
                              : v.lcRet_goodno.trimmed() + u' ' + v.lcRet_goodname.trimmed();
    addRow(row++, msg::addonGoods, goods, "lblAddon");
    const Decimal price = v.addonPrice();
    QString priceText = QString::fromStdString(price.toString(v.priceDecimals));
    // A price of exactly zero is marked as a gift, so it shows as 0.00 with the gift text in
    // brackets at two decimals.
    if (price.isZero())
        priceText += QStringLiteral(" (") + core::text(msg::addonGift) + u')';
    addRow(row++, msg::addonPrice, priceText, "lblPrice");
    addRow(row++, msg::addonListprice,
           QString::fromStdString(v.lnRet_listprice.toString(v.priceDecimals)), "lblListprice");
    addRow(row++, msg::addonCounted, number(v.lnTot_tsqty), "lblCounted");
    addRow(row++, msg::addonRule,
           core::text(msg::addonRuleText).arg(number(v.lnSelqty), number(v.lnSelqty2)), "lblRule");
    addRow(row++, msg::addonMaxqty, number(v.lnMaxqty), "lblMaxqty");
    // The empty row after the last one takes the spare height, which keeps the facts together at
    // the top.
    info_->setRowStretch(row, 1);
    grid->addLayout(info_, 1, 0);

    // The quantity and its keys, on the right.
    auto* keys = new QGridLayout;
    keys->setSpacing(6);
    auto* caption = new QLabel(core::text(msg::addonQty), this);
    caption->setFont(pixelFont(font(), 18));
    keys->addWidget(caption, 0, 0, 1, 4);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("Stextbox1"));
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box_->setFont(pixelFont(font(), 24, true));
    box_->setMinimumHeight(48);
    keys->addWidget(box_, 1, 0, 1, 4);

    using input::KeypadKey;
    // The zero key is handed back unplaced and goes into row 5 over two columns. Cancel takes the
    // third column there, and OK spans rows 4 and 5 in the fourth.
    KeypadKey* zero = input::addDigitKeys(this, keys, 2, [this](QChar d) { digit(d); });
    keys->addWidget(zero, 5, 0, 1, 2);
    auto* back = new KeypadKey(QStringLiteral("keyBack"), core::text(input::msg::keypadBack), this);
    auto* clear =
        new KeypadKey(QStringLiteral("keyClear"), core::text(input::msg::keypadClear), this);
    auto* ok = new KeypadKey(QStringLiteral("keyOk"), core::text(input::msg::ok), this);
    auto* cancel = new KeypadKey(QStringLiteral("keyCancel"), core::text(input::msg::cancel), this);
    keys->addWidget(back, 2, 3);
    keys->addWidget(clear, 3, 3);
    keys->addWidget(ok, 4, 3, 2, 1);
    keys->addWidget(cancel, 5, 2);
    connect(back, &QAbstractButton::clicked, this, [this] { input::keypadDelete(box_); });
    connect(clear, &QAbstractButton::clicked, this, [this] { input::keypadClear(box_); });
    connect(ok, &QAbstractButton::clicked, this, &Getitemg::confirm);
    connect(cancel, &QAbstractButton::clicked, this, [this] { closeKeypad(false); });
    grid->addLayout(keys, 1, 1);

    // The preset quantity, all of it selected, so the first digit replaces it.
    box_->setText(input::wholeNumberText(v.lnRet_gqty));
    box_->setFocus(Qt::OtherFocusReason);
    box_->selectAll();
}

void Getitemg::digit(QChar d)
{
    // A keystroke at the caret, over the selection.
    box_->setFocus(Qt::OtherFocusReason);
    // insert replaces selected text: with the preset 1 still selected, keys 2 and 5 give 25. The
    // focus reason matters too, since a line edit selects all its text when focus arrives by Tab,
    // and the next digit would then wipe the last.
    box_->insert(QString(d));
}

void Getitemg::confirm()
{
    const Decimal qty = input::keypadNumber(box_->text());
    if (qty <= Decimal()) {
        core::msgbox(core::text(msg::addonNoQty));
        box_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The maximum itself passes: with 3 allowed, 3 is taken and 4 refused. The text is selected
    // again so that the next digit replaces it.
    if (qty > vars_->lnMaxqty) {
        core::msgbox(core::text(msg::addonTooMany) + number(vars_->lnMaxqty));
        box_->setFocus(Qt::OtherFocusReason);
        box_->selectAll();
        return;
    }
    // Both values are written only after the two checks, so a refused quantity or a cancel leaves
    // the presets as they were.
    vars_->lnRet_gqty = qty;
    vars_->lnRet_ok = 1;
    closeKeypad(true);
}

void registerGetitemg()
{
    framework::registerForm(QStringLiteral("getitemg"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Getitemg(args, parent);
                            });
}

} // namespace memberpos::tiles
