#include "members/vipcnast_form.h"

#include "framework/touch/form_parts.h"
#include "members/form_common.h"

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
#include "framework/touch/touchform.h"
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
    if (adding) {
        const NewCardSave r = saveNewCardNumber(session().connection(), number, save);
        if (r == NewCardSave::Taken) {
            core::msgbox(QStringLiteral("W") + core::text(framework::msg::keyOnFile),
                         core::text(core::msg::titleInfo));
            vipno->text1()->setFocus(Qt::OtherFocusReason);
        }
        if (r != NewCardSave::Ran)
            return;
    } else {
        save();
    }
    if (!stored)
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
    : framework::TouchRecordForm(QStringLiteral("vipcnast"), parent)
{
    framework::touchFormHead(this, core::text(msg::vipcnastCaption), QStringLiteral("vipcnast"),
                             QStringLiteral("vipno"));
    card = &framework::openTableBuffer(session(), "vipcnast", db::Buffering::Row, "vipcnastn");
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

    cmd = new framework::Cmdmenu(this);
    framework::takeTouchBars(this);
    titleLabel = framework::formTitle(this, core::text(msg::vipcnastTitle));

    const auto getkey = [this](const char* name, const QString& caption, int width) {
        return framework::formBox(this, name, caption, width);
    };
    const auto lookup = [this](const char* name, const QString& caption, const char* table,
                               const char* key, const char* tag, const char* form, int width) {
        return framework::keyField(this, name, caption, table, key, tag, form, width, 84);
    };
    vipno = lookup("fgetkey1", QStringLiteral("卡　　號"), "vipcnast", "vipno", "vipcnastn",
                   "seekvipcnast", kVipnoWidth);
    vipno->setPmainkey(true);
    vipname = getkey("vipname", QStringLiteral("卡號名稱"), 60);
    vipname->setPenablephrase(true);
    datadate = getkey("datadate", QStringLiteral("建檔日期"), 10);
    salesno = lookup("salesno", QStringLiteral("開卡人員"), "sales", "salesno", "salesn",
                     "seeksales", 10);
    salesname = getkey("salesname", QStringLiteral("人員名稱"), 10);
    salesname->text1()->setKeepReadOnly(true);
    ctmno =
        lookup("ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm", kCtmnoWidth);
    ctmname = getkey("ctmname", QStringLiteral("會員名稱"), 50);
    ctmname->text1()->setKeepReadOnly(true);
    batvdate = getkey("batvdate", QStringLiteral("有效起日"), 10);
    eatvdate = getkey("eatvdate", QStringLiteral("有效止日"), 10);
    effday = getkey("effday", QStringLiteral("有效天數"), 5);
    effday->text1()->setValueKind(framework::ValueKind::Number);
    effday->text1()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,5}$")), effday));
    pointqty = getkey("pointqty", QStringLiteral("累積點數"), 14);
    pointqty->text1()->setValueKind(framework::ValueKind::Number);
    pointqty->text1()->setKeepReadOnly(true);
    baspoint = getkey("baspoint", QStringLiteral("儲點基數"), 14);
    baspoint->text1()->setValueKind(framework::ValueKind::Number);
    applyQuantityPicture(baspoint->text1());
    vipkind = getkey("vipkind", QStringLiteral("開卡類別"), 20);
    issueday = getkey("issueday", QStringLiteral("發卡日期"), 10);
    losemark = new framework::Chkbox(QStringLiteral("掛　　失"), this);
    losemark->setObjectName(QStringLiteral("losemark"));
    loseday = getkey("loseday", QStringLiteral("掛失日期"), 10);
    remark = getkey("remark", QStringLiteral("說　　明"), 100);
    for (framework::Getkey* d : {datadate, batvdate, eatvdate, issueday, loseday})
        d->text1()->setValueKind(framework::ValueKind::Date);

    const auto editable = [this] { return isEditable(); };
    const auto always = [] { return true; };
    const QString pickCaption = core::text(msg::pick);
    const QString calCaption = core::text(msg::calendar);
    salesSearch =
        picture("salessearch", "search2.png", pickCaption, editable, [this] { pickStaff(); });
    ctmSearch =
        picture("ctmsearch", "search2.png", pickCaption, editable, [this] { pickMember(); });
    kindSearch =
        picture("kindsearch", "search2.png", pickCaption, editable, [this] { pickKind(); });
    const auto dateImage = [&](const char* name, framework::Getkey* field) {
        return picture(name, "calendar.png", calCaption, editable,
                       [this, field] { masters::pickDateInto(field, this); });
    };
    datadateImage = dateImage("datadateimage", datadate);
    issuedayImage = dateImage("issuedayimage", issueday);
    eatvdateImage = dateImage("eatvdateimage", eatvdate);
    batvdateImage = picture("batvdateimage", "calendar.png", calCaption, editable, [this] {
        masters::pickDateInto(batvdate, this);
        fillEndDate();
        batvdate->text1()->setFocus(Qt::OtherFocusReason);
    });
    readCardImage = picture(
        "readcardimage", "readcard.jpg", core::text(msg::readCard),
        [this] { return pcondflag() == kAdding; }, [this] { readCardNumber(); });
    uploadImage = picture("uploadimage", "cupload.png", core::text(msg::upload), always,
                          [this] { sendCard(); });
    connect(this, &Stdforms::condflagChanged, this, &Vipcnast::followState);
    connect(batvdate->text1(), &QLineEdit::editingFinished, this, [this] { fillEndDate(); });

    auto& b = binder();
    b.bind(vipno, QStringLiteral("vipno"));
    b.bind(vipname, QStringLiteral("vipname"));
    b.bind(datadate, QStringLiteral("datadate"));
    b.bind(salesno, QStringLiteral("salesno"));
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(batvdate, QStringLiteral("batvdate"));
    b.bind(eatvdate, QStringLiteral("eatvdate"));
    b.bind(effday, QStringLiteral("effday"));
    b.bind(pointqty, QStringLiteral("pointqty"));
    b.bind(baspoint, QStringLiteral("baspoint"));
    b.bind(vipkind, QStringLiteral("vipkind"));
    b.bind(issueday, QStringLiteral("issueday"));
    b.bind(losemark, QStringLiteral("losemark"));
    b.bind(loseday, QStringLiteral("loseday"));
    b.bind(remark, QStringLiteral("remark"));
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        showNames();
        framework::showBoxesFromStart(this);
    });
    connect(salesno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });

    const bool chip = chipMode();
    readCardImage->setVisible(chip);
    pointqty->setVisible(!chip);
    uploadImage->setVisible(!markIs(marks::cloud_member_wizard, '0') &&
                            !markIs(marks::cloud_member_send, '0'));
    framework::dropPicture(funbar, funbar->prnbtn);
    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    placeControls(layout.width, layout.height);
    card->first();
    b.show();
    const int frontFlag = args.value(4).toInt();
    if (frontFlag == 1 || core::globals()._checkmode != 1)
        pxytype = 5;
    // The form's own rule: entry 1 in the standard mode (and when opened without its
    // numbers), its own row per function.
    framework::startTouchForm(this, args, {kVipcnastRightsRow, args.size() >= 2, true}, cmd,
                              toolbar1, funbar);
    followState();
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

input::PictureButton* Vipcnast::picture(const char* name, const char* file, const QString& caption,
                                        std::function<bool()> acts, std::function<void()> action)
{
    return pictures_.add(this, name, file, caption, std::move(acts), std::move(action));
}

void Vipcnast::followState()
{
    pictures_.follow();
}

void Vipcnast::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = 40;
    constexpr int label = 84;
    constexpr int image = 40;
    const framework::TouchFrame frame = framework::placeFormFrame(this, width, height, margin);

    framework::placeOnFunbar({readCardImage, uploadImage}, funbar, funLabel, margin);

    const int top = frame.top + 8;
    const int rows = 9;
    const int step = std::max(rowH + 4, std::min(64, (frame.bottom - 8 - top) / rows));
    const int colW = (width - 3 * margin) / 2;
    const int xs[2] = {margin, 2 * margin + colW};
    const int boxW = colW - label - 4;
    const int withImage = boxW - image - 4;
    const int shortBox = std::min(withImage, 200);
    const auto at = [&](QWidget* w, int col, int row, int boxWidth) {
        w->setGeometry(xs[col], top + row * step, label + 4 + boxWidth, rowH);
    };
    const auto imageAt = [&](QWidget* w, int col, int row, int boxWidth) {
        w->setGeometry(xs[col] + label + 4 + boxWidth + 4, top + row * step, image, rowH);
    };
    at(vipno, 0, 0, boxW);
    at(vipname, 0, 1, boxW);
    at(datadate, 0, 2, shortBox);
    imageAt(datadateImage, 0, 2, shortBox);
    at(salesno, 0, 3, shortBox);
    imageAt(salesSearch, 0, 3, shortBox);
    at(salesname, 0, 4, boxW);
    at(ctmno, 0, 5, shortBox);
    imageAt(ctmSearch, 0, 5, shortBox);
    at(ctmname, 0, 6, boxW);
    at(remark, 0, 7, boxW);
    at(batvdate, 1, 0, shortBox);
    imageAt(batvdateImage, 1, 0, shortBox);
    at(effday, 1, 1, std::min(boxW, 120));
    at(eatvdate, 1, 2, shortBox);
    imageAt(eatvdateImage, 1, 2, shortBox);
    at(vipkind, 1, 3, shortBox);
    imageAt(kindSearch, 1, 3, shortBox);
    at(baspoint, 1, 4, shortBox);
    at(pointqty, 1, 5, shortBox);
    at(issueday, 1, 6, shortBox);
    imageAt(issuedayImage, 1, 6, shortBox);
    losemark->setGeometry(xs[1] + label + 4, top + 7 * step, shortBox, rowH);
    at(loseday, 1, 8, shortBox);
}

void Vipcnast::showNames()
{
    const auto nameOf = [this](const QString& code, const char* table, const char* key,
                               const char* name) {
        const QString c = code.trimmed();
        return c.isEmpty()
                   ? QString()
                   : QString::fromStdString(db::asText(db::getfldname(
                         session().connection(), db::Value(c.toStdString()), table, key, name)));
    };
    salesname->setText(nameOf(salesno->text(), "sales", "salesno", "salesname"));
    ctmname->setText(nameOf(ctmno->text(), "ctm", "ctmno", "ctmname"));
}

void Vipcnast::query()
{
    const std::optional<QString> found = framework::openForm(
        QStringLiteral("vipcnastsfmt"), {QString(kVipnoWidth, QLatin1Char(' '))}, this);
    if (!found || blank(*found))
        return;
    showByKey(*card, "vipno", *found);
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
