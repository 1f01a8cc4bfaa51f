#pragma once
// Table files (dBase .dbf) that the postal road list and the address tree travel in: a
// small reader and writer over shapelib's DBF part. Text in the file is Big5 (code page
// 950); inside the program it is UTF-8. Everything else of the masters reaches table files
// only through here.
//
// A file is read whole and checked before anything is done with it, so a caller never
// acts on half a file. A file that another program holds locked is refused rather than
// read or replaced under it.
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace memberpos::masters {

// A field of a table file: its name (compared without regard to case), its type letter as
// stored ('C' character, 'N' numeric, 'D' date, 'L' logical, 'F' float, ...), its width in
// bytes and its decimals.
struct DbfField {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// The rows of a file: each row holds one value per field, in field order; a character
// value as UTF-8 without trailing blanks (leading blanks kept), any other value as the
// text the file holds, trimmed. Rows marked deleted in the file are left out.
struct DbfTable {
    std::vector<DbfField> fields;
    std::vector<std::vector<QString>> rows;
    int languageDriver = 0; // byte 29 of the header (0x78 for code page 950)

    // Index of a field by name, -1 when the file has none.
    int fieldIndex(const std::string& name) const;
};

// Why a file could not be used: the message for the user (led by its kind code, in the
// user's language) naming the file and, where it is one field's fault, the field.
struct DbfProblem {
    enum class Kind { Missing, Held, NotTable, MissingField, WrongType, NotWritten };
    Kind kind;
    QString message;
};

// Reads a table file. `characterFields` names fields that must be present and be
// character fields; the first that is not gives the problem.
struct DbfRead {
    std::optional<DbfTable> table;
    std::optional<DbfProblem> problem;
};
DbfRead readDbf(const QString& path, const std::vector<std::string>& characterFields = {});

// The language-driver byte of code page 950 (Traditional Chinese Big5).
inline constexpr int kDbfLanguageBig5 = 0x78;

// Writes a table file with these fields and rows (values as readDbf gives them; a
// character value is cut to its width on a character boundary), code page 950 recorded.
// The file is made beside the target under another name and put in its place at the end,
// so a failure leaves a file of that name as it was. nullopt when written.
std::optional<DbfProblem> writeDbf(const QString& path, const std::vector<DbfField>& fields,
                                   const std::vector<std::vector<QString>>& rows);

} // namespace memberpos::masters
