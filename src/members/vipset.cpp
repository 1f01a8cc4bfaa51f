/*
 * Lets the user pair a member with an opened card, proposes validity dates, and writes the pairing
 * to the card table. Typing, the search buttons and the chip reader all end in the same two
 * fields, and showMember and proposeDates fill in what follows from them. ok() runs refusal()
 * twice, once to answer quickly and once under the card table's lock, where its result is binding.
 * The cloud copy comes after the commit and after the lock is gone.
 */
#include "members/vipset.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "members/chipcard.h"
#include "members/cloudcopy.h"
#include "members/form_common.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/vipcnast_form.h"
#include "members/vipcnast_number.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>

namespace memberpos::members {

using namespace parts;

namespace {

// The same row that the menu tables give the vipset tile, so the form and the menu look at one
// right; the two must change together.
constexpr int kVipsetRightsRow = 13;

// The setting counts as on at '0'. With any other character the ctm row is neither checked for an
// existing card nor updated.
bool fillsMember()
{
    return core::markChar(marks::card_issue_fill_ctm) == QLatin1Char('0');
}

// A card of that number that is opened, not issued and not lost.
bool issuable(db::Connection& c, const QString& vipno)
{
    // In SQL a NULL losemark or issueday satisfies neither comparison, so a card row with a NULL
    // there is not issuable.
    return any(c,
               "SELECT count(*) FROM vipcnast WHERE rtrim(vipno) = ? AND losemark <> 1 AND "
               "issueday = ''",
               {trimmed(vipno)});
}

} // namespace

Vipset::Vipset(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("vipset"), parent)
{
    // Read once when the form is built; it serves as the issue date and as the start date for a
    // card that has none.
    today_ = parts::today();
    constexpr int width = 640;
    touchkit::cardDialogHead(this, msg::vipsetTitle, width);
    // Must come first: the layout and the connections below use the member and card fields, which
    // nothing else in this constructor creates.
    takeMemberAndCard(this, "seekvipcnast2");
    batvdate = touchkit::queryBox(this, "batvdate", QStringLiteral("有效起日"), 10, false);
    eatvdate = touchkit::queryBox(this, "eatvdate", QStringLiteral("有效止日"), 10, false);
    for (framework::Getkey* d : {batvdate, eatvdate})
        d->text1()->setValueKind(framework::ValueKind::Date);
    memberSearch = touchkit::image(this, "membersearch", "seekbtn.jpg", msg::search);
    cardSearch = touchkit::image(this, "cardsearch", "seekbtn.jpg", msg::search);
    chipRead = touchkit::image(this, "chipread", "readcard.jpg", msg::readCard);
    batvdateImage = touchkit::image(this, "batvdateimage", "calendar.png", msg::calendar);
    eatvdateImage = touchkit::image(this, "eatvdateimage", "calendar.png", msg::calendar);
    okImage = touchkit::image(this, "okimage", "okbtn.jpg", msg::ok);
    closeImage = touchkit::image(this, "closeimage", "exitbtn.jpg", msg::close);
    helpImage = touchkit::image(this, "helpimage", "helpbtn.jpg", msg::help);
    chipRead->setVisible(Vipcnast::chipMode());

    constexpr int x = 16;
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 64;
    ctmno->setGeometry(x, y, label + 160, rowH);
    memberSearch->setGeometry(x + label + 160 + 6, y, 64, rowH);
    y += 50;
    ctmname->setGeometry(x, y, width - 32, rowH);
    y += 50;
    // The width leaves room for two 64 wide buttons with 6 between them: the field ends at 16 +
    // 468 = 484, the search button covers 490 to 554 and the chip button 560 to 624, which keeps
    // the right margin of 16.
    vipno->setGeometry(x, y, width - 32 - 2 * 70, rowH);
    cardSearch->setGeometry(width - 16 - 2 * 64 - 6, y, 64, rowH);
    chipRead->setGeometry(width - 16 - 64, y, 64, rowH);
    y += 50;
    vipname->setGeometry(x, y, width - 32, rowH);
    y += 50;
    batvdate->setGeometry(x, y, label + 130, rowH);
    batvdateImage->setGeometry(x + label + 130 + 4, y, 48, rowH);
    y += 50;
    eatvdate->setGeometry(x, y, label + 130, rowH);
    eatvdateImage->setGeometry(x + label + 130 + 4, y, 48, rowH);
    y += 64;
    helpImage->setGeometry(x, y, 80, 56);
    // The form's height depends on where the buttons land, so this needs the final y: 64 plus five
    // steps of 50 and one of 64 gives 378. A row added above moves the buttons and the height with
    // it.
    const int height = touchkit::placeOkCancel(okImage, closeImage, width, y);
    setFixedSize(width, height);

    // The name is refreshed whether or not the number was accepted, so it does not go on showing
    // the previous member; dates are proposed only for an accepted card.
    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showMember(); });
    connect(vipno->text1(), &framework::LookupBox::checked, this, [this](bool accepted) {
        if (accepted)
            proposeDates();
    });
    connect(memberSearch, &QToolButton::clicked, this, [this] {
        const QString chosen =
            answerOf(framework::openForm(QStringLiteral("delivery"), {QString()}, this));
        // An empty answer means nothing was chosen and leaves the field as it was. The focus
        // returns to the field in both cases.
        if (!chosen.isEmpty()) {
            ctmno->setText(chosen);
            showMember();
        }
        ctmno->text1()->setFocus(Qt::OtherFocusReason);
    });
    connect(cardSearch, &QToolButton::clicked, this, [this] {
        const QString chosen = answerOf(framework::openForm(
            QStringLiteral("seekvipcnast2"), {QString(kVipnoWidth, QLatin1Char(' '))}, this));
        if (!chosen.isEmpty()) {
            vipno->setText(chosen);
            proposeDates();
        }
        vipno->text1()->setFocus(Qt::OtherFocusReason);
    });
    connect(chipRead, &QToolButton::clicked, this, &Vipset::readChip);
    connect(batvdateImage, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(batvdate, this); });
    connect(eatvdateImage, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(eatvdate, this); });
    connect(okImage, &QToolButton::clicked, this, &Vipset::ok);
    connect(closeImage, &QToolButton::clicked, this, &QDialog::reject);
    connect(helpImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::vipsetTitle)}, this);
    });
    start();
    // No control consults the rights: the menu tile checks them before it opens the form.
    pUserright = args.size() >= 2 && args.at(1).toInt() != 0
                     ? core::formOwnRights({kVipsetRightsRow, true, false})
                     : QString(10, QLatin1Char('1'));
    // The menu's rights command passes only two arguments, the row and 1, so from there this is
    // empty and the form opens without a member. value(2) gives an invalid variant for a missing
    // argument instead of asserting as at(2) would.
    const QString member = args.value(2).toString();
    if (args.size() >= 3 && !blank(member)) {
        ctmno->setText(QString::fromStdString(trimmed(member)));
        showMember();
    }
}

// An empty field clears the name without a query; otherwise the name is looked up by the trimmed
// number.
void Vipset::showMember()
{
    const std::string n = trimmed(ctmno->text());
    ctmname->setText(n.empty()
                         ? QString()
                         : QString::fromStdString(db::asText(db::getfldname(
                               session().connection(), db::Value(n), "ctm", "ctmno", "ctmname"))));
}

// Replaces whatever dates are on screen, so a call after the user has edited them discards the
// edit. An empty number clears only the card name, and a number with no card row changes nothing.
void Vipset::proposeDates()
{
    const QString number = QString::fromStdString(trimmed(vipno->text()));
    if (number.isEmpty()) {
        vipname->setText(QString());
        return;
    }
    const std::optional<Row> card = cardRow(session().connection(), number);
    if (!card)
        return;
    vipname->setText(QString::fromStdString(rowText(*card, "vipname")));
    // A blank or unreadable stored date parses to an invalid QDate, and today takes its place.
    QDate from = QDate::fromString(QString::fromStdString(rowText(*card, "batvdate")).trimmed(),
                                   Qt::ISODate);
    if (!from.isValid())
        from = today_;
    QDate to = QDate::fromString(QString::fromStdString(rowText(*card, "eatvdate")).trimmed(),
                                 Qt::ISODate);
    // A stored end date wins over the day count. Without one, the count is added to the start just
    // settled: from 2024-03-01 with effday 30 the end is 2024-03-31. A row without effday ends on
    // its start date.
    if (!to.isValid()) {
        const db::Value* days = card->find("effday");
        to = from.addDays(days ? db::asInt(*days) : 0);
    }
    batvdate->setText(from.toString(Qt::ISODate));
    eatvdate->setText(to.toString(Qt::ISODate));
}

// Tests the number before it reaches the field, so a card that cannot be issued leaves the earlier
// entry and its dates in place. An empty read shows no message here.
void Vipset::readChip()
{
    const QString number = readcard(QStringLiteral("1")).trimmed();
    if (!number.isEmpty()) {
        if (issuable(session().connection(), number)) {
            vipno->setText(number);
            proposeDates();
        } else {
            core::msgbox(core::text(msg::cardNotIssuable).arg(number));
        }
    }
    vipno->text1()->setFocus(Qt::OtherFocusReason);
}

// The order of the checks sets the message: a number with no row would also fail issuable(), so
// its absence is tested first to get its own text. It shows nothing itself, which lets ok() call
// it while the lock is held.
QString Vipset::refusal() const
{
    // The cast is there to reach session() from a const method; the checks only read.
    db::Connection& c = const_cast<Vipset*>(this)->session().connection();
    const std::string card = trimmed(vipno->text());
    if (!any(c, "SELECT count(*) FROM vipcnast WHERE rtrim(vipno) = ?", {card}))
        return core::text(msg::cardNotOpenedYet);
    // However the number came in, a card issued or lost is not issued again.
    if (!issuable(c, vipno->text()))
        return core::text(msg::cardNotIssuable).arg(QString::fromStdString(card));
    // Counts member rows whose card number is blank. Zero means the member already holds a card or
    // no row has that number, and both give the same message.
    if (fillsMember() && !any(c,
                              "SELECT count(*) FROM ctm WHERE rtrim(ctmno) = ? AND "
                              "rtrim(vipno) = ''",
                              {trimmed(ctmno->text())}))
        return core::text(msg::memberHasCard);
    return QString();
}

void Vipset::ok()
{
    // A number typed and not yet checked is checked first, as leaving the field would.
    if (!framework::checkFocusedLookup())
        return;
    if (blank(vipno->text())) {
        core::msgbox(core::text(msg::enterVipno));
        vipno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (blank(ctmno->text())) {
        core::msgbox(core::text(msg::enterCtmno));
        ctmno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // This first look spares the user a wait for the lock when the answer is already no.
    if (const QString why = refusal(); !why.isEmpty()) {
        core::msgbox(why);
        return;
    }
    db::Connection& c = session().connection();
    const std::string card = trimmed(vipno->text());
    const std::string member = trimmed(ctmno->text());
    // The locked work only fills these variables and the messages are shown after it returns; a
    // message box inside would hold the table's lock until someone answered it.
    QString refusedMeanwhile;
    bool stored = false;
    const bool locked = underCardTableLock(c, [&] {
        // Checked again under the lock: another workstation may have issued the card or
        // given the member one since the first look.
        refusedMeanwhile = refusal();
        if (!refusedMeanwhile.isEmpty())
            return;
        try {
            db::Transaction tx(c);
            // The WHERE repeats the test of issuable(), so a row already issued or lost is left
            // alone; where a number is stored twice, each row still issuable is updated. The
            // points are copied from the member as they stand now, and COALESCE makes them 0 when
            // the subquery finds no row or a NULL.
            c.exec("UPDATE vipcnast SET ctmno = ?, issueday = ?, baspoint = COALESCE((SELECT "
                   "baspoint FROM ctm WHERE rtrim(ctmno) = ?), 0), batvdate = ?, eatvdate = ? "
                   "WHERE rtrim(vipno) = ? AND losemark <> 1 AND issueday = ''",
                   {member, today_.toString(Qt::ISODate).toStdString(), member,
                    trimmed(batvdate->text()), trimmed(eatvdate->text()), card});
            // Shares the transaction with the card's update, so the card's owner and the member's
            // current card are committed together.
            if (fillsMember())
                c.exec("UPDATE ctm SET vipno = ? WHERE rtrim(ctmno) = ?", {card, member});
            tx.commit();
            // Set only after the commit has returned, so a failure in either update or in the
            // commit itself reports the issue as failed.
            stored = true;
        } catch (const db::DbError&) {
            stored = false;
        }
    });
    // The user gave up waiting for the lock: nothing was written, and the form stays open with its
    // entries.
    if (!locked)
        return;
    if (!refusedMeanwhile.isEmpty()) {
        core::msgbox(refusedMeanwhile);
        return;
    }
    core::msgbox(core::text(stored ? msg::issueDone : msg::issueFailed));
    // A copy is sent only for a stored issue, and only with the wizard at '1' and sending at '2'.
    if (stored && core::markChar(marks::cloud_member_wizard) == QLatin1Char('1') &&
        core::markChar(marks::cloud_member_send) == QLatin1Char('2')) {
        const CopyOutcome o =
            upvipone(QString::fromStdString(card), CardColumns::WithoutKind, std::nullopt,
                     {QString::fromUtf8(msg::vipsetLogPrefix), msg::cardUploadFailed,
                      msg::cardUploadOk, core::text(msg::vipsetTitle)});
        // The issue is stored; the form stays open for the copy to be tried again.
        if (o == CopyOutcome::NoLink || o == CopyOutcome::QueryFailed)
            return;
    }
    accept();
}

} // namespace memberpos::members
