#include "app/startup.h"

#include <algorithm>

#include "app/messages.h"
#include "app/settings_positions.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/tempfile.h"
#include "database/databases.h"
#include "database/login_refusals.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "input/wordset_seed.h"
#include "platform/db/ddl.h"
#include "platform/db/file_error.h"
#include "platform/db/locks.h"
#include "platform/db/messages.h"
#include "platform/db/session.h"
#include "platform/db/store_config.h"
#include "platform/db/tablehelpers.h"

#include <QDir>
#include <QFileInfo>

namespace memberpos::app {

namespace marks = core::marks;

void applySettingsToLayers()
{
    // Starts from the options in force, so fields not set here keep their values. Language and
    // date type are copied as they stand now; a later change needs another call.
    db::HelperOptions options = db::helperOptions();
    options.english = core::markChar(marks::english_ui) == QLatin1Char('!');
    options.dateType = core::markChar(marks::date_type).toLatin1();
    options.wait.askRetry = [](const std::string& message) {
        return core::msgbox(QString::fromStdString(message)) == core::kAnswerRetry;
    };
    db::setHelperOptions(options);
}

void installHooks()
{
    // The refused logins of each account are counted in the store, so a restart does not
    // forget them.
    core::loginThrottle().setStore(database::defaultLoginRefusalStore());
    core::initHooks().operationLogTable = [] {
        if (!db::hasDefaultConnection())
            return;
        core::ensureKvlogTable();
        // While the program runs it has the log open, so the archive of another
        // workstation waits for it (or is left to a later start).
        db::locksFor(db::defaultConnection()).tryUse("sys", db::UseMode::Shared);
    };
    // The settings console of the marker file, opened by name; a console not passed (or
    // not registered) keeps the marker.
    core::initHooks().console = [] {
        if (!framework::formExists(QStringLiteral("kvtool"))) {
            core::msgbox(core::text(core::msg::consoleNotAvailable));
            return false;
        }
        return framework::openForm(QStringLiteral("kvtool")) ==
               std::optional<QString>(QString::fromLatin1(core::kConsoleLeft));
    };
    core::setTempTableCloser([](const QString& alias) {
        if (db::hasDefaultConnection())
            db::dropTempTable(db::defaultConnection(), alias.toStdString());
    });
    framework::Stdforms::setEntryLogger([](const QString& caption, const QString&) {
        if (core::markChar(marks::oplog_on) != QLatin1Char('1') || !db::hasDefaultConnection())
            return;
        const QString backEnd = core::logBackEnd();
        core::insertlog(caption, core::text(msg::formEntered), QStringLiteral("Form1"), QString(),
                        QString(), QString(), backEnd);
    });
}

// A new installation can type Chinese at once: its word list comes from the phonetic
// dictionary the system is installed with, at any start that finds the list empty (so a
// first start cut off before the list was filled is made good). Without the dictionary
// the list stays empty.
static void seedEmptyWordList(db::Connection& c)
{
    try {
        input::seedEmptyWordset(c, db::locksFor(c), input::defaultWordsetDictionary());
    } catch (const std::exception&) {
    }
}

// The store opens before the settings are read; a start that stops there still speaks the
// language the settings file chose.
static void useSettingsLanguage()
{
    core::loadSettingsFile(true);
    core::normaliseSettingsStrings();
}

bool openWorkingStore()
{
    try {
        auto connection = db::openStore(db::loadStoreConfig(core::workDir().toStdString()));
        db::Connection& c = *connection;
        database::ensureDatabases(c);
        db::setDefaultConnection(std::move(connection));
        db::locksFor(c);
        seedEmptyWordList(c);
        return true;
    } catch (const db::DatabaseFileError& e) {
        useSettingsLanguage();
        core::msgbox(core::text(db::msg::databaseFileUnreadable)
                         .arg(QDir::toNativeSeparators(QString::fromStdString(e.file()))));
        return false;
    } catch (const std::exception& e) {
        useSettingsLanguage();
        core::msgbox(core::text(msg::databaseNotOpened).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

void closeWorkingStore()
{
    if (!db::hasDefaultConnection())
        return;
    // Locks go first, because releasing them takes the connection that the next line gives up.
    db::releaseLocksFor(db::defaultConnection());
    db::setDefaultConnection(nullptr);
}

// --- the operating-system gate ---------------------------------------------------------

bool refusesOperatingSystem(const QString& osText)
{
    // Compares character by character, not by version number. "windows 6.1" becomes "WINDOWS 6.1
    // ", and at the first difference '1' sorts after the '0' of the limit, so it is refused; the
    // limit itself passes because the test is strict.
    QString text = osText.trimmed().toUpper();
    QString limit = QStringLiteral("WINDOWS 6.02");
    const qsizetype width = std::max(text.size(), limit.size());
    text = text.leftJustified(width, QLatin1Char(' '));
    limit = limit.leftJustified(width, QLatin1Char(' '));
    return text > limit;
}

QString operatingSystemText()
{
    return {};
}

bool operatingSystemGate()
{
    if (QFileInfo::exists(QDir(core::workDir()).filePath(QString::fromLatin1(kGateMarker))))
        return true;
    if (!refusesOperatingSystem(operatingSystemText()))
        return true;
    core::msgbox(QStringLiteral("W本版本與作業系統有相容性問題,無法使用,必須升級才能使用!"));
    return false;
}

// --- the search path -------------------------------------------------------------------

namespace {
QStringList& searchFolders()
{
    static QStringList folders;
    return folders;
}

// The tool folders: libraries, pictures, shared programs, tools, classes and the export
// kit, under kvtools at the root of the working folder's volume.
QStringList toolFolders()
{
    const QDir root(QDir(core::currentDrive()).filePath(QStringLiteral("kvtools")));
    QStringList out;
    for (const char* f : {"dll", "jpg", "prg", "tools", "classes", "export"})
        out << root.filePath(QString::fromLatin1(f));
    return out;
}
} // namespace

void applySearchPath()
{
    QString& syspath = core::globals()._xsyspath;
    // syspath is a reference, so the default is written into the global itself. "data;jpg" has 8
    // characters and is therefore replaced, even though it names folders.
    if (syspath.trimmed().size() <= 11)
        syspath = QString::fromLatin1(kDataFolders);
    // Tool folders stand first, so a file present in both a tool folder and a data folder is taken
    // from the tool folder.
    QStringList folders = toolFolders();
    for (const QString& f : syspath.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        folders << QDir(core::workDir()).filePath(f.trimmed());
    searchFolders() = folders;
}

const QStringList& searchPath()
{
    return searchFolders();
}

QString findOnSearchPath(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QDir work(core::workDir());
    if (QFileInfo::exists(work.filePath(fileName)))
        return work.filePath(fileName);
    for (const QString& folder : searchFolders()) {
        QString path = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// --- the rebuild on a version change -----------------------------------------------------

bool rebuildOnVersionChange()
{
    auto& g = core::globals();
    if (core::markChar(marks::rebuild_on_upgrade) != QLatin1Char('!'))
        return true;
    const QString version = g._xverno.value_or(QString::fromLatin1(kProgramVersion));
    if (g._xoldverno == version)
        return true;
    if (core::msgbox(QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續")) !=
        core::kAnswerYes) {
        core::msgbox(QStringLiteral("S請重新確認後再執行本系統!"));
        return false;
    }
    // A form closed without an answer, or with any answer but kStructureUpdateDone, still lets the
    // start go on with the old version on record.
    const std::optional<QString> answer = framework::openForm(QStringLiteral("autondx"));
    // The new version is recorded only once the databases were rebuilt: otherwise the
    // question comes again at the next start.
    if (answer && answer->trimmed() == QLatin1String(kStructureUpdateDone)) {
        g._xoldverno = version;
        if (core::saveSettingsFile())
            core::msgbox(QStringLiteral("S版本已更新為") + version);
    }
    return true;
}

// --- what the start-up sets for every later screen ----------------------------------------

void applyRunningDefaults()
{
    auto& g = core::globals();
    // Packs three bytes with 208 lowest, then 222, then 253: 208 + 56832 + 16580608 = 16637648.
    g._xformrgb = 208 + 256 * 222 + 65536 * 253;
    g._xtouchmode = QStringLiteral("!");
    core::setMark(marks::no_save_continue_prompt, QStringLiteral("1"));
    core::setMark(marks::range_preset_query, QStringLiteral("1"));
}

} // namespace memberpos::app
