/*
 * Checks that dates are written and read in the layout picked by a one-character type, and that
 * years convert between AD and the Republic calendar. Formatting and parsing are tested as a round
 * trip, then parsing alone with malformed, impossible and blank input.
 */
#include "platform/text/rocdate.h"

#include <gtest/gtest.h>

using namespace memberpos::text;

TEST(RocDate, FormatsEachDateType)
{
    struct Case {
        char type;
        const char* text;
    };
    // The fifth of January exposes swapped fields: type 1 puts the month first and type 3 the day.
    // Type 9 and a blank fall back to the layout of type 0.
    const Case cases[] = {
        {'0', "2024.01.05"}, {'1', "01/05/2024"}, {'2', "2024/01/05"},
        {'3', "05/01/2024"}, {'9', "2024.01.05"}, {' ', "2024.01.05"},
    };
    const QDate date(2024, 1, 5);
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate(date, QChar(c.type)), QString::fromUtf8(c.text)) << c.type;
        auto back = parseDate(QString::fromUtf8(c.text), QChar(c.type));
        ASSERT_TRUE(back.has_value()) << c.type;
        EXPECT_EQ(*back, date) << c.type;
    }
}

TEST(RocDate, ParsesOnlyRealDatesInTheTypesOrder)
{
    struct Case {
        char type;
        const char* text;
        QDate expected; // null: the blank date
        bool ok;
    };
    // Separators may differ from the layout and a month or day may have one digit, but "020" is
    // too long. 31/12/2024 fails under type 1, where 31 would be the month.
    const Case cases[] = {
        {'2', "2024/2/29", QDate(2024, 2, 29), true},
        {'2', "2023/02/29", QDate(), false},
        {'1', "12/31/2024", QDate(2024, 12, 31), true},
        {'1', "31/12/2024", QDate(), false},
        {'3', "31/12/2024", QDate(2024, 12, 31), true},
        {'0', "2024-05-20", QDate(2024, 5, 20), true},
        {'0', " 2024.05.20 ", QDate(2024, 5, 20), true},
        {'0', "113.05.20", QDate(), false}, // the layout carries AD years
        {'0', "2024.13.01", QDate(), false},
        {'0', "2024.05", QDate(), false},
        {'0', "2024.05.20.1", QDate(), false},
        {'0', "2024.0a.20", QDate(), false},
        {'2', "2024/05/020", QDate(), false},
        {'0', "", QDate(), true},
        {'0', "    .  .  ", QDate(), true},
        {'1', "  /  /    ", QDate(), true},
    };
    for (const auto& c : cases) {
        auto got = parseDate(QString::fromUtf8(c.text), QChar(c.type));
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        // A blank field succeeds and holds a null QDate, which differs from the empty optional of
        // a failed parse.
        if (c.ok) {
            EXPECT_EQ(*got, c.expected) << c.text;
        }
    }
    EXPECT_EQ(formatDate(QDate(), '2'), QString());
}

TEST(RocDate, RepublicYears)
{
    // The offset is 1911 years: 2024 - 1911 = 113.
    EXPECT_EQ(rocYear(2024), 113);
    EXPECT_EQ(adYear(113), 2024);
    EXPECT_EQ(yearForDateType(2024, '0'), "0113");
    EXPECT_EQ(yearForDateType(2024, '2'), "2024");
    EXPECT_EQ(yearForDateType(2024, ' '), "2024");
    // Type 0 gives the Republic year filled to four digits, so its first year, 1912, becomes
    // "0001".
    EXPECT_EQ(yearForDateType(1912, '0'), "0001");
    EXPECT_EQ(rocYearMonth(QDate(2024, 5, 20)), "11305");
    EXPECT_EQ(rocYearMonth(QDate(2011, 11, 1)), "10011");
    // The year is not padded but the month has two digits: year 10 and month 01 give four
    // characters, where year 113 gives five.
    EXPECT_EQ(rocYearMonth(QDate(1921, 1, 1)), "1001");
    EXPECT_EQ(rocYearMonth(QDate()), QString());
}
