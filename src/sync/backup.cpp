#include "sync/backup.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_engine.h"
#include "platform/settings/private_files.h"
#include "sync/messages.h"
#include "sync/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace memberpos::sync {

namespace {

std::function<QDate()>& clock()
{
    static std::function<QDate()> c;
    return c;
}

std::function<void(const char*)>& testPoint()
{
    static std::function<void(const char*)> p;
    return p;
}

void passed(const char* point)
{
    if (testPoint())
        testPoint()(point);
}

constexpr char kSettingsFile[] = "sysinit.ovl";
const char* const kCopied[] = {"rpt", "data", "prg"};

// A folder of the backup, made with the mode of the working folder's private folders.
bool makeFolder(const QString& path)
{
    return settings::makePrivateFolder(path, core::workDir());
}

// Copies the files directly in `from` into `to` (made when missing), each keeping its mode;
// sub-folders stay behind, and so does a complete mark (only its own backup marks a copy).
// A folder that does not exist has nothing to copy.
QString copyFiles(const QString& from, const QString& to)
{
    if (!makeFolder(to))
        return QStringLiteral("cannot make ") + to;
    const QDir source(from);
    if (!source.exists())
        return {};
    for (const QFileInfo& f : source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.fileName() == QLatin1String(kCompleteMark))
            continue;
        if (QString e = copyKeepingMode(f.absoluteFilePath(), QDir(to).filePath(f.fileName()));
            !e.isEmpty())
            return e;
    }
    return {};
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// The data folder of the working folder into `to`: the store by the snapshot writer when
// `from` is the store's data folder, else the folder's files as they are.
QString copyData(const db::StoreConfig& config, const QString& from, const QString& to)
{
    const QString dataDir = QString::fromStdString(db::effectiveDataDir(config));
    if (canonical(from) == canonical(dataDir))
        return writeSnapshot(config, to);
    return copyFiles(from, to);
}

QString stepText(int done)
{
    QString t = core::text(msg::backupStep);
    for (int i = 1; i <= 7; ++i)
        t += QString::number(i) + (i <= done ? QStringLiteral(">>") : QStringLiteral("--"));
    return t + QStringLiteral("OK");
}

QString shownPath(const QString& root, bool bracketed)
{
    const QString path = QDir::toNativeSeparators(root);
    return bracketed ? QLatin1Char('[') + path + QLatin1Char(']') : path;
}

// What failed goes to the operation log; the user sees the system's own message.
void logFailure(const QString& caption, const QString& detail)
{
    core::insertlog(caption, QString(), QStringLiteral("BACKUP"), QStringLiteral("FAIL"),
                    detail.left(200), QString(), core::logBackEnd());
}

bool renamed(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
               0 &&
           syncToDisk(QFileInfo(to).absolutePath());
}

// The swap of a complete new copy into the weekday folder: last week's steps aside as .old,
// the new one takes the name, then .old goes. At every instant one of .new, the weekday
// folder and .old is a complete copy.
QString swapIn(const QString& day, const QString& fresh, const QString& old)
{
    if (!discardCopy(old))
        return old;
    if (QFileInfo::exists(day)) {
        if (!renamed(day, old))
            return day;
        passed("weekly-set-aside");
    }
    if (!renamed(fresh, day))
        return fresh;
    passed("weekly-swapped");
    return discardCopy(old) ? QString() : old;
}

// What a run killed part way left of the weekday folder, put right before a new copy is
// made: a complete .new finishes its swap; else an unmarked .new goes, and a weekday
// folder that is not complete gives way to a complete .old. An unmarked copy that is all
// there is keeps its place (it is not trusted as a backup, but not thrown away either).
QString recoverWeekday(const QString& day, const QString& fresh, const QString& old)
{
    if (isCompleteCopy(fresh))
        return swapIn(day, fresh, old);
    if (!discardCopy(fresh))
        return fresh;
    if (!QFileInfo::exists(old))
        return {};
    if (isCompleteCopy(day))
        return discardCopy(old) ? QString() : old;
    if (isCompleteCopy(old) || !QFileInfo::exists(day)) {
        if (!discardCopy(day))
            return day;
        return renamed(old, day) ? QString() : old;
    }
    return discardCopy(old) ? QString() : old;
}

// The folder backup's staged copy, inside the target folder.
constexpr char kStagingFolder[] = ".memberpos-new";

// The complete staged copy into the target folder. The target's mark goes first (the
// staged copy stays whole and marked meanwhile), each file takes the place of the old one
// of its name, the target's other files go, the mark is written last, and then the staged
// copy goes. Run again after a kill, it ends the same way.
QString placeStaged(const QString& staging, const QString& target)
{
    const QDir to(target);
    QString mark = to.filePath(QString::fromLatin1(kCompleteMark));
    if (QFileInfo::exists(mark) && (!QFile::remove(mark) || !syncToDisk(target)))
        return mark;
    passed("folder-unmarked");
    const QStringList files = markedFiles(staging);
    for (const QString& f : files) {
        const QString part = to.filePath(f + QStringLiteral(".part"));
        if (QString e = copyKeepingMode(QDir(staging).filePath(f), part); !e.isEmpty())
            return e;
        if (!renamed(part, to.filePath(f)))
            return to.filePath(f);
        passed("folder-placed");
    }
    for (const QFileInfo& f : to.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!files.contains(f.fileName()) && !QFile::remove(f.absoluteFilePath()))
            return f.absoluteFilePath();
    }
    passed("folder-filled");
    const QString part = mark + QStringLiteral(".part");
    if (QString e =
            copyKeepingMode(QDir(staging).filePath(QString::fromLatin1(kCompleteMark)), part);
        !e.isEmpty())
        return e;
    if (!renamed(part, mark))
        return mark;
    passed("folder-target-marked");
    return discardCopy(staging) ? QString() : staging;
}

} // namespace

void setBackupTestPoint(std::function<void(const char*)> point)
{
    testPoint() = std::move(point);
}

QString completeWeeklyCopy(const QString& dayFolder)
{
    for (const QString& copy :
         {dayFolder + QStringLiteral(".new"), dayFolder, dayFolder + QStringLiteral(".old")}) {
        if (isCompleteCopy(copy))
            return copy;
    }
    return {};
}

void setBackupClock(std::function<QDate()> c)
{
    clock() = std::move(c);
}

QDate backupToday()
{
    return clock() ? clock()() : QDate::currentDate();
}

int weekdayFolder(const QDate& date)
{
    return date.dayOfWeek();
}

QString trimmedBackupDir(const QString& dir)
{
    QString t = dir.trimmed();
    if (t.endsWith(QLatin1Char('\\')) || t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return t.trimmed();
}

QString backupRoot(const QString& disk, const QString& dir)
{
    QString folder = trimmedBackupDir(dir);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDir base(disk);
    if (!folder.isEmpty())
        base.setPath(base.filePath(folder));
    return QDir::cleanPath(base.filePath(QStringLiteral("STOREDATA")));
}

BackupEnd backupWeekly(const db::StoreConfig& config, bool bracketed,
                       const std::function<void()>& closeTables)
{
    auto& g = core::globals();
    core::msgbox(core::text(msg::backupWait));
    g._xbkdir = trimmedBackupDir(g._xbkdir);
    const QString root = backupRoot(g._xbkdisk, g._xbkdir);
    const int weekday = weekdayFolder(backupToday());
    if (g._xbkdisk.trimmed().isEmpty() || !QFileInfo(g._xbkdisk).isDir()) {
        core::msgbox(core::text(msg::backupNoDisk));
        return BackupEnd::NotStarted;
    }
    if (closeTables)
        closeTables();
    if (!QFileInfo(root).isDir()) {
        if (core::msgbox(core::text(msg::backupMakeRoot) + shownPath(root, bracketed)) !=
            core::kAnswerYes)
            return BackupEnd::NotStarted;
        bool made = makeFolder(root);
        for (int day = 1; made && day <= 7; ++day)
            made = makeFolder(QDir(root).filePath(QString::number(day)));
        if (!made) {
            core::msgbox(core::text(msg::backupCannotMake));
            return BackupEnd::NotStarted;
        }
    }
    const QString day = QDir(root).filePath(QString::number(weekday));
    const QString fresh = day + QStringLiteral(".new");
    const QString old = day + QStringLiteral(".old");
    if (!QFileInfo(root).isWritable()) {
        core::msgbox(core::text(msg::backupCannotMake));
        return BackupEnd::NotStarted;
    }

    // From here on the run ends the program. The new copy is made beside the last complete
    // one and takes its place only once it is whole and marked so.
    const QDir work(core::workDir());
    QString error;
    int done = 0;
    const auto step = [&](const std::function<QString()>& action) {
        core::msgbox(stepText(done));
        if (error.isEmpty())
            error = action();
        if (error.isEmpty())
            ++done;
    };
    // Steps 1 to 4 make the empty new folder: what a killed run left is put right first
    // (its complete copy kept, its unmarked one thrown away), then the three sub-folders.
    step([&] { return recoverWeekday(day, fresh, old); });
    for (const char* sub : kCopied) {
        step([&] {
            return makeFolder(QDir(fresh).filePath(QString::fromLatin1(sub))) ? QString() : fresh;
        });
    }
    step([&] {
        return copyFiles(work.filePath(QStringLiteral("rpt")),
                         QDir(fresh).filePath(QStringLiteral("rpt")));
    });
    step([&] {
        passed("weekly-copying");
        return copyData(config, QString::fromStdString(db::effectiveDataDir(config)),
                        QDir(fresh).filePath(QStringLiteral("data")));
    });
    step([&] {
        return copyFiles(work.filePath(QStringLiteral("prg")),
                         QDir(fresh).filePath(QStringLiteral("prg")));
    });
    if (error.isEmpty()) {
        core::msgbox(stepText(done));
        const QString settings = work.filePath(QString::fromLatin1(kSettingsFile));
        if (QFileInfo::exists(settings))
            error =
                copyKeepingMode(settings, QDir(fresh).filePath(QString::fromLatin1(kSettingsFile)));
    }
    if (error.isEmpty()) {
        passed("weekly-copied");
        error = markComplete(fresh);
    }
    if (error.isEmpty()) {
        passed("weekly-marked");
        error = swapIn(day, fresh, old);
    }
    if (!error.isEmpty()) {
        logFailure(QStringLiteral("備份"), error);
        // A new copy that is not marked complete is no backup; a marked one is kept, as the
        // newest copy, for the next run to put in place.
        if (!isCompleteCopy(fresh))
            discardCopy(fresh);
        core::msgbox(QStringLiteral("S ") + shownPath(root, bracketed) +
                     core::text(msg::backupInUse));
        return BackupEnd::Failed;
    }
    core::msgbox(core::text(msg::backupDone));
    return BackupEnd::Copied;
}

// --- the folder backup ----------------------------------------------------------------

bool foldersOverlap(const QString& a, const QString& b)
{
    const QString x = canonical(a);
    const QString y = canonical(b);
    const auto inside = [](const QString& inner, const QString& outer) {
        return inner == outer ||
               inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer
                                                                 : outer + QLatin1Char('/'));
    };
    return inside(x, y) || inside(y, x);
}

FolderBackupEnd backupToFolder(const db::StoreConfig& config, const QString& sourceTyped,
                               const QString& targetTyped)
{
    QString source = sourceTyped.trimmed();
    QString target = targetTyped.trimmed();
    if (source.isEmpty() || target.isEmpty()) {
        core::msgbox(core::text(msg::pbackupBlank));
        return FolderBackupEnd::Refused;
    }
    const auto folderOf = [](QString p) {
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        return QDir(core::workDir()).absoluteFilePath(p);
    };
    const QString from = folderOf(source);
    const QString to = folderOf(target);
    if (!QFileInfo(from).isDir()) {
        core::msgbox(core::text(msg::pbackupNoSource));
        return FolderBackupEnd::Refused;
    }
    if (!QFileInfo(to).isDir()) {
        core::msgbox(core::text(msg::pbackupNoTarget));
        return FolderBackupEnd::Refused;
    }
    if (foldersOverlap(from, to)) {
        core::msgbox(core::text(msg::pbackupOverlap)
                         .arg(QDir::toNativeSeparators(canonical(from)),
                              QDir::toNativeSeparators(canonical(to))));
        return FolderBackupEnd::Refused;
    }

    // The new copy is made and marked complete in a folder of its own inside the target;
    // only then does it take the place of the target's files. What a killed run left is put
    // right first: a complete staged copy is put in place, an unmarked one goes.
    const QString staging = QDir(to).filePath(QString::fromLatin1(kStagingFolder));
    QString error;
    if (isCompleteCopy(staging))
        error = placeStaged(staging, to);
    else if (!discardCopy(staging))
        error = staging;
    if (error.isEmpty())
        error = makeFolder(staging) ? copyData(config, from, staging) : staging;
    if (error.isEmpty())
        passed("folder-copying");
    const QString settings = QDir(core::workDir()).filePath(QString::fromLatin1(kSettingsFile));
    if (error.isEmpty() && QFileInfo::exists(settings))
        error =
            copyKeepingMode(settings, QDir(staging).filePath(QString::fromLatin1(kSettingsFile)));
    if (error.isEmpty()) {
        passed("folder-copied");
        error = markComplete(staging);
    }
    if (error.isEmpty()) {
        passed("folder-marked");
        error = placeStaged(staging, to);
    }
    // A staged copy that is not marked complete is no backup; a marked one stays, the
    // newest complete copy, for the next run to put in place.
    if (!isCompleteCopy(staging))
        discardCopy(staging);
    if (!error.isEmpty()) {
        logFailure(core::text(msg::pbackupCaption), error);
        core::msgbox(QStringLiteral("S ") + sourceTyped.trimmed() + core::text(msg::pbackupInUse));
        return FolderBackupEnd::Failed;
    }
    core::msgbox(core::text(msg::pbackupDone));
    return FolderBackupEnd::Copied;
}

} // namespace memberpos::sync
