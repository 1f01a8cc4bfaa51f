#include "booking/gatepoll.h"

#include <QDateTime>

namespace memberpos::booking {

namespace {

std::vector<db::Value> keyOf(const device::DoorRequest& r)
{
    return {r.name.toStdString(), r.identity.toStdString()};
}

} // namespace

PollOutcome pollGate(db::Connection& c, device::DoorController& door, const QDateTime& now)
{
    PollOutcome out;
    out.request = door.request();
    if (!out.request) {
        out.error = door.error();
        out.kind = out.error.isEmpty() ? PollOutcome::Kind::Idle : PollOutcome::Kind::Failed;
        return out;
    }
    const device::DoorRequest& r = *out.request;
    try {
        const auto recorded = c.scalar(
            "SELECT answer FROM gatereq WHERE reqname = ? AND fileid = ? LIMIT 1", keyOf(r));
        if (recorded) {
            const bool open = db::asText(*recorded) == "1";
            out.result.accepted = open;
            if (!door.answer(r, open)) {
                out.kind = PollOutcome::Kind::Failed;
                out.error = door.error();
                return out;
            }
            c.exec("DELETE FROM gatereq WHERE reqname = ? AND fileid = ?", keyOf(r));
            out.kind = PollOutcome::Kind::Replayed;
            out.error = door.error();
            return out;
        }
        GateEvent e;
        e.card = r.card;
        e.mode = GateMode::Automatic;
        e.letter = r.letter;
        e.date = now.date();
        e.minute = now.time().hour() * 60 + now.time().minute();
        out.result = gateevent(c, e, [&r](db::Connection& tx, const GateResult&) {
            tx.exec("INSERT INTO gatereq (reqname, fileid, answer, doneat) VALUES (?, ?, '1', ?)",
                    {r.name.toStdString(), r.identity.toStdString(),
                     QDateTime::currentDateTimeUtc()
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                         .toStdString()});
        });
        if (out.result.failed) {
            out.kind = PollOutcome::Kind::Failed;
            out.error = out.result.error;
            return out;
        }
        if (!door.answer(r, out.result.accepted)) {
            out.kind = PollOutcome::Kind::Failed;
            out.error = door.error();
            return out;
        }
        if (out.result.accepted)
            c.exec("DELETE FROM gatereq WHERE reqname = ? AND fileid = ?", keyOf(r));
        out.kind = PollOutcome::Kind::Handled;
        out.error = door.error(); // an answer kept for the next tick
    } catch (const std::exception& ex) {
        out.kind = PollOutcome::Kind::Failed;
        out.error = QString::fromUtf8(ex.what());
    }
    return out;
}

} // namespace memberpos::booking
