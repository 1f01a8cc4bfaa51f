#pragma once
// The word table of the Zhuyin input (`wordset`) filled from a phonetic dictionary, so a
// fresh installation offers words from the first day. The dictionary is a text file of
// the Rime format: an optional YAML header between "---" and "...", then one entry a
// line, "<text>\t<toned pinyin>[\t<weight>]". Single traditional characters are taken
// (Han characters that code page 950 can hold), one row per character and reading, the
// reading spelled in Zhuyin one symbol per field from s1 on.
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::input {

// The dictionary Debian's rime-data-terra-pinyin installs (toned readings).
QString defaultWordsetDictionary();

struct WordsetSeedResult {
    int added = 0;   // rows written
    int skipped = 0; // entries not taken: phrases, characters outside code page 950,
                     // readings that are no syllable, rows the table already holds
};

// Adds the dictionary's characters to `wordset` in one transaction; a character and
// reading the table already holds is not added again. `limit` > 0 stops after that many
// rows. Throws std::runtime_error naming the file when it cannot be read, db::DbError
// when the table cannot be written (nothing is written then).
WordsetSeedResult seedWordset(db::Connection& connection, const QString& dictPath, int limit = 0);

// The start's step: an empty `wordset` is filled from the dictionary; one that holds any
// row is left alone. Every start checks, not only the one that created the database, so
// a first start cut off between creating the tables and filling them is healed by the
// next. The table's file lock keeps two workstations starting together from both
// filling it (the one that cannot take the lock leaves it to the other).
WordsetSeedResult seedEmptyWordset(db::Connection& connection, db::LockManager& locks,
                                   const QString& dictPath);

} // namespace memberpos::input
