#pragma once
// The outputs of a laid-out report. Every one paints the same page items: printer,
// screen preview, PDF, page pictures and a plain-text rendering.
#include "platform/report/renderer.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace memberpos::report {

// Paints one page; `dotsPerMm` is the device's resolution in dots per millimetre.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);

// The page as a picture at `dpi`, white paper. `index` counts from 0.
QImage pageImage(const Document& doc, int index, double dpi);

// Pages from..to (1-based, 0 and 0 = every page) clamped to the document.
struct PageRange {
    int first = 0; // 0-based
    int last = -1; // inclusive; last < first = no page
    bool empty() const { return last < first; }
};
PageRange pageRange(const Document& doc, int from, int to);

// Writes the pages as a PDF with its fonts embedded. FileNotWritten on failure (no
// file is left behind).
bool writePdf(const Document& doc, const QString& path, ReportError* error, int from = 0,
              int to = 0);

// Writes one picture per page: <base>1.<ext>, <base>2.<ext>, ... Returns the files.
QStringList writePageImages(const Document& doc, const QString& base, const QString& ext,
                            double dpi, ReportError* error);

// The report as plain text: each text item on a character grid of 2.54 mm columns and
// 4.23 mm lines (10 characters an inch, 6 lines an inch), pages separated by a form feed.
QString plainText(const Document& doc);
bool writePlainText(const Document& doc, const QString& path, ReportError* error);

// Prints pages from..to (1-based; 0 in either = every page) on `printer` without a
// dialog. A printer that does not exist or reports a fault is refused before anything
// is sent: PrinterNotReady. `copies` below 1 counts as 1.
bool printDocument(const Document& doc, QPrinter& printer, int from, int to, ReportError* error,
                   int copies = 1);

} // namespace memberpos::report
