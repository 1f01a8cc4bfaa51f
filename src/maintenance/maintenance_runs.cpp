/*
 * Carries out the maintenance console's two runs and the copying, locking and progress arithmetic
 * they rest on. A run trims and judges the control text first, makes the connection know the
 * listed databases, takes them exclusively, backs up where rows will be destroyed, and only then
 * changes tables. One list of databases and tables drives the locks, the Postgres schema backup,
 * the work itself and the progress total. Helpers report trouble as text, empty meaning success,
 * which the runs turn into a message box and a RunOutcome. Exceptions from the table work are
 * caught inside the run, so the caller learns the result from the outcome alone.
 */
#include "maintenance/maintenance_runs.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "database/creation_programs.h"
#include "database/databases.h"
#include "database/library_databases.h"
#include "framework/stdforms.h"
#include "maintenance/messages.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/sqlite_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>

namespace memberpos::maintenance {

namespace {

// Database and table names are compared in lower case here, while the lists and messages carry
// table names in upper case.
std::string lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for a negative char, which
    // a byte above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

QString upper(const std::string& s)
{
    return QString::fromStdString(s).toUpper();
}

// Expects `database` already in lower case: only the definition's name is folded before the
// comparison. The program's own databases are searched before the libraries', so they win if a
// name appears in both. Null means no definition, and the callers then skip that database.
const db::DatabaseDef* definitionOf(const std::string& database)
{
    for (const db::DatabaseDef& def : database::allDatabases()) {
        if (lower(def.name) == database)
            return &def;
    }
    for (const db::DatabaseDef* def : database::libraryDatabases()) {
        if (lower(def->name) == database)
            return def;
    }
    return nullptr;
}

using CreationProgram = void (*)(db::Connection&, db::StatusSink&);
// Null is an ordinary answer: structureUpdate reads it as "build this database from its
// definition". A name added to kCreationOrder needs a branch here too, because the loop over that
// array calls the result without testing it.
CreationProgram creationProgramOf(const std::string& database)
{
    if (database == "ga")
        return database::_indexga;
    if (database == "st")
        return database::_indexst;
    if (database == "mp")
        return database::_indexmp;
    if (database == "oi")
        return database::_indexoi;
    return nullptr;
}

// The creation programs run in their own order (the store table first), whatever the
// order of the lists.
const char* const kCreationOrder[] = {"ga", "st", "mp", "oi"};

void status(db::StatusSink& sink, const core::Message& m)
{
    sink.displayStatus(core::text(m).toStdString());
}

// The tables of one database file, lower case; empty when it cannot be read.
std::set<std::string> tablesInFile(db::Connection& c, const QString& file)
{
    std::set<std::string> names;
    // An absent file gives the same empty set as an unreadable one, so missingFromSource then
    // reports each table of that list that the store holds.
    if (!QFileInfo(file).isFile())
        return names;
    static const char kAlias[] = "mp_reloadcheck";
    // The file is attached read-only to the live connection, so looking into a reload source
    // cannot alter it.
    try {
        c.exec(std::string("ATTACH DATABASE ? AS ") + kAlias,
               {db::Value{db::readOnlyUri(QFileInfo(file).absoluteFilePath().toStdString())}});
    } catch (const db::DbError&) {
        return names;
    }
    try {
        // `rows` lives only inside this block, so it has gone out of scope before the DETACH
        // below; SQLite refuses to detach a database that a statement is still reading.
        auto rows = c.query(std::string("SELECT name FROM ") + kAlias +
                            ".sqlite_master WHERE type = 'table'");
        while (rows->next())
            names.insert(lower(db::asText(rows->value(0))));
    } catch (const db::DbError&) {
        names.clear(); // not a database: nothing can be poured from it
    }
    // Reached after a failed query as well. The alias is fixed, so a file left attached would make
    // the ATTACH for the next database in the list fail and its tables look missing.
    try {
        c.exec(std::string("DETACH DATABASE ") + kAlias);
    } catch (const db::DbError&) {
    }
    return names;
}

// canonicalFilePath resolves links and "..", so two spellings of one folder compare equal. It
// gives an empty text for a path that does not exist, hence the isEmpty test: two absent folders
// must not count as the same one.
bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

const std::vector<DatabaseTables>& maintenanceLists()
{
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // The order here is also the order in which the databases are locked and worked through.
    static const std::vector<DatabaseTables> lists{
        {"st", {"ADDR",    "CHKRECP", "CTM",    "DGOODS",  "GOODS",      "OPITEM",  "OSEQNO",
                "OUTP",    "PHMST",   "PHRASE", "POSGSET", "POSSCH",     "RECPSEQ", "RPHEAD",
                "RPHITEM", "SALES",   "SEQNO",  "SUP",     "TSCLASSLOG", "OPITEMS"}},
        {"ga", {"COMPANY"}},
        {"mp",
         {"CHGPOINT",  "CRWKSEQNO", "GOODSQVIEW", "MPSEQNO", "SVESEQNO", "SVEVENT",  "USERMARK",
          "VIPCNAST",  "WORDSET",   "WORDSET8",   "MTTIME",  "RSALC",    "CTMPOINT", "GOODPOINT",
          "LOVECODE",  "MINDATA",   "RHTIME",     "RHTIMEI", "TCARD",    "USERITEM", "INSTPAY",
          "INSTPITEM", "SCHCLASS",  "SCHCLASSI",  "GSEQNO"}},
        {"oi", {"CASH", "CASHI", "COSTI", "COSTI3"}},
    };
    return lists;
}

// Works on a copy, leaving the static lists untouched. Library names are folded to the lists'
// convention, database lower and tables upper case; definitionOf would not find a database name
// left in mixed case.
std::vector<DatabaseTables> maintenanceRunLists()
{
    std::vector<DatabaseTables> lists = maintenanceLists();
    for (const db::DatabaseDef* def : database::libraryDatabases()) {
        DatabaseTables list{lower(def->name), {}};
        for (const db::TableDef& t : def->tables)
            list.tables.push_back(upper(t.name).toStdString());
        lists.push_back(std::move(list));
    }
    return lists;
}

// Counts listed tables whether or not the store has them. maintain advances once per listed table
// on the same terms, so its count ends exactly at this total.
int tableCount(const std::vector<DatabaseTables>& lists)
{
    int n = 0;
    for (const DatabaseTables& d : lists)
        n += int(d.tables.size());
    return n;
}

// Multiplies before dividing: 7 of 50 is 700 / 50 = 14, giving two blanks and "14%", and 1 of 3
// gives 33. With no tables the result is 100, which also avoids a division by zero.
QString percentText(int done, int total)
{
    const int percent = total > 0 ? done * 100 / total : 100;
    return QString::number(percent).rightJustified(4, QLatin1Char(' ')) + QLatin1Char('%');
}

// The product comes first here too: a width of 300 at 7 of 50 is 2100 / 50 = 42, while 7 / 50 in
// integers would be 0. An empty total gives the full width.
int progressWidth(int fullWidth, int done, int total)
{
    return total > 0 ? fullWidth * done / total : fullWidth;
}

// Stops at the first file that fails and leaves whatever was already erased or copied as it is, so
// a non-empty result means `target` may be incomplete.
QString copyDataFiles(const QString& dataDir, const QString& target, bool eraseFirst)
{
    QDir to(target);
    // mkpath creates missing parents as well, so a dated folder can be made even when bak/ is not
    // there yet.
    if (!to.exists() && !QDir().mkpath(target))
        return QStringLiteral("cannot make ") + target;
    if (eraseFirst) {
        // Hidden and system files are included because QDir would otherwise leave them out. Only
        // files are listed, which is what keeps the dated folders inside bak/ when bak/ itself is
        // erased.
        for (const QFileInfo& f : to.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(f.absoluteFilePath()))
                return QStringLiteral("cannot remove ") + f.absoluteFilePath();
        }
    }
    const QDir from(dataDir);
    for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString dest = to.filePath(f.fileName());
        // QFile::copy does not overwrite, so a file of the same name has to be removed first. This
        // matters when eraseFirst is false.
        if (QFileInfo::exists(dest) && !QFile::remove(dest))
            return QStringLiteral("cannot replace ") + dest;
        if (!QFile::copy(f.absoluteFilePath(), dest))
            return QStringLiteral("cannot copy ") + f.absoluteFilePath() + QStringLiteral(" to ") +
                   target;
    }
    return {};
}

// The name is exact to the second and sorts by time. Two backups within one second share a folder,
// and the later one replaces files of the same name.
QString datedBackupFolder(const QString& bakDir, const QDateTime& when)
{
    return QDir(bakDir).filePath(when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

// --- ExclusiveUse ----------------------------------------------------------------------

ExclusiveUse::~ExclusiveUse()
{
    // Only databases that acquire really obtained are in held_, so a refused one is not touched
    // here. Exceptions are swallowed for each database separately: one leaving a destructor would
    // end the program, and the remaining databases must still be given back.
    for (const std::string& db : held_) {
        try {
            locks_.tryUse(db, db::UseMode::Shared);
        } catch (...) {
        }
    }
}

std::string ExclusiveUse::acquire(const std::vector<DatabaseTables>& lists)
{
    for (const DatabaseTables& d : lists) {
        // A database already held is passed over, so a repeated list entry or a second call
        // neither asks for it again nor records it twice.
        if (std::find(held_.begin(), held_.end(), d.database) != held_.end())
            continue;
        if (!locks_.tryUse(d.database, db::UseMode::Exclusive))
            return upper(d.database).toStdString();
        held_.push_back(d.database);
    }
    return {};
}

// --- MaintenanceRunner -----------------------------------------------------------------

MaintenanceRunner::MaintenanceRunner(db::Connection& connection, db::LockManager& locks,
                                     db::StatusSink& status, QString workDir,
                                     std::vector<DatabaseTables> lists)
    : connection_(connection), locks_(locks), status_(status), workDir_(std::move(workDir)),
      lists_(std::move(lists))
{
}

QString MaintenanceRunner::dataDir() const
{
    return QString::fromStdString(db::effectiveDataDir(connection_.config()));
}

// The backup folder hangs under the working folder, while dataDir follows the connection's
// configuration; the two need not lie side by side.
QString MaintenanceRunner::bakDir() const
{
    return QDir(workDir_).filePath(QStringLiteral("bak"));
}

// Any answer other than Yes counts as No, so a destructive run needs an explicit consent.
bool MaintenanceRunner::ask(const core::Message& question)
{
    return core::msgbox(core::text(question)) == core::kAnswerYes;
}

QString MaintenanceRunner::knowListedDatabases()
{
    // A library's database is known to the connection only once that library has opened
    // it; the runs need its tables (and on the embedded store its file attached) either way.
    try {
        for (const DatabaseTables& list : lists_) {
            // The first table serves as the probe: if the connection can name no database for it,
            // the whole definition is registered. A database without a definition or without
            // tables cannot be probed and is skipped.
            const db::DatabaseDef* def = definitionOf(list.database);
            if (!def || def->tables.empty() ||
                !connection_.databaseOf(def->tables.front().name).empty())
                continue;
            connection_.registerDatabase(*def);
        }
    } catch (const db::DbError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The caller owns `use`, so the databases stay held after this returns and until the run itself
// ends. An empty result means all were obtained.
QString MaintenanceRunner::refusedIn(ExclusiveUse& use)
{
    const std::string busy = use.acquire(lists_);
    if (busy.empty())
        return {};
    return QString::fromStdString(busy);
}

// Changes the caller's counter even when no onProgress is set, so the count does not depend on a
// display.
void MaintenanceRunner::advance(int& done, int total)
{
    ++done;
    if (onProgress)
        onProgress(done, total);
}

// For a reload this is the only progress report: that run hands all databases over in one call and
// never goes through advance.
void MaintenanceRunner::finish(int total)
{
    if (onProgress)
        onProgress(total, total);
}

QString MaintenanceRunner::backupSchemas()
{
    // The shared store keeps its rows on the server: the copy is a schema per database
    // beside the live one, refreshed by every backup.
    const db::Dialect& d = connection_.dialect();
    // With a schemaPrefix of "x_" the copy of "st" goes to the schema "x_bak_st". structureUpdate
    // builds the same prefix to find the rows again, so the two expressions must change together.
    const std::string prefix = connection_.config().schemaPrefix + "bak_";
    try {
        // Postgres can roll back DDL, so one transaction over all databases means a failure midway
        // leaves the previous backup whole.
        db::Transaction tx(connection_);
        for (const DatabaseTables& list : lists_) {
            const db::DatabaseDef* def = definitionOf(list.database);
            if (!def)
                continue;
            const std::string schema = d.quoteIdent(prefix + list.database);
            connection_.exec("CREATE SCHEMA IF NOT EXISTS " + schema);
            for (const db::TableDef& t : def->tables) {
                const std::string name = lower(t.name);
                const std::string copy = schema + "." + d.quoteIdent(name);
                // Dropped before the live table is looked for, so a table the store no longer has
                // does not linger in the backup with old rows.
                connection_.exec("DROP TABLE IF EXISTS " + copy);
                // CREATE TABLE AS takes over columns and rows but no indexes or constraints. That
                // is enough for a copy that serves only as a source of rows.
                if (connection_.tableExists(name))
                    connection_.exec("CREATE TABLE " + copy + " AS SELECT * FROM " +
                                     d.qualifiedName(list.database, name));
            }
        }
        tx.commit();
    } catch (const db::DbError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The copy into bak/ (replacing what it held) and the dated copy beside it that is never
// removed.
QString MaintenanceRunner::backupTwice()
{
    status(status_, msg::backingUp1);
    // Erasing applies to this copy alone. The dated folder lies inside bak/, so it must be written
    // after this step or at least stay a sub-folder, which the erasing passes over.
    QString error = copyDataFiles(dataDir(), bakDir(), true);
    if (error.isEmpty() && connection_.engine() == db::Engine::Postgres)
        error = backupSchemas();
    if (!error.isEmpty())
        return error;
    status(status_, msg::backingUp2);
    return copyDataFiles(dataDir(), datedBackupFolder(bakDir(), now()), false);
}

// The trim is needed because the field pads its text with blanks. 'BAK\' matches in any case but
// 'SMP\' only in capitals: 'smp\' falls through and names a folder "smp" under the data folder.
QString MaintenanceRunner::reloadFolder(const QString& controlText) const
{
    const QString text = controlText.trimmed();
    if (text.isEmpty())
        return {};
    if (text.compare(QLatin1String("BAK\\"), Qt::CaseInsensitive) == 0)
        return bakDir();
    if (text == QLatin1String("SMP\\"))
        return QDir(workDir_).filePath(QStringLiteral("SMP"));
    // With the data folder /srv/pos/data, the text '..\old' becomes '../old', then
    // /srv/pos/data/../old, and cleanPath makes it /srv/pos/old. An absolute path passes through
    // absoluteFilePath unchanged.
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(dataDir()).absoluteFilePath(path));
}

// Looks for one file per database, such as st.db for "st". On Postgres no file is read and every
// listed table in the store would count as missing; structureUpdate turns away typed folders there
// before it gets this far.
QStringList MaintenanceRunner::missingFromSource(const QString& folder)
{
    QStringList missing;
    for (const DatabaseTables& list : lists_) {
        const std::set<std::string> there =
            connection_.engine() == db::Engine::Sqlite
                ? tablesInFile(connection_,
                               QDir(folder).filePath(QString::fromStdString(list.database + ".db")))
                : std::set<std::string>{};
        for (const std::string& t : list.tables) {
            const std::string name = lower(t);
            // A listed table that the store lacks as well is not reported, since a reload would
            // lose nothing by it.
            if (connection_.tableExists(name) && !there.count(name))
                missing << QString::fromStdString(t);
        }
    }
    return missing;
}

RunOutcome MaintenanceRunner::maintain(const QString& controlText)
{
    const QString text = controlText.trimmed();
    // Texts beginning with '@' are commands, and none of them touches the databases: '@quit' in
    // any case shows the end message, anything else the "no such command" one.
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.mid(1).compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0) {
            core::msgbox(core::text(msg::maintenanceEnded));
        } else {
            core::msgbox(core::text(msg::noMaintenanceCommand));
        }
        return RunOutcome::Stayed;
    }
    if (text.startsWith(QLatin1Char('#')) && text.contains(QLatin1Char('@'))) {
        core::msgbox(core::text(msg::noMaintenanceCommand));
        return RunOutcome::Stayed;
    }
    // Case matters: 'zap' is not this command and leads to a plain reindex that keeps the rows.
    const bool zap = text == QLatin1String("ZAP");
    if (zap && !ask(msg::confirmZap))
        return RunOutcome::Stayed;

    if (const QString error = knowListedDatabases(); !error.isEmpty()) {
        core::msgbox(core::text(msg::maintenanceFailed).arg(error));
        return RunOutcome::Failed;
    }
    // Declared at function level so the exclusive use lasts through backup, emptying, reindexing
    // and packing, and ends on every return path.
    ExclusiveUse use(locks_);
    status(status_, msg::checkingFree);
    if (const QString busy = refusedIn(use); !busy.isEmpty()) {
        core::msgbox(QStringLiteral("W資料庫:") + busy +
                     QStringLiteral("使用中,請離線後,確認無使用者正在使用"));
        return RunOutcome::Refused;
    }
    // Only ZAP destroys rows, so a plain reindex makes no copy. The backup comes after the
    // databases are held, so it matches what is about to be deleted.
    if (zap) {
        if (const QString error = backupTwice(); !error.isEmpty()) {
            core::msgbox(core::text(msg::backupFailed).arg(error));
            return RunOutcome::Failed;
        }
    }

    const int total = tableCount(lists_);
    int done = 0;
    const db::Dialect& d = connection_.dialect();
    try {
        for (const DatabaseTables& list : lists_) {
            // One transaction per database: a failure undoes the emptying of the current database
            // only. Those before it stay emptied, and their rows are then found in the backup.
            if (zap) {
                db::Transaction tx(connection_);
                for (const std::string& t : list.tables) {
                    if (connection_.tableExists(lower(t)))
                        connection_.exec("DELETE FROM " + d.qualifiedName(list.database, lower(t)));
                }
                tx.commit();
            }
            for (const std::string& t : list.tables) {
                status_.displayStatus(
                    core::text(msg::reindexing).arg(QString::fromStdString(t)).toStdString());
                // A listed table the store lacks is skipped but still advances the count;
                // otherwise the bar would stop short of the total.
                if (connection_.tableExists(lower(t))) {
                    const std::string name = d.qualifiedName(list.database, lower(t));
                    // Postgres requires the kind of object after REINDEX, while SQLite takes the
                    // bare name.
                    connection_.exec(connection_.engine() == db::Engine::Sqlite
                                         ? "REINDEX " + name
                                         : "REINDEX TABLE " + name);
                }
                advance(done, total);
            }
            db::pack(connection_, list.database);
        }
    } catch (const std::exception& e) {
        core::msgbox(core::text(msg::maintenanceFailed).arg(QString::fromUtf8(e.what())));
        return RunOutcome::Failed;
    }
    finish(total);
    core::msgbox(core::text(msg::indexDone));
    return RunOutcome::Completed;
}

// Settles every question about the text and the source first, then locks, backs up and rebuilds.
// Until the user has answered Yes, no file has been copied and no table changed, which is why
// those early exits return Stayed.
RunOutcome MaintenanceRunner::structureUpdate(const QString& controlText)
{
    const QString text = controlText.trimmed();
    const bool fromBak = text.compare(QLatin1String("BAK\\"), Qt::CaseInsensitive) == 0;
    // Exact capitals are required: 'new' is treated as the name of a reload folder and goes
    // through the folder checks below.
    const bool empty = text == QLatin1String("NEW");
    const bool shared = connection_.engine() == db::Engine::Postgres;
    // Cleared before the first possible return, so problems() never shows rows from an earlier
    // run.
    problems_.clear();
    if (const QString error = knowListedDatabases(); !error.isEmpty()) {
        core::msgbox(core::text(msg::structureUpdateUndone) + error);
        return RunOutcome::Failed;
    }

    QString folder;
    if (!empty) {
        folder = reloadFolder(text);
        if (folder.isEmpty()) {
            core::msgbox(core::text(msg::reloadFolderMissing));
            return RunOutcome::Stayed;
        }
        // On the shared store the rows can be reloaded only from the backup schemas, and those
        // correspond to 'BAK\' alone.
        if (shared && !fromBak) {
            core::msgbox(core::text(msg::sharedReloadOnlyFromBak));
            return RunOutcome::Stayed;
        }
        // 'BAK\' skips these checks because the run fills that folder itself before reading it.
        if (!fromBak) {
            // Checked before anything is touched: a mistyped folder must not rebuild the
            // databases empty.
            if (!QFileInfo(folder).isDir()) {
                core::msgbox(
                    core::text(msg::reloadFolderAbsent).arg(QDir::toNativeSeparators(folder)));
                return RunOutcome::Stayed;
            }
            // The reload replaces the data folder's databases, so that folder cannot also be the
            // source. The comparison sees through links and relative spellings.
            if (sameFolder(folder, dataDir())) {
                core::msgbox(core::text(msg::reloadFolderIsData));
                return RunOutcome::Stayed;
            }
            if (const QStringList missing = missingFromSource(folder); !missing.isEmpty()) {
                core::msgbox(
                    core::text(msg::reloadTablesMissing).arg(missing.join(QStringLiteral(", "))));
                return RunOutcome::Stayed;
            }
        }
    }

    const QString question =
        empty ? core::text(msg::confirmRebuildEmpty)
              : core::text(msg::confirmRebuildReload).arg(QDir::toNativeSeparators(folder));
    if (core::msgbox(question) != core::kAnswerYes)
        return RunOutcome::Stayed;

    ExclusiveUse use(locks_);
    if (fromBak) {
        // A first copy before the check, so bak/ holds the latest rows even when the
        // update has to stop.
        status(status_, msg::compiling);
        if (const QString error = copyDataFiles(dataDir(), bakDir(), true); !error.isEmpty()) {
            core::msgbox(core::text(msg::backupFailed).arg(error));
            return RunOutcome::Failed;
        }
    }
    status(status_, msg::checkingFree);
    if (const QString busy = refusedIn(use); !busy.isEmpty()) {
        core::msgbox(QStringLiteral("W資料庫:") + busy +
                     QStringLiteral("使用中,請離線後,確認無使用者正在使用"));
        return RunOutcome::Refused;
    }
    // Runs for every source. For 'BAK\' it refills bak/ now that the databases are held, so the
    // reload reads this copy and not the one made before the check.
    if (const QString error = backupTwice(); !error.isEmpty()) {
        core::msgbox(core::text(msg::backupFailed).arg(error));
        return RunOutcome::Failed;
    }

    const int total = tableCount(lists_);
    try {
        if (empty) {
            // One transaction over every database: all are rebuilt empty or none is.
            db::Transaction tx(connection_);
            // Databases outside the runner's lists are left alone. Each of the four names has a
            // creation program, so the result can be called directly.
            for (const char* name : kCreationOrder) {
                const bool listed =
                    std::any_of(lists_.begin(), lists_.end(),
                                [&](const DatabaseTables& l) { return l.database == name; });
                if (listed)
                    creationProgramOf(name)(connection_, status_);
            }
            // A library's database has no creation program of its own: its definition
            // builds it.
            for (const DatabaseTables& list : lists_) {
                // Passes over the databases the loop above has built, so none is created twice.
                if (creationProgramOf(list.database))
                    continue;
                if (const db::DatabaseDef* def = definitionOf(list.database))
                    db::createDatabase(connection_, *def, status_);
            }
            tx.commit();
            core::msgbox(core::text(msg::structureUpdated));
            return RunOutcome::Rebuilt;
        }

        status(status_, msg::reloading);
        // Every database in one update, so a failure in a later one never leaves the
        // earlier ones rebuilt: all are replaced or none. A database the reload folder has
        // no file of is rebuilt empty.
        std::vector<db::DatabaseDef> defs;
        // A listed database without a definition is left out, and so is neither rebuilt nor poured
        // back.
        for (const DatabaseTables& list : lists_)
            if (const db::DatabaseDef* def = definitionOf(list.database))
                defs.push_back(*def);
        db::PourBackSource source;
        source.kind = db::PourBackSource::Kind::Backup;
        // Just one of the two sources is filled in: the schemas written by backupSchemas on
        // Postgres, the folder's files on the embedded store.
        if (shared)
            source.backupSchemaPrefix = connection_.config().schemaPrefix + "bak_";
        else
            source.backupDataDir = folder.toStdString();
        // The db:: qualifier is needed, since the bare name would find this member function. If
        // the call throws, problems_ keeps its cleared state.
        problems_ = db::structureUpdate(connection_, defs, source, status_).problems;
    } catch (const std::exception& e) {
        core::msgbox(core::text(msg::structureUpdateUndone) + QString::fromUtf8(e.what()));
        return RunOutcome::Failed;
    }
    finish(total);
    if (!problems_.empty()) {
        // The rows that did not fit the new structure are named, never dropped in silence.
        QStringList lines;
        for (const db::PourBackProblem& p : problems_) {
            // With 25 problems the box shows 20 lines and "...", while the count in its heading
            // still says 25; with exactly 20 no dots appear.
            if (lines.size() == 20) {
                lines << QStringLiteral("...");
                break;
            }
            // Row 12 of "goods" with field "f" and reason "r" reads "GOODS #12 f r". Field and
            // reason go in through a single arg call, so a percent sign followed by a digit in the
            // field is not taken for a placeholder.
            lines << QStringLiteral("%1 #%2 %3 %4")
                         .arg(QString::fromStdString(p.table).toUpper())
                         .arg(p.row)
                         .arg(QString::fromStdString(p.field), QString::fromStdString(p.reason));
        }
        core::msgbox(core::text(msg::structureUpdatedWithProblems).arg(problems_.size()) +
                     lines.join(QLatin1Char('\n')));
    } else {
        core::msgbox(core::text(msg::structureUpdated));
    }
    // Rows that could not be poured back do not turn the run into a failure: the new structure is
    // in place, and the caller can read the details from problems().
    return RunOutcome::Completed;
}

} // namespace memberpos::maintenance
