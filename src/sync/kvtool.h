#pragma once
// What the settings console `kvtool` does with what its user typed: one character of a
// settings string, a saved global by name, the temp folder, the page-range question, and
// the test of a link to a SQL Server. Each change is saved to the settings file at once;
// a failed save has been told to the user by the settings file and is answered false.
#include "core/settings_file.h"

#include <QChar>
#include <QString>

namespace memberpos::sync {

// Characters an entry of the variable and temp-folder fields may hold.
inline constexpr int kConsoleFieldWidth = 40;
// Positions of a settings string the console reaches.
inline constexpr int kConsoleLastPosition = 400;

// The settings string of a menu key: '1' set M, '2'..'9' those sets, 'A' set 0;
// nullptr for any other key.
QString* consoleSettingsString(QChar key);

// Puts `ch` at `position` (1..400) of the key's string and saves.
bool setSettingsChar(QChar key, int position, QChar ch);

struct ConsoleGlobal {
    enum class State {
        Found,
        Unknown,   // no global of that name is saved
        Protected, // kept encrypted: never shown here
        TooLong,   // holds more than the field: edited elsewhere, never cut
    };
    State state = State::Unknown;
    core::SavedGlobal global;
    QString shown; // the value as text, trimmed
};
ConsoleGlobal findConsoleGlobal(const QString& name);

enum class StoreOutcome { Saved, SaveFailed, TooLong, NotANumber };
// The entry, trimmed, into the global (a number global takes a number only) and saved.
StoreOutcome storeConsoleGlobal(const ConsoleGlobal& target, const QString& entry);

// The temp folder as the entry gives it: trimmed, with a final separator; an empty entry
// gives the working folder's own temp folder (a lone separator would be the root, where
// no temporary file can be written).
QString consoleTempPath(const QString& entry);
bool setConsoleTempPath(const QString& entry);

// Switches the page-range question of printing on and saves.
bool setPageRangeQuestion();

// Opens a link with the four values through the installation's ODBC driver into
// _xconnectionid (the link it held is closed first) and leaves it open. True when it
// opened. The password goes nowhere but the link.
bool consoleLinkTest(const QString& server, const QString& database, const QString& login,
                     const QString& password);

} // namespace memberpos::sync
