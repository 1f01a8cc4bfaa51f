/*
 * Runs the record form of the temporary cards on the table tcard. The constructor opens a row
 * buffer, hangs the form's rules into views() for the toolbar to call, and binds the input fields
 * to the buffer's columns. The member and card kind on display are not part of the record:
 * showNames looks them up from the card number whenever a row is shown or the card changes.
 * Generated note numbers go through two stages, a preview when a record is added and the number
 * really taken when it is saved.
 */
#include "members/tcard_form.h"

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
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/tcard_pickers.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QDate>
#include <QLabel>

#include <algorithm>

namespace memberpos::members {

using namespace parts;

namespace {

// The temporary cards' row of the login rights in the per-function mode.
constexpr int kTcardRightsRow = 41;
constexpr int kTradenoWidth = 10;
// The blank number handed to the query dialog is longer than the form's own field of 10.
constexpr int kQueryNumberWidth = 15;

// A blank or unreadable text gives an invalid date, which the caller has to test before comparing.
QDate dateOf(const framework::Getkey* field)
{
    return QDate::fromString(field->text().trimmed(), Qt::ISODate);
}

} // namespace

// --- the form's rules on the record toolbar ------------------------------------------------

bool Tcard::checkSave()
{
    // The note number is checked first, by the toolbar.
    struct Required {
        QWidget* field;
        QString text;
        const core::Message& refusal;
    };
    // The order of the entries is the order of the refusals: with several fields blank, the first
    // one listed is reported and gets the focus.
    const Required required[] = {
        {vipno->text1(), vipno->text(), msg::tcardVipnoBlank},
        {tvipno->text1(), tvipno->text(), msg::tvipnoBlank},
        {batvdate->text1(), batvdate->text(), msg::batvdateBlank},
        {eatvdate->text1(), eatvdate->text(), msg::eatvdateBlank},
    };
    for (const Required& r : required) {
        if (blank(r.text)) {
            // One message per attempt. A disabled field cannot take the focus, so in that case the
            // message stands alone.
            core::msgbox(core::text(r.refusal));
            if (r.field->isEnabled())
                r.field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    const QDate from = dateOf(batvdate);
    const QDate to = dateOf(eatvdate);
    // Equal dates pass, which makes a card for one day: 2024-05-01 to 2024-05-01 is accepted,
    // 2024-05-01 to 2024-04-30 refused. The order is judged just when both texts are readable
    // dates.
    if (from.isValid() && to.isValid() && to < from) {
        core::msgbox(core::text(msg::eatvdateBeforeStart));
        eatvdate->text1()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // This comes after all the checks, so an entry refused by them uses up no number.
    if (pcondflag() == kAdding && generatedNumbers()) {
        // Taken under the counter's lock before the row's own transaction; a save refused
        // after this point leaves a gap in the numbers.
        const QString taken = nextNumber(true);
        // Without a number the save is refused, and neither the box nor the row has been touched.
        if (taken.isEmpty())
            return false;
        // The number shown since the record was added was a preview, and another workstation may
        // have taken it meanwhile. Box and row buffer both get the final one, so the screen agrees
        // with what is stored.
        tradeno->setText(taken);
        rows->setValue("tradeno", db::Value(taken.toStdString()));
    }
    return true;
}

// --- the form -------------------------------------------------------------------------------

bool Tcard::generatedNumbers()
{
    // Three places rest on this answer and must agree: the read-only number box, the preview for a
    // new record and the number taken on saving.
    return markIs(marks::temp_card_no_mode, '0');
}

// With take the number is drawn for good; without it the counter is just asked for the number that
// would come next, so an abandoned entry costs none.
QString Tcard::nextNumber(bool take)
{
    return core::getbotno(session().connection(), QStringLiteral("mpseqno"),
                          QStringLiteral("tcseqno"), core::mark(marks::temp_card_no_prefix),
                          take ? QLatin1Char('1') : QLatin1Char('0'));
}

Tcard::Tcard(QWidget* parent, const QVariantList& args)
    : touchkit::TouchRecordForm(QStringLiteral("tcard"), parent)
{
    touchkit::touchFormHead(this, core::text(msg::tcardTitle), QStringLiteral("tcard"),
                            QStringLiteral("tradeno"));
    rows = &framework::openTableBuffer(session(), "tcard", db::Buffering::Row, "tcardn");
    views().blankKey = msg::tradenoBlank;
    // These handlers run later, through this, so they may use fields that are made further down in
    // the constructor.
    views().checkSave = [this] { return checkSave(); };
    // A save ends in the same steps as leaving the record: the names are looked up again and the
    // inputs left.
    views().saved = [this](bool) { views().left(); };
    views().query = [this] { query(); };
    // A new record starts with all three dates on today, so the card is valid for one day unless
    // the end date is moved. The names are refreshed as well, or those of the previous record's
    // card would remain.
    views().added = [this] {
        const QString day = today().toString(Qt::ISODate);
        for (framework::Getkey* d : {batvdate, eatvdate, datadate})
            d->setText(day);
        showNames();
        touchkit::startNewNumber(
            tradeno, generatedNumbers(), [this] { return nextNumber(false); }, vipno);
    };
    views().editing = [this] { vipno->text1()->setFocus(Qt::OtherFocusReason); };
    views().left = [this] {
        showNames();
        leaveInputs();
    };

    cmd = new framework::Cmdmenu(this);
    touchkit::takeTouchBars(this);
    titleLabel = touchkit::formTitle(this, core::text(msg::tcardTitle));

    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("臨時單號"), "tcard", "tradeno",
                                 "tcardn", "seektcard", kTradenoWidth, 84);
    tradeno->setPmainkey(true);
    vipno = touchkit::keyField(this, "vipno", QStringLiteral("卡    號"), "vipcnast", "vipno",
                               "vipcnastn", "seekvipcnast", kVipnoWidth, 84);
    ctmno = touchkit::shownBox(this, "ctmno", QStringLiteral("會員代號"));
    ctmname = touchkit::shownBox(this, "ctmname", QStringLiteral("會員名稱"));
    vipkind = touchkit::shownBox(this, "vipkind", QStringLiteral("卡片類別"));
    for (framework::Getkey* g : {ctmno, ctmname, vipkind})
        g->label1()->setFixedWidth(84);
    tvipno = touchkit::formBox(this, "tvipno", QStringLiteral("臨時卡號"), kVipnoWidth);
    tvipno->setPenablephrase(true);
    batvdate = touchkit::formBox(this, "batvdate", QStringLiteral("有效起日"), 10);
    eatvdate = touchkit::formBox(this, "eatvdate", QStringLiteral("有效止日"), 10);
    datadate = touchkit::formBox(this, "datadate", QStringLiteral("建檔日期"), 10);
    for (framework::Getkey* d : {batvdate, eatvdate, datadate})
        d->text1()->setValueKind(framework::ValueKind::Date);

    vipnoSearch = touchkit::image(this, "vipnosearch", "search2.png", msg::pick);
    // The entry state is tested here too, besides the enabling in followState, so a click can
    // never change a record that is merely being viewed.
    connect(vipnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickCard();
    });
    // The click handler keeps a copy of the field pointer, so the field must have been made before
    // this is called for it.
    const auto dateImage = [this](const char* name, framework::Getkey* field) {
        input::PictureButton* p = touchkit::image(this, name, "calendar.png", msg::calendar);
        connect(p, &QToolButton::clicked, this, [this, field] {
            if (isEditable())
                masters::pickDateInto(field, this);
        });
        return p;
    };
    batvdateImage = dateImage("batvdateimage", batvdate);
    eatvdateImage = dateImage("eatvdateimage", eatvdate);
    datadateImage = dateImage("datadateimage", datadate);

    auto& b = binder();
    // Six boxes are bound. The member number, member name and card kind are left out because they
    // come from the tables vipcnast and ctm; binding them would look for them in the temporary
    // card's row.
    b.bind(tradeno, QStringLiteral("tradeno"));
    b.bind(vipno, QStringLiteral("vipno"));
    b.bind(tvipno, QStringLiteral("tvipno"));
    b.bind(batvdate, QStringLiteral("batvdate"));
    b.bind(eatvdate, QStringLiteral("eatvdate"));
    b.bind(datadate, QStringLiteral("datadate"));
    // Each row brought to the screen needs its names looked up, since the row holds nothing but
    // the card number.
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        showNames();
        touchkit::showBoxesFromStart(this);
    });
    connect(vipno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(this, &Stdforms::condflagChanged, this, &Tcard::followState);

    // A generated number is never typed.
    tradeno->text1()->setKeepReadOnly(generatedNumbers());
    // The form has no print, help or tutorial of its own.
    for (input::PictureButton* p : {funbar->prnbtn, funbar->helpbtn, funbar->teachbtn})
        touchkit::dropPicture(funbar, p);
    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    placeControls(layout.width, layout.height);
    // The first row is shown after the bindings and the shown handler are in place; earlier, its
    // fields or its names would stay empty.
    rows->first();
    b.show();
    touchkit::startTouchForm(this, args, {kTcardRightsRow, args.size() >= 2, true}, cmd, toolbar1,
                             funbar);
    // condflagChanged covers later changes of state; this call sets the pictures for the state the
    // form opens in.
    followState();
}

void Tcard::followState()
{
    const bool editable = isEditable();
    for (input::PictureButton* p : {vipnoSearch, batvdateImage, eatvdateImage, datadateImage})
        p->setEnabled(editable);
}

void Tcard::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = 40;
    constexpr int label = 84;
    constexpr int image = 40;
    const touchkit::TouchFrame frame = touchkit::placeFormFrame(this, width, height, margin);
    // A size of zero keeps the label in the form without it taking up room.
    funLabel->setGeometry(margin, funbar->geometry().top(), 0, 0);

    const int top = frame.top + 8;
    // Nine rows share the height, each step held between 44 and 64. With top at 108, a bottom of
    // 700 gives 584 / 9 = 64, while a bottom of 480 gives 40 and is raised to 44.
    const int step = std::max(rowH + 4, std::min(64, (frame.bottom - 8 - top) / 9));
    // What is left beside the margins, label and picture, up to 520: a form 600 wide gets 428, one
    // 1024 wide the full 520. The short boxes stop at 200.
    const int boxW = std::min(width - 2 * margin - label - 4 - image - 4, 520);
    const int shortBox = std::min(boxW, 200);
    int row = 0;
    // Each call takes the next row, so the order of the calls below is the order on the screen,
    // and another field also needs the divisor 9 above changed. A picture beside a short box
    // starts at 12 + 84 + 4 + 200 + 4 = 304.
    const auto at = [&](QWidget* w, int boxWidth, QWidget* img = nullptr) {
        const int y = top + row++ * step;
        w->setGeometry(margin, y, label + 4 + boxWidth, rowH);
        if (img)
            img->setGeometry(margin + label + 4 + boxWidth + 4, y, image, rowH);
    };
    at(tradeno, shortBox);
    at(vipno, boxW, vipnoSearch);
    at(ctmno, shortBox);
    at(ctmname, boxW);
    at(vipkind, shortBox);
    at(tvipno, boxW);
    at(batvdate, shortBox, batvdateImage);
    at(eatvdate, shortBox, eatvdateImage);
    at(datadate, shortBox, datadateImage);
}

// Works in a chain: the card gives the member number, and that gives the member's name. An empty
// code yields an empty text without a query, so a blank card number clears all three boxes instead
// of leaving the last card's names.
void Tcard::showNames()
{
    db::Connection& c = session().connection();
    const QString card = vipno->text().trimmed();
    const auto lookup = [&c](const QString& code, const char* table, const char* key,
                             const char* field) {
        return code.isEmpty() ? QString()
                              : QString::fromStdString(
                                    db::asText(db::getfldname(c, db::Value(code.toStdString()),
                                                              table, key, field)))
                                    .trimmed();
    };
    const QString member = lookup(card, "vipcnast", "vipno", "ctmno");
    ctmno->setText(member);
    ctmname->setText(lookup(member, "ctm", "ctmno", "ctmname"));
    vipkind->setText(lookup(card, "vipcnast", "vipno", "vipkind"));
}

void Tcard::query()
{
    const std::optional<QString> found = framework::openForm(
        QStringLiteral("tcardsfmt"), {QString(kQueryNumberWidth, QLatin1Char(' '))}, this);
    // A closed dialog gives no value and a search without hits may give a blank one; either way
    // the current record stays on the screen.
    if (!found || blank(*found))
        return;
    showByKey(*rows, "tradeno", *found);
}

void Tcard::pickCard()
{
    const QString answer = framework::answerOf(framework::openForm(
        QStringLiteral("seekvipcnast"), {QString(kVipnoWidth, QLatin1Char(' '))}, this));
    // An abandoned picker leaves the card number as it was.
    if (!answer.isEmpty())
        vipno->setText(answer);
    vipno->text1()->setFocus(Qt::OtherFocusReason);
    // Called directly, so the names follow the picked card without waiting for the box to be
    // checked.
    showNames();
}

// Reached through registerMembersForms. The factory makes a new form at each call, so nothing
// entered in an earlier window carries over.
void registerTcardForms()
{
    framework::registerForm(QStringLiteral("tcard"), [](QWidget* parent, const QVariantList& args) {
        return new Tcard(parent, args);
    });
    touchkit::registerAdjustScreen(QStringLiteral("scr_tcard"), msg::scrCtmTitle);
    registerTcardPickers();
}

} // namespace memberpos::members
