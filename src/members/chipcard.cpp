/*
 * Turns a point balance into the 32-character record of a contactless card and back, and drives
 * the card reader around that. Writing goes from balance to digits, check half, interleaved record
 * and two 16-byte blocks; reading takes the same path backwards and compares a check half computed
 * again. The shop key and number length come from the settings marks, the block numbers from the
 * globals, the sector key from install.ini. Reader errors travel as CardReaderError up to readcard
 * and writecard, which turn them into return texts.
 */
#include "members/chipcard.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "members/chip_messages.h"
#include "members/settings_positions.h"
#include "platform/device/cardreader.h"
#include "platform/settings/secrets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSettings>

namespace memberpos::members {

using device::CardReaderError;
using text::Decimal;

namespace {

const QString kKeyEntry = QStringLiteral("cardreader/mifarekey");
const QString kOlderEntry = QStringLiteral("cardreader/accept_older_check");

QString installPath()
{
    return QDir(core::workDir()).filePath(QStringLiteral("install.ini"));
}

// True for the empty text too, so callers test the length as well.
bool isHex(const QString& s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// Zeros fill up the left side: 150 gives 0000000000000150. getmd5encry walks all 16 positions, so
// the width must not vary.
QString balanceDigits(const Decimal& balance)
{
    const std::int64_t whole = balance.round(0).toInt();
    return QString::number(whole).rightJustified(kBalanceDigits, u'0', true);
}

// The check half of the present form: HMAC-SHA-256 of the UID and the balance digits.
QString checkHalf(const QString& key, const QString& uidHex, const QString& digits)
{
    // The UID is put in upper case so that a card gives the same check whichever case its UID
    // arrives in. Writing and decoding both come through here: a change to this text refuses the
    // records already on cards.
    const QByteArray mac = QMessageAuthenticationCode::hash(
        (uidHex.toUpper() + digits).toLatin1(), key.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toHex().toUpper().left(kBalanceDigits));
}

// The older check half: every other digit of the MD5 digest of the key alone.
QString olderCheckHalf(const QString& key)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
    QString half;
    // Positions 0, 2 and so on up to 30 of the 32 digits give 16, the length of a check half.
    for (int i = 0; i < digest.size(); i += 2)
        half += digest.at(i);
    return half;
}

// Blanks around the number are allowed; an empty, non-numeric or negative setting throws, and
// readcard and writecard treat that like a reader failure.
int blockNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw CardReaderError(CardReaderError::Kind::Failed, "no data block " + text.toStdString());
    return n;
}

// The tests come first because fromHex skips characters that are not hexadecimal and would give a
// key of the wrong length. The result is 6 bytes.
QByteArray sectorKey()
{
    const QString key = mifareKey();
    if (key.size() != 12 || !isHex(key))
        throw CardReaderError(CardReaderError::Kind::KeyRefused,
                              "the sector key is not 12 hexadecimal digits");
    return QByteArray::fromHex(key.toLatin1());
}

// The record's two halves as the 16 bytes of each block.
QByteArray half(const QString& record, int from)
{
    return record.mid(from, device::CardReader::kBlockSize).toLatin1().leftJustified(16, ' ', true);
}

void writeRecord(const QString& record, const QString& uidHex)
{
    const auto& g = core::globals();
    auto reader = device::makeCardReader(core::workDir());
    // sectorKey and blockNumber may throw while the arguments are built, so a bad setting ends the
    // operation before writeBlocks starts.
    reader->writeBlocks(sectorKey(), uidHex, blockNumber(g._xmblock1), half(record, 0),
                        blockNumber(g._xmblock2), half(record, 16));
}

void show(const core::Message& m)
{
    core::msgbox(core::text(m));
}

} // namespace

// Example: "01020304" is taken from the last byte to the first as 0x04030201, which is 67305985,
// so ten digits give "0067305985" and eight give "67305985". A 32-bit value never exceeds ten
// digits; the short form drops the leading two, so two UIDs can share it.
QString cardNumberOfUid(const QString& uidHex, bool eightDigits)
{
    const QString uid = uidHex.trimmed();
    if (uid.size() != 8 || !isHex(uid))
        return {};
    // The first byte the reader reports is the least significant.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uid.mid(i * 2, 2).toUInt(nullptr, 16);
    const QString ten = QString::number(value).rightJustified(10, u'0');
    return eightDigits ? ten.right(8) : ten;
}

QString cardNumberOfUid(const QString& uidHex)
{
    return cardNumberOfUid(uidHex, cardNumberLength() == 8);
}

int cardNumberLength()
{
    return core::mark(core::marks::card_no_len) == u"0" ? 8 : 10;
}

QString shopKey()
{
    return core::mark(core::marks::chip_card_key);
}

QString getmd5encry(const Decimal& balance, const QString& key, const QString& uidHex)
{
    const QString digits = balanceDigits(balance);
    const QString check = checkHalf(key, uidHex, digits);
    QString record;
    // A balance of 150 ends in the digits 1, 5 and 0, so its last three balance characters are C,
    // 0 and 7, each behind its check character.
    for (int k = 0; k < kBalanceDigits; ++k) {
        record += check.at(k);
        record += QLatin1Char(kCardDigits[digits.at(k).unicode() - u'0']);
    }
    return record;
}

Decimal DecodedRecord::balance() const
{
    if (digits.isEmpty())
        return Decimal();
    return Decimal::parse(digits.toStdString()).value_or(Decimal());
}

DecodedRecord decodeRecord(const QString& recordText, const QString& key, const QString& uidHex)
{
    const QString record = recordText.trimmed();
    QString check;
    DecodedRecord out;
    for (int i = 0; i < record.size(); ++i) {
        if (i % 2 == 0) {
            check += record.at(i);
            continue;
        }
        const QChar c = record.at(i).toUpper();
        // A character outside the table adds no digit, which leaves digits too short and makes
        // whole false below.
        for (int d = 0; d < 10; ++d)
            if (c == QLatin1Char(kCardDigits[d]))
                out.digits += QChar(u'0' + d);
    }
    const bool whole = record.size() == kRecordLength && out.digits.size() == kBalanceDigits;
    // The check is computed from the digits just decoded, together with the UID and key. The
    // digits stay in the result even with mark "0", so a caller must look at the mark first.
    out.mark = whole && check.compare(checkHalf(key, uidHex, out.digits), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("1")
                   : QStringLiteral("0");
    out.olderCheck = whole && check.compare(olderCheckHalf(key), Qt::CaseInsensitive) == 0;
    return out;
}

QString getmd5decry(const QString& record, const QString& key, const QString& uidHex)
{
    const DecodedRecord d = decodeRecord(record, key, uidHex);
    return d.mark + d.digits;
}

QString mifareKey()
{
    QSettings ini(installPath(), QSettings::IniFormat);
    const QString stored = ini.value(kKeyEntry).toString().trimmed();
    // Only a missing or empty entry means the default key. One that cannot be decrypted gives the
    // empty text, which sectorKey refuses.
    if (stored.isEmpty())
        return kDefaultMifareKey;
    const auto read = settings::Secrets::read(stored);
    if (!read.ok)
        return {};
    // A key typed into the file by hand: protect it now.
    if (read.needsRewrite)
        setMifareKey(read.plain.trimmed());
    // Returned whether or not the rewrite went through; a failed one is tried again at the next
    // call.
    return read.plain.trimmed();
}

// Encryption comes before the file is touched, so a failure there leaves the stored key as it was.
// The 12-digit form is tested at use, in sectorKey.
bool setMifareKey(const QString& plain)
{
    QString encrypted;
    try {
        encrypted = settings::Secrets::encrypt(plain);
    } catch (const std::exception& e) {
        qWarning("the sector key is not stored: %s", e.what());
        return false;
    }
    QSettings ini(installPath(), QSettings::IniFormat);
    ini.setValue(kKeyEntry, encrypted);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    QFile::setPermissions(installPath(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool acceptOlderCheck()
{
    QSettings ini(installPath(), QSettings::IniFormat);
    return ini.value(kOlderEntry).toString().trimmed() == u"1";
}

// Any type other than "1" and "2" takes the last path, whose answer has fixed positions: mark,
// number, then 16 digits, 27 characters for a ten-digit number. When the card does not pass, a
// single 0 stands in place of the digits.
QString readcard(const QString& type, QString* uidOut)
{
    const auto& g = core::globals();
    if (type == u"1") {
        try {
            const QString uid = device::makeCardReader(core::workDir())->readUid();
            if (uid.isEmpty()) {
                show(msg::noCardInfo);
                return {};
            }
            return cardNumberOfUid(uid);
        } catch (const CardReaderError&) {
            return {};
        }
    }
    if (type == u"2") {
        try {
            const QString uid = device::makeCardReader(core::workDir())->readUid();
            if (uid.isEmpty())
                throw CardReaderError(CardReaderError::Kind::NoCard, "no card in the field");
            // The record the card held before is replaced by balance 0 without being read.
            writeRecord(getmd5encry(Decimal(), shopKey(), uid), uid);
        } catch (const CardReaderError&) {
            show(msg::openFailed);
            return {};
        }
        show(msg::openOk);
        return QStringLiteral("1");
    }
    const QString blanks(cardNumberLength(), u' ');
    const QString failed = u'0' + blanks + u'0';
    device::CardBlocks blocks;
    try {
        blocks = device::makeCardReader(core::workDir())
                     ->readBlocks(sectorKey(), blockNumber(g._xmblock1), blockNumber(g._xmblock2));
    } catch (const CardReaderError&) {
        show(msg::readerNotConnected);
        return failed;
    }
    if (blocks.uid.isEmpty()) {
        show(msg::noCardData);
        return failed;
    }
    // Set before the record is judged, so the caller also learns the UID of a card that does not
    // pass.
    if (uidOut)
        *uidOut = blocks.uid;
    const QString number = cardNumberOfUid(blocks.uid);
    if (number.isEmpty())
        return failed;
    const QString record = QString::fromLatin1(blocks.block0 + blocks.block1);
    const QString key = shopKey();
    const DecodedRecord decoded = decodeRecord(record, key, blocks.uid);
    if (decoded.mark == u"1")
        return u'1' + number + decoded.digits;
    if (decoded.olderCheck && acceptOlderCheck()) {
        // Accepted this once: from now on the card carries the present form.
        try {
            // The balance stays and the check half changes. The card passes only once this write
            // has succeeded; otherwise the answer carries mark "0" and no log row is made.
            writeRecord(getmd5encry(decoded.balance(), key, blocks.uid), blocks.uid);
        } catch (const CardReaderError&) {
            return u'0' + number + u'0';
        }
        core::insertlog(QStringLiteral("readcard"), number, core::text(msg::olderRecordRewritten),
                        QStringLiteral("OK"), blocks.uid, {});
        return u'1' + number + decoded.digits;
    }
    return u'0' + number + u'0';
}

QString writecard(const Decimal& balance, const QString& tradeno, const QString& uidHex,
                  bool* otherCard)
{
    Q_UNUSED(tradeno); // the document that caused the write; the card keeps no trace of it
    if (otherCard)
        *otherCard = false;
    try {
        writeRecord(getmd5encry(balance, shopKey(), uidHex), uidHex);
    } catch (const CardReaderError& e) {
        // A caller that passes no otherCard gets the general failure message for a foreign card
        // too.
        if (e.kind() == CardReaderError::Kind::OtherCard && otherCard) {
            *otherCard = true;
            return {};
        }
        show(msg::writeFailed);
        return {};
    }
    return QStringLiteral("1");
}

} // namespace memberpos::members
