#pragma once
// Comma-separated files as spreadsheet programs save them: code page 950 (Big5), or UTF-8
// when the file begins with the byte-order mark; quoted values with doubled quotes, and
// commas and line breaks inside quotes; CR LF, LF or CR alone end a line. The first line
// is the title line.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace memberpos::text {

// The values of one record of the file, as text, and the line it starts on (the title
// line is line 1).
struct CsvRecord {
    int line = 0;
    QStringList values;
    // A quoted value that does not close where a value ends: the record is the line it
    // began on, whose text is its one value, and reading went on with the next line.
    bool unclosedQuote = false;
};

// The title line's values and the records after it; an error names the line that could
// not be decoded. Blank lines are no records.
struct CsvRead {
    bool hasTitle = false;
    QStringList titles;
    std::vector<CsvRecord> records;
    int badLine = 0; // 0: read whole
};
CsvRead readCsv(const QByteArray& bytes);

// A date of such a file under the date type (the order of year, month and day, any of
// '/', '.' and '-' between them); with '0' a year of up to three digits is a year of the
// Republic of China. nullopt for a text that is no such date; a blank text gives the
// blank date.
std::optional<QDate> csvDate(const QString& text, QChar dateType);

} // namespace memberpos::text
