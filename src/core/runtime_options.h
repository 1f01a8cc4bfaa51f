#pragma once
// Run-time options: how tables are opened, compared and locked and how dates and
// nulls are shown. Each set of open tables (a form's session) holds its own; the
// process holds one for the default set. init() applies the working values.
#include <QDate>
#include <QString>

namespace memberpos::core {

enum class DateOrder {
    YearMonthDayDot, // 2024.01.05 (also the ROC-year setting)
    MonthDayYear,    // 01/05/2024
    YearMonthDay,    // 2024/01/05
    DayMonthYear,    // 05/01/2024
};

struct RuntimeOptions {
    bool deletedHidden = false;   // rows marked deleted take part in nothing
    bool openShared = false;      // a table opened without a mode is shared
    bool exactCompare = false;    // texts equal over the longer length (blank padded)
    bool multiLocks = false;      // one set may hold several record locks
    bool notices = true;          // the run time's own notices (lock waits ...)
    bool statusBar = true;        // the status bar under the main window
    bool echo = true;             // echo of command results
    int lockRetries = 0;          // 0: the run time's default; kRetryForever: until granted
    bool confirmOverwrite = true; // ask before a file or table is overwritten
    int decimals = 2;             // least decimal places of computed results
    bool hours24 = false;
    bool fourDigitYears = false;
    DateOrder dateOrder = DateOrder::MonthDayYear;
    bool nullAsBlank = false; // null values shown as empty text

    static constexpr int kRetryForever = -1;

    // The run time's own defaults, before init and after init(0).
    static RuntimeOptions runtimeDefaults() { return {}; }
};

// The options of the process's default set of open tables.
RuntimeOptions& runtimeOptions();

// The working values (load types 1, 2, 3): everything but the status bar, the years,
// the date order and the null display, which init sets from the settings.
void applyWorkingOptions(RuntimeOptions& options);
// The values at the end (load type 0).
void applyTeardownOptions(RuntimeOptions& options);

// The date order of a date_type setting character.
DateOrder dateOrderOf(QChar dateType);

// A date as the options show it; the blank (invalid) date is empty text.
QString formatDate(const QDate& date, const RuntimeOptions& options = runtimeOptions());

} // namespace memberpos::core
