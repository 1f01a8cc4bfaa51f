#pragma once
// The contactless reader of the member cards. Every operation is whole: it reaches the
// reader, finds the card in its field, does its work and lets both go again, so nothing
// stays open between two operations and another program may use the reader in between.
//
// Which reader: <working folder>/install.ini
//   [cardreader]
//   reader=            empty: the first PC/SC reader; "stand-in": no reader, no card;
//                      any other text: the PC/SC reader of that name
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace memberpos::device {

class CardReaderError : public std::runtime_error {
public:
    enum class Kind {
        Unavailable, // no reader service, no reader, or the named reader is missing
        NoCard,      // a write found no card in the field
        OtherCard,   // a write found another card than the one it was meant for
        KeyRefused,  // the card refused the sector key
        Failed,      // the reader or the card answered with an error
    };
    CardReaderError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// What a read of the two data blocks gives.
struct CardBlocks {
    QString uid;       // upper-case hexadecimal, two characters per byte; empty: no card
    QByteArray block0; // 16 bytes each
    QByteArray block1;
};

class CardReader {
public:
    static constexpr int kBlockSize = 16;
    virtual ~CardReader() = default;
    // The UID of the card in the field, as hexadecimal text in the order the reader
    // reports its bytes; empty when there is no card.
    virtual QString readUid() = 0;
    // The UID and two data blocks, each read after authenticating its sector with `key`
    // (6 bytes, key A). No card: an empty UID and no data.
    virtual CardBlocks readBlocks(const QByteArray& key, int block0, int block1) = 0;
    // Writes two data blocks (16 bytes each). `uid` non-empty: the card in the field must
    // be that card, read again in the same operation, or nothing is written (OtherCard).
    virtual void writeBlocks(const QByteArray& key, const QString& uid, int block0,
                             const QByteArray& data0, int block1, const QByteArray& data1) = 0;
};

// The documented stand-in: a reader with no card in its field; a write finds no card.
class StandInCardReader : public CardReader {
public:
    QString readUid() override { return {}; }
    CardBlocks readBlocks(const QByteArray&, int, int) override { return {}; }
    void writeBlocks(const QByteArray&, const QString&, int, const QByteArray&, int,
                     const QByteArray&) override
    {
        throw CardReaderError(CardReaderError::Kind::NoCard, "the stand-in reader has no card");
    }
};

// The reader name of the working folder's install.ini (empty: the first PC/SC reader).
QString configuredCardReader(const QString& workDir);
inline const QString kStandInReader = QStringLiteral("stand-in");

// Makes the reader for one operation: by the install.ini of `workDir`, unless a factory
// was set (a card that stands behind the interface where no reader service can run).
using CardReaderFactory = std::function<std::unique_ptr<CardReader>()>;
void setCardReaderFactory(CardReaderFactory factory);
std::unique_ptr<CardReader> makeCardReader(const QString& workDir);

} // namespace memberpos::device
