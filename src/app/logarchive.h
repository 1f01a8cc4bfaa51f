#pragma once
// The archive of a long operation log, made at start: when the log table holds more than
// 10000 rows they are written to a comma-separated file in the folder `upd` of the
// working folder (named by the business date and the hour) and removed from the table.
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>

namespace memberpos::app {

inline constexpr int kLogArchiveThreshold = 10000;

enum class LogArchive {
    NotNeeded, // 10000 rows or fewer
    Archived,
    Postponed, // the table was in use elsewhere and the user chose the next start
    Failed,    // the file could not be written; the rows stay in the table
};

struct LogArchiveOutcome {
    LogArchive result = LogArchive::NotNeeded;
    QString file;    // the archive written
    qint64 rows = 0; // rows archived
};

// Creates a missing log table, then archives it when it is long. The table must be held
// by this workstation alone (the exclusive use of the log database); while another
// workstation has it open the user is asked whether to wait or to leave the archive to
// the next start. The rows are removed in the same transaction that reads them, and that
// transaction is committed only once the file is complete, so a failure loses nothing.
// The file is written under a temporary name and named only after that commit; an
// archive cut off by a crash is finished at the next start (its file named or removed),
// so every row ends up in the log or in exactly one archive. `threshold`: the row count
// above which the log is archived.
LogArchiveOutcome archiveOperationLog(db::Connection& connection, db::LockManager& locks,
                                      const QDate& businessDate, int hour,
                                      int threshold = kLogArchiveThreshold);

} // namespace memberpos::app
