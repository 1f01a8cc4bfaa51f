#include "core/memotext.h"

#include <gtest/gtest.h>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Texts, MemoJoinedIntoOneTrimmedLine)
{
    EXPECT_EQ(getmemotrim(u8("  第一行\r\n第二行\n  ")), u8("第一行第二行"));
    EXPECT_EQ(getmemotrim(u8("a \r\nb")), u8("a b"));
    EXPECT_EQ(getmemotrim(u8("\r\n")), QString());
}
