// Where the working folder keeps its data: store.conf.
#include "platform/db/store_config.h"
#include "platform/settings/secrets.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

// Tests write a store.conf into a temporary working folder, load it through loadStoreConfig and
// compare the resulting fields, or expect the load to be refused. Each test has its own folder,
// and the key file that password encryption depends on is placed in it too.
class StoreConfigFile : public ::testing::Test {
protected:
    // The environment outlives a test, and one test below points this variable at another key
    // file, so it is set afresh each time.
    void SetUp() override { qputenv("MEMBERPOS_KEY_FILE", work.file("install.key").toUtf8()); }

    void write(const QByteArray& text)
    {
        // WriteOnly truncates, so a repeated call replaces the whole file. A failed ASSERT leaves
        // only this helper, not the calling test.
        QFile f(work.file("store.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    test::TempWorkdir work;
};

TEST_F(StoreConfigFile, WithoutTheFileTheStoreIsEmbeddedInTheDataFolder)
{
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    EXPECT_EQ(c.engine, db::Engine::Sqlite);
    EXPECT_EQ(c.workDir, work.stdPath());
    EXPECT_EQ(c.dataDir, work.stdPath() + "/data");
}

TEST_F(StoreConfigFile, APlainPasswordIsReadOnceAndWrittenBackEncrypted)
{
    // The conninfo value contains equals signs itself, so only the first one on a line separates
    // name from value.
    write("engine=postgresql\nconninfo=host=db1 dbname=shop user=pos\npassword=s3cret\n"
          "schemaprefix=shop1_\n");
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    EXPECT_EQ(c.engine, db::Engine::Postgres);
    EXPECT_EQ(c.pgConninfo, "host=db1 dbname=shop user=pos");
    EXPECT_EQ(c.pgPassword, "s3cret");
    EXPECT_EQ(c.schemaPrefix, "shop1_");

    // The raw file is read because loading it again would decrypt the password and hide how it is
    // stored.
    QFile f(work.file("store.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains("enc1:"));
    EXPECT_EQ(db::loadStoreConfig(work.stdPath()).pgPassword, "s3cret");

    db::StoreConfig saved = c;
    saved.pgPassword = "other";
    db::saveStoreConfig(work.stdPath(), saved);
    EXPECT_EQ(db::loadStoreConfig(work.stdPath()).pgPassword, "other");
}

TEST_F(StoreConfigFile, RefusesFilesThatCannotWork)
{
    // A password encrypted under another installation's key.
    const QString foreign = settings::Secrets::encrypt("s3cret");
    // The key is switched only after the password was encrypted, so the text in the last case no
    // longer decrypts.
    qputenv("MEMBERPOS_KEY_FILE", work.file("other.key").toUtf8());
    const std::vector<QByteArray> bad{
        "engine=oracle\n",
        "engine=postgresql\n",
        "engine=postgresql\nconninfo=host=db1 password=s3cret\n",
        "engine=postgresql\nconninfo=host=db1\npassword=" + foreign.toUtf8() + "\n",
    };
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(text.toStdString());
        write(text);
        try {
            db::loadStoreConfig(work.stdPath());
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Connection);
            // The third case holds the password in plain text, and the error message must not
            // repeat it.
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
        }
    }
}

TEST_F(StoreConfigFile, AnEmbeddedStoreMayLiveInAnotherFolder)
{
    write("engine=sqlite\ndatadir=shared/data\nbusytimeout=500\n");
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    // A relative datadir is resolved against the working folder.
    EXPECT_EQ(c.dataDir, work.stdPath() + "/shared/data");
    EXPECT_EQ(c.busyTimeoutMs, 500);
    auto conn = db::openStore(c);
    // The test never makes shared/data; openStore creates the folder along with the database file.
    EXPECT_TRUE(QFile::exists(work.file("shared/data/st.db")));
}

} // namespace
