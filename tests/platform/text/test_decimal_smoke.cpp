/*
 * Adds raw values 100000 and 200000 and expects exactly 300000.
 */
#include "platform/text/decimal.h"
#include <gtest/gtest.h>

TEST(DecimalSmoke, AddsExactly)
{
    using memberpos::text::Decimal;
    EXPECT_EQ(Decimal::fromRaw(100000) + Decimal::fromRaw(200000), Decimal::fromRaw(300000));
}
