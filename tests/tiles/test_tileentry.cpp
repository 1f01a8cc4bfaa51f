// The weighed-entry tile on its test screen, driven through its widgets on both engines,
// with the scale played at the far end of a pty pair: what a touch fills, the scale's
// switches and attempts, and the input box every touch hands back.
#include "weighed_fixture.h"

#include "framework/screenshots.h"
#include "tiles/tileentry.h"

namespace memberpos::test {
namespace {

namespace tm = tiles::marks;
using tiles::Tileentry;

// Fixture for the weighed-entry screen: A001 has all its weighed fields and A002 lacks them. The
// helpers set the scale's marks and read back the boxes that a touch changes.
class TileentryTest : public WeighedTest {
protected:
    void SetUp() override
    {
        WeighedTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addWeighed({.goodno = "A001",
                    .goodname = "五花肉",
                    .gbarcode = "4710001",
                    .spec = "台灣豬",
                    .unit = "盒",
                    .wunit = "斤",
                    .wgprice = "180"});
        addWeighed({.goodno = "A002", .goodname = "鹽", .unit = "包"}); // no goodsext row
    }
    // The marks are texts, so "0", "1" and " " are distinct settings and the attempts have two
    // digits. Set them before the touch that is to use them.
    static void scale(const char* on, const char* attempts)
    {
        tileSet(tm::entry_scale_on, on);
        tileSet(tm::entry_scale_port, "03");
        tileSet(tm::entry_scale_retries, attempts);
    }
    // The goods fields as one text: code|name|spec|unit|weight unit|price|quantity.
    static std::string goodsFields(Tileentry& f)
    {
        QStringList parts;
        // The order follows the meaning of the fields, not the numbers of the boxes. Seven boxes
        // give six bars, so an untouched screen reads "||||||". The weight box, getkey6, is left
        // out and checked on its own.
        for (const char* box :
             {"fgetkey2", "getkey4", "getkey1", "getkey3", "getkey5", "getkey8", "getkey7"})
            parts << text(f, box);
        return parts.join(u'|').toStdString();
    }
    static void expectInputBoxHandedBack(Tileentry& f)
    {
        EXPECT_EQ(text(f, "stextbox5"), QStringLiteral("商品"));
        EXPECT_EQ(text(f, "stextbox4"), QString());
        // focusWidget() gives the child that holds the focus within the form, so the check does
        // not need the form to be the active window.
        EXPECT_EQ(f.focusWidget(), lineEdit(f, "stextbox4"));
    }
};

TEST_P(TileentryTest, ATouchFillsTheGoodsFieldsAndTheWeightByCodeOrBarcode)
{
    scale("1", "00");
    // The barcode finds the same goods as the code, and the code box then shows A001, not the
    // barcode. Goods without weighed fields are weighed all the same, with price 0.00, while an
    // unknown code ends the touch before the scale is asked.
    const struct {
        const char* code; // the tile's pgoodno
        const char* goods;
        const char* weight;
        int asks;
    } cases[] = {
        {"A001", "A001|五花肉|台灣豬|盒|斤|180.00|1.00", "1.25", 1},
        {"4710001", "A001|五花肉|台灣豬|盒|斤|180.00|1.00", "1.25", 1}, // the barcode
        {"A002", "A002|鹽||包||0.00|1.00", "1.25", 1},                  // no weighed fields
        {"NOSUCH", "||||||", "", 0},                                    // nothing, no scale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new scale for each case starts its count of requests at zero. Its frame +0001.250 has
        // to appear as 1.25.
        ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.250")});
        ASSERT_TRUE(sim.open());
        withForm<Tileentry>("tileentry", [&](Tileentry& f) {
            tiles::Thobje& t = *f.tile(3); // beyond the goods: a blank tile the host fills
            t.pgoodno = QString::fromLatin1(c.code);
            t.pgoodname = QStringLiteral("測試");
            t.refresh();
            // Some text is put in first, because an input box that was empty from the start could
            // not show that the touch clears it.
            lineEdit(f, "stextbox4")->setText(QStringLiteral("typed"));
            touchTile(t);
            EXPECT_EQ(goodsFields(f), c.goods);
            EXPECT_EQ(text(f, "getkey6"), QString::fromLatin1(c.weight));
            expectInputBoxHandedBack(f);
        });
        EXPECT_EQ(sim.enqCount(), c.asks);
    }
    EXPECT_TRUE(shown().empty());
}

TEST_P(TileentryTest, TheScaleSwitchAndAttemptsDecideTheWeight)
{
    const QByteArray zero = ScaleSim::frame("ST", "+0000.000");
    const QByteArray moving = ScaleSim::frame("US", "+0000.480");
    const QByteArray half = ScaleSim::frame("ST", "+0000.500");
    // A reading is accepted when the frame is steady and not zero. With three attempts, the moving
    // 0.480 is passed over, the steady 0.500 ends the reading, and the third request is not sent.
    // When the attempts run out the weight is 0 and one message appears, however many attempts
    // there were. With the scale off the weight is 1 and nothing is asked.
    const struct {
        const char* what;
        const char* on;
        const char* attempts;
        QList<QByteArray> frames;
        const char* weight;
        int asks;
        int zeroMessages;
    } cases[] = {
        {"scale off", "0", "03", {half}, "1", 0, 0},
        {"scale never set", " ", "03", {half}, "1", 0, 0},
        {"00 is one attempt", "1", "00", {zero}, "0", 1, 1},
        {"one attempt", "1", "01", {moving, half}, "0", 1, 1},
        {"the second reading ends it", "1", "03", {moving, half, half}, "0.5", 2, 0},
        {"three silent attempts", "1", "03", {QByteArray()}, "0", 3, 1},
        {"garbage then a weight", "1", "02", {QByteArray("@@\r\n"), half}, "0.5", 2, 0},
        {"a negative weight is a reading",
         "1",
         "03",
         {ScaleSim::frame("ST", "-0000.350")},
         "-0.35",
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scale(c.on, c.attempts);
        // The messages add up over the cases, so the count before the touch is taken off
        // afterwards.
        const int before = timesShown("讀取重量為0,請重試!");
        ScaleSim sim(pair.b(), c.frames);
        ASSERT_TRUE(sim.open());
        withForm<Tileentry>("tileentry", [&](Tileentry& f) {
            touchTile(*f.tile(1));
            // The goods fields stay filled whatever the scale said; the quantity is 1.
            EXPECT_EQ(goodsFields(f), "A001|五花肉|台灣豬|盒|斤|180.00|1.00");
            EXPECT_EQ(text(f, "getkey6"), QString::fromLatin1(c.weight));
            expectInputBoxHandedBack(f);
        });
        EXPECT_EQ(sim.enqCount(), c.asks);
        // The negative case expects 0 here: -0.35 is a weight like another, and the message
        // belongs to a weight of 0.
        EXPECT_EQ(timesShown("讀取重量為0,請重試!") - before, c.zeroMessages);
    }
}

TEST_P(TileentryTest, ACodeThatFindsNothingLeavesTheFilledFieldsAsTheyWere)
{
    // With the scale off, the first touch sets the weight to 1, and that value must survive the
    // failed touch as well.
    scale("0", "00");
    withForm<Tileentry>("tileentry", [&](Tileentry& f) {
        touchTile(*f.tile(1));
        ASSERT_EQ(goodsFields(f), "A001|五花肉|台灣豬|盒|斤|180.00|1.00");
        tiles::Thobje& t = *f.tile(5);
        t.pgoodno = QStringLiteral("NOSUCH");
        t.refresh();
        // The caption is changed so that the touch has something to put back: even a code that
        // finds nothing returns the input box to 商品.
        lineEdit(f, "stextbox5")->setText(QStringLiteral("其他"));
        touchTile(t);
        EXPECT_EQ(goodsFields(f), "A001|五花肉|台灣豬|盒|斤|180.00|1.00");
        EXPECT_EQ(text(f, "getkey6"), QStringLiteral("1"));
        expectInputBoxHandedBack(f);
    });
    EXPECT_TRUE(shown().empty());
}

TEST_P(TileentryTest, TheTilesShowTheGoodsAndABlankTileDoesNothing)
{
    scale("1", "01");
    tiles::tileHostValues().pshowpri = true;
    // The scale is ready to answer, so the count of 0 at the end shows that the blank tile did not
    // ask, and not that nobody was listening.
    ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.000")});
    ASSERT_TRUE(sim.open());
    withForm<Tileentry>("tileentry", [&](Tileentry& f) {
        EXPECT_EQ(f.tile(1)->slabel1()->text(), QStringLiteral("五花肉"));
        EXPECT_EQ(f.tile(1)->stextbox1()->text(), QStringLiteral("180.00"));
        // isVisibleTo asks about visibility relative to the tile, so the answer does not depend on
        // whether the window itself is on the screen.
        EXPECT_TRUE(f.tile(1)->stextbox1()->isVisibleTo(f.tile(1)));
        EXPECT_FALSE(f.tile(2)->stextbox1()->isVisibleTo(f.tile(2))); // no price per weight
        EXPECT_FALSE(f.tile(3)->slabel1()->isVisibleTo(f.tile(3)));
        touchTile(*f.tile(3));
        EXPECT_EQ(goodsFields(f), "||||||");
        // A tile without a code differs from one with an unknown code: it does not even hand back
        // the input box, so the caption stays empty.
        EXPECT_EQ(text(f, "stextbox5"), QString());
        EXPECT_EQ(text(f, "getkey6"), QString());
    });
    EXPECT_EQ(sim.enqCount(), 0);
}

TEST_P(TileentryTest, Screenshots)
{
    scale("1", "01");
    tiles::tileHostValues().pshowpri = true;
    // The fixture's two goods and these twelve make fourteen. The units alternate between 斤 and
    // kg, and the prices run from 60 to 280, so the pictures show varied tiles.
    for (int i = 3; i <= 14; ++i)
        addWeighed({.goodno = "B" + std::to_string(100 + i),
                    .goodname = "秤重商品" + std::to_string(i),
                    .unit = "盒",
                    .wunit = i % 2 ? "斤" : "kg",
                    .wgprice = std::to_string(20 * i)});
    ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.250")});
    ASSERT_TRUE(sim.open());
    withForm<Tileentry>("tileentry", [&](Tileentry& f) {
        touchTile(*f.tile(1));
        if (GetParam() == db::Engine::Sqlite) // one engine is enough for the pictures
            framework::takeShots(&f, QStringLiteral("tileentry"));
        // A look on a real display: MEMBERPOS_TILES_LOOK_MS holds the screen that long.
        if (const int look = qEnvironmentVariableIntValue("MEMBERPOS_TILES_LOOK_MS"))
            QTest::qWait(look);
        EXPECT_EQ(text(f, "getkey6"), QStringLiteral("1.25"));
    });
}

MEMBERPOS_BOTH_ENGINES(TileentryTest);

} // namespace
} // namespace memberpos::test
