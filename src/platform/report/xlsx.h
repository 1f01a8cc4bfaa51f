#pragma once
// A spreadsheet sheet held in memory and written as a real .xlsx workbook (through
// libxlsxwriter). The list exports fill cells one at a time and change their fonts and
// borders afterwards, as a spreadsheet program would let them; the workbook is written
// once at the end with one cell format per distinct look.
//
// Cell values are typed: a QString is always a text cell (never a formula, whatever its
// first character), numbers are number cells, a QDate is a date cell. An invalid
// QVariant leaves the cell without a value (it may still carry borders).
#include <QDate>
#include <QString>
#include <QVariant>
#include <map>
#include <utility>

namespace memberpos::report {

enum class CellBorder : unsigned char { None, Thin, Medium };

struct CellStyle {
    QString fontName;    // empty: the sheet's font
    double fontSize = 0; // 0: the sheet's size
    bool bold = false;
    bool italic = false;
    bool centred = false; // horizontal centring
    bool top = false;     // vertical alignment to the top
    bool wrap = false;
    QString numFormat; // "@" text, "0.00", "yyyy/mm/dd" ...; empty: general
    CellBorder left = CellBorder::None;
    CellBorder topEdge = CellBorder::None;
    CellBorder right = CellBorder::None;
    CellBorder bottom = CellBorder::None;

    bool operator==(const CellStyle&) const = default;
    // A key that is equal exactly for equal styles (the writer's format cache).
    QString key() const;
};

struct SheetCell {
    QVariant value;
    CellStyle style;
};

// Rows and columns count from 1, as the list exports address them.
class Sheet {
public:
    SheetCell& cell(int row, int col) { return cells_[{row, col}]; }
    const SheetCell* find(int row, int col) const;
    void setValue(int row, int col, const QVariant& value) { cell(row, col).value = value; }

    // Column width in the spreadsheet's character units.
    void setColumnWidth(int col, double width) { widths_[col] = width; }
    double columnWidth(int col) const; // 0 when never set
    void setGridlines(bool shown) { gridlines_ = shown; }
    bool gridlines() const { return gridlines_; }

    int lastRow() const;
    int lastColumn() const;
    const std::map<std::pair<int, int>, SheetCell>& cells() const { return cells_; }
    const std::map<int, double>& widths() const { return widths_; }

    QString name = QStringLiteral("Sheet1");

private:
    std::map<std::pair<int, int>, SheetCell> cells_;
    std::map<int, double> widths_;
    bool gridlines_ = true;
};

// Writes the sheet as the only sheet of a new workbook at `path` (replacing a file of
// that name). On failure returns false, leaves no file and says why in `error`.
bool writeXlsx(const Sheet& sheet, const QString& path, QString* error = nullptr);

// "A" .. "Z", "AA" .. for a 1-based column number.
QString columnName(int col);

} // namespace memberpos::report
