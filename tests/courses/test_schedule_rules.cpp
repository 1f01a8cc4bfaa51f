// The rules of class schedules as tables of cases: the save's order, numbers and keys, the
// number cell's rule, and a file line's conversion into a lesson.
#include "courses/schedule_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace memberpos;
using courses::LessonKey;
using text::Decimal;

namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

struct SaveCase {
    const char* name;
    std::vector<LessonKey> lessons;
    std::int64_t imaxno;
    // Per lesson: its number after the save (0: dropped) and its key.
    std::vector<std::pair<int, std::int64_t>> expected;
    std::int64_t imaxnoAfter;
};

} // namespace

TEST(ScheduleRules, SaveDropsOrdersNumbersAndKeys)
{
    const SaveCase cases[] = {
        {"a lesson between two others takes its place",
         {{dec("1"), true, 1}, {dec("2"), true, 2}, {dec("2.5"), true, 0}, {dec("3"), true, 3}},
         3,
         {{1, 1}, {2, 2}, {3, 4}, {4, 3}},
         4},
        {"equal numbers keep their order; keyless lessons keyed in the saved order",
         {{dec("2"), true, 0}, {dec("1"), true, 0}, {dec("2"), true, 0}, {dec("1"), true, 7}},
         7,
         {{3, 9}, {1, 8}, {4, 10}, {2, 7}},
         10},
        {"numbered 0 and undated lessons are dropped and take no key",
         {{dec("0"), true, 0}, {dec("1"), false, 0}, {dec("5"), true, 0}, {dec("0"), false, 4}},
         4,
         {{0, 0}, {0, 0}, {1, 5}, {0, 0}},
         5},
        {"deleting the second of five leaves keys 1, 3, 4, 5",
         {{dec("1"), true, 1}, {dec("3"), true, 3}, {dec("4"), true, 4}, {dec("5"), true, 5}},
         5,
         {{1, 1}, {2, 3}, {3, 4}, {4, 5}},
         5},
        {"a schedule without lessons", {}, 6, {}, 6},
        {"negative numbers stand first",
         {{dec("1"), true, 1}, {dec("-1"), true, 2}},
         2,
         {{2, 1}, {1, 2}},
         2},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const courses::Arrangement a = courses::arrangeLessons(c.lessons, c.imaxno);
        ASSERT_EQ(a.places.size(), c.expected.size());
        int kept = 0;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a.places[i].kept, c.expected[i].first != 0);
            if (c.expected[i].first == 0)
                continue;
            ++kept;
            EXPECT_EQ(a.places[i].lineNo, c.expected[i].first);
            EXPECT_EQ(a.places[i].pkno, c.expected[i].second);
        }
        EXPECT_EQ(a.kept, kept);
        EXPECT_EQ(a.imaxno, c.imaxnoAfter);
    }
}

// The next new lesson after a deletion takes a key never used in the schedule.
TEST(ScheduleRules, KeysOfDeletedLessonsAreNotHandedOutAgain)
{
    const courses::Arrangement a =
        courses::arrangeLessons({{dec("1"), true, 1}, {dec("2"), true, 3}, {dec("3"), true, 0}}, 5);
    EXPECT_EQ(a.places[2].pkno, 6);
    EXPECT_EQ(a.imaxno, 6);
}

TEST(ScheduleRules, NumberCellRule)
{
    struct Case {
        const char* lineNo;
        std::int64_t pkno, imaxno;
        int row;
        const char* lineAfter;
        std::int64_t pknoAfter, imaxnoAfter;
    } const cases[] = {
        {"0", 0, 4, 2, "3", 5, 5},     // unnumbered, unkeyed: its row and the next key
        {"7.5", 0, 4, 0, "7.5", 5, 5}, // numbered: the number stays
        {"0", 3, 4, 0, "1", 3, 4},     // keyed: the key stays, nothing taken
        {"2", 2, 4, 5, "2", 2, 4},     // both: nothing changes
    };
    for (const Case& c : cases) {
        const courses::LineEntry e =
            courses::enterLineNumber(dec(c.lineNo), c.pkno, c.imaxno, c.row);
        EXPECT_EQ(e.lineNo, dec(c.lineAfter)) << c.lineNo << " row " << c.row;
        EXPECT_EQ(e.pkno, c.pknoAfter);
        EXPECT_EQ(e.imaxno, c.imaxnoAfter);
    }
}

TEST(ScheduleRules, LeadingNumbers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2", "2"},
        {" 1.5", "1.5"},
        {"1.55", "1.6"},
        {"abc", "0"},
        {"", "0"},
        {"3abc", "3"},
        {"-2", "-2"},
        {"+4", "4"},
        {"12.", "12"},
        {".5", "0.5"},
        {"1e3", "1"},
        {"１", "0"},
        {"9999999999999", "0"},
    };
    for (const auto& [typed, number] : cases)
        EXPECT_EQ(courses::leadingNumber(QString::fromUtf8(typed), 1), dec(number)) << typed;
}

TEST(ScheduleRules, FileLineToLesson)
{
    // Fifteen values and a sixteenth that is ignored.
    const courses::ImportedLesson full =
        courses::convertLesson({"1.5", "2024.05.06", " 09:30 ", "1100", "C001", "T01", "A教室",
                                "  備註  ", "1", "0", "1", "abc", "3.7", "1", "0", "ignored"},
                               QLatin1Char('0'));
    EXPECT_EQ(full.lineNo, dec("1.5"));
    EXPECT_EQ(full.datadate, QDate(2024, 5, 6));
    EXPECT_EQ(full.btime, QStringLiteral("09:30")); // kept as typed, not made 0930
    EXPECT_EQ(full.etime, QStringLiteral("1100"));
    EXPECT_EQ(full.goodno, QStringLiteral("C001"));
    EXPECT_EQ(full.salesno, QStringLiteral("T01"));
    EXPECT_EQ(full.croom, QStringLiteral("A教室"));
    EXPECT_EQ(full.rem, QStringLiteral("備註"));
    EXPECT_EQ(full.sub, 1);
    EXPECT_EQ(full.early, 1);
    EXPECT_EQ(full.spp, 0);   // no number: 0
    EXPECT_EQ(full.overt, 3); // a whole number
    EXPECT_EQ(full.udfld1, 1);

    // Fewer values: the missing ones empty or 0; a date that does not read is blank.
    const courses::ImportedLesson short_ =
        courses::convertLesson({"2", "2024/13/01", "08"}, QLatin1Char('0'));
    EXPECT_EQ(short_.lineNo, dec("2"));
    EXPECT_FALSE(short_.datadate.isValid());
    EXPECT_EQ(short_.btime, QStringLiteral("08"));
    EXPECT_TRUE(short_.goodno.isEmpty());
    EXPECT_EQ(short_.overt, 0);

    // Texts are cut to their widths (Big5 bytes, never half a character); the Republic of
    // China year reads under date type '0'; a number past 999.9 is no number.
    const courses::ImportedLesson cut = courses::convertLesson(
        {"1000", "113.5.6", "0930123", "", QString(25, QChar(u'課')), "", "教室教室教室"},
        QLatin1Char('0'));
    EXPECT_EQ(cut.lineNo, Decimal());
    EXPECT_EQ(cut.datadate, QDate(2024, 5, 6));
    EXPECT_EQ(cut.btime, QStringLiteral("09301"));
    EXPECT_EQ(cut.goodno, QString(10, QChar(u'課')));
    EXPECT_EQ(cut.croom, QStringLiteral("教室教室教"));

    // Month-first dates under date type '1'.
    EXPECT_EQ(courses::convertLesson({"1", "05/06/2024"}, QLatin1Char('1')).datadate,
              QDate(2024, 5, 6));
}
