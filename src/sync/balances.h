#pragma once
// The card point balance, read from the local card table or from the cloud points
// ledger. A balance is a number; a failure is no number, which the caller tells apart
// from a balance of 0 (a card without a ledger row, a NULL balance).
#include "platform/text/decimal.h"

#include <QString>
#include <optional>

namespace memberpos::sync {

// getctmcpoint: with cloud_point_wizard '0' the value field of the first row of `alias`
// whose key field equals the card (0 when none); the three names are checked against the
// schema (db::DbError NotFound for an unknown one). With '1' the cloud-points link is
// opened anew into its handle (the run-wide defaults first) and the card's `pointqty` is
// read from mp_ctmdata: a failed open gives no number silently, a failed query shows
// "S 無法建立通道,請重新進入系統" and gives no number. The link stays open for the
// counter's cloud writes.
std::optional<text::Decimal> getctmcpoint(const QString& card,
                                          const QString& alias = QStringLiteral("vipcnast"),
                                          const QString& keyField = QStringLiteral("vipno"),
                                          const QString& valueField = QStringLiteral("pointqty"));

// A server number as a decimal: NULL and blank as 0; nullopt for a text that is no number.
std::optional<text::Decimal> serverNumber(const QVariant& value);

} // namespace memberpos::sync
