#include "platform/text/csv.h"

#include "platform/text/big5.h"
#include "platform/text/rocdate.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace memberpos::text {

namespace {

// Decodes one value of the file; nullopt when its bytes are not text of the encoding.
std::optional<QString> decode(const QByteArray& bytes, bool utf8)
{
    if (utf8) {
        QStringDecoder d(QStringDecoder::Utf8);
        QString s = d(bytes);
        if (d.hasError())
            return std::nullopt;
        return s;
    }
    const std::string raw = bytes.toStdString();
    const std::string u = fromBig5(raw);
    // A byte pair with no character comes back as '?': the way back gives other bytes.
    if (toBig5(u) != raw)
        return std::nullopt;
    return QString::fromStdString(u);
}

} // namespace

CsvRead readCsv(const QByteArray& file)
{
    CsvRead out;
    QByteArray bytes = file;
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8)
        bytes.remove(0, 3);

    const qsizetype n = bytes.size();
    // The length of the line end at `at` (CR LF, LF or CR alone), 0 for none.
    const auto lineEnd = [&](qsizetype at) -> int {
        if (bytes[at] == '\n')
            return 1;
        if (bytes[at] == '\r')
            return at + 1 < n && bytes[at + 1] == '\n' ? 2 : 1;
        return 0;
    };
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        const qsizetype start = i;
        const int startLine = line;
        QList<QByteArray> fields;
        QByteArray field;
        bool any = false;       // the record holds a byte
        bool broken = false;    // a quoted value that does not close where a value ends
        bool fieldStart = true; // a quote here opens a quoted value
        int breaksInQuotes = 0; // line ends kept inside quoted values
        while (i < n) {
            const char c = bytes[i];
            if (fieldStart && c == '"') {
                any = true;
                bool closed = false;
                for (++i; i < n;) {
                    if (bytes[i] == '"') {
                        if (i + 1 < n && bytes[i + 1] == '"') {
                            field.append('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (const int e = lineEnd(i)) {
                        field.append('\n');
                        ++breaksInQuotes;
                        i += e;
                        continue;
                    }
                    field.append(bytes[i++]);
                }
                // A closing quote ends the value: a comma, a line end or the end follows.
                if (!closed || (i < n && bytes[i] != ',' && !lineEnd(i))) {
                    broken = true;
                    break;
                }
                fieldStart = false;
                continue;
            }
            if (c == ',') {
                fields.append(field);
                field.clear();
                any = true;
                fieldStart = true;
                ++i;
                continue;
            }
            if (const int e = lineEnd(i)) {
                i += e;
                break;
            }
            // A quote inside an unquoted value is part of it.
            field.append(c);
            any = true;
            fieldStart = false;
            ++i;
        }
        if (broken) {
            // Only the line the record began on is lost: reading goes on with the next one.
            i = start;
            while (i < n && !lineEnd(i))
                ++i;
            const QByteArray raw = bytes.mid(start, i - start);
            if (i < n)
                i += lineEnd(i);
            line = startLine + 1;
            CsvRecord r;
            r.line = startLine;
            r.unclosedQuote = true;
            r.values.append(utf8 ? QString::fromUtf8(raw)
                                 : QString::fromStdString(fromBig5(raw.toStdString())));
            if (startLine == 1)
                out.hasTitle = true; // a title line that is no title line
            else
                out.records.push_back(std::move(r));
            continue;
        }
        fields.append(field);
        line = startLine + 1 + breaksInQuotes;
        if (!any)
            continue; // a blank line
        CsvRecord r;
        r.line = startLine;
        for (const QByteArray& f : fields) {
            std::optional<QString> v = decode(f, utf8);
            if (!v) {
                out.badLine = startLine;
                return out;
            }
            r.values.append(*v);
        }
        if (startLine == 1) {
            out.hasTitle = true;
            out.titles = r.values;
        } else {
            out.records.push_back(std::move(r));
        }
    }
    return out;
}

std::optional<QDate> csvDate(const QString& t, QChar dateType)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return QDate();
    const QStringList parts = s.split(QRegularExpression(QStringLiteral("[/.\\-]")));
    if (parts.size() != 3)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > 4 ||
            !std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        v[i] = p.toInt();
    }
    int yi = 0, mi = 1, di = 2;
    if (dateType == u'1') {
        mi = 0;
        di = 1;
        yi = 2;
    } else if (dateType == u'3') {
        di = 0;
        mi = 1;
        yi = 2;
    }
    if (parts[mi].size() > 2 || parts[di].size() > 2)
        return std::nullopt;
    int year = v[yi];
    if (parts[yi].size() < 4) {
        // Years of the Republic of China are written with up to three digits, and only
        // where the date type shows them.
        const bool roc = dateType != u'1' && dateType != u'2' && dateType != u'3';
        if (!roc || year == 0)
            return std::nullopt;
        year = adYear(year);
    }
    const QDate d(year, v[mi], v[di]);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace memberpos::text
