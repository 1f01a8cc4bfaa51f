#pragma once
// Pieces from which mpDatabase() and oiDatabase() are put together.
#include "platform/db/schema.h"

#include <vector>

namespace memberpos::database {

// An account's password is kept as a salted one-way hash with its salt and parameters,
// which needs far more room than the 20 characters of a clear-text password.
inline constexpr int kProtectedPasswordWidth = 128;
// The credit-card number, expiry and security code of an instalment plan are kept
// encrypted ("enc1:" and base64 of nonce, cipher text and tag), never as typed.
inline constexpr int kProtectedCardDataWidth = 80;

std::vector<db::TableDef> mpTables(); // the 25 tables, in creation order
std::vector<db::ViewDef> mpViews();   // the 27 views, in creation order

} // namespace memberpos::database
