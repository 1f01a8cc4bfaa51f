// The tiles' server path: goods and members read from the central server's st_goods and
// st_ctm over the link in _xConnectionid (psqlODBC to the test PostgreSQL), with the
// server up, on a port where nothing listens, and with a tile column missing there.
#include "tiles_fixture.h"

#include "support/cloud_server.h"

namespace memberpos::test {
namespace {

using tiles::TileClass;
namespace tm = tiles::marks;

class TileServer : public TilesTest {
protected:
    void SetUp() override
    {
        TilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (server.role.isEmpty())
            GTEST_SKIP() << "no test server";
        server.createTables({"st_goods", "st_ctm"});
        server.exec(QStringLiteral("INSERT INTO st_goods (goodno, goodname, listprice, tunitqty, "
                                   "stopmark, notaxmk, staxmk, shmark, zmark) VALUES "
                                   "('U1', '伺服器包廂', 150, 45, 0, 0, 0, 0, 0), "
                                   "('U2', '伺服器免稅', 150, 15, 0, 1, 0, 0, 0)"));
        server.exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname, outside, discrate) "
                                   "VALUES ('M1', 'x', 0, 0)"));
        addItem({.goodno = "U1", .goodname = "包廂", .listprice = "100", .tunitqty = "30"});
        addItem({.goodno = "U2", .goodname = "免稅", .listprice = "100", .tunitqty = "10"});
        tiles::tileHostValues().psqlquery = true;
        set(core::marks::sql_lookup_tries, "  1");
        core::globals()._xconnectionid = odbc::openLink(server.params());
        ASSERT_GT(*core::globals()._xconnectionid, 0);
    }
    void TearDown() override
    {
        core::globals()._xconnectionid.reset();
        TilesTest::TearDown();
    }
    CloudServer server;
};

TEST_P(TileServer, GoodsAndTheirFlagsComeFromTheServer)
{
    withHost([&](tiles::Tilehost& host) {
        typeBox(host, "fgetkey2", QStringLiteral("M1"));
        touch(host, 1);
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "150.00");
        EXPECT_EQ(lineNumber(lines, 0, "tunitqty"), "45.00");
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("45"));
        EXPECT_EQ(box(host, "stextbox1"), QStringLiteral("伺服器包廂"));
    });
    // The invoice amounts by the server's tax flags: U2 is not taxable there.
    tileSet(tm::invoice_amounts, "!");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Tax);
        touch(host, 1);
        touch(host, 2);
        EXPECT_EQ(host.sale().lines().rowCount(), 2);
        EXPECT_EQ(host.sale().headerNumber("taxamount").toString(), "150");
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("300"));
    });
}

TEST_P(TileServer, AFailedStatementShowsTheMessageAndLeavesTheSaleAsItWas)
{
    const QString noChannel = QStringLiteral("無法建立通道,請重新進入系統");
    withHost([&](tiles::Tilehost& host) {
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        // A tile column the server lacks makes the goods statement fail.
        server.exec(QStringLiteral("ALTER TABLE st_goods DROP COLUMN tunitqty"));
        touch(host, 2);
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back(), noChannel);
        EXPECT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "1");
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("45"));
        EXPECT_EQ(box(host, "stextbox8"), QStringLiteral("1"));
    });
    // A server on a port where nothing listens: no link at all.
    odbc::closeLink(*core::globals()._xconnectionid);
    odbc::LinkParams closed = server.params();
    for (auto& a : closed.extra)
        if (a.key.compare(QStringLiteral("port"), Qt::CaseInsensitive) == 0)
            a.value = QStringLiteral("1");
    core::globals()._xconnectionid = odbc::openLink(closed);
    ASSERT_LT(*core::globals()._xconnectionid, 0);
    for (TileClass c : {TileClass::Time, TileClass::Tax}) {
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, c);
            const std::size_t before = shown().size();
            touch(host, 1);
            // (the name look-up's wait window may come first)
            ASSERT_GT(shown().size(), before);
            EXPECT_EQ(shown().back(), noChannel);
            EXPECT_EQ(host.sale().lines().rowCount(), 0);
            EXPECT_EQ(box(host, "getkey6"), QString());
        });
    }
}

TEST_P(TileServer, AFailureAfterTheLineWasAddedPutsTheSaleBack)
{
    tileSet(tm::invoice_amounts, "!");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Tax);
        touch(host, 1);
        ASSERT_EQ(host.sale().lines().rowCount(), 1);
        // From now on the server fails every statement that reads U1's flags, so the next
        // touch fails in its totals, after its own goods were read and its line added.
        server.exec(QStringLiteral("ALTER TABLE st_goods RENAME TO st_goods_t"));
        server.exec(QStringLiteral(
            "CREATE VIEW st_goods AS SELECT goodno, goodname, gbarcode, photopath, listprice, "
            "listprice1, listprice2, listprice3, listprice4, listprice5, discrate, cost, scost, "
            "stax, notaxmk, staxmk, shmark, stopmark, tunitqty, CASE WHEN goodno = 'U1' THEN "
            "1 / (length(goodno) - 2) ELSE zmark END AS zmark FROM st_goods_t"));
        touch(host, 2);
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back(), QStringLiteral("無法建立通道,請重新進入系統"));
        EXPECT_EQ(host.sale().lines().rowCount(), 1);
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "1");
        EXPECT_EQ(host.sale().headerNumber("taxamount").toString(), "150");
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("150"));
        auto* browse = host.findChild<framework::Xbrowse*>(QStringLiteral("xbrowse1"));
        EXPECT_EQ(browse->grid()->model()->rowCount(), 1);
    });
}

MEMBERPOS_BOTH_ENGINES(TileServer);

} // namespace
} // namespace memberpos::test
