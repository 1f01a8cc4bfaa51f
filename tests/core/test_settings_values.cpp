// Settings read as the values they stand for: a text holding only its set's fill is no
// text, an emptied text is stored as the fill, a number reads as the program applies it.
#include "core/globals.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "core/settings_values.h"
#include "counter/settings_positions.h"

#include <gtest/gtest.h>

using namespace memberpos::core;
using memberpos::text::Decimal;

namespace {

class SettingsValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (char set : kMarkSets)
            *markString(QLatin1Char(set)) = normaliseMarkString(QLatin1Char(set), {});
    }
};

TEST_F(SettingsValues, ATextHoldingOnlyItsFillIsEmpty)
{
    struct Case {
        char set;
        const char* stored;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {'4', "0000000000", ""}, // never saved
             {'4', "00000     ", ""}, // zeros, then the blanks past the set's zeros
             {'4', "          ", ""}, // saved blank by an older form
             {'4', " Kitchen  ", "Kitchen"},
             {'4', "0A00", "0A00"}, // a zero inside a value is part of it
             {'a', "00000", ""},    // letter sets start as zeros too
             {'M', "     ", ""},
             {'M', "000", "000"}, // set M starts blank: its zeros are values
         }) {
        EXPECT_EQ(settingText(c.set, QString::fromUtf8(c.stored)).toStdString(), c.text)
            << c.set << "/" << c.stored;
    }
    // Through the reader of a setting: the walk-in card of a fresh set 5.
    EXPECT_EQ(mark(marks::walkin_card_no), QString(10, u'0'));
    EXPECT_EQ(markText(marks::walkin_card_no), QString());
    setMark(marks::walkin_card_no, QStringLiteral("W001"));
    EXPECT_EQ(markText(marks::walkin_card_no), QStringLiteral("W001"));
}

TEST_F(SettingsValues, AnEmptiedTextIsStoredAsItsFill)
{
    const MarkPos set4{'4', 102, 6}, setM{'M', 345, 3};
    EXPECT_EQ(storedSettingText(set4, QString()), QStringLiteral("000000"));
    EXPECT_EQ(storedSettingText(set4, QStringLiteral("   ")), QStringLiteral("000000"));
    EXPECT_EQ(storedSettingText(setM, QString()), QStringLiteral("   "));
    EXPECT_EQ(storedSettingText(set4, QStringLiteral(" ab ")), QStringLiteral("ab    "));
    EXPECT_EQ(storedSettingText(set4, QStringLiteral(" ab "), true), QStringLiteral(" ab   "));
    // Cut at its width in Big5 bytes (a Chinese character takes two), padded to its width.
    EXPECT_EQ(storedSettingText(set4, QStringLiteral("收銀台一")), QStringLiteral("收銀台   "));
}

TEST_F(SettingsValues, NumbersReadAsTheProgramAppliesThem)
{
    struct Case {
        MarkPos at;
        const char* stored;
        const char* applied;
    };
    namespace m = marks;
    setMark(m::custom_tax_flag, QStringLiteral("0"));
    for (const Case& c : std::vector<Case>{
             {m::keypad_add1, "00000", "1000"}, // 0 or less: the key's own amount
             {m::keypad_add2, "-5   ", "500"},
             {m::keypad_add6, "     ", "5"},
             {m::keypad_add3, " 200 ", "200"},
             {m::redeem_points, "0000000000", "1"}, // 0 counts as 1
             {m::redeem_amount, "25        ", "25"},
             {m::inv2_probe_code, "00", "22"},
             {m::inv_lines_per_page, "00", "8"},
             {m::inv_lines_per_page, "12", "12"},
             {m::catalog_font_size, "00", "0"}, // 0: the tiles' own size
             {m::cloud_timeout_secs, "12x", "12"},
             {m::tax_rate, "0000", "5"}, // the rate of the counter without its own flag
             {m::tax_rate, "10.5", "5"},
         }) {
        EXPECT_EQ(appliedNumber(c.at, QString::fromUtf8(c.stored)).toString(), c.applied)
            << c.stored;
    }
    // With the shop's own flag the stored rate holds, 0 included.
    setMark(m::custom_tax_flag, QStringLiteral("!"));
    EXPECT_EQ(appliedNumber(m::tax_rate, QStringLiteral("10.5")).toString(), "10.5");
    EXPECT_EQ(appliedNumber(m::tax_rate, QStringLiteral("0000")).toString(), "0");
    setMark(m::tax_rate, QStringLiteral("05.0"));
    EXPECT_EQ(appliedTaxRate().toString(), "5");
    setMark(m::custom_tax_flag, QStringLiteral("0"));
    setMark(m::tax_rate, QStringLiteral("0000"));
    EXPECT_EQ(appliedTaxRate().toString(), "5");

    for (const auto& [stored, number] :
         std::vector<std::pair<const char*, const char*>>{{"0000", "0"},
                                                          {"  25  ", "25"},
                                                          {"05.0", "5"},
                                                          {"12.5x", "12.5"},
                                                          {"abc", "0"},
                                                          {"-3", "-3"},
                                                          {"7.", "7"},
                                                          {"", "0"}})
        EXPECT_EQ(settingNumber(QString::fromUtf8(stored)).toString(), number) << stored;
}

} // namespace
