/*
 * Defines four list pickers for time slots and bookings, and the booking query that ends in one
 * booking number. A picker here is just a description: its columns, how a row is chosen and how
 * wide the key is. The seek ones name a view to read, the look ones are given the name of a filled
 * table when opened. Rsalcsfmt collects conditions, and runQuery() takes a typed number, answers
 * the single match, or passes several matches to lookrsalc through a scratch table. The forms are
 * opened by name, so registerRsalcPickers() must run first.
 */
#include "booking/rsalc_pickers.h"

#include "booking/messages.h"
#include "booking/rsalc_messages.h"
#include "booking/rsalc_rules.h"
#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/keyboardtarget.h"
#include "input/touchwidgets.h"
#include "masters/pick_columns.h"
#include "masters/small_pickers.h"
#include "members/form_common.h"
#include "platform/db/dialect.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::booking {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
namespace parts = members::parts;

// Reads its rows from a view, so the caller need not prepare any. choosingColumn() wraps the start
// time rather than the code, while the key keeps the width of a slot code.
PickerSpec seekmttimeSpec()
{
    PickerSpec s = touchkit::titledPicker("seekmttime", msg::lookmttimeTitle, PickerFamily::Seek,
                                          PickerChoice::Tap, kSlotCodeWidth, QSize(480, 480));
    s.viewName = QStringLiteral("mttime_sv");
    s.columns = {
        {QStringLiteral("rtno"), QStringLiteral("時段代號"), 150},
        touchkit::choosingColumn({QStringLiteral("rbtime"), QStringLiteral("時段(起)"), 110}),
        {QStringLiteral("retime"), QStringLiteral("時段(迄)"), 110}};
    s.moveButtons = true;
    return s;
}

// Names no view: Rsalc::pickSlot() passes the table it has filled, whose rtno, rbtime, retime and
// rem are the fields named here. A field renamed on one side has to be renamed on the other.
PickerSpec lookmttimeSpec()
{
    PickerSpec s = touchkit::titledPicker("lookmttime", msg::lookmttimeTitle, PickerFamily::Look,
                                          PickerChoice::Tap, kSlotCodeWidth, QSize(640, 480));
    s.columns = {{QStringLiteral("rtno"), QStringLiteral("時段代號"), 130},
                 {QStringLiteral("rbtime"), QStringLiteral("時間(起)"), 90},
                 {QStringLiteral("retime"), QStringLiteral("時間(迄)"), 90},
                 {QStringLiteral("rem"), QStringLiteral("說明"), 260}};
    s.buttonCancelValue = QString(20, QLatin1Char(' '));
    return s;
}

PickerSpec seekrsalcSpec()
{
    PickerSpec s = touchkit::titledPicker("seekrsalc", msg::seekrsalcTitle, PickerFamily::Seek,
                                          PickerChoice::Tap, kBookingNoWidth, QSize(720, 500));
    s.viewName = QStringLiteral("rsalc_sv");
    // The rows carry codes; codeNameColumn() is told the table, the key and the name field that
    // turn them into names. The widths add up to 640 in a form 720 wide.
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("預約單號"), 130},
        touchkit::choosingColumn({QStringLiteral("datadate"), QStringLiteral("預約日期"), 110}),
        masters::codeNameColumn("ctmno", "ctm", "ctmno", "ctmname", QStringLiteral("客戶名稱"),
                                180),
        masters::codeNameColumn("goodno", "goods", "goodno", "goodname", QStringLiteral("品項名稱"),
                                220)};
    s.moveButtons = true;
    return s;
}

// Shows what runQuery() has put in its scratch table, codes and names side by side. A row is taken
// by double click here, unlike the other three pickers, which take a tap.
PickerSpec lookrsalcSpec()
{
    PickerSpec s =
        touchkit::titledPicker("lookrsalc", msg::lookrsalcTitle, PickerFamily::Look,
                               PickerChoice::DoubleClick, kBookingNoWidth, QSize(900, 520));
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("預約單號"), 120},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("預約日期"), 110),
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
        masters::codeNameColumn("ctmno", "ctm", "ctmno", "ctmname", QStringLiteral("會員名稱"),
                                150),
        {QStringLiteral("goodno"), QStringLiteral("品項代號"), 170},
        masters::codeNameColumn("goodno", "goods", "goodno", "goodname", QStringLiteral("品項名稱"),
                                200)};
    s.buttonCancelValue = QString(kBookingNoWidth, QLatin1Char(' '));
    s.moveButtons = true;
    return s;
}

// --- the query --------------------------------------------------------------------------

QStringList bookingsMatching(db::Connection& c, const BookingQuery& q)
{
    // Both ends count, so the same day given twice finds that day's bookings. The dates go in as
    // ISO text, whose order is also date order because month and day are zero-filled.
    std::string where = "datadate >= ? AND datadate <= ?";
    std::vector<db::Value> params{
        q.from.isValid() ? q.from.toString(Qt::ISODate).toStdString() : std::string(),
        q.to.isValid() ? q.to.toString(Qt::ISODate).toStdString() : std::string()};
    // A code takes every stored code that begins with it (A1 brings in A10).
    const auto prefix = [&](const char* field, const QString& typed) {
        // The length compared is that of the trimmed text: A1 with blanks behind it becomes
        // substr(ctmno, 1, 2) = 'A1', and a blank code adds no condition. The field name is a
        // literal from the calls below and becomes part of the SQL.
        const QString t = typed.trimmed();
        if (t.isEmpty())
            return;
        where += std::string(" AND substr(") + field + ", 1, " + std::to_string(t.size()) + ") = ?";
        // Parameters are matched by position, so each must be added together with its own question
        // mark. A member code without goods makes three of each.
        params.emplace_back(t.toStdString());
    };
    prefix("ctmno", q.member);
    prefix("goodno", q.goods);
    return parts::firstColumn(c,
                              "SELECT tradeno FROM rsalc WHERE " + where + " ORDER BY " +
                                  c.dialect().machineOrder("tradeno"),
                              params);
}

Rsalcsfmt::Rsalcsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("rsalcsfmt"), parent)
{
    (void)args;
    constexpr int width = 640;
    touchkit::framelessDialogHead(this, msg::rsalcsfmtTitle, width - 32, false);

    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("預約單號"), "rsalc", "tradeno",
                                 "rsalcn", "seekrsalc", kBookingNoWidth);
    fromDate = new framework::Stextbox(this);
    fromDate->setObjectName(QStringLiteral("bdate"));
    fromDate->setValueKind(framework::ValueKind::Date);
    toDate = new framework::Stextbox(this);
    toDate->setObjectName(QStringLiteral("edate"));
    toDate->setValueKind(framework::ValueKind::Date);
    ctmno = touchkit::keyField(this, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                               "seekctm", kMemberWidth);
    ctmname = new QLabel(this);
    ctmname->setObjectName(QStringLiteral("ctmname"));
    goodno = touchkit::keyField(this, "goodno", QStringLiteral("品項代號"), "goods", "goodno",
                                "goodn", "seekgood", kGoodsWidth);
    goodname = new QLabel(this);
    goodname->setObjectName(QStringLiteral("goodname"));
    for (QLabel* l : {ctmname, goodname}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(40);
    }
    numberPick = touchkit::image(this, "numberpick", "search2.png", msg::pick);
    fromCalendar = touchkit::image(this, "bdatecalendar", "calendar.png", msg::calendar);
    toCalendar = touchkit::image(this, "edatecalendar", "calendar.png", msg::calendar);
    memberPick = touchkit::image(this, "ctmnopick", "search2.png", msg::pick);
    goodsPick = touchkit::image(this, "goodnopick", "search2.png", msg::pick);
    keyboardImage = touchkit::image(this, "keyboardbtn", "keyboard.jpg", msg::keyboard);
    okImage = touchkit::image(this, "okimage", "okbtn.jpg", msg::rsOk);
    cancelImage = touchkit::image(this, "cancelimage", "exitbtn.jpg", msg::rsCancel);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 64, 16, 12);
    top->setSpacing(8);
    // Rows of a caption 96 wide (the key fields carry their own), a box and its picture.
    const auto row = [top](QWidget* first, QWidget* box, QWidget* picture) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(first);
        // With no box, first is a key field that brings its own caption and box and must fill the
        // line by itself; hence the expanding size policy set further down.
        if (box)
            line->addWidget(box, 1);
        if (picture) {
            picture->setFixedSize(64, 44);
            line->addWidget(picture);
        } else {
            // A row without a picture leaves 68, the picture's 64 plus the spacing of 4, so the
            // boxes end at the same right edge.
            line->addSpacing(68);
        }
        top->addLayout(line);
    };
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFixedWidth(96);
        return l;
    };
    row(tradeno, nullptr, numberPick);
    row(caption(QStringLiteral("預約日期 從")), fromDate, fromCalendar);
    row(caption(QStringLiteral("至")), toDate, toCalendar);
    row(ctmno, nullptr, memberPick);
    row(caption(QStringLiteral("會員名稱")), ctmname, nullptr);
    row(goodno, nullptr, goodsPick);
    row(caption(QStringLiteral("品項名稱")), goodname, nullptr);
    for (QWidget* w : {static_cast<QWidget*>(tradeno), static_cast<QWidget*>(ctmno),
                       static_cast<QWidget*>(goodno)})
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (framework::Fgetkey* k : {tradeno, ctmno, goodno})
        k->text1()->setMinimumHeight(40);
    for (framework::Stextbox* b : {fromDate, toDate})
        b->setMinimumHeight(40);
    top->addStretch(1);
    touchkit::addDialogFoot(top, keyboardImage, okImage, cancelImage);

    // _xtoday goes before the computer's clock, which is used only when _xtoday is not valid. Both
    // boxes start on that day, so pressing OK with nothing else entered looks for just its
    // bookings.
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    fromDate->setText(today.toString(Qt::ISODate));
    toDate->setText(today.toString(Qt::ISODate));
    keyboard_ = new input::KeyboardTarget(this, input::KeyboardTarget::Entry::Text);

    // textChanged is raised for typing and for text set from code alike, so the name follows a
    // picked code as well as a typed one.
    connect(ctmno->text1(), &QLineEdit::textChanged, this,
            [this] { showName(ctmno, ctmname, "ctm", "ctmno", "ctmname", kMemberWidth); });
    connect(goodno->text1(), &QLineEdit::textChanged, this,
            [this] { showName(goodno, goodname, "goods", "goodno", "goodname", kGoodsWidth); });
    connect(numberPick, &QToolButton::clicked, this,
            [this] { pickInto(tradeno, "seekrsalc", kBookingNoWidth); });
    connect(memberPick, &QToolButton::clicked, this,
            [this] { pickInto(ctmno, "seekctm", kMemberWidth); });
    connect(goodsPick, &QToolButton::clicked, this,
            [this] { pickInto(goodno, "seekgood", kGoodsWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { touchkit::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { touchkit::pickDateInto(toDate, this); });
    connect(keyboardImage, &QToolButton::clicked, this, [this] { keyboard_->open(); });
    connect(okImage, &QToolButton::clicked, this, [this] { runQuery(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    setFixedSize(width, 560);
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    touchkit::startTyping(this);
}

// Runs at each change of a code, so half-typed codes are looked up too; a blank one ends before
// the database is asked. table, key and nameField become part of the SQL text and are literals in
// the constructor, while the code is a parameter.
void Rsalcsfmt::showName(framework::Fgetkey* field, QLabel* name, const char* table,
                         const char* key, const char* nameField, int width)
{
    // A code that matches no record leaves the name shown as it was.
    const QString code = parts::paddedTo(field->text(), width);
    if (core::blank(code))
        return;
    auto row = session().connection().query(std::string("SELECT ") + nameField + " FROM " + table +
                                                " WHERE " + key + " = ?",
                                            {core::storedText(code)});
    if (row->next())
        name->setText(QString::fromStdString(db::asText(row->value(0))).trimmed());
}

// Opens the picker with a blank key as wide as the field. An empty answer keeps the typed text,
// and the focus goes back to the box in either case.
void Rsalcsfmt::pickInto(framework::Fgetkey* field, const char* picker, int width)
{
    const QString answer = framework::answerOf(
        framework::openForm(QLatin1String(picker), {QString(width, QLatin1Char(' '))}, this));
    if (!answer.isEmpty())
        field->setText(answer);
    field->text1()->setFocus(Qt::OtherFocusReason);
}

// The codes are passed as typed, since bookingsMatching() trims them. Text that is not an ISO date
// gives an invalid QDate, not an error, which is why validity is tested there.
BookingQuery Rsalcsfmt::conditions() const
{
    BookingQuery q;
    q.from = QDate::fromString(fromDate->text().trimmed(), Qt::ISODate);
    q.to = QDate::fromString(toDate->text().trimmed(), Qt::ISODate);
    q.member = ctmno->text();
    q.goods = goodno->text();
    return q;
}

// Decides in order: a typed number that is accepted settles the matter and the other conditions
// are not used; otherwise one match is the answer, several go to the list, and none leaves the
// answer empty. In that last case the dialog still closes, and Rsalc::query() keeps its row.
void Rsalcsfmt::runQuery()
{
    // OK can be pressed while a key field still holds an unchecked code; if the check refuses it,
    // the dialog stays open.
    if (!framework::checkFocusedLookup())
        return;
    if (touchkit::acceptTypedKey(this, framework::trimBlanks(tradeno->text())))
        return;
    db::Connection& c = session().connection();
    const QStringList found = bookingsMatching(c, conditions());
    QString answer;
    if (found.size() == 1) {
        answer = found.front();
    } else if (found.size() > 1) {
        // The bookings found go to the list as whole rows, in number order.
        const db::Dialect& d = c.dialect();
        // The columns here and in the INSERT have to agree by name, and lookrsalcSpec() shows four
        // of them. The object lives to the end of this block, so it outlasts the list opened
        // below.
        const touchkit::ScratchCursor scratch(session(),
                                              {{"tradeno", db::FieldType::Char, kBookingNoWidth, 0},
                                               {"datadate", db::FieldType::Date, 8, 0},
                                               {"ctmno", db::FieldType::Char, kMemberWidth, 0},
                                               {"goodno", db::FieldType::Char, kGoodsWidth, 0},
                                               {"brtno", db::FieldType::Char, kSlotCodeWidth, 0},
                                               {"ertno", db::FieldType::Char, kSlotCodeWidth, 0},
                                               {"remark", db::FieldType::Memo, 0, 0},
                                               {"rtlist", db::FieldType::Memo, 0, 0},
                                               {"chkmk", db::FieldType::Integer, 0, 0},
                                               {"chkdate", db::FieldType::Date, 8, 0}});
        const std::string& list = scratch.name();
        // Copied one number at a time, in the order found. A booking deleted since the search just
        // adds no row.
        for (const QString& n : found)
            c.exec("INSERT INTO " + d.quoteIdent(list) +
                       " (tradeno, datadate, ctmno, goodno, brtno, ertno, remark, rtlist, chkmk, "
                       "chkdate) SELECT tradeno, datadate, ctmno, goodno, brtno, ertno, remark, "
                       "rtlist, chkmk, chkdate FROM rsalc WHERE tradeno = ?",
                   {n.toStdString()});
        answer = framework::answerOf(
            framework::openForm(QStringLiteral("lookrsalc"), {QString::fromStdString(list)}, this));
    }
    pkeyvalue = answer;
    accept();
}

// Each name registered here is the text that openForm() calls use, so a changed name must be
// changed at those calls too.
void registerRsalcPickers()
{
    framework::registerPickerForm(seekmttimeSpec());
    framework::registerPickerForm(lookmttimeSpec());
    framework::registerPickerForm(seekrsalcSpec());
    framework::registerPickerForm(lookrsalcSpec());
    framework::registerFormClass<Rsalcsfmt>(QStringLiteral("rsalcsfmt"));
}

} // namespace memberpos::booking
