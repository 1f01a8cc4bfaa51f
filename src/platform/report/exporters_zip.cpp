/*
 * Packs named byte blocks into a zip archive in memory and reads such an archive back. Writing
 * goes entry by entry: checksum, deflate or plain storing, local header and data, while the
 * matching central directory records gather in a second buffer that is appended at the end, before
 * a closing record. Reading starts from that closing record, walks the central directory, jumps to
 * each entry's data, unpacks it and compares the checksum. One bad entry rejects the whole
 * archive.
 */
#include "platform/report/exporters_zip.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace memberpos::report {

namespace {

void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// The caller must have checked that at + 1 lies inside the buffer. The uint8_t casts keep a char
// of 0x80 or more from being sign-extended. The low byte comes first: 34 12 gives 0x1234.
uint16_t get16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint32_t get32(const QByteArray& b, qsizetype at)
{
    return uint32_t(get16(b, at)) | (uint32_t(get16(b, at + 2)) << 16);
}

uint32_t crcOf(const QByteArray& data)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Raw deflate (no zlib header), as zip entries hold it.
QByteArray deflateRaw(const QByteArray& data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    QByteArray out;
    // deflateBound gives an upper limit for the packed size, so one deflate call with Z_FINISH can
    // complete without a loop; the buffer is cut to the real length afterwards.
    out.resize(qsizetype(deflateBound(&z, uLong(data.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // An empty result stands for failure, which zipArchive answers by storing the entry unpacked.
    return r == Z_STREAM_END ? out : QByteArray();
}

// The stream must both end properly and fill exactly the expected number of bytes, which comes
// from the central directory; otherwise the result is nullopt.
std::optional<QByteArray> inflateRaw(const char* data, qsizetype size, qsizetype expected)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray out;
    out.resize(expected);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    const auto produced = qsizetype(z.total_out);
    inflateEnd(&z);
    if (r != Z_STREAM_END || produced != expected)
        return std::nullopt;
    return out;
}

// 1980-01-01 00:00, so the same pages always give the same bytes.
constexpr uint16_t kDosTime = 0;
// Years since 1980 from bit 9 up, the month from bit 5, the day in the low five bits: 0, 1 and 1
// give 33.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

} // namespace

QByteArray zipArchive(const std::vector<ZipEntry>& entries)
{
    QByteArray out;
    QByteArray central;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const uint32_t crc = crcOf(e.data);
        QByteArray packed = deflateRaw(e.data);
        uint16_t method = 8;
        // Small or already compressed data can grow when deflated, so it is stored as it is. An
        // empty entry also lands here.
        if (packed.isEmpty() || packed.size() >= e.data.size()) {
            packed = e.data;
            method = 0;
        }
        // Taken before the local header is written, because the central record must point at the
        // header's first byte, not at the name or data.
        const auto offset = uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);     // version needed
        put16(out, 0x0800); // names in UTF-8
        put16(out, method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, uint32_t(packed.size()));
        put32(out, uint32_t(e.data.size()));
        put16(out, uint16_t(name.size()));
        put16(out, 0);
        out += name;
        out += packed;

        put32(central, 0x02014b50);
        put16(central, 20); // made by
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, method);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, uint32_t(packed.size()));
        put32(central, uint32_t(e.data.size()));
        put16(central, uint16_t(name.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += name;
    }
    const auto centralAt = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(entries.size()));
    put16(out, uint16_t(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

std::optional<std::vector<ZipEntry>> readZipArchive(const QByteArray& b, QString* error)
{
    auto fail = [&](const char* why) -> std::optional<std::vector<ZipEntry>> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (b.size() < 22)
        return fail("not a zip archive");
    qsizetype eocd = -1;
    // The closing record is 22 bytes plus a comment of up to 65535 bytes, so the search runs
    // backwards from the last place it can start. An archive from zipArchive has no comment and
    // matches on the first try.
    const qsizetype lowest = std::max<qsizetype>(0, b.size() - 22 - 65535);
    for (qsizetype i = b.size() - 22; i >= lowest; --i)
        if (get32(b, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return fail("not a zip archive");
    const int count = get16(b, eocd + 10);
    qsizetype at = get32(b, eocd + 16);
    std::vector<ZipEntry> entries;
    for (int n = 0; n < count; ++n) {
        if (at + 46 > b.size() || get32(b, at) != 0x02014b50)
            return fail("broken central directory");
        const uint16_t method = get16(b, at + 10);
        const uint32_t crc = get32(b, at + 16);
        const qsizetype packed = get32(b, at + 20);
        const qsizetype size = get32(b, at + 24);
        const int nameLen = get16(b, at + 28);
        const int extraLen = get16(b, at + 30);
        const int commentLen = get16(b, at + 32);
        const qsizetype local = get32(b, at + 42);
        if (at + 46 + nameLen > b.size())
            return fail("broken central directory");
        ZipEntry e;
        e.name = QString::fromUtf8(b.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        if (local + 30 > b.size() || get32(b, local) != 0x04034b50)
            return fail("broken entry header");
        // Name and extra lengths are read again from the local header, as its extra field may
        // differ in length from the central one. With an 8-byte name and no extra field the data
        // starts at local + 38.
        const qsizetype data = local + 30 + get16(b, local + 26) + get16(b, local + 28);
        if (data + packed > b.size())
            return fail("entry runs past the end");
        if (method == 0) {
            if (packed != size)
                return fail("broken stored entry");
            e.data = b.mid(data, size);
        } else if (method == 8) {
            auto inflated = inflateRaw(b.constData() + data, packed, size);
            if (!inflated)
                return fail("entry cannot be inflated");
            e.data = std::move(*inflated);
        } else {
            return fail("unknown compression");
        }
        if (crcOf(e.data) != crc)
            return fail("entry fails its checksum");
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace memberpos::report
