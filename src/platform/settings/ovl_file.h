#pragma once
// The saved-variables file (sysinit.ovl): a sequence of named, typed values.
// The format is described at the top of ovl_file.cpp. This layer knows nothing of
// which variables a file carries; core/settings_file.h decides that.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace memberpos::settings {

// Text (C), number (N), date (D; an invalid QDate is the blank date), logical (L).
using OvlValue = std::variant<QString, double, QDate, bool>;

struct OvlVariable {
    QString name; // as written; names compare without regard to case
    OvlValue value;
};
using OvlVariables = std::vector<OvlVariable>;

struct OvlParse {
    bool ok = false;
    QString error; // "line 7: ..." when not ok
    OvlVariables variables;
};

// Reads the whole text of a file; never throws.
OvlParse parseOvl(const QByteArray& bytes);
// The file text of the variables (names must be valid: a letter or '_' then letters,
// digits or '_').
QByteArray serializeOvl(const OvlVariables& variables);

enum class OvlStatus { Ok, Missing, Unreadable, Corrupt };

struct OvlRead {
    OvlStatus status = OvlStatus::Missing;
    QString error;
    OvlVariables variables;
};

// A settings file holds some kilobytes; one above this size is refused unread
// (Unreadable), so a runaway or planted file cannot stall the start or fill the memory.
inline constexpr qint64 kMaxOvlFileBytes = 16 * 1024 * 1024;

OvlRead readOvlFile(const QString& path);

// The temporary file of a save: "<file>.saving-XXXXXX" beside the file, write-locked
// (an open-file-description lock) from its creation to its rename, so that a start can
// tell a save in progress in another process from one whose process died: the lock of a
// dead process is gone. An uncommitted file is removed when the object goes.
class OvlSaveFile {
public:
    explicit OvlSaveFile(QString path);
    ~OvlSaveFile();
    OvlSaveFile(const OvlSaveFile&) = delete;
    OvlSaveFile& operator=(const OvlSaveFile&) = delete;

    bool open(QString* error);
    int handle() const { return fd_; }
    QString temporaryPath() const { return temp_; }
    qint64 write(const QByteArray& bytes);
    qint64 write(const char* text) { return write(QByteArray(text)); }
    // Gives the save up: commit() then fails and the file is removed.
    void cancelWriting() { cancelled_ = true; }
    // Flushes the file to the disk and renames it over the target.
    bool commit(QString* error);

private:
    void discard();

    QString path_;
    QString temp_;
    int fd_ = -1;
    bool cancelled_ = false;
    bool failed_ = false;
};

// The name pattern of a save's temporary file of `fileName`, anchored.
QString saveFilePattern(const QString& fileName);

// Removes the temporary files of saves of `path` whose process died before the rename
// (a file of the pattern that no process holds locked). A save in progress and every
// file of another name stay. Returns how many were removed.
int removeStaleSaves(const QString& path);

// Writes the file atomically: a temporary file next to it, then a rename, so a
// failure at any point leaves the old file as it was. `beforeCommit` lets tests
// interfere with the temporary file just before the rename.
bool writeOvlFile(const QString& path, const OvlVariables& variables, QString* error = nullptr,
                  const std::function<void(OvlSaveFile&)>& beforeCommit = {});

// Renames a bad file out of the way as "<path>.bad-<yyyyMMdd-hhmmss>" (a counter is
// added when that name exists). Returns the new path, or empty text with `error` set.
QString keepAside(const QString& path, QString* error = nullptr);

// Looks a variable up by name (case-insensitive); nullptr when absent. The last one
// wins when a name appears twice.
const OvlValue* findOvl(const OvlVariables& variables, const QString& name);

} // namespace memberpos::settings
