#pragma once
// What an ordering host keeps for its buttons: the default caption font and button font
// text, whether the rows' own colours and fonts apply, the default back colours of each
// kind of button, the table colours, the mobile switch and the English words. Filled from
// named keys, so a host reads them from its settings file (ordering.ovl) and a test gives
// its own.
#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace memberpos::ordering {

struct OrderingLook {
    QString lcFont_Default_name = QStringLiteral("Noto Sans CJK TC");
    int lnFont_Default_size = 14;
    QString lcFont_Default_String = QStringLiteral("Noto Sans CJK TC,14,N");
    QString lcFont_Default_mark = QStringLiteral("1"); // "1": the rows' colours and fonts apply
    long long lnTmbtn_default_color = 0xFFE0C0;        // menus (the simplified edition: tastes)
    long long lnTkbtn_default_color = 0xD8F0D8;        // categories and directories
    long long lnTgbtn_default_color = 0xE0F0F8;        // items
    long long lnTsmbtn_default_color = 0xE8E8E8;       // taste details and set-meal items
    int _xMobilemark = 0;
    QString _xAttachname = QStringLiteral("Attach");
    QString _xService = QStringLiteral("Service");
    QString _xDiscountname = QStringLiteral("Discount");
    long long _xSavecolor = 0x80FFFF;
    long long _xUseColor = 0x8080FF;
    long long _xPayColor = 0x80FF80;
    long long _xEmptyColor = 0xFFFFFF;
    long long _xCombcolor = 0xFF80C0;

    bool rowStyles() const { return lcFont_Default_mark == QLatin1String("1"); }

    // Every key a value is given for replaces its default; other keys are ignored. Names
    // compare without regard to case.
    static OrderingLook fromKeys(const std::function<QVariant(const QString& key)>& value);
};

// The ordering settings of the working folder: ordering.ovl, a saved-variables file of
// named values (the look above, the grid sizes of the ordering host and its switches).
// Names are lower case here. A missing file gives no values; an unreadable one is
// reported once through msgbox and gives none.
inline constexpr char kOrderingSettingsFile[] = "ordering.ovl";
std::map<QString, QVariant> readOrderingSettings(const QString& workDir);
// The settings as written back (tests and the host's own settings write).
bool writeOrderingSettings(const QString& workDir, const std::map<QString, QVariant>& values);

OrderingLook lookFromSettings(const std::map<QString, QVariant>& settings);

} // namespace memberpos::ordering
