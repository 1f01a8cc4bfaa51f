#pragma once
// Barcodes (Code 128, Code 39) and QR codes as dark rectangles fitted into a box, so
// they print as sharp on a PDF as on a label printer.
#include <QRectF>
#include <QString>
#include <vector>

namespace memberpos::report {

// The bars of `data` in `symbology` ("code128" or "code39") stretched over `box`.
// On failure returns nothing and sets `error` to the encoder's reason.
std::vector<QRectF> barcodeBars(const QString& symbology, const QString& data, const QRectF& box,
                                QString* error);

// The dark modules of a QR code of `data` (UTF-8, error correction `level` L/M/Q/H),
// as a square centred in `box` with the four-module quiet zone inside it.
std::vector<QRectF> qrModules(const QString& data, QChar level, const QRectF& box, QString* error);

} // namespace memberpos::report
