/*
 * Builds the search dialog and turns each way of leaving it into an answer in pkeyvalue, which the
 * constructor presets to the cancelled value before start() runs. A typed number wins over the
 * dates: confirm() runs searchByDate() only when the number is blank. Cancelling, by the button or
 * through reject(), also ends in accept(), so a caller tells the outcomes apart by pkeyvalue and
 * not by how the dialog closed. The event filter shows the same priority on screen by switching
 * the date boxes off once a number has been typed.
 */
#include "cash/cashsfmt.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/messages.h"
#include "core/globals.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/rangepicks.h"
#include "framework/stextbox.h"
#include "input/keyboardtarget.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::cash {

namespace {

// Fills up with blanks on the right and, because the last argument is true, also cuts what is too
// long: at width 10, "A123" gets six blanks and a text of twelve characters loses its last two.
QString padded(const QString& s, int width)
{
    return s.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace

Cashsfmt::Cashsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("cashsfmt"), parent)
{
    setWindowTitle(core::text(msg::cashsfmtCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    keyboard_ = new input::KeyboardTarget(this);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 60, 16, 12);
    touchkit::touchDialogTitle(this, core::text(msg::cashsfmtTitle), 520);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    number = new framework::Fgetkey(this);
    number->setObjectName(QStringLiteral("fgetkey1"));
    number->setCaption(QStringLiteral("收支單號"));
    number->setLookup(QStringLiteral("cash"), QStringLiteral("tradeno"), QStringLiteral("cashn"),
                      QStringLiteral("seekcash"));
    number->setPshowrow(3);
    number->setPshowcol(5);
    number->text1()->setMaxLength(kTradenoWidth);
    number->text1()->setMinimumHeight(40);
    number->text1()->installEventFilter(this);
    searchImage = new input::PictureButton(
        QStringLiteral("searchimage"), QStringLiteral("seekbtn.jpg"), QStringLiteral("查詢"), this);
    grid->addWidget(number, 0, 0, 1, 4);
    grid->addWidget(searchImage, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("報價日期"), this), 1, 0);
    // Both boxes start at the same day, so pressing OK on an untouched form lists the vouchers of
    // _xtoday alone.
    const auto dateBox = [this](const char* name) {
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setValueKind(framework::ValueKind::Date);
        b->setText(core::globals()._xtoday.toString(Qt::ISODate));
        b->setMinimumHeight(40);
        b->setFixedWidth(140);
        return b;
    };
    const auto calendar = [this](const char* name, framework::Stextbox* box) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setMinimumSize(44, 40);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, box] { pickDate(box); });
        return b;
    };
    dateFrom = dateBox("datefrom");
    dateTo = dateBox("dateto");
    calendarFrom = calendar("calendarfrom", dateFrom);
    calendarTo = calendar("calendarto", dateTo);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("從"), this));
    dates->addWidget(dateFrom);
    dates->addWidget(calendarFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dateTo);
    dates->addWidget(calendarTo);
    dates->addStretch(1);
    grid->addLayout(dates, 1, 1, 1, 4);
    top->addLayout(grid);
    top->addStretch(1);

    auto* buttons = new QHBoxLayout;
    const auto picture = [this](const char* name, const char* file, const QString& text) {
        auto* b = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(file),
                                           text, this);
        b->setFixedSize(80, 56);
        // Without a focus policy a tap on these pictures leaves the focus in the box being typed
        // in, so opening the keyboard does not fire the number box's FocusOut.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    searchImage->setFixedSize(62, 44);
    searchImage->setFocusPolicy(Qt::NoFocus);
    keyboardImage = picture("keyboardimage", "keyboardbtn.jpg", QStringLiteral("鍵盤"));
    okImage = picture("okimage", "okbtn.jpg", QStringLiteral("確定"));
    cancelImage = picture("cancelimage", "exitbtn.jpg", QStringLiteral("取消"));
    buttons->addWidget(keyboardImage);
    buttons->addStretch(1);
    buttons->addWidget(okImage);
    buttons->addWidget(cancelImage);
    top->addLayout(buttons);
    connect(searchImage, &QToolButton::clicked, this, [this] { pickVoucher(); });
    connect(keyboardImage, &QToolButton::clicked, this, [this] { keyboard_->open(); });
    connect(okImage, &QToolButton::clicked, this, [this] { confirm(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { cancel(); });

    resize(560, 300);
    // The search's inputs take typing.
    setPcondflag(framework::kEditing);
    pkeyvalue = kSearchCancelled;
    start(args);
}

// Coming into the number box enables both dates whatever it holds; leaving it decides by the
// trimmed text, so a box of blanks counts as no number. The event is only observed here and is
// passed on to the base class in every case.
bool Cashsfmt::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == number->text1()) {
        // A number typed makes the dates idle; a blank one, or coming back to it, does not.
        if (e->type() == QEvent::FocusIn) {
            dateFrom->setEnabled(true);
            dateTo->setEnabled(true);
        } else if (e->type() == QEvent::FocusOut) {
            const bool typed = !number->text().trimmed().isEmpty();
            dateFrom->setEnabled(!typed);
            dateTo->setEnabled(!typed);
        }
    }
    return Stdforms::eventFilter(watched, e);
}

// The box's own date is handed to the calendar as its start; a text that is no ISO date goes as an
// invalid QDate. Closing without an answer returns at once, while an answer that does not parse
// keeps the old text but still puts the focus on the box.
void Cashsfmt::pickDate(framework::Stextbox* box)
{
    const QDate shown = QDate::fromString(box->text().trimmed(), Qt::ISODate);
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("calendar"), {shown}, this);
    if (!answer)
        return;
    const QDate chosen = QDate::fromString(answer->trimmed(), Qt::ISODate);
    if (chosen.isValid())
        box->setText(chosen.toString(Qt::ISODate));
    box->setFocus(Qt::OtherFocusReason);
}

// No answer, a blank one and kNoShow all leave the number as it was. The focus goes to the number
// box either way, which enables the dates on entry; leaving the box with a picked number in it
// disables them again.
void Cashsfmt::pickVoucher()
{
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekcash"), {QString(kTradenoWidth, QLatin1Char(' '))}, this);
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        number->setText(answer->trimmed());
    number->text1()->setFocus(Qt::OtherFocusReason);
}

// A database error in searchByDate() leaves this method before pkeyvalue is assigned and before
// accept(), so the form is not closed with a half-made answer.
void Cashsfmt::confirm()
{
    const QString lcTradeno = padded(number->text(), kTradenoWidth);
    // A typed number goes back as typed, whether a voucher has it or not.
    pkeyvalue = lcTradeno.trimmed().isEmpty() ? searchByDate() : lcTradeno;
    accept();
}

void Cashsfmt::cancel()
{
    pkeyvalue = kSearchCancelled;
    accept();
}

void Cashsfmt::reject()
{
    cancel();
}

// Copies the matching vouchers into a temporary cursor, lets `lookcash` choose from it by name,
// and returns ten blanks if the range is empty or the list gives no choice. Both ends of the range
// count; a start later than the end matches nothing.
QString Cashsfmt::searchByDate()
{
    const QString nothing(kTradenoWidth, QLatin1Char(' '));
    db::Session& s = session();
    db::Connection& c = s.connection();
    // Only the part after the last slash of the temporary path is used, as the cursor's name; the
    // insert, the count and the list all refer to that same name.
    const std::string cursor =
        s.createTempCursor(core::tempfile(QStringLiteral("C")).section(u'/', -1).toStdString(),
                           {{"tradeno", db::FieldType::Char, 10, 0},
                            {"datadate", db::FieldType::Date, 0, 0},
                            {"rem", db::FieldType::Char, 50, 0},
                            {"tpricea", db::FieldType::Numeric, 14, 2},
                            {"tpriceb", db::FieldType::Numeric, 14, 2},
                            {"ctmno", db::FieldType::Char, 10, 0},
                            {"ctmname", db::FieldType::Char, 50, 0}});
    QString chosen = nothing;
    try {
        // A voucher without lines, or a line without a known member, has NULLs from the outer
        // joins; coalesce turns them into empty texts and zero amounts before they reach the
        // cursor.
        c.exec("INSERT INTO " + cursor +
                   " (tradeno, datadate, rem, tpricea, tpriceb, ctmno, ctmname) "
                   "SELECT c.tradeno, c.datadate, coalesce(i.rem, ''), coalesce(i.tpricea, 0), "
                   "coalesce(i.tpriceb, 0), coalesce(i.ctmno, ''), coalesce(m.ctmname, '') "
                   "FROM cash c LEFT OUTER JOIN cashi i ON i.tradeno = c.tradeno "
                   "LEFT OUTER JOIN ctm m ON m.ctmno = i.ctmno "
                   "WHERE c.datadate >= ? AND c.datadate <= ? ORDER BY c.tradeno, i.line_no",
               {framework::isoDate(dateFrom->text()), framework::isoDate(dateTo->text())});
        const auto rows = c.scalar("SELECT count(*) FROM " + cursor);
        // With no rows the list is not opened at all, and `chosen` keeps its ten blanks.
        if (rows && db::asInt(*rows) > 0) {
            const std::optional<QString> answer = framework::openForm(
                QStringLiteral("lookcash"), {QString::fromStdString(cursor)}, this);
            if (answer && !answer->trimmed().isEmpty())
                chosen = padded(*answer, kTradenoWidth);
        }
    } catch (const db::DbError&) {
        // The cursor is closed on this path too before the error goes on to the caller.
        s.close(cursor);
        throw;
    }
    s.close(cursor);
    return chosen;
}

void registerCashsfmt()
{
    framework::registerForm(QStringLiteral("cashsfmt"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Cashsfmt(parent, args);
                            });
}

} // namespace memberpos::cash
