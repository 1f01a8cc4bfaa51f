/*
 * Runs the door screen in one of two modes, fixed when the form is built: a poll timer that has
 * pollGate handle the watched folder, or a card field whose finished entry goes straight to
 * gateevent. Both paths end in the same helpers, which fill the member fields, the status line and
 * the operation log. busy_ keeps one event from starting inside another, and failureShown_ lets an
 * idle tick wipe a failure but leave a refusal standing. The constructor also shrinks the
 * program's main window, and closeMonitor brings it back.
 */
#include "booking/inmonitor.h"

#include "booking/gatepoll.h"
#include "booking/messages.h"
#include "booking/settings_positions.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/sidepanels.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/device/doorcontroller.h"
#include "touchkit/form_parts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

namespace memberpos::booking {

namespace marks = core::marks;

namespace {

constexpr int kWidth = 575;
constexpr int kHeight = 430;

// The mark holds the number of decimals as a single character; one that is not a digit counts as
// 0.
int qtyDecimals()
{
    const QChar d = core::markChar(marks::qty_decimals);
    return d.isDigit() ? d.digitValue() : 0;
}

QString shownNumber(const text::Decimal& d)
{
    return QString::fromStdString(d.toString(qtyDecimals()));
}

// A message as a line of text: without its box kind.
QString lineOf(const core::Message& m)
{
    const QString t = core::text(m);
    // A message with a box kind carries it as its first character, which is cut off here; one
    // without a kind is used whole.
    return core::messageKind(t) == core::MessageKind::None ? t : t.mid(1).trimmed();
}

// There is no default branch: NoOpenVisit and None leave the switch and share the message after
// it.
const core::Message& reasonMessage(Refusal reason)
{
    switch (reason) {
    case Refusal::CardNotFound:
        return msg::noSuchCard;
    case Refusal::InsufficientPoints:
        return msg::shortOfPoints;
    case Refusal::KindNotSetUp:
        return msg::kindNotSetUp;
    case Refusal::RestrictedHours:
        return msg::hoursRefused;
    case Refusal::AlreadyInside:
        return msg::insideRefused;
    case Refusal::None:
    case Refusal::NoOpenVisit:
        break;
    }
    return msg::noVisitRefused;
}

} // namespace

// Builds the form in a fixed order: widgets first, then the main window's size, then the timers
// and the focus of the chosen mode. The timers come last because their slots write into the
// widgets.
Inmonitor::Inmonitor(QWidget* parent, const QVariantList& /*args: accepted, not used*/)
    : Stdforms(QStringLiteral("inmonitor"), parent)
{
    setWindowTitle(core::text(msg::inmonitorTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The card field takes input in the edit state; the monitor runs no adjust program and
    // writes no entry row (it replaces the framework's opening).
    setPcondflag(framework::kEditing);
    // Read once for the form's life; a changed mark takes effect when the monitor is opened again.
    automatic_ = core::markChar(marks::gate_receive_manual) == u'0';
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);

    // Boxes start read-only and out of the focus chain; only typed mode opens the card box again,
    // further down.
    const auto box = [this](const char* name, const QString& caption, int y, int width) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(16, y, 92, 34);
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(112, y, width, 34);
        return b;
    };
    int y = 12;
    constexpr int step = 38;
    timeBox = box("timebox", QStringLiteral("時    間"), y, 90);
    // y moves on inside the call, so each box sits 38 below the last: 12, 50, 88 and so on to 316
    // for the ninth. A box put in between shifts all that follow.
    dateBox = box("datebox", QStringLiteral("今天日期"), y += step, 130);
    card = box("Text1", QStringLiteral("卡    號"), y += step, 220);
    card->setMaxLength(40);
    ctmno = box("ctmno", QStringLiteral("會員代號"), y += step, 130);
    ctmname = box("ctmname", QStringLiteral("會員名稱"), y += step, 220);
    balance = box("pointqty", QStringLiteral("點數餘額"), y += step, 130);
    charge = box("usepoint", QStringLiteral("本次扣點"), y += step, 130);
    entryTime = box("mtime", QStringLiteral("進場時間"), y += step, 90);
    exitTime = box("mltime", QStringLiteral("出場時間"), y += step, 90);
    for (QLineEdit* b : {balance, charge})
        b->setAlignment(Qt::AlignRight);
    // Hidden fields that only hold values.
    requestName = new QLineEdit(this);
    requestName->setObjectName(QStringLiteral("readcard"));
    cardSource = new QLineEdit(this);
    cardSource->setObjectName(QStringLiteral("cardsource"));
    doorStatus = new QLineEdit(this);
    doorStatus->setObjectName(QStringLiteral("status"));
    for (QLineEdit* h : {requestName, cardSource, doorStatus})
        h->hide();

    auto* photoLabel = new QLabel(QStringLiteral("照　　片"), this);
    photoLabel->setGeometry(352, 12, 200, 24);
    photo = new framework::Getimage(this);
    photo->setObjectName(QStringLiteral("getimage1"));
    photo->setGeometry(344, 40, 223, 230);

    clearImage = touchkit::image(this, "clearimage", "mclear.png", msg::clear);
    closeImage = touchkit::image(this, "closeimage", "del.png", msg::close);
    clearImage->setGeometry(352, 290, 100, 56);
    closeImage->setGeometry(459, 290, 100, 56);
    focusButton = new QPushButton(this);
    focusButton->setObjectName(QStringLiteral("focusbtn"));
    focusButton->setGeometry(340, 97, 8, 30);
    focusButton->installEventFilter(this);

    auto* title = new QLabel(core::text(msg::inmonitorTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    QFont bold = title->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(352, 352, 207, 34);

    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("statusline"));
    statusLine->setGeometry(16, 392, kWidth - 32, 28);
    statusLine->setWordWrap(false);
    setFixedSize(kWidth, kHeight);

    connect(clearImage, &QToolButton::clicked, this, &Inmonitor::clearFields);
    connect(closeImage, &QToolButton::clicked, this, &Inmonitor::closeMonitor);
    // Qt emits this on Enter and also when the field loses focus, so typedCard has to cope with an
    // empty field.
    connect(card, &QLineEdit::editingFinished, this, &Inmonitor::typedCard);

    clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &Inmonitor::tickClock);
    poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &Inmonitor::pollTick);

    // The main window of the program becomes the monitor's size, centred.
    if (QWidget* main = mainWindow()) {
        // State and geometry are noted before showNormal and resize change them; closeMonitor
        // restores from these two.
        mainWasMaximized_ = main->isMaximized();
        mainBefore_ = main->geometry();
        if (main->isMaximized())
            main->showNormal();
        main->resize(kWidth, kHeight);
        // Centred with the new size: on a free area of 1920 x 1080 at the origin, (959, 539) less
        // (287, 214) puts the corner at (672, 325).
        if (const QScreen* s = main->screen())
            main->move(s->availableGeometry().center() - main->rect().center());
    }
    // Fills time and date at once, as the timer's first tick comes a second later.
    tickClock();
    if (automatic_) {
        card->setEnabled(false);
        focusButton->hide();
        const text::Decimal secs = core::settingNumber(core::mark(marks::gate_receive_secs));
        // Seconds to whole milliseconds, so 0.5 gives 500. At zero or less the poll timer is not
        // started and no folder is read.
        const auto ms = (secs * text::Decimal(1000)).round(0).toInt();
        if (ms > 0) {
            poll->setInterval(static_cast<int>(ms));
            poll->start();
        }
    } else {
        focusButton->show();
        card->setReadOnly(false);
        card->setFocusPolicy(Qt::StrongFocus);
        card->setEnabled(true);
        // Deferred to the event loop, after the constructor is done; with card as context object
        // the call is dropped if the field is gone by then.
        QTimer::singleShot(0, card, [this] { card->setFocus(Qt::OtherFocusReason); });
    }
    clock->start();
}

Inmonitor::~Inmonitor() = default;

// Climbs to the topmost parent; null when the monitor has no parent, which the callers check.
QWidget* Inmonitor::mainWindow() const
{
    QWidget* w = parentWidget();
    while (w && w->parentWidget())
        w = w->parentWidget();
    return w;
}

void Inmonitor::tickClock()
{
    const QDateTime now = gateNow();
    timeBox->setText(now.time().toString(QStringLiteral("HH:mm")));
    dateBox->setText(now.date().toString(Qt::ISODate));
}

// Focus that lands on the small button goes back to the card field, so a scanner's keys keep
// arriving there. The move waits for the event loop, since the button is still handling its own
// focus event, and false lets it finish that.
bool Inmonitor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == focusButton && e->type() == QEvent::FocusIn && !automatic_) {
        QTimer::singleShot(0, card, [this] { card->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    return Stdforms::eventFilter(watched, e);
}

// closeMonitor is unaffected by this empty body, since it ends the form through accept.
void Inmonitor::reject() {}

// Leaves the status line alone, so a message there outlives the fields. Balance and charge show a
// formatted zero instead of a blank. The photo goes by emptying its key and refreshing.
void Inmonitor::clearFields()
{
    for (QLineEdit* b :
         {card, ctmno, ctmname, entryTime, exitTime, requestName, cardSource, doorStatus})
        b->clear();
    balance->setText(shownNumber({}));
    charge->setText(shownNumber({}));
    photo->getkey1()->setText(QString());
    photo->refresh();
}

// requestName and doorStatus are not part of the result; pollTick fills them itself after this
// call.
void Inmonitor::showResult(const GateResult& r)
{
    const GateDisplay& d = r.display;
    card->setText(d.vipno);
    ctmno->setText(d.ctmno);
    ctmname->setText(d.ctmname);
    balance->setText(shownNumber(d.balance));
    charge->setText(shownNumber(d.charge));
    entryTime->setText(d.entryTime);
    exitTime->setText(d.exitTime);
    cardSource->setText(d.source);
    photo->getkey1()->setText(d.photo);
    photo->refresh();
}

// The log entry takes its key from requestName, so pollTick sets that field before calling here.
void Inmonitor::failure(const QString& what)
{
    statusLine->setText(core::text(msg::doorFailed).arg(what));
    failureShown_ = true;
    core::insertlog(core::text(msg::inmonitorTitle), requestName->text(), QStringLiteral("gate"),
                    QString(), what, QString());
}

// Clearing the flag marks the text as a refusal, which idle ticks leave in place.
void Inmonitor::sayRefusal(const QString& card, const GateResult& r)
{
    statusLine->setText(
        core::text(msg::doorRefused).arg(card.trimmed(), lineOf(reasonMessage(r.reason))));
    failureShown_ = false;
}

void Inmonitor::typedCard()
{
    if (automatic_ || busy_)
        return;
    const QString typed = card->text().left(40);
    if (typed.trimmed().isEmpty())
        return;
    // Held until the end of the method, so an editingFinished raised meanwhile, for instance by
    // the field losing focus, returns at the top.
    busy_ = true;
    GateEvent e;
    e.card = typed;
    e.mode = GateMode::Typed;
    const QDateTime now = gateNow();
    e.date = now.date();
    e.minute = now.time().hour() * 60 + now.time().minute();
    // typed keeps the number; the field is emptied before the event runs, so the same entry cannot
    // be read from it twice.
    card->clear();
    const GateResult r = gateevent(session().connection(), e);
    last_ = r;
    if (r.failed) {
        failure(r.error);
    } else if (r.accepted) {
        statusLine->clear();
        showResult(r);
        for (const QString& note : r.trace)
            core::insertlog(core::text(msg::inmonitorTitle), r.display.vipno,
                            QStringLiteral("Text1"), QString(), note, QString());
    } else {
        // The card not found keeps the member shown before; any other refusal clears the
        // fields. The three reasons of a card's number, balance and kind are said in a
        // box as well, the others on the status line alone.
        if (r.reason != Refusal::CardNotFound)
            clearFields();
        sayRefusal(typed, r);
        if (r.reason == Refusal::CardNotFound || r.reason == Refusal::InsufficientPoints ||
            r.reason == Refusal::KindNotSetUp)
            core::msgbox(core::text(reasonMessage(r.reason)));
    }
    // Ready for the next card, whatever happened.
    card->clear();
    card->setFocus(Qt::OtherFocusReason);
    busy_ = false;
}

void Inmonitor::pollTick()
{
    if (busy_)
        return;
    busy_ = true;
    // Counts the tick on each way out from here, the missing folder included; a tick turned away
    // by busy_ is not counted.
    const auto counted = qScopeGuard([this] { ++ticks_; });
    const QString folder = core::markText(marks::gate_folder);
    if (folder.isEmpty()) {
        core::msgbox(core::text(msg::noFolder));
        busy_ = false;
        return;
    }
    // A relative folder is taken from the work directory, an absolute one stays as it is.
    const QString path = QDir(core::workDir()).absoluteFilePath(folder);
    // The controller lives on between ticks and is replaced when the folder setting, read anew
    // each tick, names another path.
    if (!door_ || door_->folder() != path)
        door_ = std::make_unique<device::FolderDoorController>(path);
    const PollOutcome out = pollGate(session().connection(), *door_, gateNow());
    switch (out.kind) {
    case PollOutcome::Kind::Idle:
        // A failure is over once the folder answers again; the last refusal stays said
        // until the next event, as the fields show the last event.
        if (failureShown_)
            statusLine->clear();
        failureShown_ = false;
        break;
    case PollOutcome::Kind::Failed:
        if (out.request)
            requestName->setText(out.request->name);
        failure(out.error);
        break;
    case PollOutcome::Kind::Handled:
    case PollOutcome::Kind::Replayed:
        // An event can be complete and still carry an error text; that text then goes to the
        // status line and the log.
        if (out.error.isEmpty()) {
            statusLine->clear();
            failureShown_ = false;
        } else {
            failure(out.error);
        }
        last_ = out.result;
        // A replayed request leaves the fields alone: its result has only the accepted flag filled
        // in, and showing it would blank the member on screen.
        if (out.kind == PollOutcome::Kind::Handled && out.result.accepted) {
            showResult(out.result);
            requestName->setText(out.request->name);
            doorStatus->setText(
                core::text(out.request->letter == u'A' ? msg::forward : msg::reverse));
        } else if (out.kind == PollOutcome::Kind::Handled) {
            // No box: the door keeps running. The status line says whose request was
            // refused and why.
            clearFields();
            // With an error present the failure text stays on the status line instead of the
            // refusal.
            if (out.error.isEmpty())
                sayRefusal(out.request->card, out.result);
        }
        break;
    }
    busy_ = false;
}

// Stops both timers first, so no tick starts during the closing. pkeyvalue, the form's answer, has
// to be set before accept ends the form.
void Inmonitor::closeMonitor()
{
    clock->stop();
    poll->stop();
    core::globals().lcquitmk = QStringLiteral("1");
    QWidget* main = mainWindow();
    if (core::markChar(marks::gate_back_to_counter) == u'0') {
        // The counter ends as well; the main window covers the screen again.
        pkeyvalue = QStringLiteral("1");
        if (main) {
            // Qt hides a window whose flags are set anew, so showMaximized must come after
            // setWindowFlags. The frame is dropped when the windowed mark is '0'.
            Qt::WindowFlags flags = main->windowFlags();
            flags.setFlag(Qt::FramelessWindowHint, core::markChar(marks::windowed) == u'0');
            main->setWindowFlags(flags);
            main->showMaximized();
        }
    } else {
        pkeyvalue = QStringLiteral("0");
        if (main) {
            if (mainWasMaximized_)
                main->showMaximized();
            else
                main->setGeometry(mainBefore_);
        }
    }
    accept();
}

void registerInmonitor()
{
    framework::registerFormClass<Inmonitor>(QStringLiteral("inmonitor"));
}

} // namespace memberpos::booking
