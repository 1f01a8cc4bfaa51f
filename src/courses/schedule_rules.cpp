#include "courses/schedule_rules.h"

#include "platform/text/big5.h"
#include "platform/text/csv.h"

#include <algorithm>
#include <numeric>

namespace memberpos::courses {

text::Decimal leadingNumber(const QString& text, int decimals)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype from = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const auto digit = [&text](qsizetype at) {
        return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
    };
    qsizetype digits = 0;
    // Twelve whole digits at most: the number fits the decimal type whatever follows.
    while (digit(i) && digits < 12) {
        ++i;
        ++digits;
    }
    if (digit(i))
        return {}; // a number too long for any field of a lesson
    qsizetype end = i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        qsizetype fraction = 0;
        while (digit(i)) {
            ++i;
            if (++fraction <= 6)
                end = i;
        }
        digits += fraction;
    }
    if (digits == 0)
        return {};
    QString number = text.mid(from, end - from);
    if (number.startsWith(u'+'))
        number.remove(0, 1);
    if (number.endsWith(u'.'))
        number.chop(1);
    const std::optional<text::Decimal> v = text::Decimal::parse(number.toStdString());
    return v ? v->round(decimals) : text::Decimal{};
}

namespace {

// A value of the file cut to its first characters (a character is never split).
QString firstChars(const QString& value, int count)
{
    if (value.size() <= count)
        return value;
    QString cut = value.left(count);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString fieldText(const QString& value, std::size_t width)
{
    return QString::fromStdString(text::big5Cut(value.trimmed().toStdString(), width));
}

std::int64_t wholeNumber(const QString& value)
{
    return leadingNumber(value, 6).truncate(0).toInt();
}

} // namespace

ImportedLesson convertLesson(const QStringList& values, QChar dateType)
{
    QStringList a;
    for (int i = 0; i < kImportValues; ++i)
        a.append(firstChars(values.value(i), kImportValueWidth));
    ImportedLesson l;
    l.lineNo = leadingNumber(a[0], 1);
    // A number the lesson number cannot hold (999.9 at most) is no number.
    if (l.lineNo.abs() >= text::Decimal(1000))
        l.lineNo = {};
    const std::optional<QDate> d = text::csvDate(a[1], dateType);
    l.datadate = d ? *d : QDate();
    l.btime = fieldText(a[2], 5);
    l.etime = fieldText(a[3], 5);
    l.goodno = fieldText(a[4], 20);
    l.salesno = fieldText(a[5], 10);
    l.croom = fieldText(a[6], 10);
    l.rem = fieldText(a[7], 100);
    std::int64_t* numbers[] = {&l.sub, &l.hdkind, &l.early, &l.spp, &l.overt, &l.udfld1, &l.udfld2};
    for (int i = 0; i < 7; ++i)
        *numbers[i] = wholeNumber(a[8 + i]);
    return l;
}

} // namespace memberpos::courses
