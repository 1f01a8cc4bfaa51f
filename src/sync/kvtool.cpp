/*
 * Applies the console's changes to the settings held in memory and then saves the settings file,
 * answering whether the save worked. A failed save does not take the change in memory back. A
 * saved global is edited in two steps: findConsoleGlobal returns pointers to the live value, and
 * storeConsoleGlobal writes through them.
 */
#include "sync/kvtool.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/settings_positions.h"
#include "platform/odbc/link.h"

namespace memberpos::sync {

// Lower case works too: 'a' and 'A' both give set 0. The key '0' gives nullptr, as the menu uses
// it to quit.
QString* consoleSettingsString(QChar key)
{
    const QChar k = key.toUpper();
    if (k == u'1')
        return core::markString(u'M');
    if (k >= u'2' && k <= u'9')
        return core::markString(k);
    if (k == u'A')
        return core::markString(u'0');
    return nullptr;
}

bool setSettingsChar(QChar key, int position, QChar ch)
{
    QString* s = consoleSettingsString(key);
    if (s == nullptr || position < 1 || position > kConsoleLastPosition)
        return false;
    // Pads with blanks so that the index exists: writing position 15 of a string of 10 makes it 15
    // long, with positions 11 to 14 blank.
    if (s->size() < position)
        *s = s->leftJustified(position, u' ');
    (*s)[position - 1] = ch;
    return core::saveSettingsFile();
}

ConsoleGlobal findConsoleGlobal(const QString& name)
{
    ConsoleGlobal out;
    const std::optional<core::SavedGlobal> g = core::savedGlobal(name);
    if (!g)
        return out;
    out.global = *g;
    switch (g->kind) {
    case core::SavedGlobal::Kind::Protected:
        out.state = ConsoleGlobal::State::Protected;
        return out;
    case core::SavedGlobal::Kind::Number:
        out.shown = QString::number(*g->number);
        break;
    case core::SavedGlobal::Kind::Text:
        out.shown = g->text->trimmed();
        break;
    }
    // The width is measured after trimming, so 40 characters followed by two blanks are still
    // Found.
    out.state = out.shown.size() > kConsoleFieldWidth ? ConsoleGlobal::State::TooLong
                                                      : ConsoleGlobal::State::Found;
    return out;
}

// Expects a target reported as Found, because the value is written straight through its pointer.
StoreOutcome storeConsoleGlobal(const ConsoleGlobal& target, const QString& entry)
{
    const QString value = entry.trimmed();
    if (value.size() > kConsoleFieldWidth)
        return StoreOutcome::TooLong;
    if (target.global.kind == core::SavedGlobal::Kind::Number) {
        bool ok = false;
        const int n = value.toInt(&ok);
        // An empty entry or "12a" ends here with the old number untouched.
        if (!ok)
            return StoreOutcome::NotANumber;
        *target.global.number = n;
    } else if (target.global.kind == core::SavedGlobal::Kind::Text) {
        *target.global.text = value;
    } else {
        return StoreOutcome::SaveFailed;
    }
    return core::saveSettingsFile() ? StoreOutcome::Saved : StoreOutcome::SaveFailed;
}

QString consoleTempPath(const QString& entry)
{
    return core::tempFolderPath(entry.trimmed());
}

bool setConsoleTempPath(const QString& entry)
{
    core::globals()._xtemppath = consoleTempPath(entry);
    return core::saveSettingsFile();
}

bool setPageRangeQuestion()
{
    core::setMark(core::marks::ask_page_range, QStringLiteral("1"));
    return core::saveSettingsFile();
}

bool consoleLinkTest(const QString& server, const QString& database, const QString& login,
                     const QString& password)
{
    auto& handle = core::globals()._xconnectionid;
    int h = handle.value_or(odbc::kNoLink);
    // The reason of a failure may name the server's answer; it is not shown, so the
    // password cannot reach the screen or the log through it.
    odbc::reopenLink(h, core::linkParams(server, login, password, database));
    // Stored after a failure too, so the global does not keep the number of the link that was
    // closed.
    handle = h;
    return h >= 1;
}

} // namespace memberpos::sync
