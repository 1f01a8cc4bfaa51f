#pragma once
// The zip container of the word-processor documents and of the program's own page files:
// entries deflated with zlib, read back with their checksums verified.
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace memberpos::report {

struct ZipEntry {
    QString name; // path inside the archive, '/' separated
    QByteArray data;
};

// The archive's bytes.
QByteArray zipArchive(const std::vector<ZipEntry>& entries);

// The entries of an archive; nullopt when it is not a zip this reader understands
// (stored or deflated entries) or an entry fails its checksum. `error` says why.
std::optional<std::vector<ZipEntry>> readZipArchive(const QByteArray& bytes,
                                                    QString* error = nullptr);

} // namespace memberpos::report
