#include "booking/gateevent.h"

#include "booking/settings_positions.h"
#include "booking/timeofday.h"
#include "core/docnumbers.h"
#include "core/heldlock.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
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

GateResult run(db::Connection& c, const GateEvent& e, const InTransaction& inTransaction,
               bool write)
{
    GateResult result;
    const int decimals = qtyDecimals();
    try {
        // The event is judged and written in one transaction, so what it was judged on is
        // what it writes over; another workstation's door waits meanwhile (the note
        // counter's lock is taken first, as every take of a bound number does). A refusal
        // and a judgement alone end with a rollback: nothing is written.
        std::optional<core::HeldLock> lock;
        if (write) {
            lock.emplace(c, QStringLiteral("mpseqno"));
            if (!lock->held()) {
                result.failed = true;
                result.error = QStringLiteral("mpseqno: the counter's lock was not had");
                return result;
            }
        }
        db::SaveTransaction save(c);
        // The number is bound, never part of the SQL.
        const std::string cardNo = text::big5Cut(e.card.trimmed().toStdString(), 40);
        const Card card = findCard(c, cardNo, e.date);
        if (!card.found) {
            result.reason = Refusal::CardNotFound;
            return result;
        }
        const bool overnight = core::markChar(marks::exit_overnight) == u'1';
        Plan plan;
        plan.kind = kindOf(card);
        if (e.mode == GateMode::Automatic)
            plan.direction = e.letter == u'A' ? Direction::Entry : Direction::Exit;
        else
            plan.direction = openVisits(c, card.vipno, e.date, overnight).empty() ? Direction::Entry
                                                                                  : Direction::Exit;
        result.direction = plan.direction;
        const bool entry = plan.direction == Direction::Entry;
        const bool automatic = e.mode == GateMode::Automatic;
        const Decimal balance = doorBalance(c, card, write);

        // The kind's tests.
        bool refused = false;
        switch (plan.kind) {
        case Kind::PerVisit:
            if (entry) {
                const int free = wholeNumber(marks::visit_free_minutes);
                const auto today = visits(c, "vipno = ? AND indate = ?",
                                          {card.vipno.toStdString(), iso(e.date)}, {});
                plan.freeReentry = std::any_of(today.begin(), today.end(), [&](const Visit& v) {
                    const auto m = minuteOfDay(v.mtime);
                    return !v.fstatus.startsWith(u'*') && m && *m > e.minute - free;
                });
                plan.charge =
                    plan.freeReentry ? Decimal() : number(marks::visit_points).round(decimals);
                if (!plan.freeReentry && below(balance, plan.charge)) {
                    refused = true;
                    result.reason = Refusal::InsufficientPoints;
                }
                plan.note = !plan.freeReentry && !plan.charge.isZero();
            } else if (automatic && !anyOpenVisit(c, card.vipno)) {
                refused = true;
                result.reason = Refusal::NoOpenVisit;
            }
            break;
        case Kind::Timed:
            if (entry) {
                if (automatic && !openVisits(c, card.vipno, e.date, false).empty()) {
                    refused = true;
                    result.reason = Refusal::AlreadyInside;
                } else if (below(balance, number(marks::timed_base_points))) {
                    refused = true;
                    result.reason = Refusal::InsufficientPoints;
                }
            } else if (automatic && openVisits(c, card.vipno, e.date, overnight).empty()) {
                refused = true;
                result.reason = Refusal::NoOpenVisit;
            }
            break;
        case Kind::EntryIsExit: {
            auto open = visits(c, "vipno = ? AND indate = ? AND outdate = ''",
                               {card.vipno.toStdString(), iso(e.date)}, identity(c));
            if (!open.empty())
                plan.deleteVisit = open.front();
            break;
        }
        case Kind::Other:
            refused = true;
            result.reason = Refusal::KindNotSetUp;
            break;
        }
        if (!refused && restricted(card.kind, e.minute)) {
            refused = true;
            result.reason = Refusal::RestrictedHours;
        }
        if (refused)
            return result;

        if (!entry) {
            auto open = openVisits(c, card.vipno, e.date, overnight);
            // The entry-is-exit kind's own open visit goes before any is closed.
            if (plan.deleteVisit && !open.empty()) {
                open.erase(
                    std::remove_if(open.begin(), open.end(),
                                   [&](const Visit& v) { return v.id == plan.deleteVisit->id; }),
                    open.end());
            }
            if (!open.empty())
                plan.closeVisit = open.front();
            if (plan.kind == Kind::Timed && plan.closeVisit) {
                plan.timed = timedCharge(c, *plan.closeVisit, e, decimals);
                plan.charge = plan.timed.charge;
                plan.note = true;
            }
        }

        const QString vipno = card.vipno;
        const QString when = clockText(e.minute);
        result.accepted = true;
        GateDisplay& d = result.display;
        d.vipno = vipno;
        d.ctmno = card.ctmno;
        d.ctmname = card.ctmname;
        d.photo = card.photo;
        d.source = card.source;
        d.charge = plan.charge.round(decimals);
        d.balance = (balance - plan.charge).round(decimals);
        if (entry) {
            d.entryTime = when;
            if (plan.kind == Kind::EntryIsExit)
                d.exitTime = when;
        } else {
            d.entryTime = plan.closeVisit ? plan.closeVisit->mtime : QString();
            d.exitTime = when;
        }
        if (plan.kind == Kind::Timed && !entry && !automatic)
            result.trace = plan.timed.trace;
        if (!write)
            return result;

        // Every write of the event.
        {
            if (plan.deleteVisit)
                c.exec("DELETE FROM mindata WHERE " + byIdentity(c), {plan.deleteVisit->id});
            if (plan.note) {
                result.noteNo = ledger::getbotno(save, *lock, QStringLiteral("mpseqno"),
                                                 QStringLiteral("chgpseqno"),
                                                 core::mark(marks::chgpoint_no_prefix).left(1));
                if (result.noteNo.isEmpty())
                    throw std::runtime_error("chgpseqno: the note numbers are used up");
                db::insertRow(
                    c, "chgpoint",
                    {{"tradeno", result.noteNo.toStdString()},
                     {"datadate", iso(e.date)},
                     {"vipno", vipno.toStdString()},
                     {"ctmno", card.ctmno.toStdString()},
                     {"pointqty", -plan.charge},
                     {"pgoodno", byGoods() ? deductGoods().toStdString() : std::string()}});
                ledger::PointsChange change;
                change.balance = byGoods() ? ledger::Balance::Goods : ledger::Balance::Card;
                change.vipno = vipno;
                change.goodno = deductGoods();
                change.points = -plan.charge;
                change.createMissing = true;
                ledger::changePoints(c, change);
                if (core::markChar(marks::cloud_point_wizard) == u'1') {
                    // The central points ledger learns the charge after the commit, from
                    // the outbox row written with it.
                    ledger::PointsChange cloud = change;
                    cloud.balance = ledger::Balance::Cloud;
                    cloud.byGoods = byGoods();
                    cloud.ctmno = card.ctmno;
                    cloud.tradeno = result.noteNo;
                    ledger::changePoints(c, cloud);
                }
            }
            if (entry) {
                const bool closedAtOnce = plan.kind == Kind::EntryIsExit;
                const bool perVisit = plan.kind == Kind::PerVisit;
                db::insertRow(
                    c, "mindata",
                    {{"vipno", vipno.toStdString()},
                     {"ctmno", card.ctmno.toStdString()},
                     {"indate", iso(e.date)},
                     {"mtime", when.toStdString()},
                     {"outdate", closedAtOnce ? iso(e.date) : std::string()},
                     {"mltime", closedAtOnce ? when.toStdString() : std::string()},
                     {"tradeno", plan.note ? result.noteNo.toStdString() : std::string()},
                     {"vipkind", card.kind.toStdString()},
                     {"tvipno", card.tvipno.toStdString()},
                     {"usepoint", perVisit ? plan.charge : Decimal()},
                     {"fstatus", perVisit && plan.freeReentry ? std::string("*") : std::string()}});
            } else if (plan.closeVisit) {
                if (plan.kind == Kind::Timed)
                    c.exec("UPDATE mindata SET outdate = ?, mltime = ?, useqty = ?, useqty2 = ?, "
                           "usepoint = ? WHERE " +
                               byIdentity(c),
                           {iso(e.date), when.toStdString(), std::int64_t{plan.timed.normal},
                            std::int64_t{plan.timed.peak}, plan.charge, plan.closeVisit->id});
                else
                    c.exec("UPDATE mindata SET outdate = ?, mltime = ? WHERE " + byIdentity(c),
                           {iso(e.date), when.toStdString(), plan.closeVisit->id});
            }
            if (inTransaction)
                inTransaction(c, result);
            save.commit();
        }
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
