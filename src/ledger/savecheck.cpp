/*
 * Commits a save together with a mark row, so that a commit whose answer was lost can be settled
 * by reading the store. commitChecked has markSave write the mark inside the open transaction and
 * then runs the commit through storedAfterAll. Only a CommitUnknown leads on to saveStored, which
 * polls for the mark's station and number. The transaction object is told that it ended only when
 * the mark was found, since an ordinary commit needs no such word.
 */
#include "ledger/savecheck.h"

#include "core/messages.h"
#include "ledger/messages.h"
#include "platform/db/view.h"

#include <QDateTime>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

namespace memberpos::ledger {

namespace {

std::atomic<std::int64_t>& lookupWaitMs()
{
    static std::atomic<std::int64_t> ms{20000};
    return ms;
}

const std::string& station()
{
    // Made once per process, so a restarted run, whose serials begin at 1 again, cannot match a
    // mark left by an earlier one.
    static const std::string s = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return s;
}

std::int64_t nextSeq()
{
    static std::atomic<std::int64_t> seq{0};
    return ++seq;
}

bool lostConnection(const db::DbError& e)
{
    return e.kind() == db::DbError::Kind::Connection;
}

// Runs `commit`; answers true when its answer was lost and the store holds the mark after
// all (false: it committed as usual).
bool storedAfterAll(db::Connection& c, const SaveToken& token, const std::function<void()>& commit)
{
    try {
        commit();
        return false;
    } catch (const db::CommitUnknown&) {
        if (saveStored(c, token))
            return true;
        throw;
    }
}

} // namespace

SaveUnconfirmed::SaveUnconfirmed(SaveToken t)
    : db::DbError(db::DbError::Kind::Connection, core::text(msg::saveUnconfirmed).toStdString()),
      token(std::move(t))
{
}

void setCommitLookupWait(std::chrono::milliseconds wait)
{
    lookupWaitMs() = wait.count();
}

SaveToken markSave(db::Connection& c)
{
    SaveToken t{station(), nextSeq()};
    // The delete keeps one row per station. Both statements belong to the save's own transaction,
    // so the mark is stored or lost together with the bill.
    c.exec("DELETE FROM savetoken WHERE station = ?", {t.station});
    c.exec("INSERT INTO savetoken (station, seq, doneat) VALUES (?, ?, ?)",
           {t.station, t.seq,
            QDateTime::currentDateTimeUtc()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                .toStdString()});
    return t;
}

bool saveStored(db::Connection& c, const SaveToken& token)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lookupWaitMs().load());
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        try {
            return c
                .scalar("SELECT 1 FROM savetoken WHERE station = ? AND seq = ?",
                        {token.station, token.seq})
                .has_value();
        } catch (const db::DbError& e) {
            // An error other than a lost connection ends the look-up at once, as does the first
            // failed try past the deadline.
            if (!lostConnection(e) || std::chrono::steady_clock::now() >= deadline)
                throw SaveUnconfirmed(token);
        }
        std::this_thread::sleep_for(pause);
        // The waits run 50, 100, 200, 400 and then 500 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

void commitChecked(db::SaveTransaction& save)
{
    db::Connection& c = save.connection();
    const SaveToken token = markSave(c);
    if (storedAfterAll(c, token, [&] { save.commit(); }))
        save.committedAfterAll();
}

void commitChecked(db::Connection& c, db::Transaction& transaction)
{
    const SaveToken token = markSave(c);
    if (storedAfterAll(c, token, [&] { transaction.commit(); }))
        transaction.ended();
}

} // namespace memberpos::ledger
