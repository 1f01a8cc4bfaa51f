#pragma once
// What a test of a save whose commit answer is lost sets up around it: no wait for the
// server when the save's mark is looked up (the usual wait is back when the test ends,
// however it ends), the message a desk shows while the answer is not known yet, and the
// store's connection behind a FailingConnection that can lose the answer.
#include "core/msgbox.h"
#include "database/sys_tables.h"
#include "ledger/savecheck.h"
#include "platform/db/connection.h"
#include "support/failing_connection.h"
#include "support/store.h"

#include <QString>

#include <chrono>
#include <memory>

namespace memberpos::test {

class LostCommitAnswers {
public:
    LostCommitAnswers() { ledger::setCommitLookupWait(std::chrono::milliseconds(0)); }
    ~LostCommitAnswers() { ledger::setCommitLookupWait(std::chrono::milliseconds(20000)); }
    LostCommitAnswers(const LostCommitAnswers&) = delete;
    LostCommitAnswers& operator=(const LostCommitAnswers&) = delete;

    // What the desks say of a save whose answer is not known yet.
    const QString unknown = core::shownText(QString::fromUtf8(ledger::SaveUnconfirmed({}).what()));
};

// The store's connection behind a FailingConnection, made the default connection, with the
// sys tables attached there before a commit is armed (the commit armed is then the save's).
inline FailingConnection* failingDefaultConnection(TestStore& store)
{
    auto failing = std::make_unique<FailingConnection>(store.open());
    FailingConnection* c = failing.get();
    db::setDefaultConnection(std::move(failing));
    store.conn = c;
    database::ensureSysTables(*c);
    return c;
}

} // namespace memberpos::test
