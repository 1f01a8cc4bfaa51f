// A backup copy put back, over a real store on each engine in a temporary working folder:
// a copy that is not the one its backup wrote (a file of another copy, bytes changed, a
// file or dump cut short with the mark made again to match) is refused by the file's name
// and the store stays as it was; a restore killed at each of its steps, or run out of room
// on a full disk, leaves the store as it was or as the copy, never a mix.
#include "core/msgbox.h"
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/restore_swap.h"
#include "platform/db/sqlite_engine.h"
#include "support/store.h"
#include "support/workers.h"
#include "sync/backup.h"
#include "sync/snapshot.h"
#include "test_backup_shop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace memberpos;
using test::SafetyShop;

namespace {

constexpr char kKillVariable[] = "MEMBERPOS_RESTORE_KILLED";
constexpr char kKillFilter[] = "RestoreWorker.Killed";
constexpr char kRoomVariable[] = "MEMBERPOS_RESTORE_ROOM";
constexpr char kRoomFilter[] = "RestoreWorker.OnAFullDisk";
// The worker's end when this machine gives it no file system of its own to fill.
constexpr int kNoRoomOfItsOwn = 77;

const QString kChanged = QStringLiteral("與備份時的內容不符");
const QString kDamaged = QStringLiteral("未通過資料庫檢查");
const QString kNotWhole = QStringLiteral("不完整或未能完整載入");
const QString kNotWritten = QStringLiteral("無法寫入");

// The store of a working folder on the embedded engine.
db::StoreConfig embeddedIn(const QString& work)
{
    db::StoreConfig c;
    c.workDir = work.toStdString();
    c.dataDir = c.workDir + "/data";
    return c;
}

// The sales of a store, each whole; opening it finishes what a restore broken off left.
std::int64_t salesOf(const db::StoreConfig& config)
{
    auto c = db::openStore(config);
    database::ensureDatabases(*c);
    return test::wholeSales(*c);
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from,
                    QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString dest = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(dest);
        else
            QFile::copy(path, dest);
    }
}

// `bytes` written into `file` at `offset`, its size kept.
void overwrite(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    f.write(bytes);
}

class RestoreBase : public ::testing::Test {
protected:
    void start(db::Engine engine)
    {
        if (engine == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        shop = std::make_unique<SafetyShop>(engine);
        QDir().mkpath(shop->work.file("data"));
        test::commitSale(*shop->conn, 1);
        copyA = backup("copyA");
        test::commitSale(*shop->conn, 2);
        test::commitSale(*shop->conn, 3);
        copyB = backup("copyB");
        target = shop->restoredConfig(fresh);
    }
    void TearDown() override
    {
        sync::setRestoreTestPoint({});
        shop.reset();
    }

    // A folder backup of the store into a new folder of the working folder.
    QString backup(const char* name) const
    {
        const QString to = shop->work.file(QString::fromLatin1(name));
        QDir().mkpath(to);
        EXPECT_EQ(sync::backupToFolder(
                      shop->config, QString::fromStdString(db::effectiveDataDir(shop->config)), to),
                  sync::FolderBackupEnd::Copied);
        return to;
    }
    // A copy of `copy` to spoil.
    QString scratch(const QString& copy, const char* name) const
    {
        const QString to = shop->work.file(QString::fromLatin1(name));
        copyFolder(copy, to);
        return to;
    }
    // The schemas of the target's prefix on the server.
    std::int64_t targetSchemas() const
    {
        return shop->count("SELECT count(*) FROM pg_namespace WHERE strpos(nspname::text, '" +
                           target.schemaPrefix + "') = 1");
    }
    QString staging() const
    {
        return QString::fromStdString(db::restoreStagingFolder(db::effectiveDataDir(target)));
    }

    std::unique_ptr<SafetyShop> shop;
    QString copyA;
    QString copyB;
    test::TempWorkdir fresh;
    db::StoreConfig target;
};

class Restore : public RestoreBase, public ::testing::WithParamInterface<db::Engine> {
protected:
    void SetUp() override { start(GetParam()); }
};

TEST_P(Restore, ACopyThatIsNotTheOneItsBackupWroteIsRefusedByNameAndNothingChanges)
{
    const bool embedded = GetParam() == db::Engine::Sqlite;
    if (embedded) {
        // The store this restore would replace: copy A's.
        ASSERT_EQ(sync::restoreSnapshot(copyA, target), QString());
        ASSERT_EQ(salesOf(target), 1);
    }
    struct Case {
        const char* name;
        QString file; // within the copy
        QString message;
        std::function<void(const QString& copy)> spoil;
    };
    const QString dump = QString::fromLatin1(sync::kDumpFile);
    const auto cut = [](const QString& path) {
        ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
    };
    const std::vector<Case> cases =
        embedded
            ? std::vector<Case>{{"mp.db of the other copy, of the same size", "mp.db", kChanged,
                                 [&](const QString& copy) {
                                     ASSERT_EQ(QFileInfo(copyA + "/mp.db").size(),
                                               QFileInfo(copy + "/mp.db").size());
                                     QFile::remove(copy + "/mp.db");
                                     QFile::copy(copyA + "/mp.db", copy + "/mp.db");
                                 }},
                                {"bytes changed inside st.db", "st.db", kChanged,
                                 [&](const QString& copy) {
                                     overwrite(copy + "/st.db", 5000, "garbage!");
                                 }},
                                {"bytes changed inside st.db, the mark made again", "st.db",
                                 kDamaged,
                                 [&](const QString& copy) {
                                     overwrite(copy + "/st.db", 4096, QByteArray(64, '\x5a'));
                                     ASSERT_EQ(sync::markComplete(copy), QString());
                                 }},
                                {"st.db cut short, the mark made again", "st.db", kDamaged,
                                 [&](const QString& copy) {
                                     cut(copy + "/st.db");
                                     ASSERT_EQ(sync::markComplete(copy), QString());
                                 }}}
            : std::vector<Case>{{"a byte changed inside the dump", dump, kChanged,
                                 [&](const QString& copy) {
                                     const QString path = copy + "/" + dump;
                                     overwrite(path, QFileInfo(path).size() / 2, "#");
                                 }},
                                {"the dump cut short, the mark made again", dump, kNotWhole,
                                 [&](const QString& copy) {
                                     cut(copy + "/" + dump);
                                     ASSERT_EQ(sync::markComplete(copy), QString());
                                 }},
                                {"a statement of the dump failing, the mark made again", dump,
                                 kNotWhole, [&](const QString& copy) {
                                     QFile f(copy + "/" + dump);
                                     ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                                     QByteArray text = f.readAll();
                                     f.close();
                                     text.insert(text.lastIndexOf("\nCOMMIT;\n") + 1,
                                                 "SELECT no_such_function();\n");
                                     ASSERT_TRUE(
                                         f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                                     f.write(text);
                                     f.close();
                                     ASSERT_EQ(sync::markComplete(copy), QString());
                                 }}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = scratch(copyB, QStringLiteral("spoilt%1").arg(++n).toLatin1());
        c.spoil(copy);
        if (HasFatalFailure())
            return;
        const QString said = sync::restoreSnapshot(copy, target);
        EXPECT_TRUE(said.contains(c.message) &&
                    said.contains(QDir::toNativeSeparators(copy + "/" + c.file)))
            << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staging()));
        if (embedded) {
            EXPECT_EQ(salesOf(target), 1);
        } else {
            EXPECT_EQ(targetSchemas(), 0);
        }
    }
    // The copy as its backup wrote it goes back whole.
    ASSERT_EQ(sync::restoreSnapshot(copyB, target), QString());
    EXPECT_EQ(salesOf(target), 3);
}

// The mark is what a checksum tool reads, so a copy can be checked by hand the same way.
TEST_P(Restore, TheMarkIsCheckedByTheStandardChecksumTool)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (tool.isEmpty())
        GTEST_SKIP() << "no sha256sum on this machine";
    const auto check = [&](const QString& copy) {
        QProcess p;
        p.setWorkingDirectory(copy);
        p.start(tool, {QStringLiteral("--strict"), QStringLiteral("--quiet"), QStringLiteral("-c"),
                       QString::fromLatin1(sync::kCompleteMark)});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    EXPECT_EQ(check(copyB), 0);
    const QString file = GetParam() == db::Engine::Sqlite ? QStringLiteral("st.db")
                                                          : QString::fromLatin1(sync::kDumpFile);
    overwrite(copyB + "/" + file, 100, "x");
    EXPECT_NE(check(copyB), 0);
}

// A mark of the older form (sizes, no checksums) still marks a copy complete, but such a
// copy cannot be checked and is not restored.
TEST_P(Restore, ACopyMarkedWithoutChecksumsIsCompleteButNotRestored)
{
    QString list = QStringLiteral("memberpos backup complete\n2026-12-28T10:00:00\n");
    for (const QString& f : QDir(copyB).entryList(QDir::Files)) {
        if (f != QLatin1String(sync::kCompleteMark))
            list += QString::number(QFileInfo(copyB + "/" + f).size()) + '\t' + f + '\n';
    }
    QFile mark(copyB + "/" + sync::kCompleteMark);
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mark.write(list.toUtf8());
    mark.close();
    EXPECT_TRUE(sync::isCompleteCopy(copyB));
    const QString said = sync::restoreSnapshot(copyB, target);
    EXPECT_TRUE(said.contains(QStringLiteral("沒有各檔的檢查碼")) &&
                said.contains(QDir::toNativeSeparators(copyB)))
        << said.toStdString();
}

MEMBERPOS_BOTH_ENGINES(Restore);

// --- killed and out of room (the embedded store: the shared store's load is one
// transaction of the server) ------------------------------------------------------------

class EmbeddedRestore : public RestoreBase {
protected:
    void SetUp() override
    {
        start(db::Engine::Sqlite);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(sync::restoreSnapshot(copyA, target), QString());
    }
};

TEST_F(EmbeddedRestore, KilledAtEachStepItLeavesTheStoreAsBeforeOrAsTheCopy)
{
    struct Kill {
        const char* point;
        int passing; // the how-manieth passing of the point
        std::int64_t sales;
    };
    // Five files: the anchor and the four databases.
    const Kill kills[] = {{"restore-staged", 1, 1}, {"restore-staged", 3, 1},
                          {"restore-staged", 5, 1}, {"restore-checked", 1, 1},
                          {"restore-ready", 1, 3},  {"restore-placed", 1, 3},
                          {"restore-placed", 3, 3}, {"restore-placed", 5, 3}};
    for (const Kill& k : kills) {
        SCOPED_TRACE(std::string(k.point) + " " + std::to_string(k.passing));
        auto worker =
            test::startWorkerProcess(kKillVariable,
                                     {QString::fromStdString(target.workDir), copyB,
                                      QString::fromLatin1(k.point), QString::number(k.passing)},
                                     kKillFilter);
        ASSERT_TRUE(worker->waitForFinished(test::kWorkerPatienceMs));
        ASSERT_EQ(worker->exitStatus(), QProcess::CrashExit)
            << "the worker passed no such step: " << worker->readAll().toStdString();
        EXPECT_EQ(salesOf(target), k.sales);
        EXPECT_FALSE(QFileInfo::exists(staging()));
        // The next restore starts from whichever it is.
        ASSERT_EQ(sync::restoreSnapshot(copyA, target), QString());
        ASSERT_EQ(salesOf(target), 1);
    }
}

TEST_F(EmbeddedRestore, OnAFullDiskItLeavesTheStoreAsBeforeOrAsTheCopy)
{
    qint64 copySize = 0;
    for (const QFileInfo& f : QDir(copyB).entryInfoList(QDir::Files))
        copySize += f.size();
    // No room at all, a little, about half of what the staged copy takes, nearly all of
    // it, and enough.
    const qint64 rooms[] = {0, 8192, copySize / 2, copySize - 8192, copySize + (1 << 20)};
    int n = 0;
    for (const qint64 room : rooms) {
        SCOPED_TRACE(room);
        const QString after = shop->work.file(QStringLiteral("after%1").arg(++n));
        auto worker = test::startWorkerProcess(kRoomVariable,
                                               {QString::fromStdString(target.workDir), copyB,
                                                QString::number(room), after,
                                                shop->work.file(QStringLiteral("room%1").arg(n))},
                                               kRoomFilter);
        ASSERT_TRUE(worker->waitForFinished(test::kWorkerPatienceMs));
        if (worker->exitCode() == kNoRoomOfItsOwn)
            GTEST_SKIP() << "no file system of its own to fill on this machine";
        ASSERT_EQ(worker->exitCode(), 0) << worker->readAll().toStdString();
        QFile result(after + "/said");
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const QString said = QString::fromUtf8(result.readAll());
        const std::int64_t sales = salesOf(embeddedIn(after));
        if (said.isEmpty()) {
            EXPECT_EQ(sales, 3);
        } else {
            EXPECT_TRUE(said.contains(kNotWritten)) << said.toStdString();
            EXPECT_EQ(sales, 1) << said.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(after + "/.data.restore"));
        if (room == 0) {
            EXPECT_NE(said, QString());
        }
        if (room > copySize) {
            EXPECT_EQ(said, QString());
        }
    }
}

// --- the workers --------------------------------------------------------------------

// Restores the copy into the embedded store of a folder, killing itself at the named
// passing of a step.
// A database file left journalled by a write-ahead log (brought in from elsewhere) keeps
// committed rows in its log, outside the file itself: its copy holds them all the same.
TEST(EmbeddedSnapshot, AFileJournalledByAWriteAheadLogIsCopiedWithTheRowsOfItsLog)
{
    test::TempWorkdir work;
    const db::StoreConfig config = embeddedIn(work.path());
    {
        auto c = db::openStore(config);
        database::ensureDatabases(*c);
    }
    const std::string mp = db::sqliteDatabaseFile(config, "mp");
    sqlite3* log = nullptr;
    ASSERT_EQ(sqlite3_open_v2(mp.c_str(), &log, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Held open without checkpoints, so the row stays in the log while the copy is taken.
    ASSERT_EQ(sqlite3_exec(log,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                           "CREATE TABLE walnote (t TEXT); INSERT INTO walnote VALUES ('kept')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString copy = work.file("copy");
    EXPECT_EQ(sync::writeSnapshot(config, copy), QString());
    sqlite3_close(log);

    sqlite3* copied = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QDir(copy).filePath("mp.db").toUtf8().constData(), &copied,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(copied, "SELECT t FROM walnote", -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(copied);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept");
    sqlite3_finalize(st);
    sqlite3_close(copied);
}

TEST(RestoreWorker, Killed)
{
    const auto args = test::workerArguments(kKillVariable, 4);
    if (!args)
        GTEST_SKIP() << "run as a worker only";
    core::ScopedScriptedMessages messages;
    const QString point = (*args)[2];
    int left = (*args)[3].toInt();
    sync::setRestoreTestPoint([&](const char* passed) {
        if (point == QLatin1String(passed) && --left == 0)
            std::raise(SIGKILL);
    });
    sync::restoreSnapshot((*args)[1], embeddedIn((*args)[0]));
}

bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A file system of this process alone, mounted over `folder`: a mount namespace of its own
// (a user namespace too when it is not root).
bool mountOwnFileSystem(const QString& folder)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           QDir().mkpath(folder) &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64m") == 0;
}

// Restores the copy into a copy of the store of a folder on a file system with `room`
// bytes left, then puts the store folder as the restore left it (and what it said) into
// `after`, on the ordinary disk.
TEST(RestoreWorker, OnAFullDisk)
{
    const auto args = test::workerArguments(kRoomVariable, 5);
    if (!args)
        GTEST_SKIP() << "run as a worker only";
    const QString room = (*args)[4];
    if (!mountOwnFileSystem(room))
        std::_Exit(kNoRoomOfItsOwn);
    core::ScopedScriptedMessages messages;
    const QString work = room + "/work";
    const QString copy = room + "/copy";
    copyFolder((*args)[0], work);
    copyFolder((*args)[1], copy);
    {
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(room).constData(), &fs), 0);
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        const qint64 fill = free - (*args)[2].toLongLong();
        const int fd = ::open(QFile::encodeName(room + "/filler").constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(1 << 16, 'f');
        for (qint64 done = 0; done < fill;) {
            const ssize_t w = ::write(
                fd, block.data(), std::size_t(std::min<qint64>(fill - done, qint64(block.size()))));
            if (w <= 0)
                break;
            done += w;
        }
        ::close(fd);
    }
    const QString said = sync::restoreSnapshot(copy, embeddedIn(work));
    const QString after = (*args)[3];
    copyFolder(work, after);
    QFile out(after + "/said");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(said.toUtf8());
}

} // namespace
