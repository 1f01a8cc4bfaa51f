#pragma once
// The report writer: fills a layout from a row source and lays the bands out on pages.
// The result is a page list of drawing items in millimetres that every output paints
// the same way (printer, preview, PDF, images, plain text), so what is counted is what
// is printed.
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"

#include <QImage>
#include <QLineF>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace memberpos::report {

struct DrawItem {
    enum Kind { Text, Line, Rect, Bars, Image } kind = Text;
    QRectF rect; // millimetres on the page
    QLineF line; // Line
    QString text;
    FontSpec font;
    int flags = 0;
    QColor color = Qt::black;
    QColor fill;
    double pen = 0.2;
    std::vector<QRectF> bars; // Bars: dark modules in millimetres on the page
    QImage image;
};

struct Page {
    std::vector<DrawItem> items;
};

struct Document {
    QString name;
    QString title;
    QSizeF pageSize{210, 297};
    std::vector<Page> pages;
    int pageCount() const { return int(pages.size()); }
};

struct RenderOptions {
    // Named values the expressions see besides the row's fields (nTotpage, the
    // report's filters, the company header _xtitle ...).
    QVariantMap values;
    // Settings reader behind getmark()/getnmark() in expressions.
    std::function<QString(QChar set, int pos, int len)> settings;
    // Folder that relative picture paths are taken from (the working folder).
    QString baseFolder;
};

// The longest text one field prints. A report field holds a line or a paragraph; a text
// above this many characters stops the run with an error naming the element, so a
// runaway expression or a damaged record cannot stall the preview for minutes.
inline constexpr qsizetype kMaxFieldChars = 1000000;

// Fills the layout from every row of `rows` (from the first; the cursor is left on its
// first record). Expressions see the row's fields by name, `row`, the values, `_pageno`
// (the page being laid out) and `nTotpage`. On failure the error names the layout and
// the element.
Document render(const Layout& layout, RowSource& rows, const RenderOptions& options,
                ReportError* error);

// Text of a value as a field prints it (decimals, thousands, blank zero).
QString formatValue(const QVariant& value, const Element& element);

} // namespace memberpos::report
