/*
 * Loads sheet 1 of a workbook into a book that tests query by cell reference such as "B3". The
 * parts are parsed in a fixed order, shared strings, then styles, then the sheet, because cells
 * name their strings and formats only by index. Each cell is stored with its text and style
 * already resolved, so the finished book needs neither the file nor those lists. A missing sheet
 * gives no book, while missing strings or styles leave the cells that refer to them with empty
 * text or a default style.
 */
#pragma once
// Reads back what a written workbook holds, through unzip and an XML reader, the way
// another program would see it: cell values, their fonts, number formats, alignment and
// borders, and the column widths of sheet 1.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

namespace memberpos::test {

// The -p option makes unzip write the part to standard output, so no temporary file is needed. The
// result is empty when unzip cannot be started or runs longer than 30 seconds, and readXlsx takes
// an empty sheet part for a missing one.
inline QByteArray unzipPart(const QString& file, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput();
}

// Serves three roles while the styles are read: a font entry, a border entry, and the merged
// format of a cell. The first two fill only their own fields.
struct XlsxStyle {
    QString font;
    double size = 0;
    bool bold = false;
    bool italic = false;
    QString numFormat; // the format code ("@", "0.00", "General" ...)
    bool wrap = false;
    QString horizontal;
    QString vertical;
    QString left, right, top, bottom; // "thin", "medium" or ""
};

// For a shared string the type stays "s", but the text is already the string looked up, not its
// index.
struct XlsxCell {
    QString type; // "s" shared string, "n" number, "b", "str", "inlineStr"
    QString text; // the value as text (the string itself for strings)
    XlsxStyle style;
    // Tells digits stored as text from a number, which the text alone cannot show.
    bool isText() const { return type == u"s" || type == u"str" || type == u"inlineStr"; }
};

struct XlsxBook {
    // Sorted as strings, so "A10" comes before "A2" and "AA1" before "B1".
    QMap<QString, XlsxCell> cells; // "A1" -> cell
    QMap<int, double> widths;      // 1-based column -> width
    bool gridlinesHidden = false;

    // Null when the sheet has no such cell. The pointer leads into the map, so it must not outlive
    // the book.
    const XlsxCell* at(const QString& ref) const
    {
        auto it = cells.constFind(ref);
        return it == cells.constEnd() ? nullptr : &it.value();
    }
    // Gives an empty string for a missing cell and for an empty one alike; at() tells them apart.
    QString text(const QString& ref) const
    {
        const XlsxCell* c = at(ref);
        return c ? c->text : QString();
    }
    // Every cell text of a row, "A" .. the last column that holds something.
    QStringList row(int r) const
    {
        QStringList out;
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
            QString ref = it.key();
            QString letters;
            while (!ref.isEmpty() && ref.at(0).isLetter()) {
                letters += ref.at(0);
                ref.remove(0, 1);
            }
            if (ref.toInt() != r)
                continue;
            int col = 0;
            // Column letters are base 26 without a zero: "A" is 1, "Z" is 26, "AB" is 1 * 26 + 2 =
            // 28.
            for (QChar ch : letters)
                col = col * 26 + (ch.unicode() - 'A' + 1);
            // Grows the list just far enough, leaving gaps empty: a row with only B3 and D3 gives
            // four entries, the first and third empty. The list may already be longer, since AA3
            // is visited before B3.
            while (out.size() < col)
                out << QString();
            out[col - 1] = it.value().text;
        }
        return out;
    }
};

inline std::optional<XlsxBook> readXlsx(const QString& file)
{
    const QByteArray sheet = unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty())
        return std::nullopt;
    QStringList shared;
    {
        QXmlStreamReader r(unzipPart(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (r.isStartElement() && r.name() == u"t" && inSi) {
                // A string with mixed formatting is split over several t elements, which are
                // joined here.
                current += r.readElementText();
            } else if (r.isEndElement() && r.name() == u"si") {
                // Empty strings are added too, or the indexes of the later ones would shift.
                shared << current;
                inSi = false;
            }
        }
    }
    // These two formats are built in and have no numFmt element of their own.
    QMap<int, QString> numFormats{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    std::vector<XlsxStyle> fonts, borders, xfs;
    {
        QXmlStreamReader r(unzipPart(file, QStringLiteral("xl/styles.xml")));
        // The same element names occur in other blocks, such as xf in cellStyleXfs and font in
        // dxfs. Counting those would shift the indexes that the cells use.
        enum { None, Fonts, Borders, CellXfs } section = None;
        XlsxStyle cur;
        QString edge;
        while (!r.atEnd()) {
            r.readNext();
            const auto a = r.attributes();
            if (r.isStartElement()) {
                const QStringView n = r.name();
                if (n == u"numFmt")
                    numFormats[a.value(QLatin1String("numFmtId")).toInt()] =
                        a.value(QLatin1String("formatCode")).toString();
                else if (n == u"fonts")
                    section = Fonts;
                else if (n == u"borders")
                    section = Borders;
                else if (n == u"cellXfs")
                    section = CellXfs;
                else if (n == u"cellStyleXfs" || n == u"cellStyles" || n == u"dxfs" ||
                         n == u"fills")
                    section = None;
                else if ((section == Fonts && n == u"font") ||
                         (section == Borders && n == u"border"))
                    cur = XlsxStyle{};
                else if (section == Fonts && n == u"name")
                    cur.font = a.value(QLatin1String("val")).toString();
                else if (section == Fonts && n == u"sz")
                    cur.size = a.value(QLatin1String("val")).toDouble();
                else if (section == Fonts && n == u"b")
                    cur.bold = true;
                else if (section == Fonts && n == u"i")
                    cur.italic = true;
                else if (section == Borders &&
                         (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
                    const QString style = a.value(QLatin1String("style")).toString();
                    if (n == u"left")
                        cur.left = style;
                    else if (n == u"right")
                        cur.right = style;
                    else if (n == u"top")
                        cur.top = style;
                    else
                        cur.bottom = style;
                } else if (section == CellXfs && n == u"xf") {
                    // The font entry is copied whole first and the four edges are set after it;
                    // the other way round the copy would wipe them.
                    XlsxStyle s;
                    const int f = a.value(QLatin1String("fontId")).toInt();
                    const int b = a.value(QLatin1String("borderId")).toInt();
                    if (f >= 0 && size_t(f) < fonts.size())
                        s = fonts[size_t(f)];
                    if (b >= 0 && size_t(b) < borders.size()) {
                        s.left = borders[size_t(b)].left;
                        s.right = borders[size_t(b)].right;
                        s.top = borders[size_t(b)].top;
                        s.bottom = borders[size_t(b)].bottom;
                    }
                    // A format id without a known code is kept as its number, so id 14 reads as
                    // "14".
                    s.numFormat = numFormats.value(a.value(QLatin1String("numFmtId")).toInt(),
                                                   a.value(QLatin1String("numFmtId")).toString());
                    xfs.push_back(s);
                } else if (section == CellXfs && n == u"alignment" && !xfs.empty()) {
                    // The alignment is a child of its xf, so it belongs to the entry pushed last.
                    xfs.back().wrap = a.value(QLatin1String("wrapText")) == u"1";
                    xfs.back().horizontal = a.value(QLatin1String("horizontal")).toString();
                    xfs.back().vertical = a.value(QLatin1String("vertical")).toString();
                }
            } else if (r.isEndElement()) {
                if (section == Fonts && r.name() == u"font")
                    fonts.push_back(cur);
                else if (section == Borders && r.name() == u"border")
                    borders.push_back(cur);
            }
        }
    }
    XlsxBook book;
    QXmlStreamReader r(sheet);
    QString ref;
    XlsxCell cell;
    while (!r.atEnd()) {
        r.readNext();
        const auto a = r.attributes();
        if (r.isStartElement()) {
            if (r.name() == u"sheetView")
                book.gridlinesHidden = a.value(QLatin1String("showGridLines")) == u"0";
            else if (r.name() == u"col") {
                // One col element covers a span: min 2 and max 4 set the width of columns 2, 3 and
                // 4.
                for (int c = a.value(QLatin1String("min")).toInt();
                     c <= a.value(QLatin1String("max")).toInt(); ++c)
                    book.widths[c] = a.value(QLatin1String("width")).toDouble();
            } else if (r.name() == u"c") {
                ref = a.value(QLatin1String("r")).toString();
                cell = XlsxCell{};
                // A cell without a t attribute is a number by the file format.
                cell.type = a.hasAttribute(QLatin1String("t"))
                                ? a.value(QLatin1String("t")).toString()
                                : QStringLiteral("n");
                // A missing s attribute converts to 0, which selects the first format.
                const int s = a.value(QLatin1String("s")).toInt();
                if (s >= 0 && size_t(s) < xfs.size())
                    cell.style = xfs[size_t(s)];
            } else if (r.name() == u"v") {
                cell.text = r.readElementText();
                if (cell.type == u"s")
                    cell.text = shared.value(cell.text.toInt());
            } else if (r.name() == u"t" && cell.type == u"inlineStr") {
                cell.text += r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == u"c") {
            // Stored at the end tag, once the value has been read. A cell with only a style is
            // stored as well, with empty text.
            book.cells.insert(ref, cell);
        }
    }
    return book;
}

} // namespace memberpos::test
