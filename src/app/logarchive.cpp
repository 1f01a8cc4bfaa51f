#include "app/logarchive.h"

#include "app/messages.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/stdforms.h"
#include "platform/db/ddl.h"
#include "platform/db/locks.h"
#include "platform/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memberpos::app {

namespace {

constexpr char kLogDatabase[] = "sys";

// A CSV field: numbers as they are, texts quoted with inner quotes doubled (long texts
// keep their line breaks inside the quotes).
QString csvField(const db::FieldDef& f, const db::Value& v)
{
    // Any type not named here takes the quoted branch. The text a"b becomes "a""b", so a comma,
    // quote or line break inside a value cannot split the field.
    switch (f.type) {
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        return QString::number(db::asInt(v));
    case db::FieldType::Numeric:
        return QString::fromStdString(db::asDecimal(v).toString());
    default: {
        QString s = QString::fromStdString(db::asText(v));
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    }
}

// The archive is written under a temporary name next to its final one and takes its
// final name only after the rows' delete has committed together with a row of
// `syskvarch` naming both files. That row is the one decision a crash cannot split: with
// it, the temporary file is complete and its rows are gone from the log, so the next
// start gives the file its name; without it, the delete never happened, so a temporary
// file is only a copy and is removed. A row is thus in the log or in one archive, never
// in both and never in none.
constexpr char kPartSuffix[] = ".part";
constexpr char kMarkerTable[] = "syskvarch";

const db::DatabaseDef& markerDatabase()
{
    static const db::DatabaseDef def{kLogDatabase,
                                     {db::TableDef{kMarkerTable,
                                                   {{"partfile", db::FieldType::Memo, 0, 0},
                                                    {"csvfile", db::FieldType::Memo, 0, 0}},
                                                   {}}},
                                     {}};
    return def;
}

void ensureMarkerTable(db::Connection& c)
{
    if (c.tableExists(kMarkerTable))
        return;
    db::Transaction t(c);
    for (const std::string& sql :
         db::createTableSql(c.dialect(), markerDatabase(), markerDatabase().tables.front()))
        c.exec(sql);
    t.commit();
}

// Makes the folder's entries (a new file, a rename) survive a power cut.
bool syncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Gives a complete temporary archive a free final name, `wanted` when it is still free,
// never replacing a file. True once the temporary file is gone (renamed now or before).
bool completeArchive(const QString& part, const QString& wanted, QString* done = nullptr)
{
    const QByteArray from = QFile::encodeName(part);
    struct stat st {};
    if (::stat(from.constData(), &st) != 0)
        return errno == ENOENT;
    if (st.st_nlink > 1) // a final name already holds it (a link made before a crash)
        return ::unlink(from.constData()) == 0;
    const QFileInfo info(wanted);
    QString name = wanted;
    for (int n = 2; n < 10000; ++n) {
        const QByteArray to = QFile::encodeName(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            if (done)
                *done = name;
            return syncFolder(info.absolutePath());
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without an exclusive rename: a second link, then the
            // temporary name goes (a crash in between is the link count case above).
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                if (done)
                    *done = name;
                return syncFolder(info.absolutePath());
            }
        }
        if (errno != EEXIST)
            return false;
        name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
               QStringLiteral("_%1.").arg(n) + info.suffix();
    }
    return false;
}

// What an interrupted archive left: every temporary file with its row is completed and
// its row removed; a temporary file of this folder without one is removed. Runs only
// while this workstation has the log alone, so no other archive is being written.
void finishInterrupted(db::Connection& c, const QString& updDir)
{
    ensureMarkerTable(c);
    QStringList named;
    std::vector<std::pair<QString, QString>> markers;
    {
        auto cur = c.query(std::string("SELECT partfile, csvfile FROM ") + kMarkerTable);
        while (cur->next())
            markers.emplace_back(QString::fromStdString(db::asText(cur->value(0))),
                                 QString::fromStdString(db::asText(cur->value(1))));
    }
    const QString here = QFileInfo(updDir).absoluteFilePath();
    for (const auto& [part, csv] : markers) {
        named << part;
        // A row of another working folder that shares the store is that folder's to finish.
        if (QFileInfo(part).absolutePath() != here)
            continue;
        if (completeArchive(part, csv))
            c.exec(std::string("DELETE FROM ") + kMarkerTable + " WHERE partfile = ?",
                   {part.toStdString()});
    }
    const QDir dir(updDir);
    const QStringList parts =
        dir.entryList({QStringLiteral("kvlog*.csv") + QLatin1String(kPartSuffix)}, QDir::Files);
    for (const QString& name : parts) {
        const QString path = dir.absoluteFilePath(name);
        if (!named.contains(path))
            QFile::remove(path);
    }
}

// Opens a new temporary archive whose final name is free: neither the archive nor a
// temporary file of that name exists (one left by an archive whose renaming failed
// keeps its name until the next start completes it).
bool openNewArchive(QFile& file, QString& finalName, const QString& updDir, const QDate& date,
                    int hour)
{
    const QString first = core::kvlogArchivePath(updDir, date, hour);
    const QString stem = QStringLiteral("%1/kvlog%2_%3")
                             .arg(updDir, date.toString(QStringLiteral("yyyyMMdd")))
                             .arg(hour, 2, 10, QLatin1Char('0'));
    finalName = first;
    for (int n = 2; n < 10000; ++n) {
        if (!QFileInfo::exists(finalName)) {
            file.setFileName(finalName + QLatin1String(kPartSuffix));
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                settings::makePrivate(file.handle(), core::workDir()); // the log: owner-only
                return true;
            }
            if (!file.exists())
                return false; // not a name clash: the folder cannot be written
        }
        finalName = stem + QStringLiteral("_%1.csv").arg(n);
    }
    return false;
}

bool holdAlone(db::LockManager& locks)
{
    for (;;) {
        if (locks.tryUse(kLogDatabase, db::UseMode::Exclusive))
            return true;
        const int answer = core::msgbox(core::text(msg::logArchiveBusy));
        if (answer == core::kAnswerYes)
            return false;
    }
}

} // namespace

namespace {

// Holds the log alone for the life of the object, then gives the workstation back the use
// it had before.
struct GiveBack {
    db::LockManager& locks;
    db::UseMode mode;
    ~GiveBack()
    {
        try {
            locks.tryUse(kLogDatabase,
                         mode == db::UseMode::None ? db::UseMode::None : db::UseMode::Shared);
        } catch (...) {
        }
    }
};

void cannotArchive(const QString& why)
{
    core::msgbox(core::text(msg::logArchiveFailed).arg(why));
}

} // namespace

LogArchiveOutcome archiveOperationLog(db::Connection& c, db::LockManager& locks,
                                      const QDate& businessDate, int hour, int threshold)
{
    LogArchiveOutcome out;
    core::ensureKvlogTable(c);
    const QString updDir = QDir(core::workDir()).filePath(QStringLiteral("upd"));
    const db::UseMode before = locks.use(kLogDatabase);

    // An archive cut off by a crash is finished at the next start that finds the log free.
    if (locks.tryUse(kLogDatabase, db::UseMode::Exclusive)) {
        GiveBack giveBack{locks, before};
        finishInterrupted(c, updDir);
    }

    const auto count = c.scalar("SELECT count(*) FROM syskvlog");
    if (!count || db::asInt(*count) <= threshold)
        return out;

    core::msgbox(core::text(msg::logArchiving));
    if (!holdAlone(locks)) {
        out.result = LogArchive::Postponed;
        return out;
    }
    GiveBack giveBack{locks, before};
    finishInterrupted(c, updDir);

    const db::TableDef& def = core::syskvlogTable();
    QStringList names;
    for (const auto& f : def.fields)
        names << QString::fromStdString(f.name);

    QDir().mkpath(updDir);
    QFile file;
    QString finalName;
    if (!openNewArchive(file, finalName, updDir, businessDate, hour)) {
        cannotArchive(QDir::toNativeSeparators(finalName));
        out.result = LogArchive::Failed;
        return out;
    }
    const QString part = QFileInfo(file.fileName()).absoluteFilePath();
    bool written = file.write((names.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8()) > 0;
    qint64 rows = 0;
    try {
        db::Transaction t(c);
        // The rows read are exactly the rows removed, whatever another writer adds.
        auto cur = c.query("DELETE FROM syskvlog RETURNING " +
                           names.join(QStringLiteral(", ")).toStdString());
        while (written && cur->next()) {
            QStringList line;
            for (int i = 0; i < int(def.fields.size()); ++i)
                line << csvField(def.fields[size_t(i)], cur->value(i));
            written =
                file.write((line.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8()) > 0;
            ++rows;
        }
        cur.reset();
        written = written && file.flush() && ::fsync(file.handle()) == 0;
        file.close();
        written = written && file.error() == QFileDevice::NoError && syncFolder(updDir);
        if (!written)
            throw std::runtime_error(file.errorString().toStdString());
        c.exec(std::string("INSERT INTO ") + kMarkerTable + " (partfile, csvfile) VALUES (?, ?)",
               {part.toStdString(), QFileInfo(finalName).absoluteFilePath().toStdString()});
        t.commit();
    } catch (const std::exception& e) {
        file.close();
        file.remove();
        cannotArchive(QString::fromUtf8(e.what()));
        out.result = LogArchive::Failed;
        return out;
    }
    // The rows are out of the log and safe in the temporary file; should the renaming
    // fail now, the next start completes it.
    QString done = part;
    if (completeArchive(part, finalName, &done))
        c.exec(std::string("DELETE FROM ") + kMarkerTable + " WHERE partfile = ?",
               {part.toStdString()});
    out.result = LogArchive::Archived;
    out.file = done;
    out.rows = rows;
    return out;
}

} // namespace memberpos::app
