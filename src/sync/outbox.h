#pragma once
// The outbox of central-server changes. A change that must reach the server after a
// local commit (a card's points, a member's prepaid balance) is first a row of the local
// table `cloudoutbox`, written in the same transaction as the local change, so the two
// commit or vanish together. The sender applies each row in one server transaction that
// also records the row's key in the server table `cloudapplied`: a row sent twice (a
// sender stopped before it noted the delivery, two senders at once) meets its key there
// and changes nothing again. A row counts as delivered only when that transaction
// committed; a failed send keeps the row for the next try, and no row is ever dropped.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

namespace memberpos::sync {

// Kinds of outbox rows.
inline constexpr char kOutboxPoints[] = "points";   // mp_ctmdata, over the cloud-points link
inline constexpr char kOutboxPrepaid[] = "prepaid"; // st_cprepay, over the cloud-prepaid link

// A change of a card's points in the cloud ledger (per card and points goods when
// `goodno` is given), with the quantity decimals (qty_decimals).
struct PointChange {
    QString vipno;
    QString ctmno;
    QString goodno;       // empty: the card's one row (point_balance_by '0')
    bool byGoods = false; // point_balance_by '1': the row of the card and `goodno`
    text::Decimal points;
};

// A change of a member's prepaid balance in a currency, with the amount decimals
// (amount_decimals).
struct PrepaidChange {
    QString ctmno;
    QString curtype;
    text::Decimal amount;
};

// Writes the row into `cloudoutbox` on `local` inside the caller's transaction (the one
// of the local change). Returns the row's key.
QString queuePointChange(db::Connection& local, const PointChange& change, const QString& tradeno);
QString queuePrepaidChange(db::Connection& local, const PrepaidChange& change,
                           const QString& tradeno);

struct OutboxRow {
    QString key;
    QString kind;
    QJsonObject values;
    QString tradeno;
    QString queuedAt;
    int tries = 0;
    QString lastError;
    QString sentAt; // empty until the server confirmed the row
};

// The rows the server has not confirmed, oldest first.
std::vector<OutboxRow> pendingRows(db::Connection& local);
// Every row, oldest first (the tests, a look at the queue).
std::vector<OutboxRow> allRows(db::Connection& local);

class OutboxSender {
public:
    // The open link a row of that kind goes over, negative while that link is offline.
    using LinkFor = std::function<int(const QString& kind)>;

    OutboxSender(db::Connection& local, LinkFor linkFor)
        : local_(local), linkFor_(std::move(linkFor))
    {
    }

    struct Result {
        int delivered = 0; // applied now, or found applied by an earlier send
        int failed = 0;    // tried and kept for the next try
        int waiting = 0;   // not tried: its link is offline or failed earlier in this round
    };

    // Sends every unconfirmed row, oldest first: after each local commit that wrote
    // rows, at the counter's start, and when a link comes back online. A kind whose send
    // failed is not tried again in the same round, so its rows keep their order. Must not
    // run inside a local transaction: the delivery notes are commits of their own.
    Result sendPending();

    // Run after the server committed a row and before the row is noted as delivered.
    std::function<void(const OutboxRow&)> afterServerCommit;

    // The operation log's form and command for the marks of a delivery: a row of points
    // writes "雲端點數S" as its delivery starts and "雲端點數E" once the server confirmed
    // it, a row of prepaid "雲端預收S" and "雲端預收E", under the row's bill number. An
    // empty form is the outbox's own name.
    QString logForm;
    QString logCommand = QStringLiteral("savebtn");

private:
    enum class Outcome { Delivered, Failed };
    Outcome send(int handle, const OutboxRow& row, QString& error);
    void logMark(const OutboxRow& row, char end) const;

    db::Connection& local_;
    LinkFor linkFor_;
};

} // namespace memberpos::sync
