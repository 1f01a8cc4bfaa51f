#pragma once
// What the start-up program connects before the first screen opens: the store of the
// working folder and the hooks between the layers (the log table step of init, the
// retry question of locks, the dropping of scratch tables, the entry log of forms), and
// the steps of the start that come before the main window.
#include <QString>
#include <QStringList>

namespace memberpos::app {

inline constexpr char kProgramVersion[] = "06.00.0214";
// A marker file in the working folder that switches off the operating-system gate.
inline constexpr char kGateMarker[] = "sysinit.pas";
// The data folders of the search path when the settings file names none of use.
inline constexpr char kDataFolders[] = "data;jpg;prg;rpt;frm;upt;lib";

// Installs the hooks between the layers. Safe to call more than once.
void installHooks();

// Opens the store that the working folder names (store.conf; the embedded data folder
// without it), creates the four databases when they are missing, makes it the process
// connection and takes this workstation's use of the databases. On failure shows the
// reason and returns false.
bool openWorkingStore();

// Releases the workstation's locks and closes the process connection.
void closeWorkingStore();

// Settings that the lower layers read without knowing the settings strings (language,
// date layout): refreshed after the settings were read or changed.
void applySettingsToLayers();

// --- the operating-system gate ---------------------------------------------------------

// True when an operating-system text (upper case, trimmed) sorts after "WINDOWS 6.02", as
// text with the shorter side padded with blanks: such a system is refused.
bool refusesOperatingSystem(const QString& osText);
// The operating system's name-and-version text the gate compares. This system has no
// such text (it runs on Linux), so it is empty and the gate passes.
QString operatingSystemText();
// The gate: skipped when sysinit.pas is in the working folder; a refused system is told
// and false returned (the program ends at once).
bool operatingSystemGate();

// --- the search path -------------------------------------------------------------------

// _xsyspath of 11 characters or fewer (trimmed) becomes the default data folders; then the
// search path is the tool folders followed by the folders of the trimmed _xsyspath.
void applySearchPath();
// The folders a file named without a folder is looked for in, after the working folder.
const QStringList& searchPath();
// The file found in the working folder or along the search path; empty when none.
QString findOnSearchPath(const QString& fileName);

// --- the rebuild on a version change -----------------------------------------------------

// With rebuild_on_upgrade '!' and a recorded version other than this program's, asks
// whether to rebuild. Yes opens the maintenance form "autondx"; only a completed structure
// update (its answer "DONE") records the new version and saves the settings file. No ends
// the program: false is returned.
bool rebuildOnVersionChange();
// The answer of the maintenance form after a completed structure update.
inline constexpr char kStructureUpdateDone[] = "DONE";

// --- what the start-up sets for every later screen ----------------------------------------

// The form colour, the touch mode and the two settings held at '1' in memory.
void applyRunningDefaults();

} // namespace memberpos::app
