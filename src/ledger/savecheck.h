#pragma once
// The commit of a save that writes a bill or a point note. On the shared store a commit
// can lose its answer with the connection: the server may have made it durable just
// before it went. Such a save is not a failure until the store says so: each save writes
// a mark of its own (`savetoken`) in its transaction, and a commit whose answer was lost
// looks for it once the store is back. Found, the save is stored; not found, nothing of
// it is; when the store does not come back in time the save says that it cannot tell,
// and the mark can be looked up again later.
#include "platform/db/connection.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace memberpos::db {
class SaveTransaction;
}

namespace memberpos::ledger {

// One save's mark: this workstation run and the save's number within it.
struct SaveToken {
    std::string station;
    std::int64_t seq = 0;
};

// A save whose commit answer was lost and whose store did not come back in time to say
// whether it holds the save. The message is the program's own; `token` finds it later.
class SaveUnconfirmed : public db::DbError {
public:
    explicit SaveUnconfirmed(SaveToken token);
    SaveToken token;
};

// How long a lost commit waits for the store to come back (tests shorten it).
void setCommitLookupWait(std::chrono::milliseconds wait);

// Writes a new mark inside the open transaction on `connection` (replacing this
// workstation's mark of its save before) and answers it. The `sys` tables must be known
// (database::ensureSysTables, before the transaction).
SaveToken markSave(db::Connection& connection);

// Whether the store holds the mark, asked again while the store cannot be reached, for
// at most the look-up wait; throws SaveUnconfirmed when it did not answer by then.
bool saveStored(db::Connection& connection, const SaveToken& token);

// Marks the save (markSave) and commits it. A commit whose answer was lost is looked up
// (saveStored): stored, this returns as a commit does (the views take their buffers);
// not stored, the commit's error goes on. Throws SaveUnconfirmed as saveStored does.
void commitChecked(db::SaveTransaction& save);
// The same for a plain transaction on `connection`.
void commitChecked(db::Connection& connection, db::Transaction& transaction);

} // namespace memberpos::ledger
