/*
 * Queues changes of central balances in the local table cloudoutbox and later applies them on the
 * server without counting one twice. The queue functions store a change as JSON under a fresh key.
 * sendPending takes the unsent rows in queue order, asks for a link by kind and passes each row to
 * send, which moves the balance and notes the key in cloudapplied within one server transaction.
 * The local row is marked sent only after that, so a row sent again after an interruption is
 * recognised by its key.
 */
#include "sync/outbox.h"

#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "database/sys_tables.h"
#include "platform/odbc/link.h"
#include "sync/messages.h"
#include "sync/servertables.h"
#include "sync/settings_positions.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

namespace memberpos::sync {

namespace {

// A first insert that lost a race with another workstation's is tried again as an
// update; this many rounds are more than two racing inserts can need.
constexpr int kApplyAttempts = 3;

QString nowText(const char* format)
{
    return QDateTime::currentDateTime().toString(QString::fromLatin1(format));
}

// Writes on the caller's connection, so inside an open transaction the row is kept or dropped
// together with the change it reports. An empty sentat is what marks the row as pending. Returns
// the new key.
QString queue(db::Connection& local, const char* kind, const QJsonObject& values,
              const QString& tradeno)
{
    database::ensureSysTables(local);
    QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray payload = QJsonDocument(values).toJson(QJsonDocument::Compact);
    local.exec("INSERT INTO cloudoutbox (outboxkey, kind, payload, tradeno, queuedat, tries, "
               "lasterror, sentat) VALUES (?, ?, ?, ?, ?, 0, '', '')",
               {db::Value{key.toStdString()}, db::Value{std::string(kind)},
                db::Value{payload.toStdString()},
                db::Value{tradeno.trimmed().left(20).toStdString()},
                db::Value{nowText("yyyy-MM-dd HH:mm:ss.zzz").toStdString()}});
    return key;
}

std::vector<OutboxRow> readRows(db::Connection& local, bool pendingOnly)
{
    database::ensureSysTables(local);
    std::vector<OutboxRow> out;
    // queuedat is text of fixed width with the largest unit first, so sorting it as text sorts by
    // time. The key only settles the order of rows queued in the same millisecond, and being
    // random it says nothing about which came first.
    auto cur = local.query(
        std::string("SELECT outboxkey, kind, payload, tradeno, queuedat, tries, lasterror, sentat "
                    "FROM cloudoutbox ") +
        (pendingOnly ? "WHERE sentat = '' " : "") + "ORDER BY queuedat, outboxkey");
    while (cur->next()) {
        OutboxRow r;
        r.key = QString::fromStdString(db::asText(cur->value(0)));
        r.kind = QString::fromStdString(db::asText(cur->value(1)));
        r.values =
            QJsonDocument::fromJson(QByteArray::fromStdString(db::asText(cur->value(2)))).object();
        r.tradeno = QString::fromStdString(db::asText(cur->value(3)));
        r.queuedAt = QString::fromStdString(db::asText(cur->value(4)));
        r.tries = static_cast<int>(db::asInt(cur->value(5)));
        r.lastError = QString::fromStdString(db::asText(cur->value(6)));
        r.sentAt = QString::fromStdString(db::asText(cur->value(7)));
        out.push_back(std::move(r));
    }
    return out;
}

// The relative update of a row's server balance and the insert of its first row.
struct Apply {
    QString update;
    QVariantList updateParams;
    QString insert;
    QVariantList insertParams;
};

// Builds the statements for one row, or nullopt for a kind it does not know. The update adds to
// the balance instead of setting it, so changes from several workstations add up: 120 with the
// amount "-20.5" becomes 99.5, and a NULL balance counts as 0. The amount stays text until the
// server casts it, so it never passes through floating point. Parameters are bound by position,
// and the amount comes first in the updates but not in the inserts.
std::optional<Apply> applyOf(const OutboxRow& row)
{
    const QJsonObject& v = row.values;
    const QString amount = v.value(QStringLiteral("amount")).toString();
    if (row.kind == QLatin1String(kOutboxPoints)) {
        const QString vipno = v.value(QStringLiteral("vipno")).toString();
        const QString ctmno = v.value(QStringLiteral("ctmno")).toString();
        const QString goodno = v.value(QStringLiteral("goodno")).toString();
        Apply a;
        if (v.value(QStringLiteral("bygoods")).toBool()) {
            a.update = QStringLiteral("UPDATE mp_ctmdata SET pointqty = coalesce(pointqty, 0) + "
                                      "CAST(? AS DECIMAL(18,4)) WHERE vipno = ? AND goodno = ?");
            a.updateParams = {amount, vipno, goodno};
            a.insert = QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) "
                                      "VALUES (?, ?, CAST(? AS DECIMAL(18,4)), ?)");
            a.insertParams = {vipno, ctmno, amount, goodno};
        } else {
            // Without goods the balance is found by vipno alone. Should several rows carry that
            // vipno, the update touches them all and send rolls it back.
            a.update = QStringLiteral("UPDATE mp_ctmdata SET pointqty = coalesce(pointqty, 0) + "
                                      "CAST(? AS DECIMAL(18,4)) WHERE vipno = ?");
            a.updateParams = {amount, vipno};
            a.insert = QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty) "
                                      "VALUES (?, ?, CAST(? AS DECIMAL(18,4)))");
            a.insertParams = {vipno, ctmno, amount};
        }
        return a;
    }
    if (row.kind == QLatin1String(kOutboxPrepaid)) {
        const QString ctmno = v.value(QStringLiteral("ctmno")).toString();
        const QString curtype = v.value(QStringLiteral("curtype")).toString();
        Apply a;
        a.update = QStringLiteral("UPDATE st_cprepay SET prepay = coalesce(prepay, 0) + "
                                  "CAST(? AS DECIMAL(18,4)) WHERE ctmno = ? AND curtype = ?");
        a.updateParams = {amount, ctmno, curtype};
        a.insert = QStringLiteral("INSERT INTO st_cprepay (ctmno, curtype, prepay) "
                                  "VALUES (?, ?, CAST(? AS DECIMAL(18,4)))");
        a.insertParams = {ctmno, curtype, amount};
        return a;
    }
    return std::nullopt;
}

// Points leave with the quantity decimals the bills and notes store them with, so the
// central balance moves by what the local record says; the ledger's column keeps four.
int pointDecimals()
{
    // A mark that is not a digit reads as -1 and is raised to 0; '2' gives 2, and '7' is cut to 4.
    return std::clamp(core::markChar(core::marks::qty_decimals).digitValue(), 0, 4);
}

// Ends the server transaction without keeping anything of it.
void giveUp(int handle)
{
    // Leaving manual mode is what drops the uncommitted work. send does this on every way out of a
    // round once manual mode is on, so the link goes back to its next user in automatic mode.
    odbc::setManualTransactions(handle, false);
}

} // namespace

// The key fields pass through serverValue for their columns here, and the amount is fixed as text,
// so the payload already holds what send will bind. A later change of the decimals setting does
// not alter rows already queued.
QString queuePointChange(db::Connection& local, const PointChange& change, const QString& tradeno)
{
    const ServerTable& t = serverTable("mp_ctmdata");
    QJsonObject v;
    v.insert(QStringLiteral("vipno"),
             serverValue(t, *t.column("vipno"), change.vipno.toStdString()).toString());
    v.insert(QStringLiteral("ctmno"),
             serverValue(t, *t.column("ctmno"), change.ctmno.toStdString()).toString());
    v.insert(QStringLiteral("goodno"),
             serverValue(t, *t.column("goodno"), change.goodno.toStdString()).toString());
    v.insert(QStringLiteral("bygoods"), change.byGoods);
    v.insert(QStringLiteral("amount"),
             QString::fromStdString(change.points.toString(pointDecimals())));
    return queue(local, kOutboxPoints, v, tradeno);
}

QString queuePrepaidChange(db::Connection& local, const PrepaidChange& change,
                           const QString& tradeno)
{
    const ServerTable& t = serverTable("st_cprepay");
    // A blank setting gives 0 decimals.
    const int decimals = core::mark(core::marks::amount_decimals).trimmed().toInt();
    QJsonObject v;
    v.insert(QStringLiteral("ctmno"),
             serverValue(t, *t.column("ctmno"), change.ctmno.toStdString()).toString());
    v.insert(QStringLiteral("curtype"),
             serverValue(t, *t.column("curtype"), change.curtype.toStdString()).toString());
    v.insert(QStringLiteral("amount"), QString::fromStdString(change.amount.toString(decimals)));
    return queue(local, kOutboxPrepaid, v, tradeno);
}

std::vector<OutboxRow> pendingRows(db::Connection& local)
{
    return readRows(local, true);
}

std::vector<OutboxRow> allRows(db::Connection& local)
{
    return readRows(local, false);
}

// Applies one row over the open link h. Delivered means the server holds the change, whether from
// this call or an earlier one; on Failed, error says why and this call has left nothing it knows
// to be committed.
OutboxSender::Outcome OutboxSender::send(int h, const OutboxRow& row, QString& error)
{
    const std::optional<Apply> apply = applyOf(row);
    if (!apply) {
        error = QStringLiteral("unknown kind of outbox row: ") + row.kind;
        return Outcome::Failed;
    }
    const QString deptno = core::mark(core::marks::dept_code).trimmed();
    for (int attempt = 0; attempt < kApplyAttempts; ++attempt) {
        if (!odbc::setManualTransactions(h, true, &error))
            return Outcome::Failed;
        // The key is noted before the balance is touched, so a row that was already applied is
        // stopped here. Both writes share the transaction: neither the note nor the new balance
        // can be kept alone.
        const auto noted = odbc::runStatement(
            h,
            QStringLiteral("INSERT INTO cloudapplied (applykey, kind, tradeno, deptno, applied) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {row.key, row.kind, row.tradeno, deptno, nowText("yyyy-MM-dd HH:mm:ss")});
        if (!noted.ok) {
            giveUp(h);
            // Refused because the key is there: an earlier send was applied.
            const auto seen = odbc::runStatement(
                h, QStringLiteral("SELECT applykey FROM cloudapplied WHERE applykey = ?"),
                {row.key}, 1);
            if (seen.ok && !seen.rows.empty())
                return Outcome::Delivered;
            error = noted.error;
            return Outcome::Failed;
        }
        const auto updated = odbc::runStatement(h, apply->update, apply->updateParams);
        if (!updated.ok) {
            giveUp(h);
            error = updated.error;
            return Outcome::Failed;
        }
        // No row matched, so this balance has no row on the server yet and the amount becomes its
        // first value.
        if (updated.rowsAffected == 0) {
            const auto inserted = odbc::runStatement(h, apply->insert, apply->insertParams);
            if (!inserted.ok) {
                // Another workstation inserted the first row meanwhile: the key refused
                // ours, and the next round updates the row it made.
                giveUp(h);
                error = inserted.error;
                // The rollback also removed the note in cloudapplied, so the next round can insert
                // the same key again.
                continue;
            }
            if (inserted.rowsAffected != 1) {
                giveUp(h);
                error = QStringLiteral("the first row was not inserted");
                return Outcome::Failed;
            }
        } else if (updated.rowsAffected != 1) {
            // With two matching rows the amount would have been added twice, so nothing is kept
            // and the outbox row stays pending.
            giveUp(h);
            error = QStringLiteral("%1 server rows match one balance").arg(updated.rowsAffected);
            return Outcome::Failed;
        }
        // If the server commits but its answer is lost, this returns Failed; the next send then
        // finds the key in cloudapplied and returns Delivered without moving the balance again.
        if (!odbc::commitLink(h, &error)) {
            giveUp(h);
            return Outcome::Failed;
        }
        giveUp(h); // back to automatic mode; nothing is left to roll back
        return Outcome::Delivered;
    }
    // Reached only when the first insert was refused in every round; error holds the last refusal.
    return Outcome::Failed;
}

// sendPending writes 'S' before a try and 'E' only after a delivery, so an 'S' without its 'E'
// marks a try that did not get through. Other kinds are not logged.
void OutboxSender::logMark(const OutboxRow& row, char end) const
{
    const char* what = row.kind == QLatin1String(kOutboxPoints)    ? "雲端點數"
                       : row.kind == QLatin1String(kOutboxPrepaid) ? "雲端預收"
                                                                   : nullptr;
    if (!what)
        return;
    core::insertlog(logForm.isEmpty() ? core::text(msg::outboxLogName) : logForm, row.tradeno,
                    logCommand, QString::fromUtf8(what) + QLatin1Char(end), {}, {},
                    core::logBackEnd());
}

OutboxSender::Result OutboxSender::sendPending()
{
    // A server commit cannot be taken back by a local rollback, which would leave the central
    // balance moved for a change the local database does not have.
    if (local_.transactionDepth() > 0)
        throw std::logic_error("the outbox is sent after the local commit, not inside it");
    Result result;
    // Kinds that had no link or failed in this call. Their later rows wait, which keeps the order
    // within a kind, while other kinds go on. With points p1, p2, p3 and prepaid q1 queued, a
    // failure of p1 gives failed 1, waiting 2 and delivered 1.
    QSet<QString> stopped;
    // The rows are read in full before the loop, so the updates below do not disturb an open
    // cursor.
    for (const OutboxRow& row : pendingRows(local_)) {
        if (stopped.contains(row.kind)) {
            ++result.waiting;
            continue;
        }
        const int h = linkFor_ ? linkFor_(row.kind) : odbc::kNoLink;
        // Without a link the row was not tried, so its tries and lasterror stay as they are.
        if (h <= 0) {
            stopped.insert(row.kind);
            ++result.waiting;
            continue;
        }
        QString error;
        logMark(row, 'S');
        if (send(h, row, error) == Outcome::Delivered) {
            logMark(row, 'E');
            // Runs between the server's commit and the local mark. If it throws, the row stays
            // pending and the next call delivers it by its key and runs this again, so it must
            // bear being called twice for one row.
            if (afterServerCommit)
                afterServerCommit(row);
            local_.exec("UPDATE cloudoutbox SET sentat = ?, tries = tries + 1, lasterror = '' "
                        "WHERE outboxkey = ?",
                        {db::Value{nowText("yyyy-MM-dd HH:mm:ss.zzz").toStdString()},
                         db::Value{row.key.toStdString()}});
            ++result.delivered;
        } else {
            // sentat stays empty, so the row is picked up again by the next call; tries is counted
            // but sets no limit here.
            local_.exec(
                "UPDATE cloudoutbox SET tries = tries + 1, lasterror = ? WHERE outboxkey = ?",
                {db::Value{error.toStdString()}, db::Value{row.key.toStdString()}});
            stopped.insert(row.kind);
            ++result.failed;
        }
    }
    return result;
}

} // namespace memberpos::sync
