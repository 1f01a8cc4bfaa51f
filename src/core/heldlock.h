#pragma once
// The file lock of a counter or roll table held across a document's save. A number that
// goes into the document itself (an invoice number on the bill, say) is taken inside the
// document's transaction, so a save that rolls back gives the number back untouched; to
// keep two workstations from taking the same number meanwhile, the table's file lock is
// taken before the transaction begins and released only after it has ended:
//
//     core::HeldLock lock(conn, "recpseq");
//     if (!lock.held()) return;        // the user gave up waiting
//     {
//         db::SaveTransaction save(conn);
//         ... take the number bound to `save` under `lock`, write the document ...
//         save.commit();
//     }                                // the transaction ends first,
//                                      // the lock goes with `lock`
//
// The wait is the one of every file lock of the workstation: Retry / Cancel, with the
// locked-file message.
#include "platform/db/connection.h"

#include <QString>
#include <string>

namespace memberpos::core {

class HeldLock {
public:
    // Waits for the file lock of `table` (a table of the schema). Throws std::logic_error
    // inside an open transaction: waiting there would keep the store's write lock from
    // the workstation that holds the file lock, and neither could go on. Throws
    // db::DbError for a table the schema does not know.
    HeldLock(db::Connection& connection, const QString& table);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // False when the user cancelled the wait (or, without a user interface, the attempts
    // ran out): nothing may be taken then.
    bool held() const { return held_; }
    // The table, lower case, as the schema names it.
    const std::string& table() const { return table_; }
    db::Connection& connection() const { return connection_; }
    // Gives the lock up before the holder goes; only once the document's transaction
    // has ended (throws std::logic_error inside one).
    void release();

private:
    db::Connection& connection_;
    std::string table_;
    bool held_ = false;
};

} // namespace memberpos::core
