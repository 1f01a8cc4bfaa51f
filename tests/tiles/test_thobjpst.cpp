// The styled tile on the test counter and both engines: its colour and font, goods that
// take no discount, the stock warning, and the combination promotion through getpromo.
#include "test_thobjps_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::test {
namespace {

using tiles::TileClass;

class Thobjpst : public PicTilesTest {
protected:
    // The cast yields null for a tile of another class, so call this after chooseClass has set the
    // host to Styled.
    static tiles::Thobjpst& styled(tiles::Tilehost& host, int n)
    {
        return *qobject_cast<tiles::Thobjpst*>(host.tile(n));
    }
};

TEST_P(Thobjpst, TheTileTakesItsColourAndFont)
{
    addItem({.goodno = "G1", .goodname = "紅茶", .listprice = "25"});
    addItem({.goodno = "G2", .goodname = "綠茶", .listprice = "0"});
    tiles::tileHostValues().pshowpic = true;
    tiles::tileHostValues().pshowpri = true;
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        tiles::Thobjpst& t1 = styled(host, 1);
        const QColor design = t1.background()->palette().color(QPalette::Window);
        EXPECT_EQ(design, QColor(184, 225, 245));
        // The size is remembered because clearing pshowsize must bring back the design's own size,
        // not keep the 14 set in between.
        const int designSize = t1.captionLabel()->font().pointSize();
        // isVisibleTo asks whether the box would show if the tile did, so the answer does not hang
        // on the window itself being on screen.
        EXPECT_TRUE(t1.priceBox()->isVisibleTo(&t1));
        EXPECT_TRUE(t1.nameBox()->isVisibleTo(&t1));
        // The counter sets a tile's colour and font and refreshes it.
        t1.pshowcolor = 255;
        t1.pshowsize = QStringLiteral("14");
        t1.refresh();
        // Red sits in the lowest byte of pshowcolor: 255 becomes (255, 0, 0). Read in the usual
        // RRGGBB order it would come out blue.
        EXPECT_EQ(t1.background()->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(t1.captionLabel()->font().pointSize(), 14);
        t1.pshowsize.clear();
        t1.refresh();
        EXPECT_EQ(t1.captionLabel()->font().pointSize(), designSize);
        // A price of 0 hides the price box; a blank tile shows nothing of its own.
        tiles::Thobjpst& t2 = styled(host, 2);
        EXPECT_FALSE(t2.priceBox()->isVisibleTo(&t2));
        // Two goods exist, so tile 5 has none behind it.
        tiles::Thobjpst& blank = styled(host, 5);
        for (QWidget* w : std::initializer_list<QWidget*>{blank.priceBox(), blank.nameBox(),
                                                          blank.captionLabel()})
            EXPECT_FALSE(w->isVisibleTo(&blank));
        shootHost(host, "tilehost-thobjpst");
    });
}

TEST_P(Thobjpst, GoodsThatTakeNoDiscountKeepTheirListPrice)
{
    addItem({.goodno = "N1",
             .goodname = "不折扣",
             .listprice = "100",
             .levels = {"90", "80", "0", "0", "0"}});
    addItem({.goodno = "N2",
             .goodname = "可折扣",
             .listprice = "100",
             .levels = {"90", "80", "0", "0", "0"}});
    ext("N1", {{"nodismk", "1"}});
    addMember("M2", 2, "90");
    struct Case {
        const char* method;
        const char* n1;
        const char* n2;
    };
    // The member has level 2 and a rate of 90. Method 3 takes the level price times the rate, 80 ×
    // 0.90 = 72.00; method 2 takes the level price, 80.00. In both, the nodismk goods stay at the
    // list price of 100.00. Method 1 gives 80.00 to both goods, so the mark does not hold the
    // price there.
    const Case cases[] = {
        {"3", "100.00", "72.00"}, {"2", "100.00", "80.00"}, {"1", "80.00", "80.00"}};
    for (const Case& c : cases) {
        tileSet(pm::pricing, c.method);
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Styled);
            // The member is typed before the touches so that the lines are priced at his level
            // when they are added.
            typeBox(host, "fgetkey2", QStringLiteral("M2"));
            touch(host, 1);
            touch(host, 2);
            db::View& lines = host.sale().lines();
            // A failed ASSERT leaves just this lambda, and the loop goes on to the next method;
            // the method in the messages tells which round went wrong.
            ASSERT_EQ(lines.rowCount(), 2);
            EXPECT_EQ(lineNumber(lines, 0, "saleprice"), c.n1) << "method " << c.method;
            EXPECT_EQ(lineNumber(lines, 1, "saleprice"), c.n2) << "method " << c.method;
        });
    }
}

TEST_P(Thobjpst, TheStockWarningComesWhenTheSaleGoesBelowTheSafetyStock)
{
    addItem({.goodno = "K1", .goodname = "庫存品", .listprice = "10"});
    goodsField("K1", "quantity", "5");
    goodsField("K1", "safeqty", "4");
    tileSet(pm::stock_warning, "1");
    // Accumulating keeps both touches on one line, so the second check sees 5 - 2 = 3 against a
    // safety stock of 4.
    tileSet(pm::accumulate, "1");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        // Messages are counted from here, so that anything shown while the host was starting does
        // not matter.
        const std::size_t before = shown().size();
        touch(host, 1); // 5 - 1 = 4 is not below 4
        EXPECT_EQ(shown().size(), before);
        touch(host, 1);
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_EQ(shown().back(), QStringLiteral("注意!銷售後庫存量: 3.00 將小於安全庫存"));
        // The warning only informs: the line is raised all the same.
        EXPECT_EQ(lineNumber(host.sale().lines(), 0, "tradeqty"), "2.00");
    });
}

TEST_P(Thobjpst, ACombinationPromotionAddsItsMatchingGoodsAndDiscount)
{
    addItem({.goodno = "A1", .goodname = "漢堡", .listprice = "60"});
    addItem({.goodno = "B1", .goodname = "薯條", .listprice = "50"});
    addItem({.goodno = "DIS", .goodname = "折讓", .listprice = "0"});
    // Begin and end dates are both today, which leaves the times to decide whether a promotion is
    // running.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // Kind 2 adds the matching goods at its list price and a separate discount line of mdis; kind
    // 1, in P0002, sells the matching goods at mprice and adds no discount line.
    promotion("P0001", "A1", "B1", today, today, "00:00", "23:59", 2, "0", "10");
    promotion("P0002", "A1", "B1", today, today, "00:00", "23:59", 1, "35", "0");
    // Ended before the sale's time: never offered.
    promotion("P0003", "A1", "B1", today, today, "00:00", "00:00", 1, "1", "0");
    tileSet(pm::combination, "1");
    tileSet(pm::combination_goods, "DIS");
    int asked = 0;
    answer("getpromo", counting(asked, [](framework::Stdforms& f) {
               // Three promotions are stored for A1, and the one that ended at 00:00 is filtered
               // out before the list opens.
               EXPECT_EQ(pickerRows(f), 2);
               pickRow(f, 0); // P0001, the first by its last day and time
           }));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        touch(host, 2); // B1, no promotion of its own
        touch(host, 3); // DIS
        EXPECT_EQ(asked, 0);
        touch(host, 1); // A1 on line 3
        EXPECT_EQ(asked, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 5);
        EXPECT_EQ(lineNumber(lines, 3, "line_no", 1), "4.0");
        EXPECT_EQ(lineText(lines, 3, "goodno"), "B1");
        EXPECT_EQ(lineNumber(lines, 3, "saleprice"), "50.00");
        // The discount shares whole number 4 with the goods it belongs to and takes .1 after it.
        // Line keys run on separately without fractions, which is why this line's key and the
        // highest number are both 5.
        EXPECT_EQ(lineNumber(lines, 4, "line_no", 1), "4.1");
        EXPECT_EQ(lineText(lines, 4, "goodno"), "DIS");
        EXPECT_EQ(lineNumber(lines, 4, "saleprice"), "-10.00");
        EXPECT_EQ(lineNumber(lines, 4, "tradeqty"), "1.00");
        EXPECT_EQ(lineText(lines, 4, "okind"), "折");
        EXPECT_EQ(lineText(lines, 4, "rem"), "搭配促銷單品折讓(10.00元)");
        EXPECT_EQ(lineKey(lines, 4), 5);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "5");
        // The lines add up to 50 + 0 + 60 + 50 - 10 = 150.
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("150"));
        // The current line is the goods line of the touch.
        EXPECT_EQ(box(host, "stextbox2"), QStringLiteral("3"));
    });
    // The special-price kind adds only the matching goods at its price; no choice adds
    // nothing.
    answer("getpromo", [](framework::Stdforms& f) { pickRow(f, 1); });
    // The new driver replaced the earlier one under the same form name, so this run picks P0002:
    // B1 comes in at 35.00 instead of its list price of 50.
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        touch(host, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 2);
        EXPECT_EQ(lineNumber(lines, 1, "saleprice"), "35.00");
    });
    answer("getpromo", [](framework::Stdforms& f) {
        pickerAct(*qobject_cast<framework::Pickerform*>(&f), PickAct::CancelButton, 0, 0);
    });
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        touch(host, 1);
        // Cancelling the list keeps A1, which was already on the sale, and drops just the offer.
        EXPECT_EQ(host.sale().lines().rowCount(), 1);
    });
}

TEST_P(Thobjpst, ATouchWithoutAReadingOffersNoPromotion)
{
    addItem({.goodno = "W1", .goodname = "秤重漢堡", .listprice = "60"});
    addItem({.goodno = "B1", .goodname = "薯條", .listprice = "50"});
    ext("W1", {{"weightmk", "1"}});
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    promotion("P0001", "W1", "B1", today, today, "00:00", "23:59", 2, "0", "10");
    tileSet(pm::combination, "1");
    tileSet(pm::scale_text, "1");
    int asked = 0;
    answer("getpromo", counting(asked, [](framework::Stdforms& f) { pickRow(f, 0); }));
    // A reply that is not the text form is no reading.
    ASSERT_TRUE(scale("US,GS,+0001.000kg")) << "socat could not make a pty pair";
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        // Tiles follow the goods numbers and not the order of adding, so B1 is tile 1 and the
        // weighed W1 is tile 2.
        touch(host, 2);
        EXPECT_EQ(asked, 0);
        // Without a weight no goods line is made, so there is nothing for a promotion to attach
        // to.
        EXPECT_EQ(host.sale().lines().rowCount(), 0);
        EXPECT_EQ(shown().back(), QStringLiteral("讀取重量為0,請重試!"));
    });
    // The second call keeps the pty pairs and the port map and replaces the simulated scale, which
    // now sends the accepted header and 1.200 kg.
    ASSERT_TRUE(scale("ST,GS,+0001.200kg"));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        touch(host, 2);
        EXPECT_EQ(asked, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 3);
        // A catty (斤) is 600 g, so 1.200 kg is exactly 2 with nothing left for the smaller units.
        EXPECT_EQ(lineText(lines, 0, "rem"), "2斤0兩0");
        // The promotion's lines take the weighed quantity.
        EXPECT_EQ(lineNumber(lines, 1, "tradeqty"), "1.20");
        EXPECT_EQ(lineNumber(lines, 2, "tradeqty"), "1.20");
    });
}

// Each case above runs once per store engine through this instantiation, with the engine as its
// parameter.
MEMBERPOS_BOTH_ENGINES(Thobjpst);

} // namespace
} // namespace memberpos::test
