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

// As createPrivateFile, and opens the file (read and write, close-on-exec): a file made
// here gets the private mode; an existing one is opened as it is. Returns the
// descriptor, or -1 with `error` set.
int openPrivateFile(const QString& path, const QString& workDir, QString* error = nullptr);

// Makes the folder `path` with its missing parents. The folders made here are the
// owner's alone (0700), or with the installation's group shared with it and with the
// set-group-ID bit (2770) so that the files made in them carry the group too. A folder
// that exists keeps its mode. False with `error` set when a folder could not be made.
bool makePrivateFolder(const QString& path, const QString& workDir, QString* error = nullptr);

// Gives an open file that holds a secret for the workstations (store.conf with its
// encrypted password) the owner's read and write only (0600), or with the installation's
// group, that group's reading too (0640). False with `error` set when the mode could not
// be set.
bool makeSecretReadable(int fd, const QString& workDir, QString* error = nullptr);

} // namespace memberpos::settings
