/*
 * Takes at most one waiting door request per call, judges it through gateevent and answers the
 * controller, with the gatereq table as memory across a stop. pollGate first gives the answers
 * owed from earlier rows, then fetches a request and either replays its recorded answer or judges
 * it anew. The order record, remove, reply, delete carries the scheme: once a row is written, it
 * tells the next call what is left to do.
 */
#include "booking/gatepoll.h"

#include <QDateTime>

#include <vector>

namespace memberpos::booking {

namespace {

std::vector<db::Value> keyOf(const device::DoorRequest& r)
{
    return {r.name.toStdString(), r.identity.toStdString()};
}

// The zero-padded, fixed-width text sorts in time order, which ORDER BY doneat in pollGate relies
// on; UTC keeps it so when local time shifts.
std::string stamp()
{
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        .toStdString();
}

void record(db::Connection& c, const device::DoorRequest& r, bool open)
{
    c.exec(
        "INSERT INTO gatereq (reqname, fileid, answer, doneat) VALUES (?, ?, ?, ?)",
        {r.name.toStdString(), r.identity.toStdString(), std::string(open ? "1" : "0"), stamp()});
}

// Removes the request and answers it; the record goes once both are done.
bool finish(db::Connection& c, device::DoorController& door, const device::DoorRequest& r,
            bool open)
{
    // The || stops at a failed removal, so no reply is written for a request still lying there.
    // After either failure the row stays: a request still there is replayed from it, one already
    // gone is owed its answer.
    if (!door.remove(r) || !door.reply(r.letter, open))
        return false;
    c.exec("DELETE FROM gatereq WHERE reqname = ? AND fileid = ?", keyOf(r));
    return true;
}

} // namespace

PollOutcome pollGate(db::Connection& c, device::DoorController& door, const QDateTime& now)
{
    PollOutcome out;
    try {
        // Requests removed before their answer was written (the program stopped, or the
        // answer could not be written): their answers first, as the controller waits.
        std::vector<std::pair<device::DoorRequest, bool>> owed;
        {
            // The rows are copied out and the cursor is closed before the loop below deletes from
            // the same table.
            auto rows = c.query("SELECT reqname, fileid, answer FROM gatereq ORDER BY doneat");
            while (rows->next()) {
                device::DoorRequest r;
                r.name = QString::fromStdString(db::asText(rows->value(0))).trimmed();
                r.identity = QString::fromStdString(db::asText(rows->value(1))).trimmed();
                // The letter is not stored, so it is taken from the name's first character; an
                // empty name falls back to B.
                r.letter = r.name.isEmpty() ? QChar(u'B') : r.name.at(0);
                owed.emplace_back(r, db::asText(rows->value(2)) == "1");
            }
        }
        for (const auto& [r, open] : owed) {
            if (door.stillThere(r))
                continue; // answered when the request is taken
            if (!door.reply(r.letter, open)) {
                out.kind = PollOutcome::Kind::Failed;
                out.error = door.error();
                return out;
            }
            c.exec("DELETE FROM gatereq WHERE reqname = ? AND fileid = ?", keyOf(r));
        }

        out.request = door.request();
        if (!out.request) {
            out.error = door.error();
            out.kind = out.error.isEmpty() ? PollOutcome::Kind::Idle : PollOutcome::Kind::Failed;
            return out;
        }
        const device::DoorRequest& r = *out.request;
        const auto recorded = c.scalar(
            "SELECT answer FROM gatereq WHERE reqname = ? AND fileid = ? LIMIT 1", keyOf(r));
        if (recorded) {
            out.result.accepted = db::asText(*recorded) == "1";
            out.kind = finish(c, door, r, out.result.accepted) ? PollOutcome::Kind::Replayed
                                                               : PollOutcome::Kind::Failed;
            out.error = door.error();
            return out;
        }
        GateEvent e;
        e.card = r.card;
        e.mode = GateMode::Automatic;
        e.letter = r.letter;
        e.date = now.date();
        // Minutes since midnight: 18:45 gives 18 * 60 + 45 = 1125.
        e.minute = now.time().hour() * 60 + now.time().minute();
        // An accepted event records its request in its own transaction; a refusal writes
        // nothing else, so its record stands alone.
        out.result =
            gateevent(c, e, [&r](db::Connection& tx, const GateResult&) { record(tx, r, true); });
        // finish has not run, so the request was neither removed nor answered here and the next
        // call can judge it again.
        if (out.result.failed) {
            out.kind = PollOutcome::Kind::Failed;
            out.error = out.result.error;
            return out;
        }
        if (!out.result.accepted)
            record(c, r, false);
        out.kind = finish(c, door, r, out.result.accepted) ? PollOutcome::Kind::Handled
                                                           : PollOutcome::Kind::Failed;
        out.error = door.error();
    } catch (const std::exception& ex) {
        out.kind = PollOutcome::Kind::Failed;
        out.error = QString::fromUtf8(ex.what());
    }
    return out;
}

} // namespace memberpos::booking
