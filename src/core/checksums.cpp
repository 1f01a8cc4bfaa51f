#include "core/checksums.h"

namespace memberpos::core {

bool chkBusinessNo(QStringView number, const QDate& onDate)
{
    number = number.trimmed();
    if (number.size() != 8)
        return false;
    static constexpr int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = number[i];
        if (c < u'0' || c > u'9')
            return false;
        const int product = (c.unicode() - u'0') * weights[i];
        sum += product / 10 + product % 10;
    }
    // Eight zeros stand for "no buyer" (the consumer) in the e-invoice messages: its sum
    // passes, but it is never a business.
    if (number == u"00000000")
        return false;
    // The sum must be divisible by 10 on a date before April 2023 and by 5 from then on,
    // when the numbers ran short. A seventh digit 7 gives 28, whose digit sum 10 may also
    // be read as 1, so one more is allowed under either rule.
    const int divisor = onDate.isValid() && onDate < QDate(2023, 4, 1) ? 10 : 5;
    if (sum % divisor == 0)
        return true;
    return number[6] == u'7' && (sum + 1) % divisor == 0;
}

bool chkBusinessNo(QStringView number)
{
    return chkBusinessNo(number, QDate());
}

bool chkPersonalId(QStringView number)
{
    number = number.trimmed();
    if (number.size() != 10)
        return false;
    static constexpr int letterValues[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                             22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    const QChar first = number[0].toUpper();
    if (first < u'A' || first > u'Z')
        return false;
    for (qsizetype i = 1; i < 10; ++i)
        if (number[i] < u'0' || number[i] > u'9')
            return false;
    // The second digit tells the holder's sex; no other value is issued.
    if (number[1] != u'1' && number[1] != u'2')
        return false;
    const int letter = letterValues[first.unicode() - u'A'];
    int sum = letter / 10 + 9 * (letter % 10);
    for (int i = 1; i <= 8; ++i)
        sum += (number[i].unicode() - u'0') * (9 - i);
    sum += number[9].unicode() - u'0';
    return sum % 10 == 0;
}

bool chkid(QStringView kind, QStringView number)
{
    return chkid(kind, number, QDate());
}

bool chkid(QStringView kind, QStringView number, const QDate& onDate)
{
    if (kind == u"C")
        return chkBusinessNo(number, onDate);
    if (kind == u"P")
        return chkPersonalId(number);
    return false;
}

} // namespace memberpos::core
