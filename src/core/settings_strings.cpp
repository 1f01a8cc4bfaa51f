/*
 * Reads and writes single settings inside the long strings held in the globals. One function turns
 * a set character into a pointer to the live string, another cuts a piece out of it, and the
 * getters and the setter rest on these.
 */
#include "core/settings_strings.h"

#include "core/globals.h"

namespace memberpos::core {

QString markSubstr(const QString& s, int pos, int len)
{
    // Checked first because mid takes a negative length as "to the end". From "ABCDE", pos 4 and
    // len 5 give "DE".
    if (pos < 1 || len <= 0 || pos > s.size())
        return {};
    return s.mid(pos - 1, len);
}

QString* markString(QChar set)
{
    Globals& g = globals();
    // Lower-casing makes 'M' and 'm' one set. There is no set '1', so it ends in the default.
    switch (set.toLower().unicode()) {
    case 'm':
        return &g._xsysmark;
    case '0':
        return &g._xsysmark0;
    case '2':
        return &g._xsysmark2;
    case '3':
        return &g._xsysmark3;
    case '4':
        return &g._xsysmark4;
    case '5':
        return &g._xsysmark5;
    case '6':
        return &g._xsysmark6;
    case '7':
        return &g._xsysmark7;
    case '8':
        return &g._xsysmark8;
    case '9':
        return &g._xsysmark9;
    case 'a':
        return &g._xsysmarka;
    case 'b':
        return &g._xsysmarkb;
    case 'c':
        return &g._xsysmarkc;
    case 'd':
        return &g._xsysmarkd;
    case 'e':
        return &g._xsysmarke;
    case 'f':
        return &g._xsysmarkf;
    case 'g':
        return &g._xsysmarkg;
    case 'h':
        return &g._xsysmarkh;
    case 'i':
        return &g._xsysmarki;
    case 'j':
        return &g._xsysmarkj;
    default:
        return nullptr;
    }
}

bool isMarkSet(QChar set)
{
    return markString(set) != nullptr;
}

QString getmark(int pos, int len)
{
    return markSubstr(globals()._xsysmark, pos, len);
}

QString get2mark(int pos, int len)
{
    return markSubstr(globals()._xsysmark2, pos, len);
}

QString getnmark(QChar set, int pos, int len)
{
    const QString* s = markString(set);
    return s ? markSubstr(*s, pos, len) : QString();
}

void setmark(QChar set, int pos, const QString& value)
{
    QString* s = markString(set);
    if (!s || pos < 1)
        return;
    // The position of the last character written. For "xyz", pos 5 and "AB" it is 6: the string is
    // padded to 6, then its last two blanks are replaced, giving "xyz AB".
    const int end = pos - 1 + int(value.size());
    if (s->size() < end)
        *s = s->leftJustified(end, QLatin1Char(' '));
    s->replace(pos - 1, value.size(), value);
}

} // namespace memberpos::core
