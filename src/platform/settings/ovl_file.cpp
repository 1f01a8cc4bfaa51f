// Settings file format ("saved variables"), version 1
// ---------------------------------------------------
// UTF-8 text, one item per line (LF or CRLF):
//
//   memberpos-ovl 1                      first line: magic word and format version
//   # any comment                        ignored, as are blank lines
//   <name> <type> <value>                one variable
//   end                                  last line: the file is complete
//
// <name> is a letter or '_' followed by letters, digits or '_'. Names compare without
// regard to case. <type> and <value>, separated by single blanks:
//
//   C "text"      text in double quotes; \\ \" \n \r \t are the only escapes, every
//                 other character (blanks at the end included) is taken as it stands
//   N 12.5        number, C locale, optional sign and exponent
//   D 2024-01-05  date; "D -" is the blank date
//   L T / L F     logical
//
// A file without the first line, with a line of any other shape, with bytes that are
// not UTF-8, or without the closing "end" (a cut-off file) is corrupt as a whole:
// nothing of it is taken.
#include "platform/settings/ovl_file.h"

#include "platform/settings/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memberpos::settings {

namespace {

constexpr char kMagic[] = "memberpos-ovl";
constexpr int kVersion = 1;

// Letters and digits are tested as plain ASCII ranges, so an accented letter is refused. A digit
// may stand from the second character on: "a1" passes, "1a" does not. The empty name fails as
// well; the parser meets one in a line that begins with a blank.
bool validName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

// Writes text in the form unquote() reads back. A line feed has to be escaped because the parser
// cuts the file at line feeds before it looks at any quotes, and a bare double quote inside the
// text would be refused on reading.
QString quote(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

// Takes the value with its quotes. On false the reason is in "why", and "out" may already hold the
// characters read before the bad one, so a caller must not use it.
bool unquote(QStringView in, QString* out, QString* why)
{
    // The size test keeps a single double quote from counting as both the opening and the closing
    // one. Two quotes with nothing between them are the empty text.
    if (in.size() < 2 || in.front() != u'"' || in.back() != u'"') {
        *why = QStringLiteral("text value not in double quotes");
        return false;
    }
    out->clear();
    for (qsizetype i = 1; i + 1 < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == u'"') {
            *why = QStringLiteral("unescaped double quote in text");
            return false;
        }
        if (c != u'\\') {
            *out += c;
            continue;
        }
        // The escaped character must lie before the closing quote. In the four characters "a\" the
        // backslash is at index 2 and 2 + 2 reaches the size, so the last quote belongs to the
        // escape and nothing closes the text.
        if (i + 2 >= in.size()) {
            *why = QStringLiteral("text ends with a backslash");
            return false;
        }
        // The index moves on to the escaped character here and the loop then steps past it, so an
        // escaped quote or backslash is not looked at a second time as a bare one.
        switch (in.at(++i).unicode()) {
        case '\\':
            *out += u'\\';
            break;
        case '"':
            *out += u'"';
            break;
        case 'n':
            *out += u'\n';
            break;
        case 'r':
            *out += u'\r';
            break;
        case 't':
            *out += u'\t';
            break;
        default:
            *why = QStringLiteral("unknown escape in text");
            return false;
        }
    }
    return true;
}

QString lineError(int line, const QString& why)
{
    return QStringLiteral("line %1: %2").arg(line).arg(why);
}

} // namespace

// Goes through the lines in three stages: the header, the items, and what follows the end line. It
// returns at the first bad line with the variables read so far still in the result; parseOvl()
// drops them. The ok flag is set at the very end, so each early return counts as a failure.
static OvlParse parseLines(const QByteArray& bytes)
{
    OvlParse result;
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        result.error = QStringLiteral("not UTF-8 text");
        return result;
    }
    // The views taken in the loop point into these strings, so the list must stay alive and
    // unchanged until the loop is done.
    QStringList lines = text.split(u'\n');
    bool header = false;
    bool ended = false;
    for (int n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNo = n + 1;
        // A file that closes with a line feed leaves one empty piece after the split, so blank
        // lines must pass here. Anything else after the end line, even a comment, makes the file
        // corrupt.
        if (ended) {
            if (!line.trimmed().isEmpty()) {
                result.error = lineError(lineNo, QStringLiteral("text after the end line"));
                return result;
            }
            continue;
        }
        // Tested before blank lines and comments are skipped, so the header has to be the very
        // first line. It must split into exactly two parts: a blank at its end would make a third
        // and the file would be refused.
        if (!header) {
            const auto parts = line.split(u' ');
            if (parts.size() != 2 || parts[0] != QLatin1String(kMagic)) {
                result.error = lineError(lineNo, QStringLiteral("not a settings file"));
                return result;
            }
            bool ok = false;
            const int version = parts[1].toInt(&ok);
            if (!ok || version != kVersion) {
                result.error =
                    lineError(lineNo, QStringLiteral("unknown format version %1").arg(parts[1]));
                return result;
            }
            header = true;
            continue;
        }
        // A comment needs its # in the first column. The line " # x" has blanks at 0 and 2, so it
        // passes the shape test below and then fails for its empty name.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == u"end") {
            ended = true;
            continue;
        }
        const qsizetype sp1 = line.indexOf(u' ');
        const qsizetype sp2 = sp1 < 0 ? -1 : line.indexOf(u' ', sp1 + 1);
        // The type is exactly one character wide: in "nRate N 12.5" the blanks are at 5 and 7.
        // With fewer than two blanks sp2 is -1. Later blanks are left in the value, which a text
        // needs.
        if (sp2 < 0 || sp2 != sp1 + 2) {
            result.error = lineError(lineNo, QStringLiteral("expected <name> <type> <value>"));
            return result;
        }
        const QStringView name = line.left(sp1);
        const QChar type = line.at(sp1 + 1);
        const QStringView value = line.mid(sp2 + 1);
        if (!validName(name)) {
            result.error = lineError(lineNo, QStringLiteral("bad variable name"));
            return result;
        }
        OvlVariable var{name.toString(), QString()};
        QString why;
        switch (type.unicode()) {
        case 'C': {
            QString s;
            if (!unquote(value, &s, &why)) {
                result.error = lineError(lineNo, why);
                return result;
            }
            var.value = s;
            break;
        }
        case 'N': {
            bool ok = false;
            const double d = value.toString().toDouble(&ok); // C locale
            // The conversion alone is too lenient: it passes over blanks around a number and reads
            // "inf" and "nan". With two blanks after the N the value is " 5", which converts but
            // is refused here.
            if (!ok || value.contains(u' ') || !std::isfinite(d)) {
                result.error = lineError(lineNo, QStringLiteral("bad number"));
                return result;
            }
            var.value = d;
            break;
        }
        case 'D': {
            // The blank date has to be taken before the conversion, because the validity test
            // below refuses an invalid QDate, which is just how a blank date is held.
            if (value == u"-") {
                var.value = QDate();
                break;
            }
            const QDate d = QDate::fromString(value.toString(), Qt::ISODate);
            // The length test allows yyyy-MM-dd and nothing behind it, such as a time of day.
            if (!d.isValid() || value.size() != 10) {
                result.error = lineError(lineNo, QStringLiteral("bad date"));
                return result;
            }
            var.value = d;
            break;
        }
        case 'L':
            if (value == u"T")
                var.value = true;
            else if (value == u"F")
                var.value = false;
            else {
                result.error = lineError(lineNo, QStringLiteral("bad logical value"));
                return result;
            }
            break;
        default:
            result.error = lineError(lineNo, QStringLiteral("unknown type"));
            return result;
        }
        result.variables.push_back(std::move(var));
    }
    if (!header) {
        result.error = QStringLiteral("empty file");
        return result;
    }
    // A file cut off exactly between two lines consists of well-formed lines only, so the missing
    // end line is the one sign that variables are lost.
    if (!ended) {
        result.error = QStringLiteral("the file is cut off (no end line)");
        return result;
    }
    result.ok = true;
    return result;
}

OvlParse parseOvl(const QByteArray& bytes)
{
    OvlParse p = parseLines(bytes);
    if (!p.ok)
        p.variables.clear(); // a damaged file gives nothing, not a part of itself
    return p;
}

// The assertion on names works in debug builds only, so a caller must check them first, as
// writeOvlFile() does. One bad name would make the whole file corrupt at the next read.
QByteArray serializeOvl(const OvlVariables& variables)
{
    QString out = QStringLiteral("%1 %2\n").arg(QLatin1String(kMagic)).arg(kVersion);
    out += QStringLiteral("# memberpos settings; written whole by the program\n");
    for (const auto& v : variables) {
        Q_ASSERT(validName(v.name));
        out += v.name;
        // One branch for each type of the variant, with bool left for the last. Numbers get 17
        // significant digits, enough to read back the identical double: 0.1 is written as
        // 0.10000000000000001.
        if (const auto* s = std::get_if<QString>(&v.value))
            out += QLatin1String(" C ") + quote(*s);
        else if (const auto* d = std::get_if<double>(&v.value))
            out += QLatin1String(" N ") + QString::number(*d, 'g', 17);
        else if (const auto* date = std::get_if<QDate>(&v.value))
            out += QLatin1String(" D ") +
                   (date->isValid() ? date->toString(Qt::ISODate) : QStringLiteral("-"));
        else
            out += std::get<bool>(v.value) ? QLatin1String(" L T") : QLatin1String(" L F");
        out += u'\n';
    }
    out += QLatin1String("end\n");
    return out.toUtf8();
}

// The variables are filled only with the status Ok. The other statuses keep apart a file that is
// not there, one that could not be read and one that was read but is damaged.
OvlRead readOvlFile(const QString& path)
{
    OvlRead r;
    QFileInfo info(path);
    if (!info.exists()) {
        r.status = OvlStatus::Missing;
        return r;
    }
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        r.status = OvlStatus::Unreadable;
        r.error = info.isFile() ? f.errorString() : QStringLiteral("not a file");
        return r;
    }
    const QString tooLarge =
        QStringLiteral("the file is larger than %1 MB").arg(kMaxOvlFileBytes / (1024 * 1024));
    // A file of exactly 16777216 bytes is still accepted; the refusal starts with the next byte.
    if (info.size() > kMaxOvlFileBytes) {
        r.status = OvlStatus::Unreadable;
        r.error = tooLarge;
        return r;
    }
    // Read one byte past the limit: a file that grew after the look stays refused.
    const QByteArray bytes = f.read(kMaxOvlFileBytes + 1);
    if (bytes.size() > kMaxOvlFileBytes) {
        r.status = OvlStatus::Unreadable;
        r.error = tooLarge;
        return r;
    }
    // A failed read also gives few bytes or none. Without this test before the parsing, a disk
    // error would be reported as a corrupt file.
    if (f.error() != QFileDevice::NoError) {
        r.status = OvlStatus::Unreadable;
        r.error = f.errorString();
        return r;
    }
    OvlParse p = parseOvl(bytes);
    if (!p.ok) {
        r.status = OvlStatus::Corrupt;
        r.error = p.error;
        return r;
    }
    r.status = OvlStatus::Ok;
    r.variables = std::move(p.variables);
    return r;
}

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A write lock over the whole file on its open file description; false when another
// description holds one.
bool lockWhole(int fd)
{
    // Start and length of zero cover the file to its end however far it grows, so the lock can be
    // taken while the file is still empty. The zeroed structure also clears l_pid, which this kind
    // of lock requires. The descriptor must be open for writing.
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    for (;;) {
        // Does not wait: a lock held elsewhere gives false at once. Since the lock belongs to the
        // open file description, a second open of the file in the same process conflicts too.
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Tells whether the name still leads to the open file, by device and inode number. lstat() does
// not follow a symbolic link, so a link put in the file's place does not match.
bool sameFile(int fd, const QByteArray& path)
{
    struct stat byFd, byName;
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.constData(), &byName) == 0 &&
           byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

} // namespace

OvlSaveFile::OvlSaveFile(QString path) : path_(std::move(path)) {}

OvlSaveFile::~OvlSaveFile()
{
    discard();
}

// Does nothing without an open file, so it may run again after a failure, and the destructor
// leaves a committed file alone.
void OvlSaveFile::discard()
{
    if (fd_ < 0)
        return;
    // Unlinked while still locked, so no start can take it for a dead save's file.
    ::unlink(QFile::encodeName(temp_).constData());
    ::close(fd_);
    fd_ = -1;
}

bool OvlSaveFile::open(QString* error)
{
    const QFileInfo target(path_);
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems, and within one it replaces the target in a single step.
    const QString base =
        target.absoluteDir().filePath(target.fileName() + QStringLiteral(".saving-XXXXXX"));
    // A start that looks between the creation and the lock may remove the new file; the
    // save then sees its name gone and makes another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Built anew for each attempt, because mkostemp() overwrites the six X with the letters it
        // chose and needs them back for the next try.
        QByteArray name = QFile::encodeName(base);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600
        if (fd < 0) {
            if (error)
                *error =
                    QStringLiteral("cannot create a file beside %1: %2").arg(path_, errnoText());
            return false;
        }
        if (!lockWhole(fd)) {
            // The text is taken before the close and the unlink, either of which may change errno.
            const QString why = errnoText();
            ::close(fd);
            ::unlink(name.constData());
            if (error)
                *error = QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(name), why);
            return false;
        }
        // The lock alone proves nothing if the name was removed before it was taken. The name is
        // not unlinked here, since it no longer belongs to this file.
        if (!sameFile(fd, name)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temp_ = QFile::decodeName(name);
        return true;
    }
    if (error)
        *error = QStringLiteral("cannot keep a file beside %1").arg(path_);
    return false;
}

// Returns the full size or -1, never a part. After a failure some bytes may be in the file, so
// failed_ stays set: later writes are refused and commit() gives up.
qint64 OvlSaveFile::write(const QByteArray& bytes)
{
    if (fd_ < 0 || cancelled_ || failed_)
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        // A signal that arrives before any byte is written is no failure, and a short write just
        // continues from the new offset.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            return -1;
        }
        done += n;
    }
    return done;
}

bool OvlSaveFile::commit(QString* error)
{
    // The callers build their message before this runs, so it carries the errno of the failed call
    // and not one left by discard().
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        discard();
        return false;
    };
    if (fd_ < 0)
        return fail(QStringLiteral("the file is not open"));
    if (cancelled_ || failed_)
        return fail(QStringLiteral("the file could not be written"));
    // The content must be on the disk before the rename. Otherwise a power cut could leave the
    // settings name on a file whose data never arrived.
    if (::fsync(fd_) != 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(temp_, errnoText()));
    const QByteArray from = QFile::encodeName(temp_);
    if (::rename(from.constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(QStringLiteral("cannot rename %1 to %2: %3").arg(temp_, path_, errnoText()));
    // The lock goes with the descriptor; the name is the settings file's now.
    ::close(fd_);
    // From here discard() has nothing to do, so the destructor does not touch the old temporary
    // name.
    fd_ = -1;
    const QByteArray dir = QFile::encodeName(QFileInfo(path_).absolutePath());
    // Flushes the folder entry, so that the rename itself lasts through a power cut. Its result is
    // not looked at, because the new file is already in place.
    if (const int d = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

// The file name is escaped so that its dot matches only a dot. For sysinit.ovl,
// "sysinit.ovl.saving-Ab3x9Q" fits and "sysinit.ovl.saving-old" does not.
QString saveFilePattern(const QString& fileName)
{
    return QLatin1Char('^') + QRegularExpression::escape(fileName) +
           QStringLiteral("\\.saving-[A-Za-z0-9]{6}$");
}

int removeStaleSaves(const QString& path)
{
    const QFileInfo settings(path);
    const QRegularExpression own(saveFilePattern(settings.fileName()));
    const QDir dir = settings.absoluteDir();
    int removed = 0;
    for (const QString& name : dir.entryList({settings.fileName() + QStringLiteral(".saving-*")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // The wildcard above takes any ending; this keeps files that merely look similar from
        // being deleted.
        if (!own.match(name).hasMatch())
            continue;
        const QByteArray local = QFile::encodeName(dir.filePath(name));
        // Opened for writing because the write lock needs it. A symbolic link that took the name
        // after the listing is not followed.
        const int fd = ::open(local.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: a save in progress. Otherwise its process died before the rename.
        if (lockWhole(fd) && sameFile(fd, local) && ::unlink(local.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool writeOvlFile(const QString& path, const OvlVariables& variables, QString* error,
                  const std::function<void(OvlSaveFile&)>& beforeCommit)
{
    // Checked before the temporary file is made, so a bad name leaves the folder untouched.
    for (const auto& v : variables)
        if (!validName(v.name)) {
            if (error)
                *error = QStringLiteral("bad variable name \"%1\"").arg(v.name);
            return false;
        }
    // This object owns the temporary file: each return before a successful commit removes it
    // through the destructor, and the old settings stay.
    OvlSaveFile f(path);
    if (!f.open(error))
        return false;
    // The file carries the settings and the encrypted key: the working folder's private
    // mode, given to the new file before anything is written into it.
    if (QString why; !makePrivate(f.handle(), QFileInfo(path).absolutePath(), &why)) {
        if (error)
            *error = why;
        return false;
    }
    const QByteArray bytes = serializeOvl(variables);
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(f.temporaryPath(), errnoText());
        return false;
    }
    if (beforeCommit)
        beforeCommit(f);
    return f.commit(error);
}

QString keepAside(const QString& path, QString* error)
{
    const QString base = path + QStringLiteral(".bad-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // Two files put aside within the same second get different names: the first has no counter,
    // the next ends in -2, then -3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    QFile f(path);
    // QFile::rename() refuses an existing target, so a file that took the name after the loop is
    // not overwritten; the call then fails.
    if (!f.rename(target)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    return target;
}

const OvlValue* findOvl(const OvlVariables& variables, const QString& name)
{
    // The search runs to the end instead of stopping at the first match, which is what lets the
    // last one win. The pointer leads into the caller's vector and is good only until that
    // changes.
    const OvlValue* found = nullptr;
    for (const auto& v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &v.value;
    return found;
}

} // namespace memberpos::settings
