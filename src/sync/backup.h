#pragma once
// The two backups of the working folder, without any widget:
//
//   weekly rotating backup (`backup7` at the login's exit, `backupcld` on the menu's tile):
//       rpt, data, prg and sysinit.ovl into <_xbkdisk>/<_xbkdir>/STOREDATA/<weekday>, the
//       weekday of the computer's date (Monday 1 ... Sunday 7). The new copy is written
//       into <weekday>.new and takes the place of last week's only once it is whole, so a
//       failed run keeps last week's copy. The data folder is copied by the snapshot
//       writer, so other workstations may go on working meanwhile.
//   folder backup (`pbackup`): the data folder and sysinit.ovl into one chosen folder;
//       a folder that is the data folder, lies inside it or holds it is refused, and the
//       folder's old files go only once the new copy is complete.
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

// --- the folder backup --------------------------------------------------------------

enum class FolderBackupEnd {
    Refused, // a message said what was wrong; nothing written
    Copied,
    Failed, // the copy failed part way; the target's old files are kept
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
