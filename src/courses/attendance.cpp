/*
 * Lists the day's lessons and course kinds, turns a chosen lesson into an attendance line and
 * saves the lines as a sale that deducts points from a card. A Lesson read by readLessons()
 * becomes an AttendanceLine in lineOfLesson(), and saveAttendance() builds the sale from such
 * lines, with guardBalance() checking the balance inside the store. The rest sends pending outbox
 * entries and asks central databases about cards. The central look-ups share one handle kept in
 * the globals, so openCentralLookups() has to come before centralCardKind() and onCentralLeave().
 */
#include "courses/attendance.h"

#include "booking/timeofday.h"
#include "core/capital.h"
#include "core/central_settings.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "courses/messages.h"
#include "courses/settings_positions.h"
#include "ledger/points.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sale/sale.h"
#include "sale/sale_save.h"
#include "sale/sale_store.h"
#include "sale/salerules.h"
#include "sync/balances.h"
#include "sync/cloudlink.h"
#include "sync/messages.h"
#include "sync/outbox.h"

#include <algorithm>

namespace memberpos::courses {

namespace marks = core::marks;
using text::Decimal;

namespace {

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

// A blank setting or one that is not a number counts as 0 minutes.
int minutesSetting(core::MarkPos at)
{
    return core::mark(at).trimmed().toInt();
}

// `where` is joined to the statement as it stands, so it has to be fixed text with its values in
// `params`; it can use the aliases i, g and s. The left joins keep a lesson whose goods or teacher
// has no master row, with a blank name.
std::vector<Lesson> readLessons(db::Connection& c, const std::string& where,
                                const std::vector<db::Value>& params)
{
    // Lesson does not carry the line number, which is needed just for the sort, so the two travel
    // together until the order is set.
    struct Read {
        Lesson lesson;
        Decimal lineNo;
    };
    std::vector<Read> rows;
    // The day's lessons are found by their date and put in the schedules' order here: an
    // order in the statement would let the planner walk the whole table in that order.
    auto cur = c.query("SELECT i.tradeno, i.btime, i.etime, i.rem, i.goodno, i.salesno, i.croom, "
                       "i.pkno, coalesce(g.goodname, ''), coalesce(s.salesname, ''), i.line_no "
                       "FROM schclassi i LEFT JOIN goods g ON g.goodno = i.goodno "
                       "LEFT JOIN sales s ON s.salesno = i.salesno " +
                           where,
                       params);
    while (cur->next()) {
        Lesson l;
        l.tradeno = textOf(cur->value(0));
        l.btime = textOf(cur->value(1));
        l.etime = textOf(cur->value(2));
        l.rem = textOf(cur->value(3));
        l.goodno = textOf(cur->value(4));
        l.salesno = textOf(cur->value(5));
        l.croom = textOf(cur->value(6));
        l.pkno = int(db::asInt(cur->value(7)));
        l.goodname = textOf(cur->value(8));
        l.salesname = textOf(cur->value(9));
        rows.push_back({std::move(l), db::asDecimal(cur->value(10))});
    }
    // Order: schedule number as text, then line number as a number (2 before 10), then the row's
    // own key to settle ties.
    std::stable_sort(rows.begin(), rows.end(), [](const Read& a, const Read& b) {
        if (const int t = text::machineCompare(a.lesson.tradeno.toStdString(),
                                               b.lesson.tradeno.toStdString()))
            return t < 0;
        if (a.lineNo != b.lineNo)
            return a.lineNo < b.lineNo;
        return a.lesson.pkno < b.lesson.pkno;
    });
    std::vector<Lesson> out;
    out.reserve(rows.size());
    for (Read& r : rows)
        out.push_back(std::move(r.lesson));
    return out;
}

QStringList sortedDistinct(db::Connection& c, const std::string& sql)
{
    QStringList out;
    auto cur = c.query(sql);
    while (cur->next()) {
        const QString k = textOf(cur->value(0)).trimmed();
        // DISTINCT works on the untrimmed values, so "A" and " A" come as two rows and would show
        // as the same kind twice without this test.
        if (!k.isEmpty() && !out.contains(k))
            out << k;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return text::machineCompare(a.toStdString(), b.toStdString()) < 0;
    });
    return out;
}

// Gives five entries whatever the list holds, padded with empty strings: of seven kinds, first = 5
// gives the last two and three blanks. The paging functions rely on this when they look at entry 4
// to see whether a page is full.
QStringList pageFrom(const QStringList& kinds, qsizetype first)
{
    QStringList shown;
    for (qsizetype i = first; i < first + 5; ++i)
        shown << (i >= 0 && i < kinds.size() ? kinds.at(i) : QString());
    return shown;
}

// The start of a lesson from its time span, the text before "~".
std::optional<int> startOf(const QString& span)
{
    // "18:00~19:30" gives the minute of "18:00"; a span without "~" is handed over whole.
    return booking::minuteOfDay(span.section(u'~', 0, 0));
}

// The one view of the central look-ups: the members handle on the cloud-points settings.
constexpr core::LinkBlock kLookups{
    core::links::cloudpointconn.name,     core::links::cloudpointconn.wizard,
    core::links::cloudpointconn.server,   core::links::cloudpointconn.login,
    core::links::cloudpointconn.password, core::links::cloudpointconn.database,
    &core::Globals::_xclooudctmconnid};

// As long as no handle has been stored this gives kNoLink, and the callers report a statement that
// fails as "not known".
int lookupHandle()
{
    return core::globals()._xclooudctmconnid.value_or(odbc::kNoLink);
}

// Carries the text for the cashier out of the store's callback, past the sale code, to
// saveAttendance(), which turns it into Result::Short.
struct ShortRefusal : std::runtime_error {
    explicit ShortRefusal(QString text)
        : std::runtime_error("short of points"), text(std::move(text))
    {
    }
    QString text;
};

QString pointsText(const Decimal& v)
{
    return QString::fromStdString(v.toString(qtyDecimals()));
}

// The bill's guard, inside the save's transaction: the card's balance read again under its
// hold, refused with the text the screen's own check shows.
void guardBalance(db::Connection& c, const AttendanceBill& bill,
                  const std::vector<AttendanceLine>& lines)
{
    const QString card = bill.vipno.trimmed();
    if (bill.guard == BalanceGuard::None || card.isEmpty())
        return;
    // This guard asks only that something is left on the card, whatever the bill costs: a balance
    // of 1 passes for a bill of 5 points, 0 does not.
    if (bill.guard == BalanceGuard::PointsLeft) {
        if (ledger::heldBalance(c, ledger::Balance::Card, card).sign() <= 0)
            throw ShortRefusal(core::text(msg::noPointsLeftBox));
        return;
    }
    if (core::markChar(marks::point_balance_by) != u'1') {
        // billPoints() is zero or negative, so this is the signed change to the card: lines of 2
        // and 3 points give -5.
        const Decimal need = billPoints(lines);
        try {
            ledger::requireBalance(c, ledger::Balance::Card, card, {}, need);
        } catch (const ledger::ShortBalance& e) {
            throw ShortRefusal(
                core::text(msg::shortOfPoints).arg(pointsText(need), pointsText(e.balance)));
        }
        return;
    }
    // Points are kept per goods here, so each line is checked against the balance of its own
    // pointsGoods. The first line that falls short ends the check and is named in the refusal.
    for (const AttendanceLine& l : lines) {
        try {
            ledger::requireBalance(c, ledger::Balance::Goods, card, l.pointsGoods, linePoints(l));
        } catch (const ledger::ShortBalance&) {
            throw ShortRefusal(
                core::text(msg::lineShort).arg(QString::fromStdString(l.lineNo.toString(0))));
        }
    }
}

} // namespace

QString exemptKind()
{
    // A blank setting and any value starting with "00" both mean that no kind is exempt.
    const QString k = core::mark(marks::course_exempt_class).trimmed();
    return k.isEmpty() || k.startsWith(QStringLiteral("00")) ? QString() : k;
}

bool isExemptKind(const QString& vipkind)
{
    const QString k = exemptKind();
    // The test for empty keeps a card with a blank kind from counting as exempt when no exempt
    // kind is set.
    return !k.isEmpty() && vipkind.trimmed() == k;
}

bool chipCardMode()
{
    return core::markChar(marks::chip_card_wizard) == u'1' &&
           core::markChar(marks::counter_card_machine) == u'0';
}

int qtyDecimals()
{
    // A setting that is not a digit gives 0. The result rounds the points of a line, formats them
    // in messages and sets the sale's quantity decimals, so these agree.
    const QChar d = core::markChar(marks::qty_decimals);
    return d.isDigit() ? d.digitValue() : 0;
}

QString Lesson::span(bool remWhenNoStart) const
{
    // With the flag set, a lesson without a start shows its remark; otherwise a blank start still
    // gives "~" and the end time.
    if (remWhenNoStart && btime.trimmed().isEmpty())
        return rem.trimmed();
    return btime.trimmed() + u'~' + etime.trimmed();
}

QStringList courseKinds(db::Connection& c)
{
    return sortedDistinct(c, "SELECT DISTINCT ckindno FROM goods WHERE ckindno <> ''");
}

std::vector<Lesson> kioskLessons(db::Connection& c, const QString& kind, const QDate& date,
                                 const QString& time)
{
    // The condition on g.ckindno also drops lessons whose goods have no master row, as a NULL kind
    // equals nothing.
    std::vector<Lesson> all =
        readLessons(c, "WHERE i.datadate = ? AND g.ckindno = ?",
                    {date.toString(Qt::ISODate).toStdString(), kind.trimmed().toStdString()});
    const int hide = std::max(0, minutesSetting(marks::class_hide_minutes));
    const std::optional<int> now = booking::minuteOfDay(time);
    std::vector<Lesson> out;
    for (Lesson& l : all) {
        const std::optional<int> start = booking::minuteOfDay(l.btime);
        // A lesson stays listed until more than `hide` minutes after its start: with 15 and a
        // start at 18:00 it shows at 18:15 and is gone at 18:16. If either time cannot be read,
        // the lesson stays.
        if (!start || !now || *now - *start <= hide)
            out.push_back(std::move(l));
    }
    return out;
}

std::vector<Lesson> lessonsOfDate(db::Connection& c, const QDate& date, const QString& skind)
{
    const QString kind = skind.trimmed();
    const std::string day = date.toString(Qt::ISODate).toStdString();
    if (kind.isEmpty())
        return readLessons(c, "WHERE i.datadate = ?", {day});
    // `skind` matches by its beginning: "A1" finds schedules of kind "A1" and "A12". EXISTS
    // returns a lesson once even if several schedule rows match, where a join would repeat it.
    return readLessons(c,
                       "WHERE i.datadate = ? AND EXISTS (SELECT 1 FROM schclass c WHERE "
                       "c.tradeno = i.tradeno AND substr(c.skind, 1, CAST(? AS INTEGER)) = ?)",
                       {day, std::int64_t(kind.size()), kind.toStdString()});
}

KindPage firstKindPage(const QStringList& kinds)
{
    return {pageFrom(kinds, 0), nullptr};
}

KindPage nextKindPage(const QStringList& kinds, const QStringList& shown)
{
    const QString first = shown.value(0), last = shown.value(4);
    // A page of blanks follows when the last page was exactly full; its empty first entry leads
    // back to the first page from here.
    if (first.isEmpty())
        return firstKindPage(kinds);
    // A blank fifth entry means the kinds ran out on this page, so it stays and only the note is
    // added.
    if (last.isEmpty())
        return {shown, &msg::lastKindPage};
    const qsizetype at = kinds.indexOf(last);
    // The kinds that follow the last one shown (another workstation may have removed it).
    qsizetype next = at + 1;
    // When the last kind shown is gone, the page goes on with the first kind sorting after it:
    // after "C" was removed from A, B, C, D it starts at D. This needs `kinds` in the
    // machineCompare order that courseKinds() gives.
    if (at < 0) {
        next = 0;
        while (next < kinds.size() &&
               text::machineCompare(kinds.at(next).toStdString(), last.toStdString()) <= 0)
            ++next;
    }
    return {pageFrom(kinds, next), nullptr};
}

KindPage previousKindPage(const QStringList& kinds, const QStringList& shown)
{
    const QString first = shown.value(0);
    qsizetype before = 0;
    // Counting the kinds that sort before the first one shown works even if that kind has since
    // been removed.
    while (before < kinds.size() &&
           text::machineCompare(kinds.at(before).toStdString(), first.toStdString()) < 0)
        ++before;
    if (first.isEmpty() || before == 0) {
        KindPage p = firstKindPage(kinds);
        p.note = &msg::firstKindPage;
        return p;
    }
    // With 7 kinds before, the page starts at 2; with 3 before it starts at 0 and repeats some
    // kinds already shown.
    return {pageFrom(kinds, std::max<qsizetype>(0, before - 5)), nullptr};
}

// Leaves lineNo and pkno of the new line at their defaults; saveAttendance() copies both into the
// sale, so the caller has to fill them. Goods without a master row leave the points fields at
// their defaults as well.
AttendanceLine lineOfLesson(db::Connection& c, const Lesson& lesson, bool remWhenNoStart)
{
    AttendanceLine line;
    // Goods and teacher as their masters hold them: a blank head is part of a number.
    line.goodno = core::storedNumber(lesson.goodno);
    line.teacher = core::storedNumber(lesson.salesno);
    line.room = lesson.croom.trimmed();
    line.span = lesson.span(remWhenNoStart);
    line.scno = lesson.tradeno.trimmed();
    line.scpkno = lesson.pkno;
    auto g = c.query("SELECT pointqty, pgoodno FROM goods WHERE goodno = ?",
                     {line.goodno.toStdString()});
    if (g->next()) {
        line.points = db::asDecimal(g->value(0));
        line.pointsGoods = textOf(g->value(1)).trimmed();
    }
    return line;
}

QString lateLines(const std::vector<AttendanceLine>& lines, const QString& time)
{
    // Unlike the kiosk's limit, this one is not raised to 0 when negative: -10 reports a lesson
    // from 9 minutes before its start.
    const int allowed = minutesSetting(marks::class_overtime_minutes);
    const std::optional<int> now = booking::minuteOfDay(time);
    QString out;
    if (!now)
        return out;
    for (const AttendanceLine& l : lines) {
        const std::optional<int> start = startOf(l.span);
        // With 10 minutes allowed and a start at 18:00, 18:10 is in time and 18:11 is late. Lines
        // whose start cannot be read are passed over, and an empty result means nothing to report.
        if (start && *now - *start > allowed)
            out += core::text(msg::lessonLate).arg(QString::fromStdString(l.lineNo.toString(0))) +
                   u'\n';
    }
    return out;
}

Decimal linePoints(const AttendanceLine& line)
{
    // The sign of the stored points does not matter: 3 and -3 both give -3, a deduction.
    return (-line.points.abs()).round(qtyDecimals());
}

Decimal billPoints(const std::vector<AttendanceLine>& lines)
{
    Decimal sum;
    // Lines are rounded before they are added, so the total matches the lines: with no decimals,
    // 1.4 and 1.4 give -2, while rounding the sum would give -3.
    for (const AttendanceLine& l : lines)
        sum += linePoints(l);
    return sum;
}

BillDating billDating()
{
    // Date and time come from one reading of the clock, so they belong to the same moment.
    const sale::SaleDating d = sale::saleDating(sale::counterNow());
    return {d.date, d.time};
}

QString previewNumber(db::Connection& c, const QDate& date)
{
    // The number is for display; the one that counts is returned by the store in saveAttendance().
    return sale::billNumberPreview(c, date, sale::billNumberMode(sale::SaleKind::Attendance));
}

SavedAttendance saveAttendance(db::Connection& c, const AttendanceBill& bill,
                               const SavedAttendance* before)
{
    SavedAttendance saved;
    // An earlier try may have reached the database without an answer coming back. Its token is
    // checked first: if that bill is stored, its number is returned, as saving again would deduct
    // the points twice. If the answer is still missing, `before` goes back unchanged so that the
    // caller can ask again. Otherwise a new save follows.
    if (before && before->result == SavedAttendance::Result::Unconfirmed && before->token) {
        try {
            if (ledger::saveStored(c, *before->token)) {
                saved.result = SavedAttendance::Result::Stored;
                saved.tradeno = before->tradeno;
                return saved;
            }
        } catch (const ledger::SaveUnconfirmed&) {
            return *before;
        }
    }
    const std::string day = bill.dating.date.toString(Qt::ISODate).toStdString();
    const std::string member = core::storedNumber(bill.ctmno).toStdString();
    const bool costByStandard = core::markChar(marks::cost_method) == u'0';
    try {
        sale::DeskSale desk(c);
        sale::Sale& sale = desk.sale;
        sale.decimals.qty = qtyDecimals();
        sale.memberNo = bill.ctmno;
        sale.pointsLinkUp = bill.pointsLinkUp;
        const auto head = [&](const char* field, const db::Value& v) { sale.setHeader(field, v); };
        sale.setBillDate(bill.dating.date);
        int taxmark = sale::taxKindOfSettings().taxmark;
        // A tax kind of 0 in the settings is stored on the bill as 1.
        if (taxmark == 0)
            taxmark = 1;
        head("tradedate2", day);
        head("tradetime", bill.dating.time.toStdString());
        head("vipno", core::storedNumber(bill.vipno).toStdString());
        head("ctmno", member);
        head("tkname", bill.source.toStdString());
        head("taxmark", Decimal(taxmark));
        head("taxrate", sale::taxRateOfSettings());
        head("monthsec", core::getdebtm(0, bill.dating.date).toStdString());
        head("curtype", std::string("NTD"));
        head("exrate", Decimal(1));
        head("imaxno", std::int64_t{bill.imaxno});
        if (bill.editDate) {
            // The edit date is the program's current day, which can differ from the bill's; the
            // bill's date stands in when no valid day is set.
            const QDate today =
                core::globals()._xtoday.isValid() ? core::globals()._xtoday : bill.dating.date;
            head("editdate", today.toString(Qt::ISODate).toStdString());
        }
        // A line without goods is no attendance.
        std::vector<AttendanceLine> kept;
        for (const AttendanceLine& l : bill.lines)
            if (!l.goodno.trimmed().isEmpty())
                kept.push_back(l);
        for (const AttendanceLine& l : kept) {
            const QString goodno = core::storedNumber(l.goodno);
            const masters::GoodsLookup g = masters::goodsByCode(c, goodno);
            // A look-up that fails stops the save and ends as Result::Failed. Goods that are
            // merely not found go on with a null row and a cost of zero.
            if (g.status == masters::GoodsFound::Failed)
                throw std::runtime_error(g.error.toStdString());
            const masters::GoodsRow* goods =
                g.status == masters::GoodsFound::Found ? &g.row : nullptr;
            sale::LessonLine lesson;
            lesson.lineNo = l.lineNo;
            lesson.pkno = l.pkno;
            lesson.goodno = goodno;
            lesson.teacher = l.teacher;
            lesson.room = l.room;
            lesson.span = l.span;
            lesson.schedule = l.scno;
            lesson.scheduleKey = l.scpkno;
            lesson.points = l.points;
            lesson.pointsGoods = l.pointsGoods;
            lesson.cost = goods ? (costByStandard ? goods->scost : goods->cost) : Decimal();
            sale.appendLessonLine(lesson, goods);
        }
        // The bill's points by the sale's own rule, from its lines.
        sale.applyTotals(2, 2);

        // The guard gets `kept`, the same lines the sale was built from, so a line dropped for its
        // blank goods does not count against the balance. What it throws leaves store() and is
        // caught below.
        saved.tradeno = desk.store(c, sale::SaleKind::Attendance, bill.dating.date,
                                   [&](db::Connection& t) { guardBalance(t, bill, kept); });
        saved.result = SavedAttendance::Result::Stored;
    } catch (const ShortRefusal& e) {
        // The handlers run from the special to the general: ShortRefusal is itself a
        // std::exception, so the last handler placed first would turn it into a plain failure. A
        // refused or failed save clears the number, so no caller shows one for a bill that was not
        // stored.
        saved.result = SavedAttendance::Result::Short;
        saved.tradeno.clear();
        saved.refusal = e.text;
    } catch (const sale::SaleRefused&) {
        saved.result = SavedAttendance::Result::NoNumber;
        saved.tradeno.clear();
    } catch (const sale::SaleUnconfirmed& e) {
        // The number and token are kept on purpose: the caller passes this result back as
        // `before`, and the next call can then find out what became of the bill.
        saved.result = SavedAttendance::Result::Unconfirmed;
        saved.tradeno = e.tradeno;
        saved.token = e.token;
        saved.cause = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        saved.result = SavedAttendance::Result::Failed;
        saved.tradeno.clear();
        saved.cause = QString::fromUtf8(e.what());
    }
    return saved;
}

bool deliverOutbox(db::Connection& c, const sync::CounterLinks& links, const QString& form)
{
    try {
        sync::OutboxSender sender(c,
                                  [&links](const QString& kind) { return links.handleFor(kind); });
        sender.logForm = form;
        const sync::OutboxSender::Result r = sender.sendPending();
        // An outbox with nothing pending counts as success. Exceptions also end as false, so a
        // delivery problem does not reach the caller as an error.
        return r.failed == 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<Decimal> getcgpoint(const QString& card, const QString&, const QString&,
                                  const QString&)
{
    const int h = core::openLinkBlock(core::links::cloudpointconn, true);
    // An empty result means the points could not be learned, which differs from a balance of 0.
    if (h <= 0)
        return std::nullopt;
    const auto r = odbc::runStatement(
        h, QStringLiteral("SELECT pointqty FROM mp_ctmdata WHERE vipno = ?"), {card.trimmed()});
    if (!r.ok) {
        core::msgbox(core::text(sync::msg::channelFailed));
        return std::nullopt;
    }
    Decimal sum;
    // A card can have several rows and they are added up; no row gives 0. One value that cannot be
    // read as a number discards the whole sum, since a partial balance would look like a real one.
    for (const auto& row : r.rows) {
        const auto n = sync::serverNumber(row.value(0));
        if (!n) {
            core::msgbox(core::text(sync::msg::channelFailed));
            return std::nullopt;
        }
        sum += *n;
    }
    return sum;
}

bool openCentralLookups()
{
    return core::openLinkBlock(kLookups, false) > 0;
}

std::optional<QString> centralCardKind(const QString& card)
{
    const auto r = odbc::runStatement(
        lookupHandle(), QStringLiteral("SELECT vipkind FROM st_vipcnast WHERE vipno = ?"),
        {card.trimmed()}, 1);
    // Three answers are kept apart: no value when the query failed, an empty text when the card
    // has no row or no kind, and otherwise the trimmed kind.
    if (!r.ok)
        return std::nullopt;
    if (r.rows.empty() || r.rows.front().value(0).isNull())
        return QString();
    return r.rows.front().value(0).toString().trimmed();
}

std::optional<bool> onCentralLeave(const QString& card, const QDate& day)
{
    // The dates compare as 'yyyymmdd' texts, a NULL date as the empty text; the columns
    // may be dates or date-times, so each row's first eight digits are read here.
    const auto r = odbc::runStatement(
        lookupHandle(), QStringLiteral("SELECT bdate, edate FROM mp_srest WHERE vipno = ?"),
        {card.trimmed()});
    // A failed query is not taken as "no leave"; the caller gets no value and has to decide.
    if (!r.ok)
        return std::nullopt;
    const QString d = day.toString(QStringLiteral("yyyyMMdd"));
    const auto ymd = [](const QVariant& v) {
        if (v.isNull())
            return QString();
        // Values that convert to a date are formatted directly; other texts lose their dashes and
        // slashes and are cut to eight characters, which drops a time of day.
        if (v.canConvert<QDate>() && v.toDate().isValid())
            return v.toDate().toString(QStringLiteral("yyyyMMdd"));
        QString s = v.toString();
        s.remove(u'-');
        s.remove(u'/');
        return s.left(8);
    };
    for (const auto& row : r.rows)
        if (ymd(row.value(0)) <= d && ymd(row.value(1)) >= d)
            return true;
    return false;
}

} // namespace memberpos::courses
