#pragma once
// The void of a stored sale: the bill stays, marked void with the void data that the
// e-invoice cancel message carries, and what the sale did is undone in one local
// transaction: its goods go back into stock, its points come back off the card (and off
// each points goods' balance), and the central server's share (the card's cloud points,
// the prepaid tender back to the member's cloud balance) is written as outbox rows of
// the same transaction, so a failed void leaves the server untouched and a retry never
// takes the points twice.
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>

namespace memberpos::invoice {

// What the void stores with the bill.
struct VoidData {
    QDate date;     // brecpdate
    QString time;   // btime: its first five characters, 'HH:MM'
    QString reason; // badrem
};

enum class VoidOutcome {
    Voided,
    NotFound,
    AlreadyVoid, // void before (another workstation, an earlier press): nothing moved
    HasReturns,  // return bills of it are live: their lines were restocked already
};

struct VoidResult {
    VoidOutcome outcome = VoidOutcome::NotFound;
    QString vipno;          // the bill's card
    text::Decimal addpoint; // the bill's net points
    int outboxRows = 0;     // central-server changes queued with the void
};

// Queues, inside the caller's transaction, what takes a bill's points back off the central
// points ledger: one row for the card (balances per card) or one per line for the card
// and the line's points goods (balances per points goods), the points rounded as the
// save wrote them. Nothing for a bill without a card or without points. Returns the
// number of rows queued.
int queueCloudPointsBack(db::Connection& connection, const QString& tradeno);

// Voids bill `tradeno` on `connection` with `data`, the settings in memory deciding
// where its points and prepaid tender go. `editDate` is the business date. Throws
// db::DbError when a write fails; nothing is then stored.
VoidResult voidSale(db::Connection& connection, const QString& tradeno, const VoidData& data,
                    const QDate& editDate);

} // namespace memberpos::invoice
