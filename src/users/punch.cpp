/*
 * Turns button presses into rows of the attendance table tsclasslog and mirrors them in a list on
 * screen. The free functions do the database work: each event opens a transaction, lets
 * latestRecord choose the record, writes it and answers with a PunchOutcome. The form sits on top:
 * a button's slot identifies the person, takes a moment, calls the matching event function and
 * turns the outcome into a message and a change to rows_. The constructor fills rows_ from the
 * table; after that addRow and removeRows edit it in memory, and showRows has to follow before the
 * grid shows the change.
 */
#include "users/punch.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "masters/possch_pickers.h"
#include "masters/sales_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "users/clock.h"
#include "users/messages.h"
#include "users/settings_positions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::users {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Dates are bound as ISO text, 2024-03-05 for example, the same form dateOf parses, so a date read
// from a record can be bound again to find that record.
std::string dateKey(const QDate& d)
{
    return d.toString(Qt::ISODate).toStdString();
}

// Text that is not an ISO date, the empty text included, gives an invalid QDate rather than an
// error.
QDate dateOf(const db::Value& v)
{
    return QDate::fromString(QString::fromStdString(db::asText(v)), Qt::ISODate);
}

// Trimmed at both ends, so that a blank-padded time compares equal to a plain one and isEmpty()
// can stand for "not punched yet".
QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

// Reads the hour from the first two characters and the minutes from the fourth and fifth, without
// looking at the separator: '09:30' gives 9 * 60 + 30 = 570. Characters that are no number count
// as 0, so an empty time is taken as midnight.
int minutesOf(const QString& hhmm)
{
    const QString t = hhmm.trimmed();
    return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

// A record as the events find it: the fields that tell it apart and its state.
struct Record {
    QDate datadate;
    QString mtime;
    QString mltime;
    QString ovmtime;
    QDate datadate2;
};

// The person's records meeting `where` (with its parameters after the staff number), the
// latest clock-in first: the latest clock-in date, and among those the latest time.
std::optional<Record> latestRecord(db::Connection& c, const std::string& salesno,
                                   const std::string& where, std::vector<db::Value> params)
{
    // `where` becomes part of the SQL text, so its values have to come through params, in the
    // order of their question marks; the staff number's mark stands before them.
    params.insert(params.begin(), salesno);
    auto cur = c.query("SELECT datadate, mtime, mltime, ovmtime, datadate2 FROM tsclasslog "
                       "WHERE salesno = ? AND " +
                           where,
                       params);
    std::optional<Record> latest;
    while (cur->next()) {
        Record r{dateOf(cur->value(0)), textOf(cur->value(1)), textOf(cur->value(2)),
                 textOf(cur->value(3)), dateOf(cur->value(4))};
        // The date decides first and the time only within one date: today 08:00 beats yesterday
        // 22:00. Times compare as text, which is chronological because punchTime pads the hour
        // with a zero. On a full tie the row read first stays.
        if (!latest || std::pair(r.datadate, r.mtime) > std::pair(latest->datadate, latest->mtime))
            latest = r;
    }
    // Empty when no row met the clause. That refuses every event except clock-in, where it is the
    // condition for going on.
    return latest;
}

// The cut comes before the trimming, so blanks that the cut leaves at the end go too. The events,
// staffName, addRow and removeRows all pass numbers through here, which is what makes their
// comparisons agree.
std::string staffKey(const QString& salesno)
{
    // Stored texts carry no trailing blanks.
    QString s = core::rightTrimmed(salesno.left(masters::kSalesnoWidth));
    return s.toStdString();
}

// The clause that finds one record again for its update.
const char* const kSameRecord = " WHERE salesno = ? AND datadate = ? AND mtime = ? AND mltime = ?"
                                " AND ovmtime = ? AND ovmltime = ''";

// The values must keep the order of the question marks in kSameRecord. They are the ones
// latestRecord read, so the update finds the row only while its clock-in, clock-out and overtime
// start still hold them and its overtime has not ended.
std::vector<db::Value> sameRecord(const std::string& salesno, const Record& r)
{
    return {salesno, dateKey(r.datadate), r.mtime.toStdString(), r.mltime.toStdString(),
            r.ovmtime.toStdString()};
}

// In an UPDATE the SET marks stand before those of the WHERE clause, so the new values go in `a`
// and the identifying ones in `b`.
std::vector<db::Value> concat(std::vector<db::Value> a, const std::vector<db::Value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// --- the rules ----------------------------------------------------------------------------

Decimal hoursBetween(const QDate& fromDate, const QString& fromTime, const QDate& toDate,
                     const QString& toTime, int decimals)
{
    // The day difference carries a shift across midnight: 22:30 to 06:15 the next day is 1 * 1440
    // + 375 - 1350 = 465 minutes. An end before the start gives a negative figure.
    const std::int64_t minutes =
        fromDate.daysTo(toDate) * 24 * 60 + minutesOf(toTime) - minutesOf(fromTime);
    // The minutes stay whole up to this one division, so rounding happens once: 465 minutes are
    // 7.75 hours at two decimals and 7.8 at one.
    return (Decimal(minutes) / Decimal(60)).round(decimals);
}

// Seconds are dropped, not rounded: 08:59:59 becomes 08:59. minutesOf depends on this fixed
// five-character form, and so does ordering times as text.
QString punchTime(const QDateTime& moment)
{
    return moment.time().toString(QStringLiteral("HH:mm"));
}

QString staffName(db::Connection& c, const QString& salesno)
{
    const auto name =
        c.scalar("SELECT salesname FROM sales WHERE salesno = ?", {staffKey(salesno)});
    return name ? textOf(*name) : QString();
}

std::vector<WorkRow> workList(db::Connection& c, const QDate& today)
{
    std::vector<WorkRow> rows;
    auto cur = c.query("SELECT salesno, mtime, mltime, ovmtime, ovmltime FROM tsclasslog "
                       "WHERE datadate = ?",
                       {dateKey(today)});
    while (cur->next()) {
        const QString mltime = textOf(cur->value(2));
        const QString ovmtime = textOf(cur->value(3));
        const QString ovmltime = textOf(cur->value(4));
        WorkRow row;
        row.salesno = textOf(cur->value(0));
        // A record without a clock-out is at work, whatever its overtime fields hold. Once clocked
        // out it is listed only between overtime start and overtime end: out at 18:00 with
        // overtime from 18:30 shows as overtime since 18:30, while the same record without
        // overtime, or with overtime ended, is skipped.
        if (mltime.isEmpty()) {
            row.mtime = textOf(cur->value(1));
        } else if (!ovmtime.isEmpty() && ovmltime.isEmpty()) {
            row.overtime = true;
            row.mtime = ovmtime;
        } else {
            continue;
        }
        rows.push_back(row);
    }
    // In the order the states began, as the events would have added them.
    std::stable_sort(rows.begin(), rows.end(), [](const WorkRow& a, const WorkRow& b) {
        return std::pair(a.mtime, a.salesno) < std::pair(b.mtime, b.salesno);
    });
    // Names are looked up after the loop above has read its cursor to the end, one query for each
    // row; they play no part in the order.
    for (WorkRow& row : rows)
        row.salesname = staffName(c, row.salesno);
    return rows;
}

PunchOutcome punchIn(db::Connection& c, const QString& salesno, const QDateTime& moment,
                     const QString& shift)
{
    const std::string no = staffKey(salesno);
    const QDate today = moment.date();
    db::Transaction t(c);
    // Only an open record of today refuses. One left open yesterday does not stand in the way of a
    // new clock-in, and punchOut will then choose the newer of the two.
    if (latestRecord(c, no, "mltime = '' AND datadate = ?", {dateKey(today)}))
        return PunchOutcome::AlreadyIn;
    // The shift as sales keep it: its first 10 positions, never half a character.
    const std::string schno = text::big5Cut(shift.toStdString(), masters::kSchnoWidth);
    // The fields of the later events are left to the table's defaults. The look-ups compare mltime
    // and ovmltime with '', which NULL never equals, so the new record counts as open only if
    // those defaults are the empty text.
    c.exec("INSERT INTO tsclasslog (salesno, datadate, mtime, schno) VALUES (?, ?, ?, ?)",
           {no, dateKey(today), punchTime(moment).toStdString(), schno});
    t.commit();
    return PunchOutcome::Done;
}

PunchOutcome punchOut(db::Connection& c, const QString& salesno, const QDateTime& moment)
{
    const std::string no = staffKey(salesno);
    const QDate day = moment.date();
    const QString time = punchTime(moment);
    db::Transaction t(c);
    // The day before is included so that a night shift can be closed after midnight: pressed on
    // the 5th at 06:15, it also finds a clock-in of the 4th. With open records on both days the
    // later one is closed and the older stays open.
    const std::optional<Record> r = latestRecord(c, no, "mltime = '' AND datadate IN (?, ?)",
                                                 {dateKey(day), dateKey(day.addDays(-1))});
    if (!r)
        return PunchOutcome::NotIn;
    const Decimal hours = hoursBetween(r->datadate, r->mtime, day, time, 2);
    // datadate2 takes the day of the clock-out, which can differ from datadate. overtimeIn finds
    // the record by it and overtimeOut counts its hours from it, so it has to be written together
    // with mltime.
    c.exec(std::string("UPDATE tsclasslog SET mltime = ?, datadate2 = ?, mhour = ?") + kSameRecord,
           concat({time.toStdString(), dateKey(day), hours}, sameRecord(no, *r)));
    t.commit();
    return PunchOutcome::Done;
}

PunchOutcome overtimeIn(db::Connection& c, const QString& salesno, const QDateTime& moment)
{
    const std::string no = staffKey(salesno);
    db::Transaction t(c);
    // Looked up by the day of the clock-out, not of the clock-in, so a shift begun yesterday and
    // ended this morning can still go into overtime today.
    const std::optional<Record> r = latestRecord(
        c, no, "mltime <> '' AND datadate2 = ? AND ovmltime = ''", {dateKey(moment.date())});
    if (!r)
        return PunchOutcome::NotOut;
    // The query lets a record with running overtime through on purpose of this test; filtered out
    // there, it would be answered with NotOut instead.
    if (!r->ovmtime.isEmpty())
        return PunchOutcome::OvertimeRunning;
    // The clause is matched with the empty ovmtime just read, so a start time already stored is
    // not overwritten.
    c.exec(std::string("UPDATE tsclasslog SET ovmtime = ?") + kSameRecord,
           concat({punchTime(moment).toStdString()}, sameRecord(no, *r)));
    t.commit();
    return PunchOutcome::Done;
}

PunchOutcome overtimeOut(db::Connection& c, const QString& salesno, const QDateTime& moment)
{
    const std::string no = staffKey(salesno);
    const QDate day = moment.date();
    const QString time = punchTime(moment);
    db::Transaction t(c);
    // The clause does not ask about mltime or ovmtime, so a record still at work, or clocked out
    // without overtime, is found as well and answered below with OvertimeNotBegun. NotIn remains
    // for a person with no such record on either day.
    const std::optional<Record> r = latestRecord(c, no, "ovmltime = '' AND datadate IN (?, ?)",
                                                 {dateKey(day), dateKey(day.addDays(-1))});
    if (!r)
        return PunchOutcome::NotIn;
    if (r->ovmtime.isEmpty())
        return PunchOutcome::OvertimeNotBegun;
    // No date is stored for the overtime start; datadate2 serves, because overtimeIn accepts a
    // record only on its clock-out day. Overtime from 23:30 to 00:45 is 1440 + 45 - 1410 = 75
    // minutes, 1.25 hours, stored as 1.3.
    const Decimal hours = hoursBetween(r->datadate2, r->ovmtime, day, time, 1);
    c.exec(std::string("UPDATE tsclasslog SET ovmltime = ?, ovmhour = ?, datadate3 = ?") +
               kSameRecord,
           concat({time.toStdString(), hours, dateKey(day)}, sameRecord(no, *r)));
    t.commit();
    return PunchOutcome::Done;
}

// --- the form -----------------------------------------------------------------------------

namespace {

QPushButton* touchButton(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without focus and without auto-default, Enter in the dialog does not press one of these
    // buttons, which could otherwise punch for somebody unasked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(52);
    return b;
}

} // namespace

Punch::Punch(QWidget* parent) : Stdforms(QStringLiteral("punch"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::punchTitle));
    pxytype = 5;
    // The form's own set of open tables: shared, deleted rows hidden, the settings' date
    // layout; the business date chosen at login stays as it is.
    core::RuntimeOptions options = core::runtimeOptions();
    core::init(2, &options);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The dialog takes the size its layout asks for and cannot be resized, so the fixed sizes
    // given to the list and the buttons below decide how large the form is.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // The dot in the `.QFrame` rule below limits the border to QFrame itself; labels and the table
    // derive from QFrame and would get the border too without it.
    auto* frame = new QFrame(this);
    // Unnamed, so that the adjust program reaches the controls by their own names.
    frame->setStyleSheet(QStringLiteral(
        ".QFrame { border: 2px solid #2f6fb8; border-radius: 10px; }"
        "QLabel { font-size: 20px; color: #1d3557; }"
        "QLabel#title { font-size: 32px; font-weight: bold; }"
        "QLineEdit { font-size: 20px; padding: 2px 6px; min-height: 36px; }"
        "QTableWidget { font-size: 20px; }"
        "QHeaderView::section { font-size: 18px; padding: 4px; }"
        "QPushButton { font-size: 22px; border: 1px solid #6b88b3; border-radius: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9e5f5);"
        " color: #1d3557; padding: 0 10px; }"
        "QPushButton:pressed { background: #9fbbe3; }"));
    outer->addWidget(frame);
    auto* body = new QVBoxLayout(frame);
    body->setContentsMargins(20, 14, 20, 18);
    body->setSpacing(10);

    title = new QLabel(core::text(msg::punchTitle), frame);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    body->addWidget(title);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(core::text(msg::punchBusinessDate), frame);
    businessDate = new QLineEdit(frame);
    businessDate->setObjectName(QStringLiteral("businessdate"));
    businessDate->setReadOnly(true);
    businessDate->setFocusPolicy(Qt::NoFocus);
    // Set once, as the form opens. The events do not use this date: they stamp the day of
    // punchNow().
    businessDate->setText(
        text::formatDate(core::globals()._xtoday, core::markChar(marks::date_type)));
    businessDate->setFixedWidth(180);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(businessDate);
    dateRow->addStretch(1);
    body->addLayout(dateRow);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(16);
    body->addLayout(middle);

    auto* listSide = new QVBoxLayout;
    list = new QTableWidget(0, 4, frame);
    list->setObjectName(QStringLiteral("grid1"));
    list->setHorizontalHeaderLabels({core::text(msg::punchColSalesno),
                                     core::text(msg::punchColName), core::text(msg::punchColState),
                                     core::text(msg::punchColStart)});
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(44);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 170);
    list->setColumnWidth(2, 100);
    list->setFixedSize(560, 360);
    listSide->addWidget(list);
    auto* paging = new QHBoxLayout;
    topbtn = touchButton("topbtn", msg::listFirst, frame);
    pgupbtn = touchButton("pgupbtn", msg::listPageUp, frame);
    pgdnbtn = touchButton("pgdnbtn", msg::listPageDown, frame);
    endbtn = touchButton("endbtn", msg::listLast, frame);
    for (QPushButton* b : {topbtn, pgupbtn, pgdnbtn, endbtn})
        paging->addWidget(b);
    listSide->addLayout(paging);
    middle->addLayout(listSide);

    auto* events = new QVBoxLayout;
    events->setSpacing(12);
    inbtn = touchButton("inbtn", msg::punchClockIn, frame);
    outbtn = touchButton("outbtn", msg::punchClockOut, frame);
    ovstartbtn = touchButton("ovstartbtn", msg::punchOvertimeStart, frame);
    ovendbtn = touchButton("ovendbtn", msg::punchOvertimeEnd, frame);
    closebtn = touchButton("closebtn", msg::punchClose, frame);
    for (QPushButton* b : {inbtn, outbtn, ovstartbtn, ovendbtn}) {
        b->setMinimumSize(190, 72);
        events->addWidget(b);
    }
    events->addStretch(1);
    closebtn->setMinimumSize(190, 52);
    events->addWidget(closebtn);
    middle->addLayout(events);

    connect(inbtn, &QPushButton::clicked, this, &Punch::clockIn);
    connect(outbtn, &QPushButton::clicked, this, &Punch::clockOut);
    connect(ovstartbtn, &QPushButton::clicked, this, &Punch::overtimeStart);
    connect(ovendbtn, &QPushButton::clicked, this, &Punch::overtimeEnd);
    connect(topbtn, &QPushButton::clicked, this, [this] { goRow(0); });
    connect(pgupbtn, &QPushButton::clicked, this,
            [this] { goRow(list->currentRow() - pageRows()); });
    connect(pgdnbtn, &QPushButton::clicked, this,
            [this] { goRow(list->currentRow() + pageRows()); });
    connect(endbtn, &QPushButton::clicked, this, [this] { goRow(int(rows_.size()) - 1); });
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);

    // The table is not read again for the list after this, so a record changed from elsewhere
    // shows up only when the form is opened anew.
    rows_ = workList(session().connection(), punchNow().date());
    showRows();
    adjustSize();
    start();
}

int Punch::pageRows() const
{
    // The lower bounds of 1 keep a section size of 0 from dividing by zero and a very low viewport
    // from making the page buttons stand still. A viewport of 310 pixels with rows of 44 gives a
    // page of 7.
    const int rowHeight = std::max(1, list->verticalHeader()->defaultSectionSize());
    return std::max(1, list->viewport()->height() / rowHeight);
}

void Punch::goRow(int row)
{
    // Has to come before the clamp: without rows the upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow. Otherwise a step past either end stops at the
    // first or last row.
    if (rows_.empty())
        return;
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    list->setCurrentCell(row, 0);
}

// Rebuilds the grid from rows_ and puts the selection back on the first row. The four events end
// here even when refused or cancelled, so the list looks the same after each of them.
void Punch::showRows()
{
    list->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const WorkRow& r = rows_[std::size_t(i)];
        const QString cells[] = {r.salesno, r.salesname,
                                 core::text(r.overtime ? msg::punchInOvertime : msg::punchAtWork),
                                 r.mtime};
        // The table owns the items and deletes the one a new item replaces, so refilling needs no
        // clean-up.
        for (int col = 0; col < 4; ++col)
            list->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    goRow(0);
}

void Punch::addRow(const QString& salesno, bool overtime, const QString& since)
{
    // The number is kept in its staffKey form, which removeRows compares with. The row is not
    // sorted in: a state that has just begun belongs at the end of a list ordered by start time.
    rows_.push_back({QString::fromStdString(staffKey(salesno)),
                     staffName(session().connection(), salesno), overtime, since});
}

void Punch::removeRows(const QString& salesno, bool overtime)
{
    const QString no = QString::fromStdString(staffKey(salesno));
    // The state has to match as well as the person, so a clock-out leaves an overtime row of
    // another record alone. Finding nothing is no error: a shift begun yesterday is not loaded by
    // workList and yet can be clocked out.
    std::erase_if(rows_,
                  [&](const WorkRow& r) { return r.salesno == no && r.overtime == overtime; });
}

QString Punch::identify()
{
    const bool withPassword = core::markChar(marks::counter_auth_mode) == QLatin1Char('1');
    const std::optional<QString> answer = framework::openForm(
        withPassword ? QStringLiteral("chklogin2") : QStringLiteral("chklogin3"), {}, this);
    // A cancelled dialog and a blank answer both become the empty text, the one test the events
    // make. Any other answer is passed on untrimmed; staffKey cuts it later.
    return answer && !answer->trimmed().isEmpty() ? *answer : QString();
}

void Punch::greet(const core::Message& event, const QString& salesno, const QDateTime& moment)
{
    const QString date = text::formatDate(moment.date(), core::markChar(marks::date_type));
    // All three texts go in with one arg() call, so a name that happens to contain a percent sign
    // and a digit is not taken for a placeholder.
    core::msgbox(
        core::text(event).arg(staffName(session().connection(), salesno), date, punchTime(moment)));
}

void Punch::clockIn()
{
    const QString salesno = identify();
    if (salesno.isEmpty()) {
        core::msgbox(core::text(msg::punchNobodyIn));
        showRows();
        return;
    }
    // One moment serves the record, the list and the message, so the three agree even if the
    // minute changes in between.
    const QDateTime moment = punchNow();
    const PunchOutcome outcome =
        punchIn(session().connection(), salesno, moment, core::globals()._xschno);
    if (outcome == PunchOutcome::AlreadyIn) {
        core::msgbox(core::text(msg::punchAlreadyIn));
    } else {
        addRow(salesno, false, punchTime(moment));
        greet(msg::punchClockedIn, salesno, moment);
    }
    showRows();
}

void Punch::clockOut()
{
    // Taken before identify() opens its dialog; below it, the time spent there would count into
    // the hours.
    const QDateTime moment = punchNow();
    const QString salesno = identify();
    if (salesno.isEmpty()) {
        core::msgbox(core::text(msg::punchNobodyOut));
        showRows();
        return;
    }
    // Done before the outcome is known, so a refused clock-out clears it too. clockIn passes this
    // same global as the shift, so the next clock-in stores an empty shift unless it has been set
    // again.
    core::globals()._xschno.clear();
    if (punchOut(session().connection(), salesno, moment) == PunchOutcome::NotIn) {
        core::msgbox(core::text(msg::punchNotIn));
    } else {
        removeRows(salesno, false);
        greet(msg::punchClockedOut, salesno, moment);
    }
    showRows();
}

void Punch::overtimeStart()
{
    const QString salesno = identify();
    if (salesno.isEmpty()) {
        core::msgbox(core::text(msg::punchNobodyOvertimeStart));
        showRows();
        return;
    }
    const QDateTime moment = punchNow();
    switch (overtimeIn(session().connection(), salesno, moment)) {
    case PunchOutcome::NotOut:
        core::msgbox(core::text(msg::punchNotOut));
        break;
    case PunchOutcome::OvertimeRunning:
        core::msgbox(core::text(msg::punchInOvertimeAlready));
        break;
    default:
        // No at-work row is removed here: overtime needs a record already clocked out, and
        // clockOut has taken that row away.
        addRow(salesno, true, punchTime(moment));
        greet(msg::punchOvertimeStarted, salesno, moment);
        break;
    }
    showRows();
}

void Punch::overtimeEnd()
{
    const QDateTime moment = punchNow();
    const QString salesno = identify();
    if (salesno.isEmpty()) {
        core::msgbox(core::text(msg::punchNobodyOvertimeEnd));
        showRows();
        return;
    }
    core::globals()._xschno.clear();
    switch (overtimeOut(session().connection(), salesno, moment)) {
    case PunchOutcome::NotIn:
        core::msgbox(core::text(msg::punchNotIn));
        break;
    case PunchOutcome::OvertimeNotBegun:
        core::msgbox(core::text(msg::punchNoOvertime));
        break;
    default:
        // Takes away the row that overtimeStart added, or that workList loaded as overtime; the
        // two refusals above leave the list as it is.
        removeRows(salesno, true);
        greet(msg::punchOvertimeEnded, salesno, moment);
        break;
    }
    showRows();
}

} // namespace memberpos::users
