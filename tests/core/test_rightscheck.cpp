/*
 * Checks isgetright: a switch of "1" together with a stored string that starts with 0 refuses the
 * opening, and the other cases shown let it through.
 */
#include "core/rightscheck.h"

#include "core/globals.h"

#include <gtest/gtest.h>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Rights, RefusedOpeningOnlyWhenTheCheckIsOn)
{
    RightsArray ur(60, 200);
    ur.set(1, 5, QStringLiteral("0111111111")); // row 1, column 5: opening refused
    ur.set(2, 1, QStringLiteral("1111111111")); // granted
    ur.set(3, 1, QString());                    // filled but empty
    struct Case {
        const char* check;
        int col;
        int row;
        bool refused;
    };
    // Filled as row, column but asked as column, row: {"1", 1, 5} looks at row 5, column 1, which
    // was never filled. The last two lie outside the 60 by 200 array.
    const Case cases[] = {
        {"1", 5, 1, true},  {"1", 1, 5, false},   {"1", 1, 2, false}, {"1", 1, 3, false},
        {"1", 9, 9, false}, {"0", 5, 1, false},   {" ", 5, 1, false}, {"", 5, 1, false},
        {"1", 0, 0, false}, {"1", 500, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isgetright(c.col, c.row, u8(c.check), ur), c.refused)
            << c.check << " " << c.col << "," << c.row;
}
