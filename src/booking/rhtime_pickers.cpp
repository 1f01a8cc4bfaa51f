/*
 * Builds the search dialog for peak-period months and the two month pickers it relies on. A month
 * that is typed, or picked through seekrhtime, is tried directly as the key. Otherwise the months,
 * narrowed by day count if one is given, are copied into a scratch table and offered in
 * lookrhtime. Either picker can be opened only after registerRhtimePickers has run, because the
 * dialog asks for them by name. The outcome of the list search is left in pkeyvalue, where a blank
 * key means that no month was chosen.
 */
#include "booking/rhtime_pickers.h"

#include "booking/messages.h"
#include "booking/rhtime_rules.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/touchform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::booking {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;

namespace {

// A key of full width made of spaces, standing for "no month". It has the same length as a real
// key, so code that expects fixed-width keys can take it unchanged.
const QString kBlankMonth(kMonthKeyWidth, QLatin1Char(' '));

// Holds what both pickers share; each caller then sets its own cancel values and, where needed,
// its view or empty result. The captions are parameters because the two pickers space them
// differently.
PickerSpec monthPicker(const QString& name, PickerFamily family, const QString& month,
                       const QString& count)
{
    PickerSpec s =
        framework::pickerSpec(name, core::text(msg::rhtimePickerTitle),
                              core::text(msg::rhtimePickerTitle), family, PickerChoice::Tap);
    // A tap on the month chooses its row, a tap on the count only moves there.
    s.columns = {PickColumn{QStringLiteral("monthno"), month, 140},
                 PickColumn{QStringLiteral("day"), count, 100}};
    s.doubleClickChooses = true;
    s.enterChooses = true;
    s.resultWidth = kMonthKeyWidth;
    s.size = QSize(420, 480);
    return s;
}

} // namespace

PickerSpec seekrhtimeSpec()
{
    PickerSpec s = monthPicker(QStringLiteral("seekrhtime"), PickerFamily::Seek,
                               QStringLiteral("月份"), QStringLiteral("天數"));
    s.viewName = QStringLiteral("rhtime_sv");
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    return s;
}

// Sets no view name here, unlike seekrhtime: runSearch passes the name of its scratch table when
// it opens this picker. Cancelling and an empty list both give the blank month, which runSearch
// reads as no choice.
PickerSpec lookrhtimeSpec()
{
    PickerSpec s = monthPicker(QStringLiteral("lookrhtime"), PickerFamily::Look,
                               QStringLiteral("月  份"), QStringLiteral("天  數"));
    s.imageCancelValue = kBlankMonth;
    s.buttonCancelValue = kBlankMonth;
    s.emptyResult = kBlankMonth;
    return s;
}

// --- the search -------------------------------------------------------------------------

Rhtimesfmt::Rhtimesfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("rhtimesfmt"), parent)
{
    (void)args;
    setWindowTitle(core::text(msg::rhtimesfmtCaption));
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::rhtimesfmtTitle));

    monthno = new framework::Fgetkey(this);
    monthno->setObjectName(QStringLiteral("fgetkey1"));
    monthno->setCaption(QStringLiteral("月    份"));
    monthno->setLookup(QStringLiteral("rhtime"), QStringLiteral("monthno"),
                       QStringLiteral("rhtimen"), QStringLiteral("seekrhtime"));
    monthno->text1()->setMaxLength(kMonthKeyWidth);
    monthno->setMaximumWidth(260);
    day = new framework::Getkey(this);
    day->setObjectName(QStringLiteral("getkey1"));
    day->setCaption(QStringLiteral("天    數"));
    day->text1()->setValueKind(framework::ValueKind::Number);
    day->text1()->setMaxLength(2);
    // Zero means no filter on the count, so an untouched dialog lists every month.
    day->setText(QStringLiteral("0"));
    day->setMaximumWidth(200);
    searchImage =
        touchkit::dialogPicture(this, "searchimage", "search2.png", QStringLiteral("查詢"));
    keyboardImage =
        touchkit::dialogPicture(this, "keyboardimage", "keyboard.jpg", QStringLiteral("鍵盤"));
    okImage = touchkit::dialogPicture(this, "okimage", "okbtn.jpg", QStringLiteral("確定"));
    cancelImage =
        touchkit::dialogPicture(this, "cancelimage", "exitbtn.jpg", QStringLiteral("取消"));

    auto* top = touchkit::dialogColumn(this, title);
    auto* grid = new QGridLayout;
    grid->addWidget(monthno, 0, 0);
    grid->addWidget(searchImage, 0, 1);
    grid->addWidget(day, 1, 0);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);
    top->addStretch(1);
    touchkit::addDialogFoot(top, keyboardImage, okImage, cancelImage);

    // The casts give both boxes one pointer type, which the braced list needs for its element type
    // to be deduced.
    for (QLineEdit* line :
         {static_cast<QLineEdit*>(monthno->text1()), static_cast<QLineEdit*>(day->text1())})
        line->installEventFilter(this);
    connect(monthno->text1(), &framework::LookupBox::checked, this, [this](bool accepted) {
        if (accepted)
            monthLeft();
    });
    connect(searchImage, &QToolButton::clicked, this, [this] { pickMonth(); });
    connect(keyboardImage, &QToolButton::clicked, this, [this] { keyboard(); });
    connect(okImage, &QToolButton::clicked, this, [this] { runSearch(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    resize(480, 260);
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    touchkit::startTyping(this);
    // Set before any search, so a dialog that is cancelled still holds a blank key.
    pkeyvalue = kBlankMonth;
}

// Remembers which of the two boxes last had the focus, so that keyboard() knows where to type even
// if the focus has since moved. The event is passed on, not consumed.
bool Rhtimesfmt::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            lastInput_ = w;
    return Stdforms::eventFilter(watched, e);
}

void Rhtimesfmt::monthLeft()
{
    // A typed month is the search: the count matters only for a search of every month.
    day->setEnabled(framework::trimBlanks(monthno->text()).isEmpty());
}

void Rhtimesfmt::pickMonth()
{
    if (const std::optional<QString> month = touchkit::pickedKey(
            framework::openForm(QStringLiteral("seekrhtime"), {kBlankMonth, 5, 20}, this))) {
        monthno->setText(*month);
        // Called here as well, so the count box is disabled for a picked month just as for a typed
        // one.
        monthLeft();
    }
    monthno->text1()->setFocus(Qt::OtherFocusReason);
}

void Rhtimesfmt::keyboard()
{
    auto* line = qobject_cast<QLineEdit*>(lastInput_);
    if (!line)
        return;
    // Only the two boxes are filtered, so a line that is not the count must be the month.
    const QChar type = line == day->text1() ? QLatin1Char('N') : QLatin1Char('C');
    input::keyboardInto(line, type);
    line->setFocus(Qt::OtherFocusReason);
}

void Rhtimesfmt::runSearch()
{
    if (!framework::checkFocusedLookup())
        return;
    // The width is measured in Big5, not in QString characters; cutting and then padding gives
    // exactly the key width.
    const QString key = QString::fromStdString(text::big5Pad(
        text::big5Cut(monthno->text().toStdString(), kMonthKeyWidth), kMonthKeyWidth));
    if (touchkit::acceptTypedKey(this, key))
        return;
    // Blank or unreadable text converts to 0 and so searches all months, while "5" adds WHERE day
    // = 5.
    const int count = framework::trimBlanks(day->text()).toInt();
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    QString answer = kBlankMonth;
    try {
        // Must stay in scope until openForm returns, since the picker is given only the table's
        // name.
        const touchkit::ScratchCursor scratch(session(),
                                              {{"monthno", db::FieldType::Char, kMonthKeyWidth, 0},
                                               {"day", db::FieldType::Numeric, 2, 0}});
        const std::string& list = scratch.name();
        std::vector<db::Value> params;
        std::string where;
        if (count != 0) {
            where = " WHERE day = ?";
            params.emplace_back(text::Decimal(count));
        }
        c.exec("INSERT INTO " + d.quoteIdent(list) +
                   " (monthno, day) SELECT monthno, day FROM rhtime" + where + " ORDER BY " +
                   d.machineOrder("monthno"),
               params);
        const std::optional<QString> chosen =
            framework::openForm(QStringLiteral("lookrhtime"), {QString::fromStdString(list)}, this);
        if (chosen)
            answer = *chosen;
    } catch (const db::DbError& e) {
        // Returning before accept() keeps the dialog open with its input after a database error.
        touchkit::showStoreError(e);
        return;
    }
    if (framework::trimBlanks(answer).isEmpty() || answer == framework::kNoShow)
        answer = kBlankMonth;
    pkeyvalue = answer;
    // The dialog is accepted even when the list was cancelled, so a caller has to test the key for
    // blanks.
    accept();
}

void registerRhtimePickers()
{
    framework::registerPickerForm(seekrhtimeSpec());
    framework::registerPickerForm(lookrhtimeSpec());
    framework::registerFormClass<Rhtimesfmt>(QStringLiteral("rhtimesfmt"));
}

} // namespace memberpos::booking
