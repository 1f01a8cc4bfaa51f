/*
 * Carries the ordering settings between their file and the look that the buttons use. Reading
 * turns the file's variables into a map with lower-case names, and lookFromSettings lays that map
 * over the defaults of a new OrderingLook. A missing or unreadable file therefore ends in the
 * default look. Writing goes the other way, from a map to the whole file.
 */
#include "ordering/look.h"

#include "core/msgbox.h"
#include "ordering/messages.h"
#include "platform/settings/ovl_file.h"

#include <QDir>
#include <QFile>

namespace memberpos::ordering {

namespace {

// Asks for the key in lower case, as the settings map holds it: _xUseColor is looked up as
// "_xusecolor". An invalid variant means the key was not given and leaves the default; a valid one
// replaces it.
template <class T>
void take(const std::function<QVariant(const QString&)>& value, const char* key, T& into)
{
    const QVariant v = value(QString::fromLatin1(key).toLower());
    if (!v.isValid())
        return;
    // The choice has to be made at compile time, because the branches for the other types would
    // not all compile for T.
    if constexpr (std::is_same_v<T, QString>)
        into = v.toString();
    else if constexpr (std::is_same_v<T, int>)
        into = v.toInt();
    else
        into = v.toLongLong();
}

QVariant toVariant(const settings::OvlValue& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    // The date is what remains after the other three; a further type in OvlValue would make this
    // get throw.
    return std::get<QDate>(v);
}

} // namespace

OrderingLook OrderingLook::fromKeys(const std::function<QVariant(const QString& key)>& value)
{
    OrderingLook l;
// The field's name serves as both the key and the member, so the two cannot drift apart. A new
// field needs its line below to be read from the settings.
#define MEMBERPOS_LOOK_KEY(field) take(value, #field, l.field)
    MEMBERPOS_LOOK_KEY(lcFont_Default_name);
    MEMBERPOS_LOOK_KEY(lnFont_Default_size);
    MEMBERPOS_LOOK_KEY(lcFont_Default_String);
    MEMBERPOS_LOOK_KEY(lcFont_Default_mark);
    MEMBERPOS_LOOK_KEY(lnTmbtn_default_color);
    MEMBERPOS_LOOK_KEY(lnTkbtn_default_color);
    MEMBERPOS_LOOK_KEY(lnTgbtn_default_color);
    MEMBERPOS_LOOK_KEY(lnTsmbtn_default_color);
    MEMBERPOS_LOOK_KEY(_xMobilemark);
    MEMBERPOS_LOOK_KEY(_xAttachname);
    MEMBERPOS_LOOK_KEY(_xService);
    MEMBERPOS_LOOK_KEY(_xDiscountname);
    MEMBERPOS_LOOK_KEY(_xSavecolor);
    MEMBERPOS_LOOK_KEY(_xUseColor);
    MEMBERPOS_LOOK_KEY(_xPayColor);
    MEMBERPOS_LOOK_KEY(_xEmptyColor);
    MEMBERPOS_LOOK_KEY(_xCombcolor);
#undef MEMBERPOS_LOOK_KEY
    return l;
}

std::map<QString, QVariant> readOrderingSettings(const QString& workDir)
{
    std::map<QString, QVariant> out;
    const QString path = QDir(workDir).filePath(QString::fromLatin1(kOrderingSettingsFile));
    const settings::OvlRead r = settings::readOvlFile(path);
    // A missing file is an ordinary case and passes silently; any other failure is shown to the
    // operator.
    if (r.status == settings::OvlStatus::Missing)
        return out;
    if (r.status != settings::OvlStatus::Ok) {
        core::msgbox(core::text(msg::settingsUnreadable).arg(path, r.error));
        return out;
    }
    // Names that differ only in case fall into one entry, and the last one in the file wins.
    for (const settings::OvlVariable& v : r.variables)
        out[v.name.toLower()] = toVariant(v.value);
    return out;
}

bool writeOrderingSettings(const QString& workDir, const std::map<QString, QVariant>& values)
{
    settings::OvlVariables vars;
    for (const auto& [name, v] : values) {
        settings::OvlVariable var;
        var.name = name;
        switch (v.typeId()) {
        case QMetaType::Bool:
            var.value = v.toBool();
            break;
        // All numbers are stored as doubles, which hold whole numbers exactly up to 2^53, far
        // above the colour values.
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            var.value = v.toDouble();
            break;
        default:
            var.value = v.toString();
        }
        vars.push_back(var);
    }
    const QString path = QDir(workDir).filePath(QString::fromLatin1(kOrderingSettingsFile));
    settings::OvlSaveFile file(path);
    QString error;
    // A failure is told by the return value alone; the error text goes no further.
    if (!file.open(&error))
        return false;
    file.write(settings::serializeOvl(vars));
    return file.commit(&error);
}

OrderingLook lookFromSettings(const std::map<QString, QVariant>& settings)
{
    // The lambda holds the map by reference, which is enough because fromKeys calls it only before
    // returning.
    return OrderingLook::fromKeys([&settings](const QString& key) {
        const auto it = settings.find(key);
        return it == settings.end() ? QVariant() : it->second;
    });
}

} // namespace memberpos::ordering
