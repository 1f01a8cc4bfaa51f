/*
 * Sets up the pickers for schedules and their kinds, and runs the query dialog that ends in one
 * schedule number. A typed number is tried first; otherwise runQuery turns the dates and the kind
 * into a WHERE clause, copies the matches to a scratch table and lets their count decide between a
 * message, a direct answer and the lookschclass list. The answer leaves through pkeyvalue, empty
 * when nothing was chosen. kindPicked_ links the kind field to the query: it tells whether the
 * kind has to match whole or by its beginning.
 */
#include "courses/schclass_pickers.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "courses/messages.h"
#include "courses/touch_parts.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "masters/small_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/touchform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::courses {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;

namespace {

QToolButton* imageButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    // A tap on a picture does not take the focus from the field, so a number still being typed has
    // not been left, and runQuery has to check it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(56, 40);
    return b;
}

} // namespace

PickerSpec seekschclassSpec()
{
    PickerSpec s =
        touchkit::titledPicker("seekschclass", msg::seekschclassTitle, PickerFamily::Seek,
                               PickerChoice::Tap, kTradenoWidth, QSize(560, 480));
    s.viewName = QStringLiteral("schclass_sv");
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("排課單號"), 140},
        masters::listDateColumn(QStringLiteral("tradedate"), QStringLiteral("建檔日期"), 120),
        {QStringLiteral("skind"), QStringLiteral("排課類別"), 200}};
    // Enter and a double click choose here as well as a tap; the two look pickers below leave both
    // settings at their defaults.
    s.enterChooses = true;
    s.doubleClickChooses = true;
    s.buttonCancelValue = framework::kNoShow;
    return s;
}

PickerSpec lookschclassSpec()
{
    // No viewName is set: the list to show is named when the picker is opened, as runQuery does
    // with its scratch table.
    PickerSpec s =
        touchkit::titledPicker("lookschclass", msg::lookschclassTitle, PickerFamily::Look,
                               PickerChoice::Tap, kTradenoWidth, QSize(640, 480));
    // A tap on any cell of a row chooses it.
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("排課單號"), 130},
        touchkit::choosingColumn(
            masters::listDateColumn(QStringLiteral("bsdate"), QStringLiteral("排課起日"), 110)),
        touchkit::choosingColumn(
            masters::listDateColumn(QStringLiteral("esdate"), QStringLiteral("排課止日"), 110)),
        touchkit::choosingColumn({QStringLiteral("skind"), QStringLiteral("排課類別"), 190})};
    return s;
}

PickerSpec lookskindSpec()
{
    PickerSpec s = touchkit::titledPicker("lookskind", msg::lookskindTitle, PickerFamily::Look,
                                          PickerChoice::Tap, kSkindWidth, QSize(460, 480));
    s.columns = {PickColumn{QStringLiteral("skind"), QStringLiteral("排課類別"), 0}};
    // Cancel answers a text of blanks as wide as a kind, so a caller has to trim it before telling
    // a choice from none.
    s.buttonCancelValue = QString(kSkindWidth, QLatin1Char(' '));
    return s;
}

// --- the query --------------------------------------------------------------------------

Schclassfmt::Schclassfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("schclassfmt"), parent)
{
    (void)args;
    setWindowTitle(core::text(msg::schclassfmtTitle));
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::schclassfmtTitle));

    tradeno = new framework::Fgetkey(this);
    tradeno->setObjectName(QStringLiteral("fgetkey1"));
    tradeno->setCaption(QStringLiteral("排課單號"));
    tradeno->setLookup(QStringLiteral("schclass"), QStringLiteral("tradeno"),
                       QStringLiteral("schclassn"), QStringLiteral("seekschclass"));
    tradeno->text1()->setMaxLength(kTradenoWidth);
    tradeno->setMaximumWidth(356);
    skind = new framework::Stextbox(this);
    skind->setObjectName(QStringLiteral("skind"));
    skind->setMaxLength(kSkindWidth);
    fromDate = new framework::Stextbox(this);
    fromDate->setObjectName(QStringLiteral("fromdate"));
    fromDate->setValueKind(framework::ValueKind::Date);
    toDate = new framework::Stextbox(this);
    toDate->setObjectName(QStringLiteral("todate"));
    toDate->setValueKind(framework::ValueKind::Date);
    numberPick = imageButton(this, "numberpick", QStringLiteral("查詢"));
    kindPick = imageButton(this, "kindpick", QStringLiteral("查詢"));
    fromCalendar = imageButton(this, "fromcalendar", QStringLiteral("萬年曆"));
    toCalendar = imageButton(this, "tocalendar", QStringLiteral("萬年曆"));
    okImage = imageButton(this, "okimage", QStringLiteral("確定"));
    cancelImage = imageButton(this, "cancelimage", QStringLiteral("取消"));

    auto* top = touchkit::dialogColumn(this, title);
    auto* grid = new QGridLayout;
    grid->addWidget(tradeno, 0, 0, 1, 2);
    grid->addWidget(numberPick, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("排課類別"), this), 1, 0);
    grid->addWidget(skind, 1, 1);
    grid->addWidget(kindPick, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("查詢建檔日期範圍"), this), 2, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("從:"), this), 3, 0);
    grid->addWidget(fromDate, 3, 1);
    grid->addWidget(fromCalendar, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("至:"), this), 4, 0);
    grid->addWidget(toDate, 4, 1);
    grid->addWidget(toCalendar, 4, 2);
    // The fourth column holds nothing but the tail of the date caption; it takes the spare width
    // so that the fields and their buttons stay side by side.
    grid->setColumnStretch(3, 1);
    tradeno->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (QWidget* w : {static_cast<QWidget*>(skind), static_cast<QWidget*>(fromDate),
                       static_cast<QWidget*>(toDate)})
        w->setMaximumWidth(260);
    top->addLayout(grid);
    top->addStretch(1);
    touchkit::addOkCancel(top, okImage, cancelImage);

    // The range starts open and ends today, so confirming at once finds the schedules dated up to
    // today. Without a valid today the end stays open too.
    const QDate today = core::globals()._xtoday;
    toDate->setText(today.isValid() ? today.toString(Qt::ISODate) : QString());
    // textChanged fires for setText as well, so a picked number disables the date range just as a
    // typed one does.
    connect(tradeno->text1(), &QLineEdit::textChanged, this, [this] { numberEdited(); });
    connect(tradeno->text1(), &framework::LookupBox::checked, this, [this](bool accepted) {
        if (accepted)
            numberLeft();
    });
    // textEdited is silent when the program sets the text, so pickKind can fill the field without
    // losing the flag; the first key typed afterwards clears it.
    connect(skind, &QLineEdit::textEdited, this, [this] { kindPicked_ = false; });
    connect(numberPick, &QToolButton::clicked, this, [this] { pickNumber(); });
    connect(kindPick, &QToolButton::clicked, this, [this] { pickKind(); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { touchkit::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { touchkit::pickDateInto(toDate, this); });
    connect(okImage, &QToolButton::clicked, this, [this] { runQuery(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    resize(520, 360);
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    touchkit::startTyping(this);
}

void Schclassfmt::numberEdited()
{
    // One number settles the schedule, so the date range is out of use while a number stands.
    // Blanks count as no number and enable it again.
    const bool number = !framework::trimBlanks(tradeno->text()).isEmpty();
    fromDate->setEnabled(!number);
    toDate->setEnabled(!number);
    fromCalendar->setEnabled(!number);
    toCalendar->setEnabled(!number);
}

void Schclassfmt::numberLeft()
{
    const QString number = framework::trimBlanks(tradeno->text());
    if (number.isEmpty())
        return;
    // Showing the schedule's date is a convenience: if the read fails, the dates stay as they were
    // and the query can still run.
    try {
        const std::optional<db::Value> d = session().connection().scalar(
            "SELECT tradedate FROM schclass WHERE tradeno = ?", {db::Value{number.toStdString()}});
        if (d) {
            const QString date = QString::fromStdString(db::asText(*d));
            // Both ends take the schedule's own date. They stay after the number is cleared, and
            // then limit the query to that one day.
            fromDate->setText(date);
            toDate->setText(date);
        }
    } catch (const db::DbError&) {
    }
}

void Schclassfmt::pickNumber()
{
    if (const std::optional<QString> number = touchkit::pickedKey(
            framework::openForm(QStringLiteral("seekschclass"),
                                {QString(kTradenoWidth, QLatin1Char(' ')), 5, 20}, this))) {
        tradeno->setText(*number);
        // Fills the dates at once, without waiting for the box's checked signal.
        numberLeft();
    }
    tradeno->text1()->setFocus(Qt::OtherFocusReason);
}

void Schclassfmt::pickKind()
{
    const std::optional<QString> kind = pickScheduleKind(session(), this);
    // Without a choice both the text and kindPicked_ stay, so a kind picked earlier still has to
    // match whole.
    if (!kind)
        return;
    skind->setText(framework::trimBlanks(*kind));
    // From here on the query wants the whole kind, until somebody types in the field.
    kindPicked_ = true;
    skind->setFocus();
}

ScheduleQuery Schclassfmt::conditions() const
{
    ScheduleQuery q;
    // An empty or unreadable date gives an invalid QDate, which runQuery takes as an open end and
    // not as an error.
    q.from = QDate::fromString(framework::trimBlanks(fromDate->text()), Qt::ISODate);
    q.to = QDate::fromString(framework::trimBlanks(toDate->text()), Qt::ISODate);
    q.kind = framework::trimBlanks(skind->text());
    q.exactKind = kindPicked_;
    return q;
}

void Schclassfmt::runQuery()
{
    // The number box may still have the focus with an unchecked text; the query does not go on
    // until the look-up accepts it.
    if (!framework::checkFocusedLookup())
        return;
    // When the typed number is taken as the answer, the dates and the kind are not looked at.
    if (touchkit::acceptTypedKey(this, framework::trimBlanks(tradeno->text())))
        return;
    const ScheduleQuery q = conditions();
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    // An always true start lets each condition begin with AND and keeps the clause valid when
    // there is none.
    std::string where = "1 = 1";
    std::vector<db::Value> params;
    if (q.from.isValid()) {
        where += " AND tradedate >= ?";
        // Values are added in the order of their question marks; a new condition must add its text
        // and its value at the same place.
        params.emplace_back(q.from.toString(Qt::ISODate).toStdString());
    }
    if (q.to.isValid()) {
        where += " AND tradedate <= ?";
        params.emplace_back(q.to.toString(Qt::ISODate).toStdString());
    }
    if (!q.kind.isEmpty()) {
        // A picked kind must be equal. A typed one matches by its beginning: AB gives
        // substr(skind, 1, 2) = ? with AB as the value, so ABC is found too.
        if (q.exactKind) {
            where += " AND skind = ?";
        } else {
            where += " AND substr(skind, 1, " + std::to_string(q.kind.size()) + ") = ?";
        }
        params.emplace_back(q.kind.toStdString());
    }
    // Declared outside the try block because it has to outlive the scratch table.
    QString answer;
    try {
        // The scratch table must last until lookschclass has closed, since that picker reads it by
        // name; this is why the picker is opened inside this block.
        const touchkit::ScratchCursor scratch(session(),
                                              {{"tradeno", db::FieldType::Char, kTradenoWidth, 0},
                                               {"tradedate", db::FieldType::Date, 8, 0},
                                               {"bsdate", db::FieldType::Date, 8, 0},
                                               {"esdate", db::FieldType::Date, 8, 0},
                                               {"skind", db::FieldType::Char, kSkindWidth, 0}});
        const std::string& list = scratch.name();
        // The matches are copied in the order of their numbers. Only the clause built above
        // varies, and the user's values stay parameters.
        c.exec("INSERT INTO " + d.quoteIdent(list) +
                   " (tradeno, tradedate, bsdate, esdate, skind) SELECT tradeno, tradedate, "
                   "bsdate, esdate, skind FROM schclass WHERE " +
                   where + " ORDER BY " + d.machineOrder("tradeno"),
               params);
        // Counted in the scratch table and not in schclass, so the decision rests on the very rows
        // the list would show, even if a schedule is saved meanwhile.
        const auto count =
            db::asInt(c.scalar("SELECT count(*) FROM " + d.quoteIdent(list)).value_or(db::Value{}));
        if (count == 0) {
            core::msgbox(core::text(msg::noData));
        } else if (count == 1) {
            answer = QString::fromStdString(db::asText(
                c.scalar("SELECT tradeno FROM " + d.quoteIdent(list)).value_or(db::Value{})));
        } else {
            // Leaving the list without a choice keeps the answer empty.
            const std::optional<QString> chosen = framework::openForm(
                QStringLiteral("lookschclass"), {QString::fromStdString(list)}, this);
            if (chosen)
                answer = framework::trimBlanks(*chosen);
        }
    } catch (const db::DbError& e) {
        touchkit::showStoreError(e);
        // After a database error the dialog stays open with its conditions, so the user can try
        // again.
        return;
    }
    // The dialog closes even with an empty answer, after the no data message or a cancelled list;
    // the schedule form's seekprg then keeps its present record.
    pkeyvalue = framework::trimBlanks(answer);
    accept();
}

void registerSchclassPickers()
{
    // The names in these specs are the ones the look-up fields and the openForm calls use, so a
    // change of name has to be made there as well.
    framework::registerPickerForm(seekschclassSpec());
    framework::registerPickerForm(lookschclassSpec());
    framework::registerPickerForm(lookskindSpec());
    framework::registerFormClass<Schclassfmt>(QStringLiteral("schclassfmt"));
}

} // namespace memberpos::courses
