/*
 * Edits one booking at a time over the row-buffered table rsalc. The constructor sets the hooks
 * that the record toolbar works through, builds and binds the controls, and opens the record last.
 * Names and slot times are not bound columns: showNames() and showTimes() derive them from the
 * codes on the screen when a row is shown, a code changes or a picker answers. A save goes through
 * RsalcCmdmenu, which first puts the slot list into the row. The pictures beside the boxes open
 * pickers and calendars, and act only while the form is editable.
 */
#include "booking/rsalc_form.h"

#include "booking/messages.h"
#include "booking/rsalc_messages.h"
#include "booking/rsalc_rules.h"
#include "core/accounts.h"
#include "core/blanks.h"
#include "core/msgbox.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "members/form_common.h"
#include "platform/db/dialect.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_note_form.h"
#include "touchkit/touch_rows.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace memberpos::booking {

namespace parts = members::parts;
using core::rightTrimmed;
using framework::kAdding;

using touchkit::lookedUpName;

// --- the record toolbar ------------------------------------------------------------------

RsalcCmdmenu::RsalcCmdmenu(Rsalc* form) : Cmdmenu(form), form_(form) {}

// Wraps the toolbar's save to fill rtlist, a column bound to no control. The list is worked out at
// each attempt, so codes corrected after a refused save give a fresh list.
void RsalcCmdmenu::saveClick()
{
    if (form_->isEditable())
        form_->storeSlotList();
    Cmdmenu::saveClick();
    // Names and times are read again only once the form has left the editable state; a form still
    // in edit after the call keeps its screen as typed.
    if (!form_->isEditable()) {
        form_->showNames();
        form_->showTimes();
    }
}

// --- the form ------------------------------------------------------------------------------

Rsalc::Rsalc(QWidget* parent, const QVariantList& args) : Stdforms(QStringLiteral("rsalc"), parent)
{
    touchkit::touchFormHead(this, core::text(msg::rsalcCaption), QStringLiteral("rsalc"),
                            QStringLiteral("tradeno"));
    rows = &framework::openTableBuffer(session(), "rsalc", db::Buffering::Row, "rsalcn");
    if (serialBookingNumbers()) {
        views().nextKey = [](db::Connection& c) -> std::optional<QString> {
            const QString n = nextBookingNumber(c, true);
            // A blank number means none could be had; it is turned into no key at all, so that it
            // is not stored as one.
            if (n.trimmed().isEmpty())
                return std::nullopt;
            return n;
        };
        views().keysUsedUp = msg::bookingNumbersUsedUp;
    } else {
        // A blank number would never be checked in at the counter, which reads a blank
        // booking number as none.
        views().blankKey = msg::bookingNoBlank;
    }
    views().query = [this] { query(); };
    views().print = QStringLiteral("pctm");
    views().added = [this] {
        datadate->setText(parts::today().toString(Qt::ISODate));
        showNames();
        showTimes();
        if (serialBookingNumbers()) {
            // False asks for the number without taking it; nextKey asks again with true at the
            // save, so the one stored may differ from the one shown here.
            tradeno->setText(nextBookingNumber(session().connection(), false));
            datadate->text1()->setFocus(Qt::OtherFocusReason);
        } else {
            tradeno->text1()->setFocus(Qt::OtherFocusReason);
        }
    };
    views().editing = [this] { datadate->text1()->setFocus(Qt::OtherFocusReason); };
    views().left = [this] {
        showNames();
        showTimes();
        leaveInputs();
    };

    cmd = new RsalcCmdmenu(this);
    touchkit::takeTouchBars(this);
    titleLabel = touchkit::formTitle(this, core::text(msg::rsalcTitle));

    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("預約單號"), "rsalc", "tradeno",
                                 "rsalcn", "seekrsalc", kBookingNoWidth, 96);
    tradeno->setPmainkey(true);
    datadate = touchkit::formBox(this, "datadate", QStringLiteral("預約日期"), 10);
    datadate->text1()->setValueKind(framework::ValueKind::Date);
    ctmno = touchkit::keyField(this, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                               "seekctm", kMemberWidth, 96);
    ctmname = touchkit::shownBox(this, "ctmname", QStringLiteral("會員名稱"));
    goodno = touchkit::keyField(this, "goodno", QStringLiteral("品項代號"), "goods", "goodno",
                                "goodn", "seekgood", kGoodsWidth, 96);
    goodname = touchkit::shownBox(this, "goodname", QStringLiteral("品項名稱"));
    brtno = touchkit::formBox(this, "brtno", QStringLiteral("起始時段"), kSlotCodeWidth);
    rbtime = touchkit::shownBox(this, "rbtime", QStringLiteral("時間(起)"));
    ertno = touchkit::formBox(this, "ertno", QStringLiteral("終止時段"), kSlotCodeWidth);
    retime = touchkit::shownBox(this, "retime", QStringLiteral("時間(迄)"));
    chkdate = touchkit::formBox(this, "chkdate", QStringLiteral("報到日期"), 10);
    chkdate->text1()->setValueKind(framework::ValueKind::Date);
    chkmk = new framework::Chkbox(QStringLiteral("已報到"), this);
    chkmk->setObjectName(QStringLiteral("chkmk"));
    remarkLabel = new QLabel(QStringLiteral("備　　註"), this);
    remarkLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    remark = new framework::Textget(this);
    remark->setObjectName(QStringLiteral("remark"));
    for (framework::Getkey* g :
         {datadate, ctmname, goodname, brtno, rbtime, ertno, retime, chkdate})
        g->label1()->setFixedWidth(96);

    datadateImage = touchkit::image(this, "datadateimage", "calendar.png", msg::calendar);
    ctmnoSearch = touchkit::image(this, "ctmnosearch", "search2.png", msg::pick);
    goodnoSearch = touchkit::image(this, "goodnosearch", "search2.png", msg::pick);
    brtnoSearch = touchkit::image(this, "brtnosearch", "search2.png", msg::pick);
    ertnoSearch = touchkit::image(this, "ertnosearch", "search2.png", msg::pick);
    chkdateImage = touchkit::image(this, "chkdateimage", "calendar.png", msg::calendar);
    // Wraps a picture's action so that the state is tested at the tap, not when the connection is
    // made. followState() disables the same pictures outside an edit; both follow isEditable().
    const auto editing = [this](std::function<void()> f) {
        return [this, f = std::move(f)] {
            if (isEditable())
                f();
        };
    };
    connect(datadateImage, &QToolButton::clicked, this,
            editing([this] { framework::pickDateInto(datadate, this); }));
    connect(chkdateImage, &QToolButton::clicked, this,
            editing([this] { framework::pickDateInto(chkdate, this); }));
    connect(ctmnoSearch, &QToolButton::clicked, this, editing([this] { pickMember(); }));
    connect(goodnoSearch, &QToolButton::clicked, this, editing([this] { pickGoods(); }));
    connect(brtnoSearch, &QToolButton::clicked, this, editing([this] { pickSlot(brtno); }));
    connect(ertnoSearch, &QToolButton::clicked, this, editing([this] { pickSlot(ertno); }));

    auto& b = binder();
    b.bind(tradeno, QStringLiteral("tradeno"));
    b.bind(datadate, QStringLiteral("datadate"));
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(goodno, QStringLiteral("goodno"));
    b.bind(brtno, QStringLiteral("brtno"));
    b.bind(ertno, QStringLiteral("ertno"));
    b.bind(chkdate, QStringLiteral("chkdate"));
    b.bind(chkmk, QStringLiteral("chkmk"));
    b.bind(remark, QStringLiteral("remark"));
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        showNames();
        showTimes();
        touchkit::showBoxesFromStart(this);
    });
    // The codes with a lookup box refresh their names once the box has checked them; the slot
    // codes are plain boxes, so their times follow the end of typing.
    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(goodno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(brtno->text1(), &QLineEdit::editingFinished, this, [this] { showTimes(); });
    connect(ertno->text1(), &QLineEdit::editingFinished, this, [this] { showTimes(); });
    connect(this, &Stdforms::condflagChanged, this, &Rsalc::followState);

    // Serial numbers are the counter's: the field only shows them.
    tradeno->text1()->setKeepReadOnly(serialBookingNumbers());
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    // This comes after the hooks, controls and bindings, because opening the record relies on
    // them. followState() is then called once by hand, so the pictures match the state even when
    // no condflagChanged has arrived.
    touchkit::openTouchRecordForm(this, rows, args, kRsalcRightsRow);
    followState();
}

// editingFinished is also raised when a line edit loses the focus, and its handlers query the
// database through showTimes(). The lambdas were connected with this as their context, which is
// why disconnecting by receiver reaches them.
Rsalc::~Rsalc()
{
    // The inputs lose the focus as the window goes, after its tables have closed.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        disconnect(e, nullptr, this, nullptr);
}

void Rsalc::followState()
{
    const bool editable = isEditable();
    for (input::PictureButton* p :
         {datadateImage, ctmnoSearch, goodnoSearch, brtnoSearch, ertnoSearch, chkdateImage})
        p->setEnabled(editable);
    remark->setReadOnly(!editable);
}

void Rsalc::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = touchkit::TouchRows::kRowHeight;
    constexpr int label = touchkit::TouchRows::kLabel;
    constexpr int image = touchkit::TouchRows::kImage;
    const touchkit::TouchFrame frame = touchkit::placeTitledForm(this, width, height, margin);

    const int top = frame.top + 8;
    const int bottom = frame.bottom - 8;
    // Two equal columns between three margins: a width of 1024 gives (1024 - 36) / 2 = 494 each,
    // and the second starts at 24 + 494 = 518.
    const int column = (width - 3 * margin) / 2;
    const int boxW = std::min(column - label - 4 - image - 4, 420);
    const int shortBox = std::min(boxW, 200);
    // The height is shared out as nine steps, capped at 56 and never below a row plus 4. With 450
    // between top and bottom a step is 50, unless that floor is higher; with 600 the quotient 66
    // is cut to 56.
    const int step = std::max(rowH + 4, std::min(56, (bottom - top) / 9));
    touchkit::TouchRows place{margin, top, step};
    place.at(tradeno, shortBox);
    place.at(datadate, shortBox, datadateImage);
    place.at(ctmno, shortBox, ctmnoSearch);
    place.at(ctmname, boxW);
    place.at(goodno, boxW, goodnoSearch);
    place.at(goodname, boxW);
    const int leftRows = place.row;
    place.column(margin * 2 + column);
    place.at(brtno, shortBox, brtnoSearch);
    place.at(rbtime, shortBox);
    place.at(ertno, shortBox, ertnoSearch);
    place.at(retime, shortBox);
    place.at(chkdate, shortBox, chkdateImage);
    // As wide as its box and caption, so that a tap anywhere on it ticks it.
    chkmk->setGeometry(place.x + label + 4, place.nextY(), chkmk->sizeHint().width() + 4, rowH);
    // The check box bypasses at(), so its row is counted by hand. Both columns then hold six rows,
    // and at a step of 50 the remark starts 300 below top.
    ++place.row;
    const int y = top + std::max(leftRows, place.row) * step;
    remarkLabel->setGeometry(margin, y, label, rowH);
    remark->setGeometry(margin + label + 4, y, width - 2 * margin - label - 4,
                        std::max(rowH, bottom - y));
}

void Rsalc::leaveInputs()
{
    touchkit::leaveTouchInputs(this);
}

void Rsalc::storeSlotList()
{
    if (!rows->hasRow())
        return;
    // The codes are read from the boxes, not from the row, so the list matches what is on the
    // screen at the save.
    rows->setValue(
        "rtlist",
        db::Value{slotList(session().connection(), brtno->text(), ertno->text()).toStdString()});
}

// Works from the codes in the boxes too, so a code just typed or picked shows its name before
// anything is saved.
void Rsalc::showNames()
{
    db::Connection& c = session().connection();
    ctmname->setText(lookedUpName(c, ctmno->text(), "ctm", "ctmno", "ctmname"));
    goodname->setText(lookedUpName(c, goodno->text(), "goods", "goodno", "goodname"));
}

// The flag picks the end of the slot: with a first slot of 10:00 to 11:00 and a last one of 12:00
// to 13:00, the form shows 10:00 and 13:00.
void Rsalc::showTimes()
{
    db::Connection& c = session().connection();
    rbtime->setText(slotTime(c, brtno->text(), true));
    retime->setText(slotTime(c, ertno->text(), false));
}

void Rsalc::showRow(const QString& number)
{
    // The query form reads rsalc itself, so the number may belong to a booking stored after rows
    // was filled; the requery brings it in before the search.
    rows->requery();
    const int at = framework::locateRow(*rows, rows->fieldIndex("tradeno"),
                                        db::Value{rightTrimmed(number).toStdString()});
    if (at >= 0)
        rows->moveTo(at);
    else
        rows->last();
    // The order of the tests matters: a lone row is both first and last and gets 1. With five
    // rows, position 0 gives 1, the last gives 2 and the three between give 3.
    if (rows->hasRow())
        nav->onoffbtn(rows->position() <= 0 ? 1 : rows->isLast() ? 2 : 3);
    binder().show();
}

void Rsalc::query()
{
    const QString found =
        framework::answerOf(framework::openForm(QStringLiteral("rsalcsfmt"), {}, this));
    if (found.isEmpty())
        return;
    showRow(found);
}

void Rsalc::pickMember()
{
    // The query answers the member found, or the blanks it was given when none was.
    const QString answer = framework::answerOf(framework::openForm(
        QStringLiteral("ctmsfmt"), {QString(kMemberWidth, QLatin1Char(' '))}, this));
    if (!answer.isEmpty()) {
        ctmno->setText(answer);
        showNames();
    }
    ctmno->text1()->setFocus(Qt::OtherFocusReason);
}

void Rsalc::pickGoods()
{
    const QString answer = framework::answerOf(framework::openForm(
        QStringLiteral("seekgood"), {QString(kMemberWidth, QLatin1Char(' '))}, this));
    if (!answer.isEmpty()) {
        goodno->setText(answer);
        showNames();
    }
    goodno->text1()->setFocus(Qt::OtherFocusReason);
}

// Offers the slots for either slot box: mttime is copied into a scratch table, and lookmttime gets
// that table's name and answers a code. The scratch object has to stay in scope until the picker
// has answered, as the picker is given nothing but the name.
void Rsalc::pickSlot(framework::Getkey* field)
{
    db::Session& s = session();
    db::Connection& c = s.connection();
    const touchkit::ScratchCursor scratch(s, {{"rtno", db::FieldType::Char, 10, 0},
                                              {"rbtime", db::FieldType::Char, 5, 0},
                                              {"retime", db::FieldType::Char, 5, 0},
                                              {"rem", db::FieldType::Char, 100, 0}});
    const std::string& list = scratch.name();
    c.exec("INSERT INTO " + c.dialect().quoteIdent(list) +
           " (rtno, rbtime, retime, rem) SELECT rtno, rbtime, retime, rem FROM mttime ORDER BY " +
           c.dialect().machineOrder("rtno") + ", pkno");
    if (db::asInt(c.scalar("SELECT count(*) FROM " + c.dialect().quoteIdent(list))
                      .value_or(db::Value{})) == 0) {
        core::msgbox(core::text(msg::noDataSpaced));
        return;
    }
    const QString answer = framework::answerOf(
        framework::openForm(QStringLiteral("lookmttime"), {QString::fromStdString(list)}, this));
    if (!answer.isEmpty())
        field->setText(answer);
    field->text1()->setFocus(Qt::OtherFocusReason);
    // Setting the text from code does not raise editingFinished, so the times have to be refreshed
    // here.
    showTimes();
}

void registerRsalcForm()
{
    framework::registerFormClass<Rsalc>(QStringLiteral("rsalc"));
}

} // namespace memberpos::booking
