/*
 * Shows the remark keypad and supplies the tender names used in its title. openRemadd() passes a
 * pointer to the caller's RemarkVars through the form arguments, the keys edit the text box, and
 * finish() writes the text through that pointer before closing. Nothing reaches the caller until
 * then.
 */
#include "counter/remadd.h"

#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "counter/messages.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "input/keypad_messages.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

namespace marks = core::marks;

// The first two characters are tested before trimming: "00000000" gives empty, "Coupon  " gives
// "Coupon" and "0800" is kept. A real name that begins with "00" is dropped as well.
QString tenderSetName(core::MarkPos at)
{
    const QString v = core::mark(at);
    if (v.left(2) == QLatin1String("00") || v.trimmed().isEmpty())
        return {};
    return v.trimmed();
}

// Tenders 4 to 6 fall back to a fixed text when tenderSetName() answers empty, so each number from
// 1 to 6 has a caption source.
QString tenderName(int tender)
{
    switch (tender) {
    case 1:
        return core::text(msg::tileChange);
    case 2:
        return core::text(msg::tileVoucher);
    case 3:
        return core::text(msg::tileCard);
    case 4: {
        const QString n = tenderSetName(marks::tender_other1_name);
        return n.isEmpty() ? core::text(msg::payOther1) : n;
    }
    case 5: {
        const QString n = tenderSetName(marks::tender_other2_name);
        return n.isEmpty() ? core::text(msg::payOther2) : n;
    }
    case 6: {
        const QString n = tenderSetName(marks::tender_other3_name);
        return n.isEmpty() ? core::text(msg::payOther3) : n;
    }
    default:
        return {};
    }
}

QString remarkTitle(int tender)
{
    return tenderName(tender) + core::text(msg::remarkTitle);
}

Remadd::Remadd(const QVariantList& args, QWidget* parent)
    : input::KeypadForm(QStringLiteral("remadd"), parent)
{
    // Takes the RemarkVars pointer off the front, so own begins with the tender number. When that
    // is missing, value(0).toInt() gives 0 and the title carries no tender name.
    const QVariantList own = takeCallerVars(args);
    // The caption goes only to the operation log; the window has no title bar.
    setWindowTitle(core::text(input::msg::keypadPriceCaption));
    keypadWindow();

    QGridLayout* grid = keypadGrid();
    title_ = input::keypadTitle(remarkTitle(own.value(0).toInt()), this);
    grid->addWidget(title_, 0, 0, 1, 5);

    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("Stextbox1"));
    box_->setMaxLength(kMaxLength);
    box_->setMinimumHeight(48);
    box_->setMinimumWidth(420);
    QFont bf = box_->font();
    bf.setPixelSize(20);
    box_->setFont(bf);
    grid->addWidget(box_, 1, 0, 1, 5);

    auto add = [this](const QString& name, const QString& caption) {
        return new input::KeypadKey(name, caption, this);
    };
    // 7 8 9 / 4 5 6 / 1 2 3 / 0 with the three editing keys beside the digits.
    auto* zero = input::addDigitKeys(this, grid, 2,
                                     [this](QChar d) { input::keypadDigit(box_, d, kMaxLength); });
    // Zero is placed here, two columns wide, under the digit rows that start at row 2.
    grid->addWidget(zero, 5, 0, 1, 2);
    auto* back = add(QStringLiteral("keyBack"), core::text(input::msg::keypadBackspace));
    connect(back, &QPushButton::clicked, this, [this] { input::keypadDelete(box_); });
    grid->addWidget(back, 2, 3, 1, 2);
    auto* clear = add(QStringLiteral("keyClear"), core::text(msg::remarkClear));
    connect(clear, &QPushButton::clicked, this, [this] { input::keypadClear(box_); });
    grid->addWidget(clear, 3, 3, 1, 2);
    auto* keyboard = add(QStringLiteral("keyKeyboard"), core::text(msg::keyKeyboard));
    connect(keyboard, &QPushButton::clicked, this, [this] { input::keypadKeyboard(box_); });
    grid->addWidget(keyboard, 4, 3, 1, 2);
    auto* ok = add(QStringLiteral("keyOk"), core::text(input::msg::ok));
    connect(ok, &QPushButton::clicked, this, [this] { finish(true); });
    grid->addWidget(ok, 5, 3);
    auto* cancel = add(QStringLiteral("keyCancel"), core::text(input::msg::cancel));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    grid->addWidget(cancel, 5, 4);

    // The size is fixed after the layout has settled it; the other way round would freeze a size
    // that ignores the keys.
    adjustSize();
    setFixedSize(size());
    start();
    box_->setFocus();
}

// Cancel overwrites any earlier remark with the empty text. An OK on an empty box leaves the same
// value, so lcRem alone cannot tell the two apart.
void Remadd::finish(bool accepted)
{
    vars_->lcRem = accepted ? box_->text().trimmed() : QString();
    closeKeypad(accepted);
}

// The argument order must match the constructor: pointer, then tender. vars is passed by address
// and has to live until openForm() returns.
bool openRemadd(RemarkVars& vars, int tender, QWidget* parent)
{
    return framework::openForm(QStringLiteral("remadd"), {QVariant::fromValue(&vars), tender},
                               parent)
        .has_value();
}

} // namespace memberpos::counter
