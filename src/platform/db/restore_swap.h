#pragma once
// The swap that puts a restored copy of the embedded store in place, so that a kill at any
// moment or a full disk leaves the data folder as it was or as the copy, never a mix:
//
//   1. the copy's files are written into a folder beside the data folder (same file
//      system) and through to the disk; a run broken off here left the data folder as it
//      was, and the staged folder is thrown away;
//   2. the mark `restore.ready` is written into the staged folder, through to the disk:
//      from here on the restore only goes forward;
//   3. the old store's journals go (they belong to the old files and would be played into
//      the copy's), each staged file is renamed over the data folder's file of its name,
//      then the mark and the staged folder go.
//
// Every open of the embedded store finishes first what a broken-off restore left, so no
// process ever opens the store half swapped.
#include <functional>
#include <string>

namespace memberpos::db {

inline constexpr char kRestoreReady[] = "restore.ready";

// The folder beside `dataDir` that a restore stages its files in.
std::string restoreStagingFolder(const std::string& dataDir);

// Step 2: the staged folder of `dataDir`, whose files are all on the disk, marked ready.
// Returns an empty text, or what failed (nothing changed then).
std::string markRestoreReady(const std::string& dataDir);

// What a restore of `dataDir` left, put right: a staged folder without its mark goes, a
// marked one is put in place (step 3). `passed` is called with "restore-placed" after each
// file renamed into place (tests kill the process there). Returns an empty text, or what
// failed (the mark stays then, and the next call goes on from where this one stopped).
std::string finishRestore(const std::string& dataDir,
                          const std::function<void(const char*)>& passed = {});

} // namespace memberpos::db
