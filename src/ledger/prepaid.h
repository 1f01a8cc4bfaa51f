#pragma once
// The member's prepaid balance: the member's `prepay` in `ctm`, or with cloud prepaid
// on the balance of st_cprepay in the base currency. A balance is a number; a failure is
// no number, which the caller tells apart from a balance of 0.
#include "platform/text/decimal.h"

#include <QString>
#include <optional>

namespace memberpos::ledger {

// getctmpreout: with cloud_prepaid_wizard '0' `prepay` of the member in `ctm` (0 when the
// member is missing). With '1' a connection of its own is opened on the cloud-prepaid
// link (the run-wide defaults first) and closed right after the read, so the link's
// handle (_xcloudcpreconnid) stays as it was; `prepay` of the member's row in
// base_currency (trimmed), 0 when there is no row or it is NULL. A failed open gives no
// number silently; a failed query shows "S 無法建立通道,請重新進入系統" and gives none.
std::optional<text::Decimal> getctmpreout(const QString& member);

} // namespace memberpos::ledger
