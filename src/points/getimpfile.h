#pragma once
// The host of the card-machine import program `prg/getimpfile.js`: it runs the program
// under the script host's watchdog with a narrow API and nothing else (no other file, no
// process, no network, no SQL):
//
//   cTfilepath, cGridalias, cGridtfile   the file to read, the grid's alias and path
//   imp.readLines(codepage)   the file's lines as texts, "CP950" or "UTF-8" (line ends
//                             dropped, a last empty line too)
//   imp.readBytes()           the file's bytes as an array of numbers
//   imp.append(row)           one grid row from an object with the fields datadate
//                             (YYYY-MM-DD or the date layout of the settings), vipno,
//                             pointqty (a number of nine whole digits at most and no more
//                             decimals than the quantity decimals) and optionally ctmno,
//                             ctmname, ctmkname, goodno, goodname; a row that does not
//                             fit the grid throws an error naming the row and the field
//   imp.lookup(table, keyField, key, field)   one field of the first row of goods, ctm or
//                             vipcnast whose key field equals the key, the field's empty
//                             value when none does
//
// The rows the program appended stay in the grid only when it ran to its end: whatever
// it throws (an Error, a text, a number) empties the grid.
#include "platform/db/db_fwd.h"

#include <QString>

namespace memberpos::points {

class GridTable;

struct ImportOutcome {
    enum class Kind {
        Done,
        Missing, // no program file
        Failed,  // it threw, could not be read, or a row did not fit
        TooLong, // the watchdog stopped it
    };
    Kind kind = Kind::Done;
    QString program; // the program's path
    QString detail;  // the error text of a failure
};

// The program file, whether or not it exists.
QString getimpfilePath();

// Runs the program over `filePath` into the (emptied) grid; `timeoutMs` is the watchdog's.
ImportOutcome runGetimpfile(GridTable& grid, const QString& filePath, int timeoutMs = 5000);

} // namespace memberpos::points
