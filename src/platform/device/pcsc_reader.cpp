#include "platform/device/pcsc_reader.h"

#include <QStringList>

#include <winscard.h>
#include <wintypes.h>

#include <cstring>

#include <vector>

namespace memberpos::device {

namespace {

using Kind = CardReaderError::Kind;

constexpr unsigned char kClass = 0xFF;
constexpr unsigned char kGetData = 0xCA;
constexpr unsigned char kLoadKey = 0x82;
constexpr unsigned char kAuthenticate = 0x86;
constexpr unsigned char kReadBinary = 0xB0;
constexpr unsigned char kUpdateBinary = 0xD6;
constexpr unsigned char kKeyA = 0x60;
constexpr unsigned char kKeySlot = 0x00; // the reader's volatile key slot
constexpr int kBlocksPerSector = 4;      // the small sectors of a 1K card

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// The status word of an answer; 0 when the answer is too short to hold one.
unsigned statusWord(const QByteArray& answer)
{
    if (answer.size() < 2)
        return 0;
    return (unsigned(quint8(answer.at(answer.size() - 2))) << 8) |
           unsigned(quint8(answer.at(answer.size() - 1)));
}

QByteArray command(std::initializer_list<unsigned char> head, const QByteArray& data = {})
{
    QByteArray c;
    for (unsigned char b : head)
        c.append(char(b));
    c.append(data);
    return c;
}

std::string pcscText(LONG rv)
{
    return pcsc_stringify_error(rv);
}

bool isNoCard(LONG rv)
{
    return rv == LONG(SCARD_E_NO_SMARTCARD) || rv == LONG(SCARD_W_REMOVED_CARD) ||
           rv == LONG(SCARD_W_UNPOWERED_CARD) || rv == LONG(SCARD_W_UNRESPONSIVE_CARD);
}

class PcscLink : public CardLink {
public:
    explicit PcscLink(QString readerName) : readerName_(std::move(readerName)) {}
    ~PcscLink() override { disconnect(); }

    bool connect() override
    {
        LONG rv = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context_);
        if (rv != SCARD_S_SUCCESS) {
            context_ = 0;
            throw CardReaderError(Kind::Unavailable, "no PC/SC service: " + pcscText(rv));
        }
        haveContext_ = true;
        const std::string reader = pickReader();
        DWORD protocol = 0;
        rv = SCardConnect(context_, reader.c_str(), SCARD_SHARE_SHARED,
                          SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card_, &protocol);
        if (isNoCard(rv))
            return false;
        if (rv != SCARD_S_SUCCESS)
            throw CardReaderError(Kind::Unavailable,
                                  "reader " + reader + " cannot be reached: " + pcscText(rv));
        haveCard_ = true;
        protocol_ = protocol;
        return true;
    }

    QByteArray transmit(const QByteArray& c) override
    {
        const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
        unsigned char answer[258];
        DWORD length = sizeof answer;
        const LONG rv =
            SCardTransmit(card_, pci, reinterpret_cast<const unsigned char*>(c.constData()),
                          DWORD(c.size()), nullptr, answer, &length);
        if (isNoCard(rv))
            throw CardReaderError(Kind::NoCard, "the card left the field");
        if (rv != SCARD_S_SUCCESS)
            throw CardReaderError(Kind::Failed,
                                  "command " + hex(c.left(4)) + " not sent: " + pcscText(rv));
        return QByteArray(reinterpret_cast<const char*>(answer), int(length));
    }

    void disconnect() override
    {
        if (haveCard_)
            SCardDisconnect(card_, SCARD_LEAVE_CARD);
        haveCard_ = false;
        if (haveContext_)
            SCardReleaseContext(context_);
        haveContext_ = false;
    }

private:
    std::string pickReader()
    {
        DWORD length = 0;
        LONG rv = SCardListReaders(context_, nullptr, nullptr, &length);
        std::vector<char> names;
        if (rv == SCARD_S_SUCCESS) {
            names.resize(length);
            rv = SCardListReaders(context_, nullptr, names.data(), &length);
        }
        if (rv == LONG(SCARD_E_NO_READERS_AVAILABLE))
            throw CardReaderError(Kind::Unavailable, "no card reader is connected");
        if (rv != SCARD_S_SUCCESS)
            throw CardReaderError(Kind::Unavailable, "readers not listed: " + pcscText(rv));
        // A multi-string: names ended by a zero, the list by another.
        for (const char* p = names.data(); p < names.data() + names.size() && *p;
             p += std::strlen(p) + 1) {
            if (readerName_.isEmpty() || readerName_ == QString::fromUtf8(p))
                return p;
        }
        throw CardReaderError(Kind::Unavailable,
                              "no card reader named " + readerName_.toStdString());
    }

    QString readerName_;
    SCARDCONTEXT context_ = 0;
    SCARDHANDLE card_ = 0;
    DWORD protocol_ = 0;
    bool haveContext_ = false;
    bool haveCard_ = false;
};

// Connects for one operation and disconnects when it ends, however it ends.
class Connected {
public:
    explicit Connected(CardLink& link) : link_(link) { present_ = link_.connect(); }
    ~Connected() { link_.disconnect(); }
    Connected(const Connected&) = delete;
    Connected& operator=(const Connected&) = delete;
    bool present() const { return present_; }

private:
    CardLink& link_;
    bool present_ = false;
};

} // namespace

StorageCardReader::StorageCardReader(std::unique_ptr<CardLink> link) : link_(std::move(link)) {}

QString StorageCardReader::uid()
{
    const QByteArray answer = link_->transmit(command({kClass, kGetData, 0x00, 0x00, 0x00}));
    if (statusWord(answer) != 0x9000)
        throw CardReaderError(Kind::Failed, "the card gave no UID: " + hex(answer));
    return QString::fromLatin1(answer.left(answer.size() - 2).toHex().toUpper());
}

void StorageCardReader::loadKey(const QByteArray& key)
{
    if (key.size() != 6)
        throw CardReaderError(Kind::KeyRefused, "a sector key is 6 bytes");
    const QByteArray answer =
        link_->transmit(command({kClass, kLoadKey, 0x00, kKeySlot, 0x06}, key));
    if (statusWord(answer) != 0x9000)
        throw CardReaderError(Kind::Failed, "the reader did not take the key: " + hex(answer));
    sector_ = -1;
}

void StorageCardReader::authenticate(int block)
{
    const int sector = block / kBlocksPerSector;
    if (sector == sector_)
        return;
    const QByteArray answer = link_->transmit(command(
        {kClass, kAuthenticate, 0x00, 0x00, 0x05, 0x01, 0x00, quint8(block), kKeyA, kKeySlot}));
    if (statusWord(answer) != 0x9000) {
        sector_ = -1;
        throw CardReaderError(Kind::KeyRefused, "the card refused the key of sector " +
                                                    std::to_string(sector) + ": " + hex(answer));
    }
    sector_ = sector;
}

QByteArray StorageCardReader::readBlock(int block)
{
    authenticate(block);
    const QByteArray answer =
        link_->transmit(command({kClass, kReadBinary, 0x00, quint8(block), quint8(kBlockSize)}));
    if (statusWord(answer) != 0x9000 || answer.size() != kBlockSize + 2)
        throw CardReaderError(Kind::Failed,
                              "block " + std::to_string(block) + " not read: " + hex(answer));
    return answer.left(kBlockSize);
}

void StorageCardReader::updateBlock(int block, const QByteArray& data)
{
    if (data.size() != kBlockSize)
        throw CardReaderError(Kind::Failed, "a block holds 16 bytes");
    authenticate(block);
    const QByteArray answer = link_->transmit(
        command({kClass, kUpdateBinary, 0x00, quint8(block), quint8(kBlockSize)}, data));
    if (statusWord(answer) != 0x9000)
        throw CardReaderError(Kind::Failed,
                              "block " + std::to_string(block) + " not written: " + hex(answer));
}

QString StorageCardReader::readUid()
{
    Connected c(*link_);
    if (!c.present())
        return {};
    return uid();
}

CardBlocks StorageCardReader::readBlocks(const QByteArray& key, int block0, int block1)
{
    Connected c(*link_);
    if (!c.present())
        return {};
    CardBlocks out;
    out.uid = uid();
    loadKey(key);
    out.block0 = readBlock(block0);
    out.block1 = readBlock(block1);
    return out;
}

void StorageCardReader::writeBlocks(const QByteArray& key, const QString& expectedUid, int block0,
                                    const QByteArray& data0, int block1, const QByteArray& data1)
{
    Connected c(*link_);
    if (!c.present())
        throw CardReaderError(Kind::NoCard, "no card in the field");
    const QString found = uid();
    if (!expectedUid.isEmpty() && found.compare(expectedUid, Qt::CaseInsensitive) != 0)
        throw CardReaderError(Kind::OtherCard, "the card in the field is " + found.toStdString() +
                                                   ", not " + expectedUid.toStdString());
    loadKey(key);
    updateBlock(block0, data0);
    updateBlock(block1, data1);
}

std::unique_ptr<CardLink> makePcscLink(const QString& readerName)
{
    return std::make_unique<PcscLink>(readerName);
}

QStringList pcscReaders()
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return {};
    QStringList out;
    DWORD length = 0;
    if (SCardListReaders(context, nullptr, nullptr, &length) == SCARD_S_SUCCESS) {
        std::vector<char> names(length);
        if (SCardListReaders(context, nullptr, names.data(), &length) == SCARD_S_SUCCESS)
            for (const char* p = names.data(); p < names.data() + names.size() && *p;
                 p += std::strlen(p) + 1)
                out << QString::fromUtf8(p);
    }
    SCardReleaseContext(context);
    return out;
}

} // namespace memberpos::device
