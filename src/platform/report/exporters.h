#pragma once
// The previewer's file exports of a laid-out report: spreadsheet, word-processor
// document, PDF, HTML, plain text, JPEG pictures (one per page) and the program's own
// page file, which the previewer opens again later.
//
// The page file ("XFF") is a zip archive:
//   manifest.json      {"format": "memberpos-pages/1", "title": ..., "pages": n,
//                       "pageSize": [width mm, height mm]}
//   document.xml       the pages' drawing items (the XML page document below)
//   pages/<n>.png      page n as a picture at 96 dpi, for any picture viewer
// The XML page document ("XML") is
//   <report format="memberpos-pages/1" title=".." width="mm" height="mm">
//     <page> <text x y w h flags font size bold italic underline color>..</text>
//            <line x1 y1 x2 y2 pen color/> <rect x y w h pen color fill/>
//            <bars color> <bar x y w h/>.. </bars> <image x y w h>base64 PNG</image>
//     </page> ...
//   </report>
// with every length in millimetres.
#include "platform/report/layout.h"
#include "platform/report/renderer.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace memberpos::report {

enum class ExportFormat { Xlsx, Docx, Pdf, Html, Text, PageFile, Xml };

// The pages from..to (1-based; 0 and 0 = every page, a to of 0 = to the end) of `doc`.
Document pagesOf(const Document& doc, int from, int to);

// Writes the document (or the pages from..to) in the format. FileNotWritten on failure,
// and no file is left behind.
bool exportDocument(const Document& doc, ExportFormat format, const QString& path,
                    ReportError* error, int from = 0, int to = 0);

// One JPEG per page (24-bit colour, quality 80): <mainName><n>.JPG for n = 1 .. pages.
// Returns the files written; stops at the first one that cannot be written.
QStringList writeJpegPages(const Document& doc, const QString& mainName, ReportError* error);

// The single pieces, for callers that need one format.
bool writeXlsxPages(const Document& doc, const QString& path, ReportError* error);
bool writeDocxPages(const Document& doc, const QString& path, ReportError* error);
QString htmlPages(const Document& doc);
QByteArray xmlPages(const Document& doc);
QByteArray pageFile(const Document& doc);

// Opens a page file or an XML page document (by its contents). nullopt with
// LayoutBroken (subject: the file) when it is neither or is damaged.
std::optional<Document> readPageDocument(const QString& path, ReportError* error);
std::optional<Document> parseXmlPages(const QByteArray& xml, QString* why);

// The text items of a page arranged as a table: rows by their top edge, columns by the
// left edges of the whole document. Used by the spreadsheet and word-processor exports.
struct PageGrid {
    std::vector<double> columns; // left edges in mm, ascending
    struct Cell {
        int column = 0;
        const DrawItem* item = nullptr;
    };
    struct Row {
        double top = 0;
        std::vector<Cell> cells;
    };
    std::vector<std::vector<Row>> pages;
};
PageGrid pageGrid(const Document& doc);

} // namespace memberpos::report
