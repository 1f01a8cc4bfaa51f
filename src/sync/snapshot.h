#pragma once
// The one writer of a consistent copy of the store, for every backup of the system (the
// weekly rotating backup, the folder backup, the carry-forward's copy beforehand):
//
//   embedded store  store.db and the four attached files copied by SQLite's online backup
//                   inside one read transaction over all five, so a sale that spans ST
//                   and MP is in the copy whole or not at all; the other plain files of
//                   the data folder (not the use and lock files) are copied beside them.
//   shared store    store.sql: a dump of the four schemas in plain SQL, taken in one
//                   REPEATABLE READ, READ ONLY transaction and loadable with psql into
//                   any schema prefix (psql -v prefix=<prefix> -f store.sql).
//
// Other workstations may go on working while the copy is taken: their commits wait for
// it or come after it, never half inside it.
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace memberpos::sync {

// The dump file of the shared store within a snapshot folder.
inline constexpr char kDumpFile[] = "store.sql";

// Writes the snapshot of the store that `config` names into `folder` (made when missing;
// files of the same names replaced). Returns an empty text, or what failed.
QString writeSnapshot(const db::StoreConfig& config, const QString& folder);
QString writeSnapshot(db::Connection& connection, const QString& folder);

// Puts a backup copy back, into a store that nobody has open. `folder` is the copy: the
// folder the backup marked complete, holding the snapshot itself (the folder backup, the
// carry-forward's copy) or in its `data` sub-folder (the weekly backup). The whole copy is
// checked first: a folder without its complete mark, a file that is not the one the mark
// lists (its checksum), a database that fails SQLite's integrity check, a dump that does
// not end whole are refused with the system's message naming the folder or file, and
// nothing changes. Then the embedded files are staged beside the data folder of `target`
// and swapped in (platform/db/restore_swap.h), so that a kill or a full disk leaves the
// store as it was or as the copy; the dump is loaded with psql, in its one transaction,
// into the schemas of target.schemaPrefix (which must not exist yet), and is taken as
// loaded only once they are there. Returns an empty text, or what failed.
QString restoreSnapshot(const QString& folder, const db::StoreConfig& target);

// Test points of the restore: "restore-staged" after each file is written beside the data
// folder, "restore-checked" after the integrity checks, "restore-ready" once the staged
// copy is marked ready, "restore-placed" after each file renamed into place. Empty: none.
void setRestoreTestPoint(std::function<void(const char* point)> point);

// --- complete copies ------------------------------------------------------------------
//
// A backup copy is complete only once it holds the mark `backup.done`, written last: the
// time of the copy and each of its files with its size and SHA-256, in the lines that
// `sha256sum -c backup.done` checks (the header, the time and the sizes are comment lines
// such tools skip). A copy without it (a run broken off) is never taken as a backup; a
// mark of the older form (sizes only) still marks a copy complete, but such a copy cannot
// be checked and is not restored.

inline constexpr char kCompleteMark[] = "backup.done";

// Marks the copy in `folder` complete: every file and folder in it is written through to
// the disk first, then the mark (listing them) is written beside them, through to the disk
// too. Returns an empty text, or what failed.
QString markComplete(const QString& folder);
// True when `folder` holds the mark and every file it lists, of the size it lists.
bool isCompleteCopy(const QString& folder);
// The files the mark of `folder` lists, by their paths within it (none without a mark).
QStringList markedFiles(const QString& folder);
// Removes a copy: its mark first, so that no half-removed copy still looks complete.
bool discardCopy(const QString& folder);

// Copies one file, keeping its mode (and its group, where this user may give it; else
// the group's rights are dropped) and writing it through to the disk. It is written as
// `to`.part and renamed over an existing `to` only once whole. Returns an empty text, or what
// failed.
QString copyKeepingMode(const QString& from, const QString& to);
// Writes the file or folder `path` through to the disk.
bool syncToDisk(const QString& path);

} // namespace memberpos::sync
