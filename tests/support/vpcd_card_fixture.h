#pragma once
// The card reader of a test: a MIFARE Classic 1K emulated behind vpcd's virtual reader,
// under a PC/SC service of the test's own. Where no such service can run, the same card
// stands straight behind the reader interface (and `throughPcsc` says so).
#include "core/globals.h"
#include "platform/device/cardreader.h"
#include "support/vpcd_card.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace memberpos::test {

class ChipReaderRig {
public:
    ChipReaderRig()
    {
        QString why;
        if (pcscd_.start(&why)) {
            vpcd_ = std::make_unique<VpcdCard>(card, pcscd_.port());
            throughPcsc = true;
        } else {
            // The same card straight behind the interface, so the tests still run.
            std::fprintf(stderr,
                         "no PC/SC service for the test (%s); the card stands behind "
                         "the reader interface\n",
                         qPrintable(why));
            device::setCardReaderFactory([this] {
                return std::make_unique<device::StorageCardReader>(
                    scriptedCardLink(card, inField_, readerGone_));
            });
        }
    }
    ~ChipReaderRig()
    {
        vpcd_.reset();
        pcscd_.stop();
        device::setCardReaderFactory({});
    }
    ChipReaderRig(const ChipReaderRig&) = delete;
    ChipReaderRig& operator=(const ChipReaderRig&) = delete;

    // The card into the reader's field, and out of it; each waits until the service sees it.
    bool insert()
    {
        inField_ = true;
        if (!vpcd_)
            return true;
        vpcd_->insert();
        return pcscd_.waitForCard(true);
    }
    bool remove()
    {
        inField_ = false;
        if (!vpcd_)
            return true;
        vpcd_->remove();
        return pcscd_.waitForCard(false);
    }
    // The reader unplugged: the service is gone.
    void unplug()
    {
        readerGone_ = true;
        vpcd_.reset();
        pcscd_.stop();
    }
    // Lays another card with `uid` on the reader (the same emulated card, its UID changed
    // while it is out of the field).
    bool swapTo(const QByteArray& uid)
    {
        if (!remove())
            return false;
        card.setUid(uid);
        return insert();
    }

    // The sector of the record blocks opened with the installation's sector key.
    void keyRecordSector(const QString& hexKey)
    {
        card.setSectorKey(core::globals()._xmblock1.toInt() / 4,
                          QByteArray::fromHex(hexKey.toLatin1()));
    }
    // Puts a record on the card as a writer would.
    void putRecord(const QString& record)
    {
        card.setBlock(core::globals()._xmblock1.toInt(), record.left(16).toLatin1());
        card.setBlock(core::globals()._xmblock2.toInt(), record.mid(16, 16).toLatin1());
    }
    QString record() const
    {
        return QString::fromLatin1(card.block(core::globals()._xmblock1.toInt()) +
                                   card.block(core::globals()._xmblock2.toInt()));
    }

    MifareClassicCard card;
    bool throughPcsc = false;

private:
    PrivatePcscd pcscd_;
    std::unique_ptr<VpcdCard> vpcd_;
    std::atomic<bool> inField_{false};
    std::atomic<bool> readerGone_{false};
};

} // namespace memberpos::test
