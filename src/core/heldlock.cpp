/*
 * Takes a table's file lock in the constructor and gives it back once, through release() or else
 * the destructor; held_ tells the destructor whether there is still a lock to return.
 */
#include "core/heldlock.h"

#include "core/messages.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"

#include <stdexcept>

namespace memberpos::core {

namespace {
inline constexpr Message fileLocked{"R目前檔案被鎖定,請重試",
                                    "RThe current file is locked, please try again"};
} // namespace

HeldLock::HeldLock(db::Connection& connection, const QString& table)
    : connection_(connection), table_(table.trimmed().toLower().toStdString())
{
    if (!connection_.table(table_))
        throw db::DbError(db::DbError::Kind::NotFound, "no table " + table_);
    if (connection_.transactionDepth() > 0)
        throw std::logic_error("a table's file lock is taken before the transaction begins");
    db::LockManager& locks = db::locksFor(connection_);
    held_ = db::acquireWithRetry([&] { return locks.tryLockFile(table_); },
                                 text(fileLocked).toStdString(), db::helperOptions().wait);
}

HeldLock::~HeldLock()
{
    if (!held_)
        return;
    // The destructor may run while another exception unwinds, and one escaping from here would end
    // the program; release() lets the same failure reach its caller.
    try {
        db::locksFor(connection_).unlockFile(table_);
    } catch (...) {
        // a lost lock session has taken the lock with it already
    }
}

void HeldLock::release()
{
    if (!held_)
        return;
    if (connection_.transactionDepth() > 0)
        throw std::logic_error("a held lock is released after the transaction has ended");
    // Cleared before the unlock, so that the destructor does not try again when unlockFile throws.
    held_ = false;
    db::locksFor(connection_).unlockFile(table_);
}

} // namespace memberpos::core
