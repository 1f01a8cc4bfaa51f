#include "sync/tablefix.h"

#include "core/msgbox.h"
#include "sync/messages.h"

#include <QDir>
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

// The copy beside a table file: a three-letter extension is replaced by .FIX ("ctm.dbf"
// gives "ctm.FIX"); a name without one gets .FIX added, so the copy never lands under
// another name of the folder.
QString fixCopyPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().size() == 3 && info.fileName().size() > 4)
        return path.left(path.size() - 4) + QStringLiteral(".FIX");
    return path + QStringLiteral(".FIX");
}

// The copy beside a memo file keeps the whole name, so it never replaces the copy of the
// table the memo file belongs to.
QString memoCopyPath(const QString& path)
{
    return path + QStringLiteral(".FIX");
}

// Copies the file as it is now to `copy`, replacing an earlier copy.
bool keepCopy(const QString& path, const QString& copy)
{
    QFile::remove(copy);
    return QFile::copy(path, copy);
}

// What a table file's head holds.
struct TableShape {
    unsigned char type = 0;
    std::uint32_t stored = 0;
    int headerLength = 0;
    int recordLength = 0;
};

// Reads the head of a table file and tells whether the bytes are one: 0 when they are,
// kFixTooSmall for a file too short for a header with one field, kFixBadHeader when the
// header length leaves the 32-byte head or the file, when the field descriptors are not
// closed by 0x0D inside the header, or when the record length is not the deletion mark
// and the field widths (a character field may keep the high byte of a wide width in its
// decimals byte). The type byte is left to the caller.
int readTableShape(const RawFile& file, std::int64_t size, TableShape& shape)
{
    if (size <= 64)
        return kFixTooSmall;
    const QByteArray head = file.read(0, 32);
    if (head.size() < 32)
        return kFixTooSmall;
    shape.type = std::uint8_t(head[0]);
    shape.stored = readLittleEndian32(head, 4);
    shape.headerLength = Word2Dec(head.mid(8, 2));
    shape.recordLength = Word2Dec(head.mid(10, 2));
    if (shape.headerLength > size || shape.headerLength <= 64 || shape.recordLength == 0)
        return kFixBadHeader;
    const QByteArray header = file.read(0, shape.headerLength);
    if (header.size() < shape.headerLength)
        return kFixBadHeader;
    int fields = 0;
    int widths = 1;
    int wideWidths = 1;
    bool closed = false;
    for (int at = 32; at < shape.headerLength; at += 32) {
        if (std::uint8_t(header[at]) == 0x0D) {
            closed = true;
            break;
        }
        if (at + 32 > shape.headerLength)
            break;
        const int width = std::uint8_t(header[at + 16]);
        widths += width;
        wideWidths += header[at + 11] == 'C' ? width + 256 * std::uint8_t(header[at + 17]) : width;
        ++fields;
    }
    if (!closed || fields == 0 ||
        (shape.recordLength != widths && shape.recordLength != wideWidths))
        return kFixBadHeader;
    return 0;
}

// The memo header block, whatever the block size.
constexpr std::int64_t kMemoHeaderBytes = 512;

// Tells whether the file's bytes are a memo file's: its header block whole, a block size
// within the file, and, when the file goes on past its header, a first block that starts
// as a memo block does (its type 0, 1 or 2 and its length within the file). 0 when they
// are, else kFixTooSmall or kFixBadHeader.
int checkMemoShape(const RawFile& file, std::int64_t size, std::uint64_t blockSize)
{
    if (size < kMemoHeaderBytes)
        return kFixTooSmall;
    if (blockSize > std::uint64_t(size))
        return kFixBadHeader;
    const auto block = std::int64_t(blockSize);
    const std::int64_t first = (kMemoHeaderBytes + block - 1) / block * block;
    if (first + 8 > size)
        return 0;
    const QByteArray start = file.read(first, 8);
    const std::uint64_t type = UnMSBLSB(start.left(4));
    const std::uint64_t length = UnMSBLSB(start.mid(4, 4));
    if (type > 2 || std::uint64_t(first) + 8 + length > std::uint64_t(size))
        return kFixBadHeader;
    return 0;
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
    TableShape shape;
    const int refused = readTableShape(file, size, shape);
    if (refused == kFixTooSmall)
        return kFixTooSmall;
    if (!isTableTypeByte(shape.type))
        return kFixBadType;
    if (refused != 0)
        return refused;
    const auto implied = std::uint32_t((size - shape.headerLength) / shape.recordLength);
    if (implied == shape.stored)
        return 0;
    if (!keepCopy(fileName, fixCopyPath(fileName)))
        return kFixNoCopy;
    if (!file.write(4, littleEndian32(implied)))
        return openFailureCode(errno);
    return shape.type;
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
    const std::int64_t size = file.size();
    if (const int refused = checkMemoShape(file, size, blockSize); refused != 0)
        return refused;
    const std::uint64_t next = std::uint64_t(size) / blockSize;
    const QByteArray rewritten = ToMSBLSB(next, 4) + QByteArray(2, '\0') + blockBytes;
    if (rewritten == header)
        return 0;
    if (!keepCopy(fileName, memoCopyPath(fileName)))
        return kFixNoCopy;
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
    RawFile file(path);
    if (!file.isOpen()) {
        if (show)
            core::msgbox(core::text(msg::tableOpenError));
        return -2;
    }
    const std::int64_t size = file.size();
    TableShape shape;
    // Only a table file is mended: the bytes of any other file stay as they are.
    if (const int refused = readTableShape(file, size, shape); refused != 0) {
        if (show)
            core::msgbox(core::text(msg::fixNotATable).arg(QDir::toNativeSeparators(path)));
        return refused;
    }
    const QString copy = fixCopyPath(path);
    // No byte changes before the original is kept.
    bool copied = false;
    const auto keepOriginal = [&] {
        if (!copied && !keepCopy(path, copy)) {
            if (show)
                core::msgbox(core::text(msg::fixNoCopy).arg(QDir::toNativeSeparators(copy)));
            return false;
        }
        copied = true;
        return true;
    };
    if (backup == 1 && !keepOriginal())
        return kFixNoCopy;
    if (show)
        core::msgbox(core::text(msg::fixStart));
    int repairs = 0;
    if (!isTableTypeByte(shape.type)) {
        if (!keepOriginal())
            return kFixNoCopy;
        if (file.write(0, QByteArray(1, char(0x30))))
            ++repairs;
    }
    const auto implied = std::uint32_t((size - shape.headerLength) / shape.recordLength);
    if (implied != shape.stored) {
        if (!keepOriginal())
            return kFixNoCopy;
        if (show)
            core::msgbox(core::text(msg::fixCountRepaired));
        if (file.write(4, littleEndian32(implied)) && file.flush())
            ++repairs;
    } else if (show) {
        core::msgbox(core::text(msg::fixCountNormal));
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
