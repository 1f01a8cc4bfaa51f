// Traditional and Simplified characters, and the bytes of code pages 950 and 936.
#include "platform/text/big5.h"
#include "platform/text/chinese.h"

#include <gtest/gtest.h>

using namespace memberpos::text;

namespace {

QByteArray big5(const QString& s)
{
    return QByteArray::fromStdString(toBig5(s.toStdString()));
}

TEST(Chinese, CharactersBetweenTraditionalAndSimplified)
{
    struct Case {
        const char* traditional;
        const char* simplified;
    };
    const Case cases[] = {
        {"會員資料", "会员资料"},
        {"積點兌換", "积点兑换"},
        {"高雄市中山區", "高雄市中山区"},
        {"ABC 123", "ABC 123"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.traditional);
        const QString s = QString::fromUtf8(c.simplified);
        EXPECT_EQ(toSimplified(t), s) << c.traditional;
        EXPECT_EQ(toTraditional(s), t) << c.simplified;
    }
}

TEST(Chinese, BytesBetweenBig5AndGbk)
{
    const QString traditional = QStringLiteral("會員資料 A1");
    const QByteArray b = big5(traditional);

    // Without mapping the characters stay Traditional, only in the other code page.
    const QByteArray kept = big2gb(b, false);
    EXPECT_EQ(fromCp936(kept), traditional);
    EXPECT_EQ(cp950ToCp936(b), kept);
    EXPECT_EQ(cp936ToCp950(kept), b) << "the code pages round-trip";

    // Mapped: the GBK bytes of the Simplified text, and back to the Big5 bytes.
    const QByteArray simplified = big2gb(b, true);
    EXPECT_EQ(simplified, toCp936(QStringLiteral("会员资料 A1")));
    EXPECT_EQ(gb2big(simplified), b);

    // A character one code page lacks, and a byte that starts no character, become '?'.
    EXPECT_EQ(toCp936(QStringLiteral("A\U0001F600B")), QByteArray("A?B"));
    EXPECT_EQ(fromCp936(QByteArray("A\xFF"
                                   "B")),
              QStringLiteral("A?B"));
    EXPECT_EQ(toCp936(QStringLiteral("会员")), QByteArray("\xBB\xE1\xD4\xB1"));
}

} // namespace
