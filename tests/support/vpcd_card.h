#pragma once
// A MIFARE Classic 1K card as a contactless reader of the usual class presents it, for
// tests of the card reader without hardware:
//   MifareClassicCard  the card's memory and the reader's storage-card commands on it
//                      (a settable UID, key A per sector, a wrong key refused)
//   VpcdCard           puts that card in the field of the virtual reader of vsmartcard's
//                      vpcd driver, speaking its socket protocol (a 2-byte big-endian
//                      length, then either one control byte or a command); taking it out
//                      closes the socket, which the driver reports as a card removed
//   PrivatePcscd       a PC/SC service of the test's own, with the virtual reader in its
//                      reader configuration and its socket in a folder of this process,
//                      so no service of the machine is used or disturbed
//   scriptedCardLink   the same card straight behind the reader interface, for a machine
//                      where no PC/SC service can be started
#include "platform/device/pcsc_reader.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace memberpos::test {

class MifareClassicCard {
public:
    static constexpr int kSectors = 16;
    static constexpr int kBlocks = 64;
    static inline const QByteArray kTransportKey = QByteArray(6, char(0xFF));

    explicit MifareClassicCard(const QByteArray& uid = QByteArray::fromHex("01020304"));

    void setUid(const QByteArray& uid);
    QByteArray uid() const;
    void setSectorKey(int sector, const QByteArray& keyA);
    QByteArray block(int block) const;
    void setBlock(int block, const QByteArray& data);
    // How many blocks were written since the card was made (a test that must see no write).
    int writes() const;

    // The answer to one command, status word included; `reset` forgets the loaded key and
    // the authenticated sector (the card powered up again).
    QByteArray answer(const QByteArray& command);
    void reset();
    static QByteArray atr();

private:
    mutable std::mutex mutex_;
    QByteArray uid_;
    std::array<QByteArray, kBlocks> blocks_;
    std::array<QByteArray, kSectors> keys_;
    QByteArray loadedKey_;
    int sector_ = -1;
    int writes_ = 0;
};

class VpcdCard {
public:
    VpcdCard(MifareClassicCard& card, quint16 port);
    ~VpcdCard();
    VpcdCard(const VpcdCard&) = delete;
    VpcdCard& operator=(const VpcdCard&) = delete;

    void insert();
    void remove();

private:
    void run();
    bool serve(int fd); // false when the driver closed the socket

    MifareClassicCard& card_;
    quint16 port_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inField_ = false;
    bool stop_ = false;
    std::thread thread_;
};

class PrivatePcscd {
public:
    PrivatePcscd();
    ~PrivatePcscd();
    PrivatePcscd(const PrivatePcscd&) = delete;
    PrivatePcscd& operator=(const PrivatePcscd&) = delete;

    // Starts the service with the virtual reader and waits (bounded) until it lists the
    // reader. False with `why` when the service cannot run here.
    bool start(QString* why);
    void stop();
    bool running() const;
    // The port the virtual reader's first slot waits on for a card.
    quint16 port() const { return port_; }
    // Waits (bounded) until the service sees a card in the first slot, or none.
    bool waitForCard(bool present);

    // The socket folder of this process (PCSCLITE_CSOCK_NAME points into it).
    static QString socketFolder();

private:
    QProcess process_;
    quint16 port_ = 0;
};

// The card behind the reader interface without a PC/SC service: `inField` says whether
// it lies in the field, `readerGone` makes every operation fail as an unplugged reader.
std::unique_ptr<device::CardLink> scriptedCardLink(MifareClassicCard& card,
                                                   const std::atomic<bool>& inField,
                                                   const std::atomic<bool>& readerGone);

} // namespace memberpos::test
