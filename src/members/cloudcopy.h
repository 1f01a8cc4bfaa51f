#pragma once
// The single-row copies of a member and of a card to the central server's st_ctm and
// st_vipcnast, made right after a local save or on a send button:
//   upctmone   one member: its 25 columns inserted, or the 24 after the key updated
//   upvipone   one card, with one of four column sets
// Each copy opens the cloud-member link anew (its handle replaced) and runs as one server
// transaction: the existence query, then the update or the insert. An insert that meets
// the row another workstation inserted meanwhile (the server refuses the second key) is
// tried once more as an update. Nothing is queued and nothing local is undone: a row that
// failed to go reaches the server with its next copy or with the batch upload. Every
// value is bound; no message or log row ever carries the link's password.
#include "core/messages.h"
#include "members/lookups.h"

#include <QString>

#include <optional>

namespace memberpos::members {

// How a copy ended, for the callers that go on after it.
enum class CopyOutcome {
    NoLink,      // the link could not be opened: nothing sent
    QueryFailed, // the existence query failed: nothing sent
    WriteFailed, // the update or insert failed
    Done,        // stored on the server
};

// The member `row` (the values as they stand on the caller's form) under its number;
// `caption` and `control` name the caller's form and send control in the log.
CopyOutcome upctmone(const Row& row, const QString& ctmno, const QString& caption,
                     const QString& control);

enum class CardColumns {
    Whole,       // every column
    WithoutKind, // every column but the card kind, which the server row keeps
    Opening,     // the columns of a card opened with a member
    EndDate,     // the end of validity alone, updated without an existence test
};

// The messages and log marks of one caller of upvipone.
struct CardCopyCaller {
    QString logPrefix; // empty: nothing logged
    core::Message failed;
    core::Message done;
    QString caption; // the caller's form caption, for the log
};

// The card of that number: `row` when given (the caller's current row), else the local
// card row of that number read again.
CopyOutcome upvipone(const QString& vipno, CardColumns columns, const std::optional<Row>& row,
                     const CardCopyCaller& caller);

} // namespace memberpos::members
