#pragma once
// The refused-login counts of the accounts, kept in the store (`loginrefusal` of `sys`),
// so that neither a restart nor another workstation starts an account's count afresh.
#include "core/accounts.h"
#include "platform/db/db_fwd.h"

#include <memory>

namespace memberpos::database {

// Counts over the store of `connection`, which must outlive the object.
std::shared_ptr<core::LoginRefusalStore> loginRefusalStore(db::Connection& connection);
// Counts over the process's default connection, whichever it is at the time; while there
// is none the throttle keeps them in the process.
std::shared_ptr<core::LoginRefusalStore> defaultLoginRefusalStore();

} // namespace memberpos::database
