/*
 * Takes the terms of a new instalment plan and hands the whole plan back as JSON in pkeyvalue. The
 * constructor presets member, goods, amount and start date, the user completes them, and confirm
 * checks the entries, takes a plan number and splits the total into periods. The window stores no
 * plan records itself; head and lines are left to the caller. Member and goods codes pass through
 * core::storedNumber, so that lookups and result use the same form.
 */
#include "instalments/outinstpay.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "instalments/counter_window.h"
#include "instalments/messages.h"
#include "instalments/period_split.h"
#include "instalments/plan_numbers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace memberpos::instalments {

using text::Decimal;

namespace {

// A number is looked up as its master stores it: a member " 00001" is not "00001".
QString lookupName(db::Connection& c, const char* sql, const QString& key)
{
    // A blank key is answered without a query. A key that has no record gives an empty name as
    // well, so callers cannot tell the two apart.
    if (key.trimmed().isEmpty())
        return {};
    // One value is bound, so the statement must hold exactly one question mark.
    const auto v = c.scalar(sql, {db::Value{core::storedNumber(key).toStdString()}});
    return v ? QString::fromStdString(db::asText(*v)).trimmed() : QString();
}

// The amount as typed: a number, 0 for anything else.
Decimal typedAmount(const QString& typed)
{
    // Reading unusable text as zero lets confirm catch it with its test for a zero total: "abc"
    // and a blank box end in the same refusal.
    return Decimal::parse(typed.trimmed().toStdString()).value_or(Decimal());
}

} // namespace

// Tells a usable count, a zero and an impossible count apart. In "12期" the scan stops at 期 and the
// count is 12; "abc" and "0" set zero; "3.5" and "-3" set neither field, which confirm reports as
// out of range.
TypedCount typedPeriodCount(const QString& typed)
{
    // The number the text begins with: an optional sign, digits, a fraction.
    const QString t = typed.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    // Marks where the digits may begin, so that a sign alone is no number: for "-", end and
    // digitsFrom are both 1 and nothing is parsed.
    const int digitsFrom = end;
    while (end < t.size() && (t[end].isDigit() || t[end] == u'.'))
        ++end;
    const QString number = t.left(end);
    const std::optional<Decimal> n =
        end > digitsFrom ? Decimal::parse(number.toStdString()) : std::nullopt;
    TypedCount out;
    if (!n || n->isZero()) {
        out.zero = true;
        return out;
    }
    // Whole, positive and within the limit are all tested on the Decimal, before the value is
    // narrowed to int.
    if (n->round(0) == *n && n->sign() > 0 && *n <= Decimal(kMaxPeriods))
        out.periods = int(n->toInt());
    return out;
}

// Creates the boxes, fills them, lays them out, connects the signals and then starts the form. The
// arguments are member code, goods code and amount, by position; QVariantList::value gives an
// empty variant for a missing one, so a short list leads to blank boxes and a zero amount.
Outinstpay::Outinstpay(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("outinstpay"), parent)
{
    // The caption is the window's name in the operation log; the window has no title bar.
    frameOverCounter(this, QStringLiteral("尖峰時段查詢處理"), 18);
    // The boxes take entry while the form is editing.
    setPcondflag(framework::kEditing);
    db::Connection& c = session().connection();

    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::entryTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #1b4f8a;"));
    top->addWidget(title);

    // Boxes made here only display. They take neither focus nor event filter, so the on-screen
    // keyboard cannot aim at them.
    const auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Boxes made here report their focus to eventFilter, which makes them targets of the on-screen
    // keyboard.
    const auto editable = [this](const char* name) {
        auto* e = new framework::Stextbox(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    ctmno = readOnly("ctmno");
    ctmname = readOnly("ctmname");
    goodno = editable("goodno");
    goodno->setMaxLength(20);
    goodname = readOnly("goodname");
    amount = editable("amount");
    amount->setAlignment(Qt::AlignRight);
    amount->setMaxLength(14);
    startDate = editable("tradedate");
    startDate->setValueKind(framework::ValueKind::Date);
    periods = editable("periods");
    periods->setMaxLength(6);
    firstPaid = new QCheckBox(QStringLiteral("沖第一期"), this);
    firstPaid->setObjectName(QStringLiteral("firstpaid"));
    firstPaid->setMinimumHeight(44);
    // Sized to its box and text, so a touch anywhere on it ticks it.
    firstPaid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    firstPaid->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 32px; height: 32px; }"));

    const QString member = args.value(0).toString();
    ctmno->setText(core::storedNumber(member));
    ctmname->setText(lookupName(c, "SELECT ctmname FROM ctm WHERE ctmno = ?", member));
    goodno->setText(core::storedNumber(args.value(1).toString()));
    // Reads goodno and writes goodname, so both boxes must exist and the code must be set by now.
    showGoodsName();
    const Decimal given = typedAmount(args.value(2).toString());
    // A setting that is blank or no number gives 0 decimals.
    const int decimals = core::mark(core::marks::amount_decimals).trimmed().toInt();
    amount->setText(QString::fromStdString(given.toString(decimals)));
    // Kept as ISO text, because confirm and the calendar button parse the box in that format.
    startDate->setText(core::globals()._xtoday.toString(Qt::ISODate));

    goodsImage = touchkit::image(this, "goodsimage", "search2.png", msg::pick);
    calendarImage = touchkit::image(this, "calendarimage", "calendar.png", msg::calendar);
    keyboardImage = touchkit::image(this, "keyboardimage", "keybtn.jpg", msg::keyboard);
    okImage = touchkit::image(this, "okimage", "ok.png", msg::ok);
    cancelImage = touchkit::image(this, "cancelimage", "del.png", msg::cancel);

    touchkit::CaptionedRows fields(this, QSize(260, 44));
    fields.add("會員代號", ctmno);
    fields.add("會員名稱", ctmname);
    fields.add("品項代號", goodno, goodsImage);
    fields.add("品項名稱", goodname);
    fields.add("品項金額", amount);
    fields.add("開始日期", startDate, calendarImage);
    fields.add("分期期數", periods);
    fields.grid()->addWidget(firstPaid, fields.row(), 1);
    top->addLayout(fields.grid());
    top->addStretch(1);
    for (input::PictureButton* b : {keyboardImage, okImage, cancelImage})
        b->setFixedSize(96, 52);
    touchkit::addDialogFoot(top, keyboardImage, okImage, cancelImage);

    // editingFinished follows the user's own editing and not setText, which is why the handlers
    // that set goodno call showGoodsName themselves.
    connect(goodno, &QLineEdit::editingFinished, this, [this] { showGoodsName(); });
    connect(goodsImage, &QToolButton::clicked, this, [this] {
        const std::optional<QString> chosen =
            framework::openForm(QStringLiteral("seekgood"), {QString()}, this);
        // No answer, a blank one or NOSHOW leaves the present code alone.
        if (chosen && !chosen->trimmed().isEmpty() && chosen->trimmed() != u"NOSHOW") {
            goodno->setText(core::storedNumber(*chosen));
            showGoodsName();
        }
        goodno->setFocus();
    });
    connect(calendarImage, &QToolButton::clicked, this, [this] {
        const QDate shown = QDate::fromString(startDate->text().trimmed(), Qt::ISODate);
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("calendar"), {shown}, this);
        if (answer) {
            const QDate d = QDate::fromString(answer->trimmed(), Qt::ISODate);
            // An answer that does not read as a date leaves the box unchanged.
            if (d.isValid())
                startDate->setText(d.toString(Qt::ISODate));
        }
        startDate->setFocus();
    });
    connect(keyboardImage, &QToolButton::clicked, this, [this] {
        // Falls back to the goods box while no box has had the focus. The pointer is copied, so
        // text and focus go to the same box even if lastInput_ changes meanwhile.
        QLineEdit* into = lastInput_ ? lastInput_ : goodno;
        const std::optional<QString> typed =
            framework::openForm(QStringLiteral("kvkeyboard"), {into->text()}, this);
        // A blank answer changes nothing, so a box cannot be emptied through this keyboard.
        if (typed && !typed->trimmed().isEmpty()) {
            into->setText(typed->trimmed());
            if (into == goodno)
                showGoodsName();
        }
        into->setFocus();
    });
    connect(okImage, &QToolButton::clicked, this, [this] { confirm(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] {
        // Plan numbers are taken in confirm alone, so cancelling leaves no gap in them.
        core::msgbox(core::text(msg::entryCancelled));
        reject();
    });
    setFixedSize(560, 560);
    Stdforms::start({});
    // The number of periods is the one box without a preset, so entry begins there.
    periods->setFocus();
}

// Keeps the last focused box in lastInput_, because pressing the keyboard button may move the
// focus off it. Events are only observed and go on to the base class.
bool Outinstpay::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            lastInput_ = edit;
    return Stdforms::eventFilter(watched, e);
}

// An unknown or blank code clears the name, so the name of an earlier code is not left standing
// beside it.
void Outinstpay::showGoodsName()
{
    goodname->setText(lookupName(session().connection(),
                                 "SELECT goodname FROM goods WHERE goodno = ?", goodno->text()));
}

// Reads the boxes, checks them, takes a plan number and builds the answer last. The checks have to
// come before takePlanNumber, because a number once taken is not given back and a refused entry
// would use one up.
void Outinstpay::confirm()
{
    const QString goods = core::storedNumber(goodno->text());
    const Decimal total = typedAmount(amount->text());
    const QDate start = QDate::fromString(startDate->text().trimmed(), Qt::ISODate);
    const TypedCount count = typedPeriodCount(periods->text());
    // Returns void like confirm itself, so a check can show its message, set the focus and leave
    // in a single return statement. A null field leaves the focus where it is.
    const auto refuse = [](const core::Message& m, QWidget* field) {
        core::msgbox(core::text(m));
        if (field)
            field->setFocus();
    };
    // The plan needs a number from takePlanNumber; where serialPlanNumbers says no, nothing typed
    // in this window would help, so this test comes first.
    if (!serialPlanNumbers())
        return refuse(msg::entryTypedNumbers, nullptr);
    if (goods.isEmpty())
        return refuse(msg::entryGoodsBlank, goodno);
    if (total.isZero())
        return refuse(msg::entryAmountZero, amount);
    if (!start.isValid())
        return refuse(msg::entryStartMissing, startDate);
    // Tested before periods, which is unset for a zero too; the other order would show the
    // out-of-range message for a blank box.
    if (count.zero)
        return refuse(msg::periodsZero, periods);
    if (!count.periods)
        return refuse(msg::periodsOutOfRange, periods);

    db::Connection& c = session().connection();
    // Taken now, in a transaction of its own: a sale that is then not stored leaves a gap.
    const QString tradeno = takePlanNumber(c);
    // The last way to refuse: past this point the plan is complete and the window closes.
    if (tradeno.trimmed().isEmpty())
        return refuse(msg::entryNoNumber, nullptr);

    // The plan is found by the member as the member table holds it.
    const QString member = core::storedNumber(ctmno->text());
    const bool paid = firstPaid->isChecked();
    const QString today = core::globals()._xtoday.toString(Qt::ISODate);
    // Amounts go out as text, because a JSON number is commonly read as a binary double, which
    // cannot hold a decimal such as 0.1 exactly. imaxno is the same count that splitPeriods gets
    // below.
    QJsonObject head{{QStringLiteral("tradeno"), tradeno},
                     {QStringLiteral("ctmno"), member},
                     {QStringLiteral("goodno"), goods},
                     {QStringLiteral("tamount"), QString::fromStdString(total.toString())},
                     {QStringLiteral("imaxno"), *count.periods}};
    QJsonArray lines;
    for (const Period& p : splitPeriods(total, *count.periods, start)) {
        // Only the line with pkno 1 can start out paid. With the box ticked and three periods, it
        // gets paymark 1 and the working date, while the others get paymark 0 and an empty date.
        const bool settled = paid && p.pkno == 1;
        // The settlement window later finds a period by tradeno, pkno and tradedate and requires
        // paymark 0, so these values must keep the form written here, the date as ISO text.
        lines.append(
            QJsonObject{{QStringLiteral("tradeno"), tradeno},
                        {QStringLiteral("month"), p.month},
                        {QStringLiteral("tradedate"), p.due.toString(Qt::ISODate)},
                        {QStringLiteral("goodno"), goods},
                        {QStringLiteral("ctmno"), member},
                        {QStringLiteral("pkno"), qint64(p.pkno)},
                        {QStringLiteral("amount"), QString::fromStdString(p.amount.toString())},
                        {QStringLiteral("paymark"), settled ? 1 : 0},
                        {QStringLiteral("paydate"), settled ? today : QString()}});
    }
    // Head and lines travel in one string under the keys instpay and instpitem, so the caller
    // receives the plan whole or not at all.
    pkeyvalue = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("instpay"), head},
                                                            {QStringLiteral("instpitem"), lines}})
                                      .toJson(QJsonDocument::Compact));
    accept();
}

// Callers open the window by this name, so it has to be registered before the first use.
void registerOutinstpay()
{
    framework::registerFormClass<Outinstpay>(QStringLiteral("outinstpay"));
}

} // namespace memberpos::instalments
