#include "core/monthdays.h"

#include <gtest/gtest.h>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Dates, DaysOfMonthThroughTheDateType)
{
    struct Case {
        char type;
        const char* year;
        const char* month;
        int days;
    };
    const Case cases[] = {
        {'0', "2024", "02", 29}, {'0', "2023", "02", 28}, {'2', "2024", "12", 31},
        {'1', "2024", "12", 31}, {'3', "2024", "04", 30}, {'3', "2024", "02", 29},
        {'1', "2025", "06", 30}, {'9', "2024", "01", 31}, {'0', "1900", "02", 28},
        {'0', "2000", "02", 29}, {'2', "abcd", "05", 0},  {'2', "", "05", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMmaxday(QChar(c.type), u8(c.year), u8(c.month)), c.days)
            << c.type << " " << c.year << "-" << c.month;
}

TEST(Dates, EnglishDateText)
{
    EXPECT_EQ(capdate(QDate(2024, 5, 5)), "MAY 5 ,2024");
    EXPECT_EQ(capdate(QDate(2024, 1, 15)), "JAN. 15 ,2024");
    EXPECT_EQ(capdate(QDate(2023, 9, 30)), "SEP. 30 ,2023");
    EXPECT_EQ(capdate(QDate(2023, 12, 31)), "DEC. 31 ,2023");
    EXPECT_EQ(capdate(QDate()), "  ,");
}
