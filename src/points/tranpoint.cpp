/*
 * Builds a touch form with two card fields and a quantity, and turns a press of the OK picture
 * into one call of transferPoints. When a card field reports a good check, showCard fills that
 * card's owner and balance boxes, which are for display only. transfer() reads both cards again
 * from the database and never relies on the boxes. Its checks come first, then the two note
 * numbers are taken, then the points are moved, so a refused transfer uses up no number.
 */
#include "points/tranpoint.h"

#include "points/batch_parts.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "members/lookups.h"
#include "platform/db/session.h"
#include "points/balances.h"
#include "points/messages.h"
#include "points/settings_positions.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::points {

namespace marks = core::marks;
using core::blank;
using text::Decimal;

namespace {

// The transfer's row of the login rights in the per-function mode.
constexpr int kTranpointRightsRow = 8;

// Uses the same number of decimals as the rounding in transfer(), so a balance on screen and the
// quantity compared with it have the same scale.
QString pointsText(const Decimal& d)
{
    return QString::fromStdString(d.toString(qtyDecimals()));
}

// What one read of the card table gave. The defaults stand when no row matches: found is false,
// the balance is zero and the card is not lost.
struct Card {
    bool found = false;
    std::string ctmno;
    Decimal pointqty;
    bool lost = false;
};

Card cardOf(db::Connection& c, const std::string& vipno)
{
    Card card;
    auto r = c.query(
        "SELECT ctmno, pointqty, losemark FROM vipcnast WHERE vipno = ? ORDER BY vipno", {vipno});
    if (r->next()) {
        card.found = true;
        card.ctmno = core::storedText(QString::fromStdString(db::asText(r->value(0))));
        card.pointqty = db::asDecimal(r->value(1));
        // The value 1 marks a lost card; with another value the card counts as usable.
        card.lost = db::asInt(r->value(2)) == 1;
    }
    return card;
}

} // namespace

// The widgets are created first, then laid out from top to bottom, then connected. The layout
// reads the pointers set in the first part, so a new field must be created before its row is
// placed.
Tranpoint::Tranpoint(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("tranpoint"), parent)
{
    constexpr int width = 640;
    touchkit::framelessDialogHead(this, msg::tranpointTitle, width - 32, true);

    // Both card fields come from this one helper, so the old and the new card are looked up in the
    // same table, with the same picker and the same width.
    const auto cardField = [this](const char* name, const QString& caption) {
        return touchkit::keyField(this, name, caption, "vipcnast", "vipno", "vipcnastn",
                                  "seekvipcnast", members::kVipnoWidth, 110);
    };
    const auto shown = [this](const char* name, const QString& caption) {
        framework::Getkey* g = touchkit::shownBox(this, name, caption);
        g->label1()->setFixedWidth(110);
        return g;
    };
    oldCard = cardField("oldvipno", QStringLiteral("原 卡 號"));
    oldOwner = shown("oldctmno", QStringLiteral("原會員代號"));
    oldBalance = shown("oldpoint", QStringLiteral("剩餘點數"));
    newCard = cardField("newvipno", QStringLiteral("新 卡 號"));
    newOwner = shown("newctmno", QStringLiteral("新會員代號"));
    newBalance = shown("newpoint", QStringLiteral("剩餘點數"));
    quantity = touchkit::queryBox(this, "tranqty", QStringLiteral("移轉點數"), 13, false);
    quantity->label1()->setFixedWidth(110);
    quantity->text1()->setValueKind(framework::ValueKind::Number);
    {
        // 13 characters: with d decimals, a point and d digits after the others.
        const int d = qtyDecimals();
        // With 2 decimals the pattern allows an optional sign, 9 digits (12 - 2 - 1), a point and
        // 2 digits, which makes 13 characters. Its parts are all optional, so an empty field or a
        // lone minus sign is accepted while typing; transfer() deals with what is left in the
        // field and refuses a negative quantity.
        const QString pattern =
            d > 0 ? QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(12 - d - 1).arg(d)
                  : QStringLiteral("-?\\d{0,13}");
        quantity->text1()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(pattern), quantity));
    }
    quantity->setText(pointsText(Decimal()));
    hint = new QLabel(core::text(msg::transferHint), this);
    oldPick = touchkit::image(this, "oldpick", "search2.png", msg::pick);
    newPick = touchkit::image(this, "newpick", "search2.png", msg::pick);
    okImage = touchkit::image(this, "Image2", "okbtn.jpg", msg::ok);
    closeImage = touchkit::image(this, "Image3", "exitbtn.jpg", msg::close);
    helpImage = touchkit::image(this, "Image4", "helpbtn.jpg", msg::help);

    constexpr int x = 16;
    constexpr int rowH = 44;
    // Leaves 86 pixels to the right of a card field. At a width of 640 the field ends at 554, its
    // picture runs from 560 to 624, and the usual margin of 16 remains.
    const int boxRight = width - 16 - 70;
    int y = 60;
    // Places one widget at the current y and moves y down by 50, so the first row is at 60 and the
    // next at 110. The calls below therefore fix the order on screen. `right` is the x of the
    // right edge, not a width.
    const auto row = [&](QWidget* w, int right, QWidget* picture = nullptr) {
        w->setGeometry(x, y, right - x, rowH);
        if (picture)
            picture->setGeometry(right + 6, y, 64, rowH);
        y += rowH + 6;
    };
    row(oldCard, boxRight, oldPick);
    row(oldOwner, x + 110 + 200);
    row(oldBalance, x + 110 + 200);
    row(newCard, boxRight, newPick);
    row(newOwner, x + 110 + 200);
    row(newBalance, x + 110 + 200);
    quantity->setGeometry(x, y, 110 + 200, rowH);
    hint->setGeometry(x + 110 + 200 + 8, y, width - x - 110 - 200 - 24, rowH);
    y += rowH + 16;
    helpImage->setGeometry(x, y, 80, 56);
    okImage->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    closeImage->setGeometry(width - 16 - 80, y, 80, 56);
    setFixedSize(width, y + 56 + 16);

    connect(oldCard->text1(), &framework::LookupBox::checked, this, [this](bool ok) {
        if (ok)
            showCard(oldCard);
    });
    connect(newCard->text1(), &framework::LookupBox::checked, this, [this](bool ok) {
        if (!ok)
            return;
        // The blank test comes first so that two empty card fields are not reported as the same
        // card. Both texts are compared in their stored form, the form transfer() compares too.
        if (!blank(newCard->text()) &&
            core::storedText(newCard->text()) == core::storedText(oldCard->text())) {
            core::msgbox(core::text(msg::sameCard));
            return;
        }
        showCard(newCard);
    });
    connect(oldPick, &QToolButton::clicked, this, [this] { pick(oldCard); });
    connect(newPick, &QToolButton::clicked, this, [this] { pick(newCard); });
    connect(okImage, &QToolButton::clicked, this, &Tranpoint::transfer);
    connect(closeImage, &QToolButton::clicked, this, &QDialog::reject);
    connect(helpImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::tranpointTitle)}, this);
    });
    start(args);
    // Two or more arguments tell that the menu passed its function and row, and so that the
    // per-function mode applies to this form.
    pUserright = core::formOwnRights({kTranpointRightsRow, args.size() >= 2, false});
}

// The field passed in decides which pair of boxes is filled: oldCard selects the old pair and any
// other pointer the new pair, so call it with one of the two card fields. A blank field or a
// number not on file returns before a box is touched.
void Tranpoint::showCard(framework::Fgetkey* card)
{
    if (blank(card->text()))
        return;
    const Card found = cardOf(session().connection(), core::storedText(card->text()));
    if (!found.found)
        return;
    framework::Getkey* owner = card == oldCard ? oldOwner : newOwner;
    framework::Getkey* balance = card == oldCard ? oldBalance : newBalance;
    owner->setText(QString::fromStdString(found.ctmno));
    balance->setText(pointsText(found.pointqty));
}

// Opens the card picker with a key of blanks as wide as a card number. An empty answer, as after
// leaving the picker without a choice, keeps the number already typed. The focus goes back to the
// field in both cases.
void Tranpoint::pick(framework::Fgetkey* card)
{
    const QString answer = framework::answerOf(framework::openForm(
        QStringLiteral("seekvipcnast"), {QString(members::kVipnoWidth, QLatin1Char(' '))}, this));
    if (!answer.isEmpty())
        card->setText(answer);
    card->text1()->setFocus(Qt::OtherFocusReason);
}

// Each failed check returns before anything is written. The balance test here gives a quick
// answer, but transferPoints has the last word, because the balance can change between the read
// and the save.
void Tranpoint::transfer()
{
    // A card typed and not yet checked is checked first, as leaving its field would.
    if (!framework::checkFocusedLookup())
        return;
    const std::string from = core::storedText(oldCard->text());
    const std::string to = core::storedText(newCard->text());
    // The trimmed forms serve the messages only; the queries and the transfer use the stored
    // forms.
    const QString fromText = QString::fromStdString(from).trimmed();
    const QString toText = QString::fromStdString(to).trimmed();
    if (from.empty() || blank(oldCard->text())) {
        core::msgbox(core::text(msg::oldCardBlank));
        oldCard->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (to.empty() || blank(newCard->text())) {
        core::msgbox(core::text(msg::newCardBlank));
        newCard->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (from == to) {
        core::msgbox(core::text(msg::sameCard));
        return;
    }
    db::Connection& c = session().connection();
    // Text that cannot be read as a number counts as zero. Rounding comes before the checks, so
    // the quantity that is compared with the balance is also the one that is moved: with 2
    // decimals, 10.004 is checked and moved as 10.00.
    const Decimal qty = Decimal::parse(quantity->text().trimmed().toStdString())
                            .value_or(Decimal())
                            .round(qtyDecimals());
    const Card old = cardOf(c, from);
    const Card card = cardOf(c, to);
    if (old.lost) {
        core::msgbox(core::text(msg::transferCardLost).arg(fromText));
        return;
    }
    if (qty < Decimal()) {
        // A negative quantity would move points the other way, past every check.
        core::msgbox(core::text(msg::transferNegative));
        quantity->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The whole balance may be moved: a card with 100 points can give 100 but not 101.
    if (old.pointqty < qty) {
        core::msgbox(core::text(msg::transferShort).arg(fromText));
        return;
    }
    if (card.lost) {
        core::msgbox(core::text(msg::transferCardLost).arg(toText));
        return;
    }
    // The notes below are numbered by getbotno, which is used only when this setting is '0'. The
    // test stands before the first take() so that a refusal leaves the counter alone.
    if (core::markChar(marks::chgpoint_no_mode) != QLatin1Char('0')) {
        core::msgbox(core::text(msg::serialOnly));
        return;
    }
    // Both numbers are taken before the transaction; a failed save leaves them used.
    const auto take = [&c] {
        // Each call takes one number. The old card's note gets the first and the new card's note
        // the second, both from the same counter and with the same prefix.
        return core::getbotno(c, QStringLiteral("mpseqno"), QStringLiteral("chgpseqno"),
                              core::mark(marks::chgpoint_no_prefix), QLatin1Char('1'))
            .toStdString();
    };
    Transfer x;
    x.oldCard = from;
    x.oldOwner = old.ctmno;
    x.newCard = to;
    x.newOwner = card.ctmno;
    x.quantity = qty;
    // The program's own date goes before the computer's, which is used only when the program has
    // no valid date.
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    x.date = today.toString(Qt::ISODate).toStdString();
    // The number taking is inside the try as well, since it works on the database too. If the
    // second take() fails, transferPoints is not reached and no points move.
    try {
        x.oldNote = take();
        x.newNote = take();
        switch (transferPoints(c, x)) {
        case TransferOutcome::Done:
            core::msgbox(core::text(msg::transferDone));
            break;
        case TransferOutcome::Short:
            // Another workstation lowered the balance after the check.
            core::msgbox(core::text(msg::transferShort).arg(fromText));
            break;
        }
    } catch (const db::DbError&) {
        core::msgbox(core::text(msg::transferFailed));
    }
    accept();
}

// Must run before the form can be opened by its name.
void registerTranpoint()
{
    framework::registerFormClass<Tranpoint>(QStringLiteral("tranpoint"));
}

} // namespace memberpos::points
