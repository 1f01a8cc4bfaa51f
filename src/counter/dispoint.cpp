/*
 * Lets the cashier trade a member's points for an amount off, keeping the points shown in step
 * with the amount typed. Leaving the amount, using the on-screen keyboard or confirming all go
 * through `amountLeft`, which converts by the two redeem settings. The result reaches the caller's
 * variables only in `confirm`, after a check against the balance. The dialog refuses to close
 * until `confirm` or `cancel` has set `closing_`.
 */
#include "counter/dispoint.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/messages.h"
#include "framework/formregistry.h"
#include "framework/title_label.h"
#include "input/keyboard.h"
#include "input/keypad.h"
#include "input/keypad_messages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

Decimal settingOrOne(core::MarkPos at)
{
    return core::appliedNumber(at);
}

// `openDispoint` passes decimals inside the variant, which are taken as they are; other values go
// through their text. A missing argument arrives as an invalid variant and is read as empty text.
Decimal argDecimal(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return input::keypadNumber(v.toString());
}

// The quantity decimals the counter set at its start, else those of the settings.
int qtyDecimals()
{
    // An optional holding 0 is a setting too and is used. The fallback takes a digit mark as its
    // value and a mark that is no digit as 0.
    if (const auto d = core::globals().cqtydec)
        return *d;
    const QChar c = core::markChar(marks::qty_decimals);
    return c.isDigit() ? c.digitValue() : 0;
}

} // namespace

Decimal redeemPoints()
{
    return settingOrOne(marks::redeem_points);
}

Decimal redeemAmount()
{
    return settingOrOne(marks::redeem_amount);
}

// Converts in proportion, without whole units: with 100 points worth 10, an amount of 25 costs 25
// / 10 * 100 = 250 points.
Decimal pointsForAmount(Decimal amount, int qtyDecimals)
{
    return (amount / redeemAmount() * redeemPoints()).round(qtyDecimals);
}

// Offers whole units only: with 100 points worth 10, a balance of 250 holds 2.5 units, cut to 2,
// and gives 20. A zero or negative balance offers 0.
Decimal offerForBalance(Decimal balance, int priceDecimals)
{
    if (balance <= Decimal())
        return {};
    const Decimal units = (balance / redeemPoints()).truncate(0);
    return (units * redeemAmount()).round(priceDecimals);
}

Dispoint::Dispoint(const QVariantList& args, QWidget* parent)
    : Stdforms(QStringLiteral("dispoint"), parent)
{
    // What remains after the caller's variables is read by position: balance, amount, points, in
    // the order in which `openDispoint` lists them.
    const QVariantList own = takeCallerVars(args);
    balanceGiven_ = argDecimal(own.value(0));
    setWindowTitle(core::text(msg::dispointCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    pxytype = 5;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto* title = framework::titleLabel(core::text(msg::dispointCaption), this);
    grid->addWidget(title, 0, 0, 1, 3);

    const auto field = [&](int row, const char* name, const core::Message& caption) {
        auto* l = new QLabel(core::text(caption), this);
        QFont f = l->font();
        f.setPixelSize(20);
        l->setFont(f);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumSize(200, 48);
        QFont b = box->font();
        b.setPixelSize(24);
        box->setFont(b);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1, 1, 2);
        return box;
    };
    balance_ = field(1, "Text1", msg::lblBalance);
    amount_ = field(2, "Text2", msg::lblOfferAmount);
    points_ = field(3, "Text3", msg::lblOfferPoints);
    balance_->setReadOnly(true);
    points_->setReadOnly(true);
    balance_->setFocusPolicy(Qt::NoFocus);
    points_->setFocusPolicy(Qt::NoFocus);
    // The box is for display only; `confirm` compares with `balanceGiven_`, not with this text.
    balance_->setText(input::wholeNumberText(balanceGiven_));
    amount_->setText(input::wholeNumberText(argDecimal(own.value(1))));
    points_->setText(input::wholeNumberText(argDecimal(own.value(2))));
    // Installed before `start` so that the first time the amount gets the focus is noticed as
    // well.
    amount_->installEventFilter(this);
    connect(amount_, &QLineEdit::editingFinished, this, &Dispoint::amountLeft);

    const auto button = [&](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in the amount could press a button of the dialog instead of only
        // finishing the field.
        b->setAutoDefault(false);
        b->setMinimumSize(110, 56);
        QFont f = b->font();
        f.setPixelSize(20);
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    keyboard_ = button("cmdKeyboard", msg::keyKeyboard);
    ok_ = button("cmdOk", input::msg::ok);
    cancel_ = button("cmdCancel", input::msg::cancel);
    // The keyboard key leaves the focus in the amount, which it types into.
    keyboard_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(keyboard_, 4, 0);
    grid->addWidget(ok_, 4, 1);
    grid->addWidget(cancel_, 4, 2);
    connect(ok_, &QAbstractButton::clicked, this, &Dispoint::confirm);
    connect(cancel_, &QAbstractButton::clicked, this, &Dispoint::cancel);
    connect(keyboard_, &QAbstractButton::clicked, this, &Dispoint::keyboard);

    adjustSize();
    setFixedSize(size());
    start();
}

bool Dispoint::eventFilter(QObject* watched, QEvent* e)
{
    // Only takes note and passes the event on. The flag is not reset, so one visit to the amount
    // is enough for the keyboard key.
    if (watched == amount_ && e->type() == QEvent::FocusIn)
        amountHadFocus_ = true;
    return Stdforms::eventFilter(watched, e);
}

void Dispoint::amountLeft()
{
    const Decimal points = pointsForAmount(input::keypadNumber(amount_->text()), qtyDecimals());
    points_->setText(input::wholeNumberText(points));
    // Marks the amount as worked out, so `confirm` recalculates only if it is edited again.
    amount_->setModified(false);
}

void Dispoint::keyboard()
{
    // The keyboard key does nothing until the amount has had the focus once.
    if (!amountHadFocus_)
        return;
    // The key takes no focus, so the amount is not left by pressing it; the points are
    // recalculated here directly.
    if (input::keyboardInto(amount_, QLatin1Char('N')))
        amountLeft();
}

void Dispoint::confirm()
{
    // An amount typed and not yet left counts as left: the points always answer for the
    // amount that goes back.
    if (amount_->isModified())
        amountLeft();
    const Decimal points = input::keypadNumber(points_->text());
    // Points equal to the balance pass: with 250 available, 250 is accepted and 251 refused. A
    // refusal leaves the dialog open and the caller's variables unchanged.
    if (points > balanceGiven_) {
        core::msgbox(core::text(msg::pointsOverBalance));
        return;
    }
    vars_->nPrice = input::keypadNumber(amount_->text());
    vars_->nDispointqty = points;
    vars_->nDispointmk = 1;
    // Must be set before the dialog closes, because `closeEvent` turns away a close while it is
    // false.
    closing_ = true;
    accept();
}

void Dispoint::cancel()
{
    // Only the mark is set to 0; the amount and points in the caller's variables stay as they
    // were. The base class is called directly, past this class's own `reject`.
    vars_->nDispointmk = 0;
    closing_ = true;
    QDialog::reject();
}

// Escape in a dialog ends up here and is ignored until one of the two ending keys has been used.
void Dispoint::reject()
{
    if (closing_)
        QDialog::reject();
}

void Dispoint::closeEvent(QCloseEvent* e)
{
    // Closing by the window system is held back in the same way, so the caller's mark is set
    // before the form goes.
    if (!closing_) {
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

void registerDispoint()
{
    framework::registerForm(QStringLiteral("dispoint"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Dispoint(args, parent);
                            });
}

bool openDispoint(DispointVars& vars, Decimal balance, Decimal amount, Decimal points,
                  QWidget* parent)
{
    // The address of `vars` goes first, where `takeCallerVars` expects it, and the form writes
    // through it while `openForm` runs. The return value says only whether an answer came back;
    // the figures are in `vars`.
    return framework::openForm(QStringLiteral("dispoint"),
                               {QVariant::fromValue(&vars), QVariant::fromValue(balance),
                                QVariant::fromValue(amount), QVariant::fromValue(points)},
                               parent)
        .has_value();
}

} // namespace memberpos::counter
