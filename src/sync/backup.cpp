#include "sync/backup.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_engine.h"
#include "sync/messages.h"
#include "sync/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace memberpos::sync {

namespace {

std::function<QDate()>& clock()
{
    static std::function<QDate()> c;
    return c;
}

constexpr char kSettingsFile[] = "sysinit.ovl";
const char* const kCopied[] = {"rpt", "data", "prg"};

// Copies the files directly in `from` into `to` (made when missing); sub-folders stay
// behind. A folder that does not exist has nothing to copy.
QString copyFiles(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return QStringLiteral("cannot make ") + to;
    const QDir source(from);
    if (!source.exists())
        return {};
    for (const QFileInfo& f : source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString dest = QDir(to).filePath(f.fileName());
        if ((QFileInfo::exists(dest) && !QFile::remove(dest)) ||
            !QFile::copy(f.absoluteFilePath(), dest))
            return QStringLiteral("cannot copy ") + f.absoluteFilePath();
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

// Removes a folder left by an earlier run that broke off.
bool removeLeftover(const QString& path)
{
    QDir d(path);
    return !d.exists() || d.removeRecursively();
}

} // namespace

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
        bool made = QDir().mkpath(root);
        for (int day = 1; made && day <= 7; ++day)
            made = QDir().mkpath(QDir(root).filePath(QString::number(day)));
        if (!made) {
            core::msgbox(core::text(msg::backupCannotMake));
            return BackupEnd::NotStarted;
        }
    }
    const QString day = QDir(root).filePath(QString::number(weekday));
    for (const char* sub : kCopied) {
        if (!QDir().mkpath(QDir(day).filePath(QString::fromLatin1(sub)))) {
            core::msgbox(core::text(msg::backupCannotMake));
            return BackupEnd::NotStarted;
        }
    }

    // From here on the run ends the program. The new copy goes beside last week's and
    // takes its place only once it is whole.
    const QString fresh = day + QStringLiteral(".new");
    const QString old = day + QStringLiteral(".old");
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
    // Steps 1 to 4 make the empty new folder: its three sub-folders and no loose file.
    step([&] {
        return removeLeftover(fresh) && removeLeftover(old) ? QString()
                                                            : QStringLiteral("leftover");
    });
    step([&] {
        return QDir().mkpath(QDir(fresh).filePath(QStringLiteral("data"))) ? QString() : fresh;
    });
    step([&] {
        return QDir().mkpath(QDir(fresh).filePath(QStringLiteral("prg"))) ? QString() : fresh;
    });
    step([&] {
        return QDir().mkpath(QDir(fresh).filePath(QStringLiteral("rpt"))) ? QString() : fresh;
    });
    step([&] {
        return copyFiles(work.filePath(QStringLiteral("rpt")),
                         QDir(fresh).filePath(QStringLiteral("rpt")));
    });
    step([&] {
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
        if (QFileInfo::exists(settings) &&
            !QFile::copy(settings, QDir(fresh).filePath(QString::fromLatin1(kSettingsFile))))
            error = settings;
    }
    if (error.isEmpty()) {
        // The swap: last week's copy steps aside, the new one takes its name, then the old
        // one goes. A rename that fails puts last week's copy back.
        if (!QDir().rename(day, old)) {
            error = day;
        } else if (!QDir().rename(fresh, day)) {
            QDir().rename(old, day);
            error = fresh;
        } else {
            QDir(old).removeRecursively();
        }
    }
    if (!error.isEmpty()) {
        logFailure(QStringLiteral("備份"), error);
        removeLeftover(fresh);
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

    // The new copy is made in a folder of its own inside the target; only when it is whole
    // do the target's old files go and the new ones take their place.
    const QString staging = QDir(to).filePath(QStringLiteral(".memberpos-new"));
    QString error = removeLeftover(staging) ? copyData(config, from, staging) : staging;
    const QString settings = QDir(core::workDir()).filePath(QString::fromLatin1(kSettingsFile));
    if (error.isEmpty() && QFileInfo::exists(settings) &&
        !QFile::copy(settings, QDir(staging).filePath(QString::fromLatin1(kSettingsFile))))
        error = settings;
    if (error.isEmpty()) {
        const QDir t(to);
        for (const QFileInfo& f : t.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(f.absoluteFilePath())) {
                error = f.absoluteFilePath();
                break;
            }
        }
    }
    if (error.isEmpty()) {
        const QDir s(staging);
        for (const QFileInfo& f : s.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::rename(f.absoluteFilePath(), QDir(to).filePath(f.fileName()))) {
                error = f.absoluteFilePath();
                break;
            }
        }
    }
    removeLeftover(staging);
    if (!error.isEmpty()) {
        logFailure(core::text(msg::pbackupCaption), error);
        core::msgbox(QStringLiteral("S ") + sourceTyped.trimmed() + core::text(msg::pbackupInUse));
        return FolderBackupEnd::Failed;
    }
    core::msgbox(core::text(msg::pbackupDone));
    return FolderBackupEnd::Copied;
}

} // namespace memberpos::sync
