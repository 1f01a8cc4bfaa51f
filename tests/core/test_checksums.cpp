#include "core/checksums.h"

#include <gtest/gtest.h>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Checksums, PersonalIdentityNumbers)
{
    struct Case {
        const char* number;
        bool valid;
    };
    const Case cases[] = {
        {"A123456789", true},   {"a123456789", true},  // the letter is read upper-cased
        {" F131104093 ", true}, {"A123456780", false}, // last digit changed
        {"A223456781", true},   {"A223456782", false},
        {"A1", false}, // any length used to pass
        {"A12345678", false},   {"A1234567890", false},
        {"A12345678X", false},  {"1123456789", false},
        {"A323456783", false}, // checksum fits, but no such second digit
        {"A823456783", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkid(u"P", u8(c.number)), c.valid) << c.number;
        EXPECT_EQ(chkPersonalId(u8(c.number)), c.valid) << c.number;
    }
}

TEST(Checksums, BusinessRegistrationNumbers)
{
    struct Case {
        const char* number;
        bool valid;
    };
    const Case cases[] = {
        {"04595257", true},  // digit sum 40
        {"04595258", false}, // last digit changed: 41
        {"12345099", false}, // sum 39, seventh digit not 7
        {"12345675", true},  // sum 39 with seventh digit 7: 28 read as 1
        {"12345004", true},  // sum 25: divisible by 5
        {"12345073", true},  // seventh digit 7, sum 34: 35 with the 28 read as 1
        {"12345070", false}, // seventh digit 7, sum 31
        {"12345678", false},  {"0459525", false}, // seven characters
        {"045952570", false}, {"0459525A", false}, {" 04595257 ", true}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkid(u"C", u8(c.number)), c.valid) << c.number;
        EXPECT_EQ(chkBusinessNo(u8(c.number)), c.valid) << c.number;
    }
    EXPECT_FALSE(chkid(u"X", u"04595257"));
    EXPECT_FALSE(chkid(u"c", u"04595257"));
}

// The rule of the date checked for: divisible by 10 before April 2023, by 5 from then on,
// the seventh-digit 7 read both ways under either; eight zeros, the consumer, never.
TEST(Checksums, BusinessNumbersByTheInvoicesDate)
{
    const QDate before(2023, 3, 31);
    const QDate from(2023, 4, 1);
    struct Case {
        const char* number;
        bool before, from, undated;
    };
    const Case cases[] = {
        {"00000000", false, false, false}, // digit sum 0: the consumer placeholder
        {" 00000000 ", false, false, false}, {"04595257", true, true, true}, // sum 40
        {"10000004", false, true, true},                                     // sum 5
        {"12345004", false, true, true},                                     // sum 25
        {"12345675", true, true, true},    // sum 39, the 28 read as 1: 40
        {"12345073", false, true, true},   // sum 34, the 28 read as 1: 35
        {"12345070", false, false, false}, // sum 31 either way
        {"12345099", false, false, false},   {"0459525", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(chkBusinessNo(u8(c.number), before), c.before);
        EXPECT_EQ(chkBusinessNo(u8(c.number), from), c.from);
        EXPECT_EQ(chkBusinessNo(u8(c.number), QDate(2030, 1, 1)), c.from);
        EXPECT_EQ(chkBusinessNo(u8(c.number)), c.undated);
        EXPECT_EQ(chkid(u"C", u8(c.number), before), c.before);
        EXPECT_EQ(chkid(u"C", u8(c.number), from), c.from);
        EXPECT_EQ(chkid(u"C", u8(c.number)), c.undated);
    }
    EXPECT_TRUE(chkid(u"P", u"A123456789", before));
}
