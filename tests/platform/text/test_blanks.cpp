/*
 * Runs the trimming functions over small tables of text, first with the blank as the only
 * character to remove, then with a given set of characters and with white space in general.
 */
#include "platform/text/blanks.h"

#include <gtest/gtest.h>

#include <string>

using namespace memberpos::text;

// Only the padding blank goes: a tab, a line end or a full-width space is part of the text.
TEST(Blanks, TrimOnlyTheBlanksOnTheirSide)
{
    struct Case {
        const char* text;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"A001  ", "A001", "A001"},
        {"  A001", "  A001", "A001"},
        {" A 01 ", " A 01", "A 01"},
        {"A001\t ", "A001\t", "A001\t"},
        {"\nA001\n", "\nA001\n", "\nA001\n"},
        {"會員\u3000 ", "會員\u3000", "會員\u3000"},
    };
    // Both overloads must agree. The full-width space is E3 80 80 in UTF-8 and holds no blank
    // byte, so trimming bytes cannot split it.
    for (const auto& c : cases) {
        EXPECT_EQ(rightTrimmed(std::string_view(c.text)), c.right) << c.text;
        EXPECT_EQ(trimBlanks(std::string_view(c.text)), c.both) << c.text;
        const QString q = QString::fromUtf8(c.text);
        EXPECT_EQ(rightTrimmed(q), QString::fromUtf8(c.right)) << c.text;
        EXPECT_EQ(trimBlanks(q), QString::fromUtf8(c.both)) << c.text;
    }
}

TEST(Blanks, TrimTheCharactersAskedFor)
{
    EXPECT_EQ(rightTrimmed("no route to host \n\n ", "\n "), "no route to host");
    // Trimming stops at the first character outside the set, so the tab stays and would shield
    // blanks before it.
    EXPECT_EQ(rightTrimmed("line\t\n", "\n "), "line\t");
    EXPECT_EQ(trimBlanks("\n name char(10) \n", " \n"), "name char(10)");
    EXPECT_EQ(trimSpace("\t name char(10)\r\n"), "name char(10)");
    EXPECT_EQ(trimSpace(" \t\n"), "");
    EXPECT_EQ(rightTrimmedSpace(QStringLiteral(" extra rice \t\n")), QStringLiteral(" extra rice"));
    // White space goes by Unicode here, so the full-width space is removed, unlike with
    // rightTrimmed.
    EXPECT_EQ(rightTrimmedSpace(QStringLiteral("extra\u3000")), QStringLiteral("extra"));
}
