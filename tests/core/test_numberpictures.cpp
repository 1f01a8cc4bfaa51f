#include "core/numberpictures.h"

#include <gtest/gtest.h>

using namespace memberpos::core;
using memberpos::text::Decimal;

namespace {

Decimal d(const char* text)
{
    return Decimal::parse(text).value();
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(NumberPictures, PictureAndMaskByWidthAndDecimals)
{
    struct Pic {
        int width;
        int decimals;
        const char* picture;
    };
    const Pic pics[] = {
        {14, 0, "99,999,999,999"}, {14, 1, "9,999,999,999.9"},
        {14, 2, "999,999,999.99"}, {14, 3, "99,999,999.999"},
        {14, 4, "9,999,999.9999"}, {10, 2, "999,999.99"},
        {14, 9, "99,999.9999999"}, {3, 0, "999"},
        {4, 0, "9,999"},
    };
    for (const auto& p : pics)
        EXPECT_EQ(getpiccomma(p.width, p.decimals), u8(p.picture)) << p.width << "," << p.decimals;

    struct Mask {
        int length;
        const char* decimals;
        const char* mask;
    };
    const Mask masks[] = {
        {14, "2", "99999999999.99"}, {14, "0", "99999999999999"},
        {14, " ", "99999999999999"}, {5, "", "99999"},
        {14, "4", "999999999.9999"},
    };
    for (const auto& m : masks)
        EXPECT_EQ(getimk(m.length, u8(m.decimals)), u8(m.mask)) << m.length << "," << m.decimals;
}

TEST(NumberPictures, CommaTextRoundsAndRightAligns)
{
    struct Case {
        const char* value;
        int width;
        int decimals;
        const char* text; // before right-aligning
    };
    const Case cases[] = {
        {"2345.6", 14, 2, "2,345.60"},
        {"-2345.6", 14, 2, "-2,345.60"},
        {"-0.004", 14, 2, "0.00"}, // rounds to zero: no sign
        {"-0.005", 14, 2, "-0.01"},
        {"1234567", 14, 0, "1,234,567"},
        {"999.5", 14, 0, "1,000"},
        {"-0.4", 10, 0, "0"},
        {"0.25", 14, 1, "0.3"},
        {"123", 14, 3, "123.000"},
        // Too wide for its decimals: fewer decimals, then the plain whole number.
        {"123456789012.345", 14, 3, "123,456,789,012.3"},
        {"1234567890123.4", 14, 2, "1234567890123"},
        {"-1234567890123.4", 14, 2, "-1234567890123"},
    };
    for (const auto& c : cases) {
        const int field = c.width + (c.width - c.decimals - 2) / 3;
        EXPECT_EQ(getcomma(d(c.value), c.width, c.decimals), u8(c.text).rightJustified(field, u' '))
            << c.value;
    }
    EXPECT_EQ(getcomma(d("2345.6"), 14, 2).size(), 17);
}

TEST(NumberPictures, CostCodeWritesEachCharacterInTheCode)
{
    struct Case {
        const char* value;
        const char* code;
        const char* decimals;
        const char* text;
    };
    const Case cases[] = {
        {"120", "ABCDEFGHIJ", "0", "BCA"},
        {"120.4", "ABCDEFGHIJ", "0", "BCA"},
        {"-12.5", "ABCDEFGHIJKLM", "1", "MBCKF"},
        {"12.5", "ABCDEFGHIJ", "1", "BC F"}, // no character given for the point: a blank
        {"7", "ABCDEFGHIJKLM", "2", "HKAA"},
        {"3", "零壹貳參肆伍陸柒捌玖", "", "參"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ntop(d(c.value), u8(c.code), u8(c.decimals)), u8(c.text)) << c.value;
}
