// The modes of the working folder's files that hold password hashes, business data or the
// log, read back by stat from a real working folder: the embedded store's databases (and
// a journal while a write is open), sys.db, sysinit.ovl and a log archive in upd.
#include "app/logarchive.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_file.h"
#include "database/databases.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/store_config.h"
#include "support/file_modes.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace memberpos;
using test::FileStat;
using test::sharedGroup;
using test::statOf;
using test::Umask;

TEST(FileModes, FilesWithHashesDataOrTheLogAreTheOwnersOrTheNamedGroups)
{
    const Umask everybodyReads(022); // what a desktop session usually has
    struct Case {
        const char* name;
        bool group; // install.ini names a group that shares the folder
    };
    for (const Case k : {Case{"owner only", false}, Case{"shared group", true}}) {
        SCOPED_TRACE(k.name);
        test::TempWorkdir wd;
        core::ScopedScriptedMessages messages;
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        core::setWorkDir(wd.path());
        const gid_t gid = sharedGroup();
        if (k.group) {
            const struct group* g = getgrgid(gid);
            ASSERT_NE(g, nullptr);
            QFile ini(wd.file("install.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[files]\ngroup=") + g->gr_name + "\n");
        }
        const mode_t expected = k.group ? 0660 : 0600;

        db::StoreConfig cfg;
        cfg.workDir = wd.stdPath();
        auto c = db::openStore(cfg);
        database::ensureDatabases(*c);
        core::ensureKvlogTable(*c);

        QStringList files{wd.file("sys.db")};
        for (const char* name : {"store", "st", "ga", "mp", "oi"})
            files << wd.file(QStringLiteral("data/%1.db").arg(QLatin1String(name)));

        // A journal takes the mode of its database file while a write is open.
        {
            db::Transaction t(*c);
            c->exec("INSERT INTO usermark (logno) VALUES ('J01')");
            const FileStat journal = statOf(wd.file("data/mp.db-journal"));
            ASSERT_TRUE(journal.exists);
            EXPECT_EQ(journal.mode, expected) << "mp.db-journal";
        }

        ASSERT_TRUE(core::saveSettingsFile());
        files << core::settingsFilePath();

        {
            db::Transaction t(*c);
            auto insert = c->prepare("INSERT INTO syskvlog (datadate, tradeno) VALUES (?, ?)");
            for (int i = 0; i <= app::kLogArchiveThreshold; ++i)
                insert->exec({std::string("2024-01-05"), "T" + std::to_string(i)});
            t.commit();
        }
        const auto archived = app::archiveOperationLog(*c, db::locksFor(*c), QDate(2024, 1, 5), 9);
        ASSERT_EQ(archived.result, app::LogArchive::Archived);
        files << archived.file;
        db::releaseLocksFor(*c);

        for (const QString& f : files) {
            const FileStat s = statOf(f);
            ASSERT_TRUE(s.exists) << f.toStdString();
            EXPECT_EQ(s.mode, expected) << f.toStdString() << " has " << std::oct << s.mode;
            if (k.group) {
                EXPECT_EQ(s.group, gid) << f.toStdString();
            }
        }
        c.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }
}
