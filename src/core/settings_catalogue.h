#pragma once
// Catalogue of the settings positions: which set, position and length each named
// setting occupies in the settings strings (settings_strings.h), with its meaning.
// Code reads a setting through its named constant, never a bare position:
//
//     if (mark(marks::oplog_on) != u"0") ...
//
// Each folder declares the positions it reads in its own settings_positions.tsv, which the
// configure writes out as the folder's settings_positions.h: a list macro of X(name, set,
// position, length, meaning) lines, say MEMBERPOS_CASH_SETTINGS holding
// X(cash_no_prefix, '7', 378, 1, "head of cash voucher numbers"), and the line
// MEMBERPOS_DECLARE_SETTINGS(cash, MEMBERPOS_CASH_SETTINGS), which makes the constants
// (core::marks::cash_no_prefix) and the folder's entries. The build gathers every folder's
// list into one registry (settingsCatalogue()), which refuses a name declared twice and two
// names for one position.
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace memberpos::core {

struct MarkPos {
    // A character, not a number: set '2' is written with quotes, and a bare 2 would be a different
    // character code. The accessors wrap it in QLatin1Char to choose the string. Positions count
    // separately in each set, so position 1 is login_side_picture in '4', invoice_wizard in '5'
    // and upload_wizard in '6'.
    char set; // 'M', '0', '2'..'9', 'a'..'j'
    // Counted from 1, so code that indexes a QString directly has to subtract 1. The first
    // position after a setting is pos + len, which is how neighbouring fields are laid out. The
    // upload link shows it: the server starts at 2 with 60 characters, the login at 2 + 60 = 62,
    // the password at 62 + 20 = 82, the database at 82 + 20 = 102, and dept_code at 102 + 15 =
    // 117. Lengthening one of these fields would make it run into the next unless the later ones
    // move too.
    int pos;  // from 1
    // Number of characters the setting occupies. mark() asks for this many, and setMark() pads or
    // cuts its text to exactly this many, so a short value cannot leave the tail of an older one
    // behind. markChar() ignores it and reads a single character, which for a longer field such as
    // cloud_timeout_secs would be just the first of its three digits.
    int len;
};

struct CatalogueEntry {
    // Equal to the constant of the same name, as both come from the same row. findSetting()
    // returns a copy of it that can go straight to mark() or setMark(): "tax_rate" gives {'2',
    // 206, 4}, and mark() then reads those four characters.
    MarkPos at;
    // The identifier from the row as text, so it is spelled exactly like the constant.
    // findSetting() compares it whole and with case, so "Tax_Rate" does not find tax_rate. The
    // view points at a string literal, which lives as long as the program, so it may be kept
    // without copying.
    std::string_view name;
    // Description for people, also a view of a string literal. The look-up and the accessors do
    // not consult it, so the codes it lists, such as '0' serial and '1' typed, are not enforced
    // when a value is written. It has to be edited by hand when code gives a setting another value
    // or sense.
    std::string_view meaning;
};

#define MEMBERPOS_MARK_CONSTANT(name, set, pos, len, meaning)                                      \
    inline constexpr ::memberpos::core::MarkPos name{set, pos, len};
#define MEMBERPOS_MARK_ENTRY(name, set, pos, len, meaning)                                         \
    ::memberpos::core::CatalogueEntry{::memberpos::core::MarkPos{set, pos, len}, #name, meaning},
// The constants of a folder's list in core::marks, and its entries for the registry.
#define MEMBERPOS_DECLARE_SETTINGS(folder, LIST)                                                   \
    namespace memberpos::core::marks {                                                             \
    LIST(MEMBERPOS_MARK_CONSTANT)                                                                  \
    }                                                                                              \
    namespace memberpos::core::folder_settings {                                                   \
    inline constexpr CatalogueEntry folder[] = {LIST(MEMBERPOS_MARK_ENTRY)};                       \
    }

// One folder's declared settings.
struct DeclaredSettings {
    std::string_view folder;
    std::span<const CatalogueEntry> entries;
};

// Every folder's declarations, in folder order (the build writes this list).
std::span<const DeclaredSettings> declaredSettings();

// Names and positions of settings, kept apart: an entry whose name is already held, or
// whose position (set, first position and length) another name already holds, is
// refused and left out. Settings may still overlap in part (a wide field read over
// several narrower ones); the catalogue's own test lists the overlaps it allows.
class SettingsRegistry {
public:
    // Adds the entries in order; returns one line per entry refused.
    QStringList add(std::string_view folder, std::span<const CatalogueEntry> entries);
    std::span<const CatalogueEntry> entries() const { return entries_; }
    std::optional<MarkPos> find(std::string_view name) const;

private:
    std::vector<CatalogueEntry> entries_;
    std::vector<std::string_view> folders_;
};

// The program's settings: every folder's declarations, gathered once.
const SettingsRegistry& settingsRegistry();
// What the registry refused while gathering them (empty unless two folders clash).
QStringList settingsCatalogueRefusals();

// Every catalogued setting, in folder order.
std::span<const CatalogueEntry> settingsCatalogue();

// Look-up by name; nullopt for an unknown name.
std::optional<MarkPos> findSetting(std::string_view name);

// The current value of a setting (from the strings in memory).
QString mark(MarkPos at);
// The first character of a setting, or a blank when the string ends before it.
QChar markChar(MarkPos at);
// Writes a setting in memory, padded with blanks or cut to its length.
void setMark(MarkPos at, const QString& value);

} // namespace memberpos::core

// The settings core itself and most folders read.
#include "core/settings_positions.h"
