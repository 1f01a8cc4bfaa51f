/*
 * Shows and changes point-change notes on a record form whose toolbar actions reach this class
 * through views(). A note travels from the controls through the binder into the row buffer and
 * from there into a Note, which saveNote() writes together with its balances. saveNote() and
 * deleteNote() work on the connection and not on the buffer, so the buffer is queried again after
 * each. A card that is typed, picked or read from a chip leads to fillOwner(), which fills in the
 * member, and showNames() then looks up the names. In chip mode editing and deleting are refused,
 * so a correction is a further note.
 */
#include "points/chgpoint_form.h"

#include "masters/pickers.h"
#include "points/batch_parts.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "members/chipcard.h"
#include "members/form_common.h"
#include "members/lookups.h"
#include "members/settings_positions.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "points/balances.h"
#include "points/chgpoint_pickers.h"
#include "points/messages.h"
#include "points/settings_positions.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_note_form.h"
#include "touchkit/touch_rows.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::points {

namespace marks = core::marks;
namespace parts = members::parts;
using core::blank;
using core::rightTrimmed;
using framework::kAdding;
using framework::kBrowsing;
using framework::kEditing;
using parts::markIs;
using parts::today;

namespace {

// The point-change notes' row of the login rights in the per-function mode.
constexpr int kChgpointRightsRow = 7;
// query() also passes this many blanks to the list it opens.
constexpr int kTradenoWidth = 15;

std::string stored(const QString& s)
{
    return core::storedText(s);
}

} // namespace

// --- the form's rules on the record toolbar ---------------------------------------------------

bool Chgpoint::mayEdit()
{
    if (!chipMode())
        return true;
    // The chip card carries the balance the notes made: an edited note would leave it
    // wrong, so points are changed by a further note.
    core::msgbox(core::text(msg::chipNoEdit));
    return false;
}

// Works only while browsing, and its question has no as the default answer. The state, the row and
// the chip mode are checked first, so the user isn't asked about a deletion that would be refused.
void Chgpoint::removeNote()
{
    if (pcondflag() != kBrowsing)
        return;
    if (!rows->hasRow()) {
        core::msgbox(core::text(msg::noNoteLeft));
        return;
    }
    if (chipMode()) {
        // Deleting would change the balance without writing the card.
        core::msgbox(core::text(msg::chipNoEdit));
        return;
    }
    if (core::msgboxDefaultNo(core::text(msg::deleteAsk)) != core::kAnswerYes)
        return;
    // Taken before requery() reloads the rows. After the third of five notes is deleted, the same
    // position shows the former fourth; after the fifth is deleted, moveTo() fails and last()
    // shows the new last one.
    const int position = rows->position();
    const QString number = rightTrimmed(QString::fromStdString(rows->text("tradeno")));
    db::Connection& c = session().connection();
    bool ok = true;
    try {
        // When another user has already deleted the note, this returns false without throwing.
        // That is no failure here: the requery below shows the list without it.
        deleteNote(c, number.toStdString(), perItemBalances());
    } catch (const db::DbError&) {
        ok = false;
    }
    rows->requery();
    if (!ok) {
        core::msgbox(core::text(msg::deleteFailed));
        rows->last();
    } else if (!rows->moveTo(position)) {
        rows->last();
    }
    nav->setAllEnabled(true);
    binder().show();
    leaveInputs();
}

// Checks the card, settles the number, copies the controls into a Note and saves it. The returns
// before binder().write() leave the form in its editing state with everything typed still there.
// Once saveNote() has been tried, editing ends whether it worked or not, and the form shows stored
// notes again.
void Chgpoint::storeNote()
{
    db::Connection& c = session().connection();
    // The card as it stands now, checked in this order.
    const std::string card = stored(vipno->text());
    auto row =
        c.query("SELECT losemark, eatvdate FROM vipcnast WHERE vipno = ? ORDER BY vipno", {card});
    const core::Message* refusal = nullptr;
    if (!row->next()) {
        refusal = &msg::cardNotOpened;
    } else if (db::asInt(row->value(0)) == 1) {
        refusal = &msg::cardLost;
    } else {
        // ISO dates compare as text in date order. A card whose end date is today still passes, as
        // the text must be greater; a card without an end date doesn't expire.
        const QString end = QString::fromStdString(db::asText(row->value(1))).trimmed();
        if (!end.isEmpty() && today().toString(Qt::ISODate) > end)
            refusal = &msg::cardExpired;
    }
    // Lets go of the result before a message box waits for the user and before the counter and the
    // note use the same connection.
    row.reset();
    if (refusal) {
        core::msgbox(core::text(*refusal));
        return;
    }
    // Read before endEditing(), because the steps after the save still need to know whether this
    // was a new note.
    const bool adding = pcondflag() == kAdding;
    // The number as the buffer holds it, taken before binder().write() puts the control's text
    // over it. An edit that changes the number therefore still finds the old note by this one; the
    // empty text tells saveNote() that the note is new.
    const QString editedNumber =
        adding ? QString() : rightTrimmed(QString::fromStdString(rows->text("tradeno")));
    if (adding && generatedNumbers()) {
        // Taken under the counter's lock before the note's own transaction; a save that
        // fails after this point leaves a gap in the numbers.
        tradeno->setText(nextNumber(true));
    }
    // Checked after the counter was asked, so it catches both a typed number left blank and a
    // counter that gave none.
    if (blank(tradeno->text())) {
        core::msgbox(core::text(msg::tradenoBlank));
        return;
    }
    // The note as the controls hold it, through the row buffer, which stores each value as
    // its field does (dates, the points' decimals).
    binder().write();
    const auto text = [this](const char* field) {
        return core::storedText(QString::fromStdString(rows->text(field)));
    };
    Note note;
    note.tradeno = stored(tradeno->text());
    note.datadate = text("datadate");
    // The same text that passed the card checks above, so the card stored is the one that was
    // checked.
    note.vipno = card;
    note.ctmno = text("ctmno");
    note.ovipno = text("ovipno");
    note.octmno = text("octmno");
    note.pointqty = db::asDecimal(rows->value("pointqty"));
    note.remark = rows->text("remark");
    note.source = text("source");
    note.pgoodno = text("pgoodno");
    // An edit carries the stored value on; a new note starts at 0.
    note.sfailmk = adding ? 0 : db::asInt(rows->value("sfailmk"));
    bool ok = true;
    try {
        saveNote(c, note, editedNumber.toStdString(), perItemBalances());
    } catch (const db::DbError&) {
        ok = false;
    }
    // The stored notes as they are now; what was typed is dropped either way.
    rows->requery();
    endEditing();
    cmd->browseSet();
    cmd->onoffpor({QStringLiteral("ALL")});
    // After a failure the number may belong to no stored note, so the last note is shown instead
    // of searching for it.
    if (!ok) {
        core::msgbox(core::text(msg::saveFailed));
        rows->last();
        binder().show();
        leaveInputs();
        return;
    }
    showRow(QString::fromStdString(note.tradeno));
    leaveInputs();
    if (!adding)
        return;
    // Reached for new notes only. The balance is already stored at this point, and a no here
    // leaves it so; disppoint2 gets the points, the card and the number of the note just saved.
    if (chipMode() && core::msgbox(core::text(msg::putCard)) == core::kAnswerYes)
        framework::openForm(QStringLiteral("disppoint2"),
                            {QString::fromStdString(note.pointqty.toString()),
                             QString::fromStdString(note.vipno),
                             QString::fromStdString(note.tradeno)},
                            this);
    if (core::msgbox(core::text(msg::savedContinue)) == core::kAnswerYes)
        cmd->newClick();
}

// --- the form -------------------------------------------------------------------------------

bool Chgpoint::generatedNumbers()
{
    // With '0' the number comes from the counter and its field stays read-only; with another mark
    // the user types it.
    return markIs(marks::chgpoint_no_mode, '0');
}

// Both marks are needed. The result decides in one place whether notes may be edited or deleted,
// whether the reader picture shows and whether a save offers to write the card.
bool Chgpoint::chipMode()
{
    return markIs(marks::chip_card_wizard, '1') && markIs(marks::counter_card_machine, '0');
}

// With `take` false the number is only shown while a note is being entered; with true it is used
// up. Another user may take the shown number meanwhile, so storeNote() sets the field again from
// the number it really gets.
QString Chgpoint::nextNumber(bool take)
{
    return core::getbotno(session().connection(), QStringLiteral("mpseqno"),
                          QStringLiteral("chgpseqno"), core::mark(marks::chgpoint_no_prefix),
                          take ? QLatin1Char('1') : QLatin1Char('0'));
}

Chgpoint::Chgpoint(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("chgpoint"), parent)
{
    touchkit::touchFormHead(this, core::text(msg::chgpointCaption), QStringLiteral("chgpoint"),
                            QStringLiteral("tradeno"));
    rows = &framework::openTableBuffer(session(), "chgpoint", db::Buffering::Table, "chgpointn");
    views().mayEdit = [this] { return mayEdit(); };
    views().save = [this] { storeNote(); };
    views().remove = [this] { removeNote(); };
    views().query = [this] { query(); };
    // Fills in a new note's starting values. showNames() follows so that the names of the note
    // shown before don't stay beside the new note's members.
    views().added = [this] {
        datadate->setText(today().toString(Qt::ISODate));
        source->setText(core::text(msg::sourceManual));
        pointqty->setText(QStringLiteral("0"));
        showNames();
        touchkit::startNewNumber(
            tradeno, generatedNumbers(), [this] { return nextNumber(false); }, vipno);
    };
    views().editing = [this] { datadate->text1()->setFocus(Qt::OtherFocusReason); };
    views().left = [this] {
        if (cmd->lastAction() != framework::Cmdmenu::Action::Undo)
            return; // a delete shows what is left itself
        showNames();
        leaveInputs();
    };

    cmd = new framework::Cmdmenu(this);
    touchkit::takeTouchBars(this);
    titleLabel = touchkit::formTitle(this, core::text(msg::chgpointTitle));

    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("異動單號"), "chgpoint",
                                 "tradeno", "chgpointn", "seekchgpoint", kTradenoWidth, 96);
    tradeno->setPmainkey(true);
    datadate = touchkit::formBox(this, "datadate", QStringLiteral("異動日期"), 10);
    datadate->text1()->setValueKind(framework::ValueKind::Date);
    vipno = touchkit::keyField(this, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                               "vipcnastn", "seekvipcnast", members::kVipnoWidth, 96);
    ctmno = touchkit::shownBox(this, "ctmno", QStringLiteral("會員代號"));
    ctmname = touchkit::shownBox(this, "ctmname", QStringLiteral("會員名稱"));
    ovipno = touchkit::keyField(this, "ovipno", QStringLiteral("原 卡 號"), "vipcnast", "vipno",
                                "vipcnastn", "seekvipcnast", members::kVipnoWidth, 96);
    octmno = touchkit::shownBox(this, "octmno", QStringLiteral("原會員代號"));
    octmname = touchkit::shownBox(this, "octmname", QStringLiteral("原會員名稱"));
    pointqty = touchkit::formBox(this, "pointqty", QStringLiteral("加／扣點"), 13);
    pointqty->text1()->setValueKind(framework::ValueKind::Number);
    {
        // 13 positions of digits or a sign; with decimals, 12 - d of them, a point and d.
        const int d = qtyDecimals();
        // With 2 decimals the pattern allows a sign, 12 - 2 - 1 = 9 digits, a point and 2 more
        // digits, which makes 13 positions. Without decimals it is a sign and 12 digits, 13 again,
        // the width of the box.
        const QString pattern =
            d > 0 ? QStringLiteral("[-+]?\\d{0,%1}(\\.\\d{0,%2})?").arg(12 - d - 1).arg(d)
                  : QStringLiteral("[-+]?\\d{0,12}");
        pointqty->text1()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(pattern), pointqty));
    }
    pgoodno = touchkit::keyField(this, "pgoodno", QStringLiteral("點數貨號"), "goods", "goodno",
                                 "goodn", "seekgood", masters::kGoodnoWidth, 96);
    source = touchkit::formBox(this, "source", QStringLiteral("來　　源"), 10);
    remarkLabel = new QLabel(QStringLiteral("備　　註"), this);
    remarkLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    remark = new framework::Textget(this);
    remark->setObjectName(QStringLiteral("remark"));
    for (framework::Getkey* g : {ctmno, ctmname, octmno, octmname, datadate, pointqty, source})
        g->label1()->setFixedWidth(96);

    datadateImage = touchkit::image(this, "datadateimage", "calendar.png", msg::calendar);
    vipnoSearch = touchkit::image(this, "vipnosearch", "search2.png", msg::pick);
    ovipnoSearch = touchkit::image(this, "ovipnosearch", "search2.png", msg::pick);
    pgoodnoSearch = touchkit::image(this, "pgoodnosearch", "search2.png", msg::pick);
    chipReadImage = touchkit::image(this, "readcardimage", "readcard.jpg", msg::chipRead);
    connect(datadateImage, &QToolButton::clicked, this, [this] {
        if (isEditable())
            masters::pickDateInto(datadate, this);
    });
    connect(vipnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickInto(vipno, "seekvipcnast", members::kVipnoWidth);
    });
    connect(ovipnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickInto(ovipno, "seekvipcnast", members::kVipnoWidth);
    });
    connect(pgoodnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickInto(pgoodno, "seekgood", masters::kGoodnoWidth);
    });
    connect(chipReadImage, &QToolButton::clicked, this, [this] {
        if (isEditable())
            readChip();
    });

    auto& b = binder();
    b.bind(tradeno, QStringLiteral("tradeno"));
    b.bind(datadate, QStringLiteral("datadate"));
    b.bind(vipno, QStringLiteral("vipno"));
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(ovipno, QStringLiteral("ovipno"));
    b.bind(octmno, QStringLiteral("octmno"));
    b.bind(pointqty, QStringLiteral("pointqty"));
    b.bind(pgoodno, QStringLiteral("pgoodno"));
    b.bind(source, QStringLiteral("source"));
    b.bind(remark, QStringLiteral("remark"));
    // The two names are not bound to fields of the note, so they have to be looked up each time
    // the binder shows a row.
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        showNames();
        touchkit::showBoxesFromStart(this);
    });
    // Brings in the owner of a typed card. pickInto() and readChip() set the text themselves and
    // call fillOwner() directly.
    connect(vipno->text1(), &framework::LookupBox::checked, this, [this] { fillOwner(vipno); });
    connect(ovipno->text1(), &framework::LookupBox::checked, this, [this] { fillOwner(ovipno); });
    // The signal tells of changes only, so the constructor also calls followState() once at its
    // end to set the first state.
    connect(this, &Stdforms::condflagChanged, this, &Chgpoint::followState);

    tradeno->text1()->setKeepReadOnly(generatedNumbers());
    // Either setting shows the item. When it is hidden the field stays bound, so an edit writes
    // back the item the note already had.
    const bool items =
        markIs(marks::point_balance_by, '1') || markIs(marks::card_topup_wizard, '1');
    pgoodno->setVisible(items);
    pgoodnoSearch->setVisible(items);
    chipReadImage->setVisible(chipMode());
    touchkit::openTouchRecordForm(this, rows, args, kChgpointRightsRow);
    followState();
}

void Chgpoint::followState()
{
    const bool editable = isEditable();
    for (input::PictureButton* p :
         {datadateImage, vipnoSearch, ovipnoSearch, pgoodnoSearch, chipReadImage})
        p->setEnabled(editable);
    remark->setReadOnly(!editable);
}

// Places the fields in the order the user fills them, at one row distance for the whole form. A
// screen 1280 wide gets two columns of (1280 - 36) / 2 = 622; one 1024 wide gets a single column
// of 1000.
void Chgpoint::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = touchkit::TouchRows::kRowHeight;
    constexpr int label = touchkit::TouchRows::kLabel;
    constexpr int image = touchkit::TouchRows::kImage;
    const touchkit::TouchFrame frame = touchkit::placeTitledForm(this, width, height, margin);
    touchkit::placeOnFunbar({chipReadImage}, funbar, funLabel, margin);

    const int top = frame.top + 8;
    const int bottom = frame.bottom - 8;
    // Two columns side by side where the screen is wide enough, one under the other where
    // it is not.
    const bool twoColumns = width >= 1280;
    const int column = twoColumns ? (width - 3 * margin) / 2 : width - 2 * margin;
    const int boxW = std::min(column - label - 4 - image - 4, 460);
    const int shortBox = std::min(boxW, 200);
    // The rows above the remark: 6 in the left column, or all 11 in a single one. A field added
    // below changes these counts. The one added in the division leaves room for the remark: 480
    // pixels over 7 rows give 68, cut to 60.
    const int rowsLeft = twoColumns ? 6 : 11;
    const int step = std::max(rowH + 4, std::min(60, (bottom - top) / (rowsLeft + 1)));
    touchkit::TouchRows place{margin, top, step};
    place.at(tradeno, shortBox);
    place.at(datadate, shortBox, datadateImage);
    place.at(vipno, boxW, vipnoSearch);
    place.at(ctmno, shortBox);
    place.at(ctmname, boxW);
    place.at(pointqty, shortBox);
    if (twoColumns)
        place.column(margin * 2 + column);
    place.at(ovipno, boxW, ovipnoSearch);
    place.at(octmno, shortBox);
    place.at(octmname, boxW);
    place.at(pgoodno, shortBox, pgoodnoSearch);
    place.at(source, shortBox);
    // The remark takes what is left down to the bottom, but at least one row's height.
    const int y = place.nextY();
    remarkLabel->setGeometry(place.x, y, label, rowH);
    remark->setGeometry(place.x + label + 4, y, boxW, std::max(rowH, bottom - y));
}

void Chgpoint::leaveInputs()
{
    touchkit::leaveTouchInputs(this);
}

void Chgpoint::showRow(const QString& number)
{
    touchkit::showRowByKey(*rows, "tradeno", number, nav);
    binder().show();
}

// Finds the member box that goes with the card field: vipno fills ctmno and ovipno fills octmno.
// pickInto() calls this for the item field too, which has no owner and returns at once.
void Chgpoint::fillOwner(framework::Fgetkey* card)
{
    framework::Getkey* member = card == vipno ? ctmno : card == ovipno ? octmno : nullptr;
    if (!member)
        return;
    // An unknown card leaves the member as it was.
    db::Connection& c = session().connection();
    auto row = c.query("SELECT ctmno FROM vipcnast WHERE vipno = ? ORDER BY vipno",
                       {stored(card->text())});
    // A blank card also leaves the member alone, whatever the query found. A card on file without
    // a member empties the box.
    if (!blank(card->text()) && row->next())
        member->setText(rightTrimmed(QString::fromStdString(db::asText(row->value(0)))));
    // Released first, as showNames() runs its own queries on this connection.
    row.reset();
    showNames();
}

// Looks the names up as they are now in the member table; the note itself stores only the member
// numbers.
void Chgpoint::showNames()
{
    db::Connection& c = session().connection();
    ctmname->setText(touchkit::lookedUpName(c, ctmno->text(), "ctm", "ctmno", "ctmname"));
    octmname->setText(touchkit::lookedUpName(c, octmno->text(), "ctm", "ctmno", "ctmname"));
}

void Chgpoint::query()
{
    const std::optional<QString> found = framework::openForm(
        QStringLiteral("chgpointsfmt"), {QString(kTradenoWidth, QLatin1Char(' '))}, this);
    // No answer or a blank one means nothing was chosen, and the note on the screen stays.
    if (!found || blank(*found))
        return;
    showRow(*found);
}

void Chgpoint::pickInto(framework::Fgetkey* field, const char* form, int width)
{
    const QString answer = framework::answerOf(
        framework::openForm(QString::fromLatin1(form), {QString(width, QLatin1Char(' '))}, this));
    // An empty answer keeps what was typed. The focus goes back to the field in both cases, so the
    // user can go on typing.
    if (!answer.isEmpty()) {
        field->setText(answer);
        // The owner follows the card picked as it follows a typed one.
        fillOwner(field);
    }
    field->text1()->setFocus(Qt::OtherFocusReason);
}

// Takes the card number from the chip into the card field and fills in its owner. The points on
// the chip are only shown in the message; they go neither into the note nor into a balance.
void Chgpoint::readChip()
{
    const QString read = members::readcard(QStringLiteral("3"));
    if (read.startsWith(QLatin1Char('1'))) {
        // The answer is a '1', the card number in 8 or 10 characters, then the points. With 8, the
        // number is characters 1 to 8 counted from 0 and the points start at 9. Points that can't
        // be parsed show as 0.
        const int length = markIs(marks::card_no_len, '0') ? 8 : 10;
        const QString number = read.mid(1, length).trimmed();
        const text::Decimal points =
            text::Decimal::parse(read.mid(1 + length).trimmed().toStdString())
                .value_or(text::Decimal());
        vipno->setText(number);
        fillOwner(vipno);
        core::msgbox(
            core::text(msg::cardPoints)
                .arg(number,
                     QString::fromStdString(points.toString(qtyDecimals())).rightJustified(10)));
    } else {
        core::msgbox(core::text(msg::cardUnreadable));
    }
    vipno->text1()->setFocus(Qt::OtherFocusReason);
}

// Registers the form together with the point-change pickers, so one call makes them all available
// by name.
void registerChgpointForms()
{
    framework::registerFormClass<Chgpoint>(QStringLiteral("chgpoint"));
    registerChgpointPickers();
}

} // namespace memberpos::points
