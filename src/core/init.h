#pragma once
// init(loadtype) prepares and tears down the run-time environment:
//   1  the start of the program: options, globals and their start values, the
//      settings file, the date format, the working folders, the operation-log table;
//   2  a form with its own set of open tables opens: its options and the date format
//      (the business date _xtoday chosen at login stays as it is);
//   3  a reduced start (as 1, without the backup, log and key globals, the log
//      table and the keyboard layouts);
//   0  the end of the program.
// Any other load type does nothing.
#include "core/runtime_options.h"

#include <QString>
#include <functional>

namespace memberpos::core {

inline constexpr char kConsoleMarker[] = "sysinit.exe";
// The answer of the settings console once its user left it (after its administrator check).
inline constexpr char kConsoleLeft[] = "LEFT";
inline constexpr char kHelpTableFile[] = "helpkv.dbf";
inline constexpr char kHelpTable[] = "helpkv";
inline constexpr char kDefaultBackupDir[] = "KV_BACK";
inline constexpr char kDefaultSyspath[] = "rpt;prg;udf;jpg;frm;lib";
inline constexpr char kDefaultTempDir[] = "temp";
inline constexpr int kStartFormColour = 14215660; // red 236, green 233, blue 216

// The steps that belong to other layers; each defaults to doing nothing.
struct InitHooks {
    // Close every open database and table (start, and the end without close_all_at_exit).
    std::function<void()> closeDatabases;
    // Close every open file and table of every set (the end with close_all_at_exit '1').
    std::function<void()> closeEveryFile;
    // The operation-log table step of the start, when oplog_on is '1': open the log
    // table, replace one of an older layout, create a missing one.
    std::function<void()> operationLogTable;
    // The settings console the marker file opens; true when it was used and left, so the
    // marker is erased. Without one the marker only says that no console exists.
    std::function<bool()> console;
};
InitHooks& initHooks();

enum class InitResult {
    Done,
    EndProgram, // the caller ends the program at once, without the teardown
};

// `session` is the options of the form's set of open tables for load type 2 (the
// process's default set when null).
InitResult init(int loadtype, RuntimeOptions* session = nullptr);

// The help source in force (empty: none); init(1) remembers it in _xsethelp and makes
// the help table the source when its file is present.
QString& helpSource();

// The volume of the working folder, standing for the "current drive" of the backup
// settings.
QString currentDrive();

// A temp folder as it is kept: '/' separators and a final '/'; an empty text gives the
// working folder's own temp folder.
QString tempFolderPath(const QString& typed);

} // namespace memberpos::core
