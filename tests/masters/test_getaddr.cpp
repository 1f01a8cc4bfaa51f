// The touch address entry driven through its keys on both engines: three picks and pad
// keys build the text, the level keys' refusals, the road's postal code in front, and
// what OK and cancel hand back to the caller's box.
#include "addr_fixture.h"
#include "framework/screenshots.h"
#include "masters/addrentry.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace memberpos;
using masters::Getaddr;

namespace {

class GetaddrTest : public test::AddrTest {
protected:
    void SetUp() override
    {
        AddrTest::SetUp();
        if (!IsSkipped())
            fillTree();
    }
    static void press(Getaddr& f, const QString& key)
    {
        QAbstractButton* b = f.key(key);
        ASSERT_TRUE(b) << key.toStdString();
        test::click(b);
    }
    static void pressAll(Getaddr& f, const QStringList& keys)
    {
        for (const QString& k : keys)
            press(f, k);
    }
};

} // namespace

TEST_P(GetaddrTest, ThreePicksAndThePad)
{
    Getaddr f;
    ASSERT_TRUE(test::showAndActivate(f));
    answerPickers({tap(0), tap(0), tap(0)});
    press(f, "countykey");
    EXPECT_EQ(f.textBox()->text(), "臺北市");
    EXPECT_EQ(f.countyKey(), "100001");
    press(f, "districtkey");
    press(f, "roadkey");
    pressAll(f, {"一", "段", "1", "0", "號"});
    ASSERT_EQ(pickerRows.size(), 3u);
    EXPECT_EQ(pickerRows[0], QStringList({"臺北市", "新北市"}));
    EXPECT_EQ(pickerRows[1], QStringList({"中正區", "大安區"}));
    EXPECT_EQ(pickerRows[2], QStringList({"重慶南路一段", "羅斯福路一段"}));
    EXPECT_EQ(f.focusWidget(), f.textBox());
    EXPECT_EQ(f.textBox()->cursorPosition(), f.textBox()->text().size());
    press(f, "okkey");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), "10041臺北市中正區重慶南路一段一段10號");
}

TEST_P(GetaddrTest, TwoRoadsAndTheRefusals)
{
    Getaddr f;
    ASSERT_TRUE(test::showAndActivate(f));
    press(f, "districtkey");
    EXPECT_EQ(messages->last().text, "請先選擇縣市");
    press(f, "roadkey");
    EXPECT_EQ(messages->last().text, "請先選擇鄉鎮市區");
    EXPECT_EQ(f.textBox()->text(), "");
    EXPECT_TRUE(pickerRows.empty()) << "no picker opened";

    answerPickers({tap(0), tap(0), tap(0), tap(1), cancelImage(), cancelButton()});
    press(f, "countykey");
    press(f, "districtkey");
    press(f, "roadkey");
    press(f, "roadkey");
    EXPECT_EQ(f.textBox()->text(), "1004510041臺北市中正區重慶南路一段羅斯福路一段")
        << "both codes in front, the later first";
    EXPECT_EQ(f.districtKey(), "200001");
    press(f, "countykey"); // cancelled
    press(f, "roadkey");   // cancelled
    EXPECT_EQ(f.textBox()->text(), "1004510041臺北市中正區重慶南路一段羅斯福路一段");

    // Typed text and keys mix; a key drops the blanks at both ends first.
    test::typeInto(f.textBox(), "  abc  ");
    press(f, "路");
    EXPECT_EQ(f.textBox()->text(), "abc路");
    press(f, "cancelkey");
    EXPECT_EQ(f.result(), "");
}

TEST_P(GetaddrTest, CallerBoxAndThePad)
{
    // The pad: 40 keys in their order, the digits ASCII, every key big enough for a finger.
    Getaddr pad;
    const QString order = "縣市鄉鎮一二三四區村里街五六七八路段巷弄九十拾零號樓室之佰仟0123456789";
    for (int i = 0; i < Getaddr::kCharacterKeys; ++i) {
        QAbstractButton* k = pad.key(QStringLiteral("key%1").arg(i + 1));
        ASSERT_TRUE(k);
        EXPECT_EQ(k->text(), order.mid(i, 1));
    }
    pad.resize(1024, 768);
    ASSERT_TRUE(test::showAndActivate(pad));
    for (QAbstractButton* k : pad.findChildren<QAbstractButton*>()) {
        EXPECT_GE(k->height(), 44) << k->objectName().toStdString();
        EXPECT_GE(k->width(), 44) << k->objectName().toStdString();
    }
    pad.close();

    // The caller's box: its trimmed text followed by the answer; a cancel leaves it.
    QLineEdit box;
    box.setText("  台北市 ");
    struct Case {
        const char* name;
        QStringList keys;
        QString expected;
    };
    const Case cases[] = {
        {"OK after keys", {"1", "樓", "okkey"}, "台北市1樓"},
        {"OK on an empty text", {"okkey"}, "  台北市 "},
        {"cancel after keys", {"2", "樓", "cancelkey"}, "  台北市 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setText("  台北市 ");
        framework::setOpenObserver([&c](framework::Stdforms& f) {
            auto* g = qobject_cast<Getaddr*>(&f);
            ASSERT_TRUE(g);
            QTimer::singleShot(0, g, [g, &c] { pressAll(*g, c.keys); });
        });
        masters::getaddrInto(&box);
        EXPECT_EQ(box.text(), c.expected);
    }
}

TEST_P(GetaddrTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    Getaddr f;
    f.textBox()->setText("10041臺北市中正區重慶南路一段一段10號");
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_EQ(framework::takeShots(&f, "getaddr"), 3);
}

MEMBERPOS_BOTH_ENGINES(GetaddrTest);
