#pragma once
// Qt's PDF writer names each glyph in a font's text map by the lowest character the face
// draws with that glyph. The CJK faces draw a radical and its ideograph with one glyph
// (⽇ U+2F47 and 日 U+65E5), so the text layer of a Chinese report gave radicals where
// the page shows ideographs, and a search or a copy of the text found other characters.
#include <QByteArray>
#include <QString>

namespace memberpos::report {

// Renames, in the text maps (ToUnicode) of `pdf`, every radical that its face draws with
// an ideograph's glyph to that ideograph. Each name keeps its length, so the PDF's
// object offsets stay right. Returns whether anything was renamed.
bool mendPdfTextMaps(QByteArray& pdf);

// The same on a PDF file; false when the file cannot be read or rewritten.
bool mendPdfTextMapsIn(const QString& path);

} // namespace memberpos::report
