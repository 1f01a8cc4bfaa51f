/*
 * Answers lookups on a sheet of cells and writes it to an xlsx workbook through libxlsxwriter.
 * Rows and columns count from 1 in the sheet but from 0 in the library, so writeXlsx() shifts them
 * and skips anything below 1. A cell's style becomes a library format, shared through
 * CellStyle::key(), and the type of its value picks the kind of cell written. The target path is
 * touched only after the workbook has closed without error.
 */
#include "platform/report/xlsx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace memberpos::report {

namespace {

uint8_t lxwBorder(CellBorder b)
{
    switch (b) {
    case CellBorder::Thin:
        return LXW_BORDER_THIN;
    case CellBorder::Medium:
        return LXW_BORDER_MEDIUM;
    case CellBorder::None:
        break;
    }
    return LXW_BORDER_NONE;
}

// libxlsxwriter keeps a cell's text to what a spreadsheet accepts.
constexpr int kMaxCellText = 32767;

} // namespace

// Identifies a style in the format cache of writeXlsx(). Every property that formatOf() applies
// has to appear here, or two styles differing only in that property would share whichever format
// was made first.
QString CellStyle::key() const
{
    return QStringLiteral("%1|%2|%3%4%5%6%7|%8|%9%10%11%12")
        .arg(fontName)
        .arg(fontSize)
        .arg(int(bold))
        .arg(int(italic))
        .arg(int(centred))
        .arg(int(top))
        .arg(int(wrap))
        .arg(numFormat)
        .arg(int(left))
        .arg(int(topEdge))
        .arg(int(right))
        .arg(int(bottom));
}

// Returns null for a cell that was never set. The pointer refers to the sheet's own storage, so it
// must not be kept once that cell is removed.
const SheetCell* Sheet::find(int row, int col) const
{
    auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

// 0 means that no width was set for the column.
double Sheet::columnWidth(int col) const
{
    auto it = widths_.find(col);
    return it == widths_.end() ? 0 : it->second;
}

// Scans all cells on each call; an empty sheet gives 0, which is not a valid row.
int Sheet::lastRow() const
{
    int r = 0;
    for (const auto& [at, c] : cells_)
        r = std::max(r, at.first);
    return r;
}

int Sheet::lastColumn() const
{
    int c = 0;
    for (const auto& [at, cell] : cells_)
        c = std::max(c, at.second);
    return c;
}

// Letters act as digits from 1 to 26 with no zero, hence the col - 1 in both steps. For 28, rest
// is 1 (B) and col becomes 1, which gives A, so the name is AB; 52 gives Z, then A, so AZ. Zero or
// less gives an empty name.
QString columnName(int col)
{
    QString name;
    while (col > 0) {
        const int rest = (col - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        col = (col - 1) / 26;
    }
    return name;
}

bool writeXlsx(const Sheet& sheet, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("folder %1 does not exist").arg(target.absolutePath()));
    // Written beside the target and moved into place, so a failure never leaves half a file.
    const QString part = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // The library takes a narrow file name, so the path is converted to the encoding the file
    // system expects.
    const QByteArray partName = QFile::encodeName(part);

    lxw_workbook* book = workbook_new(partName.constData());
    if (!book)
        return fail(QStringLiteral("cannot start the workbook"));
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws) {
        // Closing is also what frees the workbook, and it may create the file, so the removal
        // comes after it.
        workbook_close(book);
        QFile::remove(part);
        return fail(QStringLiteral("cannot add the sheet"));
    }
    if (!sheet.gridlines())
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    for (const auto& [col, width] : sheet.widths())
        if (col >= 1)
            worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);

    // Formats belong to the workbook and stay valid until workbook_close(); this cache only
    // borrows them. Reusing them keeps one format per distinct style instead of one per cell.
    QHash<QString, lxw_format*> formats;
    auto formatOf = [&](const CellStyle& s) -> lxw_format* {
        // A null format makes the library use its default cell look.
        if (s == CellStyle{})
            return nullptr;
        const QString k = s.key();
        if (auto it = formats.constFind(k); it != formats.constEnd())
            return it.value();
        lxw_format* f = workbook_add_format(book);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (s.top)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.wrap)
            format_set_text_wrap(f);
        if (!s.numFormat.isEmpty())
            format_set_num_format(f, s.numFormat.toUtf8().constData());
        if (s.left != CellBorder::None)
            format_set_left(f, lxwBorder(s.left));
        if (s.topEdge != CellBorder::None)
            format_set_top(f, lxwBorder(s.topEdge));
        if (s.right != CellBorder::None)
            format_set_right(f, lxwBorder(s.right));
        if (s.bottom != CellBorder::None)
            format_set_bottom(f, lxwBorder(s.bottom));
        formats.insert(k, f);
        return f;
    };

    lxw_error err = LXW_NO_ERROR;
    for (const auto& [at, c] : sheet.cells()) {
        if (at.first < 1 || at.second < 1)
            continue;
        const auto row = lxw_row_t(at.first - 1);
        const auto col = lxw_col_t(at.second - 1);
        lxw_format* f = formatOf(c.style);
        const QVariant& v = c.value;
        // An empty cell is written only when it has a style, so that its borders still show.
        if (!v.isValid() || v.isNull()) {
            if (f)
                err = worksheet_write_blank(ws, row, col, f);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                // A number cell cannot hold infinity or NaN, so these become empty text.
                err = std::isfinite(d) ? worksheet_write_number(ws, row, col, d, f)
                                       : worksheet_write_string(ws, row, col, "", f);
                break;
            }
            case QMetaType::Bool:
                err = worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, f);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // A plain date converts to the start of that day.
                const QDateTime dt = v.toDateTime();
                if (!dt.isValid()) {
                    err = worksheet_write_string(ws, row, col, "", f);
                    break;
                }
                lxw_datetime x{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                // A spreadsheet stores a date as a serial number and would show that number
                // without a date format. A format set by the caller wins; otherwise a copy of the
                // style gets one and goes through formatOf(), which keeps its font and borders and
                // shares the result.
                if (!f || c.style.numFormat.isEmpty()) {
                    CellStyle dated = c.style;
                    dated.numFormat = v.typeId() == QMetaType::QDate
                                          ? QStringLiteral("yyyy/mm/dd")
                                          : QStringLiteral("yyyy/mm/dd hh:mm:ss");
                    f = formatOf(dated);
                }
                err = worksheet_write_datetime(ws, row, col, &x, f);
                break;
            }
            default: {
                // Text is a string cell: the workbook never reads it as a formula.
                QString s = v.toString();
                // libxlsxwriter rejects longer text with an error, which would end the loop and
                // discard the whole workbook.
                if (s.size() > kMaxCellText)
                    s.truncate(kMaxCellText);
                err = worksheet_write_string(ws, row, col, s.toUtf8().constData(), f);
                break;
            }
            }
        }
        // The first failing cell stops the loop, so a later success cannot overwrite its error.
        if (err != LXW_NO_ERROR)
            break;
    }
    // This call writes the file and frees the workbook with its formats, so it runs even after a
    // cell error. The cell error, being the earlier cause, is the one reported.
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        return fail(QString::fromUtf8(lxw_strerror(err)));
    }
    // QFile::rename() does not overwrite an existing file, so the old target has to go first.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(part);
        return fail(QStringLiteral("%1 is in use and cannot be replaced").arg(path));
    }
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return true;
}

} // namespace memberpos::report
