#include "app/logarchive.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/stdforms.h"
#include "platform/db/locks.h"
#include "platform/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace memberpos::app {

namespace {

constexpr char kLogDatabase[] = "sys";

// A CSV field: numbers as they are, texts quoted with inner quotes doubled (long texts
// keep their line breaks inside the quotes).
QString csvField(const db::FieldDef& f, const db::Value& v)
{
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

// Opens a new archive file, never one that exists (another workstation may have made
// the same name a moment ago).
bool openNewArchive(QFile& file, const QString& updDir, const QDate& date, int hour)
{
    for (int tries = 0; tries < 100; ++tries) {
        file.setFileName(core::kvlogArchivePath(updDir, date, hour));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            settings::makePrivate(file.handle(), core::workDir()); // the log: owner-only
            return true;
        }
        if (!file.exists())
            return false; // not a name clash: the folder cannot be written
    }
    return false;
}

bool holdAlone(db::LockManager& locks)
{
    for (;;) {
        if (locks.tryUse(kLogDatabase, db::UseMode::Exclusive))
            return true;
        const int answer = core::msgbox(
            framework::tr2(QStringLiteral("Y異動記錄檔使用中無法封存,下次封存(是)或要等待(否)"),
                           QStringLiteral("YThe operation log is in use and cannot be "
                                          "archived: next time (Yes) or wait (No)")));
        if (answer == core::kAnswerYes)
            return false;
    }
}

} // namespace

LogArchiveOutcome archiveOperationLog(db::Connection& c, db::LockManager& locks,
                                      const QDate& businessDate, int hour)
{
    LogArchiveOutcome out;
    core::ensureKvlogTable(c);
    const auto count = c.scalar("SELECT count(*) FROM syskvlog");
    if (!count || db::asInt(*count) <= kLogArchiveThreshold)
        return out;

    core::msgbox(
        framework::tr2(QStringLiteral("C封存異動記錄檔中,請稍後........."),
                       QStringLiteral("CArchiving the operation log, please wait.........")));
    const db::UseMode before = locks.use(kLogDatabase);
    if (!holdAlone(locks)) {
        out.result = LogArchive::Postponed;
        return out;
    }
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
    } giveBack{locks, before};

    const db::TableDef& def = core::syskvlogTable();
    QStringList names;
    for (const auto& f : def.fields)
        names << QString::fromStdString(f.name);

    const QString updDir = QDir(core::workDir()).filePath(QStringLiteral("upd"));
    QDir().mkpath(updDir);
    QFile file;
    if (!openNewArchive(file, updDir, businessDate, hour)) {
        core::msgbox(framework::tr2(QStringLiteral("W異動記錄檔無法封存:"),
                                    QStringLiteral("WThe operation log cannot be archived: ")) +
                     QDir::toNativeSeparators(file.fileName()));
        out.result = LogArchive::Failed;
        return out;
    }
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
        written = written && file.error() == QFileDevice::NoError;
        if (!written)
            throw std::runtime_error(file.errorString().toStdString());
        t.commit();
    } catch (const std::exception& e) {
        file.close();
        file.remove();
        core::msgbox(framework::tr2(QStringLiteral("W異動記錄檔無法封存:"),
                                    QStringLiteral("WThe operation log cannot be archived: ")) +
                     QString::fromUtf8(e.what()));
        out.result = LogArchive::Failed;
        return out;
    }
    out.result = LogArchive::Archived;
    out.file = file.fileName();
    out.rows = rows;
    return out;
}

} // namespace memberpos::app
