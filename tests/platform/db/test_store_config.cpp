// Where the working folder keeps its data: store.conf.
#include "platform/db/store_config.h"
#include "platform/settings/secrets.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

class StoreConfigFile : public ::testing::Test {
protected:
    // The variable belongs to the whole process, and one test below points it at another key, so
    // it is set anew before every test. The key file lies in the test's own folder.
    void SetUp() override { qputenv("MEMBERPOS_KEY_FILE", work.file("install.key").toUtf8()); }

    // Opening for writing truncates, so each call replaces the whole file. The file closes when
    // the helper returns, which puts the text on disk before the next load. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void write(const QByteArray& text)
    {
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
    // The connection string holds equals signs itself, so a line must be split at the first one
    // only: the name is conninfo and everything after it is the value.
    write("engine=postgresql\nconninfo=host=db1 dbname=shop user=pos\npassword=s3cret\n"
          "schemaprefix=shop1_\n");
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    EXPECT_EQ(c.engine, db::Engine::Postgres);
    EXPECT_EQ(c.pgConninfo, "host=db1 dbname=shop user=pos");
    EXPECT_EQ(c.pgPassword, "s3cret");
    EXPECT_EQ(c.schemaPrefix, "shop1_");

    QFile f(work.file("store.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains("enc1:"));
    // A second load reads the rewritten file, which shows that the encrypted form can be turned
    // back into the same password.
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
    // The order matters: the password above was encrypted while the first key was set, and from
    // here on loading uses another, so the last case holds a password that cannot be decrypted.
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
            // Does not end the test, so the remaining texts are still tried after one is wrongly
            // accepted.
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Connection);
            // The error text may be shown or logged, so it must not repeat the password, which the
            // third case carries in plain text inside its connection string.
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
        }
    }
}

TEST_F(StoreConfigFile, AFileThatIsThereButNamesNoEngineIsRefusedNamingIt)
{
    // Only a missing file means the embedded default: an empty or damaged one must never
    // start fresh local databases in place of the shared store.
    const std::vector<QByteArray> bad{
        "",
        QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe=\x00\x9c", 13),
        "datadir=data\nbusytimeout=3000\n",
        "engine=\n",
        "# engine=postgresql\n",
    };
    for (const QByteArray& text : bad) {
        // Shown as hex because one of the texts holds zero and unprintable bytes.
        SCOPED_TRACE(text.toHex().toStdString());
        write(text);
        try {
            db::loadStoreConfig(work.stdPath());
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Connection);
            // The message must carry the full path, so that whoever reads it knows which file to
            // mend. Other settings without an engine, an empty engine and an engine in a comment
            // line all end here.
            EXPECT_NE(std::string(e.what()).find(work.file("store.conf").toStdString()),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(StoreConfigFile, TheReadmesExampleLoadsAsPrinted)
{
    QFile readme(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR") + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The heading right after the fence picks out this block among others in the readme.
    const qsizetype start = text.indexOf(QStringLiteral("```\n# store.conf"));
    ASSERT_GE(start, 0);
    // The search starts three characters on, past the opening fence, which it would otherwise find
    // again.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + 3);
    ASSERT_GT(end, start);
    // Skips the three fence characters and the newline. With start 100 and end 400 it takes 296
    // characters from 104, up to just before the closing fence.
    const QString block = text.mid(start + 4, end - start - 4);
    write(block.toUtf8());

    // The first reading rewrites the file with the password encrypted; the second must get the
    // same values from the rewritten file.
    for (int reading = 0; reading < 2; ++reading) {
        SCOPED_TRACE(reading);
        const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
        EXPECT_EQ(c.engine, db::Engine::Sqlite);
        EXPECT_EQ(c.dataDir, work.stdPath() + "/data");
        EXPECT_EQ(c.busyTimeoutMs, 3000);
        // The shared store's settings are read and kept even though the engine chosen is the
        // embedded one.
        EXPECT_EQ(c.pgConninfo, "host=db1 dbname=shop user=pos");
        EXPECT_EQ(c.pgPassword, "s3cret");
        EXPECT_EQ(c.schemaPrefix, "");
    }
    // The plain password went encrypted into the file; the comments stayed.
    QFile f(work.file("store.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString now = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(now.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(now.contains(QStringLiteral("# shared store: libpq connection string")));
}

TEST_F(StoreConfigFile, AFileOfEarlierVersionsWithQuotedValuesLoads)
{
    // The form the file was written in before: an INI section and quoted values.
    write("[General]\nbusytimeout=700\nconninfo=\"host=db1 dbname=shop user=pos\"\n"
          "engine=postgresql\nschemaprefix=\n");
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    EXPECT_EQ(c.engine, db::Engine::Postgres);
    // The quotes belong to the file format and must not reach the connection string.
    EXPECT_EQ(c.pgConninfo, "host=db1 dbname=shop user=pos");
    EXPECT_EQ(c.busyTimeoutMs, 700);
}

TEST_F(StoreConfigFile, AnEmbeddedStoreMayLiveInAnotherFolder)
{
    write("engine=sqlite\ndatadir=shared/data\nbusytimeout=500\n");
    const db::StoreConfig c = db::loadStoreConfig(work.stdPath());
    // A relative folder is taken from the working folder, not from the directory the process runs
    // in.
    EXPECT_EQ(c.dataDir, work.stdPath() + "/shared/data");
    EXPECT_EQ(c.busyTimeoutMs, 500);
    auto conn = db::openStore(c);
    // The test makes neither of the two nested folders, so opening the store has to create them
    // along with the database file.
    EXPECT_TRUE(QFile::exists(work.file("shared/data/st.db")));
}

} // namespace
