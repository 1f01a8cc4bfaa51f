/*
 * Carries a saved points change onto the chip card in the reader: it reads the card, checks that
 * it is the expected one, adds the change and writes the total back. The base class holds this
 * flow, and the two dialogs supply the expected card, the change, the messages and the failure
 * mark through virtual methods. A good read sets pokmark_ and uid_ together, and confirm refuses
 * to write without that flag, so a read has to come first. After a write, pkeyvalue hands the new
 * total to the caller.
 */
#include "members/disppoint.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <QLineEdit>
#include <QPushButton>

namespace memberpos::members {

namespace {

// An argument that does not parse as a number counts as zero, so the dialog still opens.
text::Decimal decimalArg(const QVariant& v)
{
    return text::Decimal::parse(v.toString().trimmed().toStdString()).value_or(text::Decimal());
}

QString amountText(const text::Decimal& amount)
{
    const auto& g = core::globals();
    return QString::fromStdString(amount.toString(g.camodec.value_or(0)));
}

} // namespace

DisppointBase::DisppointBase(const QString& name, QWidget* parent)
    : ChipDialog(name, msg::disppointTitle, parent)
{
}

// Has to be the last step of a derived constructor. refresh calls expectedCard and other pure
// virtual methods, which the base constructor could not reach, and it fills fields the derived
// class must have made by then.
void DisppointBase::finishDialog()
{
    refresh_ = addPicture("cmdRefresh", msg::refreshButton, QStringLiteral("refbtn.jpg"),
                          [this] { refresh(); });
    ok_ = addPicture("cmdOk", core::msg::buttonOk, QStringLiteral("okbtn.jpg"),
                     [this] { confirm(); });
    cancel_ = addPicture("cmdCancel", core::msg::buttonCancel, QStringLiteral("exitbtn.jpg"),
                         [this] { reject(); });
    finish({});
    refresh();
}

// Repeatable at will: each of the three outcomes sets pokmark_ and uid_ afresh, so nothing from an
// earlier read can unlock a later write.
void DisppointBase::refresh()
{
    QString uid;
    const QString read = readcard(QStringLiteral("3"), &uid);
    if (read.startsWith(u'1')) {
        // A good answer is "1", then the card number at its fixed length, then the balance. With a
        // length of 8, "1A0000012150" gives card A0000012 and balance 150.
        const int length = cardNumberLength();
        const QString number = read.mid(1, length);
        const text::Decimal balance =
            text::Decimal::parse(read.mid(1 + length).toStdString()).value_or(text::Decimal());
        if (number.trimmed() != expectedCard().trimmed()) {
            core::msgbox(core::text(mismatchMessage()));
            // The other card's balance must not enter the sum, so zero is shown and the total
            // below comes out as the bare change.
            cardPoint_->setText(pointsText(text::Decimal()));
            pokmark_ = false;
            uid_.clear();
        } else {
            cardPoint_->setText(pointsText(balance));
            if (showsReadNumber())
                vipno_->setText(number);
            pokmark_ = true;
            uid_ = uid;
        }
    } else {
        core::msgbox(core::text(msg::cannotReadCard));
        pokmark_ = false;
        uid_.clear();
    }
    // Works from the shown balance, whichever branch ran: 150 on the card and a change of -20 show
    // 130.
    total_->setText(pointsText(pointsOf(cardPoint_) + pointsChange_));
}

void DisppointBase::confirm()
{
    if (!pokmark_) {
        core::msgbox(core::text(msg::placeRightCard));
        return;
    }
    // Summed again from the balance field, as in refresh, so the value written matches what the
    // dialog shows.
    const text::Decimal total = pointsOf(cardPoint_) + pointsChange_;
    if (total < text::Decimal()) {
        core::msgbox(core::text(msg::negativeTotal));
        return;
    }
    bool otherCard = false;
    // uid_ ties the write to the card that was read. Any answer but "1" is a failure, and
    // otherCard tells a swapped card from a write that went wrong.
    if (writecard(total, documentNumber(), uid_, &otherCard) != u"1") {
        if (otherCard) {
            // Another card was laid on the reader after the last read.
            core::msgbox(core::text(mismatchMessage()));
            cardPoint_->setText(pointsText(text::Decimal()));
            total_->setText(pointsText(pointsChange_));
            pokmark_ = false;
            uid_.clear();
            return;
        }
        // The dialog stays open with the flag and UID kept, so OK can try the same card again.
        core::msgbox(core::text(failedMessage()));
        return;
    }
    core::msgbox(core::text(doneMessage()));
    // The balance now on the card, for a caller that prints it.
    pkeyvalue = QString::fromStdString(total.toString());
    accept();
}

// Anything but a yes keeps the dialog open. The mark is stored before the dialog closes, as this
// is the one place that records the missing write.
void DisppointBase::reject()
{
    if (core::msgbox(core::text(msg::askCancelWrite)) != core::kAnswerYes)
        return;
    markFailed();
    ChipDialog::reject();
}

Disppoint::Disppoint(QWidget* parent, const QVariantList& args)
    : DisppointBase(QStringLiteral("disppoint"), parent)
{
    tradeno_ = args.value(0).toString();
    vipno_ = addField("txtVipno", msg::cardNo);
    ctmno_ = addField("txtCtmno", msg::memberCode);
    retcash_ = addField("txtRetcash", msg::change);
    change_ = addField("txtAddpoint", msg::saleChange);
    cardPoint_ = addField("txtCardpoint", msg::cardBalance);
    total_ = addField("txtTotal", msg::totalPoints);
    db::Connection& c = db::defaultConnection();
    auto bill = c.query("SELECT addpoint, vipno, ctmno, retcash FROM outp WHERE tradeno = ?",
                        {core::storedText(tradeno_)});
    // With no such bill the change stays zero and the expected card number stays empty.
    if (bill->next()) {
        pointsChange_ = db::asDecimal(bill->value(0));
        billVipno_ = QString::fromStdString(db::asText(bill->value(1)));
        vipno_->setText(billVipno_);
        ctmno_->setText(QString::fromStdString(db::asText(bill->value(2))));
        retcash_->setText(amountText(db::asDecimal(bill->value(3))));
    }
    // Lets go of the result before finishDialog, which reads the card and may wait in a message
    // box.
    bill.reset();
    change_->setText(pointsText(pointsChange_));
    cardPoint_->setText(pointsText(text::Decimal()));
    finishDialog();
}

const core::Message& Disppoint::mismatchMessage() const
{
    return msg::otherCardThanSale;
}
const core::Message& Disppoint::failedMessage() const
{
    return msg::saleWriteFailed;
}
const core::Message& Disppoint::doneMessage() const
{
    return msg::saleWriteOk;
}

void Disppoint::markFailed()
{
    db::defaultConnection().exec("UPDATE outp SET sfailmk = 1 WHERE tradeno = ?",
                                 {core::storedText(tradeno_)});
}

// Takes its values from the caller and queries nothing. The card number field stays empty until a
// read finds the expected card.
Disppoint2::Disppoint2(QWidget* parent, const QVariantList& args)
    : DisppointBase(QStringLiteral("disppoint2"), parent)
{
    pointsChange_ = decimalArg(args.value(0));
    vipnoGiven_ = args.value(1).toString();
    noteNo_ = args.value(2).toString();
    vipno_ = addField("txtVipno", msg::cardNo);
    change_ = addField("txtAddpoint", msg::pointsChange);
    cardPoint_ = addField("txtCardpoint", msg::cardBalance);
    total_ = addField("txtTotal", msg::totalPoints);
    change_->setText(pointsText(pointsChange_));
    cardPoint_->setText(pointsText(text::Decimal()));
    finishDialog();
}

const core::Message& Disppoint2::mismatchMessage() const
{
    return msg::otherCardThanNote;
}
const core::Message& Disppoint2::failedMessage() const
{
    return msg::noteWriteFailed;
}
const core::Message& Disppoint2::doneMessage() const
{
    return msg::noteWriteOk;
}

void Disppoint2::markFailed()
{
    if (noteNo_.trimmed().isEmpty())
        return; // a void: no note to mark
    db::defaultConnection().exec("UPDATE chgpoint SET sfailmk = 1 WHERE tradeno = ?",
                                 {core::storedText(noteNo_)});
}

} // namespace memberpos::members
