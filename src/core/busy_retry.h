#pragma once
// A short piece of work in a transaction of its own, tried once more when the store is busy
// with another process's write.
#include "platform/db/connection.h"

namespace memberpos::core {

// Runs `work` in a transaction of its own and returns what it answers; a busy store gets up
// to five attempts (nothing of a failed attempt was committed, so trying again is safe). Any
// other error, or the fifth busy one, goes to the caller.
template <typename Work> auto inTransaction(db::Connection& c, Work work)
{
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(c);
            auto result = work();
            tx.commit();
            return result;
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Busy || attempt == kAttempts)
                throw;
        }
    }
}

} // namespace memberpos::core
