#include "platform/settings/secrets.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using memberpos::settings::Secrets;
using memberpos::test::TempWorkdir;

namespace {

// Points the key file into the test's own folder for the life of the fixture.
class SecretsTest : public ::testing::Test {
protected:
    void SetUp() override { useKey(dir.file("keys/install.key")); }
    void TearDown() override { qunsetenv("MEMBERPOS_KEY_FILE"); }
    static void useKey(const QString& path) { qputenv("MEMBERPOS_KEY_FILE", path.toUtf8()); }
    TempWorkdir dir;
};

TEST_F(SecretsTest, RoundTripsValuesAndCreatesAPrivateKey)
{
    const QString values[] = {QString(), QStringLiteral("a"), QStringLiteral("p;w=}{x"),
                              QStringLiteral("密碼Pässwörd"), QString(500, QLatin1Char('z'))};
    for (const QString& plain : values) {
        const QString stored = Secrets::encrypt(plain);
        EXPECT_TRUE(stored.startsWith("enc1:"));
        EXPECT_TRUE(Secrets::isEncrypted(stored));
        // Short texts turn up in random base64 by chance; longer ones must not show.
        if (plain.size() >= 6) {
            EXPECT_FALSE(stored.contains(plain));
        }
        const auto back = Secrets::decrypt(stored);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
        const auto r = Secrets::read(stored);
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.needsRewrite);
        EXPECT_EQ(r.plain, plain);
    }
    // A fresh nonce each time: the same secret never gives the same stored text.
    EXPECT_NE(Secrets::encrypt("same"), Secrets::encrypt("same"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("keys/install.key")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(SecretsTest, RefusesTamperedOrForeignValues)
{
    const QString stored = Secrets::encrypt("secret-password");
    QByteArray raw = QByteArray::fromBase64(stored.mid(5).toLatin1());
    // One flipped bit in the nonce, the ciphertext and the tag; a cut-off value.
    for (int at : {0, 14, int(raw.size()) - 1}) {
        QByteArray bad = raw;
        bad[at] = char(bad[at] ^ 0x01);
        const QString tampered = "enc1:" + QString::fromLatin1(bad.toBase64());
        EXPECT_FALSE(Secrets::decrypt(tampered).has_value()) << at;
        const auto r = Secrets::read(tampered);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.plain.isEmpty());
    }
    const QString notOurs[] = {"enc1:" + QString::fromLatin1(raw.left(20).toBase64()),
                               QStringLiteral("enc1:!!not base64!!"), QStringLiteral("enc1:")};
    for (const QString& v : notOurs)
        EXPECT_FALSE(Secrets::decrypt(v).has_value()) << v.toStdString();
}

TEST_F(SecretsTest, AnotherInstallationsKeyDoesNotOpenTheValue)
{
    const QString stored = Secrets::encrypt("shop password");
    useKey(dir.file("other/install.key"));
    EXPECT_FALSE(Secrets::decrypt(stored).has_value());
    EXPECT_FALSE(Secrets::read(stored).ok);
    // Without any key file at all nothing opens, and no key is made by reading.
    useKey(dir.file("none/install.key"));
    EXPECT_FALSE(Secrets::decrypt(stored).has_value());
    EXPECT_FALSE(QFileInfo::exists(dir.file("none/install.key")));
}

TEST_F(SecretsTest, PlainValuesFromOldFilesAskToBeRewritten)
{
    const auto old = Secrets::read("plainpw 123");
    EXPECT_TRUE(old.ok);
    EXPECT_TRUE(old.needsRewrite);
    EXPECT_EQ(old.plain, "plainpw 123");
    EXPECT_FALSE(Secrets::isEncrypted("plainpw 123"));

    const auto empty = Secrets::read(QString());
    EXPECT_TRUE(empty.ok);
    EXPECT_FALSE(empty.needsRewrite);
}

TEST_F(SecretsTest, DamagedKeyFileIsNeverReplaced)
{
    QFile key(dir.file("keys/install.key"));
    ASSERT_TRUE(QDir().mkpath(dir.file("keys")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();
    EXPECT_THROW(Secrets::encrypt("x"), std::runtime_error);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray("short"));
}

} // namespace
