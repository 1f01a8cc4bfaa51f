/*
 * Reads a dBase table whole into memory, or writes one out, through shapelib's DBF calls. A read
 * locks the file, gathers its fields, checks that the required ones are present and of character
 * type, and only then decodes the records; the table is handed out once the last record has come
 * through. A write builds a second file in the target's folder, closes it so that its header is
 * complete, and renames it over the target, which is locked first if it exists. Both report
 * failure as a DbfProblem whose message is ready to show.
 */
#include "masters/dbf.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "masters/messages.h"
#include "platform/text/big5.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace memberpos::masters {

using core::rightTrimmed;

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The path takes the message's first place. The detail is put in only where a second place is
// left, since QString::arg warns when it has nothing to replace.
DbfProblem problem(DbfProblem::Kind kind, const core::Message& m, const QString& path,
                   const QString& detail = {})
{
    QString text = core::text(m).arg(shown(path));
    if (text.contains(QLatin1String("%2")))
        text = text.arg(detail);
    return {kind, text};
}

bool sameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// An advisory lock of the whole file on a descriptor of our own, held while the file is
// read or replaced: another program that has the file locked keeps it to itself. Open
// file description locks, so a second holder in this very process is refused too.
class FileLock {
public:
    // The open mode follows the lock: fcntl grants a write lock only on a descriptor open for
    // writing, and a read lock only on one open for reading.
    FileLock(const QString& path, bool write)
    {
        const QByteArray name = QFile::encodeName(path);
        fd_ = ::open(name.constData(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        struct flock fl;
        // Clearing the struct also sets l_pid to 0, which the open file description lock commands
        // require.
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = short(write ? F_WRLCK : F_RDLCK);
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0; // to the end, however long the file grows
        // F_OFD_SETLK answers at once instead of waiting. EAGAIN or EACCES means a conflicting
        // lock exists and sets held_; any other error is only kept in error_.
        if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            held_ = errno == EAGAIN || errno == EACCES;
            error_ = errno;
        }
    }
    ~FileLock()
    {
        // Closing the descriptor is also what gives the lock up, so the lock lasts as long as this
        // object.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, and drop the lock while the other
    // object still counts on it.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; } // another holder has it
    bool opened() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

// DBFClose also writes out pending records and the header, so for a file being created the end of
// the handle is what completes it.
struct DbfCloser {
    void operator()(DBFInfo* h) const
    {
        if (h)
            DBFClose(h);
    }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

} // namespace

// With duplicate names the first field wins.
int DbfTable::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, name))
            return int(i);
    return -1;
}

DbfRead readDbf(const QString& path, const std::vector<std::string>& characterFields)
{
    DbfRead out;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        out.problem = DbfProblem{DbfProblem::Kind::Missing, core::text(msg::dbfMissing)};
        return out;
    }
    // The lock stays until the function returns. It belongs to this descriptor, so shapelib
    // opening and closing the same file does not drop it, as it would an ordinary POSIX record
    // lock.
    FileLock lock(path, false);
    if (lock.held()) {
        out.problem = problem(DbfProblem::Kind::Held, msg::dbfHeld, path);
        return out;
    }
    if (!lock.opened()) {
        out.problem = problem(DbfProblem::Kind::NotTable, msg::dbfNotWritten, path,
                              QString::fromLocal8Bit(std::strerror(lock.error())));
        return out;
    }
    const QByteArray name = QFile::encodeName(path);
    DbfHandle h(DBFOpen(name.constData(), "rb"));
    if (!h) {
        out.problem = problem(DbfProblem::Kind::NotTable, msg::dbfNotTable, path);
        return out;
    }
    DbfTable table;
    // The header's language byte: shapelib reports it as "LDID/<n>".
    if (const char* cp = DBFGetCodePage(h.get()); cp && std::strncmp(cp, "LDID/", 5) == 0)
        table.languageDriver = std::atoi(cp + 5);
    const int fieldCount = DBFGetFieldCount(h.get());
    for (int i = 0; i < fieldCount; ++i) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(h.get(), i, fieldName, &width, &decimals);
        table.fields.push_back({fieldName, DBFGetNativeFieldType(h.get(), i), width, decimals});
    }
    // Checked before the first record is read, in the order the caller gave, so the problem names
    // the first field that fails.
    for (const std::string& wanted : characterFields) {
        const int at = table.fieldIndex(wanted);
        if (at < 0) {
            out.problem = problem(DbfProblem::Kind::MissingField, msg::dbfMissingField, path,
                                  QString::fromStdString(wanted));
            return out;
        }
        if (table.fields[std::size_t(at)].type != 'C') {
            out.problem = problem(DbfProblem::Kind::WrongType, msg::dbfWrongType, path,
                                  QString::fromStdString(wanted));
            return out;
        }
    }
    const int records = DBFGetRecordCount(h.get());
    table.rows.reserve(std::size_t(records));
    for (int r = 0; r < records; ++r) {
        // The raw record, so leading blanks and Big5 pairs reach us as the file holds them.
        const char* raw = DBFReadTuple(h.get(), r);
        if (!raw) {
            out.problem = problem(DbfProblem::Kind::NotTable, msg::dbfNotTable, path);
            return out;
        }
        // A dBase record starts with a one-byte deletion mark. The field offsets count it: fields
        // 10 and 8 bytes wide start at bytes 1 and 11.
        if (raw[0] == '*')
            continue; // marked deleted
        std::vector<QString> row;
        row.reserve(std::size_t(fieldCount));
        for (int i = 0; i < fieldCount; ++i) {
            // The view points into shapelib's record buffer, which the next read overwrites, so
            // the value is decoded into a QString of its own within this pass.
            const std::string_view bytes(raw + h->panFieldOffset[i],
                                         std::size_t(h->panFieldSize[i]));
            // A value ends at its first NUL if it has one; otherwise find gives npos and substr
            // keeps the full width.
            const std::size_t end = bytes.find('\0');
            const std::string_view value = bytes.substr(0, end);
            if (table.fields[std::size_t(i)].type == 'C')
                row.push_back(rightTrimmed(QString::fromStdString(text::fromBig5(value))));
            else
                row.push_back(QString::fromLatin1(value.data(), qsizetype(value.size())).trimmed());
        }
        table.rows.push_back(std::move(row));
    }
    // Set only here, so a return on the way carries a problem and no table.
    out.table = std::move(table);
    return out;
}

std::optional<DbfProblem> writeDbf(const QString& path, const std::vector<DbfField>& fields,
                                   const std::vector<std::vector<QString>>& rows)
{
    // For a target oaddr.dbf the new file is .oaddr-new.dbf in the same folder. Sharing the folder
    // keeps both on one file system, which rename needs.
    const QFileInfo target(path);
    // shapelib names what it creates "<base>.dbf" whatever the name given ends with.
    const QString temp = target.dir().filePath(QStringLiteral(".") + target.completeBaseName() +
                                               QStringLiteral("-new.dbf"));
    // The reason is built before the call, so removing the file cannot change the errno it
    // reports. The handle may still be open at that point; POSIX lets an open file be unlinked.
    auto failed = [&](const QString& reason) {
        QFile::remove(temp);
        return problem(DbfProblem::Kind::NotWritten, msg::dbfNotWritten, path, reason);
    };
    // A leftover of an interrupted run goes first.
    QFile::remove(temp);
    {
        const QByteArray name = QFile::encodeName(temp);
        // "LDID/120": the header's language byte for code page 950, no side .cpg file.
        DbfHandle h(DBFCreateEx(name.constData(), "LDID/120"));
        if (!h)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        for (const DbfField& f : fields) {
            if (DBFAddNativeFieldType(h.get(), f.name.c_str(), f.type, f.width, f.decimals) < 0)
                return failed(QString::fromStdString(f.name));
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int record = int(r);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const DbfField& f = fields[i];
                // A row shorter than the field list is filled up with empty values.
                const QString value = i < rows[r].size() ? rows[r][i] : QString();
                int ok = 0;
                if (f.type == 'C') {
                    // Cut before encoding, on a character boundary: three Chinese characters for a
                    // field of width 5 become two, which take 4 bytes, and no half character is
                    // stored.
                    const std::string bytes =
                        text::toBig5(text::big5Cut(value.toStdString(), std::size_t(f.width)));
                    ok = DBFWriteStringAttribute(h.get(), record, int(i), bytes.c_str());
                } else if (f.type == 'N' || f.type == 'F') {
                    ok = DBFWriteDoubleAttribute(h.get(), record, int(i), value.toDouble());
                } else {
                    QByteArray bytes = value.toLatin1().left(f.width);
                    // left() has already limited the size, so the pad count cannot go below zero.
                    // A one-letter value in a field of width 3 gains two blanks.
                    bytes.append(QByteArray(f.width - bytes.size(), ' '));
                    ok = DBFWriteAttributeDirectly(h.get(), record, int(i), bytes.data());
                }
                if (!ok)
                    return failed(QString::fromStdString(f.name));
            }
        }
    } // closing writes the header with the record count
    // A file of that name is replaced only while no other program holds it.
    std::optional<FileLock> lock;
    // The lock object is declared outside this block so that it still holds during the rename
    // below. With no target yet there is nothing to lock.
    if (target.exists()) {
        lock.emplace(path, true);
        if (lock->held()) {
            QFile::remove(temp);
            return problem(DbfProblem::Kind::Held, msg::dbfHeld, path);
        }
    }
    // The rename swaps the name in one step: whoever opens the path gets either the old file or
    // the finished new one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

} // namespace memberpos::masters
