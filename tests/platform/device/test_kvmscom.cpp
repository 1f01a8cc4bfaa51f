/*
 * Checks the serial layer from the bottom up: how a port number becomes a device name through
 * install.ini, how line settings are accepted, how bytes pass through Kvmscom, and how
 * probeInvoicePrinter uses that control. Tests that move bytes put Kvmscom on one end of a pty
 * pair and a scripted Peer on the other. install.ini must be written and the peer opened before
 * the control opens its port. Failure cases need no peer, as they name a device that does not
 * exist or use port 0.
 */
#include "platform/device/invoiceprinter.h"
#include "platform/device/kvmscom.h"
#include "support/ptypair.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>
#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

using device::InvoicePrinterProbe;
using device::Kvmscom;
using Outcome = InvoicePrinterProbe::Outcome;

// The last three bytes are the status request. Peers are given just that tail as the bytes to
// answer, while the probe test compares everything received with all five.
const QByteArray kProbeBytes("\x1b\x40\x10\x04\x01", 5);
const QByteArray kStatusRequest("\x10\x04\x01", 3);

class SerialTest : public ::testing::Test {
protected:
    // A skip raised in SetUp() keeps the test body from running, so the bodies can use the pair
    // without checking it again.
    void SetUp() override
    {
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
    }
    // install.ini of the working folder naming the devices of the ports.
    void mapPorts(const QByteArray& serialGroup)
    {
        // The file is closed, and its text flushed, when ini goes out of scope on return, so a
        // control used afterwards reads the complete file.
        QFile ini(work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n" + serialGroup);
    }
    void mapPort3ToPair() { mapPorts("3=" + pair.a().toUtf8() + "\n"); }

    TempWorkdir work;
    PtyPair pair;
};

TEST(SerialDevice, PortsAreTheDevicesInstallIniNamesElseTheSystemsOwn)
{
    TempWorkdir work;
    QFile ini(work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n2=/dev/ttyUSB0\n4=\n");
    // ini stays in scope through the checks below, so it is closed by hand to get its text onto
    // the disk first.
    ini.close();
    // A port without a device in install.ini falls back to ttyS numbered one lower: 1 gives ttyS0
    // and 12 gives ttyS11. An entry with an empty value, as for port 4, counts as absent. Port 0
    // has no device and gives an empty name.
    const struct {
        int port;
        const char* device;
    } cases[] = {
        {1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}, {4, "/dev/ttyS3"}, {12, "/dev/ttyS11"}, {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device::serialDevice(c.port, work.path()), QString::fromLatin1(c.device))
            << c.port;
    // No install.ini at all: every port is the system's own.
    TempWorkdir bare;
    EXPECT_EQ(device::serialDevice(2, bare.path()), QStringLiteral("/dev/ttyS1"));
}

TEST(SerialDevice, AChangedInstallIniIsReadAgain)
{
    TempWorkdir work;
    const QString path = work.file(QStringLiteral("install.ini"));
    // Each call closes the file on return, so the lookup that follows sees the finished text.
    const auto write = [&](const QByteArray& text) {
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    };
    write("[serial]\n2=/dev/ttyUSB0\n");
    EXPECT_EQ(device::serialDevice(2, work.path()), QStringLiteral("/dev/ttyUSB0"));
    // The new text is one byte longer than the old, so the two versions differ in size even if
    // their modification times are equal.
    write("[serial]\n2=/dev/ttyUSB12\n");
    EXPECT_EQ(device::serialDevice(2, work.path()), QStringLiteral("/dev/ttyUSB12"));
    // Another file put in its place, then none.
    const QString other = work.file(QStringLiteral("other.ini"));
    {
        QFile ini(other);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n2=/dev/ttyACM0\n3=/dev/ttyACM1\n");
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(device::serialDevice(2, work.path()), QStringLiteral("/dev/ttyACM0"));
    ASSERT_TRUE(QFile::remove(path));
    // With the file gone, the answer must be the system's own port again and not the remembered
    // ttyACM0.
    EXPECT_EQ(device::serialDevice(2, work.path()), QStringLiteral("/dev/ttyS1"));
}

TEST(SerialSettings, LineSettingsAreTakenOnlyWhenWhole)
{
    TempWorkdir work;
    Kvmscom com(work.path());
    EXPECT_EQ(com.settings(), QStringLiteral("9600,n,8,1"));
    // Settings are given back exactly as passed in, so the capital N of the second string must
    // survive.
    for (const char* good : {"19200,e,7,2", "115200,N,8,1", "4800,o,8,1.5", "9600,s,5,1"}) {
        EXPECT_TRUE(com.setSettings(QString::fromLatin1(good))) << good;
        EXPECT_EQ(com.settings(), QString::fromLatin1(good));
    }
    // Starts the refused cases from a known value, so the check after each one shows that no part
    // of the bad string was taken over.
    ASSERT_TRUE(com.setSettings(QStringLiteral("9600,n,8,1")));
    // Each string breaks one rule: missing fields, a rate that is not a number or is zero, an
    // unknown parity letter, nine data bits, three stop bits, or a fifth field.
    for (const char* bad : {"", "9600", "9600,n,8", "fast,n,8,1", "0,n,8,1", "9600,x,8,1",
                            "9600,n,9,1", "9600,n,8,3", "9600,n,8,1,1"}) {
        EXPECT_FALSE(com.setSettings(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(com.settings(), QStringLiteral("9600,n,8,1")) << bad;
    }
    EXPECT_FALSE(com.setHandshaking(1));
    EXPECT_TRUE(com.setHandshaking(device::kHandshakeRtsCts));
    EXPECT_EQ(com.handshaking(), 2);
}

TEST_F(SerialTest, BytesGoOutAndComeBackThroughTheReadLength)
{
    mapPort3ToPair();
    Peer peer(pair.b(), QByteArrayLiteral("ping"), QByteArrayLiteral("ABCDE"));
    ASSERT_TRUE(peer.open());
    Kvmscom com(work.path());
    ASSERT_TRUE(com.setCommPort(3));
    ASSERT_TRUE(com.setPortOpen(true)) << com.errorString().toStdString();
    EXPECT_TRUE(com.portOpen());
    EXPECT_FALSE(com.setCommPort(4)); // not while open
    // With nothing received yet, reading returns an empty array at once and does not count as an
    // error.
    EXPECT_EQ(com.inBufferCount(), 0);
    EXPECT_TRUE(com.input().isEmpty());

    ASSERT_TRUE(com.output(QByteArrayLiteral("ping")));
    ASSERT_TRUE(com.waitForInput(5000));
    // The answer may come in pieces: wait until all of it is there.
    const QDeadlineTimer deadline(5000);
    // This thread runs no event loop while it polls, so the count has to grow through the
    // inBufferCount() calls alone.
    while (com.inBufferCount() < 5 && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_EQ(com.inBufferCount(), 5);
    // A read length of 2 takes AB and leaves three bytes for later; a length of 0 then takes all
    // that remain.
    com.setInputLen(2);
    EXPECT_EQ(com.input(), QByteArrayLiteral("AB"));
    EXPECT_EQ(com.inBufferCount(), 3);
    com.setInputLen(0);
    EXPECT_EQ(com.input(), QByteArrayLiteral("CDE"));
    EXPECT_EQ(com.inBufferCount(), 0);
    EXPECT_TRUE(com.setPortOpen(false));
    EXPECT_FALSE(com.portOpen());
    EXPECT_EQ(peer.received(), QByteArrayLiteral("ping"));
}

TEST_F(SerialTest, OpeningAMissingDeviceOrPortZeroFailsWithAReason)
{
    mapPorts("5=" + work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    Kvmscom com(work.path());
    for (int port : {5, 0}) {
        // Port 0 is accepted as a number and fails only when it is opened, just like the missing
        // device on port 5.
        ASSERT_TRUE(com.setCommPort(port));
        EXPECT_FALSE(com.setPortOpen(true)) << port;
        EXPECT_FALSE(com.portOpen());
        EXPECT_FALSE(com.errorString().isEmpty());
        EXPECT_FALSE(com.output(QByteArrayLiteral("x")));
    }
    // The missing device is told as the serial port itself tells it.
    const QString device = work.file(QStringLiteral("no-such-tty"));
    // A plain QSerialPort opened on the same path supplies the expected reason, so the test does
    // not depend on the wording or language of the system's message.
    QSerialPort port(device);
    ASSERT_FALSE(port.open(QIODevice::ReadWrite));
    // The loop above ended on port 0, so port 5 has to be chosen again.
    ASSERT_TRUE(com.setCommPort(5));
    EXPECT_FALSE(com.setPortOpen(true));
    EXPECT_EQ(com.errorString(), device + QStringLiteral(": ") + port.errorString());
}

TEST_F(SerialTest, ProbeAnswersTheFirstStatusByteAndClosesThePort)
{
    mapPort3ToPair();
    // The lengths are explicit because "\x00" would otherwise make an empty array. A reply of 0xff
    // must give 255, not -1, and of the three bytes 0x12 0x16 0x7b only the first counts, giving
    // 18.
    const struct {
        QByteArray reply;
        int status;
    } cases[] = {{QByteArray("\x16", 1), 22},
                 {QByteArray("\x12\x16\x7b", 3), 18},
                 {QByteArray("\x00", 1), 0},
                 {QByteArray("\xff", 1), 255}};
    // Every round opens the same pty again with a new control, which relies on the previous probe
    // having closed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Peer peer(pair.b(), kStatusRequest, c.reply);
        ASSERT_TRUE(peer.open());
        Kvmscom com(work.path());
        const InvoicePrinterProbe r = device::probeInvoicePrinter(com, 3, device::kHandshakeNone);
        EXPECT_EQ(r.outcome, Outcome::Answered) << r.error.toStdString();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(peer.received(), kProbeBytes);
        EXPECT_FALSE(com.portOpen());
    }
}

TEST_F(SerialTest, ProbeOfASilentPrinterWaitsThenAnswersSilence)
{
    mapPort3ToPair();
    // An empty reply makes the peer take the request and send nothing back.
    Peer peer(pair.b(), kStatusRequest, {});
    ASSERT_TRUE(peer.open());
    Kvmscom com(work.path());
    const InvoicePrinterProbe r = device::probeInvoicePrinter(com, 3, device::kHandshakeRtsCts);
    EXPECT_EQ(r.outcome, Outcome::Silent);
    // A printer can also answer with a status of 0, so only the outcome tells silence from an
    // answer.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(com.portOpen());
    // The control's own handshaking is back as it was.
    EXPECT_EQ(com.handshaking(), device::kHandshakeNone);
}

TEST_F(SerialTest, ProbeOfAPortThatFailsReportsItAndLeavesTheControlAsItWas)
{
    mapPorts("5=" + work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n");
    Kvmscom com(work.path());
    ASSERT_TRUE(com.setHandshaking(device::kHandshakeNone));
    // The probe asks for RTS/CTS while the control is set to none, so a handshaking value left
    // behind after a failed open would show in the last check.
    for (int port : {5, 0}) {
        const InvoicePrinterProbe r =
            device::probeInvoicePrinter(com, port, device::kHandshakeRtsCts);
        EXPECT_EQ(r.outcome, Outcome::PortError) << port;
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(com.portOpen());
        EXPECT_EQ(com.handshaking(), device::kHandshakeNone);
    }
}

} // namespace
} // namespace memberpos::test
