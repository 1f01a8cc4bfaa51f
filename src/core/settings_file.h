#pragma once
// The settings file sysinit.ovl of the working folder: which globals it carries,
// reading them back at start and writing them all whenever a writer saves. The file
// format itself is platform/settings/ovl_file.h.
//
// Carried: the 21 settings strings, the company header, _xtemppath, _xbkdisk,
// _xbkdir, _xoldverno, _xcpyaeskey (encrypted at rest), _xprgver, _xsyspath,
// _xlog_head and _xcpymk. A value of any other name in the file is ignored. The
// chip-card key of set 5 (positions 4-15) is plain in memory; the file holds '*' there
// and the key, encrypted, as _xchipcardkey. A key found in clear in an older file, and a
// QR-code key an older file left in set 7 (positions 120-169, moved to _xcpyaeskey), are
// written back protected at once.
#include <QChar>
#include <QString>
#include <optional>

namespace memberpos::core {

inline constexpr char kSettingsFileName[] = "sysinit.ovl";

// <working folder>/sysinit.ovl
QString settingsFilePath();

enum class SettingsLoadStatus {
    Loaded,
    Missing, // no file: the globals keep their start values
    Bad,     // unreadable or corrupt: start values; the file was set aside
    Blocked, // unreadable or corrupt and it could not be set aside: start values, no save
};

struct SettingsLoadResult {
    SettingsLoadStatus status = SettingsLoadStatus::Missing;
    QString error;  // why the file was bad
    QString keptAs; // where the bad file went
};

// Reads the carried globals from the file into globals(). `reduced` (load type 3)
// leaves _xbkdisk, _xbkdir, _xlog_head, _xcpyaeskey, _xprgver and _xcpymk alone.
// A bad file is reported to the user through msgbox, naming the file.
SettingsLoadResult loadSettingsFile(bool reduced = false);

// Writes every carried global to the file (atomically). On failure the user is told
// (msgbox), the old file is untouched and false is returned.
bool saveSettingsFile(QString* error = nullptr);

// A global the settings file carries, reached by its name (the settings console).
struct SavedGlobal {
    enum class Kind {
        Text,
        Number,
        Protected, // kept encrypted on disk: never shown or typed in clear
    };
    Kind kind = Kind::Text;
    QString* text = nullptr; // Text
    int* number = nullptr;   // Number
};
// The global of that name (trimmed, case ignored); nullopt when the file carries none.
std::optional<SavedGlobal> savedGlobal(const QString& name);

// A settings string as it stands at start: set M padded or cut to 500; sets 0 and
// 2..9 400 zeros when empty (or blank), then padded or cut to 500; sets a..j 500
// zeros when empty, else kept exactly.
QString normaliseMarkString(QChar set, const QString& stored);
// Brings every settings string in globals() to its length at start.
void normaliseSettingsStrings();

} // namespace memberpos::core
