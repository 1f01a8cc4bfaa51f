#pragma once
// The member import: a comma-separated file of 28 columns per member (a title line
// first) read into members and, for new card numbers, cards, in one save.
//
//   reading   code page 950 as spreadsheet programs save CSV (quoted values, doubled
//             quotes, commas and line breaks inside quotes, CR LF, LF or CR), or UTF-8
//             when the file begins with the byte-order mark; widths count Big5 bytes and
//             a cut never splits a character. A file that cannot be read or decoded, or
//             whose title line is not the member layout, stops the run before anything
//             is written, naming the line or the column. A line of another number of
//             columns, or whose quoting does not close, is named and not stored.
//   applying  the first line of each member number, in member-number order, under the
//             card table's lock and each changed member's record lock; every member and
//             card row in one transaction, so a failure leaves both tables as they were.
//   report    every line that did not go in as written: dropped, repeated, left alone,
//             a value that did not convert (with the text read), a card held by another
//             member.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/text/csv.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace memberpos::framework {
class Scmdbtn;
} // namespace memberpos::framework
namespace memberpos::members {

inline constexpr int kImportColumns = 28;

// The titles of the file's columns, in order (the template's line).
const std::array<QString, kImportColumns>& importTitles();

// The file is read by the system's one CSV reader.
using CsvRecord = text::CsvRecord;
using CsvRead = text::CsvRead;
inline CsvRead readImportFile(const QByteArray& bytes)
{
    return text::readCsv(bytes);
}

// 0 when a title line is the member file's (blanks aside); otherwise the first column,
// 1-based, whose title differs, or kImportColumns + 1 for a line of more columns.
int titleMismatch(const QStringList& titles);

// What the report says of a line.
enum class NoteKind {
    Dropped,      // no member number
    Repeated,     // a member number an earlier line carried
    LeftAlone,    // an existing member in the "忽略" mode
    NotConverted, // a value stored as the empty date, 0 or code 0
    CardHeld,     // the card number belongs to another member: the member's card is kept
    ColumnCount,  // not the layout's number of columns: nothing of the line is stored
    QuoteOpen,    // a quoted value that does not close: nothing of the line is stored
};
struct ImportNote {
    int line = 0;
    QString ctmno;
    QString column; // the column's title, empty for a note of the whole line
    NoteKind kind = NoteKind::Dropped;
    QString text; // the text read
};

// One line converted into the member's values (field name, value), in column order.
struct ImportMember {
    int line = 0;
    QString ctmno;
    QString vipno;
    QDate datadate, stdate, enddate;
    text::Decimal baspoint;
    std::vector<std::pair<std::string, db::Value>> fields; // the 27 fields after ctmno
};

// Converts one record; notes of values that did not convert are appended.
ImportMember convertRecord(const CsvRecord& record, QChar dateType, std::vector<ImportNote>& notes);

// A date of the file under the date type (see text::csvDate).
inline std::optional<QDate> importDate(const QString& text, QChar dateType)
{
    return text::csvDate(text, dateType);
}

enum class ImportMode { Replace, Ignore };

struct ImportOptions {
    ImportMode mode = ImportMode::Replace;
    bool newMembersOpenCards = false; // new_ctm_opens_card or import_with_cards
    QDate today;
    QString user; // the account that opens the cards
    QChar dateType = QLatin1Char('0');
};

struct ImportResult {
    enum Outcome { Done, Cancelled, Failed } outcome = Done;
    int added = 0, replaced = 0, cards = 0;
    // Lines read, and of them the lines not stored: read == added + replaced + skipped.
    int read = 0, skipped = 0;
    int unconverted = 0;           // values stored as the empty date, 0 or code 0
    std::vector<ImportNote> notes; // in line order
    QString failure;               // the store's words on a failed save
};

// Applies the records of a file (readImportFile) through `set`'s connection.
ImportResult importMembers(db::TableSet& set, const std::vector<CsvRecord>& records,
                           const ImportOptions& options);

// The template: the title line in code page 950, CR LF.
QByteArray importTemplate();

// The import screen "會員資料匯入".
class Ctmimport : public framework::Stdforms {
    Q_OBJECT

public:
    Ctmimport(QWidget* parent, const QVariantList& args);

    QLineEdit* path;
    input::PictureButton* browse;
    framework::Opkey* mode; // 1 "取代", 2 "忽略"
    framework::Scmdbtn* importButton;
    framework::Scmdbtn* templateButton;
    framework::Scmdbtn* closeButton;
    QTableWidget* report;             // the last run's notes
    framework::Scmdbtn* exportButton; // the notes through the spreadsheet list export

    // The template's file in the working folder's temp folder.
    static QString templatePath();

private:
    void runImport();
    void writeTemplate();
    void chooseFile();
    void showReport(const ImportResult& result);
    void exportReport();
};

void registerCtmimport();

} // namespace memberpos::members
