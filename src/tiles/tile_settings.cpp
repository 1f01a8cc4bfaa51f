/*
 * Keeps the tiles' switches in memory as one fixed-length string per set, next to a struct of
 * named host values, and moves both to and from tiles.ovl. Loading resets everything and then
 * overlays what the file holds; saving writes the memory state back under the same variable names.
 * The readers all go through tilemark, so they see a change made by setTilemark at once, but the
 * file gets it only from saveTileSettings. Both stores are function-local statics shared by the
 * whole program.
 */
#include "tiles/tile_settings.h"

#include "core/globals.h"
#include "core/settings_strings.h"
#include "core/settings_values.h"
#include "platform/settings/ovl_file.h"

#include <QDir>

#include <array>

namespace memberpos::tiles {

namespace {

// Every string is kept at this length: reset builds it so, and loading cuts or pads to it.
constexpr int kLength = 500;

// One string for each entry of core::kMarkSets, at the same index, each starting out filled with
// its own set's fill character.
struct Strings {
    std::array<QString, sizeof(core::kMarkSets)> sets;
    Strings() { reset(); }
    void reset()
    {
        for (std::size_t i = 0; i < sets.size(); ++i)
            sets[i] = QString(kLength, core::markFill(core::kMarkSets[i]));
    }
    // Letter case is ignored, so 'm' and 'M' reach the same string. An unknown set gives null,
    // which callers taking a set from outside must check; loops over kMarkSets need not.
    QString* of(QChar set)
    {
        const QChar s = set.toUpper();
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (QChar(core::kMarkSets[i]).toUpper() == s)
                return &sets[i];
        return nullptr;
    }
};

Strings& strings()
{
    static Strings s;
    return s;
}

// The set letter is lowered, so set 'M' is stored as tlmarkm.
QString variableName(char set)
{
    return QStringLiteral("tlmark%1").arg(QChar(set).toLower());
}

} // namespace

QString tileSettingsPath()
{
    return QDir(core::workDir()).filePath(QStringLiteral("tiles.ovl"));
}

TileHostValues& tileHostValues()
{
    static TileHostValues v;
    return v;
}

void resetTileSettings()
{
    strings().reset();
    tileHostValues() = TileHostValues{};
}

bool loadTileSettings(QString* error)
{
    // Resetting first means that a variable absent from the file, or held there with another type,
    // ends up at its default and not at a value from an earlier load.
    resetTileSettings();
    const settings::OvlRead read = settings::readOvlFile(tileSettingsPath());
    if (read.status == settings::OvlStatus::Missing)
        return true;
    if (read.status != settings::OvlStatus::Ok) {
        if (error)
            *error = read.error;
        return false;
    }
    for (const char set : core::kMarkSets) {
        const auto* v = settings::findOvl(read.variables, variableName(set));
        if (const auto* text = v ? std::get_if<QString>(v) : nullptr) {
            // A stored text of 480 characters gets 20 fill characters, and one of 510 loses its
            // last 10.
            QString s = text->left(kLength);
            s += QString(kLength - int(s.size()), core::markFill(set));
            *strings().of(QChar(set)) = s;
        }
    }
    TileHostValues& h = tileHostValues();
    // Only a value stored as a double is taken, its fraction dropped; anything else leaves the
    // default in place.
    const auto number = [&](const char* name, int& into) {
        if (const auto* v = settings::findOvl(read.variables, QString::fromLatin1(name)))
            if (const auto* d = std::get_if<double>(v))
                into = int(*d);
    };
    const auto logical = [&](const char* name, bool& into) {
        if (const auto* v = settings::findOvl(read.variables, QString::fromLatin1(name)))
            if (const auto* b = std::get_if<bool>(v))
                into = *b;
    };
    number("pdispport", h.pdispport);
    number("disp8port", h.disp8port);
    number("copridec", h.copridec);
    number("coamodec", h.coamodec);
    logical("pshowpic", h.pshowpic);
    logical("pshowpri", h.pshowpri);
    logical("psqlquery", h.psqlquery);
    number("npshowipicx", h.npshowipicx);
    if (const auto* v = settings::findOvl(read.variables, QStringLiteral("xsoftverno")))
        if (const auto* text = std::get_if<QString>(v))
            h.xsoftverno = *text;
    // Decimals outside what the amounts can hold fall back to the usual two.
    for (int* d : {&h.copridec, &h.coamodec})
        if (*d < 0 || *d > 6)
            *d = 2;
    return true;
}

bool saveTileSettings(QString* error)
{
    settings::OvlVariables vars;
    for (const char set : core::kMarkSets)
        vars.push_back({variableName(set), *strings().of(QChar(set))});
    const TileHostValues& h = tileHostValues();
    // Whole numbers must go out as doubles, since loading accepts no other type for them; the
    // switches stay bool for the same reason. A new named value needs a matching line in both
    // functions.
    vars.push_back({QStringLiteral("pdispport"), double(h.pdispport)});
    vars.push_back({QStringLiteral("disp8port"), double(h.disp8port)});
    vars.push_back({QStringLiteral("copridec"), double(h.copridec)});
    vars.push_back({QStringLiteral("coamodec"), double(h.coamodec)});
    vars.push_back({QStringLiteral("pshowpic"), h.pshowpic});
    vars.push_back({QStringLiteral("pshowpri"), h.pshowpri});
    vars.push_back({QStringLiteral("psqlquery"), h.psqlquery});
    vars.push_back({QStringLiteral("npshowipicx"), double(h.npshowipicx)});
    vars.push_back({QStringLiteral("xsoftverno"), h.xsoftverno});
    return settings::writeOvlFile(tileSettingsPath(), vars, error);
}

QString tilemark(QChar set, int pos, int len)
{
    const QString* s = strings().of(set);
    return s ? core::markSubstr(*s, pos, len) : QString();
}

QString tilemark(core::MarkPos at)
{
    return tilemark(QChar(at.set), at.pos, at.len);
}

// An empty result reads as a blank, so callers can compare the character without a check of their
// own.
QChar tileChar(core::MarkPos at)
{
    const QString s = tilemark(QChar(at.set), at.pos, 1);
    return s.isEmpty() ? QChar(u' ') : s.front();
}

bool tileOn(core::MarkPos at, char value)
{
    return tileChar(at) == QChar(value);
}

int tileNumber(core::MarkPos at)
{
    return int(core::settingNumber(tilemark(at)).toInt());
}

void setTilemark(core::MarkPos at, const QString& value)
{
    QString* s = strings().of(QChar(at.set));
    if (!s || at.pos < 1)
        return;
    // The value is cut or padded with blanks to exactly the field's width, so neighbouring
    // positions keep their places. Writing "9" to position 174 with length 2 puts "9 " at indexes
    // 173 and 174.
    const QString v = value.left(at.len).leftJustified(at.len, u' ');
    s->replace(at.pos - 1, at.len, v);
}

} // namespace memberpos::tiles
