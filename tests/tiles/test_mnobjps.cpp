// The tare tile on the test counter and both engines: grams turned into catties and taels
// with the tare off, the tare asked through gettare, a tare above the reading refused, the
// dated promotion price, the totals, and the weight field read at the far end of the
// eight-digit display's pty.
#include "test_thobjps_fixture.h"

#include <QLabel>

namespace memberpos::test {
namespace {

using tiles::TileClass;

// The empty subclass only gives these parameterised tests a suite name of their own; the helpers
// they call come from PicTilesTest.
class Mnobjps : public PicTilesTest {};

// The figures rest on 600 g to the catty and 16 taels of 37.5 g to the catty. The tare is given in
// catties, not grams: 900 g is 1.5, less 0.125 leaves 1.375, which is 22 taels or 1斤6兩. The digit
// after 兩 is tenths of a tael, so 618.75 g, 16.5 taels, reads 1斤0兩5.
TEST(TareTileWeights, GramsBecomeCattiesAndTaels)
{
    struct Case {
        const char* grams;
        const char* tare;
        const char* quantity;
        const char* remark;
    };
    const Case cases[] = {
        {"900", "0", "1.5", "1斤8兩0"},        {"450", "0", "0.75", "12兩0"},
        {"618.75", "0", "1.03125", "1斤0兩5"}, {"900", "0.125", "1.375", "1斤6兩0"},
        {"6000", "0", "10", "10斤0兩0"},       {"37.5", "0", "0.0625", "1兩0"},
    };
    for (const Case& c : cases) {
        // Both parse results are dereferenced without a check, so the texts in the table must be
        // valid decimals.
        const tiles::GramsWeight w =
            tiles::gramsWeight(*text::Decimal::parse(c.grams), *text::Decimal::parse(c.tare));
        // The quantity is compared unrounded here, with all five places of 1.03125; the sale line
        // tests below read it at three.
        EXPECT_EQ(w.quantity.toString(), c.quantity) << c.grams;
        EXPECT_EQ(w.remark, QString::fromUtf8(c.remark)) << c.grams;
    }
    struct Field {
        const char* remark;
        const char* field;
    };
    // The field is eight columns: catties right-aligned in the first four, taels in the last four.
    // The tenths are dropped, so 10斤5兩3 ends in 5. A zero part is left blank rather than printed
    // as 0, and a remark without units gives eight blanks.
    const Field fields[] = {{"1斤6兩0", "   1   6"},
                            {"12兩0", "      12"},
                            {"10斤5兩3", "  10   5"},
                            {"0兩0", "        "},
                            {"   ", "        "}};
    for (const Field& f : fields)
        EXPECT_EQ(tiles::weightField(QString::fromUtf8(f.remark)), QString::fromUtf8(f.field))
            << f.remark;
}

TEST_P(Mnobjps, TheScalesGramsGoToTheLineWithTheTareOff)
{
    addItem({.goodno = "W1", .goodname = "雞腿", .listprice = "160"});
    // The pgoodno given here is what the line must carry as goodno2.
    ext("W1", {{"weightmk", "1"}, {"pqty", "0"}, {"pgoodno", "W0"}});
    tileSet(pm::scale_text, "1"); // grams
    struct Case {
        const char* frame;
        const char* gw;
        const char* tareRemark;
        const char* qty;
        const char* rem;
    };
    // Reading and tare settle the quantity, which is read at three places: 1.03125 becomes 1.031.
    // The tare of 0.125 catties is 2 taels, and with tare_remark on it is added after the net
    // weight as 載具重:2兩.
    const Case cases[] = {
        {"ST,GS,+0900.000g", "0", "0", "1.500", "1斤8兩0"},
        {"ST,GS,+0450.000g", "0", "0", "0.750", "12兩0"},
        {"ST,GS,+0618.750g", "0", "0", "1.031", "1斤0兩5"},
        {"ST,GS,+0900.000g", "0.125", "0", "1.375", "1斤6兩0"},
        {"ST,GS,+0900.000g", "0.125", "1", "1.375", "1斤6兩0載具重:2兩"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(scale(c.frame)) << "socat could not make a pty pair";
        goodsField("W1", "gw", c.gw);
        tileSet(pm::tare_remark, c.tareRemark);
        // Every case expects a single line numbered from an empty sale, so each takes a new host,
        // after its reading, tare and marks are in place.
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tare);
            touch(host, 1);
            db::View& lines = host.sale().lines();
            ASSERT_EQ(lines.rowCount(), 1) << c.frame;
            EXPECT_EQ(lineNumber(lines, 0, "tradeqty", 3), c.qty) << c.frame << " gw " << c.gw;
            EXPECT_EQ(lineText(lines, 0, "rem"), c.rem) << c.frame << " gw " << c.gw;
            EXPECT_EQ(lineNumber(lines, 0, "wtradeqty", 3), c.qty);
            EXPECT_EQ(lineText(lines, 0, "goodno2"), "W0");
        });
    }
}

TEST_P(Mnobjps, TheTareAskedAtTheScaleAndATareAboveTheReading)
{
    addItem({.goodno = "W1", .goodname = "雞腿", .listprice = "160"});
    ext("W1", {{"weightmk", "1"}, {"taremk", "1"}});
    goodsField("W1", "gw", "0.125");
    tileSet(pm::tare_ask, "1");
    ASSERT_TRUE(scale("ST,GS,+0900.000g")) << "socat could not make a pty pair";
    tileSet(pm::scale_text, "1");
    struct Case {
        const char* typed; // on gettare
        const char* qty;   // "" for none
        const char* rem;
    };
    // The typed tare takes the place of the goods' own 0.125: with that one the first case would
    // give 1.375 instead of 1.500.
    const Case cases[] = {
        {"0", "1.500", "1斤8兩0"},    // 0 is no tare, even with the goods' own
        {"0.25", "1.250", "1斤4兩0"}, // 4 taels off
        {"2", "", ""},                // 32 taels of container on 24 read
    };
    for (const Case& c : cases) {
        int asked = 0;
        // The handler refers to asked and c, which both end with the iteration, so each case
        // installs its own before the touch, and so does the block after the loop.
        answer("gettare", counting(asked, [&c](framework::Stdforms& f) {
                   typePad(f, QString::fromLatin1(c.typed));
               }));
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tare);
            const std::size_t before = shown().size();
            touch(host, 1);
            EXPECT_EQ(asked, 1) << c.typed;
            db::View& lines = host.sale().lines();
            // An empty quantity stands for a refused weighing: no line, a new message, and imaxno
            // still 0, so the refusal uses up no line number. The return leaves only the lambda,
            // and the loop goes on.
            if (*c.qty == 0) {
                EXPECT_EQ(lines.rowCount(), 0);
                ASSERT_GT(shown().size(), before);
                EXPECT_EQ(shown().back(), QStringLiteral("重量低於載具重,請重試!"));
                EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "0");
                return;
            }
            ASSERT_EQ(lines.rowCount(), 1) << c.typed;
            EXPECT_EQ(lineNumber(lines, 0, "tradeqty", 3), c.qty) << c.typed;
            EXPECT_EQ(lineText(lines, 0, "rem"), c.rem) << c.typed;
        });
    }
    // Without a scale mode of grams: the plain weight less the tare, the tare's remark
    // without a unit.
    tileSet(pm::scale_text, "0");
    tileSet(pm::tare_remark, "1");
    // The reading is 3.500 and the typed tare 1, so 2.500 is sold. The remark starts with three
    // blanks where the catties and taels would stand.
    ASSERT_TRUE(scale("ST,GS,+0003.500kg"));
    answer("gettare", [](framework::Stdforms& f) { typePad(f, QStringLiteral("1")); });
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Tare);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(lineNumber(host.sale().lines(), 0, "tradeqty", 3), "2.500");
        EXPECT_EQ(lineText(host.sale().lines(), 0, "rem"), "   載具重:1");
    });
}

TEST_P(Mnobjps, PromotionDaysTotalsAndTheBlankTile)
{
    addItem({.goodno = "G1", .goodname = "雞蛋", .listprice = "100"});
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    struct Case {
        std::string probdate, proedate;
        const char* price;
    };
    // A period of one day counts, as both ends are inclusive. With either end empty the promotion
    // price of 70 is ignored and the list price of 100 stands.
    const Case cases[] = {{today, today, "70.00"}, {today, "", "100.00"}, {"", today, "100.00"}};
    for (const Case& c : cases) {
        ext("G1", {{"proprice", "70"}, {"probdate", c.probdate}, {"proedate", c.proedate}});
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tare);
            touch(host, 1);
            touch(host, 2); // a blank tile does nothing
            db::View& lines = host.sale().lines();
            ASSERT_EQ(lines.rowCount(), 1);
            EXPECT_EQ(lineNumber(lines, 0, "saleprice"), c.price) << c.probdate << c.proedate;
            EXPECT_EQ(lineNumber(lines, 0, "saleprice2"), c.price);
        });
    }
    // A taxed sale: 5 per cent; the zero rate keeps the tax box.
    ext("G1", {});
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Tare);
        touch(host, 1);
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("100"));
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("5"));
        EXPECT_EQ(box(host, "stextbox3"), QStringLiteral("105"));
        EXPECT_EQ(host.sale().headerNumber("taxamount").toString(), "100");
        chooseText(host, "getkey11", QStringLiteral("零稅"));
        touch(host, 1);
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("200"));
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("5"));
        // The fixed picture shows on every tile, the blank one too.
        auto* blank = qobject_cast<tiles::Mnobjps*>(host.tile(2));
        ASSERT_NE(blank, nullptr);
        // Visibility is asked relative to the tile itself, so the answer does not depend on
        // whether the window is on screen.
        EXPECT_TRUE(blank->picture()->isVisibleTo(blank));
        EXPECT_FALSE(blank->picture()->pixmap().isNull());
        EXPECT_FALSE(blank->captionLabel()->isVisibleTo(blank));
        shootHost(host, "tilehost-mnobjps");
    });
    // The server path finds no goods here.
    tiles::tileHostValues().psqlquery = true;
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Tare);
        touch(host, 1);
        EXPECT_EQ(host.sale().lines().rowCount(), 0);
        EXPECT_EQ(shown().back(), QStringLiteral("無此貨品,請重新輸入"));
    });
}

TEST_P(Mnobjps, TheEightDigitDisplayShowsTheWeightField)
{
    addItem({.goodno = "W1", .goodname = "雞腿", .listprice = "160"});
    ext("W1", {{"weightmk", "1"}});
    goodsField("W1", "gw", "0.125");
    ASSERT_TRUE(scale("ST,GS,+0900.000g")) << "socat could not make a pty pair";
    tileSet(pm::scale_text, "1");
    tileSet(pm::disp8_on1, "1");
    tileSet(pm::disp8_on2, "1");
    struct Case {
        const char* mode;
        const char* field;
        QByteArray sent;
    };
    // The net weight is 1.375 catties. Mode 2 sends the weight, either as the field with its
    // leading blanks cut (1 catty, 6 taels) or rounded to 1.38. Mode 0 sends the price of 160.
    // Mode 1 sends the total: 160 times 1.375 is 220, and 5 per cent tax makes 231. The price ends
    // in s1, the others in s2.
    const Case cases[] = {
        {"2", "1", QByteArray("\x1bQA1   6\r\x1bs2")},
        {"2", "0", QByteArray("\x1bQA1.38\r\x1bs2")},
        {"0", "1", QByteArray("\x1bQA160.00\r\x1bs1")},
        {"1", "1", QByteArray("\x1bQA231\r\x1bs2")},
    };
    for (const Case& c : cases) {
        tileSet(tiles::marks::disp2_show_total, c.mode);
        tileSet(pm::weight_field, c.field);
        // Dropping the peer throws away the bytes of the case before. A new one must be in place
        // before the wait below dereferences it.
        disp8Peer.reset();
        ASSERT_TRUE(scale("ST,GS,+0900.000g"));
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tare);
            touch(host, 1);
            // The wait ends as soon as enough bytes are in, or after five seconds. The exact
            // comparison follows either way, so a timeout still reports what did arrive.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return disp8Peer->received().size() >= c.sent.size(); }, 5000));
            EXPECT_EQ(disp8Peer->received(), c.sent) << "mode " << c.mode << " field " << c.field;
        });
    }
}

// The TEST_P bodies above run only through this instantiation; the plain TareTileWeights test does
// not need it.
MEMBERPOS_BOTH_ENGINES(Mnobjps);

} // namespace
} // namespace memberpos::test
