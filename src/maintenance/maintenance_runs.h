#pragma once
// The two runs of the database maintenance console, without any widget:
//
//   maintain          every listed table is reindexed (and with the control text 'ZAP'
//                     emptied), each database packed;
//   structure update  the databases are rebuilt with the structure of the running version
//                     and the old rows are poured back by field name from a reload source
//                     (the backup folder 'BAK\', the sample folder 'SMP\' or a typed
//                     folder), or left empty with 'NEW'.
//
// Both need the databases to themselves: the run takes the exclusive use of every
// database it touches and refuses, naming the first database another workstation has
// open, before anything changes. Every run that destroys rows (ZAP, NEW, a reload) asks
// first and copies the data folder to bak/ and to a dated bak/<yyyymmdd>_<hhmmss>/ before
// it starts. A reload source that lacks a table the store holds now is refused with the
// list of those tables, so a mistyped folder never replaces the data with empty tables.
#include "core/messages.h"
#include "platform/db/creation.h"
#include "platform/db/db_fwd.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace memberpos::maintenance {

// One database and its tables, as the runs work through them (table names upper case).
struct DatabaseTables {
    std::string database; // "st", "ga", "mp", "oi"
    std::vector<std::string> tables;
};

// ST (20), GA (1), MP (25) and OI (4): the 50 tables of the four databases, in run order.
const std::vector<DatabaseTables>& maintenanceLists();
// What a run works through: the four lists, then every database a library keeps in the
// store (database/library_databases.h) with all the tables of its definition.
std::vector<DatabaseTables> maintenanceRunLists();
int tableCount(const std::vector<DatabaseTables>& lists);

// The percent box's text after `done` of `total` tables: the whole percentage rounded
// down, right-aligned in four characters, then '%'. The end of a run shows "100%".
QString percentText(int done, int total);
// The progress bar's width for `done` of `total` tables over a full width.
int progressWidth(int fullWidth, int done, int total);

// --- the data folder and its copies --------------------------------------------------

// Erases the files directly in `target` (when eraseFirst; sub-folders stay) and copies
// every file directly in `dataDir` into it (sub-folders of the data folder are not
// copied). Returns an empty text, or what failed.
QString copyDataFiles(const QString& dataDir, const QString& target, bool eraseFirst);
// bak/<yyyymmdd>_<hhmmss> for the moment given.
QString datedBackupFolder(const QString& bakDir, const QDateTime& when);

// --- the use of the databases --------------------------------------------------------

// The exclusive use of databases for one run; each database is given back to shared use
// when the object goes (never released in between, so nobody slips in).
class ExclusiveUse {
public:
    explicit ExclusiveUse(db::LockManager& locks) : locks_(locks) {}
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    // Takes the databases in order; stops at the first that another holder has open and
    // returns its name in upper case (the ones before it stay held), or "" when all are held.
    std::string acquire(const std::vector<DatabaseTables>& lists);

private:
    db::LockManager& locks_;
    std::vector<std::string> held_;
};

// --- the runs ------------------------------------------------------------------------

enum class RunOutcome {
    Completed, // a finished maintain run or reload: the console closes and the program ends
    Rebuilt,   // 'NEW': the databases are rebuilt empty; the console closes
    Refused,   // a database is in use elsewhere: nothing changed; the console closes
    Stayed,    // nothing was done (a question answered No, a refused text): stays open
    Failed,    // the run broke off with a message; the backup holds the data
};

class MaintenanceRunner {
public:
    // `workDir`: the working folder (bak/ and SMP/ live there). The status texts go to
    // `status`; every message through core::msgbox.
    MaintenanceRunner(db::Connection& connection, db::LockManager& locks, db::StatusSink& status,
                      QString workDir, std::vector<DatabaseTables> lists = maintenanceRunLists());

    // After each table: tables done so far and how many there are; (total, total) again
    // once a run has finished.
    std::function<void(int done, int total)> onProgress;
    // The moment of the dated backup (tests hold it still).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    RunOutcome maintain(const QString& controlText);
    RunOutcome structureUpdate(const QString& controlText);

    // The folder a reload text names: 'BAK\' (any case) -> <work>/bak, 'SMP\' ->
    // <work>/SMP, any other text a folder taken relative to the data folder unless it is
    // absolute ('\' read as '/'). Empty for an empty text.
    QString reloadFolder(const QString& controlText) const;
    // Listed tables that the store holds now and the folder's databases lack, upper case.
    QStringList missingFromSource(const QString& folder);

    QString dataDir() const;
    QString bakDir() const;
    // Rows the last reload could not pour back (they stay in the backup).
    const std::vector<db::PourBackProblem>& problems() const { return problems_; }

private:
    bool ask(const core::Message& question);
    // Makes the connection know every listed database; what failed, or empty.
    QString knowListedDatabases();
    QString refusedIn(ExclusiveUse& use);
    QString backupTwice();
    QString backupSchemas();
    void advance(int& done, int total);
    void finish(int total);

    db::Connection& connection_;
    db::LockManager& locks_;
    db::StatusSink& status_;
    QString workDir_;
    std::vector<DatabaseTables> lists_;
    std::vector<db::PourBackProblem> problems_;
};

} // namespace memberpos::maintenance
