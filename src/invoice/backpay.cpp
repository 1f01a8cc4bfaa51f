/*
 * Offers a bill's refund as seven amount boxes and gives the split back only when it adds up to
 * the total. The constructor fills the boxes from the caller's BackpayAmounts, or from the
 * dialog's own zeros when none is passed. confirm() reads them through boxes(), compares the sum
 * at the set number of decimals, and writes the split and the confirmed flag through the same
 * pointer. The caller's struct must therefore outlive the dialog. reject() is empty, so within
 * this class only confirm() closes the dialog.
 */
#include "invoice/backpay.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "input/keypadvars.h"
#include "invoice/backoutp_messages.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

// Text that Decimal::parse refuses counts as 0 instead of stopping the sum.
Decimal number(const QLineEdit* box)
{
    return Decimal::parse(box->text().trimmed().toStdString()).value_or(Decimal());
}

} // namespace

Backpay::Backpay(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("backpay"), parent)
{
    // The pointer travels as a void*, so nothing checks the type behind it: a caller must pass a
    // BackpayAmounts*. An argument that holds no void* comes out null and falls back to own_.
    amounts_ = args.isEmpty() ? &own_ : static_cast<BackpayAmounts*>(args.value(0).value<void*>());
    if (!amounts_)
        amounts_ = &own_;
    // digitValue() is -1 for a character that is no digit, which max() turns into 0 decimals. This
    // must be set before the boxes are built, because their validators and the presets below use
    // it.
    amoDec_ = std::max(0, core::markChar(core::marks::amount_decimals).digitValue());
    setWindowTitle(core::text(msg::backpayTitle));
    // A title bar without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;

    // The dialog keeps its own size, centred, however large the window it is put in.
    auto* outer = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(8);
    middle->addStretch(1);
    middle->addWidget(panel);
    middle->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(middle);
    outer->addStretch(1);
    const auto amountBox = [this](const QString& name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setAlignment(Qt::AlignRight);
        // With two decimals "-12.50" can be typed and "1.234" cannot. At most ten digits fit
        // before the point.
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?\\d{0,10}(\\.\\d{0,%1})?").arg(amoDec_)), box));
        box->setFixedWidth(180);
        box->setMinimumHeight(36);
        return box;
    };
    total_ = amountBox(QStringLiteral("lnTotamo"));
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(core::text(msg::bpTotal), this), 0, 0);
    grid->addWidget(total_, 0, 1);
    const core::Message* captions[] = {&msg::bpCash, &msg::bpBill, &msg::bpPcard, &msg::bpCrd,
                                       &msg::bpOth3, &msg::bpOth1, &msg::bpOth2};
    // The order here must match the captions above, the values preset below and the indices in
    // boxes(). othpay3 stands before othpay1 and othpay2 in all of them; a swap in one would book
    // an amount under another tender.
    const char* names[] = {"lnCashpay", "lnBillpay", "lnPcardpay", "lnCrdpay",
                           "lnOthpay3", "lnOthpay1", "lnOthpay2"};
    for (int i = 0; i < 7; ++i) {
        tenders_[std::size_t(i)] = amountBox(QString::fromLatin1(names[i]));
        grid->addWidget(new QLabel(core::text(*captions[i]), this), i + 1, 0);
        grid->addWidget(tenders_[std::size_t(i)], i + 1, 1);
    }
    cardType_ = new QComboBox(this);
    cardType_->setMinimumHeight(36);
    cardType_->addItems({QStringLiteral("VISA"), QStringLiteral("MASTER"), QStringLiteral("JCB"),
                         core::text(msg::bpCardDiners), core::text(msg::bpCardOther)});
    grid->addWidget(new QLabel(core::text(msg::bpCardType), this), 1, 2);
    grid->addWidget(cardType_, 1, 3);
    card_ = new QPushButton(core::text(msg::bpCardNo), this);
    card_->setObjectName(QStringLiteral("cardno"));
    cardNo_ = new QLineEdit(this);
    cardNo_->setReadOnly(true);
    cardNo_->setFocusPolicy(Qt::NoFocus);
    cardNo_->setFixedWidth(200);
    card_->setMinimumHeight(40);
    grid->addWidget(card_, 2, 2);
    grid->addWidget(cardNo_, 2, 3);
    ok_ = new QPushButton(core::text(msg::bpOk), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setMinimumHeight(52);
    grid->addWidget(ok_, 8, 3);
    connect(ok_, &QPushButton::clicked, this, &Backpay::confirm);
    connect(card_, &QPushButton::clicked, this, &Backpay::askCard);

    const auto show = [this](Decimal v) { return QString::fromStdString(v.toString(amoDec_)); };
    const RefundSplit& in = amounts_->split;
    const Decimal values[] = {in.cashpay, in.billpay, in.pcardpay, in.crdpay,
                              in.othpay3, in.othpay1, in.othpay2};
    total_->setText(show(amounts_->total));
    for (int i = 0; i < 7; ++i)
        tenders_[std::size_t(i)]->setText(show(values[i]));
    resize(560, 480);
    start();
    // Cash starts selected, so the first digits typed replace the preset amount.
    tenders_[0]->setFocus();
    tenders_[0]->selectAll();
}

RefundSplit Backpay::boxes() const
{
    RefundSplit r;
    r.cashpay = number(tenders_[0]);
    r.billpay = number(tenders_[1]);
    r.pcardpay = number(tenders_[2]);
    r.crdpay = number(tenders_[3]);
    r.othpay3 = number(tenders_[4]);
    r.othpay1 = number(tenders_[5]);
    r.othpay2 = number(tenders_[6]);
    return r;
}

void Backpay::confirm()
{
    const RefundSplit r = boxes();
    // The return bill's tenders must make up its total, or the cash and tender reports
    // of the day go wrong.
    const Decimal total = amounts_->total.round(amoDec_);
    // Both sides are rounded to the same decimals, so digits finer than a box can show do not
    // block a match. With a total of 500, cash 300 and card 150 the sum is 450: the message gets
    // 500, 450 and 50, and the dialog stays open with nothing written back.
    const Decimal sum = r.sum().round(amoDec_);
    if (sum != total) {
        core::msgbox(core::text(msg::bpNotEqual)
                         .arg(QString::fromStdString(total.toString(amoDec_)),
                              QString::fromStdString(sum.toString(amoDec_)),
                              QString::fromStdString((total - sum).toString(amoDec_))));
        return;
    }
    // The caller's struct is first changed here, after the check, so confirmed still being false
    // tells it that no split was taken.
    amounts_->split = r;
    amounts_->confirmed = true;
    accept();
}

void Backpay::reject() {}

void Backpay::askCard()
{
    // The form gets the address of this local and leaves its answer in it, so the result is read
    // from vars and not from what openForm returns. An empty number keeps the card number and kind
    // entered before.
    input::KeypadVars vars;
    vars.cIdno.clear();
    vars.nCardtype = 0;
    framework::openForm(QStringLiteral("idnoadd"), {QVariant::fromValue(&vars), 0, 0}, this);
    if (vars.cIdno.trimmed().isEmpty())
        return;
    cardNo_->setText(vars.cIdno.trimmed());
    // The kind counts from 1 and the list from 0: kind 2 selects MASTER. A kind outside 1 to 5
    // leaves the selection alone.
    if (vars.nCardtype >= 1 && vars.nCardtype <= 5)
        cardType_->setCurrentIndex(vars.nCardtype - 1);
}

} // namespace memberpos::invoice
