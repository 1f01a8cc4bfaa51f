/*
 * Writes attribute lists as ODBC connection strings and reads them back. Building checks the key
 * and value first, then quotes the value where its characters call for it; parsing undoes the
 * brace quoting, so quoted text returns unchanged. The functions share no state.
 */
#include "platform/odbc/connection_string.h"

#include <stdexcept>

namespace memberpos::odbc {

namespace {

// Comparing the trimmed size with the full size refuses blanks at the ends but allows them inside:
// "MY KEY" passes, " KEY" does not. Letters outside ASCII are refused.
bool isPlainKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() || trimmed.size() != key.size())
        return false;
    for (QChar c : key) {
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                        (c >= u'0' && c <= u'9') || c == u'_' || c == u' ';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// For example, a}b becomes {a}}b}: the doubled brace is data, the single one closes the value.
QString quoteValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'{';
    for (QChar c : value) {
        out += c;
        if (c == u'}')
            out += u'}';
    }
    out += u'}';
    return out;
}

QString attributeText(const QString& value)
{
    // The empty check comes first because front() and back() need at least one character.
    bool needsQuotes = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (QChar c : value)
        if (c == u';' || c == u'=' || c == u'{' || c == u'}')
            needsQuotes = true;
    return needsQuotes ? quoteValue(value) : value;
}

QString buildConnectionString(const std::vector<Attribute>& attributes)
{
    QString out;
    for (const Attribute& a : attributes) {
        if (!isPlainKey(a.key))
            throw std::invalid_argument("not an ODBC attribute name: " + a.key.toStdString());
        if (a.value.contains(QChar(u'\0')))
            throw std::invalid_argument("an ODBC attribute value holds a NUL character");
        if (!out.isEmpty())
            out += u';';
        out += a.key;
        out += u'=';
        out += attributeText(a.value);
    }
    return out;
}

std::optional<std::vector<Attribute>> parseConnectionString(const QString& text)
{
    std::vector<Attribute> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Skips empty segments too, so "A=1;;B=2;" yields two attributes and the trailing ';' ends
        // the loop at the break below.
        while (i < n && (text[i] == u';' || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return std::nullopt;
        Attribute a;
        a.key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        if (i < n && text[i] == u'{') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'}') {
                    // Two closing braces stand for one in the value, so the pair has to be tested
                    // before a single brace is taken as the end.
                    if (i + 1 < n && text[i + 1] == u'}') {
                        a.value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                a.value += text[i++];
            }
            if (!closed)
                return std::nullopt;
            // Text between the closing brace and the next ';' is dropped.
            while (i < n && text[i] != u';')
                ++i;
        } else {
            const qsizetype semi = text.indexOf(u';', i);
            const qsizetype end = semi < 0 ? n : semi;
            a.value = text.mid(i, end - i).trimmed();
            i = end;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// With duplicate keys the first one in the list wins.
std::optional<QString> attributeValue(const std::vector<Attribute>& attributes, const QString& key)
{
    for (const Attribute& a : attributes)
        if (a.key.compare(key, Qt::CaseInsensitive) == 0)
            return a.value;
    return std::nullopt;
}

} // namespace memberpos::odbc
