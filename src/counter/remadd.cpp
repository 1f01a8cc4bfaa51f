#include "counter/remadd.h"

#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "counter/keypad.h"
#include "counter/messages.h"
#include "framework/formregistry.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

namespace marks = core::marks;

namespace {

// A tender's name setting counts when it is not blank and does not begin with "00" (a
// never-saved setting of its set holds zeros).
QString setName(core::MarkPos at)
{
    const QString v = core::mark(at);
    if (v.left(2) == QLatin1String("00") || v.trimmed().isEmpty())
        return {};
    return v.trimmed();
}

} // namespace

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
        const QString n = setName(marks::tender_other1_name);
        return n.isEmpty() ? core::text(msg::payOther1) : n;
    }
    case 5: {
        const QString n = setName(marks::tender_other2_name);
        return n.isEmpty() ? core::text(msg::payOther2) : n;
    }
    case 6: {
        const QString n = setName(marks::tender_other3_name);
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
    : Stdforms(QStringLiteral("remadd"), parent)
{
    QVariantList own = args;
    if (!own.isEmpty() && own.front().canConvert<RemarkVars*>()) {
        if (auto* given = own.front().value<RemarkVars*>())
            vars_ = given;
        own.removeFirst();
    }
    // The caption goes only to the operation log; the window has no title bar.
    setWindowTitle(core::text(msg::keypadPriceCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    pxytype = 5;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(6);
    title_ = new QLabel(remarkTitle(own.value(0).toInt()), this);
    title_->setObjectName(QStringLiteral("Slabel1"));
    title_->setAlignment(Qt::AlignCenter);
    QFont tf = title_->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title_->setFont(tf);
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
        return new KeypadKey(name, caption, this);
    };
    // 7 8 9 / 4 5 6 / 1 2 3 / 0 with the three editing keys beside the digits.
    const char* rows[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QChar d = QLatin1Char(rows[r][c][0]);
            auto* k = add(QStringLiteral("key") + d, QString(d));
            connect(k, &QPushButton::clicked, this,
                    [this, d] { keypadDigit(box_, d, kMaxLength); });
            grid->addWidget(k, 2 + r, c);
        }
    auto* zero = add(QStringLiteral("key0"), QStringLiteral("0"));
    connect(zero, &QPushButton::clicked, this,
            [this] { keypadDigit(box_, QLatin1Char('0'), kMaxLength); });
    grid->addWidget(zero, 5, 0, 1, 2);
    auto* back = add(QStringLiteral("keyBack"), core::text(msg::keypadBackspace));
    connect(back, &QPushButton::clicked, this, [this] { keypadDelete(box_); });
    grid->addWidget(back, 2, 3, 1, 2);
    auto* clear = add(QStringLiteral("keyClear"), core::text(msg::remarkClear));
    connect(clear, &QPushButton::clicked, this, [this] { keypadClear(box_); });
    grid->addWidget(clear, 3, 3, 1, 2);
    auto* keyboard = add(QStringLiteral("keyKeyboard"), core::text(msg::keyKeyboard));
    connect(keyboard, &QPushButton::clicked, this, [this] { keypadKeyboard(box_); });
    grid->addWidget(keyboard, 4, 3, 1, 2);
    auto* ok = add(QStringLiteral("keyOk"), core::text(msg::ok));
    connect(ok, &QPushButton::clicked, this, [this] { finish(true); });
    grid->addWidget(ok, 5, 3);
    auto* cancel = add(QStringLiteral("keyCancel"), core::text(msg::cancel));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    grid->addWidget(cancel, 5, 4);

    adjustSize();
    setFixedSize(size());
    start();
    box_->setFocus();
}

QPushButton* Remadd::key(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void Remadd::finish(bool accepted)
{
    vars_->lcRem = accepted ? box_->text().trimmed() : QString();
    closing_ = true;
    if (accepted)
        accept();
    else
        QDialog::reject();
}

void Remadd::reject()
{
    // Escape and the window system's close go nowhere: 確定 and 取消 are the ways out.
    if (closing_)
        QDialog::reject();
}

void Remadd::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

bool openRemadd(RemarkVars& vars, int tender, QWidget* parent)
{
    return framework::openForm(QStringLiteral("remadd"), {QVariant::fromValue(&vars), tender},
                               parent)
        .has_value();
}

} // namespace memberpos::counter
