#include "core/init.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "core/tempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace memberpos::core {

namespace {

constexpr int kMarkLength = 500;

void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

QString inWorkDir(const char* name)
{
    return QDir(workDir()).filePath(QString::fromLatin1(name));
}

bool on(MarkPos at, char value)
{
    return markChar(at) == QLatin1Char(value);
}

// The date display of the settings: four-digit years and the order of date_type.
void applyDateFormat(RuntimeOptions& o)
{
    o.fourDigitYears = true;
    o.dateOrder = dateOrderOf(markChar(marks::date_type));
}

void applyHelpTable()
{
    if (QFileInfo::exists(inWorkDir(kHelpTableFile)))
        helpSource() = QString::fromLatin1(kHelpTable);
}

// The temp folder with one kind of separator and one at the end; a start without one
// uses a folder of the working folder.
QString tidyTempPath(QString path)
{
    if (path.trimmed().isEmpty())
        path = QDir(workDir()).filePath(QString::fromLatin1(kDefaultTempDir));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void makeFolder(const QString& path)
{
    QDir dir(workDir());
    if (dir.exists(path))
        return;
    if (!dir.mkpath(path))
        msgbox(
            text(msg::folderNotCreated).arg(QDir::toNativeSeparators(dir.absoluteFilePath(path))));
}

void declareGlobals(bool reduced)
{
    Globals& g = globals();
    // The reduced start neither declares nor sets these: they keep what they hold.
    const QString touchmode = g._xtouchmode, bkdisk = g._xbkdisk, bkdir = g._xbkdir,
                  loghead = g._xlog_head, aeskey = g._xcpyaeskey, prgver = g._xprgver;
    const int touchset = g._xtouchset, cpymk = g._xcpymk;

    g = Globals{};
    const QString zeros(kMarkLength, QLatin1Char('0'));
    for (QString* y : {&g._ysysmark,  &g._ysysmark2, &g._ysysmark3, &g._ysysmark4, &g._ysysmark5,
                       &g._ysysmark6, &g._ysysmark7, &g._ysysmark8, &g._ysysmark9, &g._ysysmark0,
                       &g._ysysmarka, &g._ysysmarkb, &g._ysysmarkc, &g._ysysmarkd, &g._ysysmarke,
                       &g._ysysmarkf, &g._ysysmarkg, &g._ysysmarkh, &g._ysysmarki, &g._ysysmarkj})
        *y = zeros;
    g._xtodayudf = QDate::currentDate();
    if (reduced) {
        g._xtouchmode = touchmode;
        g._xtouchset = touchset;
        g._xbkdisk = bkdisk;
        g._xbkdir = bkdir;
        g._xlog_head = loghead;
        g._xcpyaeskey = aeskey;
        g._xprgver = prgver;
        g._xcpymk = cpymk;
    } else {
        g._xbkdisk = currentDrive();
        g._xbkdir = QString::fromLatin1(kDefaultBackupDir);
    }
}

InitResult start(bool reduced)
{
    Globals& g = globals();
    RuntimeOptions& options = runtimeOptions();
    setWorkDir(QDir::currentPath());

    run(initHooks().closeDatabases);
    applyWorkingOptions(options);
    declareGlobals(reduced);

    loadSettingsFile(reduced);
    normaliseSettingsStrings();
    g._xsysrunid = tempfile(QStringLiteral("C"));

    if (!reduced) {
        if (g._xcpyaeskey.trimmed().isEmpty())
            g._xcpyaeskey.clear();
        if (g._xprgver.trimmed().isEmpty())
            g._xprgver = QStringLiteral("DBF");
    }
    if (g._xsyspath.isEmpty())
        g._xsyspath = QString::fromLatin1(kDefaultSyspath);
    g._xtemppath = tidyTempPath(g._xtemppath);

    g._xsethelp = helpSource();
    applyHelpTable();
    options.statusBar = on(marks::status_bar_on, '1');
    options.fourDigitYears = true;

    // The marker opens the settings console once: when it was used the marker goes and
    // the program ends. A console that was refused (or none at all) keeps the marker, so
    // the next start asks again.
    if (QFileInfo::exists(inWorkDir(kConsoleMarker))) {
        if (!initHooks().console)
            msgbox(text(msg::consoleNotAvailable));
        else if (initHooks().console())
            QFile::remove(inWorkDir(kConsoleMarker));
        return InitResult::EndProgram;
    }

    if (!reduced && on(marks::oplog_on, '1'))
        run(initHooks().operationLogTable);
    // Keyboard layouts (ime_switch) and the text-mapping declarations are the desktop's
    // input methods and Qt's business here: nothing to load.

    g._xdtglist = QStringLiteral("DBUSER");
    g._xdtgmark = 0;
    applyDateFormat(options);
    if (on(marks::null_as_blank, '0'))
        options.nullAsBlank = true;
    g._xtoday = QDate::currentDate();
    g._xtfile = tempfile(QStringLiteral("F"));

    makeFolder(g._xtemppath);
    for (const char* folder : {"upd", "bak", "jpg", "prg"})
        makeFolder(QString::fromLatin1(folder));
    g._xformrgb = kStartFormColour;
    g._xnowpwd.clear();
    return InitResult::Done;
}

void formStart(RuntimeOptions& options)
{
    applyWorkingOptions(options);
    applyHelpTable();
    if (on(marks::status_bar_on, '1'))
        options.statusBar = true;
    applyDateFormat(options);
    // The business date chosen at login holds for every form: a form resetting it to
    // the clock's date would stamp its reports, lists and log rows with another day.
    if (!globals()._xtoday.isValid())
        globals()._xtoday = QDate::currentDate();
}

void teardown()
{
    Globals& g = globals();
    if (on(marks::close_all_at_exit, '1'))
        run(initHooks().closeEveryFile);
    else
        run(initHooks().closeDatabases);
    if (!g._xsethelp.isEmpty())
        helpSource() = g._xsethelp;
    g = Globals{};
    applyTeardownOptions(runtimeOptions());
}

} // namespace

InitHooks& initHooks()
{
    static InitHooks hooks;
    return hooks;
}

QString& helpSource()
{
    static QString source;
    return source;
}

QString currentDrive()
{
    const QString root = QStorageInfo(workDir()).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

InitResult init(int loadtype, RuntimeOptions* session)
{
    switch (loadtype) {
    case 1:
        return start(false);
    case 3:
        return start(true);
    case 2:
        formStart(session ? *session : runtimeOptions());
        break;
    case 0:
        teardown();
        break;
    default:
        break;
    }
    return InitResult::Done;
}

QString tempFolderPath(const QString& typed)
{
    return tidyTempPath(typed);
}

} // namespace memberpos::core
