// The server promotion tile against the test PostgreSQL through psqlODBC, on both local
// engines: goods, members and promotions from the server, the promotions by the sale's
// date, null promotion dates, a member of level 6, two touches, quantity breaks and
// components from the server, the add-on through the picker, and a failure at each
// statement (a closed port, a table gone) leaving the sale as it was with the step's
// message.
#include "promo_fixture.h"

#include "support/cloud_server.h"
#include "tiles/thobjpr.h"
#include "tiles/thobjs.h"

namespace memberpos::test {
namespace {

using tiles::TileClass;
namespace tm = tiles::marks;

// SetUp creates these tables on the server. The failure test renames nine of them away one at a
// time, so a table that a new tile statement reads has to be listed here as well.
const char* const kServerTables[] = {"st_goods",      "st_ctm",       "st_endsales", "st_cgitem",
                                     "st_opitem",     "st_goods2",    "st_bom",      "st_bitem",
                                     "st_promotion1", "st_promotion2"};

// Fixture for the promotion tile that takes its goods, members and promotions over the link in
// _xconnectionid. SetUp fills the server tables, then opens that link; host() runs a body on a
// sale screen whose tiles are of class ServerPromo. The base fixture supplies the local store, and
// the test parameter picks its engine.
class Thobjs : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // GTEST_SKIP and a fatal assertion in the base leave only the base function, so the state
        // has to be checked here. Without the return, the inserts below would run against a store
        // that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (server.role.isEmpty())
            GTEST_SKIP() << "no test server";
        std::vector<std::string> names(std::begin(kServerTables), std::end(kServerTables));
        server.createTables(names);
        // The numbers are chosen so that a result names its source: U1 costs 200 at the list price
        // and 150 at listprice1, U2 has cobmk set and so brings components, C1 has price 0 and
        // cost 9, and A1 has notaxmk set, which keeps it out of the taxable amount.
        server.exec(QStringLiteral(
            "INSERT INTO st_goods (goodno, goodname, listprice, listprice1, cost, scost, "
            "cobmk, stax, notaxmk, staxmk, shmark, zmark, stopmark) VALUES "
            "('U1', '伺服器商品', 200, 150, 80, 70, 0, 0, 0, 0, 0, 0, 0), "
            "('U2', '伺服器套組', 500, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), "
            "('C1', '零件', 0, 0, 9, 8, 0, 0, 0, 0, 0, 0, 0), "
            "('A1', '加購品', 40, 0, 12, 11, 0, 0, 1, 0, 0, 0, 0)"));
        // Both members carry discrate 90 and differ in outside, their level, so a difference in
        // price between them comes from the level and not from the rate.
        server.exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname, outside, discrate) VALUES "
                                   "('M1', 'a', 1, 90), ('M6', 'b', 6, 90)"));
        // The counter's own goods: the tiles stand for them, the server prices them.
        for (const char* g : {"U1", "U2", "A1"})
            goods(g, "本機", "1");
        // The optional steps start switched off, so that a test turns on just the ones it is about
        // and its expected lines stay easy to work out.
        for (core::MarkPos at :
             {tm::thobj_wholesale, tm::thobjs_pricing, tm::thobjs_breaks, tm::thobjs_timed,
              tm::thobjs_qty_promo, tm::thobjs_invoice, tm::thobjs_pole, tm::thobjs_keypad})
            tiles::setTilemark(at, QStringLiteral("0"));
        tileSet(tm::thobj_wholesale, "1");
        tileSet(tm::thobjs_preset, "1");
        tileSet(tm::tile_std_cost, "1");
        set(core::marks::sql_lookup_tries, "  1");
        // The link is opened after the tables exist and is published through the globals, which is
        // where the tile finds it. A handle of zero or less means that no link came about.
        core::globals()._xconnectionid = odbc::openLink(server.params());
        ASSERT_GT(*core::globals()._xconnectionid, 0);
    }
    void TearDown() override
    {
        // The globals outlive the fixture, so the handle is dropped here; SetUp opens another one
        // for the next test.
        core::globals()._xconnectionid.reset();
        PromoTest::TearDown();
    }
    // The class is chosen on the new host before the body runs, so the touches in the body go to
    // the server tile. The process tile's test calls withHost directly because it needs another
    // class.
    void host(const std::function<void(tiles::Tilehost&)>& body)
    {
        withHost([&](tiles::Tilehost& h) {
            chooseClass(h, TileClass::ServerPromo);
            body(h);
        });
    }
    // A timed promotion of U1 on the server: `beg` and `end` as 'yyyymmdd' or NULL.
    void promotion1(const char* beg, const char* end, const char* promdis) const
    {
        // The dates go into the statement as they come, so a caller passes the SQL quotes itself
        // and can pass a bare NULL. The hours span 0:00 to 23:59 and promprice is 0, which leaves
        // promdis to set the price: 50 turns U1's 200 into 100.
        server.exec(QStringLiteral("INSERT INTO st_promotion1 (goodno, begdate, enddate, beghour, "
                                   "begmin, endhour, endmin, promprice, promdis) VALUES ('U1', "
                                   "%1, %2, 0, 0, 23, 59, 0, %3)")
                        .arg(QString::fromLatin1(beg), QString::fromLatin1(end),
                             QString::fromLatin1(promdis)));
    }
    static std::string amounts(db::View& v)
    {
        std::string out;
        // Reads the stored gamount of the lines in view order, which linesText does not show: two
        // lines of 200 give "200,200", and a sale without lines gives an empty text.
        for (int i = 0; i < v.rowCount(); ++i)
            out += (i ? "," : "") + db::asDecimal(v.valueAt(i, v.fieldIndex("gamount"))).toString();
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so a test does not share this object
    // with another.
    CloudServer server;
};

// Each case holds one promotion row and one sale date. The touch is made on the 30th in all of
// them, so the second case can pass only if the sale's own date, the 29th, decides.
TEST_P(Thobjs, PromotionsGoByTheSalesDateWithTheirNullDateRules)
{
    tileSet(tm::thobjs_timed, "1");
    struct Case {
        const char* name;
        const char* beg;
        const char* end;
        bool saleYesterday;
        const char* lines;
    };
    // The null rules are not symmetrical: a null or blank start leaves the promotion open at the
    // front, while a null or blank end keeps it from applying at all. With the end on the 31st and
    // no start, the sale of the 30th gets 100; with a start on the 1st and no end it pays 200.
    const Case cases[] = {
        {"a promotion of yesterday, today", "'20261229'", "'20261229'", false, "1 U1 1 200"},
        {"a promotion of yesterday, a sale dated yesterday", "'20261229'", "'20261229'", true,
         "1 U1 1 100 促"},
        {"no end date never applies", "'20261201'", "NULL", false, "1 U1 1 200"},
        {"no start date applies up to its end", "NULL", "'20261231'", false, "1 U1 1 100 促"},
        {"a start of eight blanks sets no bound", "'        '", "'20261231'", false,
         "1 U1 1 100 促"},
        {"an end of eight blanks never applies", "'20261201'", "'        '", false, "1 U1 1 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row of the case before would otherwise still be there and could give its own
        // discount.
        server.exec(QStringLiteral("DELETE FROM st_promotion1"));
        promotion1(c.beg, c.end, "50");
        // The sale takes its date when it opens; the touch comes today at ten.
        setNow(QDateTime(QDate(2026, 12, c.saleYesterday ? 29 : 30), QTime(10, 0)));
        host([&](tiles::Tilehost& h) {
            // The clock moves after the host has opened the sale. Moving it earlier would give the
            // sale today's date and make the second case the same as the first.
            setNow(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
            touchCode(h, "U1");
            EXPECT_EQ(linesText(h.sale().lines()), c.lines);
            // In "1 U1 1 200" the price starts at index 7 and is three digits long. This holds
            // while the line number, the quantity and the code keep their widths, so a case with a
            // longer code or price needs another way to get it.
            const std::string price = std::string(c.lines).substr(7, 3);
            EXPECT_EQ(amounts(h.sale().lines()), price);
            // With one line of quantity 1 the sale's total equals the line's price.
            EXPECT_EQ(box(h, "getkey6"), QString::fromStdString(price));
        });
    }
}

TEST_P(Thobjs, LevelSixPricesAtTheListPriceAndEveryTouchAddsALine)
{
    // The three pricing methods must agree for M6: its discrate of 90 is ignored, and U1 stays at
    // its list price of 200 under each.
    for (const char* method : {"1", "2", "3"}) {
        tileSet(tm::thobjs_pricing, method);
        host([&](tiles::Tilehost& h) {
            typeBox(h, "fgetkey2", QStringLiteral("M6"));
            touchCode(h, "U1");
            touchCode(h, "U1");
            EXPECT_EQ(linesText(h.sale().lines()), "1 U1 1 200 | 2 U1 1 200") << method;
            EXPECT_EQ(amounts(h.sale().lines()), "200,200");
            EXPECT_EQ(box(h, "getkey6"), QStringLiteral("400"));
            EXPECT_EQ(box(h, "stextbox9"), QStringLiteral("2.00"));
            // This is the name in st_goods; the counter's own row for U1 carries a different one,
            // so a name read locally would fail here.
            EXPECT_EQ(box(h, "stextbox1"), QStringLiteral("伺服器商品"));
            // A member of level 1 takes the level's price, 90 % of it under method 3.
            press(h, "Scmdbtn1");
            typeBox(h, "fgetkey2", QStringLiteral("M1"));
            touchCode(h, "U1");
            // U1's listprice1 is 150, and 90 % of that is 135 under method 3. The line number is 1
            // again, which shows that the button before it emptied the sale.
            EXPECT_EQ(linesText(h.sale().lines()), *method == '3' ? "1 U1 1 135" : "1 U1 1 150")
                << method;
        });
    }
}

TEST_P(Thobjs, BreaksComponentsAndTheAddOnComeFromTheServer)
{
    tileSet(tm::thobjs_breaks, "1");
    tileSet(tm::thobjs_qty_promo, "1");
    tileSet(tm::thobjs_invoice, "!");
    // The break gives 180 for quantities up to 5, so a single piece already gets 180 in place of
    // the list price of 200.
    server.exec(
        QStringLiteral("INSERT INTO st_goods2 (goodno, maxqty1, mprice1) VALUES ('U1', 5, 180)"));
    server.exec(QStringLiteral("INSERT INTO st_bom (prodno) VALUES ('U2')"));
    server.exec(QStringLiteral("INSERT INTO st_bitem (prodno, goodno, bomqty, line_no) VALUES "
                               "('U2', 'C1', 3, 1)"));
    server.exec(QStringLiteral(
        "INSERT INTO st_promotion2 (goodno, goodno2, tradeqty, tradeqty2, begdate, enddate, "
        "beghour, begmin, endhour, endmin, promprice, promdis) VALUES ('U1', 'A1', 2, 1, NULL, "
        "'20261231', 0, 0, 23, 59, 0, 50)"));
    // The answer is prepared before the host runs because the picker opens inside a touch, where
    // the test has no chance to act.
    answerAddon(1);
    host([&](tiles::Tilehost& h) {
        touchCode(h, "U1");
        touchCode(h, "U1");
        touchCode(h, "U2");
        db::View& lines = h.sale().lines();
        EXPECT_EQ(linesText(lines),
                  "1 U1 1 180 Y | 2 U1 1 180 Y | 3 A1 1 20 促 Y | 4 U2 1 500 | 5 C1 3 0 附");
        EXPECT_EQ(amounts(lines), "180,180,20,500,0");
        EXPECT_EQ(lineText(lines, 4, "prodno"), "");
        EXPECT_EQ(lineNumber(lines, 4, "cost"), "9.00");
        // One picker for two touches of U1: the first touch had not reached the quantity. The
        // check is fatal because front() on an empty list is undefined.
        ASSERT_EQ(addonSeen.size(), 1u);
        EXPECT_EQ(addonSeen.front().lcMgoodname, QStringLiteral("伺服器商品"));
        EXPECT_EQ(addonSeen.front().lcRet_goodname, QStringLiteral("加購品"));
        EXPECT_EQ(addonSeen.front().lnRet_listprice.toString(), "40");
        // The add-on is not taxable on the server: 880 of 880 less its 20.
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("880"));
        EXPECT_EQ(h.sale().headerNumber("taxamount").toString(), "860");
        // 43 is 5 % of the taxable 860; tax on the full 880 would be 44.
        EXPECT_EQ(box(h, "getkey7"), QStringLiteral("43"));
    });
}

TEST_P(Thobjs, TheCountersKeypadKeepsTheLineAmountTheSaleIsSummedFrom)
{
    // The driver is looked up by the form's name and works the keypad when it opens. The cast
    // relies on that name belonging to Idnoadd. A keypad opened for anything but the quantity is
    // cancelled, so it changes nothing.
    drivers[QStringLiteral("idnoadd")] = [](framework::Stdforms& f) {
        auto& pad = static_cast<input::Idnoadd&>(f);
        if (pad.member() == input::KeypadMember::Qtyadd) {
            QTest::mouseClick(pad.key(QStringLiteral("key3")), Qt::LeftButton);
            QTest::mouseClick(pad.key(QStringLiteral("keyOk")), Qt::LeftButton);
        } else {
            QTest::mouseClick(pad.key(QStringLiteral("keyCancel")), Qt::LeftButton);
        }
    };
    host([&](tiles::Tilehost& h) {
        touchCode(h, "U1");
        touchCode(h, "U1");
        press(h, "shape9");
        EXPECT_EQ(linesText(h.sale().lines()), "1 U1 1 200 | 2 U1 3 200");
        EXPECT_EQ(amounts(h.sale().lines()), "200,600");
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("800"));
        EXPECT_EQ(box(h, "stextbox3"), QStringLiteral("840"));
    });
}

TEST_P(Thobjs, AFailureAtEachStatementLeavesTheSaleAsItWas)
{
    const QString noChannel = QStringLiteral("無法建立通道,請重新進入系統");
    struct Case {
        const char* table; // the table gone during the second touch
        std::vector<std::pair<core::MarkPos, const char*>> marks;
        QString message;
    };
    // The marks in a case switch on the step that reads its table; where they are empty, the table
    // is read with all four switches off. The endings prom1 and prom2 tell the promotion steps
    // from the others, which share one message.
    const std::vector<Case> cases = {
        {"st_endsales", {}, noChannel},
        {"st_ctm", {}, noChannel},
        {"st_goods", {}, noChannel},
        {"st_cgitem", {{tm::thobjs_pricing, "4"}}, noChannel},
        {"st_opitem", {{tm::thobjs_pricing, "5"}}, noChannel},
        {"st_goods2", {{tm::thobjs_breaks, "1"}}, noChannel},
        {"st_bom", {}, noChannel},
        {"st_promotion1",
         {{tm::thobjs_timed, "1"}},
         QStringLiteral("無法建立通道,請重新進入系統prom1")},
        {"st_promotion2",
         {{tm::thobjs_qty_promo, "1"}},
         QStringLiteral("無法建立通道,請重新進入系統prom2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Marks stay set from one case to the next, so they are cleared before the case sets its
        // own. Otherwise a statement of an earlier case would run too.
        for (core::MarkPos at :
             {tm::thobjs_pricing, tm::thobjs_breaks, tm::thobjs_timed, tm::thobjs_qty_promo})
            tiles::setTilemark(at, QStringLiteral("0"));
        for (const auto& [at, v] : c.marks)
            tiles::setTilemark(at, QString::fromLatin1(v));
        host([&](tiles::Tilehost& h) {
            typeBox(h, "fgetkey2", QStringLiteral("M1"));
            touchCode(h, "U1");
            ASSERT_EQ(h.sale().lines().rowCount(), 1);
            // The amount is noted and not written as a constant because M1's price depends on the
            // pricing mark of the case.
            const QString amount = box(h, "getkey6");
            server.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone")
                            .arg(QString::fromLatin1(c.table)));
            // U2 reads its component list, so the list's table is read too.
            touchCode(h, std::string(c.table) == "st_bom" ? "U2" : "U1");
            // The table gets its name back before anything is checked. A fatal check leaves the
            // lambda at once, and the table would stay away for the cases that follow.
            server.exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1")
                            .arg(QString::fromLatin1(c.table)));
            ASSERT_FALSE(shown().empty());
            EXPECT_EQ(shown().back(), c.message);
            EXPECT_EQ(h.sale().lines().rowCount(), 1);
            // The highest line number is put back together with the line, so the failed touch uses
            // up no number.
            EXPECT_EQ(h.sale().headerNumber("imaxno").toString(), "1");
            EXPECT_EQ(box(h, "getkey6"), amount);
            EXPECT_EQ(box(h, "stextbox8"), QStringLiteral("1"));
        });
    }
    // The goods flags of the invoice amounts, read line by line.
    tiles::setTilemark(tm::thobjs_invoice, QStringLiteral("!"));
    host([&](tiles::Tilehost& h) {
        touchCode(h, "U1");
        // Taking one column away lets statements that do not use zmark succeed, so the touch gets
        // as far as reading the flags. The different message shows that this step failed.
        server.exec(QStringLiteral("ALTER TABLE st_goods RENAME COLUMN zmark TO zmark_gone"));
        touchCode(h, "U1");
        server.exec(QStringLiteral("ALTER TABLE st_goods RENAME COLUMN zmark_gone TO zmark"));
        EXPECT_EQ(shown().back(), QStringLiteral("通道無法建立，請重新進入系統。"));
        EXPECT_EQ(h.sale().lines().rowCount(), 1);
        EXPECT_EQ(h.sale().headerNumber("imaxno").toString(), "1");
    });
    // A closed port: no link at all.
    tiles::setTilemark(tm::thobjs_invoice, QStringLiteral("0"));
    // The working link is closed before its handle is overwritten, since nothing would hold the
    // handle afterwards.
    odbc::closeLink(*core::globals()._xconnectionid);
    odbc::LinkParams closed = server.params();
    for (auto& a : closed.extra)
        if (a.key.compare(QStringLiteral("port"), Qt::CaseInsensitive) == 0)
            a.value = QStringLiteral("1");
    // The result is stored without a check because failing to connect is the point; the touch has
    // to report it.
    core::globals()._xconnectionid = odbc::openLink(closed);
    host([&](tiles::Tilehost& h) {
        touchCode(h, "U1");
        EXPECT_EQ(shown().back(), noChannel);
        EXPECT_EQ(h.sale().lines().rowCount(), 0);
        // The very first touch fails here, so the total box was not filled and stays empty, not
        // "0".
        EXPECT_EQ(box(h, "getkey6"), QString());
    });
}

TEST_P(Thobjs, TheProcessTileReadsTheServerWhenTheHostAsksIt)
{
    // The process mark on the server only: the picker opens for it.
    server.exec(QStringLiteral("UPDATE st_goods SET prmark = 1 WHERE goodno = 'U2'"));
    insert("prbitem", {{"goodno", std::string("U2")},
                       {"pkno", std::int64_t{5}},
                       {"mkno", std::string("K1")},
                       {"mkspec", std::string()}});
    // This switch is a global that outlives the host, so the end of the test sets it back to false
    // for the tests that follow.
    tiles::tileHostValues().psqlquery = true;
    for (core::MarkPos at : {tm::thobjpr_pricing, tm::thobjpr_accumulate, tm::thobjpr_picker,
                             tm::thobjpr_invoice, tm::thobjpr_pole, tm::thobjpr_keypad})
        tiles::setTilemark(at, QStringLiteral("0"));
    tileSet(tm::thobjpr_invoice, "1");
    drivers[QStringLiteral("prbom1")] = [](framework::Stdforms& f) {
        auto& p = static_cast<tiles::Prbom1&>(f);
        QTableWidget* g = p.grid();
        // Item views take mouse events on their viewport, and visualItemRect gives viewport
        // coordinates, so the click goes there and not to the table widget itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(0, 0)).center());
        QTest::mouseClick(p.key(QStringLiteral("keyOk")), Qt::LeftButton);
    };
    withHost([&](tiles::Tilehost& h) {
        chooseClass(h, TileClass::Process);
        touchCode(h, "U1");
        touchCode(h, "U2");
        // The server's prices and tax flags; the current line is the process good's.
        EXPECT_EQ(linesText(h.sale().lines()), "1 U1 1 200 | 2 U2 1 500 | 3  1 0 附");
        // 200 + 500 = 700: both goods have notaxmk 0 on the server, and the process line adds
        // nothing. That line has no goods code, hence the two spaces after its number.
        EXPECT_EQ(h.sale().headerNumber("taxamount").toString(), "700");
        EXPECT_EQ(box(h, "stextbox1"), QStringLiteral("伺服器套組"));
        // A statement that fails puts the sale back.
        server.exec(QStringLiteral("ALTER TABLE st_goods RENAME TO st_goods_gone"));
        touchCode(h, "U1");
        server.exec(QStringLiteral("ALTER TABLE st_goods_gone RENAME TO st_goods"));
        EXPECT_EQ(shown().back(), QStringLiteral("無法建立通道,請重新進入系統"));
        EXPECT_EQ(h.sale().lines().rowCount(), 3);
    });
    tiles::tileHostValues().psqlquery = false;
}

MEMBERPOS_BOTH_ENGINES(Thobjs);

} // namespace
} // namespace memberpos::test
