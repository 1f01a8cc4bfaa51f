#pragma once
// A new card row under a number no other card holds. The card table's tag on the number
// does not keep it unique (stored data may hold a number twice, and the pickers show
// both), so every writer that adds a card (the card opening form, the member form, the
// chip-card search) tests the number once more under the card table's file lock and
// stores the card before the lock goes: of two workstations adding one number at the
// same moment, the second finds the first one's row.
#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace memberpos::members {

enum class NewCardSave {
    Ran,       // the number was free: `save` ran under the lock (its outcome is its own)
    Taken,     // a card of that number exists: nothing ran
    Cancelled, // the user gave up waiting for the lock: nothing ran
};

// Whether a card of that number is stored (trailing blanks aside). Throws db::DbError.
bool cardNumberTaken(db::Connection& connection, const QString& vipno);

// Runs `work` under the card table's file lock (retried with its message); false, with
// nothing run, when the user gave up waiting.
bool underCardTableLock(db::Connection& connection, const std::function<void()>& work);

// Takes the card table's file lock (retried with its message), tests the number and runs
// `save` when it is free, then lets the lock go. Shows no message of its own beyond the
// lock's. Throws db::DbError when the table cannot be read.
NewCardSave saveNewCardNumber(db::Connection& connection, const QString& vipno,
                              const std::function<void()>& save);

// The save of a form's record: through saveNewCardNumber when the record opens the card
// `vipno` (`taken` tells the user when that number is on file by then), else `save` at
// once. True when `save` ran.
bool saveOpeningCard(db::Connection& connection, bool opensCard, const QString& vipno,
                     const std::function<void()>& save, const std::function<void()>& taken);

} // namespace memberpos::members
