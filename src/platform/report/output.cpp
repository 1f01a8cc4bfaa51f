/*
 * Turns a laid-out report into its outputs. Printer, PDF and page pictures all go through
 * paintPage, which scales millimetres to device dots, so they differ in the device they set up and
 * the factor k they pass; plainText instead places the text items on a character grid. PDF export
 * and printing cut the wanted pages with pageRange, while pictures and plain text take the whole
 * document. A PDF, exported or printed to a file, has its text maps mended before success is
 * reported. The writers clear `error` on success, so one ReportError can serve several calls.
 */
#include "platform/report/output.h"

#include "platform/report/pdftextmap.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <map>

namespace memberpos::report {

namespace {

QFont fontOf(const FontSpec& f)
{
    QFont font;
    // Qt's PDF text map loses the Latin digits of the Noto CJK faces (a PDF would show
    // them but not let them be searched or copied), so Latin text of a CJK family is
    // set in DejaVu Sans; Chinese always has the CJK face to fall back on.
    if (f.family.contains(QLatin1String("CJK")))
        font.setFamilies({QStringLiteral("DejaVu Sans"), f.family});
    else
        font.setFamilies({f.family, QStringLiteral("Noto Sans CJK TC")});
    // Qt rejects a point size of 0 or less, so an unset size becomes 10 points here.
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Fields are drawn thousands of times; no hinting keeps PDF and screen alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QRectF scaled(const QRectF& r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

} // namespace

// Items are placed from the paper's corner, so the caller sets up the device without margins and
// passes the k that matches the resolution the device reports. Font sizes are in points and follow
// the device's own resolution, not k; if the two differed, text would no longer fit its boxes.
// Painter state is saved and restored, so nothing set for a page reaches the caller.
void paintPage(QPainter& p, const Page& page, double k)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The font last set on this page; it is rebuilt only when a FontSpec field differs. A field
    // added to FontSpec must join the comparison below, or items differing only there would be
    // drawn in the previous item's font.
    FontSpec current;
    bool haveFont = false;
    for (const DrawItem& d : page.items) {
        switch (d.kind) {
        case DrawItem::Text: {
            if (!haveFont || current.family != d.font.family || current.size != d.font.size ||
                current.bold != d.font.bold || current.italic != d.font.italic ||
                current.underline != d.font.underline) {
                p.setFont(fontOf(d.font));
                current = d.font;
                haveFont = true;
            }
            p.setPen(d.color);
            p.drawText(scaled(d.rect, k), d.flags, d.text);
            break;
        }
        case DrawItem::Line: {
            QPen pen(d.color);
            // Never thinner than one device dot: 0.2 mm at 96 dpi is 0.76 dots and becomes 1,
            // while at 600 dpi it is 4.7 dots and stays.
            pen.setWidthF(std::max(d.pen * k, 1.0));
            p.setPen(pen);
            p.drawLine(QLineF(d.line.p1() * k, d.line.p2() * k));
            break;
        }
        case DrawItem::Rect: {
            // The fill goes first because the outline is centred on the rectangle's edge; filled
            // afterwards, its inner half would be covered.
            if (d.fill.isValid())
                p.fillRect(scaled(d.rect, k), d.fill);
            // A pen of 0 means no outline; without this test the one-dot minimum would still draw
            // one.
            if (d.pen > 0) {
                QPen pen(d.color);
                pen.setWidthF(std::max(d.pen * k, 1.0));
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(scaled(d.rect, k));
            }
            break;
        }
        case DrawItem::Bars:
            // Bars are filled without a pen, since an outline would widen them and narrow the gaps
            // a scanner reads.
            for (const QRectF& r : d.bars)
                p.fillRect(scaled(r, k), d.color);
            break;
        case DrawItem::Image:
            p.drawImage(scaled(d.rect, k), d.image);
            break;
        }
    }
    p.restore();
}

QImage pageImage(const Document& doc, int index, double dpi)
{
    const double k = dpi / 25.4;
    // Rounded up so that no edge of the page is cut off: A4 at 96 dpi is 793.7 x 1122.5 dots and
    // gives 794 x 1123 pixels.
    QImage img(int(std::ceil(doc.pageSize.width() * k)), int(std::ceil(doc.pageSize.height() * k)),
               QImage::Format_RGB32);
    // The painter converts point sizes by the image's own dots per metre (96 dpi = 3780). Without
    // these two calls text would keep one size while the boxes grow with `dpi`.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    // An index outside the document gives a blank white page, not a null image.
    if (index >= 0 && index < doc.pageCount()) {
        QPainter p(&img);
        paintPage(p, doc.pages[size_t(index)], k);
    }
    return img;
}

PageRange pageRange(const Document& doc, int from, int to)
{
    // Every page, which also stands when just one of the two numbers is 0. A document without
    // pages gives 0 to -1, which counts as empty.
    PageRange r{0, doc.pageCount() - 1};
    if (from != 0 && to != 0) {
        // Numbers given in reverse are swapped: 7 to 2 in a document of 5 pages becomes first = 1,
        // last = 4, that is pages 2 to 5. A range wholly past the end, such as 8 to 9, gives first
        // = 7, last = 4 and so stays empty instead of falling back to the last page.
        const int a = std::min(from, to), b = std::max(from, to);
        r.first = std::max(a, 1) - 1;
        r.last = std::min(b, doc.pageCount()) - 1;
    }
    return r;
}

bool writePdf(const Document& doc, const QString& path, ReportError* error, int from, int to)
{
    // Removing the path means a failed export leaves no file there, not even one from an earlier
    // run that could pass for the new one.
    auto fail = [&](const QString& why) {
        QFile::remove(path);
        if (error)
            *error = ReportError{ReportError::FileNotWritten, path, why};
        return false;
    };
    // Opened first: QPdfWriter says nothing when its file cannot be made.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The PDF is made in memory: its text maps are mended before it reaches the file.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read. The painter is
        // declared after the writer and so is destroyed before it.
        QPdfWriter writer(&bytes);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("memberpos"));
        writer.setResolution(600);
        // ExactMatch keeps the given measures; a looser match could snap an odd label size to a
        // standard paper near it.
        writer.setPageSize(
            QPageSize(doc.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter p;
        if (!p.begin(&writer))
            return fail(QStringLiteral("the PDF writer could not start"));
        const double k = writer.resolution() / 25.4;
        const PageRange r = pageRange(doc, from, to);
        for (int i = r.first; i <= r.last; ++i) {
            // The writer opens its first page itself, so newPage belongs between pages only;
            // called for the first one too, it would leave a blank sheet in front.
            if (i > r.first)
                writer.newPage();
            paintPage(p, doc.pages[size_t(i)], k);
        }
        if (!p.end())
            return fail(QStringLiteral("the PDF could not be finished"));
    }
    QByteArray& pdf = bytes.buffer();
    mendPdfTextMaps(pdf);
    // QSaveFile writes to a temporary file, and commit moves it to `path`; until then nothing new
    // is visible there.
    if (file.write(pdf) != pdf.size() || !file.commit())
        return fail(file.errorString());
    if (error)
        *error = {};
    return true;
}

QStringList writePageImages(const Document& doc, const QString& base, const QString& ext,
                            double dpi, ReportError* error)
{
    QStringList files;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Page numbers are not padded: base "out" and ext "png" give out1.png, out2.png and so on.
        // QImage picks the picture format from this extension.
        const QString file = base + QString::number(i + 1) + u'.' + ext;
        if (!pageImage(doc, i, dpi).save(file)) {
            if (error)
                *error = ReportError{ReportError::FileNotWritten, file,
                                     QStringLiteral("the picture could not be saved")};
            // Stops at the first failure. Pictures already saved stay on disk and are returned, so
            // a non-empty list is no proof of success; `error` tells.
            return files;
        }
        files << file;
    }
    if (error)
        *error = {};
    return files;
}

namespace {

// Width on the character grid: 2 for East Asian wide characters, 1 for the rest. A character
// outside the BMP arrives as two surrogates, counted 2 + 0 so that the pair takes two columns
// together.
int columnsOf(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
        (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
        (u >= 0xFFE0 && u <= 0xFFE6) || c.isHighSurrogate())
        return 2;
    if (c.isLowSurrogate())
        return 0;
    return 1;
}

int columnsOf(const QString& s)
{
    int n = 0;
    for (QChar c : s)
        n += columnsOf(c);
    return n;
}

} // namespace

QString plainText(const Document& doc)
{
    constexpr double colMm = 2.54, lineMm = 25.4 / 6;
    QString out;
    for (int pi = 0; pi < doc.pageCount(); ++pi) {
        if (pi)
            out += u'\f';
        // line -> (column, text), in column order
        std::map<int, std::multimap<int, QString>> lines;
        for (const DrawItem& d : doc.pages[size_t(pi)].items) {
            if (d.kind != DrawItem::Text || d.text.trimmed().isEmpty())
                continue;
            QString t = d.text;
            // An item takes a single grid line, so wrapped text is joined with blanks; a newline
            // left in would break the line count below.
            t.replace(u'\n', u' ');
            // The row holding the middle of the box: a centre at 6.35 mm is 6.35 / 4.233 - 0.5 =
            // 1, the second line. Using the centre lets boxes of different heights on one baseline
            // share a row.
            const int line = int(std::lround(d.rect.center().y() / lineMm - 0.5));
            int col = int(std::lround(d.rect.x() / colMm));
            const int width = int(std::lround(d.rect.width() / colMm));
            const int len = columnsOf(t);
            // "123" right-aligned in a box of 25.4 mm (10 columns) moves 7 columns to the right.
            // Text wider than its box starts at the box's left edge, as max() stops a negative
            // shift.
            if (d.flags & Qt::AlignRight)
                col += std::max(0, width - len);
            else if (d.flags & Qt::AlignHCenter)
                col += std::max(0, (width - len) / 2);
            // A multimap, so two items starting in the same column are both kept, in the order
            // they were drawn.
            lines[line].emplace(col, t);
        }
        int lineNo = 0;
        for (const auto& [line, items] : lines) {
            for (; lineNo < line; ++lineNo)
                out += u'\n';
            QString text;
            int at = 0;
            for (const auto& [col, t] : items) {
                // `at` counts grid columns, not characters, so wide characters before a gap
                // shorten it properly. An item that starts where earlier text already stands is
                // pushed right behind one blank instead of overwriting it; no text is lost, but
                // the rest of the line may shift.
                if (col > at) {
                    text += QString(col - at, u' ');
                    at = col;
                } else if (at > 0) {
                    text += u' ';
                    ++at;
                }
                text += t;
                at += columnsOf(t);
            }
            out += text;
        }
        out += u'\n';
    }
    return out;
}

bool writePlainText(const Document& doc, const QString& path, ReportError* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = ReportError{ReportError::FileNotWritten, path, f.errorString()};
        return false;
    }
    f.write(plainText(doc).toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this test covers the write
    // above as well. An existing file survives a failure here, unlike in writePdf.
    if (!f.commit()) {
        if (error)
            *error = ReportError{ReportError::FileNotWritten, path, f.errorString()};
        return false;
    }
    if (error)
        *error = {};
    return true;
}

bool printDocument(const Document& doc, QPrinter& printer, int from, int to, ReportError* error,
                   int copies)
{
    // The subject of error messages: the printer for a native job, the output file for a job
    // printed to one.
    QString name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName()
                                                                    : printer.outputFileName();
    if (name.isEmpty())
        name = printer.printerName();
    auto refuse = [&](const QString& why) {
        if (error)
            *error = ReportError{ReportError::PrinterNotReady, name, why};
        return false;
    };
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
            return refuse(QStringLiteral("no such printer"));
        if (printer.printerState() == QPrinter::Error)
            return refuse(QStringLiteral("the printer reports a fault"));
    } else if (printer.outputFileName().isEmpty()) {
        // Qt turns a printer it does not know into a file printer without a file.
        return refuse(QStringLiteral("no such printer"));
    }
    const PageRange r = pageRange(doc, from, to);
    if (r.empty())
        return refuse(QStringLiteral("no page in the range %1-%2").arg(from).arg(to));
    // Makes the painter's origin the paper's corner, not the printable area's; otherwise
    // everything would shift by the printer's margins.
    printer.setFullPage(true);
    QSizeF size = doc.pageSize;
    // The size is handed over upright and the turn given as orientation: a 100 x 60 mm label
    // becomes 60 x 100 plus Landscape. Passing 100 x 60 together with Landscape would turn it
    // twice. All of this has to be set before the painter begins.
    const bool landscape = size.width() > size.height();
    if (landscape)
        size.transpose();
    printer.setPageSize(QPageSize(size, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(doc.title);
    printer.setCopyCount(std::max(copies, 1));
    QPainter p;
    if (!p.begin(&printer))
        return refuse(QStringLiteral("the printer could not be opened"));
    const double k = printer.resolution() / 25.4;
    for (int i = r.first; i <= r.last; ++i) {
        if (i > r.first)
            printer.newPage();
        paintPage(p, doc.pages[size_t(i)], k);
    }
    p.end();
    // The state is asked again after end(), since a job can fail or be cancelled while pages are
    // being sent. Some pages may then already be on paper, though the kind is still
    // PrinterNotReady.
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return refuse(QStringLiteral("the printer stopped the job"));
    // A printer that writes a PDF file gets the same text maps as an exported PDF.
    if (printer.outputFormat() == QPrinter::PdfFormat &&
        !mendPdfTextMapsIn(printer.outputFileName()))
        return refuse(QStringLiteral("the PDF file could not be rewritten"));
    if (error)
        *error = {};
    return true;
}

} // namespace memberpos::report
