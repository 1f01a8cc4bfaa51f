#pragma once
// Checksums of business registration and personal identity numbers.
#include <QDate>
#include <QStringView>

namespace memberpos::core {

// Checksum of a business registration number (kind "C": eight digits) or a personal
// identity number (kind "P": a letter, then 1 or 2, then eight digits). Any other kind
// gives false. The number is trimmed first. A business number follows the rule of the
// date it is checked for, the invoice's: its digit sum divisible by 10 before 2023-04-01,
// by 5 from then on; without a date (or an invalid one) the rule in force now. "00000000",
// the consumer of the e-invoice messages, is never a business number.
bool chkid(QStringView kind, QStringView number, const QDate& onDate);
bool chkid(QStringView kind, QStringView number);
bool chkBusinessNo(QStringView number, const QDate& onDate);
bool chkBusinessNo(QStringView number);
bool chkPersonalId(QStringView number);

} // namespace memberpos::core
