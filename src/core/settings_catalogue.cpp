/*
 * Gathers the settings declared by each folder into one registry, and reads and writes setting
 * values by position. The registry is filled once, on first use, and the look-up functions share
 * it. Clashes do not stop the gathering: the earlier entry stays, the later one is left out and a
 * line about it is kept. The values themselves live in the settings strings, reached through
 * getnmark and setmark.
 */
#include "core/settings_catalogue.h"

#include "core/settings_strings.h"

namespace memberpos::core {

namespace {

// All three parts must agree, so '7', 378, 1 and '7', 378, 2 overlap without clashing.
bool sameAt(const MarkPos& a, const MarkPos& b)
{
    return a.set == b.set && a.pos == b.pos && a.len == b.len;
}

QString atText(const MarkPos& at)
{
    return QStringLiteral("%1/%2 (%3)").arg(QLatin1Char(at.set)).arg(at.pos).arg(at.len);
}

QString nameText(std::string_view folder, std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size())) + QStringLiteral(" of ") +
           QString::fromUtf8(folder.data(), qsizetype(folder.size()));
}

struct Gathered {
    SettingsRegistry registry;
    QStringList refusals;
};

// The static is initialised once, even with several threads calling, and keeps registry and
// refusals from the same run together.
const Gathered& gathered()
{
    static const Gathered g = [] {
        Gathered r;
        for (const DeclaredSettings& d : declaredSettings())
            r.refusals += r.registry.add(d.folder, d.entries);
        return r;
    }();
    return g;
}

} // namespace

QStringList SettingsRegistry::add(std::string_view folder, std::span<const CatalogueEntry> entries)
{
    QStringList refused;
    for (const CatalogueEntry& e : entries) {
        bool clash = false;
        // Stops at the first clash, giving one line per refused entry. Accepted entries are added
        // at once, so duplicates within one folder are caught too.
        for (size_t i = 0; i < entries_.size() && !clash; ++i) {
            const CatalogueEntry& held = entries_[i];
            if (held.name == e.name) {
                refused << nameText(folder, e.name) + QStringLiteral(" is already declared by ") +
                               nameText(folders_[i], held.name);
                clash = true;
            } else if (sameAt(held.at, e.at)) {
                refused << nameText(folder, e.name) + QStringLiteral(" names ") + atText(e.at) +
                               QStringLiteral(", which ") + nameText(folders_[i], held.name) +
                               QStringLiteral(" already names");
                clash = true;
            }
        }
        if (clash)
            continue;
        // The two vectors grow in step: folders_[i] is the folder of entries_[i]. Only views are
        // stored, so the declared names must outlive the registry.
        entries_.push_back(e);
        folders_.push_back(folder);
    }
    return refused;
}

std::optional<MarkPos> SettingsRegistry::find(std::string_view name) const
{
    for (const auto& e : entries_)
        if (e.name == name)
            return e.at;
    return std::nullopt;
}

const SettingsRegistry& settingsRegistry()
{
    return gathered().registry;
}

QStringList settingsCatalogueRefusals()
{
    return gathered().refusals;
}

std::span<const CatalogueEntry> settingsCatalogue()
{
    return settingsRegistry().entries();
}

std::optional<MarkPos> findSetting(std::string_view name)
{
    return settingsRegistry().find(name);
}

QString mark(MarkPos at)
{
    return getnmark(QLatin1Char(at.set), at.pos, at.len);
}

QChar markChar(MarkPos at)
{
    // Reads one character whatever at.len says.
    const QString v = getnmark(QLatin1Char(at.set), at.pos, 1);
    return v.isEmpty() ? QLatin1Char(' ') : v.at(0);
}

void setMark(MarkPos at, const QString& value)
{
    // setmark gets exactly at.len characters: for length 4, "AB" gains two blanks and "ABCDE" is
    // cut to "ABCD".
    setmark(QLatin1Char(at.set), at.pos, value.leftJustified(at.len, QLatin1Char(' '), true));
}

} // namespace memberpos::core
