#include "members/ctm_form.h"

#include "framework/touch/form_parts.h"
#include "members/form_common.h"

#include "core/accounts.h"
#include "core/docnumbers.h"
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
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/touch/touchform.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/addrentry.h"
#include "masters/photopath.h"
#include "members/cloudcopy.h"
#include "members/ctm_pickers.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/vipcnast_number.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/settings/secrets.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::members {

using namespace parts;

namespace {

// The member file's row of the login rights in the per-function mode.
constexpr int kCtmRightsRow = 2;

} // namespace

// --- the form's rules on the record toolbar ------------------------------------------------

void Ctm::saveMember()
{
    binder().write();
    writePassCode();
    const bool adding = pcondflag() == kAdding;
    db::Connection& c = session().connection();
    if (adding && typedNumbers() && blank(ctmno->text())) {
        core::msgbox(core::text(msg::ctmnoMissing));
        ctmno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (adding && !typedNumbers()) {
        // Taken under the counter's lock before the member's own transaction; a save
        // refused after this point keeps the number taken.
        const QString taken = core::getbotno(c, QStringLiteral("seqno"), QStringLiteral("ctmseqno"),
                                             core::mark(marks::ctm_no_prefix), QLatin1Char('1'));
        if (taken.isEmpty())
            return;
        ctmno->setText(taken);
        ctm->setValue("ctmno", db::Value(taken.toStdString()));
    }
    const QString number = rightTrimmed(ctmno->text());
    const QString card = blank(vipno->text()) ? number : rightTrimmed(vipno->text()).trimmed();
    const QString changed = today().toString(Qt::ISODate);
    editdate->setText(changed);
    ctm->setValue("editdate", db::Value(changed.toStdString()));

    const bool opensCard = adding && markIs(marks::new_ctm_opens_card, '1');
    const bool movesEndDate = !adding && markIs(marks::ctm_edit_updates_card, '1');
    bool stored = false;
    // The card change and the member row commit together.
    const auto save = [&] {
        stored = cmd->saveTogether([&](db::Connection& tc) {
            if (opensCard) {
                const std::string created = ctm->text("datadate");
                tc.exec("INSERT INTO vipcnast (datadate, vipno, ctmno, salesno, issueday, "
                        "batvdate, eatvdate, baspoint) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {created, card.toStdString(), number.toStdString(),
                         core::globals()._xnowuser.trimmed().toStdString(), created,
                         ctm->text("stdate"), ctm->text("enddate"), ctm->value("baspoint")});
            }
            if (movesEndDate)
                tc.exec("UPDATE vipcnast SET eatvdate = ? WHERE vipno = ?",
                        {ctm->text("enddate"), card.toStdString()});
        });
    };
    if (opensCard) {
        // Another workstation may open this number at the same moment: the test and the
        // card row are made under the card table's lock.
        const NewCardSave r = saveNewCardNumber(c, card, save);
        if (r == NewCardSave::Taken)
            core::msgbox(core::text(msg::cardOpened).arg(card));
        if (r != NewCardSave::Ran)
            return;
    } else {
        save();
    }
    if (!stored)
        return;
    leaveInputs();
    showStaffName();
    if (!cloudCopiesAfterSave())
        return;
    const CardCopyCaller caller{QString(), msg::cardUploadFailed, msg::cardUploadOk,
                                core::text(msg::ctmCaption)};
    if (opensCard || movesEndDate) {
        const CopyOutcome o = upvipone(
            card, opensCard ? CardColumns::Opening : CardColumns::EndDate, std::nullopt, caller);
        // One unreachable server is told once.
        if (o == CopyOutcome::NoLink)
            return;
    }
    upctmone(currentRowOf(*ctm), number, core::text(msg::ctmCaption), QStringLiteral("savebtn"));
}

// --- the form -------------------------------------------------------------------------------

bool Ctm::typedNumbers()
{
    return markIs(marks::ctm_no_mode, '1');
}

Ctm::Ctm(QWidget* parent, const QVariantList& args)
    : framework::TouchRecordForm(QStringLiteral("ctm"), parent)
{
    framework::touchFormHead(this, core::text(msg::ctmCaption), QStringLiteral("ctm"),
                             QStringLiteral("ctmno"));
    ctm = &framework::openTableBuffer(session(), "ctm", db::Buffering::Row, "ctmn");
    views().save = [this] { saveMember(); };
    views().query = [this] { query(); };
    views().print = QStringLiteral("pctm");
    views().added = [this] {
        datadate->setText(today().toString(Qt::ISODate));
        password->setText(QString());
        if (typedNumbers()) {
            ctmno->text1()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Only a look at the counter: the number is taken at the save.
        ctmno->setText(core::getbotno(session().connection(), QStringLiteral("seqno"),
                                      QStringLiteral("ctmseqno"), core::mark(marks::ctm_no_prefix),
                                      QLatin1Char('0')));
        ctmname->text1()->setFocus(Qt::OtherFocusReason);
    };
    views().editing = [this] { ctmname->text1()->setFocus(Qt::OtherFocusReason); };
    views().left = [this] { leaveInputs(); };

    cmd = new framework::Cmdmenu(this);
    framework::takeTouchBars(this);
    titleLabel = framework::formTitle(this, core::text(msg::ctmTitle));

    const auto getkey = [this](const char* name, const QString& caption, int width) {
        return framework::formBox(this, name, caption, width);
    };
    const auto lookup = [this](const char* name, const QString& caption, const char* table,
                               const char* key, const char* tag, const char* form, int width) {
        return framework::keyField(this, name, caption, table, key, tag, form, width, 84);
    };
    ctmno = lookup("fgetkey1", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm",
                   kCtmnoWidth);
    ctmno->setPmainkey(true);
    ctmname = getkey("getkey1", QStringLiteral("會員名稱"), 50);
    ctmnamer = getkey("ctmnamer", QStringLiteral("發票抬頭"), 80);
    ctmidno = getkey("ctmidno", QStringLiteral("發票統編"), 10);
    tel1 = getkey("tel1", QStringLiteral("聯絡電話"), 20);
    mobtel = getkey("mobtel", QStringLiteral("行動電話"), 20);
    fax1 = getkey("fax1", QStringLiteral("傳真電話"), 20);
    attention = getkey("attention", QStringLiteral("聯 絡 人"), 30);
    email = getkey("email", QStringLiteral("電子郵件"), 50);
    areano = getkey("areano", QStringLiteral("郵遞區號"), 10);
    addressc = getkey("addressc", QStringLiteral("地　　址"), 60);
    idno = getkey("idno", QStringLiteral("身份證號"), 10);
    for (framework::Getkey* g : {ctmname, ctmnamer, email, addressc})
        g->setPenablephrase(true);
    birthdate = getkey("birthdate", QStringLiteral("出生日期"), 10);
    sexLabel = new QLabel(QStringLiteral("性　　別"), this);
    sex = new framework::Opkey(this);
    sex->setObjectName(QStringLiteral("sex"));
    sex->button(1)->setText(QStringLiteral("男"));
    sex->button(2)->setText(QStringLiteral("女"));
    sex->addOption(QStringLiteral("公司"));
    sex->setHorizontal(true);
    bloodLabel = new QLabel(QStringLiteral("血　　型"), this);
    blood = new framework::Opkey(this);
    blood->setObjectName(QStringLiteral("blood"));
    blood->button(1)->setText(QStringLiteral("A"));
    blood->button(2)->setText(QStringLiteral("B"));
    for (const char* b : {"AB", "O", "其他"})
        blood->addOption(QString::fromUtf8(b));
    blood->setHorizontal(true);
    marrymk = new framework::Chkbox(QStringLiteral("已婚"), this);
    marrymk->setObjectName(QStringLiteral("marrymk"));
    ctmkname = getkey("ctmkname", QStringLiteral("會員類別"), kCtmknameWidth);
    eundem = getkey("eundem", QStringLiteral("最高學歷"), kEundemWidth);
    salesno = lookup("salesno", QStringLiteral("業務代號"), "sales", "salesno", "salesn",
                     "seeksales", 10);
    salesname = getkey("salesname", QStringLiteral("業務名稱"), 10);
    salesname->text1()->setKeepReadOnly(true);
    goodno =
        lookup("goodno", QStringLiteral("點數貨號"), "goods", "goodno", "goodn", "seekgood", 20);
    vipno = getkey("vipno", QStringLiteral("識別卡號"), kVipnoWidth);
    password = getkey("password", QStringLiteral("通行密碼"), 25);
    password->text1()->setEchoMode(QLineEdit::Password);
    stdate = getkey("stdate", QStringLiteral("有效起日"), 10);
    enddate = getkey("enddate", QStringLiteral("有效止日"), 10);
    baspoint = getkey("baspoint", QStringLiteral("儲點基數"), 14);
    baspoint->text1()->setValueKind(framework::ValueKind::Number);
    lastadd = getkey("lastadd", QStringLiteral("最近儲值日"), 10);
    datadate = getkey("datadate", QStringLiteral("建檔日期"), 10);
    editdate = getkey("editdate", QStringLiteral("異動日期"), 10);
    editdate->text1()->setKeepReadOnly(true);
    for (framework::Getkey* d : {birthdate, stdate, enddate, lastadd, datadate, editdate})
        d->text1()->setValueKind(framework::ValueKind::Date);
    remLabel = new QLabel(QStringLiteral("備　　註"), this);
    rem = framework::phraseMemo(this, "rem");
    photoLabel = new QLabel(QStringLiteral("照　　片"), this);
    photo = framework::pictureLabel(this);
    for (QLabel* l : {sexLabel, bloodLabel, remLabel, photoLabel})
        l->setFixedWidth(84);
    for (QLabel* l : {remLabel, photoLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const auto editable = [this] { return isEditable(); };
    const auto browsing = [this] { return pcondflag() == kBrowsing; };
    const auto always = [] { return true; };
    const QString pickCaption = core::text(msg::pick);
    const QString calCaption = core::text(msg::calendar);
    ctmknameSearch =
        picture("ctmknamesearch", "search2.png", pickCaption, editable, [this] { pickCategory(); });
    eundemSearch =
        picture("eundemsearch", "search2.png", pickCaption, editable, [this] { pickEducation(); });
    salesSearch =
        picture("salessearch", "search2.png", pickCaption, editable, [this] { pickStaff(); });
    goodSearch =
        picture("goodsearch", "search2.png", pickCaption, editable, [this] { pickPointsItem(); });
    addrImage = picture("addrimage", "addrpic.png", core::text(msg::address), editable,
                        [this] { masters::getaddrInto(addressc->text1()); });
    const auto dateImage = [&](const char* name, framework::Getkey* field) {
        return picture(name, "calendar.png", calCaption, editable,
                       [this, field] { masters::pickDateInto(field, this); });
    };
    birthdateImage = dateImage("birthdateimage", birthdate);
    stdateImage = dateImage("stdateimage", stdate);
    enddateImage = dateImage("enddateimage", enddate);
    lastaddImage = dateImage("lastaddimage", lastadd);
    datadateImage = dateImage("datadateimage", datadate);
    photoSearch =
        picture("photosearch", "search2.png", pickCaption, editable, [this] { pickPhoto(); });
    openCardImage = picture("opencardimage", "opencard3.png", core::text(msg::openCard), browsing,
                            [this] { openCard(); });
    issueCardImage = picture("issuecardimage", "opencard.jpg", core::text(msg::issueCard), browsing,
                             [this] { issueCard(); });
    cameraImage = picture("cameraimage", "tphoto.jpg", core::text(msg::camera), editable,
                          [this] { takeCameraPhoto(); });
    uploadImage = picture("uploadimage", "cupload.png", core::text(msg::upload), always,
                          [this] { sendMember(); });
    copyImage = picture("copyimage", "copybtn.jpg", core::text(msg::copyMember), editable,
                        [this] { copyFromMember(); });
    labelImage = picture("labelimage", "tpcode.jpg", core::text(msg::barcodeLabel), always,
                         [this] { printLabels(); });
    exportImage = picture("exportimage", "excodebtn.jpg", core::text(msg::barcodeExport), always,
                          [this] { exportBarcodes(); });
    connect(this, &Stdforms::condflagChanged, this, &Ctm::followState);

    auto& b = binder();
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(ctmname, QStringLiteral("ctmname"));
    b.bind(ctmnamer, QStringLiteral("ctmnamer"));
    b.bind(ctmidno, QStringLiteral("ctmidno"));
    b.bind(tel1, QStringLiteral("tel1"));
    b.bind(mobtel, QStringLiteral("mobtel"));
    b.bind(fax1, QStringLiteral("fax1"));
    b.bind(attention, QStringLiteral("attention"));
    b.bind(email, QStringLiteral("email"));
    b.bind(areano, QStringLiteral("areano"));
    b.bind(addressc, QStringLiteral("addressc"));
    b.bind(idno, QStringLiteral("idno"));
    b.bind(birthdate, QStringLiteral("birthdate"));
    b.bind(sex, QStringLiteral("sex"));
    b.bind(blood, QStringLiteral("blood"));
    b.bind(marrymk, QStringLiteral("marrymk"));
    b.bind(ctmkname, QStringLiteral("ctmkname"));
    b.bind(eundem, QStringLiteral("eundem"));
    b.bind(salesno, QStringLiteral("salesno"));
    b.bind(goodno, QStringLiteral("goodno"));
    b.bind(vipno, QStringLiteral("vipno"));
    b.bind(stdate, QStringLiteral("stdate"));
    b.bind(enddate, QStringLiteral("enddate"));
    b.bind(baspoint, QStringLiteral("baspoint"));
    b.bind(lastadd, QStringLiteral("lastadd"));
    b.bind(datadate, QStringLiteral("datadate"));
    b.bind(editdate, QStringLiteral("editdate"));
    b.bind(rem, QStringLiteral("rem"));
    b.bindPicture(photo, QStringLiteral("photo01"), kPhotoWidth);
    // The pass code is shown readable in its masked box and never as it is kept.
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        password->setText(ctm->hasRow()
                              ? readPassCode(QString::fromStdString(ctm->text("password")))
                              : QString());
        showStaffName();
        // A long text shows from its start, not scrolled to its end.
        framework::showBoxesFromStart(this);
    });
    connect(salesno->text1(), &framework::LookupBox::checked, this, [this] { showStaffName(); });

    applySettings();
    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    placeControls(layout.width, layout.height);
    const QString start_ = args.value(2).toString();
    if (!blank(start_))
        showByKey(*ctm, "ctmno", start_);
    else
        ctm->first();
    b.show();
    const bool fromCounter = args.size() >= 4 && (args.at(3).typeId() == QMetaType::Int ||
                                                  args.at(3).typeId() == QMetaType::Double ||
                                                  args.at(3).typeId() == QMetaType::LongLong);
    if (fromCounter || core::globals()._checkmode != 1) {
        // Centred on the screen, and the card opening form told so.
        pfrontype = 1;
        pxytype = 5;
    }
    // The form's own rule: entry 1 in the standard mode, the member file's row per function;
    // the menu's two numbers play no part.
    framework::startTouchForm(this, args, {kCtmRightsRow, true, false}, cmd, toolbar1, funbar);
    followState();
}

input::PictureButton* Ctm::picture(const char* name, const char* file, const QString& caption,
                                   std::function<bool()> acts, std::function<void()> action)
{
    return pictures_.add(this, name, file, caption, std::move(acts), std::move(action));
}

void Ctm::followState()
{
    pictures_.follow();
}

void Ctm::applySettings()
{
    ctmno->text1()->setKeepReadOnly(!typedNumbers());
    const bool topup = !markIs(marks::card_topup_wizard, '0');
    salesname->setVisible(!topup);
    goodno->setVisible(topup);
    goodSearch->setVisible(topup);
    cameraImage->setVisible(markIs(marks::photo_wizard, '1'));
    exportImage->setVisible(markIs(marks::ctm_barcode_export, '1'));
    uploadImage->setVisible(!markIs(marks::cloud_member_wizard, '0') &&
                            !markIs(marks::cloud_member_send, '0'));
    applyQuantityPicture(baspoint->text1());
}

void Ctm::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = 40;
    constexpr int label = 84;
    constexpr int image = 40;
    const framework::TouchFrame frame = framework::placeFormFrame(this, width, height, margin);

    // The form's own pictures take the place of the function bar's caption.
    framework::placeOnFunbar({openCardImage, issueCardImage, cameraImage, uploadImage, copyImage,
                              labelImage, exportImage},
                             funbar, funLabel, margin);

    const int top = frame.top + 8;
    const int rows = 12;
    const int step = std::max(rowH + 2, (frame.bottom - 8 - top) / rows);
    const int colW = (width - 4 * margin) / 3;
    const int xs[3] = {margin, 2 * margin + colW, 3 * margin + 2 * colW};
    const int boxW = colW - label - 4;
    const int withImage = boxW - image - 4;
    const auto at = [&](QWidget* w, int col, int row, int boxWidth) {
        w->setGeometry(xs[col], top + row * step, label + 4 + boxWidth, rowH);
    };
    const auto imageAt = [&](QWidget* w, int col, int row) {
        w->setGeometry(xs[col] + label + 4 + withImage + 4, top + row * step, image, rowH);
    };
    // Left column: who the member is and how to reach them.
    at(ctmno, 0, 0, std::min(boxW, 160));
    at(ctmname, 0, 1, boxW);
    at(ctmnamer, 0, 2, boxW);
    at(ctmidno, 0, 3, std::min(boxW, 160));
    at(tel1, 0, 4, boxW);
    at(mobtel, 0, 5, boxW);
    at(fax1, 0, 6, boxW);
    at(attention, 0, 7, boxW);
    at(email, 0, 8, boxW);
    at(areano, 0, 9, std::min(boxW, 120));
    at(addressc, 0, 10, withImage);
    imageAt(addrImage, 0, 10);
    at(idno, 0, 11, std::min(boxW, 160));
    // Middle column: personal data, category, staff and card.
    at(birthdate, 1, 0, withImage);
    imageAt(birthdateImage, 1, 0);
    sexLabel->setGeometry(xs[1], top + step, label, rowH);
    sex->setGeometry(xs[1] + label + 4, top + step, boxW, rowH);
    bloodLabel->setGeometry(xs[1], top + 2 * step, label, rowH);
    blood->setGeometry(xs[1] + label + 4, top + 2 * step, boxW, rowH);
    marrymk->setGeometry(xs[1] + label + 4, top + 3 * step, boxW, rowH);
    at(ctmkname, 1, 4, withImage);
    imageAt(ctmknameSearch, 1, 4);
    at(eundem, 1, 5, withImage);
    imageAt(eundemSearch, 1, 5);
    at(salesno, 1, 6, withImage);
    imageAt(salesSearch, 1, 6);
    at(salesname, 1, 7, boxW);
    at(goodno, 1, 7, withImage);
    imageAt(goodSearch, 1, 7);
    at(vipno, 1, 8, boxW);
    at(password, 1, 9, boxW);
    at(stdate, 1, 10, withImage);
    imageAt(stdateImage, 1, 10);
    at(enddate, 1, 11, withImage);
    imageAt(enddateImage, 1, 11);
    // Right column: points, dates of the record, photo and remark.
    at(baspoint, 2, 0, boxW);
    at(lastadd, 2, 1, withImage);
    imageAt(lastaddImage, 2, 1);
    at(datadate, 2, 2, withImage);
    imageAt(datadateImage, 2, 2);
    at(editdate, 2, 3, withImage);
    photoLabel->setGeometry(xs[2], top + 4 * step + 8, label, rowH);
    photo->setGeometry(xs[2] + label + 4, top + 4 * step, withImage, 4 * step - (step - rowH));
    photoSearch->setGeometry(xs[2] + label + 4 + withImage + 4, top + 4 * step, image, rowH);
    remLabel->setGeometry(xs[2], top + 8 * step + 6, label, rowH);
    rem->setGeometry(xs[2] + label + 4, top + 8 * step, boxW, 4 * step - (step - rowH));
}

void Ctm::writePassCode()
{
    if (!ctm->hasRow())
        return;
    // Encrypted anew only when it changed, so an edit that leaves it alone changes no byte;
    // a readable code of an older row is encrypted at its next save.
    const QString typed = password->text();
    const QString stored = QString::fromStdString(ctm->text("password"));
    if (typed == readPassCode(stored) &&
        (stored.trimmed().isEmpty() || settings::Secrets::isEncrypted(stored)))
        return;
    ctm->setValue("password", db::Value(protectPassCode(typed).toStdString()));
}

void Ctm::showStaffName()
{
    const QString number = salesno->text().trimmed();
    salesname->setText(number.isEmpty()
                           ? QString()
                           : QString::fromStdString(db::asText(db::getfldname(
                                 session().connection(), db::Value(number.toStdString()), "sales",
                                 "salesno", "salesname"))));
}

void Ctm::query()
{
    const std::optional<QString> found = framework::openForm(
        QStringLiteral("ctmsfmt"), {QString(kCtmnoWidth, QLatin1Char(' '))}, this);
    if (!found || blank(*found))
        return;
    showByKey(*ctm, "ctmno", *found);
}

void Ctm::copyFromMember()
{
    if (blank(ctmno->text())) {
        core::msgbox(core::text(msg::ctmnoMissing));
        return;
    }
    const std::optional<QString> chosen = framework::openForm(QStringLiteral("ctmcopy"), {}, this);
    if (!chosen || blank(*chosen))
        return;
    const std::optional<Row> from = memberRow(session().connection(), *chosen);
    if (!from)
        return;
    // Contact data only: dates, card, pass code, points and photo stay the member's own.
    const std::pair<framework::Getkey*, const char*> copied[] = {
        {ctmname, "ctmname"}, {addressc, "addressc"}, {idno, "idno"}, {attention, "attention"},
        {tel1, "tel1"},       {mobtel, "mobtel"},     {fax1, "fax1"}, {email, "email"},
        {areano, "areano"},   {ctmkname, "ctmkname"}};
    for (const auto& [field, name] : copied)
        field->setText(QString::fromStdString(rowText(*from, name)));
    salesno->setText(QString::fromStdString(rowText(*from, "salesno")));
    rem->setPlainText(QString::fromStdString(rowText(*from, "rem")));
    showStaffName();
}

void Ctm::pickCategory()
{
    framework::pickValueInto(ctmkname, session(), QStringLiteral("ctm"), QStringLiteral("ctmkname"),
                             QStringLiteral("lookctmkname"), this);
}

void Ctm::pickEducation()
{
    framework::pickValueInto(eundem, session(), QStringLiteral("ctm"), QStringLiteral("eundem"),
                             QStringLiteral("lookeundem"), this);
}

void Ctm::pickStaff()
{
    framework::pickCodeInto(salesno, QStringLiteral("seeksales"), 20, this);
    showStaffName();
}

void Ctm::pickPointsItem()
{
    framework::pickCodeInto(goodno, QStringLiteral("seekgood"), 20, this);
}

void Ctm::pickPhoto()
{
    binder().pickPicture(photo);
}

void Ctm::takeCameraPhoto()
{
    // The capture window answers the full path of the picture it saved (lcPhotopath),
    // nothing when none was taken.
    const std::optional<QString> path = framework::openForm(
        QStringLiteral("getcam"), {rightTrimmed(ctmno->text()), QString()}, this);
    if (path && !blank(*path))
        binder().takePicture(photo, path->trimmed());
}

void Ctm::sendMember()
{
    if (!ctm->hasRow())
        return;
    // The values as they stand on the form, typed ones included.
    binder().write();
    if (isEditable())
        writePassCode();
    upctmone(currentRowOf(*ctm), rightTrimmed(ctmno->text()), core::text(msg::ctmCaption),
             QStringLiteral("uploadimage"));
}

void Ctm::openCard()
{
    const QString number = rightTrimmed(ctmno->text());
    framework::openForm(QStringLiteral("vipcnast"), {12, 1, number, 1, pfrontype}, this);
    showByKey(*ctm, "ctmno", number);
}

void Ctm::issueCard()
{
    const QString number = rightTrimmed(ctmno->text());
    framework::openForm(QStringLiteral("vipset"), {1, 2, number}, this);
    showByKey(*ctm, "ctmno", number);
}

void Ctm::printLabels()
{
    framework::openForm(QStringLiteral("plabelctm"), {1, 1, rightTrimmed(ctmno->text())}, this);
}

void Ctm::exportBarcodes()
{
    if (isEditable()) {
        core::msgbox(core::text(msg::editingState));
        return;
    }
    framework::openForm(QStringLiteral("ctmexcode"), {}, this);
}

void registerCtmForms()
{
    framework::registerForm(QStringLiteral("ctm"), [](QWidget* parent, const QVariantList& args) {
        return new Ctm(parent, args);
    });
    framework::registerAdjustScreen(QStringLiteral("scr_ctm"), msg::scrCtmTitle);
    registerMemberPickers();
}

} // namespace memberpos::members
