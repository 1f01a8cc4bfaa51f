/*
 * Runs the member file form: browsing, adding and editing members, with pickers, photo, card forms
 * and copies to the central server. The constructor opens the table, creates the controls group by
 * group, binds them to the current row and starts the touch form; after that the hooks of
 * declareRules and the click actions of the pictures do the work. The binder moves values between
 * controls and row, except for the pass code and the staff name, which have methods of their own.
 * A save commits the member and its card change locally before any copy is sent.
 */
#include "members/ctm_form.h"

#include "members/form_common.h"
#include "touchkit/form_parts.h"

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
#include "touchkit/touchform.h"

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
    // The row must hold the typed values before anything below reads it: the card statements take
    // dates and points from ctm, not from the boxes. The pass code box is not bound, so it is
    // written separately.
    binder().write();
    writePassCode();
    const bool adding = pcondflag() == kAdding;
    db::Connection& c = session().connection();
    // Asked only when the user types the numbers; otherwise the number is fetched below.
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
        // Without a number the save ends here, before anything of the member is stored.
        if (taken.isEmpty())
            return;
        // Box and row are both set because binder().write() has already run. The same holds for
        // editdate below.
        ctmno->setText(taken);
        ctm->setValue("ctmno", db::Value(taken.toStdString()));
    }
    const QString number = rightTrimmed(ctmno->text());
    // An empty card box means the card goes by the member number: member A0012 without a card
    // number works on card A0012.
    const QString card = blank(vipno->text()) ? number : rightTrimmed(vipno->text()).trimmed();
    const QString changed = today().toString(Qt::ISODate);
    editdate->setText(changed);
    ctm->setValue("editdate", db::Value(changed.toStdString()));

    // The two exclude each other through adding, so a save makes at most one change to the card
    // table.
    const bool opensCard = adding && markIs(marks::new_ctm_opens_card, '1');
    const bool movesEndDate = !adding && markIs(marks::ctm_edit_updates_card, '1');
    // Stays false when saveOpeningCard never gets as far as the save, so that case ends below just
    // like a refused save.
    bool stored = false;
    // The card change and the member row commit together.
    const auto save = [&] {
        stored = cmd->saveTogether([&](db::Connection& tc) {
            if (opensCard) {
                // Fills both datadate and issueday, so a card opened here counts as issued on the
                // member's creation date.
                const std::string created = ctm->text("datadate");
                tc.exec("INSERT INTO vipcnast (datadate, vipno, ctmno, salesno, issueday, "
                        "batvdate, eatvdate, baspoint) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {created, card.toStdString(), number.toStdString(),
                         core::globals()._xnowuser.trimmed().toStdString(), created,
                         ctm->text("stdate"), ctm->text("enddate"), ctm->value("baspoint")});
            }
            // Finds the card by its number alone. When there is no such card, no row changes and
            // the member is still saved.
            if (movesEndDate)
                tc.exec("UPDATE vipcnast SET eatvdate = ? WHERE vipno = ?",
                        {ctm->text("enddate"), card.toStdString()});
        });
    };
    // Another workstation may open this number at the same moment: the test and the card
    // row are made under the card table's lock.
    const auto tellTaken = [&] { core::msgbox(core::text(msg::cardOpened).arg(card)); };
    if (!saveOpeningCard(c, opensCard, card, save, tellTaken) || !stored)
        return;
    leaveInputs();
    showStaffName();
    // The local save is committed by now. The copies tell the user of their own failures, so
    // nothing is checked for after them.
    if (!cloudCopiesAfterSave())
        return;
    // The empty prefix keeps the card copy out of the log; the member copy below writes its own
    // marks.
    const CardCopyCaller caller{QString(), msg::cardUploadFailed, msg::cardUploadOk,
                                core::text(msg::ctmCaption)};
    // With std::nullopt upvipone reads the card back from the database, so this has to follow the
    // commit. A new card goes with its opening columns, an edit with the end date alone.
    if (opensCard || movesEndDate) {
        const CopyOutcome o = upvipone(
            card, opensCard ? CardColumns::Opening : CardColumns::EndDate, std::nullopt, caller);
        // One unreachable server is told once.
        if (o == CopyOutcome::NoLink)
            return;
    }
    // Reached also when the card copy failed at the query or the write: the member row does not
    // depend on it.
    upctmone(currentRowOf(*ctm), number, core::text(msg::ctmCaption), QStringLiteral("savebtn"));
}

// --- the form -------------------------------------------------------------------------------

bool Ctm::typedNumbers()
{
    // Any mark but '1' leaves the numbers to the counter.
    return markIs(marks::ctm_no_mode, '1');
}

// The order of the calls matters. Fields come before makePictures, which hands the date boxes to
// their calendar buttons, and before bindFields. The handler connected in bindFields must be there
// before binder().show(), since the pass code and the staff name are filled through it. The member
// to show is read from args at index 2.
Ctm::Ctm(QWidget* parent, const QVariantList& args)
    : touchkit::TouchRecordForm(QStringLiteral("ctm"), parent)
{
    ctm = &openRecordTable(core::text(msg::ctmCaption), "ctm", "ctmno", "ctmn");
    declareRules();
    makeTitledBars(core::text(msg::ctmTitle));
    makeContactFields();
    makePersonalFields();
    makeCardFields();
    makePictures();
    bindFields();

    applySettings();
    touchkit::placeForLayout(this);
    // value() gives an empty variant for a missing index, so a call without arguments starts at
    // the first member.
    const QString start_ = args.value(2).toString();
    if (!blank(start_))
        showByKey(*ctm, "ctmno", start_);
    else
        ctm->first();
    binder().show();
    // The type at index 3 decides, not the value: a 0 there counts as well, a text does not.
    const bool fromCounter = args.size() >= 4 && (args.at(3).typeId() == QMetaType::Int ||
                                                  args.at(3).typeId() == QMetaType::Double ||
                                                  args.at(3).typeId() == QMetaType::LongLong);
    if (fromCounter || core::globals()._checkmode != 1) {
        // Centred on the screen, and the card opening form told so.
        pfrontype = 1;
        // Together with pfrontype, which openCard later passes on to the card form as its last
        // argument.
        pxytype = 5;
    }
    // The form's own rule: entry 1 in the standard mode, the member file's row per function;
    // the menu's two numbers play no part.
    touchkit::startTouchForm(this, args, {kCtmRightsRow, true, false}, cmd, toolbar1, funbar);
    followPictures();
}

void Ctm::declareRules()
{
    // The lambdas are only stored here, which lets this run before the controls they use exist.
    views().save = [this] { saveMember(); };
    views().query = [this] { query(); };
    views().print = QStringLiteral("pctm");
    views().added = [this] {
        // Goes into the box only; binder().write() carries it to the row at the save, where it
        // also becomes the issue day of a card opened with the member.
        datadate->setText(today().toString(Qt::ISODate));
        // This box is not bound to the row, so it is emptied by hand for a new member.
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
}

void Ctm::makeContactFields()
{
    // The object names of this box and of ctmname differ from their columns, so bindFields names
    // the column for these two, while the other fields go through bindNamed.
    ctmno = keyBox("fgetkey1", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm",
                   kCtmnoWidth);
    ctmno->setPmainkey(true);
    ctmname = box("getkey1", QStringLiteral("會員名稱"), 50);
    ctmnamer = box("ctmnamer", QStringLiteral("發票抬頭"), 80);
    ctmidno = box("ctmidno", QStringLiteral("發票統編"), 10);
    tel1 = box("tel1", QStringLiteral("聯絡電話"), 20);
    mobtel = box("mobtel", QStringLiteral("行動電話"), 20);
    fax1 = box("fax1", QStringLiteral("傳真電話"), 20);
    attention = box("attention", QStringLiteral("聯 絡 人"), 30);
    email = box("email", QStringLiteral("電子郵件"), 50);
    areano = box("areano", QStringLiteral("郵遞區號"), 10);
    addressc = box("addressc", QStringLiteral("地　　址"), 60);
    idno = box("idno", QStringLiteral("身份證號"), 10);
    for (framework::Getkey* g : {ctmname, ctmnamer, email, addressc})
        g->setPenablephrase(true);
}

void Ctm::makePersonalFields()
{
    birthdate = box("birthdate", QStringLiteral("出生日期"), 10);
    sexLabel = new QLabel(QStringLiteral("性　　別"), this);
    sex = new framework::Opkey(this);
    sex->setObjectName(QStringLiteral("sex"));
    sex->button(1)->setText(QStringLiteral("男"));
    sex->button(2)->setText(QStringLiteral("女"));
    // Buttons 1 and 2 exist from the start and only get captions; further choices are appended.
    // That makes three choices for sex and five for blood.
    sex->addOption(QStringLiteral("公司"));
    sex->setHorizontal(true);
    bloodLabel = new QLabel(QStringLiteral("血　　型"), this);
    blood = new framework::Opkey(this);
    blood->setObjectName(QStringLiteral("blood"));
    blood->button(1)->setText(QStringLiteral("A"));
    blood->button(2)->setText(QStringLiteral("B"));
    // fromUtf8 is needed because the last caption is not ASCII.
    for (const char* b : {"AB", "O", "其他"})
        blood->addOption(QString::fromUtf8(b));
    blood->setHorizontal(true);
    marrymk = new framework::Chkbox(QStringLiteral("已婚"), this);
    marrymk->setObjectName(QStringLiteral("marrymk"));
    ctmkname = box("ctmkname", QStringLiteral("會員類別"), kCtmknameWidth);
    eundem = box("eundem", QStringLiteral("最高學歷"), kEundemWidth);
    salesno = keyBox("salesno", QStringLiteral("業務代號"), "sales", "salesno", "salesn",
                     "seeksales", 10);
    salesname = box("salesname", QStringLiteral("業務名稱"), 10);
    // The name only mirrors the code in salesno: showStaffName looks it up, and it is not bound to
    // the row.
    salesname->text1()->setKeepReadOnly(true);
    goodno =
        keyBox("goodno", QStringLiteral("點數貨號"), "goods", "goodno", "goodn", "seekgood", 20);
}

// Needs makePersonalFields to have run: the loops below also set up birthdate, sexLabel and
// bloodLabel, which are created there.
void Ctm::makeCardFields()
{
    vipno = box("vipno", QStringLiteral("識別卡號"), kVipnoWidth);
    password = box("password", QStringLiteral("通行密碼"), 25);
    // Masks the code on the screen only. The box holds it readable, and writePassCode protects it
    // on the way to the row.
    password->text1()->setEchoMode(QLineEdit::Password);
    stdate = box("stdate", QStringLiteral("有效起日"), 10);
    enddate = box("enddate", QStringLiteral("有效止日"), 10);
    baspoint = box("baspoint", QStringLiteral("儲點基數"), 14);
    baspoint->text1()->setValueKind(framework::ValueKind::Number);
    lastadd = box("lastadd", QStringLiteral("最近儲值日"), 10);
    datadate = box("datadate", QStringLiteral("建檔日期"), 10);
    editdate = box("editdate", QStringLiteral("異動日期"), 10);
    // saveMember sets this date itself, so it is closed to typing.
    editdate->text1()->setKeepReadOnly(true);
    for (framework::Getkey* d : {birthdate, stdate, enddate, lastadd, datadate, editdate})
        d->text1()->setValueKind(framework::ValueKind::Date);
    remLabel = new QLabel(QStringLiteral("備　　註"), this);
    rem = touchkit::phraseMemo(this, "rem");
    photoLabel = new QLabel(QStringLiteral("照　　片"), this);
    photo = framework::pictureLabel(this);
    for (QLabel* l : {sexLabel, bloodLabel, remLabel, photoLabel})
        l->setFixedWidth(84);
    for (QLabel* l : {remLabel, photoLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Ctm::makePictures()
{
    // These tests say in which state a picture is offered. Helpers that fill fields go with
    // editing. The card forms go with browsing, because they work on the stored member and show
    // its row anew afterwards, which would not fit a row with unsaved entries.
    const auto editable = [this] { return isEditable(); };
    const auto browsing = [this] { return pcondflag() == kBrowsing; };
    const auto always = [] { return true; };
    const QString pickCaption = core::text(msg::pick);
    const QString calCaption = core::text(msg::calendar);
    ctmknameSearch = statePicture("ctmknamesearch", "search2.png", pickCaption, editable,
                                  [this] { pickCategory(); });
    eundemSearch = statePicture("eundemsearch", "search2.png", pickCaption, editable,
                                [this] { pickEducation(); });
    salesSearch =
        statePicture("salessearch", "search2.png", pickCaption, editable, [this] { pickStaff(); });
    goodSearch = statePicture("goodsearch", "search2.png", pickCaption, editable,
                              [this] { pickPointsItem(); });
    addrImage = statePicture("addrimage", "addrpic.png", core::text(msg::address), editable,
                             [this] { masters::getaddrInto(addressc->text1()); });
    birthdateImage = datePicture("birthdateimage", calCaption, birthdate);
    stdateImage = datePicture("stdateimage", calCaption, stdate);
    enddateImage = datePicture("enddateimage", calCaption, enddate);
    lastaddImage = datePicture("lastaddimage", calCaption, lastadd);
    datadateImage = datePicture("datadateimage", calCaption, datadate);
    photoSearch =
        statePicture("photosearch", "search2.png", pickCaption, editable, [this] { pickPhoto(); });
    openCardImage = statePicture("opencardimage", "opencard3.png", core::text(msg::openCard),
                                 browsing, [this] { openCard(); });
    issueCardImage = statePicture("issuecardimage", "opencard.jpg", core::text(msg::issueCard),
                                  browsing, [this] { issueCard(); });
    cameraImage = statePicture("cameraimage", "tphoto.jpg", core::text(msg::camera), editable,
                               [this] { takeCameraPhoto(); });
    uploadImage = statePicture("uploadimage", "cupload.png", core::text(msg::upload), always,
                               [this] { sendMember(); });
    copyImage = statePicture("copyimage", "copybtn.jpg", core::text(msg::copyMember), editable,
                             [this] { copyFromMember(); });
    labelImage = statePicture("labelimage", "tpcode.jpg", core::text(msg::barcodeLabel), always,
                              [this] { printLabels(); });
    // Offered in every state, yet exportBarcodes turns the user away with a message while the form
    // is being edited.
    exportImage = statePicture("exportimage", "excodebtn.jpg", core::text(msg::barcodeExport),
                               always, [this] { exportBarcodes(); });
    picturesFollowChanges();
}

void Ctm::bindFields()
{
    auto& b = binder();
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(ctmname, QStringLiteral("ctmname"));
    // Whatever is named here travels with binder().write() and show(). password and salesname stay
    // out: one is protected on its way to the row, the other is looked up.
    bindNamed(ctmnamer, ctmidno, tel1, mobtel, fax1, attention, email, areano, addressc, idno,
              birthdate, sex, blood, marrymk, ctmkname, eundem, salesno, goodno, vipno, stdate,
              enddate, baspoint, lastadd, datadate, editdate, rem);
    b.bindPicture(photo, QStringLiteral("photo01"), kPhotoWidth);
    // The pass code is shown readable in its masked box and never as it is kept.
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        // Without a row the box is emptied, so the code of a member shown before does not remain
        // in it.
        password->setText(ctm->hasRow()
                              ? readPassCode(QString::fromStdString(ctm->text("password")))
                              : QString());
        showStaffName();
        // A long text shows from its start, not scrolled to its end.
        touchkit::showBoxesFromStart(this);
    });
    // Keeps the name in step with a code typed during an edit, without waiting for the row to be
    // shown again.
    connect(salesno->text1(), &framework::LookupBox::checked, this, [this] { showStaffName(); });
}

void Ctm::applySettings()
{
    ctmno->text1()->setKeepReadOnly(!typedNumbers());
    // Only '0' switches this off, whereas the photo and export marks below must be '1' to switch
    // theirs on. The points item and the staff name are both laid out in row 7 of the middle
    // column, so exactly one of them may be visible.
    const bool topup = !markIs(marks::card_topup_wizard, '0');
    salesname->setVisible(!topup);
    goodno->setVisible(topup);
    goodSearch->setVisible(topup);
    cameraImage->setVisible(markIs(marks::photo_wizard, '1'));
    exportImage->setVisible(markIs(marks::ctm_barcode_export, '1'));
    uploadImage->setVisible(cloudUploadOffered());
    applyQuantityPicture(baspoint->text1());
}

void Ctm::placeControls(int width, int height)
{
    // The bars are placed first, because the frame they leave free sets the area for the fields.
    const touchkit::TouchFrame frame =
        placeTitledBars(width, height,
                        {openCardImage, issueCardImage, cameraImage, uploadImage, copyImage,
                         labelImage, exportImage});
    const int top = frame.top + 8;
    const int rows = 12;
    // The rows share the frame's height but never go below the compact row height plus 2. With a
    // frame from 100 to 740, top is 108 and each of the 12 rows gets (732 - 108) / 12 = 52, unless
    // that minimum is larger. In a low window the minimum wins and the rows may run past the
    // frame.
    const int step =
        std::max(touchkit::kCompactColumns.rowHeight + 2, (frame.bottom - 8 - top) / rows);
    const touchkit::FormColumns c(touchkit::kCompactColumns, width, 3, top, step);
    const int boxW = c.fullBox();
    // The narrower box leaves room for the small picture beside it.
    const int withImage = c.boxBeforeImage();
    const int left = c.x(0);
    const int middle = c.x(1);
    const int right = c.x(2);
    // Left column: who the member is and how to reach them.
    c.at(ctmno, left, 0, std::min(boxW, 160));
    c.at(ctmname, left, 1, boxW);
    c.at(ctmnamer, left, 2, boxW);
    c.at(ctmidno, left, 3, std::min(boxW, 160));
    c.at(tel1, left, 4, boxW);
    c.at(mobtel, left, 5, boxW);
    c.at(fax1, left, 6, boxW);
    c.at(attention, left, 7, boxW);
    c.at(email, left, 8, boxW);
    c.at(areano, left, 9, std::min(boxW, 120));
    c.at(addressc, left, 10, withImage);
    c.imageAfter(addrImage, left, 10, withImage);
    c.at(idno, left, 11, std::min(boxW, 160));
    // Middle column: personal data, category, staff and card.
    c.at(birthdate, middle, 0, withImage);
    c.imageAfter(birthdateImage, middle, 0, withImage);
    c.caption(sexLabel, middle, 1);
    c.inBox(sex, middle, 1, boxW);
    c.caption(bloodLabel, middle, 2);
    c.inBox(blood, middle, 2, boxW);
    c.inBox(marrymk, middle, 3, boxW);
    c.at(ctmkname, middle, 4, withImage);
    c.imageAfter(ctmknameSearch, middle, 4, withImage);
    c.at(eundem, middle, 5, withImage);
    c.imageAfter(eundemSearch, middle, 5, withImage);
    c.at(salesno, middle, 6, withImage);
    c.imageAfter(salesSearch, middle, 6, withImage);
    c.at(salesname, middle, 7, boxW);
    // Same row as salesname; applySettings hides one of the two.
    c.at(goodno, middle, 7, withImage);
    c.imageAfter(goodSearch, middle, 7, withImage);
    c.at(vipno, middle, 8, boxW);
    c.at(password, middle, 9, boxW);
    c.at(stdate, middle, 10, withImage);
    c.imageAfter(stdateImage, middle, 10, withImage);
    c.at(enddate, middle, 11, withImage);
    c.imageAfter(enddateImage, middle, 11, withImage);
    // Right column: points, dates of the record, photo and remark.
    c.at(baspoint, right, 0, boxW);
    c.at(lastadd, right, 1, withImage);
    c.imageAfter(lastaddImage, right, 1, withImage);
    c.at(datadate, right, 2, withImage);
    c.imageAfter(datadateImage, right, 2, withImage);
    c.at(editdate, right, 3, withImage);
    // The photo takes rows 4 to 7 and the remark rows 8 to 11, which uses up the 12 rows of the
    // column. Moving one means moving the other.
    c.pictureBox(photoLabel, photo, photoSearch, right, 4, withImage, 4, 8);
    c.caption(remLabel, right, 8, 6);
    c.inBox(rem, right, 8, boxW, 4);
}

// Does by hand for the pass code what the binder does for the bound fields. saveMember and
// sendMember call it right after binder().write().
void Ctm::writePassCode()
{
    if (!ctm->hasRow())
        return;
    // Encrypted anew only when it changed, so an edit that leaves it alone changes no byte;
    // a readable code of an older row is encrypted at its next save.
    const QString typed = password->text();
    const QString stored = QString::fromStdString(ctm->text("password"));
    // With an unchanged box, an encrypted code or an empty one returns here, while a stored
    // readable 1234 goes on and is replaced by its protected form. A changed box goes on in every
    // case.
    if (typed == readPassCode(stored) &&
        (stored.trimmed().isEmpty() || settings::Secrets::isEncrypted(stored)))
        return;
    ctm->setValue("password", db::Value(protectPassCode(typed).toStdString()));
}

// Called wherever the code may have changed: when a row is shown, an entry is checked, a code is
// picked or copied, and after a save.
void Ctm::showStaffName()
{
    salesname->setText(nameOnFile(salesno->text(), "sales", "salesno", "salesname"));
}

void Ctm::query()
{
    queryByKey(QStringLiteral("ctmsfmt"), kCtmnoWidth, *ctm, "ctmno");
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
    // The picker answers only a number, so the row is read here. When it is no longer found, the
    // form stays as it was.
    const std::optional<Row> from = memberRow(session().connection(), *chosen);
    if (!from)
        return;
    // Contact data only: dates, card, pass code, points and photo stay the member's own.
    const std::pair<framework::Getkey*, const char*> copied[] = {
        {ctmname, "ctmname"}, {addressc, "addressc"}, {idno, "idno"}, {attention, "attention"},
        {tel1, "tel1"},       {mobtel, "mobtel"},     {fax1, "fax1"}, {email, "email"},
        {areano, "areano"},   {ctmkname, "ctmkname"}};
    // Only the boxes change here; the row follows with the next binder().write().
    for (const auto& [field, name] : copied)
        field->setText(QString::fromStdString(rowText(*from, name)));
    salesno->setText(QString::fromStdString(rowText(*from, "salesno")));
    // The remark is a memo and not a Getkey, so it stands outside the table above.
    rem->setPlainText(QString::fromStdString(rowText(*from, "rem")));
    // The name is not copied but looked up from the code set just before.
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
    // The code was set by the program and not typed, so the name is refreshed here rather than
    // left to the checked signal.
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
    // A cancelled window or an empty answer leaves the present photo alone.
    if (path && !blank(*path))
        binder().takePicture(photo, path->trimmed());
}

// Offered in every state. Only the member row goes out, not the card, and no local save is made
// here.
void Ctm::sendMember()
{
    if (!ctm->hasRow())
        return;
    // The values as they stand on the form, typed ones included.
    binder().write();
    // While browsing, the row's pass code is left as it is, even one still kept readable.
    if (isEditable())
        writePassCode();
    // The control name lets the log tell this way of sending from a copy made by a save, which
    // gives savebtn.
    upctmone(currentRowOf(*ctm), rightTrimmed(ctmno->text()), core::text(msg::ctmCaption),
             QStringLiteral("uploadimage"));
}

// The number is noted before the other form opens and the member is looked up by it afterwards, so
// the form stays on the same member and shows what was changed there.
void Ctm::openCard()
{
    const QString number = rightTrimmed(ctmno->text());
    framework::openForm(QStringLiteral("vipcnast"), {12, 1, number, 1, pfrontype}, this);
    showByKey(*ctm, "ctmno", number);
}

// Follows the same pattern as openCard: note the number, open the form, show the member anew.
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

// Has to run before anything opens "ctm" by name. The factory hands the arguments on unchanged,
// since the constructor reads them by position, and the new form gets the given parent, which owns
// it in the usual Qt way.
void registerCtmForms()
{
    framework::registerForm(QStringLiteral("ctm"), [](QWidget* parent, const QVariantList& args) {
        return new Ctm(parent, args);
    });
    touchkit::registerAdjustScreen(QStringLiteral("scr_ctm"), msg::scrCtmTitle);
    registerMemberPickers();
}

} // namespace memberpos::members
