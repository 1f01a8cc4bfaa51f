/*
 * Encodes text with zint or libqrencode and scales the resulting module grid to page millimetres
 * inside the caller's box. Both functions return plain rectangles, so no encoder object outlives
 * the call. `error` must point to a string: it is cleared on success and filled when the result is
 * empty because encoding failed.
 */
#include "platform/report/symbols.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>

namespace memberpos::report {

std::vector<QRectF> barcodeBars(const QString& symbology, const QString& data, const QRectF& box,
                                QString* error)
{
    std::vector<QRectF> out;
    zint_symbol* s = ZBarcode_Create();
    if (!s) {
        *error = QStringLiteral("out of memory");
        return out;
    }
    // Any name other than "code39" is encoded as Code 128.
    s->symbology = symbology == QLatin1String("code39") ? BARCODE_CODE39 : BARCODE_CODE128;
    s->show_hrt = 0;
    s->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings and still give a usable symbol. The size checks also
    // keep the divisions below from dividing by zero. The message is copied before
    // ZBarcode_Delete() frees the symbol that holds it.
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        *error = QString::fromLatin1(s->errtxt);
        if (error->isEmpty())
            *error = QStringLiteral("cannot be encoded");
        ZBarcode_Delete(s);
        return out;
    }
    const double kx = box.width() / s->vector->width;
    const double ky = box.height() / s->vector->height;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        out.emplace_back(box.x() + r->x * kx, box.y() + r->y * ky, r->width * kx, r->height * ky);
    ZBarcode_Delete(s);
    error->clear();
    return out;
}

std::vector<QRectF> qrModules(const QString& data, QChar level, const QRectF& box, QString* error)
{
    std::vector<QRectF> out;
    // An unknown level letter, including lower case, falls back to M.
    QRecLevel lv = QR_ECLEVEL_M;
    switch (level.toLatin1()) {
    case 'L':
        lv = QR_ECLEVEL_L;
        break;
    case 'Q':
        lv = QR_ECLEVEL_Q;
        break;
    case 'H':
        lv = QR_ECLEVEL_H;
        break;
    default:
        break;
    }
    const QByteArray utf8 = data.toUtf8();
    QRcode* q = QRcode_encodeData(int(utf8.size()),
                                  reinterpret_cast<const unsigned char*>(utf8.constData()), 0, lv);
    if (!q) {
        *error = QStringLiteral("the text is too long for a QR code");
        return out;
    }
    const int n = q->width;
    const double side = std::min(box.width(), box.height());
    // Four quiet modules on each side add 8 to the width. With n = 21 and a 58 x 29 box, side is
    // 29, m is 1, and the first module starts 18.5 from the left and 4 from the top.
    const double m = side / (n + 8);
    const double x0 = box.x() + (box.width() - side) / 2 + 4 * m;
    const double y0 = box.y() + (box.height() - side) / 2 + 4 * m;
    for (int y = 0; y < n; ++y) {
        // Runs of dark modules become one rectangle each.
        int x = 0;
        while (x < n) {
            // Only the lowest bit of a module's byte says whether it is dark; libqrencode uses the
            // others for its own marks.
            if (!(q->data[y * n + x] & 1)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < n && (q->data[y * n + end] & 1))
                ++end;
            out.emplace_back(x0 + x * m, y0 + y * m, (end - x) * m, m);
            x = end;
        }
    }
    QRcode_free(q);
    error->clear();
    return out;
}

} // namespace memberpos::report
