#pragma once
// Report and label layouts: named JSON files in the report folder (rpt/<name>.json).
// A layout is a page (size and margins in millimetres), bands stacked down the page
// (title, page header, group headers, detail, group footers, page footer, summary)
// and the elements each band draws (text, field, line, box, picture, barcode, QR
// code). A label layout repeats its detail band over a sheet of columns x rows.
// The format is described for layout authors in the README.
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace memberpos::report {

// What went wrong in a report run, for the message the user gets.
struct ReportError {
    enum Kind {
        None,
        LayoutMissing,    // subject: the layout name, detail: the file looked for
        LayoutBroken,     // subject: the file, detail: where and what
        ExpressionFailed, // subject: the layout, detail: the element and the error
        PrinterNotReady,  // subject: the printer name, detail: why
        FileNotWritten,   // subject: the file, detail: why
        RowsMissing,      // no cursor was handed to the run
    };
    Kind kind = None;
    QString subject;
    QString detail;
    explicit operator bool() const { return kind != None; }
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

enum class ElementKind { Text, Field, Line, Box, Picture, Barcode, QrCode };

enum class Aggregate { None, Sum, Count, Avg, Min, Max };

struct FontSpec {
    QString family;
    double size = 0; // points; 0 = the layout's default
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Element {
    ElementKind kind = ElementKind::Text;
    QString where;     // "bands.detail.elements[2]", for messages
    QRectF rect;       // millimetres, from the band's top left corner
    QString text;      // text: the literal text
    QString expr;      // field, picture, barcode, QR code: the expression
    QString file;      // picture: a fixed file (relative to the working folder)
    FontSpec font;     // merged with the layout's default font at load
    int align = 0;     // Qt::Alignment flags
    bool wrap = false; // text wraps inside its box
    QColor color = Qt::black;
    QColor fill;      // box: fill colour (invalid = none)
    double pen = 0.2; // line and box: pen width in millimetres
    Aggregate aggregate = Aggregate::None;
    int decimals = -1; // numbers: fixed decimals (-1 = as they come)
    // Numbers: the report value that holds the decimals instead (cQtydec), so that a total
    // prints as many decimals as the rows above it; read when the run starts.
    QString decimalsFrom;
    bool thousands = false;
    bool blankZero = false;
    QString symbology;    // barcode: "code128" or "code39"
    bool showText = true; // barcode: the human-readable line under the bars
    QChar qrLevel = QLatin1Char('M');
    bool keepAspect = true; // picture
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0; // millimetres
    std::vector<Element> elements;
    bool present = false;
};

struct Group {
    QString name;
    QString expr; // the group changes when this expression's value changes
    bool newPage = false;
    Band header;
    Band footer;
};

struct LabelSheet {
    bool enabled = false;
    int columns = 1;
    int rows = 1;
    double width = 0; // one label, millimetres
    double height = 0;
    double hgap = 0;
    double vgap = 0;
};

struct Layout {
    QString name;
    QString file;
    QString docTitle; // document title of PDF exports
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    FontSpec font{QStringLiteral("Noto Sans CJK TC"), 10, false, false, false};
    Band title;
    Band pageHeader;
    Band detail;
    Band pageFooter;
    Band summary;
    std::vector<Group> groups;
    LabelSheet labels;
    // Printer environment kept with the layout: KEY=VALUE lines ended by CR and the
    // printer driver's two stored settings blocks.
    QString printerSettings;
    QString driverData;
    QString driverData2;
};

// Parses a layout; on failure returns nullopt and fills `error` (LayoutBroken).
std::optional<Layout> parseLayout(const QByteArray& json, const QString& file, ReportError* error);

// A layout name is a bare file name: letters, digits, '_' and '-' only.
bool validLayoutName(const QString& name);
// <folder>/<name>.json
QString layoutPath(const QString& folder, const QString& name);

// Loads the named layout from the report folder. A layout the system ships that is
// missing there is copied there first. LayoutMissing or LayoutBroken on failure.
std::optional<Layout> loadLayout(const QString& folder, const QString& name, ReportError* error);

// The names of the layouts the program carries.
QStringList shippedLayouts();
// Copies every shipped layout that the folder lacks into it (the folder is made when
// missing); an existing file is never replaced. Returns the number copied.
int installShippedLayouts(const QString& folder);
// Copies the one shipped layout `name` into the folder when the folder lacks it. True when
// the folder holds the layout afterwards.
bool installShippedLayout(const QString& folder, const QString& name);

} // namespace memberpos::report
