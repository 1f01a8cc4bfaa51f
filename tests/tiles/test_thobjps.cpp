// The picture tile with scale and set goods and the pack tile, on the test counter and
// both engines: accumulation with attached lines, set goods through the set form, the
// scale on a pty pair in both reply forms, the pricing level, the invoice amounts, the
// commission rates, the pack list and its picker, the dated promotion price.
#include "test_thobjps_fixture.h"

#include "platform/device/secondscreen.h"

#include <QCheckBox>

namespace memberpos::test {
namespace {

using tiles::TileClass;

class Thobjps : public PicTilesTest {};

TEST(PicTileReadings, TheTextFormGivesTheWeightAndTheReadingText)
{
    struct Case {
        const char* reply;
        bool strict;
        const char* weight;
        const char* text;
    };
    const Case cases[] = {
        {"1.250,1.4.0", false, "1.25", "1斤4兩0"},
        {"0.5,0.8.0", false, "0.5", "8兩0"},
        {"12.3,20.8.3", true, "12.3", "20斤8兩3"},
        {"0,0.0.0", true, "0", "0兩0"},
        // Not the text form: a plain number counts only where the form is not strict.
        {"2.5", false, "2.5", ""},
        {"2.5", true, "0", ""},
        {"garbage", false, "0", ""},
    };
    for (const Case& c : cases) {
        const tiles::TileReading r = tiles::parseTextReading(QString::fromUtf8(c.reply), c.strict);
        EXPECT_EQ(r.weight.toString(), c.weight) << c.reply;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.reply;
    }
    EXPECT_EQ(tiles::parseNumberReading(QStringLiteral(" 2.500")).toString(), "2.5");
    EXPECT_EQ(tiles::parseNumberReading(QStringLiteral("x")).toString(), "0");
}

TEST_P(Thobjps, AccumulationRaisesTheLineAndTheSetsAttachedLines)
{
    addItem({.goodno = "S1", .goodname = "便當組", .listprice = "100"});
    addItem({.goodno = "C1", .goodname = "湯", .listprice = "20"});
    addItem({.goodno = "P1", .goodname = "可樂", .listprice = "30"});
    ext("S1", {{"bommark", "1"}});
    component("S1", "C1", "3", 1);
    tileSet(pm::set_goods, "!");
    tileSet(pm::accumulate, "1");
    tileSet(pm::scr2_on, "1");
    tileSet(pm::scr2_mode, "0");
    int opened = 0;
    answer("bomadd", counting(opened, [](framework::Stdforms& f) {
               auto* grid = f.findChild<QTableWidget*>(QStringLiteral("Grid1"));
               ASSERT_NE(grid, nullptr);
               EXPECT_EQ(grid->rowCount(), 1);
               EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("C1"));
               QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("keyOk")),
                                 Qt::LeftButton);
           }));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 2); // P1 first, so the set is not the first line
        touch(host, 3); // S1 through the set form
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 3);
        EXPECT_EQ(opened, 1);
        // The set's line under the reserved key, its component attached.
        EXPECT_EQ(lineText(lines, 1, "goodno"), "S1");
        EXPECT_EQ(lineKey(lines, 1), 2);
        EXPECT_EQ(lineText(lines, 2, "okind"), "附");
        EXPECT_EQ(lineText(lines, 2, "prodno"), "S1");
        EXPECT_EQ(lineText(lines, 2, "gnote15"), "3.00");
        EXPECT_EQ(lineNumber(lines, 2, "tradeqty"), "3.00");
        EXPECT_EQ(lineKey(lines, 2), 3);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "3");
        // The current line is the set's.
        EXPECT_EQ(box(host, "stextbox2"), QStringLiteral("2"));
        // A second touch raises the set and its component; the form is not asked again.
        touch(host, 3);
        EXPECT_EQ(opened, 1);
        ASSERT_EQ(lines.rowCount(), 3);
        EXPECT_EQ(lineNumber(lines, 1, "tradeqty"), "2.00");
        EXPECT_EQ(lineNumber(lines, 1, "gamount"), "200.00");
        EXPECT_EQ(lineNumber(lines, 2, "tradeqty"), "6.00");
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "3");
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("230"));
        // The second screen mirrors every line with its name, kind and quantity.
        const device::SecondScreen::Shown screen = host.secondScreen().read();
        ASSERT_EQ(screen.lines.size(), 3u);
        EXPECT_EQ(screen.lines[1].first.goodname2, QStringLiteral("便當組"));
        EXPECT_EQ(screen.lines[1].first.tradeqty.toString(), "2");
        EXPECT_EQ(screen.lines[2].first.okind, QStringLiteral("附"));
        EXPECT_EQ(screen.lines[2].first.tradeqty.toString(), "6");
        EXPECT_EQ(screen.summary.itemcount, 9);
        EXPECT_EQ(screen.summary.line1, QStringLiteral("便當組"));
        // A line removed from the sale is marked gone at the next touch.
        clickLine(host, 0);
        press(host, "Scmdbtn2");
        touch(host, 2);
        const device::SecondScreen::Shown after = host.secondScreen().read();
        ASSERT_EQ(after.lines.size(), 4u);
        EXPECT_EQ(after.lines[0].second, 1);
        EXPECT_EQ(after.lines[3].second, 0);
        shootHost(host, "tilehost-thobjps");
    });
    // The set form left with 取消 adds nothing: the last line is current, and the key
    // reserved for the set stays taken.
    answer("bomadd", [](framework::Stdforms& f) {
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("keyCancel")), Qt::LeftButton);
    });
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 2);
        touch(host, 3);
        EXPECT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "2");
        EXPECT_EQ(box(host, "stextbox2"), QStringLiteral("1"));
    });
}

TEST_P(Thobjps, WeighedGoodsTakeTheScalesReading)
{
    addItem({.goodno = "W1", .goodname = "豬肉", .listprice = "200"});
    ext("W1", {{"weightmk", "1"}});
    goodsField("W1", "gw", "0.050");
    struct Case {
        const char* frame;
        bool pnoweight;
        const char* off; // 0/183
        const char* qty; // "" for no line
        const char* rem;
    };
    // 1.250 kg is 2 catties 1.3 taels at 600 g to the catty.
    const Case cases[] = {
        {"ST,GS,+0001.250kg", false, "0", "1.20", "2斤1兩3"},
        // Three blanks, stored without their trailing blanks.
        {"ST,GS,+0001.250kg", true, "0", "1.00", ""},
        {"ST,GS,+0001.250kg", false, "1", "1.00", ""},
        {"US,GS,+0001.250kg", false, "0", "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(scale(c.frame)) << "socat could not make a pty pair";
        tileSet(pm::scale_off, c.off);
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Scale);
            if (c.pnoweight)
                QTest::mouseClick(host.findChild<QCheckBox*>(QStringLiteral("pnoweight")),
                                  Qt::LeftButton);
            const std::size_t before = shown().size();
            touch(host, 1);
            db::View& lines = host.sale().lines();
            if (*c.qty == 0) {
                EXPECT_EQ(lines.rowCount(), 0) << c.frame;
                ASSERT_GT(shown().size(), before);
                EXPECT_EQ(shown().back(), QStringLiteral("讀取重量為0,請重試!"));
                EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "0");
                return;
            }
            ASSERT_EQ(lines.rowCount(), 1) << c.frame;
            EXPECT_EQ(lineNumber(lines, 0, "tradeqty"), c.qty) << c.frame << c.pnoweight;
            EXPECT_EQ(lineText(lines, 0, "rem"), c.rem) << c.frame << c.pnoweight;
        });
    }
}

TEST_P(Thobjps, PricesLevelsTaxesAndRatesByTheTilesSwitches)
{
    addItem({.goodno = "T1",
             .goodname = "應稅",
             .listprice = "1000",
             .levels = {"900", "800", "700", "600", "500"}});
    addItem({.goodno = "Z1", .goodname = "零稅", .listprice = "200", .zmark = 1});
    ext("T1", {{"gdrate1", "1.5"},
               {"gdrate2", "2"},
               {"gdrate3", "3"},
               {"gdrate4", "4"},
               {"gdrate5", "5"}});
    addMember("M6", 6);
    addMember("M2", 2);
    tileSet(pm::pricing, "1");
    // Wholesale level 6 has no column: the list price.
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        for (const char* member : {"M6", "M2"}) {
            typeBox(host, "fgetkey2", QString::fromLatin1(member));
            touch(host, 1);
        }
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 2);
        EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "1000.00");
        EXPECT_EQ(lineNumber(lines, 1, "saleprice"), "800.00");
        EXPECT_EQ(lineNumber(lines, 0, "gamount"), "1000.00");
        // Rates are off unless both local switches are on.
        EXPECT_EQ(lineNumber(lines, 0, "rate1"), "0.00");
    });
    tileSet(pm::pricing, "0");
    tileSet(pm::invoice_amounts, "1");
    tileSet(pm::rates_local1, "1");
    tileSet(pm::rates_local2, "1");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 1);
        touch(host, 2);
        sale::Sale& sale = host.sale();
        EXPECT_EQ(sale.headerNumber("taxamount").toString(), "1200");
        EXPECT_EQ(sale.headerNumber("taxamount0").toString(), "200");
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("50"));
        EXPECT_EQ(box(host, "stextbox3"), QStringLiteral("1250"));
        db::View& lines = sale.lines();
        EXPECT_EQ(lineNumber(lines, 0, "rate1", 4), "1.5000");
        EXPECT_EQ(lineNumber(lines, 0, "rate5", 4), "5.0000");
        EXPECT_EQ(lineNumber(lines, 1, "rate1", 4), "0.0000");
    });
    // The server's pair of switches does not turn the local rates on.
    tileSet(pm::rates_local2, "0");
    tileSet(pm::rates_server1, "1");
    tileSet(pm::rates_server2, "1");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 1);
        EXPECT_EQ(lineNumber(host.sale().lines(), 0, "rate1", 4), "0.0000");
    });
}

TEST_P(Thobjps, PacksAreOfferedAndCountedInBaseUnits)
{
    addItem({.goodno = "A", .goodname = "礦泉水", .listprice = "10"});
    addItem({.goodno = "B", .goodname = "礦泉水6入", .listprice = "55"});
    addItem({.goodno = "C", .goodname = "礦泉水12入", .listprice = "100"});
    addItem({.goodno = "D", .goodname = "散裝", .listprice = "5"});
    ext("B", {{"pgoodno", "A"}, {"pqty", "6"}});
    ext("C", {{"pgoodno", "A"}, {"pqty", "12"}});
    ext("D", {{"pqty", "0"}});
    goodsField("A", "unit", "瓶");
    goodsField("C", "unit", "箱");
    tileSet(pm::unit_conversion, "1");
    tileSet(pm::accumulate, "1");
    int asked = 0;
    answer("lookpgood", counting(asked, [](framework::Stdforms& f) {
               EXPECT_EQ(pickerRows(f), 3);
               pickRow(f, 2); // C
           }));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1); // A: A, B and C listed, C chosen
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(lineText(lines, 0, "goodno"), "C");
        EXPECT_EQ(lineText(lines, 0, "goodno2"), "A");
        EXPECT_EQ(lineNumber(lines, 0, "wtradeqty"), "12.00");
        EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "100.00");
        // The pack's own tile lists only itself and asks nothing; D has no packs.
        touch(host, 2);
        touch(host, 4);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(lines.rowCount(), 3);
        EXPECT_EQ(lineText(lines, 1, "goodno"), "B");
        EXPECT_EQ(lineNumber(lines, 1, "wtradeqty"), "6.00");
        EXPECT_EQ(lineNumber(lines, 2, "wtradeqty"), "1.00"); // pqty 0 counts as 1
        // C again: the first line is raised, and the sale's last line stays the one shown.
        touch(host, 1);
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(lines.rowCount(), 3);
        EXPECT_EQ(lineNumber(lines, 0, "tradeqty"), "2.00");
        EXPECT_EQ(lineNumber(lines, 0, "wtradeqty"), "24.00");
        // The local mode leaves gamount alone.
        EXPECT_EQ(lineNumber(lines, 0, "gamount"), "0.00");
        EXPECT_EQ(lines.position(), 2);
        EXPECT_EQ(box(host, "stextbox2"), QStringLiteral("3"));
        EXPECT_EQ(box(host, "stextbox1"), QStringLiteral("散裝"));
        shootHost(host, "tilehost-thobjp");
    });
    // Cancelling the list keeps the touched goods.
    answer("lookpgood", [](framework::Stdforms& f) {
        pickerAct(*qobject_cast<framework::Pickerform*>(&f), PickAct::CancelButton, 0, 0);
    });
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(lineText(host.sale().lines(), 0, "goodno"), "A");
    });
}

TEST_P(Thobjps, ThePromotionPriceHoldsBetweenItsDays)
{
    addItem({.goodno = "Q1", .goodname = "特價品", .listprice = "100"});
    const QDate today = QDate::currentDate();
    const auto iso = [](QDate d) { return d.toString(Qt::ISODate).toStdString(); };
    struct Case {
        std::string bpdate, epdate;
        const char* price;
    };
    const Case cases[] = {
        {iso(today.addDays(-1)), iso(today.addDays(1)), "80.00"},
        {"", iso(today), "80.00"},
        {iso(today.addDays(-1)), "", "100.00"},
        {iso(today.addDays(1)), iso(today.addDays(2)), "100.00"},
        {iso(today.addDays(-2)), iso(today.addDays(-1)), "100.00"},
    };
    for (const Case& c : cases) {
        ext("Q1", {{"promprice", "80"}, {"bpdate", c.bpdate}, {"epdate", c.epdate}});
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Pack);
            touch(host, 1);
            ASSERT_EQ(host.sale().lines().rowCount(), 1);
            EXPECT_EQ(lineNumber(host.sale().lines(), 0, "saleprice"), c.price)
                << c.bpdate << " " << c.epdate;
        });
    }
}

TEST_P(Thobjps, ThePackTileReadsTheNumberFormLocally)
{
    addItem({.goodno = "W2", .goodname = "散裝米", .listprice = "50"});
    ext("W2", {{"weightmk", "1"}});
    goodsField("W2", "gw", "0.5");
    ASSERT_TRUE(scale("ST,GS,+0002.500kg")) << "socat could not make a pty pair";
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lineNumber(lines, 0, "tradeqty"), "2.00");
        EXPECT_EQ(lineText(lines, 0, "rem"), "");
    });
    // With 0/184 '1' the text form's reading text goes to the remark.
    tileSet(pm::scale_text, "1");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(lineText(host.sale().lines(), 0, "rem"), "4斤2兩6");
    });
}

TEST_P(Thobjps, TheKeypadOpensByEachClasssSwitches)
{
    addItem({.goodno = "K1", .goodname = "餅乾", .listprice = "40"});
    struct Case {
        TileClass tile;
        const char* keypad;    // 6/33
        const char* keypadToo; // 0/181
        bool opens;
    };
    const Case cases[] = {
        {TileClass::Scale, "1", "0", true},  {TileClass::Scale, "0", "1", true},
        {TileClass::Scale, "0", "0", false}, {TileClass::Pack, "0", "1", false},
        {TileClass::Pack, "1", "0", true},   {TileClass::Styled, "0", "1", false},
        {TileClass::Styled, "1", "0", true},
    };
    for (const Case& c : cases) {
        tileSet(pm::keypad, c.keypad);
        tileSet(pm::keypad_too, c.keypadToo);
        int quantity = 0, price = 0;
        // The counter's keypads share one form set: each answers 取消 here.
        drivers[QStringLiteral("idnoadd")] = [&](framework::Stdforms& f) {
            auto* pad = qobject_cast<input::Idnoadd*>(&f);
            ASSERT_NE(pad, nullptr);
            ++(pad->member() == input::KeypadMember::Qtyadd ? quantity : price);
            QTest::mouseClick(pad->key(QStringLiteral("keyCancel")), Qt::LeftButton);
        };
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, c.tile);
            touch(host, 1);
            EXPECT_EQ(host.sale().lines().rowCount(), 1);
            EXPECT_EQ(quantity, c.opens ? 1 : 0) << int(c.tile) << " " << c.keypad << c.keypadToo;
            EXPECT_EQ(price, c.opens ? 1 : 0);
        });
    }
}

MEMBERPOS_BOTH_ENGINES(Thobjps);

} // namespace
} // namespace memberpos::test
