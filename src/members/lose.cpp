/*
 * Builds the card-loss dialog, keeps its member and card fields in step, and stores the loss. A
 * card that is checked or picked goes through followCard, which replaces the member with the
 * card's owner and then has showNames refresh both names; a member that is checked or picked goes
 * straight to showNames. ok reads the two numbers once, tests the card before and again under the
 * card table lock, and writes both tables in one transaction. Messages and the optional cloud copy
 * come after the lock's callback has ended.
 */
#include "members/lose.h"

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
#include "members/cloudcopy.h"
#include "members/form_common.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "members/settings_positions.h"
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

constexpr int kLoseRightsRow = 14;

} // namespace

Lose::Lose(QWidget* parent, const QVariantList& args) : Stdforms(QStringLiteral("lose"), parent)
{
    // Taken once as the form is built, so every loss stored from this form carries the date it was
    // opened on.
    today_ = parts::today();
    constexpr int width = 640;
    touchkit::cardDialogHead(this, msg::loseTitle, width);
    takeMemberAndCard(this, "seekvipcnast");
    memberSearch = touchkit::image(this, "membersearch", "seekbtn.jpg", msg::search);
    cardSearch = touchkit::image(this, "cardsearch", "seekbtn.jpg", msg::search);
    okImage = touchkit::image(this, "okimage", "okbtn.jpg", msg::ok);
    closeImage = touchkit::image(this, "closeimage", "exitbtn.jpg", msg::close);
    helpImage = touchkit::image(this, "helpimage", "helpbtn.jpg", msg::help);

    constexpr int x = 16;
    // With a label part of 102, the member field below is 102 + 160 = 262 wide, and its search
    // button starts at 16 + 262 + 6 = 284.
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 64;
    vipno->setGeometry(x, y, width - 32 - 70, rowH);
    cardSearch->setGeometry(width - 16 - 64, y, 64, rowH);
    y += 50;
    vipname->setGeometry(x, y, width - 32, rowH);
    y += 50;
    ctmno->setGeometry(x, y, label + 160, rowH);
    memberSearch->setGeometry(x + label + 160 + 6, y, 64, rowH);
    y += 50;
    ctmname->setGeometry(x, y, width - 32, rowH);
    y += 64;
    helpImage->setGeometry(x, y, 80, 56);
    const int height = touchkit::placeOkCancel(okImage, closeImage, width, y);
    setFixedSize(width, height);

    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    // Only an accepted card moves the member field; the member's own handler ignores the flag and
    // refreshes the names either way.
    connect(vipno->text1(), &framework::LookupBox::checked, this, [this](bool accepted) {
        if (accepted)
            followCard();
    });
    // Opens a search form with a string of `width` blanks as its argument. An empty answer leaves
    // the field as it was. A chosen number is followed up here by a direct call, and the focus
    // returns to the field in both cases.
    const auto pick = [this](framework::Fgetkey* field, const QString& form, int width) {
        const QString chosen =
            answerOf(framework::openForm(form, {QString(width, QLatin1Char(' '))}, this));
        if (!chosen.isEmpty()) {
            field->setText(chosen);
            if (field == vipno)
                followCard();
            else
                showNames();
        }
        field->text1()->setFocus(Qt::OtherFocusReason);
    };
    // `pick` is a local of the constructor, so it has to be captured by value: a reference would
    // dangle by the time the button is clicked.
    connect(memberSearch, &QToolButton::clicked, this,
            [=, this] { pick(ctmno, QStringLiteral("seekctm"), kCtmnoWidth); });
    connect(cardSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(okImage, &QToolButton::clicked, this, &Lose::ok);
    connect(closeImage, &QToolButton::clicked, this, &QDialog::reject);
    connect(helpImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::loseTitle)}, this);
    });
    start();
    // No control consults the rights: the menu tile checks them before it opens the form.
    pUserright = core::formOwnRights({kLoseRightsRow, args.size() >= 2, true});
}

// Looks up both names afresh from the numbers now in the fields. A blank number clears its name,
// and so does a card number with no row; a lost card still shows its name, since cardRow finds
// cards lost or not.
void Lose::showNames()
{
    db::Connection& c = session().connection();
    const std::string member = trimmed(ctmno->text());
    ctmname->setText(member.empty() ? QString()
                                    : QString::fromStdString(db::asText(db::getfldname(
                                          c, db::Value(member), "ctm", "ctmno", "ctmname"))));
    const std::string card = trimmed(vipno->text());
    const std::optional<Row> row =
        card.empty() ? std::nullopt : cardRow(c, QString::fromStdString(card));
    vipname->setText(row ? QString::fromStdString(rowText(*row, "vipname")) : QString());
}

void Lose::followCard()
{
    // The member is the card's owner: a loss never clears another card of someone else.
    const std::string card = trimmed(vipno->text());
    const std::optional<Row> row =
        card.empty() ? std::nullopt : cardRow(session().connection(), QString::fromStdString(card));
    // A blank or unknown card empties the member field too, so the owner of a card entered earlier
    // cannot remain beside it.
    ctmno->setText(
        row ? QString::fromStdString(trimmed(QString::fromStdString(rowText(*row, "ctmno"))))
            : QString());
    // Must come after the member field is set, because showNames reads the number from there.
    showNames();
}

void Lose::ok()
{
    // A false result ends the attempt before either number is read, and the form stays open.
    if (!framework::checkFocusedLookup())
        return;
    if (blank(vipno->text())) {
        core::msgbox(core::text(msg::enterVipno));
        vipno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    db::Connection& c = session().connection();
    const std::string card = trimmed(vipno->text());
    const std::string member = trimmed(ctmno->text());
    // Run twice, before the lock and under it, so both tests ask the same question of the
    // database.
    const auto lost = [&] {
        return any(c, "SELECT count(*) FROM vipcnast WHERE rtrim(vipno) = ? AND losemark = 1",
                   {card});
    };
    // Answers the common case without taking the lock; the test under the lock is the one that
    // decides.
    if (lost()) {
        core::msgbox(core::text(msg::alreadyLost));
        return;
    }
    bool refused = false;
    bool stored = false;
    const bool locked = underCardTableLock(c, [&] {
        // Checked again under the lock: another workstation may have reported it meanwhile.
        refused = lost();
        if (refused)
            return;
        // A DbError from either update or from the commit ends here, so `stored` is true only once
        // the commit has returned.
        try {
            db::Transaction tx(c);
            c.exec("UPDATE vipcnast SET losemark = 1, loseday = ? WHERE rtrim(vipno) = ?",
                   {today_.toString(Qt::ISODate).toStdString(), card});
            // With no member entered there is no current card to clear, and only the card itself
            // is marked.
            if (!member.empty())
                c.exec("UPDATE ctm SET vipno = '' WHERE rtrim(ctmno) = ? AND rtrim(vipno) = ?",
                       {member, card});
            tx.commit();
            stored = true;
        } catch (const db::DbError&) {
            stored = false;
        }
    });
    if (!locked)
        return;
    // Shown only now, so that the lock is not held while a message waits for the user.
    if (refused) {
        core::msgbox(core::text(msg::alreadyLost));
        return;
    }
    core::msgbox(core::text(stored ? msg::loseDone : msg::loseFailed));
    // The copy needs a stored loss and both settings at exactly these values; otherwise the form
    // closes without sending.
    if (stored && core::markChar(marks::cloud_member_wizard) == QLatin1Char('1') &&
        core::markChar(marks::cloud_member_send) == QLatin1Char('2')) {
        const CopyOutcome o = upvipone(
            QString::fromStdString(card), CardColumns::WithoutKind, std::nullopt,
            {QString(), msg::loseUploadFailed, msg::loseUploadOk, core::text(msg::loseTitle)});
        // The loss is stored; the form stays open for the copy to be tried again.
        if (o == CopyOutcome::NoLink || o == CopyOutcome::QueryFailed)
            return;
    }
    accept();
}

} // namespace memberpos::members
