// Keys and display numbers of detail lines.
#include "framework/linekeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace memberpos::framework;
using memberpos::text::Decimal;

TEST(LineRules, KeysAreNeverReusedAndDisplayNumbersCloseUp)
{
    std::int64_t imaxno = 0;
    std::vector<LinePosition> lines;
    for (int i = 0; i < 3; ++i)
        appendLine(lines, imaxno);
    removeLine(lines, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pkno, 1);
    EXPECT_EQ(lines[0].lineNo, Decimal(1));
    EXPECT_EQ(lines[1].pkno, 3);
    EXPECT_EQ(lines[1].lineNo, Decimal(2));
    const LinePosition added = appendLine(lines, imaxno);
    EXPECT_EQ(added.pkno, 4);
    EXPECT_EQ(added.lineNo, Decimal(3));
    EXPECT_EQ(imaxno, 4);

    // Every line deleted: the next line is number 1 but keeps counting keys.
    removeLine(lines, 0);
    removeLine(lines, 0);
    removeLine(lines, 0);
    const LinePosition again = appendLine(lines, imaxno);
    EXPECT_EQ(again.pkno, 5);
    EXPECT_EQ(again.lineNo, Decimal(1));
    EXPECT_THROW(removeLine(lines, 7), std::out_of_range);
}

TEST(LineRules, KeysStopAtWhatTheUniqueTagCanHold)
{
    std::int64_t imaxno = 99998;
    EXPECT_EQ(takeLineKey(imaxno), 99999);
    EXPECT_THROW(takeLineKey(imaxno), LineKeysUsedUp);
    EXPECT_EQ(imaxno, 99999) << "a refused take leaves the last key as it was";

    // Phrase groups: first line 1, and lines deleted never give their keys back.
    std::int64_t phraseMax = 0;
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 1);
    EXPECT_EQ(phraseMax, 1);
    phraseMax = 3;
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 4);
    phraseMax = 99999;
    EXPECT_EQ(takeLineKey(phraseMax, kMaxPhraseLineKey), 100000);
}
