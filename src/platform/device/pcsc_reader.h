#pragma once
// The contactless reader through PC/SC. Readers of the usual contactless class answer
// MIFARE Classic cards with the storage-card commands of the PC/SC interface (class FF):
// get UID (CA), load key (82), authenticate (86), read binary (B0), update binary (D6).
// Each answer's status word is checked; 90 00 is the only success.
//
// The commands are kept apart from how they reach a card (CardLink), so the same
// command code runs through PC/SC and, where no reader service can run, straight
// against a card that stands behind the link.
#include "platform/device/cardreader.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace memberpos::device {

// One connection to the card in a reader's field.
class CardLink {
public:
    virtual ~CardLink() = default;
    // Reaches the reader and the card in its field: false when there is no card. Throws
    // CardReaderError(Unavailable) when the reader cannot be reached.
    virtual bool connect() = 0;
    // One command and its answer, the status word included.
    virtual QByteArray transmit(const QByteArray& command) = 0;
    // Lets the card and the reader go (safe when not connected).
    virtual void disconnect() = 0;
};

// The card operations over any link.
class StorageCardReader : public CardReader {
public:
    explicit StorageCardReader(std::unique_ptr<CardLink> link);
    QString readUid() override;
    CardBlocks readBlocks(const QByteArray& key, int block0, int block1) override;
    void writeBlocks(const QByteArray& key, const QString& uid, int block0, const QByteArray& data0,
                     int block1, const QByteArray& data1) override;

private:
    QString uid();
    void loadKey(const QByteArray& key);
    void authenticate(int block);
    QByteArray readBlock(int block);
    void updateBlock(int block, const QByteArray& data);

    std::unique_ptr<CardLink> link_;
    int sector_ = -1; // the sector authenticated in this operation
};

// The PC/SC link to the named reader (empty: the first one the service lists).
std::unique_ptr<CardLink> makePcscLink(const QString& readerName);

// The names of the readers the PC/SC service lists (empty when there is no service).
QStringList pcscReaders();

} // namespace memberpos::device
