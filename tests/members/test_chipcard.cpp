// The chip card number and record, and the reader operations through a PC/SC service of
// the test's own with the emulated card behind vpcd's virtual reader: a card, no card and
// the reader gone for each operation, the reader test dialog, the sector key kept
// encrypted, and the records with the older check.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/screenshots.h"
#include "members/checkcard.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/settings_positions.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QSettings>

using namespace memberpos;
using namespace memberpos::test;
using members::getmd5decry;
using members::getmd5encry;
using text::Decimal;

namespace {

const QString kShopKey = QStringLiteral("ShopKey-0001");
const QString kUid = QStringLiteral("01020304");

// A record as cards written before carry it: every other digit of the MD5 digest of the
// shop key alone beside the balance digits.
QString olderRecord(const QString& key, int balance)
{
    // The hex digest has 32 characters, of which olderRecord uses those at even places. The UID
    // does not enter, so one record fits every card of the shop.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
    const QString digits = QString::number(balance).rightJustified(16, u'0');
    QString record;
    // Check and balance characters alternate: digit k lies at place 2k + 1. For 500 the padded
    // digits are 0000000000000500, so the 5 is digit 13 and its character from kCardDigits stands
    // at place 27.
    for (int k = 0; k < 16; ++k) {
        record += digest.at(2 * k);
        record += QLatin1Char(members::kCardDigits[digits.at(k).unicode() - u'0']);
    }
    return record;
}

TEST(ChipCardNumber, ComesFromTheUidWithItsFirstByteLeastSignificant)
{
    struct Case {
        const char* uid;
        const char* ten;
        const char* eight;
    };
    // The eight-digit form is the end of the ten-digit one: FFFFFFFF is 4294967295 and gives
    // 94967295, so two UIDs can share a short number. A UID that is not four bytes of hex gives an
    // empty string in both forms.
    const Case cases[] = {
        {"01020304", "0067305985", "67305985"},
        {"FFFFFFFF", "4294967295", "94967295"},
        {"ffffffff", "4294967295", "94967295"}, // either case reads alike
        {" 01020304 ", "0067305985", "67305985"},
        {"04A1B2C3D4E5F6", "", ""}, // a 7-byte UID gives no number
        {"", "", ""},
        {"0102030G", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(members::cardNumberOfUid(QString::fromLatin1(c.uid), false),
                  QLatin1String(c.ten));
        EXPECT_EQ(members::cardNumberOfUid(QString::fromLatin1(c.uid), true),
                  QLatin1String(c.eight));
    }
}

TEST(ChipCardRecord, KeepsTheWholeBalanceForThisCardAndKeyOnly)
{
    struct Case {
        const char* name;
        Decimal written;
        QString readKey;
        QString readUid;
        const char* expected; // mark and digits
    };
    // The expected text is one mark, 1 or 0, and sixteen balance digits. A wrong key or card
    // changes only the mark: 70 still comes out as digits, so a caller must look at the mark
    // before using them. 12.5 giving 13 shows that halves go up, as rounding to even would give
    // 12.
    const Case cases[] = {
        {"12.5 is written as 13", Decimal::parse("12.5").value(), kShopKey, kUid,
         "10000000000000013"},
        {"12.4 is written as 12", Decimal::parse("12.4").value(), kShopKey, kUid,
         "10000000000000012"},
        {"0 is the record of an opened card", Decimal(), kShopKey, kUid, "10000000000000000"},
        {"another shop key", Decimal(70), QStringLiteral("OtherKey-002"), kUid,
         "00000000000000070"},
        {"copied to another card", Decimal(70), kShopKey, QStringLiteral("05060708"),
         "00000000000000070"},
        {"the key as stored, blanks counting", Decimal(70), kShopKey + u' ', kUid,
         "00000000000000070"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString record = getmd5encry(c.written, kShopKey, kUid);
        // 32 hexadecimal characters make 16 bytes, the size of one data block on a MIFARE Classic
        // card.
        ASSERT_EQ(record.size(), 32);
        for (const QChar ch : record)
            EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(ch)) << record.toStdString();
        EXPECT_EQ(getmd5decry(record, c.readKey, c.readUid), QLatin1String(c.expected));
    }
}

TEST(ChipCardRecord, CharactersOutsideTheDigitTableGiveNothingAndFailTheCheck)
{
    QString record = getmd5encry(Decimal(70), kShopKey, kUid);
    // The test rests on B being no balance character. If the table ever gained it, the change
    // below would decode as a digit and prove nothing.
    ASSERT_FALSE(QString::fromLatin1(members::kCardDigits).contains(u'B'));
    record[31] = u'B'; // the last balance character
    const members::DecodedRecord d = members::decodeRecord(record, kShopKey, kUid);
    EXPECT_EQ(d.mark, u"0");
    // The bad character is dropped and not replaced, so fifteen digits remain and 70 would read as
    // 7. The mark of 0 is what keeps that value from being used.
    EXPECT_EQ(d.digits, QStringLiteral("000000000000007"));
    // Text shorter than a record must also end in mark 0.
    EXPECT_EQ(getmd5decry(QStringLiteral("garbage"), kShopKey, kUid).left(1), u"0");
}

TEST(ChipCardRecord, TheOlderCheckIsTheSameOnEveryCardAndNeverPassesAlone)
{
    const QString older = olderRecord(kShopKey, 500);
    // Two different UIDs decode the same record alike. The mark stays 0 and only olderCheck is
    // set, so accepting such a record is left to the caller.
    for (const QString& uid : {kUid, QStringLiteral("A1B2C3D4")}) {
        const members::DecodedRecord d = members::decodeRecord(older, kShopKey, uid);
        EXPECT_EQ(d.mark, u"0");
        EXPECT_TRUE(d.olderCheck);
        EXPECT_EQ(d.balance(), Decimal(500));
    }
    // The older check still depends on the shop key: a record made with another key does not set
    // the flag.
    EXPECT_FALSE(
        members::decodeRecord(olderRecord(QStringLiteral("OtherKey-002"), 500), kShopKey, kUid)
            .olderCheck);
}

// The reader operations on a working folder with a store (the operation log).
class ChipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.start({core::sysDatabase()});
        core::setMark(core::marks::chip_card_key, kShopKey);
        // The log must be on, since one test counts the rows that rewriting a card leaves in
        // syskvlog.
        core::setMark(core::marks::oplog_on, QStringLiteral("1"));
        rig = std::make_unique<ChipReaderRig>();
        rig->keyRecordSector(members::kDefaultMifareKey);
    }
    // Only the rig needs releasing here. The store is a plain member declared before it and is
    // destroyed later.
    void TearDown() override { rig.reset(); }

    static QString shown(const core::Message& m) { return boxText(m); }
    void writeInstall(const QString& key, const QString& value)
    {
        // QSettings writes its changes at the latest when destroyed, so the value is in
        // install.ini when this helper returns.
        QSettings ini(store.work.file(QStringLiteral("install.ini")), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    TestStore store;
    std::unique_ptr<ChipReaderRig> rig;
    core::ScopedScriptedMessages messages;
};

// One call of readcard and what it must give. The message is a pointer so that null can stand for
// an operation that shows no box.
struct ReadCase {
    const char* type;
    QString result;
    const core::Message* message; // nullptr: none
};

TEST_F(ChipReaderTest, EachOperationWithACardGivesItsResult)
{
    ASSERT_TRUE(rig->insert());
    // The order matters: type 2 opens the card and writes a record of balance 0, which type 3 then
    // reads. That result is mark 1, the eight-digit number and sixteen balance digits, 25
    // characters in all.
    const ReadCase cases[] = {
        {"1", QStringLiteral("67305985"), nullptr},
        {"2", QStringLiteral("1"), &members::msg::openOk},
        {"3", QStringLiteral("167305985") + QString(16, u'0'), nullptr},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t before = messages->shown().size();
        EXPECT_EQ(members::readcard(QLatin1String(c.type)), c.result);
        ASSERT_EQ(messages->shown().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(messages->last().text, shown(*c.message));
        }
    }
    // The opened card holds the record of balance 0 for this card.
    EXPECT_EQ(rig->record(), getmd5encry(Decimal(), kShopKey, kUid));
    // Ten digits by the setting.
    core::setMark(core::marks::card_no_len, QStringLiteral("1"));
    // The same card now gives its number with leading zeros, so the setting takes effect at the
    // next read without a new rig.
    EXPECT_EQ(members::readcard(QStringLiteral("1")), QStringLiteral("0067305985"));
}

TEST_F(ChipReaderTest, WithoutACardEachOperationSaysSoOnce)
{
    ASSERT_TRUE(rig->insert());
    // Inserting and then removing the card leaves a working but empty reader, unlike unplug in the
    // next test.
    ASSERT_TRUE(rig->remove());
    // A failed type 3 read is mark 0, eight blanks for the number and a single 0 for the balance:
    // ten characters, not 25.
    const QString failed = u'0' + QString(8, u' ') + u'0';
    const ReadCase cases[] = {
        {"1", QString(), &members::msg::noCardInfo},
        {"2", QString(), &members::msg::openFailed},
        {"3", failed, &members::msg::noCardData},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t before = messages->shown().size();
        EXPECT_EQ(members::readcard(QLatin1String(c.type)), c.result);
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->last().text, shown(*c.message));
    }
    EXPECT_EQ(members::writecard(Decimal(5), {}, kUid), QString());
    EXPECT_EQ(messages->last().text, shown(members::msg::writeFailed));
    // The card saw no write at all, neither from opening nor from writecard.
    EXPECT_EQ(rig->card.writes(), 0);
}

TEST_F(ChipReaderTest, WithTheReaderGoneOnlyTheOperationsThatSayItSpeak)
{
    ASSERT_TRUE(rig->insert());
    rig->unplug();
    const QString failed = u'0' + QString(8, u' ') + u'0';
    // Compared with an empty reader, type 1 now stays silent and type 3 names the reader, while
    // type 2 shows the same failure text in both situations.
    const ReadCase cases[] = {
        {"1", QString(), nullptr},
        {"2", QString(), &members::msg::openFailed},
        {"3", failed, &members::msg::readerNotConnected},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t before = messages->shown().size();
        EXPECT_EQ(members::readcard(QLatin1String(c.type)), c.result);
        ASSERT_EQ(messages->shown().size(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(messages->last().text, shown(*c.message));
        }
    }
    const size_t before = messages->shown().size();
    EXPECT_EQ(members::writecard(Decimal(5), {}, kUid), QString());
    ASSERT_EQ(messages->shown().size(), before + 1);
    EXPECT_EQ(messages->last().text, shown(members::msg::writeFailed));
}

TEST_F(ChipReaderTest, ASevenByteUidOrAWrongSectorKeyGivesNoNumber)
{
    rig->card.setUid(QByteArray::fromHex("04A1B2C3D4E5F6"));
    ASSERT_TRUE(rig->insert());
    // A seven-byte UID yields no card number, so type 1 returns an empty string and type 3 the
    // failed form, both without a box.
    EXPECT_EQ(members::readcard(QStringLiteral("1")), QString());
    EXPECT_EQ(members::readcard(QStringLiteral("3")), u'0' + QString(8, u' ') + u'0');
    EXPECT_TRUE(messages->empty());
    // A card whose sector another key opens refuses the read.
    ASSERT_TRUE(rig->swapTo(QByteArray::fromHex("01020304")));
    // Only the card's key changes; the installation still uses the default one. The refused read
    // is reported with the text for a missing reader, so that message does not prove the reader is
    // gone.
    rig->keyRecordSector(QStringLiteral("A0A1A2A3A4A5"));
    EXPECT_EQ(members::readcard(QStringLiteral("3")).left(1), u"0");
    EXPECT_EQ(messages->last().text, shown(members::msg::readerNotConnected));
}

TEST_F(ChipReaderTest, TheSectorKeyIsTakenFromTheInstallationAndKeptEncrypted)
{
    const QString key = QStringLiteral("112233445566");
    writeInstall(QStringLiteral("cardreader/mifarekey"), key);
    rig->keyRecordSector(key);
    rig->putRecord(getmd5encry(Decimal(42), kShopKey, kUid));
    ASSERT_TRUE(rig->insert());
    // This read does two things: it opens the sector with the plain key from install.ini and
    // leaves the key there in encrypted form. The checks on the file below depend on it having
    // run.
    EXPECT_EQ(members::readcard(QStringLiteral("3")),
              QStringLiteral("167305985") + QStringLiteral("42").rightJustified(16, u'0'));
    QFile ini(store.work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw bytes are searched, so a plain copy of the key under any other entry would be
    // noticed too.
    const QByteArray stored = ini.readAll();
    EXPECT_FALSE(stored.contains(key.toLatin1()));
    EXPECT_TRUE(stored.contains("enc1:"));
    // Reading the key again must undo the encryption and give the same twelve characters.
    EXPECT_EQ(members::mifareKey(), key);
}

TEST_F(ChipReaderTest, ARecordWithTheOlderCheckIsReadOnceAndRewrittenWhileAllowed)
{
    rig->putRecord(olderRecord(kShopKey, 55));
    ASSERT_TRUE(rig->insert());
    const QString valid =
        QStringLiteral("167305985") + QStringLiteral("55").rightJustified(16, u'0');
    // Not allowed (the installation's default): refused, the card left as it is.
    EXPECT_EQ(members::readcard(QStringLiteral("3")), QStringLiteral("0673059850"));
    // The refused read returned mark 0, the number 67305985 and balance 0, so the 55 on the card
    // is not disclosed, and nothing was written.
    EXPECT_EQ(rig->card.writes(), 0);
    writeInstall(QStringLiteral("cardreader/accept_older_check"), QStringLiteral("1"));
    EXPECT_EQ(members::readcard(QStringLiteral("3")), valid);
    // Once allowed, the read also replaces the record by the present form, bound to this UID, with
    // the balance of 55 kept. The log row bears the card number.
    EXPECT_EQ(rig->record(), getmd5encry(Decimal(55), kShopKey, kUid));
    EXPECT_EQ(store.column("SELECT tradeno FROM syskvlog WHERE sysname = 'readcard'"),
              std::vector<std::string>{"67305985"});
    // Read again: the present form, not rewritten a second time.
    const int writes = rig->card.writes();
    EXPECT_EQ(members::readcard(QStringLiteral("3")), valid);
    // An unchanged write count and a single log row show that the conversion happens once per
    // card, not at each read.
    EXPECT_EQ(rig->card.writes(), writes);
    EXPECT_EQ(store.column("SELECT count(*) FROM syskvlog WHERE sysname = 'readcard'"),
              std::vector<std::string>{"1"});
    EXPECT_TRUE(messages->empty());
}

TEST_F(ChipReaderTest, CheckcardClosesWithTheNumberReadOrEmpty)
{
    ASSERT_TRUE(rig->insert());
    {
        // Each dialog has its own scope, so it is gone before the next one opens.
        members::Checkcard form;
        ASSERT_TRUE(showAndActivate(form));
        framework::takeShots(&form, QStringLiteral("checkcard"));
        click(form.checkButton());
        EXPECT_EQ(form.result(), QStringLiteral("67305985"));
        EXPECT_EQ(form.result(), form.pkeyvalue);
        EXPECT_FALSE(form.isVisible());
    }
    {
        members::Checkcard form;
        ASSERT_TRUE(showAndActivate(form));
        click(form.closeButton());
        // Closing without a read and a failed read both give an empty result, so a caller cannot
        // tell them apart by the result alone.
        EXPECT_EQ(form.result(), QString());
        EXPECT_FALSE(form.isVisible());
    }
    ASSERT_TRUE(rig->remove());
    members::Checkcard form;
    ASSERT_TRUE(showAndActivate(form));
    click(form.checkButton());
    EXPECT_EQ(form.result(), QString());
    EXPECT_EQ(messages->last().text, shown(members::msg::noCardInfo));
}

} // namespace
