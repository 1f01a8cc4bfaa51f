#pragma once
// Repair, in place and at byte level, of the header of a table file or a memo file whose
// header no longer agrees with the file's size (files brought in from older
// installations). Nothing here opens the file as a table: each works on its bytes.
//
// Table-file header (little-endian): byte 0 the type, bytes 4-7 the record count, 8-9
// the header length (offset of the first record), 10-11 the record length. Memo-file
// header (big-endian): bytes 0-3 the next free block, 4-5 reserved, 6-7 the block size
// in bytes.
//
// A repair writes only into a file whose bytes are a header of the kind asked for (a
// table file: its field descriptors closed inside the header length and adding up to the
// record length, the header within the file; a memo file: its 512-byte header block and a
// first block that starts as a memo block does); any other file is left untouched. Before
// the first byte of a file changes, a copy of it is made beside it, which stays:
// <name>.FIX for a table ("ctm.dbf" gives "ctm.FIX"), <name>.FIX after the whole name for a
// memo file ("ctm.fpt" gives "ctm.fpt.FIX"), so the two copies of one table never meet.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace memberpos::sync {

// Two bytes, low byte first (0 <= n <= 65535).
QByteArray Dec2Word(int n);
// The first two bytes (missing ones as zero), low byte first.
int Word2Dec(const QByteArray& bytes);
// The number of the bytes, most significant first.
std::uint64_t UnMSBLSB(const QByteArray& bytes);
// `count` bytes of n, most significant first; a count below 1 counts as 1, and the
// parts of n beyond the count are dropped.
QByteArray ToMSBLSB(std::uint64_t n, int count);

// The type bytes of table files taken as valid.
bool isTableTypeByte(unsigned char type);

// Results of UFIXDBF besides 0 (nothing to do) and the type byte (count rewritten).
inline constexpr int kFixTooSmall = -11;  // 64 bytes or fewer
inline constexpr int kFixBadType = -12;   // type byte not listed
inline constexpr int kFixBadHeader = -13; // not a header of the kind asked for
inline constexpr int kFixNoCopy = -14;    // the copy of the original could not be made
// Minus the system's error number of a failed open, in the numbering the older system
// used: 2 not found, 3 no such folder, 5 access denied, 32 in use, 31 any other.
int openFailureCode(int posixErrno);

// The record count of a table file mended when it disagrees with the file's size.
int UFIXDBF(const QString& fileName);
// The memo file's next free block set from the file's size (a stored block size of 0
// counts as 1). 0 after the rewrite, minus the open error, kFixTooSmall for a file shorter
// than a memo header, kFixBadHeader for one whose bytes are no memo file's, kFixNoCopy.
int UFIXFPT(const QString& fileName);

// FixTable's file chooser (the forms install the dialog); returns "" for no choice.
using TableChooser = std::function<QString()>;
void setTableChooser(TableChooser chooser);

// The type byte (an unlisted one becomes 0x30) and the record count mended; with
// `backup` 1 the file is first copied beside itself as <name>.FIX (without it the copy is
// made only when something is to change), with `display` 1 each step is shown. Returns
// the count of repairs, -1 when no file was named or chosen, -2 when it cannot be opened
// for reading and writing, kFixTooSmall or kFixBadHeader when it is no table file (shown
// with `display` 1 too), kFixNoCopy when the copy could not be made; nothing is written
// then.
int FixTable(const QString& fileName = {}, int backup = 0, int display = 0);

} // namespace memberpos::sync
