/*
 * Builds the table of named settings and passes reads and writes on to the settings strings,
 * without keeping values itself.
 */
#include "core/settings_catalogue.h"

#include "core/settings_strings.h"

#include <array>

namespace memberpos::core {

namespace {
// The trailing comma separates the entries, and #name turns the identifier into the look-up text.
#define MEMBERPOS_MARK_ENTRY(name, set, pos, len, meaning)                                         \
    CatalogueEntry{MarkPos{set, pos, len}, #name, meaning},
constexpr CatalogueEntry kCatalogue[] = {MEMBERPOS_SETTINGS_CATALOGUE(MEMBERPOS_MARK_ENTRY)};
#undef MEMBERPOS_MARK_ENTRY
} // namespace

std::span<const CatalogueEntry> settingsCatalogue()
{
    return kCatalogue;
}

std::optional<MarkPos> findSetting(std::string_view name)
{
    for (const auto& e : kCatalogue)
        if (e.name == name)
            return e.at;
    return std::nullopt;
}

QString mark(MarkPos at)
{
    return getnmark(QLatin1Char(at.set), at.pos, at.len);
}

QChar markChar(MarkPos at)
{
    // Reads one character whatever the setting's length.
    const QString v = getnmark(QLatin1Char(at.set), at.pos, 1);
    return v.isEmpty() ? QLatin1Char(' ') : v.at(0);
}

void setMark(MarkPos at, const QString& value)
{
    // The final true also cuts: for length 4, "5" becomes "5" plus three blanks and "12345"
    // becomes "1234".
    setmark(QLatin1Char(at.set), at.pos, value.leftJustified(at.len, QLatin1Char(' '), true));
}

} // namespace memberpos::core
