#include "counter/disadd.h"

#include "counter/messages.h"
#include "framework/formregistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

Disadd::Disadd(const QVariantList& args, QWidget* parent)
    : Stdforms(QStringLiteral("disadd"), parent)
{
    if (!args.isEmpty() && args.front().canConvert<KeypadVars*>())
        if (auto* given = args.front().value<KeypadVars*>())
            vars_ = given;
    setWindowTitle(core::text(msg::disaddCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    pxytype = 5;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(6);
    title_ = new QLabel(core::text(msg::disaddCaption), this);
    title_->setObjectName(QStringLiteral("Slabel1"));
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPixelSize(20);
    f.setBold(true);
    title_->setFont(f);
    grid->addWidget(title_, 0, 0, 1, 4);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("Stextbox1"));
    box_->setMinimumHeight(48);
    QFont big = box_->font();
    big.setPixelSize(24);
    box_->setFont(big);
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(box_, 1, 0, 1, 4);

    const char* const digits = "789456123";
    for (int i = 0; i < 9; ++i) {
        const QChar d = QLatin1Char(digits[i]);
        auto* k = new KeypadKey(QStringLiteral("key") + d, QString(d), this);
        grid->addWidget(k, 2 + i / 3, i % 3);
        connect(k, &QAbstractButton::clicked, this, [this, d] { keypadDigit(box_, d); });
    }
    auto* zero = new KeypadKey(QStringLiteral("key0"), QStringLiteral("0"), this);
    connect(zero, &QAbstractButton::clicked, this, [this] { keypadDigit(box_, u'0'); });
    auto* back = new KeypadKey(QStringLiteral("keyBack"), core::text(msg::keypadBackspace), this);
    connect(back, &QAbstractButton::clicked, this, [this] { keypadDelete(box_); });
    auto* cancel = new KeypadKey(QStringLiteral("keyCancel"), core::text(msg::cancel), this);
    connect(cancel, &QAbstractButton::clicked, this, &Disadd::cancel);
    grid->addWidget(zero, 5, 0);
    grid->addWidget(back, 5, 1);
    grid->addWidget(cancel, 5, 2);
    const core::Message* kinds[4] = {&msg::keyItemAmountOff, &msg::keyItemPercent,
                                     &msg::keyBillAmountOff, &msg::keyBillPercent};
    for (int k = 0; k < 4; ++k) {
        auto* key =
            new KeypadKey(QStringLiteral("keyKind%1").arg(k + 1), core::text(*kinds[k]), this);
        key->setMinimumWidth(150);
        grid->addWidget(key, 2 + k, 3);
        connect(key, &QAbstractButton::clicked, this, [this, k] { chooseKind(k + 1); });
    }
    adjustSize();
    setFixedSize(size());
    start();
    box_->setFocus(Qt::OtherFocusReason);
}

QPushButton* Disadd::key(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void Disadd::chooseKind(int kind)
{
    vars_->nPrice = keypadNumber(box_->text());
    vars_->nPtype = kind;
    closing_ = true;
    accept();
}

void Disadd::cancel()
{
    vars_->nPrice = text::Decimal();
    closing_ = true;
    QDialog::reject();
}

void Disadd::reject()
{
    // Escape and the window system's close go nowhere.
    if (closing_)
        QDialog::reject();
}

void Disadd::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

void registerDisadd()
{
    framework::registerForm(QStringLiteral("disadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Disadd(args, parent);
                            });
}

} // namespace memberpos::counter
