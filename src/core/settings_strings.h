#pragma once
// The 21 settings strings: set M (`_xsysmark`), sets 0 and 2..9, and the letter sets
// a..j, held in the globals (globals.h). A setting is read at the point of use as a
// substring of the string in memory: no file access, nothing cached. Positions count
// from 1. A read past the end of a string returns the characters that exist.
#include <QChar>
#include <QString>

namespace memberpos::core {

// Set M.
QString getmark(int pos, int len);
// Set 2.
QString get2mark(int pos, int len);
// The set named by `set`: '0', '2'..'9', 'a'..'j' (either case), and 'M' for set M.
// An undefined set reads as empty text.
QString getnmark(QChar set, int pos, int len);
inline QString getNmark(QChar set, int pos, int len)
{
    return getnmark(set, pos, len);
}

// Writes `value` over the string from `pos` on, in memory only (a writer of the
// settings file saves it). A string shorter than pos is padded with blanks first.
// An undefined set or pos < 1 is ignored.
void setmark(QChar set, int pos, const QString& value);

// The string of a set in the globals, or nullptr for an undefined set.
QString* markString(QChar set);

// True for a defined set name.
bool isMarkSet(QChar set);

// Substring by 1-based position with the readers' rules (never fails).
QString markSubstr(const QString& s, int pos, int len);

// The sets in the order the settings file and the snapshot report use.
inline constexpr char kMarkSets[] = {'M', '2', '3', '4', '5', '6', '7', '8', '9', '0',
                                     'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};

} // namespace memberpos::core
