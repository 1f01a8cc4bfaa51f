/*
 * Drives a serial port through QSerialPort: the port number is turned into a device name, a text
 * such as "9600,n,8,1" describes the line, and bytes are written and read with bounded waits.
 * Settings and handshaking chosen while the port is closed are stored and take effect when it
 * opens; on an open port they are applied at once. Failures that go through fail() leave their
 * reason in error_, which a later success does not clear.
 */
#include "platform/device/kvmscom.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPort>
#include <QSettings>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <optional>

namespace memberpos::device {

namespace {

struct LineSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Needs exactly four parts; spaces around them and the case of the parity letter do not matter.
// "19200, E, 7, 2" gives 19200 baud, even parity, 7 data bits and two stop bits. One bad part
// rejects the whole text.
std::optional<LineSettings> parseSettings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == u"n")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"e")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"o")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"m")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"s")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    // The enum's values are the bit counts themselves, so the range check above makes this cast
    // valid.
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

// A write to a device that takes no bytes (a printer held by its handshake) must not hang
// the counter.
constexpr int kWriteTimeoutMs = 2000;

} // namespace

namespace {

// The [serial] group of one install.ini, with what its file looked like when it was read.
struct PortMap {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    QHash<QString, QString> named; // port number as written -> device
};

// Two absent files count as the same, so a folder without install.ini is not parsed again on each
// call; `st` is compared only when the file is present.
bool sameFile(const PortMap& m, bool present, const struct stat& st)
{
    if (m.present != present)
        return false;
    return !present ||
           (m.device == st.st_dev && m.inode == st.st_ino && m.size == st.st_size &&
            m.modified.tv_sec == st.st_mtim.tv_sec && m.modified.tv_nsec == st.st_mtim.tv_nsec);
}

} // namespace

// Ports count from 1 but the ttyS devices from 0: port 3 without an entry gives /dev/ttyS2. An
// entry with an empty value falls back the same way, and a port below 1 gives an empty name.
QString serialDevice(int port, const QString& workDir)
{
    if (port < 1)
        return {};
    const QString ini =
        (workDir.isEmpty() ? QStringLiteral(".") : workDir) + QStringLiteral("/install.ini");
    // The pole display asks for its port on every line rung up: the file is read again
    // only when it is another file, or its size or time changed.
    static std::mutex lock;
    // One entry per ini path, shared by all callers for the life of the program, hence the lock.
    static QHash<QString, PortMap> maps;
    struct stat st {};
    // The file is examined before it is read. If it changes in between, the older stamp is kept
    // with the newer content, and the next call sees a difference and reads again.
    const bool present = ::stat(QFile::encodeName(ini).constData(), &st) == 0;
    const std::lock_guard<std::mutex> held(lock);
    PortMap& map = maps[ini];
    if (!sameFile(map, present, st)) {
        // Starting from an empty map drops the entries of a file that has vanished or lost some
        // lines.
        map = {};
        map.present = present;
        if (present) {
            map.device = st.st_dev;
            map.inode = st.st_ino;
            map.size = st.st_size;
            map.modified = st.st_mtim;
            QSettings settings(ini, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("serial"));
            for (const QString& key : settings.childKeys())
                map.named.insert(key, settings.value(key).toString().trimmed());
        }
    }
    const QString named = map.named.value(QString::number(port));
    return named.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : named;
}

Kvmscom::Kvmscom(QString workDir)
    : workDir_(std::move(workDir)), serial_(std::make_unique<QSerialPort>())
{
}

Kvmscom::~Kvmscom()
{
    if (serial_->isOpen())
        serial_->close();
}

bool Kvmscom::setCommPort(int port)
{
    if (portOpen())
        return fail(
            QStringLiteral("the port number cannot change while port %1 is open").arg(port_));
    port_ = port;
    return true;
}

// The text is checked before it is stored, so a refused one leaves the earlier setting in force.
bool Kvmscom::setSettings(const QString& settings)
{
    if (!parseSettings(settings))
        return fail(QStringLiteral("not a line setting: \"%1\"").arg(settings));
    settings_ = settings.trimmed();
    return !portOpen() || applyLine();
}

bool Kvmscom::portOpen() const
{
    return serial_->isOpen();
}

// Closing a closed port and opening an open one both succeed without doing anything.
bool Kvmscom::setPortOpen(bool open)
{
    if (!open) {
        if (serial_->isOpen())
            serial_->close();
        return true;
    }
    if (serial_->isOpen())
        return true;
    const QString device = serialDevice(port_, workDir_);
    if (device.isEmpty())
        return fail(QStringLiteral("no serial port %1").arg(port_));
    // A device that is not there fails the open anyway; asked first, it costs no lock
    // file written to disk and removed again (the pole display is sent to on every line).
    if (!QFileInfo::exists(device))
        return fail(QStringLiteral("%1: %2").arg(device, qt_error_string(ENOENT)));
    serial_->setPortName(device);
    if (!serial_->open(QIODevice::ReadWrite))
        return fail(QStringLiteral("%1: %2").arg(device, serial_->errorString()));
    // A line that cannot be set up closes the port again, so true means open with the stored
    // settings in force. applyLine has already copied the error text before the close.
    if (!applyLine()) {
        serial_->close();
        return false;
    }
    return true;
}

bool Kvmscom::applyLine()
{
    // The dereference relies on settings_ holding only text that parses, which setSettings checks
    // before storing.
    const LineSettings s = *parseSettings(settings_);
    const bool ok =
        serial_->setBaudRate(s.baud) && serial_->setParity(s.parity) &&
        serial_->setDataBits(s.dataBits) && serial_->setStopBits(s.stopBits) &&
        serial_->setFlowControl(handshaking_ == kHandshakeRtsCts ? QSerialPort::HardwareControl
                                                                 : QSerialPort::NoFlowControl);
    return ok || fail(QStringLiteral("%1: %2").arg(serial_->portName(), serial_->errorString()));
}

bool Kvmscom::setHandshaking(int mode)
{
    if (mode != kHandshakeNone && mode != kHandshakeRtsCts)
        return fail(QStringLiteral("no handshaking mode %1").arg(mode));
    handshaking_ = mode;
    return !portOpen() || applyLine();
}

bool Kvmscom::output(const QByteArray& bytes)
{
    if (!portOpen())
        return fail(QStringLiteral("port %1 is not open").arg(port_));
    if (serial_->write(bytes) != bytes.size())
        return fail(serial_->errorString());
    // write() only fills QSerialPort's buffer; this loop hands the bytes to the device, so a
    // caller may close the port straight afterwards. The timeout covers each wait, not the whole
    // output: a slow device that keeps taking bytes may need longer in total.
    while (serial_->bytesToWrite() > 0) {
        if (!serial_->waitForBytesWritten(kWriteTimeoutMs))
            return fail(QStringLiteral("%1: %2").arg(serial_->portName(), serial_->errorString()));
    }
    return true;
}

int Kvmscom::inBufferCount()
{
    if (!portOpen())
        return 0;
    // Bytes reach the read buffer only when the port is read; take what the line has.
    serial_->waitForReadyRead(0);
    return static_cast<int>(serial_->bytesAvailable());
}

// Takes what has arrived without waiting for more. With five bytes there and inputLen_ at 2, two
// are returned and three stay for the next call; 0 takes them all.
QByteArray Kvmscom::input()
{
    if (inBufferCount() == 0)
        return {};
    return inputLen_ == 0 ? serial_->readAll() : serial_->read(inputLen_);
}

bool Kvmscom::waitForInput(int msecs)
{
    if (!portOpen())
        return false;
    // Bytes already buffered must answer here, because waitForReadyRead waits for new ones and
    // could run out its time with data at hand.
    if (serial_->bytesAvailable() > 0)
        return true;
    return serial_->waitForReadyRead(msecs) || serial_->bytesAvailable() > 0;
}

bool Kvmscom::fail(const QString& reason)
{
    error_ = reason;
    return false;
}

// Refuses when the port is already open, since setCommPort then fails before anything else is
// touched. The handshake is switched off before opening so that the port opens without flow
// control, and the old mode returns whether or not the sending worked.
bool sendWithoutHandshake(Kvmscom& com, int port, const QByteArray& bytes)
{
    if (port <= 0 || !com.setCommPort(port))
        return false;
    const int handshaking = com.handshaking();
    com.setHandshaking(kHandshakeNone);
    bool sent = false;
    if (com.setPortOpen(true)) {
        sent = com.output(bytes);
        com.setPortOpen(false);
    }
    com.setHandshaking(handshaking);
    return sent;
}

// Figure "12.50" with lamp '2' gives ESC Q A, the five characters, CR, ESC s and '2': twelve
// bytes. The figure is neither checked nor padded here.
QByteArray disp8Frame(const QByteArray& figure, char lamp)
{
    QByteArray out("\x1BQA");
    out += figure;
    out += '\r';
    out += "\x1Bs";
    out += lamp;
    return out;
}

} // namespace memberpos::device
