#pragma once
// The one-touch service bill of the points desk: one unit of a goods item sold to a card as
// a one-line bill of amount zero that carries the item's points. It is a sale of its own
// kind, saved by the counter's one save: number, header, line, stock and balance in one
// transaction, stock and balance relatively, so a failed or refused bill stores nothing
// and uses no number.
#include "ledger/savecheck.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace memberpos::points {

struct ServiceRequest {
    QString vipno;  // the card shown on the desk
    QString goodno; // the touched button's goods
    QTime time;     // the touch
    // A bill that deducts is refused ("此卡號已無點數可金額折抵!") when the balance the desk
    // showed the card with is 0 or less by the time it is saved: the card's own balance,
    // or with `balanceItem` its balance of that points item.
    bool checkBalance = false;
    std::optional<QString> balanceItem;
};

struct ServiceBill {
    enum class Result {
        Stored,
        Refused,  // no course category with the refusing check, or no points left by the
                  // time of the save: nothing stored
        NoNumber, // the bill counter was not had or its numbers are used up (said already)
        Failed,   // a write failed: nothing stored
        // The commit's answer was lost and the store did not say in time whether it holds
        // the bill; the next try of the same service looks it up by `token` first.
        Unconfirmed,
    };
    Result result = Result::Failed;
    QString tradeno;
    QString ctmno;
    QString pgoodno; // the line's points item
    text::Decimal points;
    QDate billDate;
    QString cause;     // Failed, Unconfirmed: the store's reason (Unconfirmed: to be shown)
    QStringList notes; // messages to show, in order
    std::optional<ledger::SaveToken> token; // Unconfirmed
    QStringList remarks; // Unconfirmed: the log rows written once it is found stored
};

// The points of one unit of an item of `pointqty` and `pointtype`.
text::Decimal servicePoints(text::Decimal pointqty, std::int64_t pointtype);

// The points item of a bill line of `goodno` (its pgoodno with per-item balances; the
// item itself with the look-up by member data when that is empty).
QString servicePointsItem(db::Connection& connection, const QString& goodno);

// Writes the bill (the desk's steps from the number to the commit) and the operation-log
// rows of its course-category steps. Given the answer of this service's try before that
// was not known (`before`, Unconfirmed), the store is asked first: a bill it holds is
// answered Stored as that try's bill and not saved again; when the store still cannot say,
// `before` is answered again.
ServiceBill saveServiceBill(db::Connection& connection, const ServiceRequest& request,
                            const ServiceBill* before = nullptr);

} // namespace memberpos::points
