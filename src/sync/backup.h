#pragma once
// The two backups of the working folder, without any widget:
//
//   weekly rotating backup (`backup7` at the login's exit, `backupcld` on the menu's tile):
//       rpt, data, prg and sysinit.ovl into <_xbkdisk>/<_xbkdir>/STOREDATA/<weekday>, the
//       weekday of the computer's date (Monday 1 ... Sunday 7). The new copy is written
//       into <weekday>.new, marked complete, and only then swapped in: last week's copy
//       steps aside as <weekday>.old and goes once the new one has its name. The data
//       folder is copied by the snapshot writer, so other workstations may go on working
//       meanwhile.
//   folder backup (`pbackup`): the data folder and sysinit.ovl into one chosen folder;
//       a folder that is the data folder, lies inside it or holds it is refused. The new
//       copy is made and marked complete in the folder's sub-folder .memberpos-new; then
//       the folder's own mark goes, the new files take the place of the old ones, the mark
//       is written again, and the staged copy goes.
//
// Whenever a run is killed, a copy marked complete is left (the last one that was whole):
// <weekday>.new, <weekday> or <weekday>.old, in that order; the chosen folder or its
// .memberpos-new. The next run starts from it: a marked copy left part way through its
// swap is put in place first, an unmarked one is thrown away.
//
// `_xbkdisk` is a mount root here: "the backup drive exists" means that folder exists.
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>
#include <functional>

namespace memberpos::sync {

// The computer's date of the weekly backup (tests hold it still); empty: the clock's.
void setBackupClock(std::function<QDate()> clock);
QDate backupToday();

// Monday 1 ... Sunday 7.
int weekdayFolder(const QDate& date);

// _xbkdir without surrounding blanks and one trailing backslash (or slash).
QString trimmedBackupDir(const QString& dir);
// <disk>/<dir>/STOREDATA, or <disk>/STOREDATA with an empty folder setting.
QString backupRoot(const QString& disk, const QString& dir);

enum class BackupEnd {
    NotStarted, // stopped before copying (no drive, no tree wanted or makeable)
    Copied,     // the weekday folder holds the new copy
    Failed,     // copying failed; last week's copy is kept
};

// The weekly rotating backup of the working folder into the tree of the settings.
// `closeTables` closes the caller's open tables (after the drive check). `bracketed`
// shows the root path in square brackets (the menu's tile). Every message goes through
// core::msgbox. The caller ends the program unless NotStarted came back.
BackupEnd backupWeekly(const db::StoreConfig& config, bool bracketed,
                       const std::function<void()>& closeTables = {});

// The weekly copy of `dayFolder` (<root>/<n>) that a restore takes: the one of
// <n>.new, <n> and <n>.old, in that order, that is marked complete; empty when none is.
QString completeWeeklyCopy(const QString& dayFolder);

// Test points: called with the name of each step of a copy's swap as it is passed
// ("weekly-copying" before the data is copied, "weekly-copied", "weekly-marked",
// "weekly-set-aside", "weekly-swapped"; "folder-copying" between the data and the settings
// file, "folder-copied", "folder-marked", "folder-unmarked", "folder-placed" after each
// file, "folder-filled", "folder-target-marked"), so that a test may kill the process at
// that instant. Empty: none.
void setBackupTestPoint(std::function<void(const char* point)> point);

// --- the folder backup --------------------------------------------------------------

enum class FolderBackupEnd {
    Refused, // a message said what was wrong; nothing written
    Copied,
    Failed, // the copy failed part way; the last complete copy is kept
};

// Copies the source folder (typed) into the target folder (typed), with sysinit.ovl of
// the working folder. When the source is the store's data folder the databases are
// copied by the snapshot writer. Messages through core::msgbox.
FolderBackupEnd backupToFolder(const db::StoreConfig& config, const QString& source,
                               const QString& target);

// True when `a` and `b` name the same folder or one lies inside the other (after
// resolving links and '..').
bool foldersOverlap(const QString& a, const QString& b);

} // namespace memberpos::sync
