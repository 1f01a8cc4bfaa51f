#include "core/settings_file.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_strings.h"
#include "platform/settings/ovl_file.h"
#include "platform/settings/secrets.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace memberpos::core {

namespace {

using memberpos::settings::OvlValue;
using memberpos::settings::OvlVariables;

// Set M and the digit sets end up kMarkLength long. A blank digit set first gets kZeroedLength
// zeros, so its positions 401 to 500 hold blanks, not zeros.
constexpr int kMarkLength = 500;
constexpr int kZeroedLength = 400;

// The member pointer lets one loop serve reading and another serve writing, so a further text
// global needs just a row in the table below.
struct TextGlobal {
    const char* name;
    QString Globals::*member;
    bool reducedSkips; // left alone by the reduced start
};

// The texts the file carries, in file order (the key and _xcpymk are handled apart).
const TextGlobal kTexts[] = {
    {"_xsysmark", &Globals::_xsysmark, false},
    {"_xsysmark2", &Globals::_xsysmark2, false},
    {"_xsysmark3", &Globals::_xsysmark3, false},
    {"_xsysmark4", &Globals::_xsysmark4, false},
    {"_xsysmark5", &Globals::_xsysmark5, false},
    {"_xsysmark6", &Globals::_xsysmark6, false},
    {"_xsysmark7", &Globals::_xsysmark7, false},
    {"_xsysmark8", &Globals::_xsysmark8, false},
    {"_xsysmark9", &Globals::_xsysmark9, false},
    {"_xsysmark0", &Globals::_xsysmark0, false},
    {"_xsysmarka", &Globals::_xsysmarka, false},
    {"_xsysmarkb", &Globals::_xsysmarkb, false},
    {"_xsysmarkc", &Globals::_xsysmarkc, false},
    {"_xsysmarkd", &Globals::_xsysmarkd, false},
    {"_xsysmarke", &Globals::_xsysmarke, false},
    {"_xsysmarkf", &Globals::_xsysmarkf, false},
    {"_xsysmarkg", &Globals::_xsysmarkg, false},
    {"_xsysmarkh", &Globals::_xsysmarkh, false},
    {"_xsysmarki", &Globals::_xsysmarki, false},
    {"_xsysmarkj", &Globals::_xsysmarkj, false},
    {"_xtitle", &Globals::_xtitle, false},
    {"_xaddress", &Globals::_xaddress, false},
    {"_xtel", &Globals::_xtel, false},
    {"_xfax", &Globals::_xfax, false},
    {"_xmail", &Globals::_xmail, false},
    {"_xip", &Globals::_xip, false},
    {"_xetitle", &Globals::_xetitle, false},
    {"_xeaddress1", &Globals::_xeaddress1, false},
    {"_xeaddress2", &Globals::_xeaddress2, false},
    {"_xtemppath", &Globals::_xtemppath, false},
    {"_xbkdisk", &Globals::_xbkdisk, true},
    {"_xbkdir", &Globals::_xbkdir, true},
    {"_xoldverno", &Globals::_xoldverno, false},
    {"_xprgver", &Globals::_xprgver, true},
    {"_xsyspath", &Globals::_xsyspath, false},
    {"_xlog_head", &Globals::_xlog_head, true},
};
constexpr char kAesKey[] = "_xcpyaeskey";
constexpr char kCpymk[] = "_xcpymk";
// The chip-card key: the card code reads it from set 5, so it is plain in memory; the
// file keeps '*' over the position and the key itself, encrypted, under its own name.
constexpr char kChipKey[] = "_xchipcardkey";
constexpr int kChipKeyPos = 4;
constexpr int kChipKeyLen = 12;
// Where older files kept the e-invoice QR-code key, which now lives in _xcpyaeskey.
constexpr int kOldQrKeyPos = 120;
constexpr int kOldQrKeyLen = 50;

// An encrypted key that this installation's key does not open: written back as it
// was, so a save never destroys it.
QString& unopenedKey()
{
    // Empty means that no such key is being held.
    static QString stored;
    return stored;
}

// The same for the chip-card key: kept as found while the position holds its mask.
QString& unopenedChipKey()
{
    static QString stored;
    return stored;
}

// Blanks and zeros (a set never saved) hold no secret worth protecting.
bool holdsNoSecret(const QString& s)
{
    for (QChar ch : s)
        if (ch != u' ' && ch != u'0')
            return false;
    return true;
}

QString chipKeyMask()
{
    return QString(kChipKeyLen, u'*');
}

// Set 5 as the file stores it, with the key that goes apart (empty: none).
struct ChipKeySplit {
    QString set5;
    QString stored;
};

ChipKeySplit splitChipKey(const QString& set5)
{
    ChipKeySplit out{set5, {}};
    if (set5.size() < kChipKeyPos - 1 + kChipKeyLen)
        return out;
    const QString key = set5.mid(kChipKeyPos - 1, kChipKeyLen);
    if (key == chipKeyMask()) {
        out.stored = unopenedChipKey(); // a key this installation cannot open, kept
        return out;
    }
    if (holdsNoSecret(key))
        return out;
    out.stored = memberpos::settings::Secrets::encrypt(key);
    out.set5.replace(kChipKeyPos - 1, kChipKeyLen, chipKeyMask());
    return out;
}

// Puts the key of the file back into set 5; true when the file must be written again
// (a key found in clear).
bool restoreChipKey(const OvlVariables& vars)
{
    Globals& g = globals();
    QString& set5 = g._xsysmark5;
    unopenedChipKey().clear();
    const bool masked = set5.size() >= kChipKeyPos - 1 + kChipKeyLen &&
                        set5.mid(kChipKeyPos - 1, kChipKeyLen) == chipKeyMask();
    const OvlValue* v = memberpos::settings::findOvl(vars, QString::fromLatin1(kChipKey));
    const QString* stored = v ? std::get_if<QString>(v) : nullptr;
    if (!masked)
        return set5.size() >= kChipKeyPos - 1 + kChipKeyLen &&
               !holdsNoSecret(set5.mid(kChipKeyPos - 1, kChipKeyLen));
    if (!stored || stored->isEmpty())
        return false;
    memberpos::settings::Secrets::Read key;
    try {
        key = memberpos::settings::Secrets::read(*stored);
    } catch (const std::exception&) {
        key.ok = false;
    }
    if (!key.ok) {
        unopenedChipKey() = *stored; // the mask stays: the card code then finds no key
        return false;
    }
    set5.replace(kChipKeyPos - 1, kChipKeyLen, key.plain.leftJustified(kChipKeyLen, u' ', true));
    return key.needsRewrite;
}

// A QR-code key an older file left in set 7 goes to _xcpyaeskey (when that has none)
// and leaves the string; true when something was moved.
bool moveOldQrKey()
{
    Globals& g = globals();
    QString& set7 = g._xsysmark7;
    const QString old = set7.mid(kOldQrKeyPos - 1, kOldQrKeyLen);
    if (holdsNoSecret(old))
        return false;
    if (g._xcpyaeskey.isEmpty() && unopenedKey().isEmpty())
        g._xcpyaeskey = old.trimmed();
    set7.replace(kOldQrKeyPos - 1, old.size(), QString(old.size(), u' '));
    return true;
}

// Set when a bad file could not be renamed away: it must not be saved over.
bool& fileBlocked()
{
    // Cleared again by the next load or by a successful save.
    static bool blocked = false;
    return blocked;
}

// The numeric value of a text as the settings read numbers: leading blanks skipped,
// up to the first character that cannot continue a number, 0 without one.
double leadingNumber(const QString& s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    int end = i;
    if (end < s.size() && (s.at(end) == u'-' || s.at(end) == u'+'))
        ++end;
    bool point = false;
    while (end < s.size() && (s.at(end).isDigit() || (!point && s.at(end) == u'.'))) {
        point = point || s.at(end) == u'.';
        ++end;
    }
    bool ok = false;
    const double v = s.mid(i, end - i).toDouble(&ok);
    // A lone sign, or a text without a leading digit, fails the conversion and reads as 0.
    return ok ? v : 0.0;
}

bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// A save writes the settings into a temporary file beside them and renames it over the
// file; a process killed in between leaves that file behind. The save's own file is
// removed at once when no process holds it; one of the earlier form ("sysinit.ovl.AbC123")
// that has not changed for a minute is no save in progress of another process sharing the
// working folder, and is removed too.
void removeLeftoverSaves(const QString& path)
{
    const QFileInfo settings(path);
    const QRegularExpression leftover(QLatin1Char('^') +
                                      QRegularExpression::escape(settings.fileName()) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    // A save's own file, whose lock tells whether its process still runs.
    memberpos::settings::removeStaleSaves(path);
    // Files of the earlier form of the save carry no lock: only their age tells.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-60);
    const QDir dir = settings.absoluteDir();
    for (const QFileInfo& f : dir.entryInfoList({settings.fileName() + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden))
        if (leftover.match(f.fileName()).hasMatch() && f.lastModified() < stale)
            QFile::remove(f.absoluteFilePath());
}

} // namespace

QString settingsFilePath()
{
    return QDir(workDir()).filePath(QString::fromLatin1(kSettingsFileName));
}

QString normaliseMarkString(QChar set, const QString& stored)
{
    const char16_t c = set.toLower().unicode();
    if (c == u'm')
        return stored.leftJustified(kMarkLength, u' ', true);
    // A set never saved holds zeros, and nothing else: every reader of a new store's
    // settings reads what its file leaves, and what a zero means is each reader's rule.
    if (c == u'0' || (c >= u'2' && c <= u'9')) {
        const QString base = isBlank(stored) ? QString(kZeroedLength, u'0') : stored;
        return base.leftJustified(kMarkLength, u' ', true);
    }
    if (c >= u'a' && c <= u'j')
        return isBlank(stored) ? QString(kMarkLength, u'0') : stored;
    // Any other character, '1' for example, names no set and its text passes through unchanged.
    return stored;
}

void normaliseSettingsStrings()
{
    // Works on the live strings through their pointers. A load puts the texts back at their stored
    // lengths, so this step has to follow it.
    for (char set : kMarkSets)
        if (QString* s = markString(QLatin1Char(set)))
            *s = normaliseMarkString(QLatin1Char(set), *s);
}

std::optional<SavedGlobal> savedGlobal(const QString& name)
{
    const QString key = name.trimmed();
    const auto is = [&key](const char* n) {
        return key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is(kAesKey) || is(kChipKey))
        return SavedGlobal{SavedGlobal::Kind::Protected, nullptr, nullptr};
    if (is(kCpymk))
        return SavedGlobal{SavedGlobal::Kind::Number, nullptr, &globals()._xcpymk};
    for (const auto& t : kTexts)
        if (is(t.name))
            return SavedGlobal{SavedGlobal::Kind::Text, &(globals().*t.member), nullptr};
    return std::nullopt;
}

SettingsLoadResult loadSettingsFile(bool reduced)
{
    SettingsLoadResult result;
    const QString path = settingsFilePath();
    fileBlocked() = false;
    unopenedKey().clear();
    removeLeftoverSaves(path);

    auto read = memberpos::settings::readOvlFile(path);
    if (read.status == memberpos::settings::OvlStatus::Missing) {
        result.status = SettingsLoadStatus::Missing;
        return result;
    }
    if (read.status != memberpos::settings::OvlStatus::Ok) {
        result.error = read.error;
        QString why;
        result.keptAs = memberpos::settings::keepAside(path, &why);
        if (result.keptAs.isEmpty()) {
            result.status = SettingsLoadStatus::Blocked;
            fileBlocked() = true;
            msgbox(text(msg::settingsFileBadNotKept).arg(path, read.error));
        } else {
            result.status = SettingsLoadStatus::Bad;
            msgbox(text(msg::settingsFileBad).arg(path, read.error, result.keptAs));
        }
        return result;
    }

    Globals& g = globals();
    const OvlVariables& vars = read.variables;
    for (const auto& t : kTexts) {
        if (reduced && t.reducedSkips)
            continue;
        if (const OvlValue* v = memberpos::settings::findOvl(vars, QString::fromLatin1(t.name)))
            if (const auto* s = std::get_if<QString>(v))
                g.*t.member = *s;
    }
    bool rewrite = restoreChipKey(vars);
    if (!reduced) {
        if (const OvlValue* v = memberpos::settings::findOvl(vars, QString::fromLatin1(kCpymk))) {
            if (const auto* d = std::get_if<double>(v))
                g._xcpymk = int(*d);
            else if (const auto* s = std::get_if<QString>(v))
                g._xcpymk = int(leadingNumber(*s));
        }
        if (const OvlValue* v = memberpos::settings::findOvl(vars, QString::fromLatin1(kAesKey))) {
            if (const auto* s = std::get_if<QString>(v)) {
                memberpos::settings::Secrets::Read key;
                try {
                    key = memberpos::settings::Secrets::read(*s);
                } catch (const std::exception&) {
                    key.ok = false; // a damaged installation key: the value stays stored
                }
                if (!key.ok) {
                    unopenedKey() = *s;
                    g._xcpyaeskey.clear();
                    msgbox(text(msg::settingsKeyUnreadable).arg(path));
                } else {
                    g._xcpyaeskey = key.plain;
                    // A key found in clear is written back encrypted straight away.
                    rewrite = rewrite || key.needsRewrite;
                }
            }
        }
        rewrite = moveOldQrKey() || rewrite;
    }
    if (rewrite)
        saveSettingsFile();
    result.status = SettingsLoadStatus::Loaded;
    return result;
}

bool saveSettingsFile(QString* error)
{
    const QString path = settingsFilePath();
    QString why;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        msgbox(text(msg::settingsFileNotSaved).arg(path, reason));
        return false;
    };
    if (fileBlocked() && QFileInfo::exists(path))
        return fail(text(msg::settingsFileBlocked).arg(path));

    const Globals& g = globals();
    ChipKeySplit chip;
    try {
        chip = splitChipKey(g._xsysmark5);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    OvlVariables vars;
    for (const auto& t : kTexts)
        vars.push_back({QString::fromLatin1(t.name),
                        OvlValue(t.member == &Globals::_xsysmark5 ? chip.set5 : g.*t.member)});
    QString storedKey;
    if (!g._xcpyaeskey.isEmpty()) {
        try {
            storedKey = memberpos::settings::Secrets::encrypt(g._xcpyaeskey);
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    } else {
        storedKey = unopenedKey();
    }
    vars.push_back({QString::fromLatin1(kAesKey), OvlValue(storedKey)});
    vars.push_back({QString::fromLatin1(kCpymk), OvlValue(double(g._xcpymk))});
    vars.push_back({QString::fromLatin1(kChipKey), OvlValue(chip.stored)});

    if (!memberpos::settings::writeOvlFile(path, vars, &why))
        return fail(why);
    fileBlocked() = false;
    return true;
}

} // namespace memberpos::core
