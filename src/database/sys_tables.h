#pragma once
// The local work tables of the working folder (the database `sys`): the operation log
// and the outbox of central-server changes. The outbox is written in the transaction of
// the local change it belongs to, so the two commit or vanish together.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace memberpos::database {

// `cloudoutbox`: one row per server change that follows a local commit, kept until the
// server has applied it (and afterwards, with the time it was confirmed).
const db::TableDef& cloudoutboxTable();

// `loginrefusal`: the refused logins of each account in a row (account as looked up,
// trimmed; their number; the time of the last, UTC), cleared by a successful login.
const db::TableDef& loginrefusalTable();

// `gatereq`: the door requests whose event committed and whose file is not yet removed
// (the request file's name and identity, the answer given, the time, UTC).
const db::TableDef& gatereqTable();

// `savetoken`: the mark of each workstation's last save (see ledger::commitChecked).
const db::TableDef& savetokenTable();

// Every table of `sys`: the operation log's, the outbox and the refused logins.
const db::DatabaseDef& sysDatabase();

// Makes the connection know the tables of `sys` and creates those the store lacks,
// leaving every existing one and its rows as they are. The embedded store attaches
// `sys` here, which it cannot do inside a transaction: call it before one begins (once
// a connection knows `sys`, a call inside a transaction only creates what is missing).
void ensureSysTables(db::Connection& connection);

} // namespace memberpos::database
