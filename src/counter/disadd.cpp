/*
 * Lays out a digit pad around one text box and writes the outcome directly into the caller's
 * variables behind `vars_`. Digits and backspace change only the box; the caller's values change
 * when a kind key or the cancel key is pressed, and both of these also close the pad.
 */
#include "counter/disadd.h"

#include "counter/messages.h"
#include "framework/formregistry.h"
#include "input/keypad_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

Disadd::Disadd(const QVariantList& args, QWidget* parent)
    : input::KeypadForm(QStringLiteral("disadd"), parent)
{
    // Comes first because `chooseKind` and `cancel` write through `vars_`. It points at the
    // caller's object, which must outlive the form.
    takeCallerVars(args);
    setWindowTitle(core::text(msg::disaddCaption));
    keypadWindow();

    QGridLayout* grid = keypadGrid();
    title_ = input::keypadTitle(core::text(msg::disaddCaption), this);
    grid->addWidget(title_, 0, 0, 1, 4);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("Stextbox1"));
    box_->setMinimumHeight(48);
    QFont big = box_->font();
    big.setPixelSize(24);
    box_->setFont(big);
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(box_, 1, 0, 1, 4);

    // The digit keys start in grid row 2; the zero key comes back so that it can be placed by hand
    // in row 5.
    auto* zero =
        input::addDigitKeys(this, grid, 2, [this](QChar d) { input::keypadDigit(box_, d); });
    auto* back = new input::KeypadKey(QStringLiteral("keyBack"),
                                      core::text(input::msg::keypadBackspace), this);
    connect(back, &QAbstractButton::clicked, this, [this] { input::keypadDelete(box_); });
    auto* cancel =
        new input::KeypadKey(QStringLiteral("keyCancel"), core::text(input::msg::cancel), this);
    connect(cancel, &QAbstractButton::clicked, this, &Disadd::cancel);
    // The word key in a digit's width: the digit columns stay even.
    QFont small = back->font();
    small.setPixelSize(16);
    small.setBold(false);
    back->setFont(small);
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 96);
    }
    grid->addWidget(zero, 5, 0);
    grid->addWidget(back, 5, 1);
    grid->addWidget(cancel, 5, 2);
    const core::Message* kinds[4] = {&msg::keyItemAmountOff, &msg::keyItemPercent,
                                     &msg::keyBillAmountOff, &msg::keyBillPercent};
    for (int k = 0; k < 4; ++k) {
        auto* key = new input::KeypadKey(QStringLiteral("keyKind%1").arg(k + 1),
                                         core::text(*kinds[k]), this);
        key->setMinimumWidth(150);
        grid->addWidget(key, 2 + k, 3);
        // `k` is captured by value, since the loop is long over when a key is clicked. Index 0 to
        // 3 becomes kind 1 to 4.
        connect(key, &QAbstractButton::clicked, this, [this, k] { chooseKind(k + 1); });
    }
    adjustSize();
    setFixedSize(size());
    start();
    box_->setFocus(Qt::OtherFocusReason);
}

void Disadd::chooseKind(int kind)
{
    // With "15" in the box and the second kind key, the caller gets `nPrice` 15 and `nPtype` 2.
    vars_->nPrice = input::keypadNumber(box_->text());
    vars_->nPtype = kind;
    closeKeypad(true);
}

void Disadd::cancel()
{
    vars_->nPrice = text::Decimal();
    closeKeypad(false);
}

void registerDisadd()
{
    framework::registerForm(QStringLiteral("disadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Disadd(args, parent);
                            });
}

} // namespace memberpos::counter
