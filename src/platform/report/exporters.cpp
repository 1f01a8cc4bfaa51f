/*
 * Turns a finished document, whose items are placed in millimetres on pages, into files of several
 * formats and reads the program's own page format back. HTML, XML, the page file and the JPEG
 * pictures keep the positions of the items; the spreadsheet and Word writers first press the text
 * into a grid of columns and rows, which leaves lines, bars and images out. `exportDocument` cuts
 * out the wanted page range and hands the part to one writer. `xmlPages` and `parseXmlPages` are
 * two halves of one format, so a change to a tag or attribute must be made in both.
 */
#include "platform/report/exporters.h"

#include "platform/report/exporters_zip.h"
#include "platform/report/output.h"
#include "platform/report/xlsx.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace memberpos::report {

namespace {

// Stands in the root element of the XML and in the manifest of the page file. `parseXmlPages`
// refuses a root with another value, so a changed string makes files written before it unreadable.
constexpr const char* kPagesFormat = "memberpos-pages/1";
constexpr double kColumnSlack = 1.5; // mm: left edges closer than this are one column
constexpr double kPngDpi = 96;
constexpr double kJpegDpi = 150;

// QSaveFile writes to a temporary file and puts it in place of `path` only on commit(). A failed
// open, a short write or a failed commit therefore leaves a file already at `path` as it was.
// `error` may be null.
bool writtenOrTell(const QString& path, const QByteArray& bytes, ReportError* error)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = ReportError{ReportError::FileNotWritten, path, f.errorString()};
    return false;
}

// Blank texts count as nothing, so they open no column and no row. Both passes of `pageGrid` must
// use this same test; otherwise an item could reach the second pass without its left edge among
// the columns.
bool isTextItem(const DrawItem& d)
{
    return d.kind == DrawItem::Text && !d.text.trimmed().isEmpty();
}

// A rendered number ("1,234.50", "-7", "12.5") the spreadsheet may hold as a number.
// Codes with a leading zero ("0012") and long digit strings stay text.
std::optional<double> numberOf(const QString& text, int* decimals, bool* thousands)
{
    // Three forms of the whole part: a lone 0, groups of three with commas, or plain digits
    // without a leading zero. "0.50", "1,234" and "1234" match, while "0012", "12,34" and "5." do
    // not. The one capture holds the decimals and is empty when there are none.
    static const QRegularExpression re(
        QStringLiteral("^-?(?:0|[1-9]\\d{0,2}(?:,\\d{3})+|[1-9]\\d*)(?:\\.(\\d+))?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = t;
    digits.remove(u',');
    // A double holds 15 significant decimal digits exactly. A longer string, such as a 16-digit
    // number, could change its last digits, so it stays text. Digits after the point count too.
    if (digits.count(QRegularExpression(QStringLiteral("\\d"))) > 15)
        return std::nullopt;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    *decimals = int(m.captured(1).size());
    *thousands = t.contains(u',');
    // The two output values are set only when a number is returned; after a nullopt they still
    // hold what the caller put in.
    return v;
}

QString mm(double v)
{
    return QString::number(v, 'f', 2);
}

// An invalid colour gives an empty string, which `parseXmlPages` turns back into an invalid
// colour. The form is #rrggbb, so transparency is not carried.
QString colorName(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

} // namespace

// Page numbers count from 1 and both ends belong to the range; 0 or less leaves that end open. Of
// five pages, (2, 0) gives pages 2 to 5 and (0, 3) gives 1 to 3. A range past the end, or with
// `from` above `to`, gives a document with no pages.
Document pagesOf(const Document& doc, int from, int to)
{
    Document out = doc;
    if (from <= 0 && to <= 0)
        return out;
    // Only the page list is emptied; name, title and page size stay from the copy, since the
    // writers need them for a part as well.
    out.pages.clear();
    const int first = std::max(1, from);
    const int last = to <= 0 ? doc.pageCount() : std::min(to, doc.pageCount());
    for (int n = first; n <= last; ++n)
        out.pages.push_back(doc.pages[size_t(n - 1)]);
    return out;
}

// Works in two passes: the left edges of the texts on all pages give one common set of columns,
// then each page is split into rows of its own. The cells point at the items inside `doc`, so the
// document must outlive the grid and its pages must not be changed meanwhile.
PageGrid pageGrid(const Document& doc)
{
    PageGrid grid;
    std::vector<double> lefts;
    for (const Page& p : doc.pages)
        for (const DrawItem& d : p.items)
            if (isTextItem(d))
                lefts.push_back(d.rect.left());
    // The merge below compares an edge only with the last column made, which works only on sorted
    // edges.
    std::sort(lefts.begin(), lefts.end());
    // An edge is measured against the first edge of its column, not the one merged last, so a
    // column cannot creep to the right. Edges 10.0, 11.2 and 12.0 give columns at 10.0 and 12.0:
    // 11.2 lies within 11.5, 12.0 does not.
    for (double x : lefts)
        if (grid.columns.empty() || x > grid.columns.back() + kColumnSlack)
            grid.columns.push_back(x);
    // Finds the last column that starts at or before `x`. With columns 10.0 and 12.0, an item at
    // 11.2 falls into column 0 and one at 12.0 into column 1. The tiny addition absorbs rounding,
    // and max() keeps the index from going below 0.
    auto columnOf = [&](double x) {
        auto it = std::upper_bound(grid.columns.begin(), grid.columns.end(), x + 1e-9);
        return std::max(0, int(it - grid.columns.begin()) - 1);
    };
    for (const Page& p : doc.pages) {
        std::vector<const DrawItem*> items;
        for (const DrawItem& d : p.items)
            if (isTextItem(d))
                items.push_back(&d);
        // The loop below only looks at the last row, so the items must come from top to bottom.
        // The stable sort keeps items of equal height on the page in the document's order.
        std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
            return a->rect.top() < b->rect.top();
        });
        std::vector<PageGrid::Row> rows;
        for (const DrawItem* d : items) {
            // An item joins the row while its top is within half its own height of the row's top,
            // and at least 1 mm is allowed. For a row at 20 mm and items 5 mm high the limit is
            // 22.5: a top of 22 joins, 23 opens a new row. The row keeps the top of its first
            // item.
            const double slack = std::max(1.0, d->rect.height() / 2);
            if (rows.empty() || d->rect.top() > rows.back().top + slack)
                rows.push_back(PageGrid::Row{d->rect.top(), {}});
            PageGrid::Row& row = rows.back();
            const int col = columnOf(d->rect.left());
            // Two items of one cell (a wrapped caption over a value) share it.
            auto same = std::find_if(row.cells.begin(), row.cells.end(),
                                     [&](const PageGrid::Cell& c) { return c.column == col; });
            if (same == row.cells.end())
                row.cells.push_back({col, d});
        }
        // Cells were added in order of their tops, so a slightly lower item can come before its
        // left neighbour in the wrong column order. `writeDocxPages` walks the cells with one
        // forward index and needs them by rising column.
        for (PageGrid::Row& r : rows)
            std::sort(r.cells.begin(), r.cells.end(),
                      [](const PageGrid::Cell& a, const PageGrid::Cell& b) {
                          return a.column < b.column;
                      });
        // A page without text still adds an empty list of rows, so the grid has as many pages as
        // the document and the Word writer can keep its page breaks.
        grid.pages.push_back(std::move(rows));
    }
    return grid;
}

// Puts the pages below each other on a single sheet, with the shared columns of the grid. Texts
// that `numberOf` accepts become real numbers, so they can be summed in the spreadsheet.
bool writeXlsxPages(const Document& doc, const QString& path, ReportError* error)
{
    const PageGrid grid = pageGrid(doc);
    Sheet sheet;
    // Needed for the last column alone, which has no right neighbour to measure the distance to.
    std::vector<double> widest(grid.columns.size(), 0);
    int row = 1;
    for (const auto& page : grid.pages) {
        for (const PageGrid::Row& r : page) {
            for (const PageGrid::Cell& c : r.cells) {
                const DrawItem& d = *c.item;
                // The grid counts columns from 0, the sheet counts rows and columns from 1.
                SheetCell& cell = sheet.cell(row, c.column + 1);
                cell.style.bold = d.font.bold;
                cell.style.italic = d.font.italic;
                if (d.font.size > 0)
                    cell.style.fontSize = d.font.size;
                int decimals = 0;
                bool thousands = false;
                // The number format brings back the look of the rendered text: "1,234.50" becomes
                // 1234.5 with "#,##0.00", and "12.5" becomes 12.5 with "0.0". A plain "7" has
                // neither commas nor decimals and gets no format.
                if (const auto n = numberOf(d.text, &decimals, &thousands)) {
                    cell.value = *n;
                    if (decimals > 0 || thousands)
                        cell.style.numFormat =
                            (thousands ? QStringLiteral("#,##0") : QStringLiteral("0")) +
                            (decimals > 0 ? u'.' + QString(decimals, u'0') : QString());
                } else {
                    // "@" is the spreadsheet's text format; it keeps a code such as "0012" from
                    // being taken for the number 12 when the cell is edited.
                    cell.value = d.text.trimmed();
                    cell.style.numFormat = QStringLiteral("@");
                }
                widest[size_t(c.column)] = std::max(widest[size_t(c.column)], d.rect.width());
            }
            ++row;
        }
        ++row; // a blank row between pages
    }
    for (size_t i = 0; i < grid.columns.size(); ++i) {
        // A column reaches to the left edge of the next one. Columns at 10 and 46 mm leave 36 mm,
        // which makes 18 characters; the result is held between 4 and 80.
        const double room =
            i + 1 < grid.columns.size() ? grid.columns[i + 1] - grid.columns[i] : widest[i];
        // About two millimetres of a 10-point line make one character of the sheet.
        sheet.setColumnWidth(int(i) + 1, std::clamp(room / 2.0, 4.0, 80.0));
    }
    QString why;
    if (!writeXlsx(sheet, path, &why)) {
        if (error)
            *error = ReportError{ReportError::FileNotWritten, path, why};
        return false;
    }
    return true;
}

// Builds a small Word package by hand: the document part, its content types and the relationship
// that points to it. Each page with text becomes one table on the grid's columns, and a page break
// stands between pages.
bool writeDocxPages(const Document& doc, const QString& path, ReportError* error)
{
    const PageGrid grid = pageGrid(doc);
    // Word measures in twips, 1440 to the inch; 1440 / 25.4 gives 56.6929 for a millimetre, so 10
    // mm become 567.
    auto twips = [](double millimetres) {
        return QString::number(std::lround(millimetres * 56.6929));
    };
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("w:document"));
    // The element names below carry their "w:" prefix as plain text, so the prefix has to be
    // declared here on the root for the XML to be valid.
    w.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
                     QStringLiteral("w"));
    w.writeStartElement(QStringLiteral("w:body"));
    // The 20 mm are the left and right margins of 10 mm each, written in the section settings at
    // the end. The two places must change together. A very narrow page still counts as 20 mm.
    const double usable = std::max(20.0, doc.pageSize.width() - 20);
    for (size_t p = 0; p < grid.pages.size(); ++p) {
        // The break comes before each page but the first, so no empty page trails the last one.
        if (p > 0) {
            w.writeStartElement(QStringLiteral("w:p"));
            w.writeStartElement(QStringLiteral("w:r"));
            w.writeEmptyElement(QStringLiteral("w:br"));
            w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
            w.writeEndElement();
            w.writeEndElement();
        }
        const auto& rows = grid.pages[p];
        // A page without text gets an empty paragraph instead of a table with no rows.
        if (rows.empty() || grid.columns.empty()) {
            w.writeEmptyElement(QStringLiteral("w:p"));
            continue;
        }
        w.writeStartElement(QStringLiteral("w:tbl"));
        w.writeStartElement(QStringLiteral("w:tblGrid"));
        const double origin = grid.columns.front();
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            // The last column takes what is left of the usable width, counted from the first
            // column. On a page 210 mm wide with columns at 10 and 60, the widths are 50 and 140
            // mm. The floor of 5 mm also catches a last column that starts beyond the usable
            // width.
            const double next = c + 1 < grid.columns.size() ? grid.columns[c + 1] : origin + usable;
            w.writeEmptyElement(QStringLiteral("w:gridCol"));
            w.writeAttribute(QStringLiteral("w:w"), twips(std::max(5.0, next - grid.columns[c])));
        }
        w.writeEndElement(); // tblGrid
        for (const PageGrid::Row& r : rows) {
            w.writeStartElement(QStringLiteral("w:tr"));
            // Index of the next cell not yet written. It moves only when its column is reached,
            // which relies on the cells being sorted by column.
            size_t next = 0;
            for (size_t c = 0; c < grid.columns.size(); ++c) {
                w.writeStartElement(QStringLiteral("w:tc"));
                // A table cell must hold at least one paragraph, so it is written for empty
                // columns too; Word reports a document without it as damaged.
                w.writeStartElement(QStringLiteral("w:p"));
                if (next < r.cells.size() && size_t(r.cells[next].column) == c) {
                    const DrawItem& d = *r.cells[next].item;
                    ++next;
                    w.writeStartElement(QStringLiteral("w:r"));
                    w.writeStartElement(QStringLiteral("w:rPr"));
                    if (d.font.bold)
                        w.writeEmptyElement(QStringLiteral("w:b"));
                    if (d.font.italic)
                        w.writeEmptyElement(QStringLiteral("w:i"));
                    // The size is given in half points: 9.5 points are written as 19. An item
                    // without a size gets 10 points, as in the HTML.
                    w.writeEmptyElement(QStringLiteral("w:sz"));
                    w.writeAttribute(
                        QStringLiteral("w:val"),
                        QString::number(std::lround((d.font.size > 0 ? d.font.size : 10) * 2)));
                    w.writeEndElement(); // rPr
                    w.writeStartElement(QStringLiteral("w:t"));
                    // Without this attribute Word drops blanks at the start and end of the text.
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(d.text);
                    w.writeEndElement(); // t
                    w.writeEndElement(); // r
                }
                w.writeEndElement(); // p
                w.writeEndElement(); // tc
            }
            w.writeEndElement(); // tr
        }
        w.writeEndElement(); // tbl
        w.writeEmptyElement(QStringLiteral("w:p"));
    }
    // The section settings must be the last child of the body.
    w.writeStartElement(QStringLiteral("w:sectPr"));
    w.writeEmptyElement(QStringLiteral("w:pgSz"));
    w.writeAttribute(QStringLiteral("w:w"), twips(doc.pageSize.width()));
    w.writeAttribute(QStringLiteral("w:h"), twips(doc.pageSize.height()));
    w.writeEmptyElement(QStringLiteral("w:pgMar"));
    for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
        w.writeAttribute(QString::fromLatin1(side), twips(10));
    w.writeEndElement(); // sectPr
    w.writeEndElement(); // body
    w.writeEndElement(); // document
    w.writeEndDocument();

    // The package's list of part types. The override gives document.xml its Word type; by its
    // extension alone it would count as plain XML.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    // The entry names must match the part name in `types` and the target in `rels`, or Word does
    // not find the document.
    const QByteArray zip = zipArchive({{QStringLiteral("[Content_Types].xml"), types},
                                       {QStringLiteral("_rels/.rels"), rels},
                                       {QStringLiteral("word/document.xml"), body}});
    return writtenOrTell(path, zip, error);
}

// Each page becomes a section of the page's size, with one SVG for lines, boxes and bars, and
// positioned elements for images and texts on top. Pictures are embedded, so the result is a
// single file.
QString htmlPages(const Document& doc)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    // The writer appends to the same string, so the doctype has to be added before the first
    // element is started.
    out += QStringLiteral("<!DOCTYPE html>\n");
    w.writeStartElement(QStringLiteral("html"));
    w.writeStartElement(QStringLiteral("head"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    w.writeTextElement(QStringLiteral("title"), doc.title.isEmpty() ? doc.name : doc.title);
    // The writer escapes this text like any other, but browsers do not undo escapes inside a style
    // element. The rules must therefore do without <, >, & and double quotes.
    w.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral("body{background:#888;margin:0;padding:8px}"
                       ".page{position:relative;background:#fff;margin:0 auto 8px auto;"
                       "overflow:hidden}"
                       ".page div{position:absolute;white-space:pre;overflow:hidden;"
                       "line-height:1.15}"
                       ".page svg{position:absolute;left:0;top:0}"
                       "@media print{body{background:none;padding:0}"
                       ".page{margin:0;page-break-after:always}}"));
    w.writeEndElement(); // head
    w.writeStartElement(QStringLiteral("body"));
    const QString pw = mm(doc.pageSize.width()) + QStringLiteral("mm");
    const QString ph = mm(doc.pageSize.height()) + QStringLiteral("mm");
    for (const Page& page : doc.pages) {
        w.writeStartElement(QStringLiteral("section"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("width:%1;height:%2").arg(pw, ph));
        // Lines, boxes and bars in one drawing in millimetres under the text.
        w.writeStartElement(QStringLiteral("svg"));
        w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
        w.writeAttribute(QStringLiteral("width"), pw);
        w.writeAttribute(QStringLiteral("height"), ph);
        // The view box has the page's size in millimetres, so one unit of the drawing is one
        // millimetre and the coordinates below need no unit.
        w.writeAttribute(
            QStringLiteral("viewBox"),
            QStringLiteral("0 0 %1 %2").arg(mm(doc.pageSize.width()), mm(doc.pageSize.height())));
        for (const DrawItem& d : page.items) {
            if (d.kind == DrawItem::Line) {
                w.writeEmptyElement(QStringLiteral("line"));
                w.writeAttribute(QStringLiteral("x1"), mm(d.line.x1()));
                w.writeAttribute(QStringLiteral("y1"), mm(d.line.y1()));
                w.writeAttribute(QStringLiteral("x2"), mm(d.line.x2()));
                w.writeAttribute(QStringLiteral("y2"), mm(d.line.y2()));
                w.writeAttribute(QStringLiteral("stroke"), colorName(d.color));
                // A line with pen 0 is still drawn 0.1 mm wide, whereas a box with pen 0 has no
                // border.
                w.writeAttribute(QStringLiteral("stroke-width"), mm(std::max(d.pen, 0.1)));
            } else if (d.kind == DrawItem::Rect) {
                w.writeEmptyElement(QStringLiteral("rect"));
                w.writeAttribute(QStringLiteral("x"), mm(d.rect.x()));
                w.writeAttribute(QStringLiteral("y"), mm(d.rect.y()));
                w.writeAttribute(QStringLiteral("width"), mm(d.rect.width()));
                w.writeAttribute(QStringLiteral("height"), mm(d.rect.height()));
                // SVG fills a shape with black when no fill is given, so an unfilled box has to
                // say "none".
                w.writeAttribute(QStringLiteral("fill"),
                                 d.fill.isValid() ? colorName(d.fill) : QStringLiteral("none"));
                if (d.pen > 0) {
                    w.writeAttribute(QStringLiteral("stroke"), colorName(d.color));
                    w.writeAttribute(QStringLiteral("stroke-width"), mm(d.pen));
                }
            } else if (d.kind == DrawItem::Bars) {
                for (const QRectF& r : d.bars) {
                    w.writeEmptyElement(QStringLiteral("rect"));
                    w.writeAttribute(QStringLiteral("x"), mm(r.x()));
                    w.writeAttribute(QStringLiteral("y"), mm(r.y()));
                    w.writeAttribute(QStringLiteral("width"), mm(r.width()));
                    w.writeAttribute(QStringLiteral("height"), mm(r.height()));
                    w.writeAttribute(QStringLiteral("fill"), colorName(d.color));
                }
            }
        }
        w.writeEndElement(); // svg
        // A second pass over the same items, after the drawing is closed. Images and texts keep
        // the document's order, so a later one lies over an earlier one.
        for (const DrawItem& d : page.items) {
            const QString box =
                QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm")
                    .arg(mm(d.rect.x()), mm(d.rect.y()), mm(d.rect.width()), mm(d.rect.height()));
            if (d.kind == DrawItem::Image && !d.image.isNull()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                d.image.save(&buf, "PNG");
                w.writeEmptyElement(QStringLiteral("img"));
                w.writeAttribute(QStringLiteral("style"),
                                 QStringLiteral("position:absolute;") + box);
                w.writeAttribute(QStringLiteral("alt"), QString());
                w.writeAttribute(QStringLiteral("src"), QStringLiteral("data:image/png;base64,") +
                                                            QString::fromLatin1(png.toBase64()));
            } else if (d.kind == DrawItem::Text) {
                QString style = box;
                style += QStringLiteral(";font-size:%1pt").arg(d.font.size > 0 ? d.font.size : 10);
                if (!d.font.family.isEmpty())
                    style += QStringLiteral(";font-family:'%1'").arg(d.font.family);
                if (d.font.bold)
                    style += QStringLiteral(";font-weight:bold");
                if (d.font.italic)
                    style += QStringLiteral(";font-style:italic");
                if (d.font.underline)
                    style += QStringLiteral(";text-decoration:underline");
                // Left alignment is the browser's default and is not written out.
                if (d.flags & Qt::AlignRight)
                    style += QStringLiteral(";text-align:right");
                else if (d.flags & Qt::AlignHCenter)
                    style += QStringLiteral(";text-align:center");
                // The style sheet sets white-space to pre, which never wraps; the inline value
                // overrides it for texts that may wrap and still keeps their blanks and line
                // breaks.
                if (d.flags & Qt::TextWordWrap)
                    style += QStringLiteral(";white-space:pre-wrap");
                if (d.color.isValid() && d.color != Qt::black)
                    style += QStringLiteral(";color:") + colorName(d.color);
                w.writeStartElement(QStringLiteral("div"));
                w.writeAttribute(QStringLiteral("style"), style);
                w.writeCharacters(d.text);
                w.writeEndElement();
            }
        }
        w.writeEndElement(); // section
    }
    w.writeEndElement(); // body
    w.writeEndElement(); // html
    return out;
}

// Writes the form that `parseXmlPages` reads back. Lengths are in millimetres, switches are 0 or
// 1, and the alignment flags are stored as the plain number of their bits, so their meaning rests
// on Qt's values.
QByteArray xmlPages(const Document& doc)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The indentation goes between elements only and does not change the text of the items.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("format"), QString::fromLatin1(kPagesFormat));
    w.writeAttribute(QStringLiteral("name"), doc.name);
    w.writeAttribute(QStringLiteral("title"), doc.title);
    w.writeAttribute(QStringLiteral("width"), mm(doc.pageSize.width()));
    w.writeAttribute(QStringLiteral("height"), mm(doc.pageSize.height()));
    auto rectAttrs = [&](const QRectF& r) {
        w.writeAttribute(QStringLiteral("x"), mm(r.x()));
        w.writeAttribute(QStringLiteral("y"), mm(r.y()));
        w.writeAttribute(QStringLiteral("w"), mm(r.width()));
        w.writeAttribute(QStringLiteral("h"), mm(r.height()));
    };
    for (const Page& page : doc.pages) {
        w.writeStartElement(QStringLiteral("page"));
        for (const DrawItem& d : page.items) {
            switch (d.kind) {
            case DrawItem::Text:
                w.writeStartElement(QStringLiteral("text"));
                rectAttrs(d.rect);
                w.writeAttribute(QStringLiteral("flags"), QString::number(d.flags));
                w.writeAttribute(QStringLiteral("font"), d.font.family);
                w.writeAttribute(QStringLiteral("size"), QString::number(d.font.size));
                w.writeAttribute(QStringLiteral("bold"), QString::number(int(d.font.bold)));
                w.writeAttribute(QStringLiteral("italic"), QString::number(int(d.font.italic)));
                w.writeAttribute(QStringLiteral("underline"),
                                 QString::number(int(d.font.underline)));
                w.writeAttribute(QStringLiteral("color"), colorName(d.color));
                w.writeCharacters(d.text);
                w.writeEndElement();
                break;
            case DrawItem::Line:
                w.writeEmptyElement(QStringLiteral("line"));
                w.writeAttribute(QStringLiteral("x1"), mm(d.line.x1()));
                w.writeAttribute(QStringLiteral("y1"), mm(d.line.y1()));
                w.writeAttribute(QStringLiteral("x2"), mm(d.line.x2()));
                w.writeAttribute(QStringLiteral("y2"), mm(d.line.y2()));
                w.writeAttribute(QStringLiteral("pen"), mm(d.pen));
                w.writeAttribute(QStringLiteral("color"), colorName(d.color));
                break;
            case DrawItem::Rect:
                w.writeEmptyElement(QStringLiteral("rect"));
                rectAttrs(d.rect);
                w.writeAttribute(QStringLiteral("pen"), mm(d.pen));
                w.writeAttribute(QStringLiteral("color"), colorName(d.color));
                w.writeAttribute(QStringLiteral("fill"), colorName(d.fill));
                break;
            // The colour stands once on the parent; the bars themselves carry only their
            // rectangles.
            case DrawItem::Bars:
                w.writeStartElement(QStringLiteral("bars"));
                w.writeAttribute(QStringLiteral("color"), colorName(d.color));
                for (const QRectF& r : d.bars) {
                    w.writeEmptyElement(QStringLiteral("bar"));
                    rectAttrs(r);
                }
                w.writeEndElement();
                break;
            // The picture is stored as PNG in base64. A null image gives an element without
            // content, which is read back as a null image.
            case DrawItem::Image: {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                d.image.save(&buf, "PNG");
                w.writeStartElement(QStringLiteral("image"));
                rectAttrs(d.rect);
                w.writeCharacters(QString::fromLatin1(png.toBase64()));
                w.writeEndElement();
                break;
            }
            }
        }
        w.writeEndElement(); // page
    }
    w.writeEndElement(); // report
    w.writeEndDocument();
    return out;
}

// Reads the XML in one forward pass and returns nullopt, with the reason in `why` if given, unless
// the whole input is well formed. The first element must be the report root with the expected
// format; unknown elements after it are passed over.
std::optional<Document> parseXmlPages(const QByteArray& xml, QString* why)
{
    QXmlStreamReader r(xml);
    Document doc;
    bool inReport = false;
    // Reads from the element the reader stands on, so it must be called before the reader moves
    // on. A missing or malformed attribute counts as 0.
    auto num = [&](const char* name) {
        return r.attributes().value(QString::fromLatin1(name)).toDouble();
    };
    auto rectOf = [&] { return QRectF(num("x"), num("y"), num("w"), num("h")); };
    auto colorOf = [&](const char* name) {
        const QString c = r.attributes().value(QString::fromLatin1(name)).toString();
        return c.isEmpty() ? QColor() : QColor(c);
    };
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        // A view into the reader's own data, valid only until the reader moves; the branches below
        // compare it before they read any further.
        const QStringView tag = r.name();
        if (!inReport) {
            if (tag != u"report" ||
                r.attributes().value(QStringLiteral("format")) != QLatin1String(kPagesFormat)) {
                if (why)
                    *why = QStringLiteral("not a page document of this program");
                return std::nullopt;
            }
            inReport = true;
            doc.name = r.attributes().value(QStringLiteral("name")).toString();
            doc.title = r.attributes().value(QStringLiteral("title")).toString();
            doc.pageSize = QSizeF(num("width"), num("height"));
            continue;
        }
        if (tag == u"page") {
            doc.pages.emplace_back();
            continue;
        }
        // Items that come before the first page belong nowhere and are ignored.
        if (doc.pages.empty())
            continue;
        Page& page = doc.pages.back();
        DrawItem d;
        if (tag == u"text") {
            d.kind = DrawItem::Text;
            d.rect = rectOf();
            d.flags = int(num("flags"));
            d.font.family = r.attributes().value(QStringLiteral("font")).toString();
            d.font.size = num("size");
            d.font.bold = num("bold") != 0;
            d.font.italic = num("italic") != 0;
            d.font.underline = num("underline") != 0;
            d.color = colorOf("color");
            // A text always needs a colour to be drawn with, so a missing one becomes black. For
            // the other kinds an invalid colour is kept, since for a box's fill it means no fill.
            if (!d.color.isValid())
                d.color = Qt::black;
            // Must stay the last read of this branch: it moves the reader to the closing tag,
            // where the attributes are gone. An element nested in the text counts as an error and
            // ends the parsing.
            d.text = r.readElementText();
        } else if (tag == u"line") {
            d.kind = DrawItem::Line;
            d.line = QLineF(num("x1"), num("y1"), num("x2"), num("y2"));
            d.pen = num("pen");
            d.color = colorOf("color");
        } else if (tag == u"rect") {
            d.kind = DrawItem::Rect;
            d.rect = rectOf();
            d.pen = num("pen");
            d.color = colorOf("color");
            d.fill = colorOf("fill");
        } else if (tag == u"bars") {
            d.kind = DrawItem::Bars;
            d.color = colorOf("color");
            // Goes through the direct children up to the closing tag of the bars. Skipping the
            // current element after its attributes are read brings the reader to the next bar.
            while (r.readNextStartElement()) {
                if (r.name() == u"bar")
                    d.bars.push_back(rectOf());
                r.skipCurrentElement();
            }
        } else if (tag == u"image") {
            d.kind = DrawItem::Image;
            d.rect = rectOf();
            d.image = QImage::fromData(QByteArray::fromBase64(r.readElementText().toLatin1()));
        } else {
            continue;
        }
        page.items.push_back(std::move(d));
    }
    // A file cut off half way ends the loop with an error, and the pages read up to then are
    // thrown away rather than returned as a shorter document.
    if (r.hasError() || !inReport) {
        if (why)
            *why = r.hasError() ? r.errorString() : QStringLiteral("empty document");
        return std::nullopt;
    }
    return doc;
}

// Packs a manifest, the document as XML and a PNG of every page into one zip, all built in memory.
// `readPageDocument` needs only document.xml; the manifest and the pictures are not used there.
QByteArray pageFile(const Document& doc)
{
    QJsonObject manifest{
        {QStringLiteral("format"), QString::fromLatin1(kPagesFormat)},
        {QStringLiteral("name"), doc.name},
        {QStringLiteral("title"), doc.title},
        {QStringLiteral("pages"), doc.pageCount()},
        {QStringLiteral("pageSize"), QJsonArray{doc.pageSize.width(), doc.pageSize.height()}},
    };
    std::vector<ZipEntry> entries;
    entries.push_back(
        {QStringLiteral("manifest.json"), QJsonDocument(manifest).toJson(QJsonDocument::Indented)});
    entries.push_back({QStringLiteral("document.xml"), xmlPages(doc)});
    for (int i = 0; i < doc.pageCount(); ++i) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // `pageImage` takes the page's index from 0, while the picture names count from 1: index 0
        // is saved as pages/1.png.
        pageImage(doc, i, kPngDpi).save(&buf, "PNG");
        entries.push_back({QStringLiteral("pages/%1.png").arg(i + 1), png});
    }
    return zipArchive(entries);
}

// Takes both the zipped page file and the bare XML that `exportDocument` writes, told apart by
// their content, so the file's extension does not matter.
std::optional<Document> readPageDocument(const QString& path, ReportError* error)
{
    // The common way out of every failure: fills `error` if there is one and returns nullopt, so
    // callers can write it in one return statement.
    auto broken = [&](const QString& why) -> std::optional<Document> {
        if (error)
            *error = ReportError{ReportError::LayoutBroken, path, why};
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return broken(f.errorString());
    const QByteArray bytes = f.readAll();
    QString why;
    // Zip archives start with the letters PK, which well-formed XML cannot.
    if (bytes.startsWith("PK")) {
        const auto entries = readZipArchive(bytes, &why);
        if (!entries)
            return broken(why);
        for (const ZipEntry& e : *entries)
            if (e.name == u"document.xml") {
                auto doc = parseXmlPages(e.data, &why);
                return doc ? doc : broken(why);
            }
        return broken(QStringLiteral("the page file holds no document.xml"));
    }
    auto doc = parseXmlPages(bytes, &why);
    return doc ? doc : broken(why);
}

// Writes one file per page, named by the page's number: with `mainName` "REP", three pages give
// REP1.JPG to REP3.JPG. It stops at the first failure and returns the files finished so far, which
// stay on disk, so a list shorter than the page count means failure.
QStringList writeJpegPages(const Document& doc, const QString& mainName, ReportError* error)
{
    QStringList files;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QString file = mainName + QString::number(i + 1) + QStringLiteral(".JPG");
        // JPEG has no transparency, so the picture is brought to plain 24-bit colour first.
        const QImage img = pageImage(doc, i, kJpegDpi).convertToFormat(QImage::Format_RGB888);
        QSaveFile out(file);
        bool ok = out.open(QIODevice::WriteOnly);
        if (ok) {
            QImageWriter w(&out, "jpeg");
            w.setQuality(80);
            // Without commit() the file is discarded when `out` goes away, so a page that failed
            // to encode leaves no half-written picture under its name.
            ok = w.write(img) && out.commit();
        }
        if (!ok) {
            if (error)
                *error = ReportError{ReportError::FileNotWritten, file, out.errorString()};
            return files;
        }
        files << file;
    }
    return files;
}

// The range follows the rules of `pagesOf`, and the defaults for it are in the declaration.
// Cutting the pages first means no writer has to know about ranges; page numbers given to files
// inside the page file start again at 1 for the part.
bool exportDocument(const Document& doc, ExportFormat format, const QString& path,
                    ReportError* error, int from, int to)
{
    const Document part = pagesOf(doc, from, to);
    switch (format) {
    case ExportFormat::Xlsx:
        return writeXlsxPages(part, path, error);
    case ExportFormat::Docx:
        return writeDocxPages(part, path, error);
    case ExportFormat::Pdf:
        return writePdf(part, path, error);
    case ExportFormat::Html:
        // UTF-8 must match the charset named in the head of the page.
        return writtenOrTell(path, htmlPages(part).toUtf8(), error);
    case ExportFormat::Text:
        return writePlainText(part, path, error);
    case ExportFormat::PageFile:
        return writtenOrTell(path, pageFile(part), error);
    case ExportFormat::Xml:
        return writtenOrTell(path, xmlPages(part), error);
    }
    // Reached only for a value outside the cases above; `error` is then left untouched.
    return false;
}

} // namespace memberpos::report
