#pragma once
// The bill number of a counter sale (`getoutpno`), by sale_no_mode, sale_no_prefix and
// date_type:
//   '0' serial: prefix + 5 digits, counter seqno.outseqno;
//   '1' typed: the number the bill-number box holds, no counter;
//   '2' by day: ROC/AD year as 4 digits + MMdd + 2 digits, counter oseqno;
//   '3' by month: prefix + yy MM + 4 digits, counter oseqno.
// The preview shows the next number and writes nothing. The take runs inside the sale's
// own transaction under the counter's file lock, held since before it began: it advances
// the counter, checks the number against the stored bills and, when the counter lags
// behind them, moves it up past the largest stored number, all in that transaction and
// under that lock, so a save that fails uses no number and two workstations repairing at
// once cannot both hand out the stored maximum plus one.
#include "core/heldlock.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace memberpos::db {
class SaveTransaction;
}

namespace memberpos::counter {

// The counter table whose file lock a take holds ("seqno", "oseqno"), empty in mode '1'
// (and for a mode that numbers nothing).
QString billCounterTable();
// The same for numbering `mode` rather than the setting's.
QString billCounterTable(QChar mode);

// The next number for a sale of `date`, nothing written (the new sale shows it). Empty in
// mode '1'.
QString getoutpnoPreview(db::Connection& connection, const QDate& date);

// The take for a sale of `date`, bound to `save` under `lock` (the lock of
// billCounterTable() on the save's connection). Empty when the counter's numbers are
// used up (the reason shown). Throws std::logic_error in mode '1' and when `lock` is
// not the counter's held lock.
QString getoutpno(db::SaveTransaction& save, const core::HeldLock& lock, const QDate& date);
// The take by numbering `mode` ('0', '2' or '3') rather than the setting's: a bill that
// has no number box (the points desk) numbers serially when the setting says typed.
QString getoutpno(db::SaveTransaction& save, const core::HeldLock& lock, const QDate& date,
                  QChar mode);

// Mode '1': why the typed number cannot be stored (blank, or a bill of that number is
// stored already), nullopt when it can.
enum class TypedNumberProblem { Blank, Stored };
std::optional<TypedNumberProblem> typedBillNumberProblem(db::Connection& connection,
                                                         const QString& number);

} // namespace memberpos::counter
