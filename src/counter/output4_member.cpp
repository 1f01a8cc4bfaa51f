// Member identification, the card actions and the side buttons.
#include "counter/output4.h"

#include "core/checksums.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "counter/chocomm.h"
#include "counter/member_messages.h"
#include "counter/settings_positions.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "input/tiles.h"
#include "input/touchwidgets.h"
#include "ledger/prepaid.h"
#include "members/cardsearch.h"
#include "members/desk_card_pickers.h"
#include "members/lookups.h"
#include "members/member_lookup.h"
#include "members/settings_positions.h"
#include "platform/db/ddl.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"
#include "sync/messages.h"
#include "users/settings_positions.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

namespace marks = core::marks;
using db::Value;
using text::Decimal;

namespace {

// NewItem has no look-up and gives an empty result, which the callers take as nothing to do. The
// switch has no default, so a compiler that checks enumerations can point out a mode added later.
std::optional<members::LookupMode> lookupModeOfInput(InputMode mode)
{
    switch (mode) {
    case InputMode::CardSearch:
        return members::LookupMode::Card;
    case InputMode::MemberSearch:
        return members::LookupMode::Member;
    case InputMode::IdnoSearch:
        return members::LookupMode::Idno;
    case InputMode::TelSearch:
        return members::LookupMode::Tel;
    case InputMode::AddressSearch:
        return members::LookupMode::Address;
    case InputMode::NewItem:
        break;
    }
    return std::nullopt;
}

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// Both settings are needed. While this holds, the balance is the one on the chip, so the points in
// vipcnast are not shown as the card's balance.
bool chipCardMode()
{
    return core::markChar(marks::chip_card_wizard) == u'1' &&
           core::markChar(marks::counter_card_machine) == u'0';
}

// Text that is no ISO date, an empty one included, gives an empty string, so a card without an end
// date shows a blank box and not an invalid date.
QString shownDate(const std::string& iso)
{
    const QDate d = QDate::fromString(QString::fromStdString(iso), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// The program's own day is the first choice for expiry tests; the computer's clock is used only
// while that day is not set.
QDate today()
{
    const QDate t = core::globals()._xtoday;
    return t.isValid() ? t : QDate::currentDate();
}

// What differs between the look-up modes: the message when nothing is found, the question whether
// to ask the cloud, the expiry message and the form that lets the cashier choose among several
// cards.
struct ModeTexts {
    const core::Message* nothingFound;
    const core::Message* askNoLocal;
    const core::Message* expired;
    const char* picker;
};

ModeTexts textsOf(members::LookupMode mode)
{
    switch (mode) {
    case members::LookupMode::Card:
        return {&msg::noSuchCard, &msg::askCloudCard, &msg::cardExpired, "lookcardsr"};
    case members::LookupMode::Member:
        return {&msg::noSuchMemberCard, &msg::askCloudMember, &msg::memberExpired, "lookcardsr2"};
    // Identity number, telephone and address share the general texts and the general card picker.
    default:
        return {&msg::nothingFound, &msg::askCloudOther, &msg::memberExpired, "lookcardsr"};
    }
}

} // namespace

// --------------------------------------------------------------------------- look-up

bool Output4::mayAskCloud() const
{
    // Both settings must be on before the state of the link counts. With any of the three missing,
    // the cashier is not offered the cloud.
    return core::markOn(marks::cloud_member_wizard) && core::markOn(marks::cloud_member_lookup) &&
           pctmconnchk();
}

// The cloud question comes first, since the server may hold a newer end date; a yes skips the
// expiry message. Otherwise expired_member_check decides: 1 warns and goes on, 2 warns and stops,
// any other value goes on without a word.
Output4::Expiry Output4::expiryHandling(const core::Message& expiredText, bool mayAsk)
{
    if (mayAsk && core::msgbox(core::text(msg::askCloudExpired)) == core::kAnswerYes)
        return Expiry::Cloud;
    const QChar rule = core::markChar(marks::expired_member_check);
    if (rule == u'1' || rule == u'2')
        core::msgbox(core::text(expiredText));
    return rule == u'2' ? Expiry::Stop : Expiry::Go;
}

// Lets the cashier pick from the table named by list and returns the trimmed card number, or an
// empty string when nothing was picked. The list must exist until the call returns.
QString Output4::chooseCard(const QString& picker, const std::string& list)
{
    members::CardPickVars vars;
    // The picker gets the address of vars and writes its answer there, so vars is declared outside
    // the call and read after it.
    const std::optional<QString> answer = framework::openForm(
        picker, {QString::fromStdString(list), QVariant::fromValue(&vars)}, this);
    QString chosen = vars.lcVipno;
    // A picker that keeps its answer in its result only (the general card picker).
    if (chosen.trimmed().isEmpty() && answer && answer->trimmed() != u"NOSHOW")
        chosen = *answer;
    return chosen.trimmed();
}

// Looks the entry up in the local tables. Go also covers an empty entry, no hit and a cancelled
// choice; Stop comes only from an expired card. Cloud means that the cashier agreed to ask the
// server: nothing is asked here, the mode and key are left for cloudMemberLookup().
Output4::LookupResult Output4::memberLookup(InputMode inputMode, const QString& entry)
{
    // The way out when no new card was chosen: the entry is cleared and the boxes are filled again
    // from the card the sale already holds.
    const auto finish = [this] {
        emptyInput();
        stextbox4_->setFocus(Qt::OtherFocusReason);
        showMemberFields();
        return LookupResult::Go;
    };
    const std::optional<members::LookupMode> mode = lookupModeOfInput(inputMode);
    // The entry is not emptied here: in a mode without a look-up it is no member's number.
    if (!mode)
        return LookupResult::Go;
    const std::string key = members::lookupKey(*mode, entry);
    if (key.empty())
        return finish();
    const ModeTexts texts = textsOf(*mode);
    db::Connection& c = session().connection();
    const std::vector<members::CardCandidate> found = members::localCandidates(c, *mode, key);
    // Asked once, so that the branches for no hit and for an expired card decide by the same state
    // of the link.
    const bool mayAsk = mayAskCloud();
    // The key has to be stored because finish() empties the input it came from. The Go that
    // finish() returns is dropped in favour of Cloud.
    const auto toCloud = [&] {
        pendingCloudMode_ = inputMode;
        pendingCloudKey_ = key;
        finish();
        return LookupResult::Cloud;
    };
    if (found.empty()) {
        if (mayAsk) {
            if (core::msgbox(core::text(*texts.askNoLocal)) == core::kAnswerYes)
                return toCloud();
        } else {
            // Also with the members link down: the cashier is told that nothing was found.
            core::msgbox(core::text(*texts.nothingFound));
        }
        return finish();
    }
    // A single hit is taken without asking; found is not empty at this point.
    QString chosen = QString::fromStdString(found.front().vipno);
    if (found.size() > 1) {
        // Lives to the end of this block, so the list is there for as long as the picker is open.
        members::ScratchTable list(c);
        members::fillCardList(c, list.name(), found);
        chosen = chooseCard(QString::fromLatin1(texts.picker), list.name());
        if (chosen.isEmpty())
            return finish();
    }
    // The card finally chosen is the one tested, whatever the order of the candidates.
    const auto it = std::find_if(found.begin(), found.end(), [&](const members::CardCandidate& k) {
        return QString::fromStdString(k.vipno) == chosen;
    });
    // An answer that is not among the candidates counts as no choice, and the sale keeps its card.
    if (it == found.end())
        return finish();
    if (members::cardExpired(it->eatvdate, today())) {
        switch (expiryHandling(*texts.expired, mayAsk)) {
        case Expiry::Cloud:
            return toCloud();
        case Expiry::Stop:
            // Leaves without finish(), so the entry and the sale's present card remain as they
            // are.
            return LookupResult::Stop;
        case Expiry::Go:
            break;
        }
    }
    // The card's load shows the member's fields: the entry is only emptied.
    loadCard(chosen);
    emptyInput();
    stextbox4_->setFocus(Qt::OtherFocusReason);
    return LookupResult::Go;
}

// Makes the card the sale's card: header, boxes, totals and photo. A card that is unknown or
// marked as lost changes nothing, and no message is shown.
void Output4::loadCard(const QString& chosen)
{
    // As the card table stores it: a card numbered after its member keeps the blank head.
    const QString vipno = core::storedNumber(chosen);
    db::Connection& c = session().connection();
    auto cur = c.query("SELECT ctmno, pointqty FROM vipcnast WHERE vipno = ? AND losemark = 0",
                       {vipno.toStdString()});
    if (!cur->next())
        return;
    const std::string ctmno = db::asText(cur->value(0));
    const Decimal points = db::asDecimal(cur->value(1));
    // The header is written before showMemberFields() is called, because that method reads both
    // numbers back from it; the other way round the boxes would show the previous card.
    setHeader("ctmno", ctmno);
    setHeader("vipno", vipno.toStdString());
    input::showText(memberNoBox_, QString::fromStdString(ctmno));
    input::showText(cardNoBox_, vipno);
    // With a chip card the box starts at zero until the chip has been read. With cloud points it
    // shows the local balance until refreshCloudBalances() replaces it.
    input::showText(chipPointsBox_, numberText(chipCardMode() ? Decimal() : points, qtyDec_));
    calctotal(4, 5);
    showMemberFields();
    showPhoto(QString::fromStdString(ctmno));
}

// Fills the boxes from the two numbers in the header, so it can be called after any change of
// either. The texts start out empty and all boxes are written, so nothing of a previous member
// remains when a number is missing or has no row.
void Output4::showMemberFields()
{
    if (!outp_ || !outp_->hasRow())
        return;
    db::Connection& c = session().connection();
    const std::string ctmno = outp_->text("ctmno");
    const std::string vipno = outp_->text("vipno");
    QString name, tel, mobile, kind, attention, end;
    if (!ctmno.empty()) {
        auto m = c.query("SELECT ctmname, tel1, mobtel, ctmkname, attention FROM ctm WHERE "
                         "ctmno = ?",
                         {ctmno});
        if (m->next()) {
            name = QString::fromStdString(db::asText(m->value(0)));
            tel = QString::fromStdString(db::asText(m->value(1)));
            mobile = QString::fromStdString(db::asText(m->value(2)));
            kind = QString::fromStdString(db::asText(m->value(3)));
            attention = QString::fromStdString(db::asText(m->value(4)));
        }
    }
    // No card or no row leaves this empty, and the balance is then shown as zero.
    std::optional<Decimal> points;
    if (!vipno.empty()) {
        auto v = c.query("SELECT eatvdate, pointqty FROM vipcnast WHERE vipno = ?", {vipno});
        if (v->next()) {
            end = shownDate(db::asText(v->value(0)));
            points = db::asDecimal(v->value(1));
        }
    }
    input::showText(memberNoBox_, QString::fromStdString(ctmno));
    input::showText(cardNoBox_, QString::fromStdString(vipno));
    input::showText(memberNameBox_, name);
    input::showText(telBox_, tel);
    input::showText(mobileBox_, mobile);
    input::showText(memberKindBox_, kind);
    input::showText(attentionBox_, attention);
    input::showText(expiryBox_, end);
    // The field follows the card's balance unless the balance lives on the chip or the
    // central server; those are written by the steps that read them.
    if (!chipCardMode() && !core::markOn(marks::cloud_point_wizard))
        input::showText(chipPointsBox_, numberText(points.value_or(Decimal()), qtyDec_));
}

void Output4::showPhoto(const QString& ctmno)
{
    QString file;
    if (!ctmno.trimmed().isEmpty()) {
        auto m = session().connection().query("SELECT photo01 FROM ctm WHERE ctmno = ?",
                                              {core::storedNumber(ctmno).toStdString()});
        if (m->next())
            file = QString::fromStdString(db::asText(m->value(0))).trimmed();
    }
    QPixmap photo;
    if (!file.isEmpty()) {
        // A relative name is looked for under the work directory, an absolute one is used as it
        // stands.
        const QString path =
            QFileInfo(file).isAbsolute() ? file : QDir(core::workDir()).filePath(file);
        photo = QPixmap(path);
    }
    // A photo named but missing shows the empty photo, as a member without one.
    if (photo.isNull())
        photo = QPixmap(input::pictureFile(QStringLiteral("NOPHOTO.PNG")));
    image1_->setPixmap(photo);
    // Keeps the name as the member's row holds it, also when the file could not be loaded and the
    // empty photo is shown; without a named photo it is empty.
    image1_->setProperty("photoFile", file);
}

// --------------------------------------------------------------------------- cloud

void Output4::retestLinks()
{
    // Only a link that is up and switched on is tested, so this can find a link lost but does not
    // bring back one that is already down or was taken offline; that is left to reconnectKey().
    // The members link swaps its two icons here, the points link changes only its flag.
    if (links_.members.isUp() && links_.members.switchedOn()) {
        links_.members.retest(false);
        const bool up = links_.members.isUp();
        core::globals()._xctmconnchk = up;
        icons_[QStringLiteral("Image9")]->setVisible(up);
        icons_[QStringLiteral("Image10")]->setVisible(!up);
    }
    if (links_.points.isUp() && links_.points.switchedOn()) {
        links_.points.retest(false);
        core::globals()._xpointconnchk = links_.points.isUp();
    }
}

// Second half of a look-up for which memberLookup() returned Cloud; it works from the stored mode
// and key. False means a failed channel, no data or an expired card that stops; true is returned
// after a load, a cancelled choice or a card that is no longer valid locally.
bool Output4::cloudMemberLookup()
{
    const std::optional<members::LookupMode> mode = lookupModeOfInput(pendingCloudMode_);
    if (!mode)
        return true;
    const int handle = links_.members.handle();
    // Every server row first, the local tables only then: a failure on the way leaves
    // them as they were.
    const auto cards = members::serverCandidates(handle, *mode, pendingCloudKey_);
    // An empty optional means that the server could not be read; an empty list means that it
    // answered and has no such card. The cashier gets a different message for each.
    if (!cards) {
        core::msgbox(core::text(sync::msg::channelFailed));
        return false;
    }
    if (cards->empty()) {
        core::msgbox(core::text(msg::noCloudData));
        return false;
    }
    std::vector<members::ServerRow> members;
    for (const members::ServerRow& card : *cards) {
        const std::string owner = members::candidateOf(card).ctmno;
        // A card without an owner has no member to fetch, but it stays in cards and is copied with
        // the others.
        if (owner.empty())
            continue;
        const auto member = members::serverMember(handle, owner);
        // Two levels: the outer optional is empty when the channel failed, which ends the look-up,
        // the inner one when the server has no such member, which is merely passed over. A member
        // who owns two of the cards is fetched and handed on twice.
        if (!member) {
            core::msgbox(core::text(sync::msg::channelFailed));
            return false;
        }
        if (*member)
            members.push_back(**member);
    }
    db::Connection& c = session().connection();
    members::copyServerRows(c, *cards, members);

    std::vector<members::CardCandidate> found;
    for (const members::ServerRow& card : *cards)
        found.push_back(members::candidateOf(card));
    // front() needs at least one card, which the test for an empty answer above has ensured.
    QString chosen = QString::fromStdString(found.front().vipno);
    if (found.size() > 1) {
        members::ScratchTable list(c);
        members::fillCardList(c, list.name(), found);
        chosen = chooseCard(QStringLiteral("lookcardsr"), list.name());
        // The copied rows stay in the local tables even when no card is chosen, so a later local
        // look-up can find them.
        if (chosen.isEmpty())
            return true;
    }
    // The card as it is now stored: a lost one is not identified.
    auto stored = c.query("SELECT eatvdate FROM vipcnast WHERE vipno = ? AND losemark = 0",
                          {chosen.toStdString()});
    if (!stored->next()) {
        core::msgbox(core::text(*textsOf(*mode).nothingFound));
        return true;
    }
    // The cloud is not offered again, since the data has just come from there; with false passed,
    // the answer can only be Go or Stop.
    if (members::cardExpired(db::asText(stored->value(0)), today()) &&
        expiryHandling(msg::memberExpired, false) == Expiry::Stop)
        return false;
    loadCard(chosen);
    return true;
}

// Writes the balances kept on the central server into their boxes. Each starts at zero, so a link
// that is down or a failed read shows zero and not the balance of the card before.
void Output4::refreshCloudBalances()
{
    if (core::markOn(marks::cloud_point_wizard)) {
        Decimal points;
        if (pconnectpmk()) {
            const auto balance = sync::getctmcpoint(QString::fromStdString(outp_->text("vipno")));
            if (balance) {
                points = *balance;
            } else {
                // The failed read is shown by swapping the two icons; the link's flag is not
                // changed here.
                icons_[QStringLiteral("Image6")]->setVisible(false);
                icons_[QStringLiteral("Image5")]->setVisible(true);
            }
        }
        chipPointsBox_->setText(numberText(points, qtyDec_));
    }
    if (core::markOn(marks::cloud_prepaid_wizard)) {
        Decimal prepaid;
        const bool up = pcpreconnmk();
        if (up)
            prepaid = ledger::getctmpreout(QString::fromStdString(outp_->text("ctmno")))
                          .value_or(Decimal());
        prepaidBox_->setText(numberText(prepaid, amountDec_));
        // These icons follow the state of the link asked for above, not the outcome of the read: a
        // balance that could not be read shows as zero with the link still displayed as up.
        icons_[QStringLiteral("Image8")]->setVisible(up);
        icons_[QStringLiteral("Image11")]->setVisible(!up);
    }
}

// --------------------------------------------------------------------------- keys

void Output4::chipCardKey()
{
    // Without chip cards the key merely switches to the card search.
    if (chipCardMode()) {
        parkFocus();
        members::CardsearchVars vars;
        framework::openForm(QStringLiteral("cardsearch"), {QVariant::fromValue(&vars)}, this);
        const QString card = vars.cRetvipno.trimmed();
        // No card number back means that no card was read, and the sale keeps the one it has.
        if (!card.isEmpty()) {
            setHeader("vipno", card.toStdString());
            setHeader("ctmno", core::storedNumber(vars.cCtmno).toStdString());
            memberNoBox_->setText(core::storedNumber(vars.cCtmno));
            cardNoBox_->setText(card);
            // The balance comes from the chip itself. loadCard() is not used here because in this
            // mode it would put zero into the box.
            chipPointsBox_->setText(numberText(vars.nRetpoint, qtyDec_));
            showPhoto(vars.cCtmno);
        }
    }
    setMode(InputMode::CardSearch);
    backToInput();
}

// The login form reports through the global _xloginsmark, not through its answer: zero after it
// closes means refused. counter_auth_mode only selects which of the two forms is opened.
bool Output4::chkmanager()
{
    const bool accountOnly = core::markChar(marks::counter_auth_mode) == u'0';
    framework::openForm(accountOnly ? QStringLiteral("chklogin3") : QStringLiteral("chklogin2"), {},
                        this);
    if (core::globals()._xloginsmark == 0) {
        core::msgbox(core::text(msg::notManager));
        return false;
    }
    return true;
}

// Shared by the keys that open a card form behind the manager's login; the form's name is the only
// difference between them.
void Output4::cardFormKey(const char* form)
{
    parkFocus();
    if (!chkmanager())
        return;
    framework::openForm(QString::fromLatin1(form), {}, this);
    backToInput();
}

// Two settings rule the transfer out: chip cards, tested before the manager is asked to log in,
// and cloud points, tested after.
void Output4::pointTransferKey()
{
    if (core::markChar(marks::chip_card_wizard) == u'1') {
        core::msgbox(core::text(msg::chipCardsOn));
        return;
    }
    parkFocus();
    if (!chkmanager())
        return;
    if (core::markOn(marks::cloud_point_wizard)) {
        core::msgbox(core::text(msg::cloudPointsOn));
        return;
    }
    framework::openForm(QStringLiteral("tranpoint"), {}, this);
    // The sale's card may be one of the two.
    showMemberFields();
    backToInput();
}

void Output4::buyerNumberKey()
{
    parkFocus();
    input::KeypadVars vars;
    vars.cIdno = QString();
    framework::openForm(QStringLiteral("idnoadd3"), {QVariant::fromValue(&vars)}, this);
    const QString cIdno = vars.cIdno.trimmed();
    // An empty answer leaves the buyer number the sale already has.
    if (!cIdno.isEmpty()) {
        // The number goes on the invoice and into its QR code: only a valid one is taken.
        const bool digits = cIdno.size() == 8 && std::all_of(cIdno.begin(), cIdno.end(),
                                                             [](QChar ch) { return ch.isDigit(); });
        // By the rule of the bill's date, the invoice's.
        const QDate billDate = sale_->billDate();
        // chkid() is reached only with exactly eight digits: seven digits or a letter among eight
        // are refused before it. Without a valid bill date the program's day is used.
        if (!digits ||
            !core::chkid(u"C", cIdno, billDate.isValid() ? billDate : core::globals()._xtoday)) {
            core::msgbox(core::text(msg::badBuyerNumber));
        } else {
            setHeader("idno", cIdno.left(10).toStdString());
            // Read back from the header, so the box shows what the sale really holds.
            buyerNoBox_->setText(QString::fromStdString(outp_->text("idno")));
        }
    }
    backToInput();
}

// Opens the form with the kind of the sale's first goods as its starting value and takes back the
// operator and the bonus kind. checkoutChecks() asks for these two when commission is on.
void Output4::staffSplitKey()
{
    parkFocus();
    QString kind;
    if (opitem_->rowCount() > 0) {
        // Finds the row with the lowest line_no, since the grid need not be in that order: rows
        // numbered 3, 1, 2 give the second row. No lines, or goods that are not found, leave kind
        // empty.
        int first = 0;
        const int lineNo = opitem_->fieldIndex("line_no");
        for (int i = 1; i < opitem_->rowCount(); ++i)
            if (db::asDecimal(opitem_->valueAt(i, lineNo)) <
                db::asDecimal(opitem_->valueAt(first, lineNo)))
                first = i;
        const QString code = QString::fromStdString(
            db::asText(opitem_->valueAt(first, opitem_->fieldIndex("goodno"))));
        const masters::GoodsLookup g = masters::goodsByCode(session().connection(), code);
        if (g.status == masters::GoodsFound::Found)
            kind = g.row.kindno.trimmed();
    }
    const auto answer = framework::openForm(QStringLiteral("chocomm"), {kind}, this);
    const ChocommAnswer vars = chocommAnswer(answer.value_or(QString()));
    // The two answers are taken separately, and an empty one keeps the value in the header. A
    // closed form counts as an empty answer.
    if (!vars.lcSalesno.trimmed().isEmpty()) {
        setHeader("salesno", vars.lcSalesno.toStdString());
        salesnoBox_->setText(QString::fromStdString(outp_->text("salesno")));
    }
    if (!vars.lcBonkind.trimmed().isEmpty())
        setHeader("bonkind", vars.lcBonkind.toStdString());
    backToInput();
}

// Lets the cashier choose which member uses the sale's card when ctm holds that card for one or
// more members. The card stays the same, only ctmno changes.
void Output4::cardMemberKey()
{
    parkFocus();
    db::Connection& c = session().connection();
    const std::string card = text::big5Cut(outp_->text("vipno"), 40);
    const std::string before = outp_->text("ctmno");
    members::ScratchTable list(c);
    using db::FieldType;
    db::createTempTable(c, list.name(),
                        {{"ctmno", FieldType::Char, 10},
                         {"ctmname", FieldType::Char, 50},
                         {"tel1", FieldType::Char, 20},
                         {"birthdate", FieldType::Date},
                         {"addressc", FieldType::Char, 60}});
    // The count of rows inserted tells whether there is anything to choose from; with none the
    // picker is not opened and the member stays.
    const std::int64_t n =
        c.exec("INSERT INTO " + list.name() +
                   " (ctmno, ctmname, tel1, birthdate, addressc) SELECT ctmno, ctmname, tel1, "
                   "birthdate, addressc FROM ctm WHERE vipno = ? ORDER BY " +
                   c.dialect().machineOrder("ctmno"),
               {card});
    if (n > 0) {
        const std::optional<QString> picked = framework::openForm(
            QStringLiteral("chooctm"), {QString::fromStdString(list.name())}, this);
        QString chosen = picked.value_or(QString()).trimmed();
        // A cancelled choice falls back on the member from before, so the header is written with
        // the same number and the boxes are merely filled again.
        if (chosen.isEmpty() || chosen == u"NOSHOW")
            chosen = QString::fromStdString(before);
        setHeader("ctmno", chosen.toStdString());
        showMemberFields();
    }
    backToInput();
}

void Output4::operatorKey()
{
    parkFocus();
    const std::optional<QString> picked =
        framework::openForm(QStringLiteral("seeksales"), {QString(20, u' ')}, this);
    const QString chosen = picked.value_or(QString()).trimmed();
    if (!chosen.isEmpty() && chosen != u"NOSHOW") {
        // Header and box are set together: checkoutChecks() tests the operator by the text of the
        // box, so a change to the header alone would not satisfy it.
        setHeader("salesno", chosen.toStdString());
        salesnoBox_->setText(chosen);
    }
    backToInput();
}

void Output4::memberMasterKey()
{
    parkFocus();
    // Cut first and padded after, so the form gets the number at a width of ten: a number of three
    // characters is filled up with seven blanks, one that is too long loses its end.
    const QString member =
        QString::fromStdString(text::big5Pad(text::big5Cut(outp_->text("ctmno"), 10), 10));
    framework::openForm(QStringLiteral("ctm"), {1, 2, member, 1}, this);
    backToInput();
}

void Output4::courseCardKey()
{
    parkFocus();
    members::CardPickVars vars;
    vars.lcVipno = QString();
    framework::openForm(QStringLiteral("delivery2"), {QVariant::fromValue(&vars)}, this);
    const std::string card = vars.lcVipno.trimmed().toStdString();
    db::Connection& c = session().connection();
    // A lost card is not loaded: member and card look-ups never give one.
    auto cur = c.query("SELECT ctmno, pointqty, eatvdate FROM vipcnast WHERE vipno = ? AND "
                       "losemark = 0",
                       {card});
    // Closing the form without a card and a card that is not found end alike: the sale is
    // unchanged and the input takes over again.
    if (card.empty() || !cur->next()) {
        backToInput();
        return;
    }
    // Follows the same expired_member_check values as expiryHandling(), but offers no cloud: 1
    // warns and goes on, 2 warns and stops before the header is touched.
    if (members::cardExpired(db::asText(cur->value(2)), today())) {
        const QChar rule = core::markChar(marks::expired_member_check);
        if (rule == u'1' || rule == u'2')
            core::msgbox(core::text(msg::cardExpired));
        if (rule == u'2')
            return;
    }
    const std::string ctmno = db::asText(cur->value(0));
    setHeader("ctmno", ctmno);
    setHeader("vipno", card);
    // Written here because showMemberFields() leaves this box alone with chip cards and with cloud
    // points.
    chipPointsBox_->setText(
        numberText(chipCardMode() ? Decimal() : db::asDecimal(cur->value(1)), qtyDec_));
    // The sale's tax again (three-part sales) and its total, by the bill-totals rule.
    calctotal(sale_->taxKind == sale::TaxKind::Added ? 4 : 5, 5);
    showMemberFields();
    showPhoto(QString::fromStdString(ctmno));
    backToInput();
}

// Gathers rows from one of three sources, copies them into a scratch table and opens the list on
// it. Cloud points come first, then the lines of the open sale, and with no lines the card's or
// member's rows in goodpoint.
void Output4::goodsPointsKey()
{
    db::Connection& c = session().connection();
    const std::string card = outp_->text("vipno");
    const std::string member = outp_->text("ctmno");
    // With both marks on the list covers all cards of the member instead of the sale's card alone.
    // The branch for sale lines still reads the one card.
    const bool memberWide =
        core::markOn(marks::point_counter_wizard) && core::markOn(marks::card_point_source);
    const bool cloud = core::markOn(marks::cloud_point_wizard);
    const bool hasLines = opitem_->rowCount() > 0;
    // The order of the fields matters: the local branch below fills a Row by position.
    struct Row {
        std::string goodno, goodno2, vipno, eatvdate;
        Decimal pointqty;
    };
    std::vector<Row> rows;
    // A card without a row gives an empty date, which the filter below reads as a card that does
    // not end.
    const auto endOf = [&c](const std::string& vipno) {
        auto v = c.query("SELECT eatvdate FROM vipcnast WHERE vipno = ?", {vipno});
        return v->next() ? db::asText(v->value(0)) : std::string();
    };
    const auto balanceOf = [&c](const std::string& vipno, const std::string& goodno) {
        auto v = c.query("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                         {vipno, goodno});
        return v->next() ? db::asDecimal(v->value(0)) : Decimal();
    };
    if (cloud) {
        if (!pconnectpmk()) {
            core::msgbox(core::text(msg::cloudDown));
            return;
        }
        const odbc::StatementResult r = odbc::runStatement(
            links_.points.handle(),
            memberWide ? QStringLiteral("SELECT vipno, goodno, pointqty FROM mp_ctmdata WHERE "
                                        "ctmno = ? ORDER BY vipno")
                       : QStringLiteral("SELECT vipno, goodno, pointqty FROM mp_ctmdata WHERE "
                                        "vipno = ? ORDER BY vipno"),
            {QString::fromStdString(memberWide ? member : card)});
        // A failed query and an empty answer are told apart by their messages; both leave without
        // opening the list.
        if (!r.ok) {
            core::msgbox(core::text(msg::ledgerFailed));
            return;
        }
        if (r.rows.empty()) {
            core::msgbox(core::text(msg::noCloudPoints));
            return;
        }
        for (const QVariantList& v : r.rows) {
            Row row;
            // As the server stores them: a blank head is part of the number.
            row.vipno = core::storedNumber(v.value(0).toString()).toStdString();
            row.goodno = core::storedNumber(v.value(1).toString()).toStdString();
            row.pointqty = sync::serverNumber(v.value(2)).value_or(Decimal());
            // The points rows carry no end date, so each card's date is fetched from the members
            // link, one query a row. It is needed only for the member's list, where expired cards
            // are dropped; for a single card the date stays empty.
            if (memberWide) {
                const odbc::StatementResult e = odbc::runStatement(
                    links_.members.handle(),
                    QStringLiteral("SELECT eatvdate FROM st_vipcnast WHERE rtrim(vipno) = ?"),
                    {QString::fromStdString(row.vipno)}, 1);
                if (!e.ok) {
                    core::msgbox(core::text(msg::cardQueryFailed));
                    return;
                }
                if (!e.rows.empty()) {
                    // A row with this one field is enough for candidateOf(), which brings the
                    // server's value into the text form cardExpired() takes.
                    const members::ServerRow end{{"eatvdate", e.rows.front().value(0)}};
                    row.eatvdate = members::candidateOf(end).eatvdate;
                }
            }
            rows.push_back(std::move(row));
        }
    } else if (hasLines) {
        // All lines belong to the same card, so its end date is read once.
        const std::string end = endOf(card);
        const int goodno = opitem_->fieldIndex("goodno");
        const int goodno2 = opitem_->fieldIndex("goodno2");
        for (int i = 0; i < opitem_->rowCount(); ++i) {
            Row row;
            row.goodno = db::asText(opitem_->valueAt(i, goodno));
            row.goodno2 = db::asText(opitem_->valueAt(i, goodno2));
            row.vipno = card;
            row.eatvdate = end;
            // The balance is looked up by goodno2, the goods that carry the points, as the check
            // by points goods at checkout does. Two lines with the same goodno2 show the same
            // balance.
            row.pointqty = balanceOf(card, row.goodno2);
            rows.push_back(std::move(row));
        }
    } else {
        // Both queries give their columns in the same order so that one loop can read either. The
        // query for a single card has an empty text in place of the end date.
        auto cur = memberWide
                       ? c.query("SELECT g.vipno, g.goodno, g.pointqty, v.eatvdate FROM goodpoint "
                                 "g JOIN vipcnast v ON v.vipno = g.vipno WHERE v.ctmno = ? "
                                 "ORDER BY " +
                                     c.dialect().machineOrder("g.vipno") + ", " +
                                     c.dialect().machineOrder("g.goodno"),
                                 {member})
                       : c.query("SELECT vipno, goodno, pointqty, '' FROM goodpoint WHERE vipno "
                                 "= ? ORDER BY " +
                                     c.dialect().machineOrder("goodno"),
                                 {card});
        while (cur->next())
            rows.push_back({db::asText(cur->value(1)),
                            {},
                            db::asText(cur->value(0)),
                            db::asText(cur->value(3)),
                            db::asDecimal(cur->value(2))});
    }
    if (memberWide) {
        // Only cards still running are listed; an empty end date means the card does not end.
        std::erase_if(rows, [](const Row& r) { return members::cardExpired(r.eatvdate, today()); });
    }
    members::ScratchTable list(c);
    using db::FieldType;
    // The widths match the cuts made on insert, 20 and 40, so a longer value is shortened there
    // before it reaches the table.
    db::createTempTable(c, list.name(),
                        {{"goodno", FieldType::Char, 20},
                         {"goodno2", FieldType::Char, 20},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"vipno", FieldType::Char, 40},
                         {"eatvdate", FieldType::Date}});
    auto insert = c.prepare("INSERT INTO " + list.name() +
                            " (goodno, goodno2, pointqty, vipno, eatvdate) VALUES (?, ?, ?, ?, ?)");
    for (const Row& r : rows)
        insert->exec({text::big5Cut(r.goodno, 20), text::big5Cut(r.goodno2, 20), r.pointqty,
                      text::big5Cut(r.vipno, 40), r.eatvdate});
    members::CardPickVars vars;
    // The form gets vars like the other pickers, but nothing is read back from it: the list
    // changes neither the card nor the lines of the sale.
    framework::openForm(QStringLiteral("lookgoodpoint"),
                        {QString::fromStdString(list.name()), QVariant::fromValue(&vars)}, this);
    if (opitem_->rowCount() > 0)
        opitem_->moveTo(0);
}

// The link is recognised by its address, so callers must pass the member of links_ itself; a copy
// would match neither test. The prepaid link has no global flag to set here.
void Output4::reconnectKey(sync::CloudLink& link)
{
    links_.reconnect(link);
    if (&link == &links_.points)
        core::globals()._xpointconnchk = link.isUp();
    if (&link == &links_.members)
        core::globals()._xctmconnchk = link.isUp();
    showLinkIcons();
}

// Counterpart of reconnectKey() for the points and prepaid links. The points flag is cleared at
// once so that code reading it sees the link as down without another test.
void Output4::offlineKey(sync::CloudLink& link)
{
    link.goOffline();
    if (&link == &links_.points)
        core::globals()._xpointconnchk = false;
    showLinkIcons();
}

void Output4::connectMemberKeys()
{
    // The card-number mode key reads the chip card first, before the mode changes.
    disconnect(cardSearchKey_, &QAbstractButton::clicked, this, nullptr);
    connect(cardSearchKey_, &QAbstractButton::clicked, this, &Output4::chipCardKey);
    connect(cardLoseKey_, &QAbstractButton::clicked, this, [this] { cardFormKey("lose"); });
    connect(cardSetKey_, &QAbstractButton::clicked, this, [this] { cardFormKey("vipset"); });
    connect(pointTranKey_, &QAbstractButton::clicked, this, &Output4::pointTransferKey);
    connect(buyerNoKey_, &QAbstractButton::clicked, this, &Output4::buyerNumberKey);
    connect(splitKey_, &QAbstractButton::clicked, this, &Output4::staffSplitKey);
    connect(cardMemberKey_, &QAbstractButton::clicked, this, &Output4::cardMemberKey);
    connect(operatorKey_, &QAbstractButton::clicked, this, &Output4::operatorKey);
    connect(openctm_, &QAbstractButton::clicked, this, &Output4::memberMasterKey);
    connect(courseKey_, &QAbstractButton::clicked, this, &Output4::courseCardKey);
    connect(pointsDetailKey_, &QAbstractButton::clicked, this, &Output4::goodsPointsKey);
    // Hidden, not merely disabled, while the schedule setting is off; the connection above is made
    // either way.
    courseKey_->setVisible(core::markOn(marks::schedule_wizard));
    // Each icon shown for a lost link tries to connect that link again when pressed: members,
    // points and prepaid in this order.
    connect(icons_[QStringLiteral("Image10")], &QAbstractButton::clicked, this,
            [this] { reconnectKey(links_.members); });
    connect(icons_[QStringLiteral("Image5")], &QAbstractButton::clicked, this,
            [this] { reconnectKey(links_.points); });
    connect(icons_[QStringLiteral("Image11")], &QAbstractButton::clicked, this,
            [this] { reconnectKey(links_.prepaid); });
    // The icons for a working link take it offline. Points and prepaid have such a key here; for
    // the members link none is connected.
    connect(icons_[QStringLiteral("Image6")], &QAbstractButton::clicked, this,
            [this] { offlineKey(links_.points); });
    connect(icons_[QStringLiteral("Image8")], &QAbstractButton::clicked, this,
            [this] { offlineKey(links_.prepaid); });
}

} // namespace memberpos::counter
