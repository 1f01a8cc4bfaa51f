#include "sync/tablefix.h"

#include "core/msgbox.h"
#include "sync/messages.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memberpos::sync {

namespace {

// An open file descriptor, closed on scope exit.
class RawFile {
public:
    explicit RawFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        error_ = fd_ < 0 ? errno : 0;
    }
    ~RawFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    std::int64_t size() const
    {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? std::int64_t(st.st_size) : 0;
    }
    // Up to `count` bytes from `offset`; fewer at the end of the file.
    QByteArray read(std::int64_t offset, int count) const
    {
        QByteArray out(count, '\0');
        const ssize_t n = ::pread(fd_, out.data(), std::size_t(count), off_t(offset));
        out.resize(n > 0 ? qsizetype(n) : 0);
        return out;
    }
    bool write(std::int64_t offset, const QByteArray& bytes)
    {
        return ::pwrite(fd_, bytes.constData(), std::size_t(bytes.size()), off_t(offset)) ==
               ssize_t(bytes.size());
    }
    bool flush() { return ::fsync(fd_) == 0; }

private:
    int fd_;
    int error_;
};

QByteArray littleEndian32(std::uint32_t n)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((n >> (8 * i)) & 0xFF);
    return out;
}

std::uint32_t readLittleEndian32(const QByteArray& header, int offset)
{
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | (offset + i < header.size() ? std::uint8_t(header[offset + i]) : 0u);
    return n;
}

TableChooser& chooser()
{
    static TableChooser c;
    return c;
}

// The copy beside the file: a three-letter extension is replaced by .FIX ("ctm.dbf" gives
// "ctm.FIX"); a name without one gets .FIX added, so the copy never lands under another
// name of the folder.
QString fixCopyPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().size() == 3 && info.fileName().size() > 4)
        return path.left(path.size() - 4) + QStringLiteral(".FIX");
    return path + QStringLiteral(".FIX");
}

} // namespace

QByteArray Dec2Word(int n)
{
    QByteArray out(2, '\0');
    out[0] = char(n % 256);
    out[1] = char((n / 256) % 256);
    return out;
}

int Word2Dec(const QByteArray& bytes)
{
    const int lo = bytes.size() > 0 ? std::uint8_t(bytes[0]) : 0;
    const int hi = bytes.size() > 1 ? std::uint8_t(bytes[1]) : 0;
    return lo + 256 * hi;
}

std::uint64_t UnMSBLSB(const QByteArray& bytes)
{
    std::uint64_t n = 0;
    for (const char b : bytes)
        n = (n << 8) | std::uint8_t(b);
    return n;
}

QByteArray ToMSBLSB(std::uint64_t n, int count)
{
    if (count < 1)
        count = 1;
    QByteArray out(count, '\0');
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char(n & 0xFF);
        n >>= 8;
    }
    return out;
}

bool isTableTypeByte(unsigned char type)
{
    switch (type) {
    case 0x02:
    case 0x03:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

int openFailureCode(int posixErrno)
{
    switch (posixErrno) {
    case ENOENT:
        return -2;
    case ENOTDIR:
        return -3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return -5;
    case EBUSY:
    case ETXTBSY:
        return -32;
    default:
        return -31;
    }
}

int UFIXDBF(const QString& fileName)
{
    RawFile file(fileName);
    if (!file.isOpen())
        return openFailureCode(file.error());
    const std::int64_t size = file.size();
    if (size <= 64)
        return kFixTooSmall;
    const QByteArray header = file.read(0, 32);
    const auto type = std::uint8_t(header[0]);
    const std::uint32_t stored = readLittleEndian32(header, 4);
    const int headerLength = Word2Dec(header.mid(8, 2));
    const int recordLength = Word2Dec(header.mid(10, 2));
    if (!isTableTypeByte(type))
        return kFixBadType;
    // A record length of 0 would leave the count undefined: such a header is as unusable
    // as a header length out of range.
    if (headerLength > size || headerLength <= 64 || recordLength == 0)
        return kFixBadHeader;
    const auto implied = std::uint32_t((size - headerLength) / recordLength);
    if (implied == stored)
        return 0;
    if (!file.write(4, littleEndian32(implied)))
        return openFailureCode(errno);
    return type;
}

int UFIXFPT(const QString& fileName)
{
    RawFile file(fileName);
    if (!file.isOpen())
        return openFailureCode(file.error());
    const QByteArray header = file.read(0, 8).leftJustified(8, '\0');
    const QByteArray blockBytes = header.mid(6, 2);
    std::uint64_t blockSize = UnMSBLSB(blockBytes);
    if (blockSize == 0)
        blockSize = 1;
    const std::uint64_t next = std::uint64_t(file.size()) / blockSize;
    const QByteArray rewritten = ToMSBLSB(next, 4) + QByteArray(2, '\0') + blockBytes;
    if (!file.write(0, rewritten))
        return openFailureCode(errno);
    return 0;
}

void setTableChooser(TableChooser c)
{
    chooser() = std::move(c);
}

int FixTable(const QString& fileName, int backup, int display)
{
    QString path = fileName;
    if (path.isEmpty() && chooser())
        path = chooser()();
    if (path.isEmpty())
        return -1;
    const bool show = display == 1;
    if (backup == 1) {
        const QString copy = fixCopyPath(path);
        QFile::remove(copy);
        // No repair without the copy that was asked for.
        if (!QFile::copy(path, copy)) {
            if (show)
                core::msgbox(core::text(msg::tableOpenError));
            return -2;
        }
    }
    RawFile file(path);
    if (!file.isOpen()) {
        if (show)
            core::msgbox(core::text(msg::tableOpenError));
        return -2;
    }
    if (show)
        core::msgbox(core::text(msg::fixStart));
    int repairs = 0;
    const std::int64_t size = file.size();
    const QByteArray header = file.read(0, 32);
    if (!header.isEmpty() && !isTableTypeByte(std::uint8_t(header[0]))) {
        if (file.write(0, QByteArray(1, char(0x30))))
            ++repairs;
    }
    const int headerLength = Word2Dec(header.mid(8, 2));
    const int recordLength = Word2Dec(header.mid(10, 2));
    const std::uint32_t stored = readLittleEndian32(header, 4);
    // Without a record length no count follows from the size: the count is left alone.
    if (recordLength > 0) {
        const std::uint32_t implied =
            size <= headerLength ? 0u : std::uint32_t((size - headerLength) / recordLength);
        if (implied != stored) {
            if (show)
                core::msgbox(core::text(msg::fixCountRepaired));
            if (file.write(4, littleEndian32(implied)) && file.flush())
                ++repairs;
        } else if (show) {
            core::msgbox(core::text(msg::fixCountNormal));
        }
    }
    if (show) {
        if (repairs == 0)
            core::msgbox(core::text(msg::fixNothing));
        else
            core::msgbox(core::text(msg::fixDone).arg(repairs, 5));
    }
    return repairs;
}

} // namespace memberpos::sync
