#include "booking/gateevent.h"

#include "booking/settings_positions.h"
#include "booking/timeofday.h"
#include "core/docnumbers.h"
#include "core/heldlock.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "database/sys_tables.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
#include "ledger/savecheck.h"
#include "platform/db/insertrow.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "points/settings_positions.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace memberpos::booking {

namespace marks = core::marks;
using text::Decimal;

namespace {

std::function<QDateTime()>& clockHook()
{
    static std::function<QDateTime()> hook;
    return hook;
}

// Amounts compared as their fixed-point values.
bool below(const Decimal& a, const Decimal& b)
{
    return a.raw() < b.raw();
}

// --- settings -----------------------------------------------------------------------------

Decimal number(core::MarkPos at)
{
    return core::settingNumber(core::mark(at));
}

int wholeNumber(core::MarkPos at)
{
    return static_cast<int>(number(at).truncate(0).toInt());
}

QString kindSetting(core::MarkPos at)
{
    return core::markText(at);
}

int qtyDecimals()
{
    const QChar d = core::markChar(marks::qty_decimals);
    return d.isDigit() ? d.digitValue() : 0;
}

struct Slot {
    core::MarkPos kind, from, to;
};
constexpr Slot kSlots[] = {
    {marks::gate_class1, marks::gate_class1_from, marks::gate_class1_to},
    {marks::gate_class2, marks::gate_class2_from, marks::gate_class2_to},
    {marks::gate_class3, marks::gate_class3_from, marks::gate_class3_to},
    {marks::gate_class4, marks::gate_class4_from, marks::gate_class4_to},
    {marks::gate_class5, marks::gate_class5_from, marks::gate_class5_to},
};

// True when the kind's restricted window (the first slot of that kind) holds `minute`.
// A window whose start is later than its end runs over midnight.
bool restricted(const QString& kind, int minute)
{
    for (const Slot& s : kSlots) {
        const QString slotKind = kindSetting(s.kind);
        if (slotKind.isEmpty() || slotKind != kind)
            continue;
        const auto from = minuteOfDay(core::mark(s.from));
        const auto to = minuteOfDay(core::mark(s.to));
        if (!from || !to)
            return false;
        if (*from <= *to)
            return minute >= *from && minute <= *to;
        return minute >= *from || minute <= *to;
    }
    return false;
}

// --- the store ----------------------------------------------------------------------------

bool lite(db::Connection& c)
{
    return c.engine() == db::Engine::Sqlite;
}

// The row identity of a table without a key: SQLite's rowid, PostgreSQL's ctid.
std::string identity(db::Connection& c)
{
    return lite(c) ? "rowid" : "ctid::text";
}

std::string byIdentity(db::Connection& c)
{
    return lite(c) ? "rowid = ?" : "ctid = ?::tid";
}

std::string iso(const QDate& d)
{
    return d.toString(Qt::ISODate).toStdString();
}

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

struct Card {
    bool found = false;
    bool hasKind = false; // a temporary card whose member card is gone has none
    QString vipno;        // the member card
    QString tvipno;       // the temporary card's own number
    QString ctmno, ctmname, photo, kind, source;
    Decimal balance;
};

bool readMemberCard(db::Connection& c, const std::string& vipno, const QDate* validOn, Card& card)
{
    std::string sql = "SELECT v.vipno, v.ctmno, v.pointqty, v.vipkind, coalesce(m.ctmname, ''), "
                      "coalesce(m.photo01, '') FROM vipcnast v LEFT JOIN ctm m ON m.ctmno = "
                      "v.ctmno WHERE v.vipno = ?";
    std::vector<db::Value> params{vipno};
    if (validOn) {
        // A blank date is no bound: a card opened without validity dates is valid on
        // every date, as everywhere else a blank end date means no end.
        sql += " AND (v.batvdate = '' OR v.batvdate <= ?) AND (v.eatvdate = '' OR v.eatvdate >= ?)";
        params.emplace_back(iso(*validOn));
        params.emplace_back(iso(*validOn));
    }
    auto r = c.query(sql + " LIMIT 1", params);
    if (!r->next())
        return false;
    // Card and member as their tables hold them: they are written on the visit and the note.
    card.vipno = core::storedNumber(QString::fromStdString(db::asText(r->value(0))));
    card.ctmno = core::storedNumber(QString::fromStdString(db::asText(r->value(1))));
    card.balance = db::asDecimal(r->value(2));
    card.kind = textOf(r->value(3));
    card.ctmname = textOf(r->value(4));
    card.photo = textOf(r->value(5));
    card.hasKind = true;
    return true;
}

Card findCard(db::Connection& c, const std::string& number, const QDate& date)
{
    Card card;
    if (readMemberCard(c, number, &date, card)) {
        card.found = true;
        card.source = QStringLiteral("開卡資料");
        return card;
    }
    auto r = c.query("SELECT vipno FROM tcard WHERE tvipno = ? AND batvdate <= ? AND eatvdate >= "
                     "? LIMIT 1",
                     {number, iso(date), iso(date)});
    if (!r->next())
        return card;
    const std::string member = db::asText(r->value(0));
    card.found = true;
    card.source = QStringLiteral("臨時卡資料");
    card.tvipno = QString::fromStdString(number).trimmed();
    if (!readMemberCard(c, member, nullptr, card)) {
        card.vipno = core::storedNumber(QString::fromStdString(member));
        card.hasKind = false;
    }
    return card;
}

struct Visit {
    db::Value id;
    QDate indate;
    QString mtime;
    QString fstatus;
};

std::vector<Visit> visits(db::Connection& c, const std::string& where,
                          const std::vector<db::Value>& params, const std::string& order)
{
    std::vector<Visit> out;
    auto r = c.query("SELECT " + identity(c) + ", indate, mtime, fstatus FROM mindata WHERE " +
                         where + (order.empty() ? std::string() : " ORDER BY " + order),
                     params);
    while (r->next()) {
        Visit v;
        v.id = r->value(0);
        v.indate = QDate::fromString(textOf(r->value(1)), Qt::ISODate);
        v.mtime = textOf(r->value(2));
        v.fstatus = textOf(r->value(3));
        out.push_back(std::move(v));
    }
    return out;
}

// The card's open visits dated `date` (and the day before when `dayBefore`), latest first.
std::vector<Visit> openVisits(db::Connection& c, const QString& vipno, const QDate& date,
                              bool dayBefore)
{
    const std::string card = vipno.toStdString();
    const std::string before = iso(dayBefore ? date.addDays(-1) : date);
    return visits(c, "vipno = ? AND indate IN (?, ?) AND outdate = ''", {card, iso(date), before},
                  "indate DESC, mtime DESC");
}

bool anyOpenVisit(db::Connection& c, const QString& vipno)
{
    return c
        .scalar("SELECT 1 FROM mindata WHERE vipno = ? AND outdate = '' LIMIT 1",
                {vipno.toStdString()})
        .has_value();
}

// The peak window of a date, minutes after that date's midnight; the first row of the
// date by month key and line counts. nullopt when there is none or it is no window.
std::optional<std::pair<int, int>> peakWindow(db::Connection& c, const QDate& date)
{
    auto r = c.query(
        "SELECT btime, etime FROM rhtimei WHERE datadate = ? ORDER BY monthno, line_no LIMIT 1",
        {iso(date)});
    if (!r->next())
        return std::nullopt;
    const auto from = minuteOfDay(textOf(r->value(0)));
    const auto to = minuteOfDay(textOf(r->value(1)));
    if (!from || !to || *to < *from)
        return std::nullopt;
    return std::make_pair(*from, *to);
}

// Minutes since an epoch, so that stays over midnight subtract plainly.
qint64 moment(const QDate& date, int minute)
{
    return date.toJulianDay() * 1440 + minute;
}

QString whole(const Decimal& d)
{
    return QString::fromStdString(d.round(0).toString(0));
}

struct TimedCharge {
    Decimal charge;
    qint64 normal = 0; // the visit's minutes not counted as peak minutes (useqty)
    qint64 peak = 0;   // useqty2
    QStringList trace;
};

TimedCharge timedCharge(db::Connection& c, const Visit& visit, const GateEvent& e, int decimals)
{
    TimedCharge t;
    const auto entryMinute = minuteOfDay(visit.mtime).value_or(0);
    const qint64 entry = moment(visit.indate, entryMinute);
    const qint64 exit = moment(e.date, e.minute);
    const int grace = wholeNumber(marks::timed_base_minutes);
    const qint64 graceEnd = entry + grace;
    const Decimal base = number(marks::timed_base_points);
    const int graceClock = static_cast<int>(((graceEnd % 1440) + 1440) % 1440);
    t.trace << QStringLiteral("計時") + clockText(graceClock) + QStringLiteral(":00");
    if (exit <= graceEnd) {
        t.charge = base.round(decimals);
        t.normal = exit - entry;
        t.trace << QStringLiteral("存入mindata_star")
                << QStringLiteral("填入mindata:使用時間%1尖峰時間:0/0,使用點數:%2")
                       .arg(t.normal)
                       .arg(whole(t.charge))
                << QStringLiteral("存入mindata_end");
        return t;
    }
    qint64 peak = 0;
    if (const auto w = peakWindow(c, visit.indate)) {
        const qint64 from = moment(visit.indate, w->first);
        const qint64 to = moment(visit.indate, w->second);
        peak = std::max<qint64>(0, std::min(exit, to) - std::max(graceEnd, from));
    }
    const qint64 normal = (exit - graceEnd) - peak;
    const Decimal stdRate = number(marks::timed_points_std);
    const Decimal peakRate = number(marks::timed_points_peak);
    Decimal charge = Decimal(static_cast<std::int64_t>(normal)) * stdRate +
                     Decimal(static_cast<std::int64_t>(peak)) * peakRate + base;
    const Decimal cap = number(marks::no_exit_max_points);
    if (!cap.isZero() && below(cap, charge))
        charge = cap;
    t.charge = charge.round(decimals);
    t.normal = normal + grace;
    t.peak = peak;
    t.trace << QStringLiteral("計時:入場未滿") + clockText(graceClock) + QStringLiteral(":00")
            << QStringLiteral("a點數:%1*%2+%3*%4+%5")
                   .arg(normal)
                   .arg(whole(stdRate))
                   .arg(peak)
                   .arg(whole(peakRate))
                   .arg(whole(base))
            << QStringLiteral("b點數:") + whole(charge) << QStringLiteral("存入mindata_star")
            << QStringLiteral("填入mindata:使用時間%1尖峰時間:%2/%3,使用點數:%4")
                   .arg(normal)
                   .arg(peak)
                   .arg(grace)
                   .arg(whole(t.charge))
            << QStringLiteral("存入mindata_end");
    return t;
}

enum class Kind { PerVisit, Timed, EntryIsExit, Other };

Kind kindOf(const Card& card)
{
    if (!card.hasKind)
        return Kind::Other;
    if (card.kind == kindSetting(marks::visit_card_class))
        return Kind::PerVisit;
    if (card.kind == kindSetting(marks::timed_card_class))
        return Kind::Timed;
    if (card.kind == kindSetting(marks::visit_exit_class))
        return Kind::EntryIsExit;
    return Kind::Other;
}

// The balance the door tests, shows and charges: the card's own, or its balance of the
// door's points goods (0 while it has no row; the charge makes the row).
bool byGoods()
{
    return core::markChar(marks::gate_deduct_by) == u'1';
}

QString deductGoods()
{
    return core::markText(marks::gate_deduct_goodno);
}

// An event that writes holds the card (ledger::heldBalance) as it reads the balance, so a
// deduction of another kind (the counter, a kiosk, the points desk), which does not wait
// for the doors' counter, cannot spend the same points before this event commits.
Decimal doorBalance(db::Connection& c, const Card& card, bool hold)
{
    if (hold)
        return ledger::heldBalance(c, byGoods() ? ledger::Balance::Goods : ledger::Balance::Card,
                                   card.vipno, deductGoods());
    if (!byGoods())
        return card.balance;
    const auto v = c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                            {card.vipno.toStdString(), deductGoods().toStdString()});
    return v ? db::asDecimal(*v) : Decimal();
}

// What an accepted event writes, decided before anything is written.
struct Plan {
    Kind kind = Kind::Other;
    Direction direction = Direction::Entry;
    bool freeReentry = false;
    Decimal charge;
    bool note = false;
    std::optional<Visit> deleteVisit; // entry-is-exit: the open visit it replaces
    std::optional<Visit> closeVisit;  // exit: the visit it closes
    TimedCharge timed;
};

} // namespace

QDateTime gateNow()
{
    const auto& hook = clockHook();
    return hook ? hook() : QDateTime::currentDateTime();
}

void setGateClock(std::function<QDateTime()> clock)
{
    clockHook() = std::move(clock);
}

namespace {

// What every step of one event reads, and what it found and decided.
struct EventRun {
    EventRun(db::Connection& connection, const GateEvent& event, GateResult& out)
        : c(connection), e(event), result(out)
    {
    }

    db::Connection& c;
    const GateEvent& e;
    GateResult& result;
    int decimals = qtyDecimals();
    bool overnight = core::markChar(marks::exit_overnight) == u'1';
    Card card;
    Plan plan;
    Decimal balance; // before this event
    QString when = clockText(e.minute);

    bool entry() const { return plan.direction == Direction::Entry; }
    bool automatic() const { return e.mode == GateMode::Automatic; }
};

// A door request says its direction; a typed card goes in unless it has a visit open.
Direction directionOf(EventRun& r)
{
    if (r.automatic())
        return r.e.letter == u'A' ? Direction::Entry : Direction::Exit;
    return openVisits(r.c, r.card.vipno, r.e.date, r.overnight).empty() ? Direction::Entry
                                                                        : Direction::Exit;
}

// A visit card pays each entry, unless it comes back within the free minutes of a paid
// entry of the day.
Refusal judgeVisitCard(EventRun& r)
{
    Plan& plan = r.plan;
    if (!r.entry())
        return r.automatic() && !anyOpenVisit(r.c, r.card.vipno) ? Refusal::NoOpenVisit
                                                                 : Refusal::None;
    const int free = wholeNumber(marks::visit_free_minutes);
    const auto today =
        visits(r.c, "vipno = ? AND indate = ?", {r.card.vipno.toStdString(), iso(r.e.date)}, {});
    plan.freeReentry = std::any_of(today.begin(), today.end(), [&](const Visit& v) {
        const auto m = minuteOfDay(v.mtime);
        return !v.fstatus.startsWith(u'*') && m && *m > r.e.minute - free;
    });
    plan.charge = plan.freeReentry ? Decimal() : number(marks::visit_points).round(r.decimals);
    plan.note = !plan.freeReentry && !plan.charge.isZero();
    if (!plan.freeReentry && below(r.balance, plan.charge))
        return Refusal::InsufficientPoints;
    return Refusal::None;
}

// A timed card enters with at least the base charge on it; it pays on the way out.
Refusal judgeTimedCard(EventRun& r)
{
    if (!r.entry())
        return r.automatic() && openVisits(r.c, r.card.vipno, r.e.date, r.overnight).empty()
                   ? Refusal::NoOpenVisit
                   : Refusal::None;
    if (r.automatic() && !openVisits(r.c, r.card.vipno, r.e.date, false).empty())
        return Refusal::AlreadyInside;
    if (below(r.balance, number(marks::timed_base_points)))
        return Refusal::InsufficientPoints;
    return Refusal::None;
}

// An entry-is-exit card's new visit replaces its open visit of the day.
void findReplacedVisit(EventRun& r)
{
    auto open = visits(r.c, "vipno = ? AND indate = ? AND outdate = ''",
                       {r.card.vipno.toStdString(), iso(r.e.date)}, identity(r.c));
    if (!open.empty())
        r.plan.deleteVisit = open.front();
}

Refusal judgeByKind(EventRun& r)
{
    switch (r.plan.kind) {
    case Kind::PerVisit:
        return judgeVisitCard(r);
    case Kind::Timed:
        return judgeTimedCard(r);
    case Kind::EntryIsExit:
        findReplacedVisit(r);
        return Refusal::None;
    case Kind::Other:
        break;
    }
    return Refusal::KindNotSetUp;
}

// An exit closes the card's latest open visit; a timed card's is charged by its minutes.
void planExit(EventRun& r)
{
    Plan& plan = r.plan;
    auto open = openVisits(r.c, r.card.vipno, r.e.date, r.overnight);
    // The entry-is-exit kind's own open visit goes before any is closed.
    if (plan.deleteVisit && !open.empty()) {
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](const Visit& v) { return v.id == plan.deleteVisit->id; }),
                   open.end());
    }
    if (!open.empty())
        plan.closeVisit = open.front();
    if (plan.kind == Kind::Timed && plan.closeVisit) {
        plan.timed = timedCharge(r.c, *plan.closeVisit, r.e, r.decimals);
        plan.charge = plan.timed.charge;
        plan.note = true;
    }
}

// The verdict: true when the event is accepted, else the reason is in the result. An
// event that writes holds the card's balance as it reads it.
bool judge(EventRun& r, bool hold)
{
    // The number is bound, never part of the SQL.
    const std::string cardNo = text::big5Cut(r.e.card.trimmed().toStdString(), 40);
    r.card = findCard(r.c, cardNo, r.e.date);
    if (!r.card.found) {
        r.result.reason = Refusal::CardNotFound;
        return false;
    }
    r.plan.kind = kindOf(r.card);
    r.plan.direction = directionOf(r);
    r.result.direction = r.plan.direction;
    r.balance = doorBalance(r.c, r.card, hold);
    Refusal reason = judgeByKind(r);
    if (reason == Refusal::None && restricted(r.card.kind, r.e.minute))
        reason = Refusal::RestrictedHours;
    if (reason != Refusal::None) {
        r.result.reason = reason;
        return false;
    }
    if (!r.entry())
        planExit(r);
    return true;
}

// What the monitor shows of an accepted event.
void show(EventRun& r)
{
    const Plan& plan = r.plan;
    r.result.accepted = true;
    GateDisplay& d = r.result.display;
    d.vipno = r.card.vipno;
    d.ctmno = r.card.ctmno;
    d.ctmname = r.card.ctmname;
    d.photo = r.card.photo;
    d.source = r.card.source;
    d.charge = plan.charge.round(r.decimals);
    d.balance = (r.balance - plan.charge).round(r.decimals);
    if (r.entry()) {
        d.entryTime = r.when;
        if (plan.kind == Kind::EntryIsExit)
            d.exitTime = r.when;
    } else {
        d.entryTime = plan.closeVisit ? plan.closeVisit->mtime : QString();
        d.exitTime = r.when;
    }
    if (plan.kind == Kind::Timed && !r.entry() && !r.automatic())
        r.result.trace = plan.timed.trace;
}

// The charge's note, and the balance it comes off.
void chargeCard(EventRun& r, db::SaveTransaction& save, const core::HeldLock& lock)
{
    GateResult& result = r.result;
    result.noteNo =
        ledger::getbotno(save, lock, QStringLiteral("mpseqno"), QStringLiteral("chgpseqno"),
                         core::mark(marks::chgpoint_no_prefix).left(1));
    if (result.noteNo.isEmpty())
        throw std::runtime_error("chgpseqno: the note numbers are used up");
    db::insertRow(r.c, "chgpoint",
                  {{"tradeno", result.noteNo.toStdString()},
                   {"datadate", iso(r.e.date)},
                   {"vipno", r.card.vipno.toStdString()},
                   {"ctmno", r.card.ctmno.toStdString()},
                   {"pointqty", -r.plan.charge},
                   {"pgoodno", byGoods() ? deductGoods().toStdString() : std::string()}});
    ledger::PointsChange change;
    change.balance = byGoods() ? ledger::Balance::Goods : ledger::Balance::Card;
    change.vipno = r.card.vipno;
    change.goodno = deductGoods();
    change.points = -r.plan.charge;
    change.createMissing = true;
    ledger::changePoints(r.c, change);
    if (core::markChar(marks::cloud_point_wizard) == u'1') {
        // The central points ledger learns the charge after the commit, from the outbox
        // row written with it.
        ledger::PointsChange cloud = change;
        cloud.balance = ledger::Balance::Cloud;
        cloud.byGoods = byGoods();
        cloud.ctmno = r.card.ctmno;
        cloud.tradeno = result.noteNo;
        ledger::changePoints(r.c, cloud);
    }
}

// An entry opens a visit; an entry-is-exit card's visit is closed as it opens.
void writeEntry(EventRun& r)
{
    const Plan& plan = r.plan;
    const bool closedAtOnce = plan.kind == Kind::EntryIsExit;
    const bool perVisit = plan.kind == Kind::PerVisit;
    db::insertRow(r.c, "mindata",
                  {{"vipno", r.card.vipno.toStdString()},
                   {"ctmno", r.card.ctmno.toStdString()},
                   {"indate", iso(r.e.date)},
                   {"mtime", r.when.toStdString()},
                   {"outdate", closedAtOnce ? iso(r.e.date) : std::string()},
                   {"mltime", closedAtOnce ? r.when.toStdString() : std::string()},
                   {"tradeno", plan.note ? r.result.noteNo.toStdString() : std::string()},
                   {"vipkind", r.card.kind.toStdString()},
                   {"tvipno", r.card.tvipno.toStdString()},
                   {"usepoint", perVisit ? plan.charge : Decimal()},
                   {"fstatus", perVisit && plan.freeReentry ? std::string("*") : std::string()}});
}

// An exit closes its visit; a timed card's keeps its minutes and its charge.
void closeVisit(EventRun& r)
{
    const Plan& plan = r.plan;
    db::Connection& c = r.c;
    if (plan.kind == Kind::Timed)
        c.exec("UPDATE mindata SET outdate = ?, mltime = ?, useqty = ?, useqty2 = ?, "
               "usepoint = ? WHERE " +
                   byIdentity(c),
               {iso(r.e.date), r.when.toStdString(), std::int64_t{plan.timed.normal},
                std::int64_t{plan.timed.peak}, plan.charge, plan.closeVisit->id});
    else
        c.exec("UPDATE mindata SET outdate = ?, mltime = ? WHERE " + byIdentity(c),
               {iso(r.e.date), r.when.toStdString(), plan.closeVisit->id});
}

// Every write of an accepted event.
void writeEvent(EventRun& r, db::SaveTransaction& save, const core::HeldLock& lock)
{
    if (r.plan.deleteVisit)
        r.c.exec("DELETE FROM mindata WHERE " + byIdentity(r.c), {r.plan.deleteVisit->id});
    if (r.plan.note)
        chargeCard(r, save, lock);
    if (r.entry())
        writeEntry(r);
    else if (r.plan.closeVisit)
        closeVisit(r);
}

GateResult run(db::Connection& c, const GateEvent& e, const InTransaction& inTransaction,
               bool write)
{
    GateResult result;
    try {
        // The event is judged and written in one transaction, so what it was judged on is
        // what it writes over; another workstation's door waits meanwhile (the note
        // counter's lock is taken first, as every take of a bound number does). A refusal
        // and a judgement alone end with a rollback: nothing is written.
        std::optional<core::HeldLock> lock;
        if (write) {
            database::ensureSysTables(c); // the save's mark; attached outside the transaction
            lock.emplace(c, QStringLiteral("mpseqno"));
            if (!lock->held()) {
                result.failed = true;
                result.error = QStringLiteral("mpseqno: the counter's lock was not had");
                return result;
            }
        }
        db::SaveTransaction save(c);
        EventRun r{c, e, result};
        if (!judge(r, write))
            return result;
        show(r);
        if (!write)
            return result;
        writeEvent(r, save, *lock);
        if (inTransaction)
            inTransaction(c, result);
        // A commit whose answer was lost is looked up before the event is called failed.
        ledger::commitChecked(save);
    } catch (const std::exception& ex) {
        result = GateResult{};
        result.failed = true;
        result.error = QString::fromUtf8(ex.what());
    }
    return result;
}

} // namespace

GateResult gateevent(db::Connection& c, const GateEvent& e, const InTransaction& inTransaction)
{
    return run(c, e, inTransaction, true);
}

GateResult gatejudge(db::Connection& c, const GateEvent& e)
{
    return run(c, e, {}, false);
}

} // namespace memberpos::booking
