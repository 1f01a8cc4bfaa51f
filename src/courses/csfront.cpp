/*
 * Checks a member card in to one lesson at the counter. The search fills `lessons_` and the table
 * in the same order, and booking uses the table's current row as the index into `lessons_`.
 * Booking first tests the card's points, locally or at the central server depending on a setting,
 * then saves a one-line attendance bill through the rules shared with the kiosk, and last sends
 * the waiting central rows. A save whose answer was lost is kept in `unconfirmed_` and handed to
 * the next save, so the window must stay open until that is settled.
 */
#include "courses/csfront.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "courses/touch_parts.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "sync/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::courses {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Height of the input boxes and of each table row; the paging keys divide by it, so the row height
// and the page size have to change together.
constexpr int kTouch = 48;

// Moves the selection and scrolls to it, stopping at either end: with 12 rows, row 8 plus a page
// of 7 asks for row 15 and gets row 11.
void moveTo(QTableWidget* t, int row)
{
    // Has to come before the clamp, whose upper bound would be -1 in an empty table, and
    // std::clamp is undefined when the bounds are reversed.
    if (t->rowCount() == 0)
        return;
    row = std::clamp(row, 0, t->rowCount() - 1);
    t->selectRow(row);
    t->scrollToItem(t->item(row, 0));
}

} // namespace

Csfront::Csfront(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("csfront"), parent), card_(args.value(0).toString().trimmed())
{
    setWindowTitle(core::text(msg::csfrontTitle));
    setPcondflag(framework::kEditing);
    setFont(pixelFont(this, 16));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);
    auto* title = new QLabel(core::text(msg::csfrontTitle), this);
    title->setFont(pixelFont(title, 22, true));
    title->setAlignment(Qt::AlignCenter);
    root->addWidget(title);

    auto* query = new QGridLayout;
    const auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumHeight(kTouch);
        e->setFont(pixelFont(e, 18));
        // Lets eventFilter() see which box had the focus last, for the on-screen keyboard.
        e->installEventFilter(this);
        return e;
    };
    dateBox = field("ddate");
    kindBox = field("skind");
    kindBox->setMaxLength(20);
    // The login business date comes first; the computer's clock serves only when that date is not
    // set.
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    dateBox->setText(today.toString(Qt::ISODate));
    calendarButton = touchButton(this, "cmdcalendar", QStringLiteral("..."));
    kindButton = touchButton(this, "cmdkind", QStringLiteral("..."));
    searchButton = touchButton(this, "cmdsearch", core::text(msg::search));
    keyboardButton = touchButton(this, "cmdkeyboard", core::text(msg::keyboard));
    auto* dateLabel = new QLabel(QStringLiteral("選課日期"), this);
    auto* kindLabel = new QLabel(QStringLiteral("排課類別"), this);
    query->addWidget(dateLabel, 0, 0);
    query->addWidget(dateBox, 0, 1);
    query->addWidget(calendarButton, 0, 2);
    query->addWidget(kindLabel, 1, 0);
    query->addWidget(kindBox, 1, 1);
    query->addWidget(kindButton, 1, 2);
    query->addWidget(searchButton, 0, 3, 2, 1);
    query->addWidget(keyboardButton, 0, 4, 2, 1);
    query->setColumnStretch(1, 1);
    root->addLayout(query);

    lessonList = new QTableWidget(0, 6, this);
    lessonList->setObjectName(QStringLiteral("grdlessons"));
    lessonList->setHorizontalHeaderLabels({QStringLiteral("排課單號"), QStringLiteral("排課序"),
                                           QStringLiteral("起時"), QStringLiteral("止時"),
                                           QStringLiteral("貨品名稱"), QStringLiteral("員工名稱")});
    lessonList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lessonList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lessonList->setSelectionMode(QAbstractItemView::SingleSelection);
    lessonList->verticalHeader()->setVisible(false);
    lessonList->verticalHeader()->setDefaultSectionSize(kTouch);
    lessonList->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    root->addWidget(lessonList, 1);

    auto* keys = new QHBoxLayout;
    firstButton = touchButton(this, "cmdtop", core::text(msg::firstRow));
    pageUpButton = touchButton(this, "cmdpgup", core::text(msg::pageUp));
    pageDownButton = touchButton(this, "cmdpgdn", core::text(msg::pageDown));
    lastButton = touchButton(this, "cmdend", core::text(msg::lastRow));
    okButton = touchButton(this, "cmdok", core::text(msg::ok));
    cancelButton = touchButton(this, "cmdcancel", core::text(msg::cancel));
    for (QPushButton* b : {firstButton, pageUpButton, pageDownButton, lastButton})
        keys->addWidget(b);
    keys->addStretch(1);
    keys->addWidget(okButton);
    keys->addWidget(cancelButton);
    root->addLayout(keys);

    // Worked out at each click, so it follows a resized window. A list 400 high shows 400 / 48 = 8
    // rows a page; the lower bound of 1 keeps the page keys moving in a very low one.
    const auto page = [this] { return std::max(1, lessonList->viewport()->height() / kTouch); };
    connect(firstButton, &QPushButton::clicked, this, [this] { moveTo(lessonList, 0); });
    connect(lastButton, &QPushButton::clicked, this,
            [this] { moveTo(lessonList, lessonList->rowCount() - 1); });
    connect(pageUpButton, &QPushButton::clicked, this,
            [this, page] { moveTo(lessonList, lessonList->currentRow() - page()); });
    connect(pageDownButton, &QPushButton::clicked, this,
            [this, page] { moveTo(lessonList, lessonList->currentRow() + page()); });
    connect(calendarButton, &QPushButton::clicked, this, &Csfront::pickDate);
    connect(kindButton, &QPushButton::clicked, this, &Csfront::pickKind);
    connect(searchButton, &QPushButton::clicked, this, &Csfront::search);
    connect(keyboardButton, &QPushButton::clicked, this, &Csfront::keyboard);
    connect(okButton, &QPushButton::clicked, this, &Csfront::book);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 600);

    links_.start(true);
    start();
}

// Remembers the box that last had the focus, because pressing the keyboard button can take the
// focus away from it. The event is only observed and goes on to the base class.
bool Csfront::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (watched == dateBox || watched == kindBox))
        lastField_ = static_cast<QLineEdit*>(watched);
    return Stdforms::eventFilter(watched, e);
}

void Csfront::pickDate()
{
    const QDate shown = QDate::fromString(dateBox->text().trimmed(), Qt::ISODate);
    const auto d = framework::openForm(QStringLiteral("calendar"), {shown}, this);
    const QDate picked = d ? QDate::fromString(d->trimmed(), Qt::ISODate) : QDate();
    // A closed calendar or an answer that is no ISO date leaves the date box as it was.
    if (picked.isValid())
        dateBox->setText(picked.toString(Qt::ISODate));
}

void Csfront::pickKind()
{
    const std::optional<QString> kind = pickScheduleKind(session(), this);
    // The answer NOSHOW is treated like no choice, and the box keeps its text.
    if (!kind || kind->trimmed().isEmpty() || kind->trimmed() == u"NOSHOW")
        return;
    kindBox->setText(kind->trimmed());
    // Gaining the focus also makes this box the keyboard's target, through eventFilter().
    kindBox->setFocus();
}

void Csfront::keyboard()
{
    // Before either box has had the focus, the keyboard edits the kind.
    QLineEdit* target = lastField_ ? lastField_ : kindBox;
    const auto answer =
        framework::openForm(QStringLiteral("kvkeyboard"), {target->text(), false}, this);
    if (answer)
        target->setText(answer->trimmed());
}

void Csfront::search()
{
    const QDate date = QDate::fromString(dateBox->text().trimmed(), Qt::ISODate);
    std::vector<Lesson> found;
    // A date that does not read skips the query and ends in the same "no data" message as a day
    // without lessons.
    if (date.isValid())
        found = lessonsOfDate(session().connection(), date, kindBox->text());
    // Returns before anything is replaced, so after an empty search the earlier list stays and
    // still matches `lessons_`.
    if (found.empty()) {
        core::msgbox(core::text(msg::noData));
        return;
    }
    lessons_ = std::move(found);
    // Dropping to no rows first clears the old cells and the old selection.
    lessonList->setRowCount(0);
    lessonList->setRowCount(int(lessons_.size()));
    for (int r = 0; r < int(lessons_.size()); ++r) {
        const Lesson& l = lessons_[std::size_t(r)];
        const QStringList cells{l.tradeno.trimmed(),  QString::number(l.pkno),
                                l.btime.trimmed(),    l.etime.trimmed(),
                                l.goodname.trimmed(), l.salesname.trimmed()};
        for (int col = 0; col < int(cells.size()); ++col)
            lessonList->setItem(r, col, new QTableWidgetItem(cells.at(col)));
    }
    // Selects the first lesson, so OK has a row to book without a further touch.
    moveTo(lessonList, 0);
}

// Runs in a fixed order: points test, lesson, bill, save, delivery. Every return before the save
// leaves the store unchanged and the window open.
void Csfront::book()
{
    links_.points.retest();
    db::Connection& c = session().connection();
    const bool cloud = core::markChar(marks::cloud_point_wizard) == u'1';
    QString ctmno, kind;
    Decimal balance;
    {
        // The cursor lives in its own block, so it is gone before the connection is used for the
        // lesson and the save.
        auto cur = c.query("SELECT ctmno, vipkind, pointqty FROM vipcnast WHERE vipno = ?",
                           {card_.toStdString()});
        if (!cur->next()) {
            core::msgbox(core::text(msg::noSuchCardBox));
            return;
        }
        ctmno = QString::fromStdString(db::asText(cur->value(0)));
        kind = QString::fromStdString(db::asText(cur->value(1)));
        balance = db::asDecimal(cur->value(2));
    }
    if (!cloud) {
        // In chip-card mode the stored balance does not count: it is taken as 0, so only a card of
        // the exempt kind passes the next test.
        if (chipCardMode())
            balance = Decimal();
        // Asks only for something above 0, not for the lesson's price: a balance of 0.5 passes for
        // a lesson costing 1, while 0 is refused.
        if (balance.sign() <= 0 && !isExemptKind(kind)) {
            core::msgbox(core::text(msg::noPointsLeftBox));
            return;
        }
    } else {
        if (!links_.points.isUp()) {
            core::msgbox(core::text(msg::cloudDeductFailedBox));
            return;
        }
        // The total is fetched here but tested only after the card kind, so when both look-ups
        // fail the user sees the channel message.
        const std::optional<Decimal> total = getcgpoint(card_);
        // centralCardKind() needs this handle; it is opened only when none is held yet.
        if (core::globals()._xclooudctmconnid.value_or(odbc::kNoLink) <= 0)
            openCentralLookups();
        const std::optional<QString> central = centralCardKind(card_);
        if (!central) {
            core::msgbox(core::text(sync::msg::channelFailed));
            return;
        }
        if (!total) {
            core::msgbox(core::text(msg::cloudDeductFailedBox));
            return;
        }
        // Exemption goes by the central card kind here, not by the local `kind` read above.
        if (total->sign() <= 0 && !isExemptKind(*central)) {
            core::msgbox(core::text(msg::noPointsLeftBox));
            return;
        }
    }
    // Comes after the points test, so a card without points is told so even when no lesson is
    // listed. With no row selected the button does nothing.
    const int row = lessonList->currentRow();
    if (lessons_.empty() || row < 0 || row >= int(lessons_.size()))
        return;

    // `guard` starts as None and stays so for a central balance, in chip-card mode and for an
    // exempt card; only a plain local balance is tested again in the save.
    AttendanceBill bill;
    bill.source = kCounterSource;
    bill.vipno = card_;
    bill.ctmno = ctmno;
    bill.imaxno = 1;
    bill.pointsLinkUp = cloud && links_.points.isUp();
    // The `false` keeps the start and end times as the line's span even for a lesson without a
    // start, where the kiosk would show the remark.
    AttendanceLine line = lineOfLesson(c, lessons_[std::size_t(row)], false);
    line.lineNo = Decimal(1);
    line.pkno = 1;
    bill.lines.push_back(line);
    // Dated at the moment of booking. The date box only chooses which lessons are listed, so a
    // lesson of another day still gives a bill of the current business date.
    bill.dating = billDating();
    // Checked again in the save with the card held: another workstation may have spent
    // the card's last points since the check above.
    if (!cloud && !chipCardMode() && !isExemptKind(kind))
        bill.guard = BalanceGuard::PointsLeft;
    const SavedAttendance saved = saveAttendance(c, bill, unconfirmed_ ? &*unconfirmed_ : nullptr);
    // Cleared only after the call, which was given a pointer into it. If the answer is lost again,
    // the new result is put in its place below.
    unconfirmed_.reset();
    // The guard refused inside the transaction, so nothing is stored; the window stays open.
    if (saved.result == SavedAttendance::Result::Short) {
        core::msgbox(saved.refusal);
        return;
    }
    if (saved.result == SavedAttendance::Result::Unconfirmed) {
        // Whether the bill is stored is not known yet: the window stays, and its next OK
        // asks the store before anything is saved again.
        core::insertlog(windowTitle(), QString(), QStringLiteral("UNCONFIRMED"), {}, saved.cause,
                        {});
        unconfirmed_ = saved;
        core::msgbox(saved.cause);
        return;
    }
    // NoNumber and Failed are left here. Unlike the two cases above, they close the window as
    // rejected.
    if (!saved.stored()) {
        core::insertlog(windowTitle(), QString(), QStringLiteral("REVERT"), {}, saved.cause, {});
        core::msgbox(core::text(msg::courseFailed));
        reject();
        return;
    }
    // The bill is already stored at this point. A failed delivery only warns, because the rows
    // stay in the outbox for a later try, and the check-in still ends as done.
    if (bill.pointsLinkUp && !deliverOutbox(c, links_, windowTitle()))
        core::msgbox(core::text(msg::cloudUpdateFailed));
    core::msgbox(core::text(msg::courseDone));
    accept();
}

void registerCsfront()
{
    framework::registerFormClass<Csfront>(QStringLiteral("csfront"));
}

} // namespace memberpos::courses
