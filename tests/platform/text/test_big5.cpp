/*
 * Checks conversion between UTF-8 and Big5, column widths counted in Big5 bytes, and the sort
 * order built on Big5 codes. Widths must match what toBig5 really produces, and cutting and
 * padding must respect them. Ordering exists in two forms, machineCompare for pairs and machineKey
 * for stored keys, and the tests hold both to the same result.
 */
#include "platform/text/big5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace memberpos::text;

namespace {

// Reduces a comparison result to -1, 0 or 1, because compare functions promise a sign and not a
// size: 7 becomes 1 and -3 becomes -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(Big5, WidthCountsChineseAsTwoBytes)
{
    struct Case {
        const char* text;
        std::size_t width;
    };
    // "A王1" is 1 + 2 + 1 = 4. The emoji has no Big5 code and the lone \xFF is not valid UTF-8, yet
    // each still takes two bytes.
    const Case cases[] = {
        {"", 0}, {"ABC", 3}, {"王小明", 6}, {"A王1", 4}, {"ＡＢ", 4}, {"😀", 2}, {"\xFF", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(big5Width(c.text), c.width) << c.text;
        EXPECT_EQ(toBig5(c.text).size(), c.width) << c.text;
    }
}

TEST(Big5, CutAndPadNeverSplitACharacter)
{
    struct Case {
        const char* text;
        std::size_t bytes;
        const char* cut;
        const char* padded;
    };
    // With 5 bytes, two characters of "王小明" fill 4 and the third would need 6, so the cut stops at
    // 4 and padding adds one blank. With 1 byte no character fits and just the blank remains.
    const Case cases[] = {
        {"王小明", 5, "王小", "王小 "}, {"王小明", 6, "王小明", "王小明"},
        {"王小明", 1, "", " "},         {"A王", 2, "A", "A "},
        {"AB", 5, "AB", "AB   "},       {"ABCDEF", 3, "ABC", "ABC"},
        {"王小明", 0, "", ""},          {"é1", 2, "é", "é"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(big5Cut(c.text, c.bytes), c.cut) << c.text << "/" << c.bytes;
        EXPECT_EQ(big5Pad(c.text, c.bytes), c.padded) << c.text << "/" << c.bytes;
        EXPECT_EQ(big5Width(big5Pad(c.text, c.bytes)), c.bytes);
    }
}

TEST(Big5, ConvertsBothWays)
{
    // The literal is split before the last A because A is a hex digit and would otherwise be read
    // as part of the \x41 escape.
    EXPECT_EQ(toBig5("一乙A"), "\xA4\x40\xA4\x41"
                               "A");
    EXPECT_EQ(fromBig5("\xA4\x40\xA4\x41"
                       "A"),
              "一乙A");
    // A character without a code becomes two question marks, in line with its width of 2.
    EXPECT_EQ(toBig5("😀x"), "??x");
    const std::string names = "陳大文 林美玲 會員卡 點數";
    EXPECT_EQ(fromBig5(toBig5(names)), names);
    // A pair with no character and a lead byte cut off at the end do not stop the rest.
    EXPECT_EQ(fromBig5("A\xFF\xFF"
                       "B"),
              "A??B");
    // A lead byte without its partner gives a single question mark.
    EXPECT_EQ(fromBig5("AB\xA4"), "AB?");
    std::string longText;
    for (int i = 0; i < 2000; ++i)
        longText += "會員";
    EXPECT_EQ(fromBig5(toBig5(longText)), longText);
}

TEST(Big5, MachineOrderIsBig5NotCodePoint)
{
    // Each pair is in Big5 (stroke) order while its code points run the other way.
    const char* pairs[][2] = {
        {"乙", "丁"},                    // A441 < A442, U+4E59 > U+4E01
        {"王", "林"},                    // A4FD < AA4C, U+738B > U+6797
        {"吳", "李"},                    // A764 < A7F5, U+5433 < U+674E (same both ways)
        {"張", "陳"},                    // B169 < B3AF
        {"王大明", "林一"}, {"Z", "一"}, // ASCII before every Chinese character
        {"AB", "AB王"},     {"", "A"},   {"王 A", "王A"},
    };
    for (const auto& p : pairs) {
        // Checked in both directions and through the keys, so a comparison that merely returns a
        // constant sign cannot pass. In "王 A" the blank is inside the text and counts, sorting
        // before A.
        EXPECT_LT(machineCompare(p[0], p[1]), 0) << p[0] << " < " << p[1];
        EXPECT_GT(machineCompare(p[1], p[0]), 0) << p[1] << " > " << p[0];
        EXPECT_LT(machineKey(p[0]), machineKey(p[1])) << p[0] << " < " << p[1];
    }
    std::vector<std::string> names = {"黃", "林", "王", "陳", "吳", "李", "張", "一"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return machineCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"一", "王", "吳", "李", "林", "張", "陳", "黃"}));
}

TEST(Big5, MachineOrderIgnoresTrailingBlanksOnly)
{
    const char* equal[][2] = {{"AB", "AB  "}, {"王", "王 "}, {"", "   "}, {"王小明", "王小明"}};
    for (const auto& p : equal) {
        EXPECT_EQ(machineCompare(p[0], p[1]), 0) << "'" << p[0] << "' = '" << p[1] << "'";
        EXPECT_EQ(machineKey(p[0]), machineKey(p[1]));
    }
    // A leading blank is significant.
    EXPECT_NE(machineCompare(" AB", "AB"), 0);
    // The key is the Big5 code itself, A4FD, with the trailing blank removed.
    EXPECT_EQ(machineKey("王 "), "\xA4\xFD");
}

TEST(Big5, CharactersWithoutBig5CodeStayDistinctAndLast)
{
    // Neither emoji has a Big5 code: they must not collide with each other or with '?'.
    EXPECT_LT(machineCompare("😀", "😁"), 0);
    EXPECT_NE(machineCompare("😀", "??"), 0);
    EXPECT_LT(machineCompare("龜", "😀"), 0);
    EXPECT_LT(machineKey("😀"), machineKey("😁"));
}

TEST(Big5, CompareAgreesWithKeyOrder)
{
    // Contains prefixes, trailing blanks, characters without a code, and control characters that
    // sort below a blank. The last ones matter: filling the shorter text with blanks would put "A"
    // after "A\x01".
    const std::vector<std::string> samples = {
        "",   "A", "AB", "AB ", "ABC", "a", "王",   "王小明", "林",   "林A", "乙",    "丁", "1",
        "10", "9", "😀",  "é",   "éa",  "ÿ", "王\t", "一二三", "一二", "\t",  "A\x01", "龜", "～",
    };
    // Each sample meets all samples, itself included, so equality and both directions are covered.
    for (const auto& a : samples)
        for (const auto& b : samples) {
            int byKey = machineKey(a).compare(machineKey(b));
            EXPECT_EQ(sign(machineCompare(a, b)), sign(byKey)) << "'" << a << "' vs '" << b << "'";
        }
}

TEST(Big5, TableIsBuiltOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    // The start value 99 is not negative, so a thread that never stored its result fails the
    // check. Each thread writes its own element, which needs no lock, and the joins come before
    // the reading.
    std::vector<int> results(8, 99);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&results, t] { results[t] = machineCompare("王", "林"); });
    for (auto& th : threads)
        th.join();
    for (int r : results)
        EXPECT_LT(r, 0);
}
