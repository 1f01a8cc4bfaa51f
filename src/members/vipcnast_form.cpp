#include "members/vipcnast_form.h"

#include "members/form_common.h"
#include "touchkit/form_parts.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/rangepicks.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "members/card_pickers.h"
#include "members/chipcard.h"
#include "members/cloudcopy.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/vipcnast_number.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::members {

using namespace parts;

namespace {

// The card opening form's row of the login rights in the per-function mode.
constexpr int kVipcnastRightsRow = 12;

bool exists(db::Connection& c, const std::string& sql, const QString& value)
{
    auto rows = c.query(sql, {rightTrimmed(value).toStdString()});
    return rows->next() && db::asInt(rows->value(0)) > 0;
}

} // namespace

// --- the form's rules on the record toolbar ------------------------------------------------

bool Vipcnast::mayDelete()
{
    if (!card->hasRow())
        return true;
    // A card some member or note still names would leave them pointing at nothing.
    db::Connection& c = session().connection();
    const QString number = QString::fromStdString(card->text("vipno"));
    const core::Message* refusal = nullptr;
    if (!blank(QString::fromStdString(card->text("ctmno"))) ||
        exists(c, "SELECT count(*) FROM ctm WHERE vipno = ?", number))
        refusal = &msg::cardHeldByMember;
    else if (exists(c, "SELECT count(*) FROM vipcnast WHERE vipno = ? AND pointqty <> 0", number))
        refusal = &msg::cardHoldsPoints;
    else if (exists(c, "SELECT count(*) FROM chgpoint WHERE vipno = ?", number))
        refusal = &msg::cardHasNotes;
    if (!refusal)
        return true;
    core::msgbox(core::text(*refusal));
    return false;
}

void Vipcnast::saveCard()
{
    binder().write();
    if (blank(vipno->text())) {
        core::msgbox(core::text(msg::vipnoMissing));
        vipno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool adding = pcondflag() == kAdding;
    const QString number = rightTrimmed(vipno->text());
    // Only the new card started for the member the form was opened for becomes that
    // member's card, and only while it is still that member's.
    const QString member = adding && pactivemode == 1 && !blank(passedMember) &&
                                   rightTrimmed(ctmno->text()) == passedMember
                               ? passedMember
                               : QString();
    bool stored = false;
    // The member's current card and the card row commit together.
    const auto save = [&] {
        stored = cmd->saveTogether([&](db::Connection& c) {
            if (!member.isEmpty())
                c.exec("UPDATE ctm SET vipno = ? WHERE ctmno = ?",
                       {number.toStdString(), member.toStdString()});
        });
    };
    const auto tellTaken = [this] {
        core::msgbox(QStringLiteral("W") + core::text(framework::msg::keyOnFile),
                     core::text(core::msg::titleInfo));
        vipno->text1()->setFocus(Qt::OtherFocusReason);
    };
    if (!saveOpeningCard(session().connection(), adding, number, save, tellTaken) || !stored)
        return;
    if (!member.isEmpty())
        pactivemode = 0;
    if (adding && chipMode() && core::msgbox(core::text(msg::putCardOnReader)) == core::kAnswerYes)
        readcard(QStringLiteral("2"));
    views().left();
    if (cloudCopiesAfterSave())
        sendCard();
}

// --- the form -------------------------------------------------------------------------------

bool Vipcnast::chipMode()
{
    return markIs(marks::chip_card_wizard, '1') && markIs(marks::counter_card_machine, '0');
}

Vipcnast::Vipcnast(QWidget* parent, const QVariantList& args)
    : touchkit::TouchRecordForm(QStringLiteral("vipcnast"), parent)
{
    card = &openRecordTable(core::text(msg::vipcnastCaption), "vipcnast", "vipno", "vipcnastn");
    declareRules();
    makeTitledBars(core::text(msg::vipcnastTitle));
    makeFields();
    makePictures();
    bindFields();

    const bool chip = chipMode();
    readCardImage->setVisible(chip);
    pointqty->setVisible(!chip);
    uploadImage->setVisible(cloudUploadOffered());
    touchkit::dropPicture(funbar, funbar->prnbtn);
    touchkit::placeForLayout(this);
    card->first();
    binder().show();
    const int frontFlag = args.value(4).toInt();
    if (frontFlag == 1 || core::globals()._checkmode != 1)
        pxytype = 5;
    // The form's own rule: entry 1 in the standard mode (and when opened without its
    // numbers), its own row per function.
    touchkit::startTouchForm(this, args, {kVipcnastRightsRow, args.size() >= 2, true}, cmd,
                             toolbar1, funbar);
    followPictures();
    // Opened for a member: a new card for it at once when asked, the member filled in.
    if (args.size() > 2 && args.at(2).typeId() == QMetaType::QString) {
        const QString member = rightTrimmed(args.at(2).toString());
        if (args.value(3).toInt() == 1)
            cmd->newClick();
        if (!blank(member)) {
            passedMember = member;
            ctmno->setText(member);
            showNames();
            pactivemode = 1;
        }
    }
}

void Vipcnast::declareRules()
{
    views().mayDelete = [this] { return mayDelete(); };
    views().save = [this] { saveCard(); };
    views().query = [this] { query(); };
    views().added = [this] {
        datadate->setText(parts::today().toString(Qt::ISODate));
        pactivemode = 0;
        showNames();
        vipno->text1()->setFocus(Qt::OtherFocusReason);
    };
    views().editing = [this] { vipname->text1()->setFocus(Qt::OtherFocusReason); };
    views().left = [this] {
        showNames();
        leaveInputs();
    };
}

void Vipcnast::makeFields()
{
    vipno = keyBox("fgetkey1", QStringLiteral("卡　　號"), "vipcnast", "vipno", "vipcnastn",
                   "seekvipcnast", kVipnoWidth);
    vipno->setPmainkey(true);
    vipname = box("vipname", QStringLiteral("卡號名稱"), 60);
    vipname->setPenablephrase(true);
    datadate = box("datadate", QStringLiteral("建檔日期"), 10);
    salesno = keyBox("salesno", QStringLiteral("開卡人員"), "sales", "salesno", "salesn",
                     "seeksales", 10);
    salesname = box("salesname", QStringLiteral("人員名稱"), 10);
    salesname->text1()->setKeepReadOnly(true);
    ctmno =
        keyBox("ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm", kCtmnoWidth);
    ctmname = box("ctmname", QStringLiteral("會員名稱"), 50);
    ctmname->text1()->setKeepReadOnly(true);
    batvdate = box("batvdate", QStringLiteral("有效起日"), 10);
    eatvdate = box("eatvdate", QStringLiteral("有效止日"), 10);
    effday = box("effday", QStringLiteral("有效天數"), 5);
    effday->text1()->setValueKind(framework::ValueKind::Number);
    effday->text1()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,5}$")), effday));
    pointqty = box("pointqty", QStringLiteral("累積點數"), 14);
    pointqty->text1()->setValueKind(framework::ValueKind::Number);
    pointqty->text1()->setKeepReadOnly(true);
    baspoint = box("baspoint", QStringLiteral("儲點基數"), 14);
    baspoint->text1()->setValueKind(framework::ValueKind::Number);
    applyQuantityPicture(baspoint->text1());
    vipkind = box("vipkind", QStringLiteral("開卡類別"), 20);
    issueday = box("issueday", QStringLiteral("發卡日期"), 10);
    losemark = new framework::Chkbox(QStringLiteral("掛　　失"), this);
    losemark->setObjectName(QStringLiteral("losemark"));
    loseday = box("loseday", QStringLiteral("掛失日期"), 10);
    remark = box("remark", QStringLiteral("說　　明"), 100);
    for (framework::Getkey* d : {datadate, batvdate, eatvdate, issueday, loseday})
        d->text1()->setValueKind(framework::ValueKind::Date);
}

void Vipcnast::makePictures()
{
    const auto editable = [this] { return isEditable(); };
    const auto always = [] { return true; };
    const QString pickCaption = core::text(msg::pick);
    const QString calCaption = core::text(msg::calendar);
    salesSearch =
        statePicture("salessearch", "search2.png", pickCaption, editable, [this] { pickStaff(); });
    ctmSearch =
        statePicture("ctmsearch", "search2.png", pickCaption, editable, [this] { pickMember(); });
    kindSearch =
        statePicture("kindsearch", "search2.png", pickCaption, editable, [this] { pickKind(); });
    datadateImage = datePicture("datadateimage", calCaption, datadate);
    issuedayImage = datePicture("issuedayimage", calCaption, issueday);
    eatvdateImage = datePicture("eatvdateimage", calCaption, eatvdate);
    batvdateImage = statePicture("batvdateimage", "calendar.png", calCaption, editable, [this] {
        masters::pickDateInto(batvdate, this);
        fillEndDate();
        batvdate->text1()->setFocus(Qt::OtherFocusReason);
    });
    readCardImage = statePicture(
        "readcardimage", "readcard.jpg", core::text(msg::readCard),
        [this] { return pcondflag() == kAdding; }, [this] { readCardNumber(); });
    uploadImage = statePicture("uploadimage", "cupload.png", core::text(msg::upload), always,
                               [this] { sendCard(); });
    picturesFollowChanges();
    connect(batvdate->text1(), &QLineEdit::editingFinished, this, [this] { fillEndDate(); });
}

void Vipcnast::bindFields()
{
    auto& b = binder();
    b.bind(vipno, QStringLiteral("vipno"));
    bindNamed(vipname, datadate, salesno, ctmno, batvdate, eatvdate, effday, pointqty, baspoint,
              vipkind, issueday, losemark, loseday, remark);
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        showNames();
        touchkit::showBoxesFromStart(this);
    });
    connect(salesno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
}

void Vipcnast::placeControls(int width, int height)
{
    const touchkit::TouchFrame frame = placeTitledBars(width, height, {readCardImage, uploadImage});
    const int top = frame.top + 8;
    const int rows = 9;
    const int step = std::max(touchkit::kCompactColumns.rowHeight + 4,
                              std::min(64, (frame.bottom - 8 - top) / rows));
    const touchkit::FormColumns c(touchkit::kCompactColumns, width, 2, top, step);
    const int boxW = c.fullBox();
    const int shortBox = std::min(c.boxBeforeImage(), 200);
    const int left = c.x(0);
    const int right = c.x(1);
    c.at(vipno, left, 0, boxW);
    c.at(vipname, left, 1, boxW);
    c.at(datadate, left, 2, shortBox);
    c.imageAfter(datadateImage, left, 2, shortBox);
    c.at(salesno, left, 3, shortBox);
    c.imageAfter(salesSearch, left, 3, shortBox);
    c.at(salesname, left, 4, boxW);
    c.at(ctmno, left, 5, shortBox);
    c.imageAfter(ctmSearch, left, 5, shortBox);
    c.at(ctmname, left, 6, boxW);
    c.at(remark, left, 7, boxW);
    c.at(batvdate, right, 0, shortBox);
    c.imageAfter(batvdateImage, right, 0, shortBox);
    c.at(effday, right, 1, std::min(boxW, 120));
    c.at(eatvdate, right, 2, shortBox);
    c.imageAfter(eatvdateImage, right, 2, shortBox);
    c.at(vipkind, right, 3, shortBox);
    c.imageAfter(kindSearch, right, 3, shortBox);
    c.at(baspoint, right, 4, shortBox);
    c.at(pointqty, right, 5, shortBox);
    c.at(issueday, right, 6, shortBox);
    c.imageAfter(issuedayImage, right, 6, shortBox);
    c.inBox(losemark, right, 7, shortBox);
    c.at(loseday, right, 8, shortBox);
}

void Vipcnast::showNames()
{
    salesname->setText(nameOnFile(salesno->text(), "sales", "salesno", "salesname"));
    ctmname->setText(nameOnFile(ctmno->text(), "ctm", "ctmno", "ctmname"));
}

void Vipcnast::query()
{
    queryByKey(QStringLiteral("vipcnastsfmt"), kVipnoWidth, *card, "vipno");
}

void Vipcnast::pickStaff()
{
    framework::pickCodeInto(salesno, QStringLiteral("seeksales"), 10, this);
    showNames();
}

void Vipcnast::pickMember()
{
    framework::pickCodeInto(ctmno, QStringLiteral("seekctm"), kCtmnoWidth, this);
    showNames();
}

void Vipcnast::pickKind()
{
    framework::pickValueInto(vipkind, session(), QStringLiteral("vipcnast"),
                             QStringLiteral("vipkind"), QStringLiteral("lookvipkind"), this);
}

void Vipcnast::readCardNumber()
{
    // readcard says itself why no number was read; the field is then left blank.
    vipno->setText(readcard(QStringLiteral("1")).trimmed());
    vipno->text1()->setFocus(Qt::OtherFocusReason);
}

void Vipcnast::fillEndDate()
{
    if (!isEditable())
        return;
    const QDate from = QDate::fromString(batvdate->text().trimmed(), Qt::ISODate);
    const int days = effday->text().trimmed().toInt();
    if (!from.isValid() || !blank(eatvdate->text()) || days == 0)
        return;
    eatvdate->setText(from.addDays(days).toString(Qt::ISODate));
}

void Vipcnast::sendCard()
{
    if (!card->hasRow())
        return;
    // The values as they stand on the form, typed ones included.
    binder().write();
    const QString number = QString::fromStdString(card->text("vipno"));
    if (blank(number))
        return;
    upvipone(rightTrimmed(number), CardColumns::Whole, currentRowOf(*card),
             {QString::fromUtf8(msg::vipcnastLogPrefix), msg::vipcnastUploadFailed,
              msg::vipcnastUploadOk, core::text(msg::vipcnastCaption)});
}

void registerVipcnastForms()
{
    framework::registerForm(
        QStringLiteral("vipcnast"),
        [](QWidget* parent, const QVariantList& args) { return new Vipcnast(parent, args); });
    registerCardPickers();
}

} // namespace memberpos::members
