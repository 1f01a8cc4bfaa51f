#pragma once
// The byte-range locks of the embedded store's side files.
#include <cstdint>

namespace memberpos::db {

// Sets (F_RDLCK, F_WRLCK) or clears (F_UNLCK) an open-file-description lock on `length`
// bytes from `start` of the open file `fd` (length 0: to its end), without waiting: false
// while another holder's lock is in the way; any other failure throws DbError. Such a lock
// goes with its holder however the process ends, and excludes another description of the
// same process too.
bool setFileLock(int fd, short type, std::int64_t start, std::int64_t length);

} // namespace memberpos::db
