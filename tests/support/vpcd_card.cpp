/*
 * Plays a MIFARE Classic 1K card for tests and carries reader commands to it by one of two routes.
 * On the first, a PC/SC service run as a child process loads a virtual reader driver, and a
 * background thread connects to that driver's port, reads framed messages and sends back the
 * card's answers. On the second, a link object passes commands to the card by direct call. Both
 * routes end in the same card object, whose mutex lets a test change the card while another thread
 * answers commands. The service has to be started before the card's thread is created, because
 * start() picks the port.
 */
#include "support/vpcd_card.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <winscard.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace memberpos::test {

namespace {

// Packs a status word high byte first, so 0x6A81 becomes the bytes 6A 81.
QByteArray sw(unsigned word)
{
    QByteArray out;
    out.append(char(word >> 8));
    out.append(char(word & 0xFF));
    return out;
}

// A stream socket may hand over fewer bytes than asked for, so this loops until the whole length
// has arrived. End of stream and a read error both give false; a length of 0 succeeds without
// reading.
bool readAll(int fd, char* into, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::read(fd, into, length);
        if (n <= 0)
            return false;
        into += n;
        length -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    size_t length = size_t(data.size());
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n <= 0)
            return false;
        p += n;
        length -= size_t(n);
    }
    return true;
}

// A sector has four blocks and the last one holds its keys: blocks 3, 7, 11 and so on up to 63.
bool isTrailer(int block)
{
    return block % 4 == 3;
}

} // namespace

// --- the card ---------------------------------------------------------------------

MifareClassicCard::MifareClassicCard(const QByteArray& uid) : uid_(uid)
{
    // Each block starts as 16 zero bytes, so a read returns a full block even before anything was
    // stored.
    blocks_.fill(QByteArray(16, '\0'));
    keys_.fill(kTransportKey);
}

void MifareClassicCard::setUid(const QByteArray& uid)
{
    std::lock_guard lock(mutex_);
    uid_ = uid;
}

QByteArray MifareClassicCard::uid() const
{
    std::lock_guard lock(mutex_);
    return uid_;
}

// Throws std::out_of_range for a sector outside 0 to 15; a negative one turns into a huge index
// and is caught as well. A sector that is already authenticated stays open after its key changes.
void MifareClassicCard::setSectorKey(int sector, const QByteArray& keyA)
{
    std::lock_guard lock(mutex_);
    keys_.at(size_t(sector)) = keyA;
}

QByteArray MifareClassicCard::block(int block) const
{
    std::lock_guard lock(mutex_);
    return blocks_.at(size_t(block));
}

// Writes past the card's protection: no authentication is needed, any block can be set, and
// writes() does not count it. The data is padded with zeros or cut to 16 bytes, so 5 bytes gain 11
// zeros.
void MifareClassicCard::setBlock(int block, const QByteArray& data)
{
    std::lock_guard lock(mutex_);
    blocks_.at(size_t(block)) = data.leftJustified(16, '\0', true);
}

int MifareClassicCard::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

// Only the session state goes; blocks, sector keys, UID and the write count survive, as they would
// on a card that lost power.
void MifareClassicCard::reset()
{
    std::lock_guard lock(mutex_);
    loadedKey_.clear();
    sector_ = -1;
}

QByteArray MifareClassicCard::atr()
{
    // The answer-to-reset a contactless reader makes up for a MIFARE Classic 1K.
    return QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");
}

// Handles one command laid out as class, instruction, two parameters, a length byte and data. The
// lock is held throughout, so a command sees the card either before or after a change made by the
// test. The expected order is load key, authenticate, then read or write within that sector.
QByteArray MifareClassicCard::answer(const QByteArray& c)
{
    std::lock_guard lock(mutex_);
    if (c.size() < 4)
        return sw(0x6700);
    const auto at = [&c](int i) { return quint8(c.at(i)); };
    if (at(0) != 0xFF)
        return sw(0x6E00);
    // A four-byte command has no length byte and counts as length 0. For a read this byte is the
    // length wanted back, so no data follows it and mid() yields an empty array.
    const int lc = c.size() > 4 ? at(4) : 0;
    const QByteArray data = c.mid(5, lc);
    switch (at(1)) {
    case 0xCA: // get data: the UID
        if (at(2) != 0x00)
            return sw(0x6A81);
        return uid_ + sw(0x9000);
    case 0x82: // load key into the reader
        // Both sizes are checked because mid() returns less than the announced length when the
        // command was cut short.
        if (lc != 6 || data.size() != 6)
            return sw(0x6700);
        loadedKey_ = data;
        return sw(0x9000);
    case 0x86: { // general authenticate: 01 00 block keytype keyslot
        if (lc != 5 || data.size() != 5)
            return sw(0x6700);
        const int block = quint8(data.at(2));
        const bool keyA = quint8(data.at(3)) == 0x60;
        // The open sector is closed before the key is compared, so a failed attempt also ends an
        // earlier authentication.
        sector_ = -1;
        // The range test comes first, which keeps the key lookup within bounds. Block 9 is checked
        // against the key of sector 9 / 4 = 2.
        if (block >= kBlocks || !keyA || loadedKey_.isEmpty() ||
            loadedKey_ != keys_.at(size_t(block / 4)))
            return sw(0x6300);
        sector_ = block / 4;
        return sw(0x9000);
    }
    case 0xB0: { // read binary
        const int block = at(3);
        // With no sector open, sector_ is -1 and matches no block, so reads are refused until an
        // authentication succeeds.
        if (block >= kBlocks || sector_ != block / 4)
            return sw(0x6982);
        return blocks_.at(size_t(block)) + sw(0x9000);
    }
    case 0xD6: { // update binary
        const int block = at(3);
        if (block >= kBlocks || sector_ != block / 4)
            return sw(0x6982);
        if (lc != 16 || data.size() != 16)
            return sw(0x6700);
        if (block == 0 || isTrailer(block))
            return sw(0x6986); // the maker's block and the trailers are left alone here
        blocks_.at(size_t(block)) = data;
        ++writes_;
        return sw(0x9000);
    }
    default:
        return sw(0x6D00);
    }
}

// --- the card in vpcd's field -------------------------------------------------------

VpcdCard::VpcdCard(MifareClassicCard& card, quint16 port)
    : card_(card), port_(port), thread_([this] { run(); })
{
}

// The flag is set under the mutex so the thread cannot miss it between testing its condition and
// going to sleep. The join must finish before the members go, since run() uses them, and the card
// must outlive this object because it is held by reference.
VpcdCard::~VpcdCard()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Only records the wish and wakes the thread, which makes the connection later; a test that needs
// the card to be visible has to wait for it separately.
void VpcdCard::insert()
{
    {
        std::lock_guard lock(mutex_);
        inField_ = true;
    }
    changed_.notify_all();
}

void VpcdCard::remove()
{
    {
        std::lock_guard lock(mutex_);
        inField_ = false;
    }
    changed_.notify_all();
}

// Body of the background thread and sole owner of the socket. Each turn first looks at the flags
// under the lock, then connects if needed, then serves at most one message; the lock is not held
// during socket work, so insert() and remove() do not wait for the driver.
void VpcdCard::run()
{
    int fd = -1;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_)
                break;
            if (!inField_) {
                if (fd >= 0) {
                    ::close(fd);
                    fd = -1;
                }
                changed_.wait(lock, [this] { return stop_ || inField_; });
                continue;
            }
        }
        if (fd < 0) {
            fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port_);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                ::close(fd);
                fd = -1;
                // The driver may not be listening yet, so the connection is tried again after 20
                // ms, or sooner when a flag changes. An early wake-up does no harm, as the loop
                // tests the flags again.
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
        }
        // The 20 ms limit bounds how long a quiet connection delays noticing remove() or the stop
        // flag. A closed connection also ends the poll; serve() then fails, and the next turn
        // reconnects if the card is still in the field.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && !serve(fd)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd >= 0)
        ::close(fd);
}

bool VpcdCard::serve(int fd)
{
    unsigned char head[2];
    if (!readAll(fd, reinterpret_cast<char*>(head), 2))
        return false;
    // The length is big-endian: 00 05 announces 5 bytes, 01 02 announces 258.
    const size_t length = (size_t(head[0]) << 8) | head[1];
    QByteArray message(int(length), '\0');
    if (!readAll(fd, message.data(), length))
        return false;
    QByteArray reply;
    // A single byte is a control code. The power and reset codes get no reply, so they return
    // before the framing below; only the request for the answer to reset is answered.
    if (length == 1) {
        switch (quint8(message.at(0))) {
        case 0x00: // power off
        case 0x01: // power on
        case 0x02: // reset
            card_.reset();
            return true;
        case 0x04: // the answer to reset
            reply = MifareClassicCard::atr();
            break;
        default:
            return true;
        }
    } else {
        reply = card_.answer(message);
    }
    QByteArray framed;
    framed.append(char(reply.size() >> 8));
    framed.append(char(reply.size() & 0xFF));
    framed.append(reply);
    return writeAll(fd, framed);
}

// --- the private PC/SC service ------------------------------------------------------

QString PrivatePcscd::socketFolder()
{
    // The client library takes the socket's name once per process, so the folder is the
    // process's for its lifetime; the services of its tests come and go inside it.
    static const QString folder = [] {
        const QString dir =
            QDir::temp().filePath(QStringLiteral("memberpos-pcsc-%1").arg(::getpid()));
        QDir().mkpath(dir);
        ::setenv("PCSCLITE_CSOCK_NAME", qPrintable(dir + QStringLiteral("/pcscd.comm")), 1);
        // std::atexit takes a plain function, so the lambda captures nothing and builds the path
        // again from the process id.
        std::atexit([] {
            QDir(QDir::temp().filePath(QStringLiteral("memberpos-pcsc-%1").arg(::getpid())))
                .removeRecursively();
        });
        return dir;
    }();
    return folder;
}

PrivatePcscd::PrivatePcscd()
{
    // Sets the socket variable before this object makes its first call into the PC/SC client
    // library.
    socketFolder();
}

PrivatePcscd::~PrivatePcscd()
{
    stop();
}

bool PrivatePcscd::running() const
{
    return process_.state() != QProcess::NotRunning;
}

bool PrivatePcscd::start(QString* why)
{
    const QString folder = socketFolder();
    // Files left by an earlier service in this folder are removed, so they cannot be taken for
    // those of the new one.
    QFile::remove(folder + QStringLiteral("/pcscd.comm"));
    QFile::remove(folder + QStringLiteral("/pcscd.pid"));
    // Two free ports side by side: the driver opens one per slot.
    for (int tries = 0; tries < 50 && port_ == 0; ++tries) {
        // Both listeners close at the end of each try, which frees the pair for the driver. Port
        // 65535 is passed over because it has no neighbour above it. A port found by an earlier
        // start() is kept, as the loop runs only while port_ is 0.
        QTcpServer a, b;
        if (!a.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 p = a.serverPort();
        if (p < 65535 && b.listen(QHostAddress::LocalHost, quint16(p + 1)))
            port_ = p;
    }
    const QString conf = folder + QStringLiteral("/conf");
    QDir().mkpath(conf);
    QFile readers(conf + QStringLiteral("/vpcd"));
    if (port_ == 0 || !readers.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("no free port or reader configuration");
        return false;
    }
    readers.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\n"
                                 "DEVICENAME   /dev/null:%1\n"
                                 "LIBPATH      /usr/lib/pcsc/drivers/serial/libifdvpcd.so\n"
                                 "CHANNELID    %1\n")
                      .arg(port_)
                      .toUtf8());
    readers.close();
    // The service always makes its socket in its fixed run folder: it runs in a mount
    // namespace of its own where that folder is this process's socket folder.
    QStringList args;
    // Mounting needs root rights; -r maps an ordinary user to root inside a new user namespace.
    if (::geteuid() != 0)
        args << QStringLiteral("-r");
    // The shell receives the folder as $0 and the configuration as $1, so the paths need no
    // quoting in the script. Private propagation keeps the bind mount out of the machine's own
    // view, and exec puts the service in the shell's place, so process_ controls the service
    // itself.
    args << QStringLiteral("-m") << QStringLiteral("--propagation") << QStringLiteral("private")
         << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
         << QStringLiteral("mkdir -p /run/pcscd && mount --bind \"$0\" /run/pcscd && "
                           "exec pcscd -f -c \"$1\"")
         << folder << conf;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("unshare"), args);
    if (!process_.waitForStarted(5000)) {
        *why = QStringLiteral("unshare cannot be started: ") + process_.errorString();
        return false;
    }
    // A started process is not yet a usable service, so this waits up to 15 seconds for a reader
    // to be listed and gives up early if the process ends.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (process_.state() == QProcess::NotRunning) {
            *why = QStringLiteral("the PC/SC service ended: ") +
                   QString::fromLocal8Bit(process_.readAll());
            return false;
        }
        if (!device::pcscReaders().isEmpty())
            return true;
        // Serves as the pause between polls, and also lets QProcess notice that the child has
        // ended.
        process_.waitForFinished(20);
    }
    *why = QStringLiteral("the PC/SC service lists no reader: ") +
           QString::fromLocal8Bit(process_.readAll());
    stop();
    return false;
}

void PrivatePcscd::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills only after 5 seconds without an exit.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Watches the first listed reader for up to 15 seconds. False covers a missing service, no reader,
// a failed call and a state that was not reached in time.
bool PrivatePcscd::waitForCard(bool present)
{
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    const QStringList readers = device::pcscReaders();
    bool reached = false;
    if (!readers.isEmpty()) {
        const QByteArray name = readers.first().toUtf8();
        SCARD_READERSTATE state{};
        state.szReader = name.constData();
        // An unaware state makes the first call report the current situation at once, so a card
        // that is already in place is seen without waiting for a change.
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const LONG rv = SCardGetStatusChange(context, 200, &state, 1);
            if (rv == SCARD_S_SUCCESS || rv == LONG(SCARD_E_TIMEOUT)) {
                const bool now = (state.dwEventState & SCARD_STATE_PRESENT) != 0;
                if (now == present) {
                    reached = true;
                    break;
                }
                // Handing back the state just seen makes the next call block until something
                // differs from it; the changed bit is only a result and is taken out.
                state.dwCurrentState = state.dwEventState & ~DWORD(SCARD_STATE_CHANGED);
            } else {
                break;
            }
        }
    }
    SCardReleaseContext(context);
    return reached;
}

// --- the card straight behind the interface -----------------------------------------

namespace {

// Holds references to the card and both flags, so all three must outlive the link. The flags are
// read anew on each use, which lets a test flip them while a link exists.
class ScriptedLink : public device::CardLink {
public:
    ScriptedLink(MifareClassicCard& card, const std::atomic<bool>& inField,
                 const std::atomic<bool>& readerGone)
        : card_(card), inField_(inField), readerGone_(readerGone)
    {
    }
    // An absent reader is an error, whereas an empty field is an ordinary false. Each successful
    // connection resets the card, so the key must be loaded and the sector authenticated again.
    bool connect() override
    {
        if (readerGone_)
            throw device::CardReaderError(device::CardReaderError::Kind::Unavailable,
                                          "no card reader is connected");
        if (!inField_)
            return false;
        card_.reset();
        return true;
    }
    QByteArray transmit(const QByteArray& command) override
    {
        // Tested for each command, so a card taken away in the middle of an exchange fails at the
        // next one.
        if (!inField_)
            throw device::CardReaderError(device::CardReaderError::Kind::NoCard,
                                          "the card left the field");
        return card_.answer(command);
    }
    void disconnect() override {}

private:
    MifareClassicCard& card_;
    const std::atomic<bool>& inField_;
    const std::atomic<bool>& readerGone_;
};

} // namespace

std::unique_ptr<device::CardLink> scriptedCardLink(MifareClassicCard& card,
                                                   const std::atomic<bool>& inField,
                                                   const std::atomic<bool>& readerGone)
{
    return std::make_unique<ScriptedLink>(card, inField, readerGone);
}

} // namespace memberpos::test
