/*
 * Writes whole amounts in capital numerals and finds the billing month of a date. capprice splits
 * the rounded amount into groups of four digits and appendGroup writes each group that is not
 * zero; both carry a pending zero so that a run of skipped places gives one 零.
 */
#include "core/capital.h"

#include "core/settings_catalogue.h"
#include "platform/text/rocdate.h"

namespace memberpos::core {

namespace {

constexpr char16_t kDigits[] = u"零壹貳參肆伍陸柒捌玖";
constexpr char16_t kPlaceUnits[] = {u'仟', u'佰', u'拾'};
constexpr char16_t kGroupUnits[] = {0, u'萬', u'億', u'兆'};

// One group of four places, its leading zeros left out; a run of zeros between
// written digits becomes a single 零.
void appendGroup(QString& out, int group)
{
    const int digits[4] = {group / 1000, group / 100 % 10, group / 10 % 10, group % 10};
    bool started = false;
    bool zeroPending = false;
    for (int place = 0; place < 4; ++place) {
        const int d = digits[place];
        if (d == 0) {
            // Zeros before the first written digit leave this false; zeros at the end leave it set
            // but unwritten. 1005 gives 壹仟, then a single 零 for its two zeros, then 伍.
            zeroPending = started;
            continue;
        }
        if (zeroPending)
            out += QChar(kDigits[0]);
        zeroPending = false;
        out += QChar(kDigits[d]);
        if (place < 3)
            out += QChar(kPlaceUnits[place]);
        started = true;
    }
}

} // namespace

QString capprice(text::Decimal amount)
{
    std::int64_t n = amount.abs().round(0).toInt();
    // Four groups hold 16 digits and anything above them is dropped, so amounts must stay below
    // 10^16.
    int groups[4] = {};
    for (int& g : groups) {
        g = static_cast<int>(n % 10000);
        n /= 10000;
    }

    QString out;
    if (amount.sign() < 0)
        out += QStringLiteral("＜負＞");
    bool written = false;
    bool zeroPending = false;
    for (int g = 3; g >= 0; --g) {
        if (groups[g] == 0) {
            // 100005000 has, from the top, the groups 1, 0 and 5000: the empty one sets this flag,
            // giving 壹億零伍仟圓整.
            zeroPending = written;
            continue;
        }
        // A skipped place before this group (an empty group, or the group's own
        // leading places) is read as one 零.
        if (written && (zeroPending || groups[g] < 1000))
            out += QChar(kDigits[0]);
        zeroPending = false;
        appendGroup(out, groups[g]);
        if (g > 0)
            out += QChar(kGroupUnits[g]);
        written = true;
    }
    out += QStringLiteral("圓整");
    return out;
}

QString getdebtm(int closingDay, const QDate& date, QChar dateType)
{
    if (!date.isValid())
        return QString();
    const int lastDay = date.daysInMonth();
    int closing = closingDay <= 0 || closingDay >= 31 ? lastDay : closingDay;
    if (closing > lastDay)
        closing = lastDay;
    // With closing day 25, 26 December 2023 moves this to 1 January 2024, so the year advances
    // with the month and AD years give "202401".
    QDate month(date.year(), date.month(), 1);
    if (date.day() > closing)
        month = month.addMonths(1);
    return text::yearForDateType(month.year(), dateType) +
           QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
}

QString getdebtm(int closingDay, const QDate& date)
{
    return getdebtm(closingDay, date, markChar(marks::date_type));
}

} // namespace memberpos::core
