#pragma once
// The take of a bill number bound to a save (`getoutpno`), shared by the counter's save
// and the return of sales, by numbering mode, sale_no_prefix and date_type:
//   '0' serial: prefix + 5 digits, counter seqno.outseqno;
//   '2' by day: ROC/AD year as 4 digits + MMdd + 2 digits, counter oseqno;
//   '3' by month: prefix + yy MM + 4 digits, counter oseqno.
// The take runs inside the document's own transaction under the counter's file lock,
// held since before it began: it advances the counter, checks the number against the
// stored bills and, when the counter lags behind them, moves it up past the largest
// stored number, all in that transaction and under that lock, so a save that fails uses
// no number and two workstations repairing at once cannot both hand out the stored
// maximum plus one.
#include "core/heldlock.h"
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>

namespace memberpos::ledger {

// The counter table whose file lock a take in `mode` holds ("seqno", "oseqno"), empty
// for a mode that numbers nothing ('1', typed numbers).
QString billCounterTable(QChar mode);

// The take in `mode` for a bill of `date`, bound to `save` under `lock` (the lock of
// billCounterTable(mode) on the save's connection). Empty when the counter's numbers are
// used up (the reason shown). Throws std::logic_error for a mode that numbers nothing
// and when `lock` is not the counter's held lock.
QString getoutpno(db::SaveTransaction& save, const core::HeldLock& lock, const QDate& date,
                  QChar mode);

} // namespace memberpos::ledger
