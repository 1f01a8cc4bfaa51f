/*
 * Turns decimals into fixed-width texts and builds the 9-masks for entering and showing them. strn
 * does the fitting into a width, and both getcomma and ntop build on it. getimk and ntop take
 * their decimals as text and read them through leadingNumber.
 */
#include "core/numberpictures.h"

#include <algorithm>

namespace memberpos::core {

using text::Decimal;

namespace {

// A comma goes before a digit when the digits left, that one included, are a multiple of 3:
// "1234567" gets them at i = 1 and i = 4. A sign would be counted as a digit, so callers pass a
// magnitude.
QString withThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

bool hasNonZeroDigit(const QString& s)
{
    for (QChar c : s)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

} // namespace

int leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 1'000'000'000)
            break;
    }
    return static_cast<int>(negative ? -v : v);
}

QString strn(Decimal value, int width, int decimals)
{
    if (width < 1)
        return QString();
    // Gives up one decimal per turn: 123.456 in width 5 fails as "123.46" and fits as "123.5".
    for (int d = std::max(decimals, 0); d >= 0; --d) {
        QString s = QString::fromStdString(value.toString(d));
        if (s.size() <= width)
            return s.rightJustified(width, u' ');
    }
    return QString(width, u'*');
}

QString getpiccomma(int width, int decimals)
{
    QString pic = QStringLiteral("9,999,999,999,999,999,999");
    if (decimals > 0)
        pic += u'.' + QString(std::min(decimals, 7), u'9');
    if (width >= 0)
        pic = pic.right(width);
    // The cut can land on a separator: (11, 2) leaves ",999,999.99", and the added 9 makes the
    // picture 12 long.
    if (pic.startsWith(u','))
        pic.prepend(u'9');
    return pic;
}

QString getcomma(Decimal value, int width, int decimals)
{
    decimals = std::max(decimals, 0);
    const Decimal rounded = value.round(decimals);
    const Decimal magnitude = rounded.abs();
    QString result = withThousands(QString::fromStdString(magnitude.truncate(0).toString(0)));
    if (decimals > 0) {
        const QString fixed = strn(magnitude, width, decimals);
        const qsizetype point = fixed.indexOf(u'.');
        if (point >= 0)
            result += u'.' + fixed.mid(point + 1);
        else // too wide for its decimals: the whole number, without separators
            result = QString::fromStdString(magnitude.round(0).toString(0));
    }
    // The digits are tested as well as the sign, because fitting the width may have dropped the
    // ones that were not zero.
    if (rounded.sign() < 0 && hasNonZeroDigit(result))
        result.prepend(u'-');
    // width - decimals - 1 whole digits need one separator per three after the first digit: (14,
    // 2) has 11 digits, 3 separators and a field of 17.
    const int fieldWidth = width + (width - decimals - 2) / 3;
    return result.rightJustified(fieldWidth, u' ');
}

QString getimk(int length, QStringView decimals)
{
    const int d = std::max(leadingNumber(decimals), 0);
    if (d == 0)
        return QString(std::max(length, 0), u'9');
    return QString(std::max(length - d - 1, 0), u'9') + u'.' + QString(d, u'9');
}

QString ntop(Decimal value, QStringView code, QStringView decimals)
{
    QString key = code.left(13).toString();
    // A short code is filled up, so characters it does not define come out as blanks.
    key = key.leftJustified(13, u' ');
    const int d = std::clamp(leadingNumber(decimals), 0, 18);
    QString s = strn(value, 19, d).trimmed();
    static constexpr char16_t replaced[13] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6',
                                              u'7', u'8', u'9', u'.', u'+', u'-'};
    // Each replacement works on the text the previous one left, so a code that uses
    // digits is applied as written, step by step.
    for (int i = 0; i < 13; ++i)
        s.replace(QChar(replaced[i]), key[i]);
    return s;
}

} // namespace memberpos::core
