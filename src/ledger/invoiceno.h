#pragma once
// Invoice numbers from the rolls of `recpseq`: the preview of the next number of a sale
// (getnowrecp) and the take of the checkout and the prepaid receipts (getrecp), over the
// roll rules of the ledger (ledger/rollrules.h).
//
// A take holds the file lock of the roll table from before it reads the current number
// until the new number and the closing mark are written, so two workstations never hand
// out the same number. It runs either in a transaction of its own, committed at once (a
// number so taken stays consumed whether or not the sale is saved), or bound to the
// sale's own SaveTransaction under a HeldLock taken before it began: a sale that rolls
// back then leaves the roll as it was.
#include "core/heldlock.h"
#include "ledger/rollrules.h"
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"

#include <QString>
#include <optional>

namespace memberpos::ledger {

inline const QString kNoData =
    QString::fromLatin1(kNoInvoiceNumber.data(), qsizetype(kNoInvoiceNumber.size()));

// One roll row as the numbering and the roll screens read it.
struct StoredRoll {
    QString tradeno;
    QString brecpmoth, erecpmoth;
    InvoiceRoll roll; // numbers as eight digits: a blank or non-numeric one is 0
};

// The roll whose purchase serial is `serial` (trailing blanks ignored); nullopt for none.
std::optional<StoredRoll> readRoll(db::Connection& connection, const QString& serial);

// The preview of the next number for a sale of tax kind `taxmark`: the three-part track
// for kind 1 or a roll with rfixmark 1, else the two-part one; the track letters and the
// current number + 1 in its last eight digits. Takes no lock, writes nothing and does not
// test the last number. The empty text when no roll has the serial.
QString getnowrecp(db::Connection& connection, const QString& serial, int taxmark);

// getrecp(lctablename, lcseqfield, lcinit, lctype, lcpseqno, lntmark, crptemp):
//   lctablename "recpseq"; lcseqfield "nowcount3" / "nowcount2" with lcinit "rphead3" /
//   "rphead2" and lntmark 1 / 2 (which last number bounds the track); lctype "0" peek,
//   "1" take, "2" peek that answers "NODATA" at the track's end; lcpseqno is not read;
//   crptemp the roll's purchase serial.
// Answers the track letters and the next number, or "NODATA" (the track is used up, or
// no roll has the serial; a peek "0" of a serial that names no roll answers the empty
// text). nullopt only from a take whose wait for the roll table's lock the user
// cancelled: nothing was taken, and the numbers are not used up.
// Throws std::invalid_argument for names that do not belong together and
// std::logic_error for a take inside an open transaction (use the bound take there).
std::optional<QString> getrecp(db::Connection& connection, const QString& lctablename,
                               const QString& lcseqfield, const QString& lcinit,
                               const QString& lctype, const QString& lcpseqno, int lntmark,
                               const QString& crptemp);

// The take of mode "1" bound to `save`: the new number is written inside the sale's
// transaction under `lock`, the roll table's file lock held since before `save` began.
// Answers the number or "NODATA". Throws std::logic_error when `lock` is not the held
// file lock of the roll table on the save's connection.
QString getrecp(db::SaveTransaction& save, const core::HeldLock& lock, const QString& lcseqfield,
                const QString& lcinit, int lntmark, const QString& crptemp);

} // namespace memberpos::ledger
