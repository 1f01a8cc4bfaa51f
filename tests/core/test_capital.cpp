/*
 * Checks two conversions against tables of expected text. One writes an amount in Chinese capital
 * numerals; the other turns a date into the six-character month it is billed in. The billing month
 * is tested with the date type passed in and with the type read from the global settings string,
 * which the last test changes and puts back.
 */
#include "core/capital.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"

#include <gtest/gtest.h>

using memberpos::core::capprice;
using memberpos::core::getdebtm;
using memberpos::text::Decimal;

namespace {

Decimal d(const char* text)
{
    return Decimal::parse(text).value();
}

} // namespace

TEST(Capprice, WritesCapitalNumerals)
{
    struct Case {
        const char* amount;
        const char* text;
    };
    // Amounts are rounded to whole units, halves away from zero: 3456.5 becomes 3457, 3456.49
    // becomes 3456 and -0.5 becomes minus 1.
    const Case cases[] = {
        {"0", "圓整"},
        {"7", "柒圓整"},
        {"10", "壹拾圓整"},
        {"20", "貳拾圓整"},
        {"10000", "壹萬圓整"},
        {"150000", "壹拾伍萬圓整"},
        {"87654321", "捌仟柒佰陸拾伍萬肆仟參佰貳拾壹圓整"},
        {"3456.5", "參仟肆佰伍拾柒圓整"},
        {"3456.49", "參仟肆佰伍拾陸圓整"},
        {"-500", "＜負＞伍佰圓整"},
        {"-0.5", "＜負＞壹圓整"},
        {"1500", "壹仟伍佰圓整"},
        {"11000", "壹萬壹仟圓整"},
        {"101000", "壹拾萬壹仟圓整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capprice(d(c.amount)), QString::fromUtf8(c.text)) << c.amount;
}

// A skipped place must read as 零, or 1005 reads as 1500; the places above the
// ten-millions must be written, not dropped.
TEST(Capprice, SkippedPlacesAndHighGroupsAreWritten)
{
    struct Case {
        const char* amount;
        const char* text;
    };
    // Digits go in groups of four and a run of zeros gives one 零: 100000005 is 1|0000|0005, so the
    // empty 萬 group is left out. 1001001 is 100|1001 and gets no 零 between its groups, as the
    // lower one has a thousands digit.
    const Case cases[] = {
        {"105", "壹佰零伍圓整"},
        {"1005", "壹仟零伍圓整"},
        {"1050", "壹仟零伍拾圓整"},
        {"10005", "壹萬零伍圓整"},
        {"100500", "壹拾萬零伍佰圓整"},
        {"1001001", "壹佰萬壹仟零壹圓整"},
        {"10000000", "壹仟萬圓整"},
        {"100000000", "壹億圓整"},
        {"100000005", "壹億零伍圓整"},
        {"100050000", "壹億零伍萬圓整"},
        {"987654321", "玖億捌仟柒佰陸拾伍萬肆仟參佰貳拾壹圓整"},
        {"9999999999", "玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整"},
        {"1000000000000", "壹兆圓整"},
        {"1200000000007", "壹兆貳仟億零柒圓整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capprice(d(c.amount)), QString::fromUtf8(c.text)) << c.amount;
}

TEST(Getdebtm, BillingMonthByClosingDay)
{
    struct Case {
        QDate date;
        int closingDay;
        char dateType;
        const char* month;
    };
    // A day after the closing day belongs to the next month: with 25, May 25 stays and May 26
    // moves to June. Type '0' subtracts 1911 from the year, so 2024 is 0113. A closing day of 0 or
    // less moves nothing.
    const Case cases[] = {
        {QDate(2024, 5, 20), 0, '0', "011305"},
        {QDate(2024, 5, 26), 25, '0', "011306"},
        {QDate(2024, 5, 25), 25, '0', "011305"},
        {QDate(2024, 12, 26), 25, '0', "011401"},
        {QDate(2024, 2, 29), 0, '0', "011302"},
        {QDate(2024, 5, 20), 0, '2', "202405"},
        {QDate(2024, 5, 20), 0, '1', "202405"},
        {QDate(2024, 4, 30), 31, '2', "202404"}, // last day of a 30-day month
        {QDate(2024, 5, 31), 30, '2', "202406"},
        {QDate(2024, 5, 31), 31, '2', "202405"},
        {QDate(2024, 2, 29), 28, '2', "202403"},
        {QDate(2024, 2, 29), 30, '2', "202402"}, // past the month's end: its last day
        {QDate(2023, 2, 28), 30, '2', "202302"},
        {QDate(2024, 12, 31), 30, '0', "011401"},
        {QDate(2024, 5, 1), -3, '2', "202405"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getdebtm(c.closingDay, c.date, QChar(c.dateType)), QString::fromUtf8(c.month))
            << c.date.toString(Qt::ISODate).toStdString() << " day " << c.closingDay;
    EXPECT_EQ(getdebtm(0, QDate(), '0'), QString());
}

TEST(Getdebtm, FollowsTheDateTypeSetting)
{
    using namespace memberpos::core;
    // setMark changes the process-wide string, so the whole of it is kept and restored for later
    // tests.
    const QString saved = globals()._xsysmark;
    setMark(marks::date_type, QStringLiteral("0"));
    EXPECT_EQ(getdebtm(0, QDate(2024, 5, 20)), "011305");
    setMark(marks::date_type, QStringLiteral("2"));
    EXPECT_EQ(getdebtm(0, QDate(2024, 5, 20)), "202405");
    globals()._xsysmark = saved;
}
