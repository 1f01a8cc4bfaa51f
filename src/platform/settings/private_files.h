#pragma once
// The mode of the working folder's files that hold password hashes, business data or the
// operation log (the store's databases and their journals, sys.db, sysinit.ovl, the log
// archives in upd): readable and writable by the owner only (0600). Where workstations
// run under different users on one shared folder, the installation names their common
// group in <working folder>/install.ini:
//   [files]
//   group=memberpos
// and the files get 0660 with that group.
#include <QString>

#include <sys/types.h>

namespace memberpos::settings {

struct PrivateFileMode {
    mode_t mode = 0600;
    gid_t group = gid_t(-1); // -1: the group the file was created with
    QString groupName;
};

// The mode by the installation's setting. A group name the system does not know leaves
// the owner-only mode (and says so once on the log): nothing is shared by a guess.
PrivateFileMode privateFileMode(const QString& workDir);

// Gives an open file the private mode of the working folder; a group the file cannot be
// given leaves it owner-only. False with `error` set when the mode could not be set.
bool makePrivate(int fd, const QString& workDir, QString* error = nullptr);

// Creates `path` empty with the private mode when it does not exist yet, so that a
// program that creates it by its own rules (SQLite) finds it made; an existing file is
// left as it is. False with `error` set when the file could not be made.
bool createPrivateFile(const QString& path, const QString& workDir, QString* error = nullptr);

} // namespace memberpos::settings
