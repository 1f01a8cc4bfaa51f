#pragma once
// Document numbers taken inside a document's save. The counter table's file lock is held
// (core::HeldLock) from before the save's transaction begins until it has ended, and the
// number is written by the save's own transaction: a save that fails or is killed uses
// no number, and no other workstation can take the same one meanwhile. A save that takes
// from several counters takes their locks in one order, the same on every workstation,
// so that two saves never wait for each other: the bill counter, the invoice roll, the
// card counter (lockOrder).
//
// The standalone takes of core/docnumbers.h (a transaction of their own, committed at
// once) stay for every number that is not part of a save.
#include "core/heldlock.h"
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::ledger {

// The order in which a save takes the file locks of its counters.
inline constexpr const char* lockOrder[] = {"seqno", "oseqno", "recpseq", "gseqno"};

// getbotno bound to `save` under `lock` (the file lock of `table`, held on the save's
// connection): one-row counter, `head` + 5 digits. Empty when the serial is used up (the
// reason shown). Throws std::logic_error when `lock` is not that lock.
QString getbotno(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                 const QString& field, const QString& head);
// getbotn / getbotng bound to `save`: per-period counter, `head` + `period` + serial.
QString getbotn(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                const QString& field, const QString& head, const QString& period, int serialLength,
                QChar style);
QString getbotng(db::SaveTransaction& save, const core::HeldLock& lock, const QString& table,
                 const QString& field, const QString& head, const QString& period, int serialLength,
                 QChar style);

// Throws std::logic_error unless `lock` is the held file lock of `table` on the
// connection of `save`.
void requireHeld(const db::SaveTransaction& save, const core::HeldLock& lock, const QString& table);

} // namespace memberpos::ledger
