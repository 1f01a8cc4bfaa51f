// The transaction body of a sale's save, one function per step.
#include "sale/sale_save.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "invoice/settings_positions.h"
#include "ledger/billno.h"
#include "ledger/invoiceno.h"
#include "ledger/numbers.h"
#include "ledger/points.h"
#include "ledger/stock.h"
#include "masters/goods.h"
#include "members/settings_positions.h"
#include "platform/db/insertrow.h"
#include "platform/db/view.h"
#include "sale/booking_rule.h"
#include "sale/checkout_messages.h"
#include "sale/checkout_rules.h"
#include "sale/messages.h"
#include "sale/salerules.h"
#include "sale/save_rules.h"
#include "sale/settings_positions.h"
#include "sync/outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace memberpos::sale {

namespace marks = core::marks;
using db::Value;
using text::Decimal;

namespace {

// Function-local storage shared by begin() and setSaveStepObserver(); it is built on first use, so
// no static initialisation order matters, and it starts out empty.
std::function<void(SaveStep)>& observer()
{
    static std::function<void(SaveStep)> o;
    return o;
}

// Where the sale's points go, by the settings.
struct PointsRoute {
    // The settings are read when the struct is made, so one Run keeps the same route from its
    // first step to its last.
    bool cloud = core::markOn(marks::cloud_point_wizard);
    bool perGoods = core::markChar(marks::point_balance_by) == u'1';
    // Cards are generated only for local balances kept per points goods; with the cloud ledger on,
    // or one balance per card, this is false whatever the two card settings say.
    bool createsCards = !cloud && perGoods && core::markOn(marks::point_counter_wizard) &&
                        core::markOn(marks::sale_creates_card);
};

// What every step reads: the save, the sale and what was decided for it.
struct Run {
    // These references are borrowed from saveSale's arguments, so a Run must not outlive that
    // call.
    db::SaveTransaction& save;
    db::Connection& c;
    Sale& sale;
    const CheckoutDecision& decision;
    const SaleLocks& locks;
    PointsRoute route;
    QString tradeno;
    QString vipno, ctmno;
    // salePoints is the bill's own points as they stood before writeBill changes the header;
    // queued is filled by writeBill and used again by cloudPoints, and stays zero on every other
    // route.
    Decimal salePoints, queued;
    GoodsCache goods{c};
    bool hasCard() const { return !vipno.trimmed().isEmpty(); }
    bool atCounter() const { return decision.kind == SaleKind::Counter; }
    bool attendance() const { return decision.kind == SaleKind::Attendance; }
    // The bill's points post by the counter's route (the desk's go to one balance).
    bool postsLikeCounter() const { return atCounter() || attendance(); }
};

// Runs before a step touches anything, so an exception from the observer leaves that step wholly
// undone and travels out of saveSale.
void begin(SaveStep step)
{
    if (observer())
        observer()(step);
}

void takeBillNumber(Run& r)
{
    begin(SaveStep::BillNumber);
    // A valid date in the decision wins over the bill's own date for numbering; the bill date
    // itself is not changed by it.
    const QDate date = r.decision.numberDate.isValid() ? r.decision.numberDate : r.sale.billDate();
    // The bill lock is present only when the numbering mode has a counter table, so its absence
    // means the number was typed by hand.
    r.tradeno = r.locks.bill ? ledger::getoutpno(r.save, *r.locks.bill, date,
                                                 billNumberMode(r.decision.kind))
                             : r.sale.typedNumber.trimmed();
    // An empty number, whether typed or answered by the counter, stops the save without a message,
    // before anything is written under it.
    if (r.tradeno.isEmpty())
        throw SaleRefused();
}

void takeInvoiceNumbers(Run& r)
{
    begin(SaveStep::InvoiceNumbers);
    // Both are needed: the decision says how many numbers to take, and the roll's lock must be
    // held to take them. Without either, the header's invoice fields stay as they were.
    if (!r.decision.invoiceTakes || !r.locks.roll)
        return;
    const InvoiceTakes& t = *r.decision.invoiceTakes;
    QStringList numbers;
    // One call per number, kept in the order taken. A refusal part way leaves the header
    // untouched, because it is only changed after the loop.
    for (int n = 0; n < t.count; ++n) {
        const QString number =
            ledger::getrecp(r.save, *r.locks.roll,
                            t.threePart ? QStringLiteral("nowcount3") : QStringLiteral("nowcount2"),
                            t.threePart ? QStringLiteral("rphead3") : QStringLiteral("rphead2"),
                            t.threePart ? 1 : 2, t.serial);
        // Told once the save has rolled back: a box shown here would keep the counters'
        // locks from every other workstation until it is closed.
        if (number == ledger::kNoData)
            throw SaleRefused(&msg::rollUsedUp);
        numbers.push_back(number);
    }
    // Edited as local copies and put back below. This has to happen before writeBill, which
    // commits the header.
    QString recpno = r.sale.headerText("recpno").trimmed();
    QString rem = r.sale.headerText("rem");
    applyInvoiceNumbers(t, numbers, recpno, rem);
    r.sale.setHeader("recpno", recpno.toStdString());
    r.sale.setHeader("rem", rem.toStdString());
}

// Puts the number on header, lines and shares, settles the header's points, then commits header
// and lines. The shares are only stamped here; writeShares commits them later. Every header change
// must come before the commit below.
void writeBill(Run& r)
{
    begin(SaveStep::Bill);
    const std::string bill = r.tradeno.toStdString();
    db::View& lines = r.sale.lines();
    db::View& shares = r.sale.shares();
    r.sale.setHeader("tradeno", bill);
    for (int i = 0; i < lines.rowCount(); ++i) {
        lines.moveTo(i);
        lines.setValue("tradeno", bill);
    }
    for (int i = 0; i < shares.rowCount(); ++i) {
        shares.moveTo(i);
        shares.setValue("tradeno", bill);
    }
    // The bill's points with the cloud ledger: the card's queued points travel with this
    // bill while the link is up.
    if (r.postsLikeCounter() && r.route.cloud && !r.route.perGoods && r.hasCard()) {
        // With the link up, the header shows the sale's points plus the queue: 30 on the bill and
        // 20 queued give addpoint 50 and paddpoint 20. cloudPoints later posts the same 50 and
        // takes the 20 off the queue.
        if (r.sale.pointsLinkUp) {
            // The queue row held first, so two saves of one card cannot both take it.
            r.c.exec("UPDATE ctmpoint SET paddpoint = paddpoint WHERE vipno = ?",
                     {r.vipno.trimmed().toStdString()});
            // Read after the update above, so the figure is the one held by this transaction. A
            // card without a queue row leaves queued at zero.
            if (const auto p = r.c.scalar("SELECT paddpoint FROM ctmpoint WHERE vipno = ?",
                                          {r.vipno.trimmed().toStdString()}))
                r.queued = db::asDecimal(*p);
            r.sale.setHeader("addpoint", r.salePoints + r.queued);
            r.sale.setHeader("paddpoint", r.queued);
        } else {
            // With the link down nothing is credited on the bill, so it shows zero; the sale's
            // points are kept in r.salePoints, and cloudPoints adds them to the queue.
            r.sale.setHeader("addpoint", Decimal());
        }
    }
    r.sale.header().commit(r.save);
    lines.commit(r.save);
}

void changeStock(Run& r)
{
    // The sign is turned round: a line of 3 changes the stock by -3, and a line of -2 changes it
    // by +2.
    begin(SaveStep::Stock);
    const QString stno = r.sale.headerText("stno");
    for (int i = 0; i < r.sale.lineCount(); ++i)
        ledger::changeStock(r.c, stno, r.sale.lineText(i, "goodno"),
                            -r.sale.lineNumber(i, "tradeqty"));
}

// A card generated for a points goods line, stored when it is new.
QString generatedCard(Run& r, int line, const QDate& today)
{
    // Needs the card counter's lock, which is dereferenced without a check; SaleLocks takes it
    // under the same createsCards condition that leads here.
    QString card =
        ledger::getbotng(r.save, *r.locks.card, QStringLiteral("gseqno"), QStringLiteral("seqno"),
                         {}, core::generatedCardPeriod(r.sale.billDate()), 5, u'0');
    if (card.isEmpty())
        throw SaleRefused();
    // An empty answer means the line has no points goods or its goods are of pointtype 1;
    // localPoints then posts nothing for that line.
    const auto& g = r.goods(r.sale.lineText(line, "goodno"));
    if (r.sale.lineText(line, "goodno2").trimmed().isEmpty() || (g && g->pointtype == 1))
        return {};
    // A number already in the table keeps its row unchanged and is used as it is, so a repeated
    // number causes no second insert.
    if (!r.c.scalar("SELECT 1 FROM vipcnast WHERE vipno = ?", {card.toStdString()})) {
        const std::string day = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // Valid for the goods' effdays counted from today: 30 days from 1 March gives 31 March.
        // Goods that are not found count as 0 days, so the card ends the day it starts.
        const std::string until =
            today.addDays(g ? g->effdays : 0).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        db::insertRow(r.c, "vipcnast",
                      {{"vipno", card.toStdString()},
                       {"salesno", r.sale.headerText("salesno").toStdString()},
                       {"issueday", day},
                       {"datadate", day},
                       {"batvdate", day},
                       {"eatvdate", until},
                       {"ctmno", r.ctmno.toStdString()}});
    }
    return card;
}

// Posts the bill's total to the card once, and with balances per points goods also posts each line
// to its own goods. `p` carries the card, member and bill number, and each posting works on a copy
// so that no line's goods or card leaks into the next.
void localPoints(Run& r, const ledger::PointsChange& p)
{
    const int mode = r.sale.pointsMode, qtyDec = r.sale.decimals.qty;
    // A sale with no net points makes no card posting, but its lines may still move goods balances
    // below.
    if (!r.salePoints.isZero()) {
        ledger::PointsChange card = p;
        card.balance = ledger::Balance::Card;
        card.points = r.salePoints;
        ledger::changePoints(r.c, card);
    }
    if (!r.route.perGoods)
        return;
    const auto& g = core::globals();
    // The program's working date is used when set, otherwise the counter's clock.
    const QDate today = g._xtoday.isValid() ? g._xtoday : counterNow().date();
    for (int i = 0; i < r.sale.lineCount(); ++i) {
        ledger::PointsChange line = p;
        line.balance = ledger::Balance::Goods;
        line.goodno = r.sale.lineText(i, "goodno2");
        line.points = linePoints(mode, r.sale.lineNumber(i, "tradeqty"),
                                 r.sale.lineNumber(i, "pointqty"), qtyDec);
        // At the counter the line's points go to the newly generated card in place of the sale's
        // card. An attendance never generates one and keeps the card from `p`.
        if (r.route.createsCards && r.atCounter()) {
            const QString card = generatedCard(r, i, today);
            if (card.isEmpty())
                continue;
            line.vipno = card;
        }
        ledger::changePoints(r.c, line);
    }
}

void attendanceGoodsPoints(Run& r, const ledger::PointsChange& p);

// Either posts to the cloud balance or, with one balance per card and the link down, only adds to
// the local queue. It relies on writeBill having run first, since that is where r.queued is read
// and its row held.
void cloudPoints(Run& r, const ledger::PointsChange& p)
{
    const bool linkUp = r.sale.pointsLinkUp;
    if (!r.route.perGoods) {
        const std::string card = r.vipno.trimmed().toStdString();
        if (linkUp) {
            // Takes off exactly what writeBill read, not the whole row, so the amount posted and
            // the amount removed agree.
            if (!r.queued.isZero())
                r.c.exec("UPDATE ctmpoint SET paddpoint = paddpoint - ? WHERE vipno = ?",
                         {r.queued, card});
            ledger::PointsChange bill = p;
            bill.balance = ledger::Balance::Cloud;
            bill.points = r.salePoints + r.queued;
            ledger::changePoints(r.c, bill);
        } else if (r.c.exec("UPDATE ctmpoint SET paddpoint = paddpoint + ? WHERE vipno = ?",
                            {r.salePoints, card}) == 0) {
            // Reached when the update matched no row: the card's first queued points create its
            // queue row.
            db::insertRow(r.c, "ctmpoint", {{"vipno", card}, {"paddpoint", r.salePoints}});
        }
        return;
    }
    // Balances per card and points goods: the queue is the outbox itself, whose rows
    // wait there while the link is down.
    const int mode = r.sale.pointsMode, qtyDec = r.sale.decimals.qty;
    // Only an attendance with the link up folds in the ctmpoint queue; every other case posts its
    // lines one by one below.
    if (r.attendance() && linkUp) {
        attendanceGoodsPoints(r, p);
        return;
    }
    for (int i = 0; i < r.sale.lineCount(); ++i) {
        ledger::PointsChange line = p;
        line.balance = ledger::Balance::Cloud;
        line.byGoods = true;
        line.goodno = r.sale.lineText(i, "goodno2");
        const Decimal qty = r.sale.lineNumber(i, "tradeqty");
        const Decimal per = r.sale.lineNumber(i, "pointqty");
        // With the link down the plain product is used, rounded to the quantity decimals, so
        // pointsMode has no effect: 2 at 5 points gives 10.
        line.points = linkUp ? linePoints(mode, qty, per, qtyDec) : (qty * per).round(qtyDec);
        ledger::changePoints(r.c, line);
    }
}

// An attendance with balances per points goods in the cloud: the queued points of the
// card and each points goods travel with the first line of that goods, and the queue
// rows are emptied in the same transaction (relatively, so a queue that grows meanwhile
// keeps what it gained).
void attendanceGoodsPoints(Run& r, const ledger::PointsChange& p)
{
    const std::string card = r.vipno.trimmed().toStdString();
    // Remembers which points goods have had their queue added, so that a second line of the same
    // goods does not add it again.
    std::map<QString, bool> folded;
    for (int i = 0; i < r.sale.lineCount(); ++i) {
        const QString goods = r.sale.lineText(i, "goodno2").trimmed();
        ledger::PointsChange line = p;
        line.balance = ledger::Balance::Cloud;
        line.byGoods = true;
        line.goodno = goods;
        line.points = (r.sale.lineNumber(i, "tradeqty") * r.sale.lineNumber(i, "pointqty"))
                          .round(r.sale.decimals.qty);
        // For two lines of one goods worth 10 and 5 points with 7 queued, the first posts 17, the
        // second 5, and the queue falls by 7.
        if (!folded[goods]) {
            folded[goods] = true;
            // The queue row held first, so two saves of one card cannot both take it.
            r.c.exec("UPDATE ctmpoint SET paddpoint = paddpoint WHERE vipno = ? AND goodno = ?",
                     {card, goods.toStdString()});
            // Stays zero when there is no queue row, and then no update is sent.
            Decimal q;
            if (const auto v =
                    r.c.scalar("SELECT paddpoint FROM ctmpoint WHERE vipno = ? AND goodno = ?",
                               {card, goods.toStdString()}))
                q = db::asDecimal(*v);
            if (!q.isZero())
                r.c.exec("UPDATE ctmpoint SET paddpoint = paddpoint - ? WHERE vipno = ? AND "
                         "goodno = ?",
                         {q, card, goods.toStdString()});
            line.points += q;
        }
        ledger::changePoints(r.c, line);
    }
}

// The desk's service line: its points on the card, or with balances per points goods on
// the card's balance of the line's points goods (none when the line names none).
void deskPoints(Run& r)
{
    for (int i = 0; i < r.sale.lineCount(); ++i) {
        // Only the card and points are filled in, without member or bill number; unless balances
        // are per points goods, the balance stays at the struct's default.
        ledger::PointsChange line;
        line.vipno = r.vipno.trimmed();
        line.points = (r.sale.lineNumber(i, "tradeqty") * r.sale.lineNumber(i, "pointqty"))
                          .round(r.sale.decimals.qty);
        if (r.route.perGoods) {
            line.balance = ledger::Balance::Goods;
            line.goodno = r.sale.lineText(i, "goodno2").trimmed();
            if (line.goodno.isEmpty())
                continue;
        }
        ledger::changePoints(r.c, line);
    }
}

QString pointsText(const Decimal& v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// The counter's short-points refusal (point_short_check M/304 '1'), made again here with
// the card held: the checkout's check before the save answers at once, this one keeps two
// counters from both spending the card's last points. Local balances only: a chip card's
// balance is on the chip, and the cloud's is the central server's.
void guardCounterPoints(Run& r)
{
    // Applies to the counter alone; an attendance posts by the same route but is not checked here.
    if (!r.atCounter() || r.route.cloud || core::markChar(marks::point_short_check) != u'1')
        return;
    if (core::markOn(marks::chip_card_wizard) &&
        core::markChar(marks::counter_card_machine) == u'0')
        return;
    const QString card = r.vipno.trimmed();
    const int qtyDec = r.sale.decimals.qty;
    const QChar by = core::markChar(marks::point_balance_by);
    // '0' checks the whole bill against the card's one balance, '1' checks each points goods, and
    // any other value is not checked.
    if (by == u'0') {
        // The ledger's own exception is turned into a refusal whose text names the points asked
        // for and the balance held, both in quantity decimals.
        try {
            ledger::requireBalance(r.c, ledger::Balance::Card, card, {}, r.salePoints);
        } catch (const ledger::ShortBalance& e) {
            throw SaleRefused(&msg::pointsShortSale, core::text(msg::pointsShortSale)
                                                         .arg(pointsText(r.salePoints, qtyDec),
                                                              pointsText(e.balance, qtyDec)));
        }
        return;
    }
    if (by != u'1')
        return;
    // Every sale line gets an entry, even one worth zero, so an index answered by shortPointsGoods
    // is also the sale's row number.
    std::vector<PointsGoodsLine> lines;
    for (int i = 0; i < r.sale.lineCount(); ++i) {
        const auto& g = r.goods(r.sale.lineText(i, "goodno").trimmed());
        const int type = g ? g->pointtype : 0;
        const Decimal qty = r.sale.lineNumber(i, "tradeqty");
        const Decimal per = r.sale.lineNumber(i, "pointqty");
        // Type 2 keeps the sign of the points per unit, while type 3 always deducts: 2 at 5 and 2
        // at -5 both give -10. Other types, and goods not found, count as zero.
        const Decimal q = type == 2 ? qty * per : type == 3 ? qty * -per.abs() : Decimal();
        lines.push_back({r.sale.lineText(i, "goodno2"), q.round(qtyDec)});
    }
    const std::vector<std::size_t> shortLines =
        shortPointsGoods(lines, [&](const QString& pointsGoods) {
            return ledger::heldBalance(r.c, ledger::Balance::Goods, card, pointsGoods);
        });
    if (shortLines.empty())
        return;
    // Only the first short line is reported, by its line_no and the goods' name with spaces
    // removed.
    const int row = int(shortLines.front());
    const auto& g = r.goods(r.sale.lineText(row, "goodno").trimmed());
    throw SaleRefused(&msg::pointsShortLine,
                      core::text(msg::pointsShortLine)
                          .arg(QString::number(r.sale.lineNumber(row, "line_no").toInt()),
                               (g ? g->goodname.trimmed() : QString()).remove(u' ')));
}

void changePoints(Run& r)
{
    begin(SaveStep::Points);
    // A sale without a card moves no points on any route.
    if (!r.hasCard())
        return;
    // Must come before any posting, so that the balance is judged without this sale's own points
    // in it.
    guardCounterPoints(r);
    if (!r.postsLikeCounter()) {
        deskPoints(r);
        return;
    }
    // The part common to all postings of this bill; the routes copy it and fill in balance, goods
    // and points.
    ledger::PointsChange p;
    p.vipno = r.vipno;
    p.ctmno = r.ctmno;
    p.tradeno = r.tradeno;
    if (r.route.cloud)
        cloudPoints(r, p);
    else
        localPoints(r, p);
}

void writeShares(Run& r)
{
    // The rows already carry the bill number, set by writeBill.
    begin(SaveStep::Shares);
    r.sale.shares().commit(r.save);
}

void checkInBooking(Run& r)
{
    begin(SaveStep::Booking);
    // The booking is checked in once: a second counter finds it checked in already.
    const QString booking = r.sale.headerText("btradeno").trimmed();
    // Only a counter sale that names a booking checks one in, and only with the booking setting
    // on.
    if (!r.atCounter() || !core::markOn(marks::booking_wizard) || booking.isEmpty())
        return;
    const std::string b = booking.toStdString();
    const std::string day = r.sale.billDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // The condition in the update makes check and change one step. No row changed but the booking
    // exists means it is no longer open, so the sale is refused; a number not found in rsalc lets
    // the sale go on.
    if (r.c.exec("UPDATE rsalc SET chkmk = 1, chkdate = ? WHERE tradeno = ? AND " +
                     openBookingCondition(),
                 {day, b}) == 0 &&
        r.c.scalar("SELECT 1 FROM rsalc WHERE tradeno = ?", {b}))
        throw SaleRefused(&msg::bookingCheckedIn);
}

void markLastTopUp(Run& r, const Decimal& upPoints)
{
    begin(SaveStep::LastTopUp);
    // upPoints counts only lines that add points, so a sale that merely spends them leaves the
    // date alone.
    if (!r.atCounter() || upPoints.isZero())
        return;
    r.c.exec("UPDATE ctm SET lastadd = ? WHERE ctmno = ?",
             {r.sale.billDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
              r.ctmno.toStdString()});
}

// A plan's row by its field names; a name that is not the table's is refused.
void insertRow(db::Connection& c, const char* table, const InstalmentPlan::Row& row)
{
    // An empty row is skipped, which is what rowOf answers when the table is unknown or none of
    // its fields were given.
    if (!row.empty())
        db::insertRow(c, table, row);
}

void writeInstalments(Run& r)
{
    begin(SaveStep::Instalments);
    // The plan's head row goes in before its items, and both are ignored for any sale that is not
    // a counter sale.
    if (!r.atCounter() || !r.sale.instalments)
        return;
    insertRow(r.c, "instpay", r.sale.instalments->instpay);
    for (const auto& row : r.sale.instalments->instpitem)
        insertRow(r.c, "instpitem", row);
}

void queuePrepaid(Run& r)
{
    // The change is queued through the save's own connection under the bill number, with the sign
    // turned: an offset of 100 is queued as -100.
    begin(SaveStep::PrepaidChange);
    // The prepaid tender leaves the member's central balance as tendered, with the amount
    // decimals: the same figure a void of the sale gives back.
    if (r.atCounter() && core::markOn(marks::cloud_prepaid_wizard))
        sync::queuePrepaidChange(
            r.c, {r.ctmno, core::mark(marks::base_currency).trimmed(), -r.sale.prepaidOffset()},
            r.tradeno);
}

} // namespace

const char* saveStepName(SaveStep step)
{
    switch (step) {
    case SaveStep::BillNumber:
        return "bill number";
    case SaveStep::InvoiceNumbers:
        return "invoice numbers";
    case SaveStep::Bill:
        return "bill";
    case SaveStep::Stock:
        return "stock";
    case SaveStep::Points:
        return "points";
    case SaveStep::Shares:
        return "shares";
    case SaveStep::Booking:
        return "booking";
    case SaveStep::LastTopUp:
        return "last top-up";
    case SaveStep::Instalments:
        return "instalments";
    case SaveStep::PrepaidChange:
        return "prepaid change";
    }
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // warn when a new step is not named.
    return "";
}

QString SaleRefused::shown() const
{
    if (!text.isEmpty())
        return text;
    return message ? core::text(*message) : QString();
}

void setSaveStepObserver(std::function<void(SaveStep)> o)
{
    // Replaces any earlier observer; passing an empty function turns the calls off, as begin()
    // tests for one.
    observer() = std::move(o);
}

QChar billNumberMode(SaleKind kind)
{
    const QChar m = core::markChar(marks::sale_no_mode);
    if (kind == SaleKind::Counter)
        return m;
    // Outside the counter '1' becomes '0', '2' stays '2', and both '3' and '4' become '3'.
    if (m < u'2')
        return u'0';
    return m == u'2' ? u'2' : u'3';
}

SaleLocks::SaleLocks(db::Connection& c, const CheckoutDecision& decision)
{
    // An empty table name means the mode uses no counter; `bill` then stays unset and
    // takeBillNumber falls back to the typed number.
    const QString billTable = ledger::billCounterTable(billNumberMode(decision.kind));
    // Once one lock is not obtained, the later ones are not tried. The failed lock object still
    // exists, so callers must test `held` and not just whether the optional is filled.
    const auto take = [&](std::optional<core::HeldLock>& lock, const QString& table) {
        if (!held)
            return;
        lock.emplace(c, table);
        held = lock->held();
    };
    if (!billTable.isEmpty())
        take(bill, billTable);
    // The roll's lock after the bill counter's, before the card counter's.
    if (decision.invoiceTakes)
        take(roll, QStringLiteral("recpseq"));
    // The route is worked out afresh here and again in saveSale's Run; the two must agree, because
    // generatedCard uses this lock unchecked.
    if (decision.kind == SaleKind::Counter && PointsRoute().createsCards)
        take(card, QStringLiteral("gseqno"));
}

QString saveSale(db::SaveTransaction& save, Sale& sale, const CheckoutDecision& decision,
                 const SaleLocks& locks)
{
    // Stops without a message when a wait for a lock was cancelled, before any step begins.
    if (!locks.held)
        throw SaleRefused();
    // The list ends at `queued`, so `goods` is built by its own initialiser from the connection.
    // The braces follow the declaration order of Run, so a member added there shifts them.
    Run r{save, save.connection(), sale, decision, locks, {}, {}, {}, {}, {}, {}};
    r.vipno = sale.headerText("vipno");
    r.ctmno = core::storedNumber(sale.memberNo);
    // Read before the steps, since writeBill may overwrite addpoint with the queue added or with
    // zero.
    r.salePoints = sale.headerNumber("addpoint");
    // Sums only lines with positive points per unit: 2 at 10 and 1 at -5 give 20, not 15.
    Decimal upPoints;
    for (int i = 0; i < sale.lineCount(); ++i)
        if (const Decimal p = sale.lineNumber(i, "pointqty"); p.sign() > 0)
            upPoints += sale.lineNumber(i, "tradeqty") * p;

    // The order matters: later steps use the bill number, the invoice numbers must be in the
    // header before it is committed, and the points step needs the queue read by writeBill. An
    // exception in any step skips the rest.
    takeBillNumber(r);
    takeInvoiceNumbers(r);
    writeBill(r);
    changeStock(r);
    changePoints(r);
    writeShares(r);
    checkInBooking(r);
    markLastTopUp(r, upPoints);
    writeInstalments(r);
    queuePrepaid(r);
    return r.tradeno;
}

std::optional<InstalmentPlan> instalmentPlanOf(db::Connection& c, const QString& answer)
{
    // Text that is not valid JSON, or whose top level is not an object, also becomes an empty
    // object and so means no plan.
    const QJsonObject plan = QJsonDocument::fromJson(answer.toUtf8()).object();
    if (plan.isEmpty())
        return std::nullopt;
    // Walks the table's fields, not the answer's keys, so a key that is no field of the table is
    // dropped and never reaches the insert.
    const auto rowOf = [&](const char* table, const QJsonObject& row) {
        InstalmentPlan::Row out;
        const db::TableDef* def = c.table(table);
        if (!def)
            return out;
        for (const db::FieldDef& f : def->fields) {
            const auto v = row.value(QString::fromStdString(f.name));
            // A field missing from the answer is left out of the row altogether; a JSON null is
            // not undefined and is converted like any other value.
            if (v.isUndefined())
                continue;
            // Goes through text, so 12.5 and "12.5" both give 12.5; text that cannot be parsed
            // becomes zero.
            if (f.type == db::FieldType::Numeric)
                out.emplace_back(
                    f.name,
                    Decimal::parse(v.toVariant().toString().toStdString()).value_or(Decimal()));
            else if (f.type == db::FieldType::Integer || f.type == db::FieldType::Logical)
                out.emplace_back(f.name, std::int64_t(v.toInteger()));
            else
                out.emplace_back(f.name, v.toString().toStdString());
        }
        return out;
    };
    InstalmentPlan p;
    p.instpay = rowOf("instpay", plan.value(QStringLiteral("instpay")).toObject());
    // A missing or non-array entry reads as an empty array, giving a plan without items.
    for (const auto& row : plan.value(QStringLiteral("instpitem")).toArray())
        p.instpitem.push_back(rowOf("instpitem", row.toObject()));
    return p;
}

} // namespace memberpos::sale
