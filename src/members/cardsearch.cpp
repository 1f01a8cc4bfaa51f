/*
 * Reads a chip card, matches it to a card row and member, and hands number, balance and member
 * back through vars_. readCard() fills the fields, going to findChipCard() first and to
 * addChipCard() only for a card that was not found and that the user agrees to create. confirm()
 * copies the fields into vars_, and reject() empties it. pkeyvalue carries the card number
 * alongside, so both have to be set together.
 */
#include "members/cardsearch.h"

#include "core/blanks.h"
#include "members/lookups.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/settings_positions.h"
#include "members/vipcnast_number.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/lookups.h"
#include "platform/db/messages.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

#include <QLineEdit>
#include <QPushButton>

namespace memberpos::members {

std::optional<FoundChipCard> findChipCard(db::Connection& c, const QString& number,
                                          const QDate& today)
{
    // An empty expiry date means the card does not expire. Otherwise the last day still counts: a
    // card valid to 2024-05-31 is found on that day and no longer on 2024-06-01.
    auto rows = c.query("SELECT ctmno FROM vipcnast WHERE vipno = ? AND losemark = 0 AND "
                        "(eatvdate = '' OR eatvdate >= ?)",
                        {core::storedText(number), today.toString(Qt::ISODate).toStdString()});
    if (!rows->next())
        return std::nullopt;
    FoundChipCard found;
    found.ctmno = QString::fromStdString(db::asText(rows->value(0)));
    // The result is released before memberRow() uses the same connection; the member number was
    // copied out above.
    rows.reset();
    // The member form keeps the pass code encrypted; the dialog shows it as typed.
    if (!found.ctmno.trimmed().isEmpty())
        if (const auto member = memberRow(c, found.ctmno))
            found.password = readPassCode(QString::fromStdString(rowText(*member, "password")));
    return found;
}

bool addChipCard(db::Connection& c, const QString& number, const QString& ctmno, const QDate& today)
{
    const std::string day = today.toString(Qt::ISODate).toStdString();
    // The insert runs inside saveNewCardNumber(), which decides whether the number is still free;
    // any result other than Ran is reported as false.
    return saveNewCardNumber(c, number, [&] {
               c.exec("INSERT INTO vipcnast (vipno, datadate, issueday, ctmno) VALUES (?, ?, ?, ?)",
                      {core::storedText(number), day, day, core::storedText(ctmno)});
           }) == NewCardSave::Ran;
}

Cardsearch::Cardsearch(QWidget* parent, const QVariantList& args)
    : ChipDialog(QStringLiteral("cardsearch"), msg::cardsearchTitle, parent)
{
    // A missing, unsuitable or null first argument leaves vars_ on the dialog's own own_, so it
    // never becomes null. A caller's object is only pointed to and has to outlive the dialog.
    if (!args.isEmpty() && args.at(0).canConvert<CardsearchVars*>())
        if (auto* given = args.at(0).value<CardsearchVars*>())
            vars_ = given;
    vipno_ = addField("txtVipno", msg::cardNumber);
    point_ = addField("txtPoint", msg::cardBalance);
    ctmno_ = addField("txtCtmno", msg::memberNumber);
    password_ = addField("txtPassword", msg::passCode);
    point_->setMaxLength(14); // up to 10 whole digits and the decimals
    read_ = addPicture("cmdRead", msg::readButton, QStringLiteral("readbtn.jpg"),
                       [this] { readCard(); });
    ok_ = addPicture("cmdOk", core::msg::buttonOk, QStringLiteral("okbtn.jpg"),
                     [this] { confirm(); });
    cancel_ = addPicture("cmdCancel", core::msg::buttonCancel, QStringLiteral("exitbtn.jpg"),
                         [this] { reject(); });
    // Needs the fields created above, since it writes to them directly.
    clearFields();
    finish({});
}

void Cardsearch::clearFields()
{
    vipno_->clear();
    ctmno_->clear();
    password_->clear();
    point_->setText(pointsText(text::Decimal()));
}

void Cardsearch::readCard()
{
    const QString read = readcard(QStringLiteral("3"));
    // The reply starts with "1" on success, followed by the card number at its set length and then
    // the balance. With a length of 4, "1A001250.5" splits into number A001 and balance 250.5.
    if (!read.startsWith(u'1')) {
        core::msgbox(core::text(msg::cannotReadCard));
        clearFields();
        return;
    }
    const int length = cardNumberLength();
    const QString number = read.mid(1, length);
    // A balance that can't be parsed counts as zero and does not stop the reading.
    const text::Decimal balance =
        text::Decimal::parse(read.mid(1 + length).toStdString()).value_or(text::Decimal());
    // Number and balance appear before the look-up, so each path below that gives up has to clear
    // the fields, or confirm() could return a refused card.
    vipno_->setText(number);
    point_->setText(pointsText(balance));
    db::Connection& c = db::defaultConnection();
    const QDate today = core::globals()._xtoday;
    if (const auto found = findChipCard(c, number, today)) {
        // A row without a member is a card not yet issued, and it is refused here rather than
        // offered for creation.
        if (found->ctmno.trimmed().isEmpty()) {
            core::msgbox(core::text(msg::cardNotIssued));
            clearFields();
            return;
        }
        ctmno_->setText(found->ctmno);
        password_->setText(found->password);
        return;
    }
    // Cards are created on the spot only when this setting is "1", and even then the user is
    // asked.
    if (core::mark(core::marks::auto_open_card) != u"1") {
        core::msgbox(core::text(msg::cardNotOpened).arg(number));
        clearFields();
        return;
    }
    if (core::msgbox(core::text(msg::askCreateCard)) != core::kAnswerYes) {
        clearFields();
        return;
    }
    // A member number as stored (its blank head kept); never saved, no member.
    const QString setting = core::mark(core::marks::unknown_card_ctmno);
    const QString member = core::holdsOnlyFill(core::marks::unknown_card_ctmno.set, setting)
                               ? QString()
                               : core::storedNumber(setting);
    // Fails when a row holds the number after all, for instance a lost or expired card that
    // findChipCard() passed over.
    if (!addChipCard(c, number, member, today)) {
        core::msgbox(core::text(msg::cardRowExists).arg(number));
        clearFields();
        return;
    }
    ctmno_->setText(member);
    // A pass code left from a card read earlier must not stand beside the new one.
    password_->clear();
}

void Cardsearch::confirm()
{
    // Without a number the dialog stays open and vars_ is not changed.
    if (vipno_->text().trimmed().isEmpty()) {
        core::msgbox(core::text(msg::noCardNumber));
        return;
    }
    vars_->nRetpoint = pointsOf(point_);
    vars_->cRetvipno = vipno_->text();
    vars_->cCtmno = ctmno_->text();
    pkeyvalue = vars_->cRetvipno;
    accept();
}

void Cardsearch::reject()
{
    // Emptied before the base class closes the dialog, so the caller finds no values from a
    // cancelled reading.
    vars_->nRetpoint = text::Decimal();
    vars_->cRetvipno.clear();
    vars_->cCtmno.clear();
    pkeyvalue.clear();
    ChipDialog::reject();
}

} // namespace memberpos::members
