#include "points/balances.h"

#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "ledger/points.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/blanks.h"

#include <vector>

namespace memberpos::points {

using db::Value;
using text::Decimal;

namespace {

constexpr std::size_t kMemberWidth = 10;

std::string text(const db::Cursor& row, int column)
{
    return std::string(text::rightTrimmed(db::asText(row.value(column))));
}

const char* const kNoteFields = "tradeno, datadate, vipno, ctmno, ovipno, octmno, pointqty, "
                                "remark, source, sfailmk, pgoodno";

std::vector<Value> noteValues(const Note& n)
{
    return {n.tradeno,  n.datadate, n.vipno,  n.ctmno,   n.ovipno, n.octmno,
            n.pointqty, n.remark,   n.source, n.sfailmk, n.pgoodno};
}

void insertNote(db::Connection& c, const Note& n)
{
    c.exec(std::string("INSERT INTO chgpoint (") + kNoteFields +
               ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           noteValues(n));
}

// The shared store reads what others committed statement by statement; the cards, notes
// and item rows are held for the rest of the transaction so that no sale or note changes
// a balance between the reading of its totals and their writing (those writers wait). The
// embedded store's write transaction holds the whole store already.
void holdBalances(db::Connection& c)
{
    if (c.engine() == db::Engine::Postgres)
        c.exec("LOCK TABLE vipcnast, goodpoint, chgpoint IN SHARE ROW EXCLUSIVE MODE");
}

} // namespace

bool perItemBalances()
{
    return core::markChar(core::marks::point_balance_by) == QLatin1Char('1');
}

std::optional<Note> storedNote(db::Connection& c, const std::string& tradeno)
{
    auto r = c.query(std::string("SELECT ") + kNoteFields +
                         " FROM chgpoint WHERE tradeno = ? ORDER BY tradeno",
                     {tradeno});
    if (!r->next())
        return std::nullopt;
    Note n;
    n.tradeno = text(*r, 0);
    n.datadate = text(*r, 1);
    n.vipno = text(*r, 2);
    n.ctmno = text(*r, 3);
    n.ovipno = text(*r, 4);
    n.octmno = text(*r, 5);
    n.pointqty = db::asDecimal(r->value(6));
    n.remark = db::asText(r->value(7));
    n.source = text(*r, 8);
    n.sfailmk = db::asInt(r->value(9));
    n.pgoodno = text(*r, 10);
    return n;
}

void moveBalance(db::Connection& c, const BalanceMove& m)
{
    ledger::PointsChange card;
    card.balance = ledger::Balance::Card;
    card.vipno = QString::fromStdString(m.vipno);
    card.points = m.delta;
    ledger::changePoints(c, card);
    if (m.perItem) {
        ledger::PointsChange item = card;
        item.balance = ledger::Balance::Goods;
        item.goodno = QString::fromStdString(m.item);
        item.createMissing = m.createItem;
        ledger::changePoints(c, item);
    }
    if (core::markChar(core::marks::cloud_point_wizard) == QLatin1Char('1')) {
        // The central points ledger learns the change after the commit, from the outbox
        // row written with it.
        ledger::PointsChange cloud = card;
        cloud.balance = ledger::Balance::Cloud;
        cloud.byGoods = m.perItem;
        cloud.goodno = QString::fromStdString(m.item);
        cloud.ctmno = QString::fromStdString(m.ctmno);
        cloud.tradeno = QString::fromStdString(m.tradeno);
        ledger::changePoints(c, cloud);
    }
}

void saveNote(db::Connection& c, const Note& note, const std::string& editedNumber, bool perItem)
{
    db::Transaction t(c);
    std::optional<Note> before;
    if (!editedNumber.empty())
        before = storedNote(c, editedNumber);
    if (before) {
        // Written with force: what another user changed in the note meanwhile gives way.
        std::vector<Value> values = noteValues(note);
        values.push_back(editedNumber);
        c.exec("UPDATE chgpoint SET tradeno = ?, datadate = ?, vipno = ?, ctmno = ?, ovipno = ?, "
               "octmno = ?, pointqty = ?, remark = ?, source = ?, sfailmk = ?, pgoodno = ? "
               "WHERE tradeno = ?",
               values);
        moveBalance(c, {before->vipno, before->pgoodno, -before->pointqty, perItem, false,
                        before->ctmno, before->tradeno});
    } else {
        // A new note, or one another user deleted while it was edited: stored anew.
        insertNote(c, note);
    }
    moveBalance(c,
                {note.vipno, note.pgoodno, note.pointqty, perItem, true, note.ctmno, note.tradeno});
    t.commit();
}

bool deleteNote(db::Connection& c, const std::string& tradeno, bool perItem)
{
    db::Transaction t(c);
    const std::optional<Note> before = storedNote(c, tradeno);
    if (!before)
        return false;
    c.exec("DELETE FROM chgpoint WHERE tradeno = ?", {tradeno});
    moveBalance(c, {before->vipno, before->pgoodno, -before->pointqty, perItem, false,
                    before->ctmno, before->tradeno});
    t.commit();
    return true;
}

RecomputeOutcome recomputeBalances(db::Connection& c, const MemberRange& range, bool perItem)
{
    const auto padded = [](const std::string& s) {
        return text::big5Pad(text::big5Cut(s, kMemberWidth), kMemberWidth);
    };
    // Member numbers are stored without their trailing blanks; padded on both sides they
    // compare as the fixed-width texts the range was typed as, in the machine order.
    const db::Dialect& d = c.dialect();
    const std::vector<Value> ends = {padded(range.from), padded(range.to)};
    const auto inRange = [&d](const char* field) {
        return d.machineOrder(std::string("substr(") + field + " || '          ', 1, 10)") +
               " BETWEEN " + d.machineOrder("?") + " AND " + d.machineOrder("?");
    };
    const auto scratch = [] { return core::tempfile(QStringLiteral("T")).toStdString(); };
    db::Session work(c);
    const std::string totals =
        work.createTempCursor(scratch(), {{"vipno", db::FieldType::Char, 40, 0},
                                          {"total", db::FieldType::Numeric, 18, 4},
                                          {"inrange", db::FieldType::Integer, 0, 0}});
    db::Transaction t(c);
    holdBalances(c);
    try {
        // One pass over the live bills and the notes: every card's total, and whether one of
        // them was entered for a member of the range.
        std::vector<Value> params = ends;
        params.insert(params.end(), ends.begin(), ends.end());
        c.exec("INSERT INTO " + totals +
                   " (vipno, total, inrange) SELECT vipno, ROUND(SUM(worth), 4), MAX(inrange) FROM "
                   "(SELECT vipno, addpoint - usepoint AS worth, CASE WHEN " +
                   inRange("ctmno") +
                   " THEN 1 ELSE 0 END AS inrange FROM outp WHERE outmark <> 1 UNION ALL SELECT "
                   "vipno, pointqty, CASE WHEN " +
                   inRange("ctmno") + " THEN 1 ELSE 0 END FROM chgpoint) w GROUP BY vipno",
               params);
        // A card owned in the range counts with all of its bills and notes, whoever they were
        // entered for: its balance is theirs alone.
        c.exec("UPDATE " + totals +
                   " SET inrange = 1 WHERE inrange = 0 AND vipno IN (SELECT vipno FROM "
                   "vipcnast WHERE " +
                   inRange("ctmno") + ")",
               ends);
        // A balance that is right already is not written again.
        c.exec("UPDATE vipcnast SET pointqty = ROUND(t.total, 3) FROM " + totals +
               " t WHERE vipcnast.vipno = t.vipno AND t.inrange = 1 AND vipcnast.pointqty <> "
               "ROUND(t.total, 3)");
    } catch (const db::DbError&) {
        return RecomputeOutcome::CardsFailed;
    }
    if (perItem) {
        try {
            const std::string pairs =
                work.createTempCursor(scratch(), {{"vipno", db::FieldType::Char, 40, 0},
                                                  {"goodno", db::FieldType::Char, 20, 0},
                                                  {"pointqty", db::FieldType::Numeric, 16, 3}});
            const std::string cards = "(SELECT vipno FROM " + totals + " WHERE inrange = 1)";
            // The lines are read bill by bill (each bill's lines through their index), the
            // order that reads the fewest rows.
            c.exec("INSERT INTO " + pairs +
                   " (vipno, goodno, pointqty) SELECT vipno, goodno, ROUND(SUM(worth), 3) FROM "
                   "(SELECT o.vipno AS vipno, i.goodno2 AS goodno, i.tradeqty * i.pointqty AS "
                   "worth FROM outp o CROSS JOIN opitem i WHERE i.tradeno = o.tradeno AND "
                   "o.outmark <> 1 AND o.vipno IN " +
                   cards +
                   " UNION ALL SELECT vipno, pgoodno, pointqty FROM chgpoint WHERE vipno IN " +
                   cards + ") w GROUP BY vipno, goodno");
            // Only the cards whose rows differ from their pairs are rewritten: a pair without
            // its row of the same balance, or a number of rows other than of pairs (a row of
            // an item the card no longer has, an item kept in two rows). Every look-up goes
            // through the index of goodpoint.
            const std::string redo =
                work.createTempCursor(scratch(), {{"vipno", db::FieldType::Char, 40, 0}});
            c.exec("INSERT INTO " + redo + " (vipno) SELECT p.vipno FROM " + pairs +
                   " p WHERE NOT EXISTS (SELECT 1 FROM goodpoint g WHERE g.vipno = p.vipno AND "
                   "g.goodno = p.goodno AND g.pointqty = p.pointqty) UNION SELECT pc.vipno FROM "
                   "(SELECT vipno, count(*) AS n FROM " +
                   pairs +
                   " GROUP BY vipno) pc WHERE pc.n <> (SELECT count(*) FROM goodpoint g WHERE "
                   "g.vipno = pc.vipno)");
            c.exec("DELETE FROM goodpoint WHERE vipno IN (SELECT vipno FROM " + redo + ")");
            c.exec("INSERT INTO goodpoint (vipno, goodno, pointqty) SELECT vipno, goodno, "
                   "pointqty FROM " +
                   pairs + " WHERE vipno IN (SELECT vipno FROM " + redo + ")");
        } catch (const db::DbError&) {
            return RecomputeOutcome::ItemsFailed;
        }
    }
    t.commit();
    return RecomputeOutcome::Done;
}

TransferOutcome transferPoints(db::Connection& c, const Transfer& x)
{
    db::Transaction t(c);
    // The old card's row is held by its change; the balance it is left with says whether
    // it had enough when the row was taken, whatever another workstation did before.
    moveBalance(c, {x.oldCard, std::string(), -x.quantity, false, false, x.oldOwner, x.oldNote});
    const std::optional<Value> left =
        c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ? ORDER BY vipno", {x.oldCard});
    if (!left || db::asDecimal(*left) < Decimal())
        return TransferOutcome::Short;
    moveBalance(c, {x.newCard, std::string(), x.quantity, false, false, x.newOwner, x.newNote});
    Note out;
    out.tradeno = x.oldNote;
    out.datadate = x.date;
    out.vipno = x.oldCard;
    out.ctmno = x.oldOwner;
    out.pointqty = -x.quantity;
    out.source = "移轉";
    insertNote(c, out);
    Note in;
    in.tradeno = x.newNote;
    in.datadate = x.date;
    in.vipno = x.newCard;
    in.ctmno = x.newOwner;
    in.ovipno = x.oldCard;
    in.octmno = x.oldOwner;
    in.pointqty = x.quantity;
    in.source = "移轉";
    insertNote(c, in);
    t.commit();
    return TransferOutcome::Done;
}

} // namespace memberpos::points
