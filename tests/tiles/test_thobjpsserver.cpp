// The picture tiles' server path: st_goods over psqlODBC to the test PostgreSQL, on both
// store engines: the number of people of a ticket, the commission rates by the server's
// switches, the server's pack list, and a failed statement that leaves the sale as it was.
#include "test_thobjps_fixture.h"

#include "support/cloud_server.h"

namespace memberpos::test {
namespace {

using tiles::TileClass;

// Every case starts with the same two goods on both sides, priced differently: U1 costs 300 on the
// server and 100 in the store, U2 1500 and 500. A price found on a sale line therefore tells which
// source the tile read.
class ThobjpsServer : public PicTilesTest {
protected:
    void SetUp() override
    {
        PicTilesTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so the
        // state has to be tested here before the server is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (server.role.isEmpty())
            GTEST_SKIP() << "no test server";
        server.createTables({"st_goods", "st_ctm"});
        // U1 carries the people mark and rates of 2.5 and 3; U2 has no mark and names U1 in
        // pgoodno with pqty 6, which makes it a pack of six U1.
        server.exec(QStringLiteral(
            "INSERT INTO st_goods (goodno, goodname, listprice, unit, stopmark, notaxmk, staxmk, "
            "shmark, zmark, peoplemk, gdrate1, gdrate2, pgoodno, pqty) VALUES "
            "('U1', '門票', 300, '張', 0, 0, 0, 0, 0, 1, 2.5, 3, '', 0), "
            "('U2', '門票6張', 1500, '組', 0, 0, 0, 0, 0, 0, 0, 0, 'U1', 6)"));
        addItem({.goodno = "U1", .goodname = "門票", .listprice = "100"});
        addItem({.goodno = "U2", .goodname = "門票組", .listprice = "500"});
        tiles::tileHostValues().psqlquery = true;
        set(core::marks::sql_lookup_tries, "  1");
        // The link's number goes into the globals, which outlive the fixture; TearDown clears it
        // so that the next case does not start with this one's number.
        core::globals()._xconnectionid = odbc::openLink(server.params());
        ASSERT_GT(*core::globals()._xconnectionid, 0);
    }
    void TearDown() override
    {
        core::globals()._xconnectionid.reset();
        PicTilesTest::TearDown();
    }
    CloudServer server;
};

TEST_P(ThobjpsServer, ATicketAsksThePeopleAtEveryTouch)
{
    tileSet(pm::people_count, "1");
    tileSet(pm::accumulate, "1");
    tileSet(pm::rates_server1, "1");
    tileSet(pm::rates_server2, "1");
    int asked = 0;
    // counting raises the number before it runs the inner driver, so the first opening already
    // sees 1 and types 3; later openings type 5.
    answer("peopleadd", counting(asked, [&asked](framework::Stdforms& f) {
               typePad(f, asked == 1 ? QStringLiteral("3") : QStringLiteral("5"));
           }));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "300.00");
        EXPECT_EQ(db::asInt(lines.valueAt(0, lines.fieldIndex("peopleqty"))), 3);
        EXPECT_EQ(lineNumber(lines, 0, "rate1", 4), "2.5000");
        touch(host, 1);
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lineNumber(lines, 0, "tradeqty"), "2.00");
        // With accumulate on, the second touch raises the quantity of the same line to 2, but the
        // people typed last replace the earlier ones: 5, not 3 + 5 = 8.
        EXPECT_EQ(db::asInt(lines.valueAt(0, lines.fieldIndex("peopleqty"))), 5);
        // Goods without the mark ask nothing.
        touch(host, 2);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(box(host, "stextbox1"), QStringLiteral("門票6張"));
    });
    // The local tile never asks.
    tiles::tileHostValues().psqlquery = false;
    // The peopleadd driver is still registered here, so an opening of the form would push the
    // count past 2.
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 1);
        EXPECT_EQ(asked, 2);
    });
}

TEST_P(ThobjpsServer, ThePackListComesFromTheServer)
{
    tileSet(pm::server_packs, "1");
    int asked = 0;
    answer("lookpgood", counting(asked, [](framework::Stdforms& f) {
               // Both U1 itself and U2, which points to it, are listed for a touch on U1.
               EXPECT_EQ(pickerRows(f), 2);
               pickRow(f, 1); // U2
           }));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(lineText(lines, 0, "goodno"), "U2");
        EXPECT_EQ(lineText(lines, 0, "goodno2"), "U1");
        // One pack times its pqty of 6 gives 6.00 single tickets, while goodno2 keeps the goods
        // that was touched.
        EXPECT_EQ(lineNumber(lines, 0, "wtradeqty"), "6.00");
        // The server mode keeps gamount.
        EXPECT_EQ(lineNumber(lines, 0, "gamount"), "1500.00");
    });
}

TEST_P(ThobjpsServer, AFailedStatementLeavesTheSaleAsItWas)
{
    tileSet(pm::server_packs, "1");
    tileSet(pm::rates_server1, "1");
    // The rate switches make the touch read the rate columns, which is the statement that has to
    // fail below.
    tileSet(pm::rates_server2, "1");
    answer("lookpgood", [](framework::Stdforms& f) { pickRow(f, 0); });
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Scale);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        // The rates' columns gone: the goods' extra read fails after the goods were found.
        server.exec(QStringLiteral("ALTER TABLE st_goods DROP COLUMN gdrate2"));
        touch(host, 2);
        EXPECT_EQ(shown().back(), QStringLiteral("無法建立通道,請重新進入系統"));
        // U2 was found before the failure, so the line count, the highest line number and the
        // total of 300 together show that nothing of it was left half added.
        EXPECT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "1");
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("300"));
    });
    // The pack list's statement fails: its own message, nothing added.
    server.exec(QStringLiteral("ALTER TABLE st_goods RENAME COLUMN pgoodno TO pgoodno_x"));
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Pack);
        touch(host, 1);
        EXPECT_EQ(shown().back(), QStringLiteral("無法建立通道,請重新進入系統002"));
        EXPECT_EQ(host.sale().lines().rowCount(), 0);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "0");
    });
}

TEST_P(ThobjpsServer, TheStyledTileSendsTheFullWidthLayoutThroughTheEightDigitDisplay)
{
    // This has to come before the host is built, because it sets the display's port and writes the
    // port map.
    ASSERT_TRUE(scale("ST,GS,+0001.000kg")) << "socat could not make a pty pair";
    tileSet(pm::pole_on, "1");
    tileSet(pm::alt_display_model, "0");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Styled);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        // A form feed and three lines of 30 bytes, on the display the counter keeps open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return disp8Peer->received().size() >= 91; }, 5000));
        const QByteArray sent = disp8Peer->received();
        // The exact size is checked first, since front() needs a byte to be there; 1 + 3 × 30 =
        // 91.
        ASSERT_EQ(sent.size(), 91);
        EXPECT_EQ(sent.front(), '\x0C');
    });
}

// TEST_P bodies run through an instantiation, so this line is what gives each case its run per
// store engine.
MEMBERPOS_BOTH_ENGINES(ThobjpsServer);

} // namespace
} // namespace memberpos::test
