// The modes of what the embedded store makes in a new working folder (the data folder,
// its lock folder, the lock and use files) and of store.conf once it holds a password,
// read back by stat under a umask that lets everybody read.
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/store_config.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace memberpos;

namespace {

// A group this process belongs to, preferably not its own, so that the group a file
// carries shows it was given.
gid_t sharedGroup()
{
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    if (!groups.empty())
        groups.resize(size_t(getgroups(int(groups.size()), groups.data())));
    for (gid_t g : groups)
        if (g != getegid())
            return g;
    return getegid();
}

struct Umask {
    mode_t previous;
    explicit Umask(mode_t m) : previous(umask(m)) {}
    ~Umask() { umask(previous); }
};

struct Stat {
    bool exists = false;
    mode_t mode = 0;
    gid_t group = 0;
};

Stat statOf(const QString& path)
{
    struct stat st {};
    Stat s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.mode = st.st_mode & 07777;
    s.group = st.st_gid;
    return s;
}

struct Case {
    const char* name;
    bool group; // install.ini names a group that shares the folder
};

void nameGroup(const test::TempWorkdir& wd, gid_t gid)
{
    const struct group* g = getgrgid(gid);
    ASSERT_NE(g, nullptr);
    QFile ini(wd.file("install.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[files]\ngroup=") + g->gr_name + "\n");
}

} // namespace

TEST(FileModes, TheDataAndLockFoldersAndTheLockFilesFollowTheFilesRule)
{
    const Umask everybodyReads(022);
    for (const Case k : {Case{"owner only", false}, Case{"shared group", true}}) {
        SCOPED_TRACE(k.name);
        test::TempWorkdir wd;
        const gid_t gid = sharedGroup();
        if (k.group)
            nameGroup(wd, gid);

        db::StoreConfig cfg;
        cfg.workDir = wd.stdPath();
        cfg.dataDir = wd.stdPath() + "/data";
        auto c = db::openStore(cfg);
        c->exec("CREATE TABLE modes (a INTEGER)");
        {
            db::Transaction t(*c);
            c->exec("INSERT INTO modes (a) VALUES (1)");
            t.commit();
        }
        db::LockManager& locks = db::locksFor(*c);
        ASSERT_TRUE(locks.tryUse("st", db::UseMode::Shared));
        ASSERT_TRUE(locks.tryLockRecord("goods", 1));

        const mode_t folder = k.group ? (S_ISGID | 0770) : 0700;
        const mode_t file = k.group ? 0660 : 0600;
        struct Expect {
            const char* path;
            mode_t mode;
        };
        for (const Expect e :
             {Expect{"data", folder}, Expect{"data/locks", folder}, Expect{"data/st.use", file},
              Expect{"data/locks/goods.lck", file}, Expect{"data/write.lck", file}}) {
            const Stat s = statOf(wd.file(e.path));
            ASSERT_TRUE(s.exists) << e.path;
            EXPECT_EQ(s.mode, e.mode) << e.path << " has " << std::oct << s.mode;
            if (k.group) {
                EXPECT_EQ(s.group, gid) << e.path;
            }
        }
        db::releaseLocksFor(*c);
        c.reset();
    }
}

// A folder that is there keeps the mode its owner gave it.
TEST(FileModes, AnExistingDataFolderKeepsItsMode)
{
    const Umask everybodyReads(022);
    test::TempWorkdir wd;
    ASSERT_TRUE(QDir().mkpath(wd.file("data")));
    ASSERT_EQ(::chmod(QFile::encodeName(wd.file("data")).constData(), 0750), 0);
    db::StoreConfig cfg;
    cfg.workDir = wd.stdPath();
    cfg.dataDir = wd.stdPath() + "/data";
    auto c = db::openStore(cfg);
    EXPECT_EQ(statOf(wd.file("data")).mode, mode_t(0750));
}

TEST(FileModes, AStoreConfHoldingAPasswordIsTheWorkstationsOnly)
{
    const Umask everybodyReads(022);
    for (const Case k : {Case{"owner only", false}, Case{"shared group", true}}) {
        SCOPED_TRACE(k.name);
        test::TempWorkdir wd;
        qputenv("MEMBERPOS_KEY_FILE", wd.file("key/install.key").toUtf8());
        const gid_t gid = sharedGroup();
        if (k.group)
            nameGroup(wd, gid);
        const mode_t expected = k.group ? 0640 : 0600;
        const QString conf = wd.file("store.conf");

        // An administrator's file with the password typed in: read once, written back
        // encrypted, and no longer readable by everybody.
        {
            QFile f(conf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("engine=postgresql\nconninfo=host=db1 dbname=shop\npassword=s3cret\n");
        }
        ASSERT_EQ(statOf(conf).mode, mode_t(0644));
        ASSERT_EQ(db::loadStoreConfig(wd.stdPath()).pgPassword, "s3cret");
        Stat s = statOf(conf);
        EXPECT_EQ(s.mode, expected) << "after the rewrite: " << std::oct << s.mode;
        if (k.group) {
            EXPECT_EQ(s.group, gid);
        }

        // A file the program writes with a password.
        ASSERT_TRUE(QFile::remove(conf));
        db::StoreConfig cfg;
        cfg.engine = db::Engine::Postgres;
        cfg.pgConninfo = "host=db1 dbname=shop";
        cfg.pgPassword = "s3cret";
        db::saveStoreConfig(wd.stdPath(), cfg);
        s = statOf(conf);
        EXPECT_EQ(s.mode, expected) << "written: " << std::oct << s.mode;
        qunsetenv("MEMBERPOS_KEY_FILE");
    }
}
