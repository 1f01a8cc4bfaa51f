// The pole display as the device sees it: the bytes that arrive at the far end of a
// serial cable (a socat pty pair) for a tile touch, a new sale and the total / paid /
// change screen, on both display models.
#include "counter/counter_fixture.h"
#include "counter/pole_fixture.h"
#include "counter/settings_positions.h"
#include "platform/text/big5.h"
#include "sale/poledisplay.h"
#include "sale/settings_positions.h"

namespace memberpos::test {
namespace {

QByteArray big5(const QString& s)
{
    return QByteArray::fromStdString(text::toBig5(s.toStdString()));
}
QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}
// The full-width form of an ASCII text as the display receives it.
QByteArray wide(const char* ascii)
{
    return big5(sale::fullWidth(QString::fromLatin1(ascii)));
}

class PoleDisplay : public WithPole<CounterTest> {
protected:
    void SetUp() override
    {
        WithPole::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        set(marks::cust_display_welcome, "  歡迎光臨 Welcome  ");
        addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
        addPage("P1", "0001", "頁", {"G1"});
    }
    // Port 7 names a device that is not there.
    QByteArray moreSerialPorts() const override
    {
        return "7=" + store->work.file(QStringLiteral("no-such-tty")).toUtf8() + "\n";
    }
};

TEST_P(PoleDisplay, ThirtyColumnModel)
{
    set(marks::cust_display_model, "0");
    open();
    // The new sale: the clear code, the welcome text trimmed, then 90 blanks.
    EXPECT_EQ(take(1 + 16 + 90), "\x0C" + big5(QStringLiteral("歡迎光臨 Welcome")) + blanks(90));

    touchTile(1);
    // Name, then "X", the quantity in 5, two blanks and the amount in 7, all full-width:
    // 4 + 30 bytes, so line one ends after 13 wide characters and line two holds the rest.
    const QByteArray text1 = big5(QStringLiteral("可樂")) + wide("X    1       25");
    const QByteArray line2 = big5(QStringLiteral("小計：")) + wide("          25");
    EXPECT_EQ(take(91), "\x0C" + text1.left(30) + text1.mid(30) + blanks(26) + line2);
    EXPECT_EQ(line2.size(), 30);

    sale::senddisp2(form->kvmscom(), QStringLiteral("1250"), QStringLiteral("2000"),
                    QStringLiteral("750"), form->pdispport);
    const QByteArray fw = big5(QStringLiteral("　"));
    QByteArray want = "\x0C";
    want += big5(QStringLiteral("合計：")) + fw.repeated(8) + wide("1250");
    want += big5(QStringLiteral("收款：")) + fw.repeated(8) + wide("2000");
    want += big5(QStringLiteral("找零：")) + fw.repeated(9) + wide("750");
    EXPECT_EQ(take(91), want);

    // The exit shows the welcome text again.
    press("Shape1");
    EXPECT_EQ(take(107), "\x0C" + big5(QStringLiteral("歡迎光臨 Welcome")) + blanks(90));
    EXPECT_EQ(rest(), QByteArray());
}

TEST_P(PoleDisplay, TwentyColumnModel)
{
    set(marks::cust_display_model, "1");
    open();
    EXPECT_EQ(take(41), "\x0C" + blanks(40)) << "the new sale clears both lines";
    touchTile(1);
    EXPECT_EQ(take(41), QByteArray("\x0C") + "PRICE:            25" + "TOTAL:            25");
    sale::senddisp2(form->kvmscom(), QStringLiteral("1250"), QStringLiteral("2000"),
                    QStringLiteral("750"), form->pdispport);
    sale::senddisp(form->kvmscom(), QStringLiteral("TOTAL:  1250"), {}, form->pdispport);
    EXPECT_EQ(take(41), QByteArray("\x0C") + "TOTAL:  1250        " + blanks(20))
        << "the total screen is sent on the 30-column model only";
}

TEST_P(PoleDisplay, NothingLeavesAClosedOrUnknownPort)
{
    set(marks::cust_display_model, "0");
    set(marks::cust_display_port, " 7"); // a device that is not there
    open();
    touchTile(1);
    set(marks::cust_display_port, " 2");
    sale::senddisp(form->kvmscom(), QStringLiteral("X"), {}, 0);
    set(marks::cust_display_model, "2");
    sale::senddisp(form->kvmscom(), QStringLiteral("X"), {}, 2);
    sale::senddisp2(form->kvmscom(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                    2);
    set(marks::cust_display_model, "0");
    set(marks::cust_display_on, "0");
    sale::senddisp(form->kvmscom(), QStringLiteral("X"), {}, 2);
    set(marks::cust_display_on, "1");
    sale::senddisp(form->kvmscom(), QStringLiteral("END"), {}, 2);
    EXPECT_EQ(take(91), "\x0C" + QByteArray("END") + blanks(57) + blanks(30))
        << "only the last call reached the display";
    EXPECT_TRUE(shown().empty()) << "a port that cannot be opened says nothing";
}

MEMBERPOS_BOTH_ENGINES(PoleDisplay);

// Cuts at 20, 30 and 60 bytes keep double-byte characters whole: a blank fills the
// place of a half character.
TEST(PoleDisplayText, CutsNeverSplitADoubleByteCharacter)
{
    const QString text = QStringLiteral("A") + QString(22, QChar(0x4E00)); // 45 bytes
    const QByteArray two = sale::big5TwoLines(text, 30);
    ASSERT_EQ(two.size(), 60);
    EXPECT_EQ(two.left(30), big5(QStringLiteral("A") + QString(14, QChar(0x4E00))) + " ");
    EXPECT_EQ(two.mid(30), big5(QString(8, QChar(0x4E00))) + blanks(14));
    EXPECT_EQ(sale::big5Field(QStringLiteral("AB") + QString(10, QChar(0x4E00)), 20),
              "AB" + big5(QString(9, QChar(0x4E00))));
    EXPECT_EQ(sale::big5Field(QStringLiteral("A") + QString(10, QChar(0x4E00)), 20),
              "A" + big5(QString(9, QChar(0x4E00))) + " ");
    EXPECT_EQ(big5(sale::fullWidth(QStringLiteral("-50"))).size(), 6)
        << "the minus sign has a full-width code";
    EXPECT_NE(big5(sale::fullWidth(QStringLiteral("-50"))).left(2), QByteArray("??"));
}

} // namespace
} // namespace memberpos::test
