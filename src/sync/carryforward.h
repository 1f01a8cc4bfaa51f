#pragma once
// The period carry-forward, without any widget: up to a carry date the points of every
// card (or card and points goods item) become one opening point-change note, dated at the
// carry date, and the sales and point-change records up to that date are deleted; members
// and cards may be wiped. The balances stored on the cards are left as they are: the
// opening notes hold exactly the points of the records they replace, so a later
// recomputation over what remains gives the same balances.
//
// The run takes the exclusive use of ST, GA, MP and OI and keeps it until the object
// goes, so no workstation can open a database and sell between the check and the end.
// The opening notes are then totalled and numbered from the point-change counter in one
// take; a counter with too few numbers left ends the run with nothing written, and so does
// a take the store cannot write (told as a failed backup). Then, before anything changes,
// the store's snapshot is written into bak/<yyyymmdd_hhmmss> (the files lying loose in
// bak/ are erased first; on the shared store the copy is a dump), the owner's alone and
// marked complete as every backup; a copy that fails is removed again.
// The seven tables are written in one transaction, each attempted; a failure rolls
// everything back and names the tables by a seven-character code ('1' saved, '0' failed,
// in the order outp, opitem, opitems, chgpoint, vipcnast, goodpoint, ctm).
#include "core/docnumbers.h"
#include "maintenance/maintenance_runs.h"
#include "platform/db/db_fwd.h"
#include "platform/text/decimal.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace memberpos::sync {

struct CarryOptions {
    bool perItem = false;       // point_balance_by not '0': per card and points goods
    bool carryBalances = true;  // carry_forward_mode '0'
    bool deleteMembers = false; // carry_delete_members
    bool deleteCards = false;   // carry_delete_cards (and the per-goods balances)
    bool deleteSales = false;   // carry_delete_sales (mode '1' only; mode '0' always)
    bool deleteChanges = false; // carry_delete_changes (mode '1' only; mode '0' always)

    static CarryOptions fromSettings();
};

enum class CarryEnd {
    InUse,        // another holder has a database open: nothing changed
    NoNumbers,    // the note counter cannot number every opening note: nothing changed
    BackupFailed, // the copy beforehand failed: nothing changed
    Done,
    Failed, // the save failed and was rolled back; code() names the tables
};

// One opening note: the group's total and the member of its first record.
struct OpeningNote {
    std::string vipno;
    std::string goodno;
    text::Decimal points;
    std::string ctmno;
    std::string tradeno; // empty until numbered
};

// The steps of the opening notes, in the order the run takes them.
// The notes up to `carryDate` (yyyy-mm-dd), one per card (or card and points goods), in
// card (and goods) order, not yet numbered.
std::vector<OpeningNote> openingNotes(db::Connection& connection, const std::string& carryDate,
                                      bool perItem);
// Numbers every note from the point-change counter in one take; when the counter cannot
// give them all nothing is taken and the notes stay unnumbered (the caller says so).
core::NumberRun numberOpeningNotes(db::Connection& connection, std::vector<OpeningNote>& notes);
// Writes the numbered notes, dated at `carryDate`, in the caller's transaction.
void writeOpeningNotes(db::Connection& connection, const std::vector<OpeningNote>& notes,
                       const std::string& carryDate);

class CarryForward {
public:
    CarryForward(db::Connection& connection, db::LockManager& locks, QString workDir);

    // The moment of the dated backup folder (tests hold it still).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The wait texts of the run.
    std::function<void(const QString&)> status;

    // `carryDate`: yyyy-mm-dd. Every message goes through core::msgbox.
    CarryEnd run(const QString& carryDate, const CarryOptions& options);

    // After a failed save: one character per table, '1' saved, '0' failed.
    const QString& code() const { return code_; }
    // The database that was in use, after InUse.
    const QString& inUse() const { return inUse_; }
    QString bakDir() const;

private:
    void show(const QString& text) const;
    // An end of the run: the wait text cleared, then `message` shown.
    void tell(const QString& message) const;
    // The detail of a failure, for the operation log.
    void log(const QString& detail) const;
    QString backup();

    db::Connection& connection_;
    db::LockManager& locks_;
    QString workDir_;
    maintenance::ExclusiveUse use_;
    QString code_;
    QString inUse_;
};

} // namespace memberpos::sync
