// Raw printer output as the printer sees it: a device-path name gets exactly the bytes
// (the far end of a pty pair, or a plain file standing for the device), and a queue the
// printing system does not know is a reported failure.
#include "platform/device/rawprinter.h"
#include "support/ptypair.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using device::SystemRawPrinter;

const QByteArray kKick("\x1b\x70\x30\x20\x32\xfa", 6);

TEST(RawPrinter, NamesThatArePathsAreDevices)
{
    const struct {
        const char* name;
        bool device;
    } cases[] = {
        {"/dev/usb/lp0", true},
        {"/tmp/x/tty-b", true},
        {"receipt", false},
        {"EPSON_TM", false},
        {"", false},
        {"lp0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device::isDevicePrinter(QString::fromLatin1(c.name)), c.device) << c.name;
}

TEST(RawPrinter, DevicePathReceivesTheBytesUntouched)
{
    PtyPair pair;
    if (!pair.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    Peer peer(pair.b(), QByteArray(), QByteArray());
    ASSERT_TRUE(peer.open());
    SystemRawPrinter printer;
    // Zero bytes, CR/LF and high bytes must pass: nothing may translate them.
    const QByteArray bytes = kKick + QByteArray("\x00\r\n\xff", 4);
    ASSERT_TRUE(printer.send(pair.a(), bytes)) << printer.errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= bytes.size(); }, 5000));
    EXPECT_EQ(peer.received(), bytes);
}

TEST(RawPrinter, PlainFileIsAppendedAndNeverCreated)
{
    TempWorkdir work;
    const QString path = work.file(QStringLiteral("lp0"));
    SystemRawPrinter printer;
    EXPECT_FALSE(printer.send(path, kKick)) << "a missing device is not made";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(printer.errorString().contains(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(printer.send(path, kKick));
    ASSERT_TRUE(printer.send(QStringLiteral("  ") + path + QStringLiteral(" "), "AB"))
        << "the setting's blanks are not part of the name";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kKick + "AB");
}

TEST(RawPrinter, UnknownQueueOrNoNameReportsFailure)
{
    SystemRawPrinter printer;
    EXPECT_FALSE(printer.send(QStringLiteral("memberpos-no-such-queue"), kKick));
    EXPECT_FALSE(printer.errorString().isEmpty());
    EXPECT_FALSE(printer.send(QStringLiteral("   "), kKick));
    EXPECT_FALSE(printer.errorString().isEmpty());
}

} // namespace
} // namespace memberpos::test
