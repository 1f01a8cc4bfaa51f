/*
 * Repairs the text maps of a finished PDF so that searching and copying yield ordinary ideographs
 * where the map names a radical drawn with the same glyph. mendPdfTextMaps walks the Type0 fonts,
 * follows each to its ToUnicode stream with cmapStream, collects radical targets with
 * namedRadicals and replaces them by the table foldingFor builds from the installed face. Each
 * replacement is four hex digits for four, so the file's length and its object offsets never
 * change. Whatever can't be matched with certainty, such as a compressed stream or a face that is
 * not installed, is left as it was. The face index and the tables are shared by all threads under
 * one mutex.
 */
#include "platform/report/pdftextmap.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace memberpos::report {

namespace {

// CJK Radicals Supplement and Kangxi Radicals: the only characters below the ideographs
// that the CJK faces draw with an ideograph's glyph.
bool isRadical(uint u)
{
    return u >= 0x2E80 && u <= 0x2FDF;
}

// Radical -> the ideograph drawn with the same glyph, for one face.
using Folding = QHash<char16_t, char16_t>;

// The PostScript name of a face (name record 6), the name the PDF's /BaseFont gives.
QByteArray postscriptName(const QRawFont& raw)
{
    // Table layout: record count at byte 2, start of the strings at byte 4, then 12-byte records
    // from byte 6 with platform at +0, name id at +6, length at +8 and offset at +10, all
    // big-endian.
    const QByteArray t = raw.fontTable("name");
    // Returns -1 past the end of the table. An absent table thus gives count = -1, the loop does
    // not run and the name comes back empty.
    const auto u16 = [&t](qsizetype at) {
        return at >= 0 && at + 2 <= t.size() ? (uchar(t[at]) << 8) | uchar(t[at + 1]) : -1;
    };
    const int count = u16(2), strings = u16(4);
    QByteArray mac;
    for (int i = 0; i < count && strings >= 0; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const int platform = u16(r), id = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
        const qsizetype at = qsizetype(strings) + offset;
        // Must stay ahead of the reads below: it keeps the string's bytes inside the table when a
        // font's record is cut short or wrong.
        if (id != 6 || length < 0 || offset < 0 || at + length > t.size())
            continue;
        // Platforms 0 and 3 store UTF-16, and the first such record wins. Platform 1 stores single
        // bytes and is kept only as a fallback for a font without a Unicode record.
        if (platform == 0 || platform == 3) {
            QString name;
            for (qsizetype j = at; j + 1 < at + length; j += 2)
                name += QChar(char16_t((uchar(t[j]) << 8) | uchar(t[j + 1])));
            return name.toLatin1().replace(' ', '_');
        }
        if (platform == 1)
            mac = t.mid(at, length).replace(' ', '_');
    }
    return mac;
}

// Finds the pairs by glyph number: radicals are grouped by glyph, then the ideographs are walked
// upwards until each group has its match. In a face that draws U+2F00 and U+4E00 with one glyph,
// the result holds 2F00 -> 4E00. A radical with a glyph of its own gets no entry.
Folding foldingOf(const QRawFont& raw)
{
    QString radicals;
    for (uint u = 0x2E80; u <= 0x2FDF; ++u)
        radicals += QChar(char16_t(u));
    const QList<quint32> rg = raw.glyphIndexesForString(radicals);
    QHash<quint32, std::vector<char16_t>> byGlyph;
    // Both ranges lie in the BMP, so glyph i belongs to character i. Glyph 0 means the face lacks
    // the character; if it were kept, every missing radical would be paired with the first missing
    // ideograph.
    for (qsizetype i = 0; i < rg.size() && i < radicals.size(); ++i)
        if (rg[i] != 0)
            byGlyph[rg[i]].push_back(radicals[i].unicode());
    QString ideographs;
    for (uint u = 0x3400; u <= 0x4DBF; ++u)
        ideographs += QChar(char16_t(u));
    for (uint u = 0x4E00; u <= 0x9FFF; ++u)
        ideographs += QChar(char16_t(u));
    const QList<quint32> ig = raw.glyphIndexesForString(ideographs);
    Folding fold;
    // Stops as soon as each group is matched, sparing the rest of some 27,000 ideographs.
    for (qsizetype i = 0; i < ig.size() && i < ideographs.size() && !byGlyph.isEmpty(); ++i) {
        const auto it = byGlyph.find(ig[i]);
        if (it == byGlyph.end())
            continue;
        // The lowest ideograph of the glyph, the one the face's own cmap lists first.
        for (char16_t r : *it)
            fold.insert(r, ideographs[i].unicode());
        // Erased so that a higher ideograph sharing the glyph can't replace the one just found.
        byGlyph.erase(it);
    }
    return fold;
}

// The folding of the CJK face a PDF names, found among the installed faces by its
// PostScript name; nothing for a face that is not installed. Kept for the process: the
// faces do not change under a running program.
std::optional<Folding> foldingFor(const QByteArray& baseFont)
{
    static QMutex mutex;
    static std::map<QByteArray, std::pair<QString, QString>> faces; // name -> family, style
    static bool indexed = false;
    static std::map<QByteArray, Folding> foldings;
    // Held for the whole call, since the index and the tables are filled on demand. The result is
    // returned as a copy, so the caller needs no lock to use it.
    QMutexLocker lock(&mutex);
    if (const auto it = foldings.find(baseFont); it != foldings.end())
        return it->second;
    // Runs once per process and opens each style of each CJK family, which makes the first call
    // slow. emplace keeps the first face found under a name. The size of 12 has no bearing on
    // names or glyph numbers.
    if (!indexed) {
        indexed = true;
        for (auto ws : {QFontDatabase::TraditionalChinese, QFontDatabase::SimplifiedChinese,
                        QFontDatabase::Japanese, QFontDatabase::Korean})
            for (const QString& family : QFontDatabase::families(ws))
                for (const QString& style : QFontDatabase::styles(family)) {
                    const QRawFont raw = QRawFont::fromFont(QFontDatabase::font(family, style, 12));
                    if (raw.isValid())
                        faces.emplace(postscriptName(raw), std::pair{family, style});
                }
    }
    const auto face = faces.find(baseFont);
    if (face == faces.end())
        return std::nullopt;
    const QRawFont raw =
        QRawFont::fromFont(QFontDatabase::font(face->second.first, face->second.second, 12));
    // A font request may be answered with a substitute face. Its glyphs pair up differently, so
    // the name is checked again before a table is built from it.
    if (!raw.isValid() || postscriptName(raw) != baseFont)
        return std::nullopt;
    return foldings.emplace(baseFont, foldingOf(raw)).first->second;
}

// A radical named in a text map: where its four hex digits stand.
struct Named {
    // An offset into the whole PDF, not into the stream; it holds only as long as nothing before
    // it changes length.
    qsizetype at;
    char16_t radical;
};

// The radicals named as targets in the CMap text pdf[begin, end). Sources (glyph numbers)
// are never touched; a linear range (`<s> <e> <u>`, s < e) reaching a radical is left,
// since renaming its start would rename its neighbours too.
std::vector<Named> namedRadicals(const QByteArray& pdf, qsizetype begin, qsizetype end)
{
    // `at` and `len` cover the hex digits without their angle brackets, so a target's offset can
    // be overwritten directly.
    struct Token {
        char kind; // '<' hex, '[' , ']', 'w' word
        qsizetype at, len;
    };
    enum class Section { None, Chars, Ranges } section = Section::None;
    std::vector<Named> out;
    std::vector<Token> entry;
    bool inArray = false;
    const auto hexValue = [&](const Token& t) -> std::optional<uint> {
        bool ok = false;
        const uint v = pdf.mid(t.at, t.len).toUInt(&ok, 16);
        return ok ? std::optional<uint>(v) : std::nullopt;
    };
    const auto target = [&](const Token& t) {
        // Four digits are one UTF-16 unit. A longer target spells several characters or a
        // surrogate pair and is not touched.
        if (t.len != 4)
            return;
        if (const auto v = hexValue(t); v && isRadical(*v))
            out.push_back({t.at, char16_t(*v)});
    };
    for (qsizetype i = begin; i < end;) {
        const char c = pdf[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        Token t{'w', i, 0};
        if (c == '<') {
            const qsizetype close = pdf.indexOf('>', i);
            // An unclosed hex string ends the scan; the targets found before it still count.
            if (close < 0 || close >= end)
                break;
            t = {'<', i + 1, close - i - 1};
            i = close + 1;
        } else if (c == '[' || c == ']') {
            t = {c, i, 1};
            ++i;
        } else {
            qsizetype j = i;
            while (j < end && pdf[j] != ' ' && pdf[j] != '\n' && pdf[j] != '\r' && pdf[j] != '<' &&
                   pdf[j] != '[')
                ++j;
            t = {'w', i, std::max<qsizetype>(j - i, 1)};
            i = std::max(j, i + 1);
            const QByteArray word = pdf.mid(t.at, t.len);
            // Hex strings count only between a begin word and its end word, so those of the
            // codespace range are ignored. Any word also drops a half-read entry, which stops it
            // from pairing with the next section's first string.
            if (word == "beginbfchar")
                section = Section::Chars;
            else if (word == "beginbfrange")
                section = Section::Ranges;
            else if (word.startsWith("end"))
                section = Section::None;
            entry.clear();
            inArray = false;
            continue;
        }
        if (section == Section::Chars && t.kind == '<') {
            entry.push_back(t);
            // A bfchar entry is a source and a target: in `<0005> <2F00>` only the second is
            // looked at.
            if (entry.size() == 2) {
                target(entry[1]);
                entry.clear();
            }
        } else if (section == Section::Ranges) {
            // The array form `<s> <e> [<u1> <u2> ...]` names a target for each glyph separately,
            // so every one can be renamed on its own.
            if (inArray) {
                if (t.kind == '<')
                    target(t);
                else if (t.kind == ']') {
                    inArray = false;
                    entry.clear();
                }
            } else if (entry.size() < 2 && t.kind == '<') {
                entry.push_back(t);
            } else if (entry.size() == 2 && t.kind == '[') {
                inArray = true;
            } else if (entry.size() == 2 && t.kind == '<') {
                const auto s = hexValue(entry[0]), e = hexValue(entry[1]), d = hexValue(t);
                // `<0005> <0005> <2F00>` covers one glyph and is taken; `<0005> <0007> <2F00>`
                // also stands for 2F01 and 2F02 and is left.
                if (s && e && d && *e == *s)
                    target(t);
                entry.clear();
            } else {
                entry.clear();
            }
        }
    }
    return out;
}

// The text of the CMap stream of object `number`: [begin, end) in `pdf`, when it is an
// uncompressed stream.
std::optional<std::pair<qsizetype, qsizetype>> cmapStream(const QByteArray& pdf,
                                                          const QByteArray& number)
{
    // The leading newline keeps object 12 from being found inside "112 0 obj".
    const QByteArray head = '\n' + number + " 0 obj";
    qsizetype obj = -1;
    for (qsizetype at = pdf.indexOf(head); at >= 0; at = pdf.indexOf(head, at + 1)) {
        const qsizetype after = at + head.size();
        if (after < pdf.size() &&
            (pdf[after] == ' ' || pdf[after] == '\n' || pdf[after] == '\r' || pdf[after] == '<')) {
            obj = after;
            break;
        }
    }
    if (obj < 0)
        return std::nullopt;
    const qsizetype stream = pdf.indexOf("stream", obj), endobj = pdf.indexOf("endobj", obj);
    // A stream keyword past endobj belongs to a later object, and one with /Filter is encoded, so
    // its digits can't be read or replaced in place.
    if (stream < 0 || (endobj >= 0 && endobj < stream) ||
        pdf.mid(obj, stream - obj).contains("/Filter"))
        return std::nullopt;
    qsizetype begin = stream + 6;
    // The line end after the keyword is not part of the data, so it is stepped over.
    if (pdf.mid(begin, 2) == "\r\n")
        begin += 2;
    else if (begin < pdf.size() && pdf[begin] == '\n')
        ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0 || !pdf.mid(begin, end - begin).contains("begincmap"))
        return std::nullopt;
    return std::pair{begin, end};
}

} // namespace

// Returns whether anything was changed; false is not an error. A second run changes nothing, since
// the ideographs put in are no radicals.
bool mendPdfTextMaps(QByteArray& pdf)
{
    static const QRegularExpression font(
        QStringLiteral(R"(^/Subtype\s*/Type0\s*/BaseFont\s*/([^\s/<>\[\]()]+)[^>]*?)"
                       R"(/ToUnicode\s+(\d+)\s+0\s+R)"));
    bool changed = false;
    const QByteArray type0 = "/Subtype /Type0";
    for (qsizetype at = pdf.indexOf(type0); at >= 0; at = pdf.indexOf(type0, at + 1)) {
        const qsizetype close = pdf.indexOf(">>", at);
        if (close < 0)
            break;
        // Latin-1 maps each byte to one character, so binary bytes nearby do no harm. The pattern
        // wants /ToUnicode before any '>', which keeps the match inside this font's own
        // dictionary.
        const auto m = font.match(QString::fromLatin1(pdf.mid(at, close - at)));
        if (!m.hasMatch())
            continue;
        const auto stream = cmapStream(pdf, m.captured(2).toLatin1());
        if (!stream)
            continue;
        const std::vector<Named> named = namedRadicals(pdf, stream->first, stream->second);
        // Tested before the face is looked up, so a PDF without radicals never pays for indexing
        // the fonts.
        if (named.empty())
            continue;
        const auto fold = foldingFor(m.captured(1).toLatin1());
        if (!fold)
            continue;
        for (const Named& n : named) {
            const char16_t to = fold->value(n.radical, 0);
            if (to == 0)
                continue; // the face gives the radical a glyph of its own
            // Exactly four bytes replace four. Otherwise the remaining offsets in `named`, the
            // stream's length and the PDF's cross-reference table would all be wrong.
            pdf.replace(n.at, 4, QByteArray::number(uint(to), 16).toUpper().rightJustified(4, '0'));
            changed = true;
        }
    }
    return changed;
}

bool mendPdfTextMapsIn(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = in.readAll();
    in.close();
    // Nothing to mend counts as success, and the file is not rewritten.
    if (!mendPdfTextMaps(pdf))
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(pdf);
    // Also false when the write above failed; the PDF at `path` then keeps its old content.
    return out.commit();
}

} // namespace memberpos::report
