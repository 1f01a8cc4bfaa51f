// The test counter of the goods tiles, driven through its widgets on both engines: the
// tiles' Refresh, the rental, foreign-currency and unit-time tiles' touches, the line
// keys, and the second screen's file.
#include "tiles_fixture.h"

#include "framework/screenshots.h"
#include "platform/device/secondscreen.h"
#include "tiles/messages.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>

#include <sqlite3.h>

namespace memberpos::test {
namespace {

using tiles::TileClass;
namespace tm = tiles::marks;

// An empty class gives these tests a suite name of their own, which the parameters at the end of
// the file are bound to. It hides the screen class of the same name, so the test bodies must write
// tiles::Tilehost for the screen.
class Tilehost : public TilesTest {};

// What of a frame tile shows: I picture, L caption, P price frame, p price box, N name
// frame, n name box.
std::string shownParts(tiles::GoodsTile& t)
{
    std::string out;
    // The order of this table is the order of the letters in the result, so an expected string
    // must list its parts as I, L, P, p, N, n. A tile with price and name frames but no picture
    // reads "PpNn", never "NnPp".
    const std::pair<QWidget*, char> parts[] = {{t.image1(), 'I'}, {t.slabel1(), 'L'},
                                               {t.shape1(), 'P'}, {t.stextbox1(), 'p'},
                                               {t.shape2(), 'N'}, {t.stextbox2(), 'n'}};
    // isVisibleTo asks whether the part would show if the tile itself were shown, so the answer
    // does not depend on the tile or its window being on screen.
    for (const auto& [w, c] : parts)
        if (w->isVisibleTo(&t))
            out += c;
    return out;
}

// Each pair of switches gets its own host, and its four tiles are compared with one row of the
// table: three goods and the blank tile after them.
TEST_P(Tilehost, RefreshShowsThePartsBySwitchesAndHidesABlankTile)
{
    // QImage::save does not create folders, so the pic folder must exist first. The goods rows
    // name the picture relative to the work folder, as "pic/g1.png".
    QDir(store->work.path()).mkpath(QStringLiteral("pic"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(store->work.file(QStringLiteral("pic/g1.png"))));
    addItem({.goodno = "G1", .goodname = "可樂", .listprice = "10", .photopath = "pic/g1.png"});
    // This row joins two edge cases. Its price of 0 keeps the price frame but hides the price box,
    // and its missing picture file hides only the picture. With both switches on it therefore
    // reads "PNn" where G1 reads "IPpNn".
    addItem({.goodno = "G2", .goodname = "雪碧", .listprice = "0", .photopath = "pic/none.png"});
    addItem({.goodno = "G3", .goodname = "咖啡", .listprice = "10"});
    struct Case {
        bool pic, pri;
        std::array<const char*, 4> parts; // G1, G2 (price 0, missing file), G3 (no file), blank
    };
    // The picture switch decides where the name goes: off, it is in the caption (L); on, in the
    // name frame and box (N, n), even for goods that have no picture to show.
    const Case cases[] = {
        {false, false, {"L", "L", "L", ""}},
        {false, true, {"LPp", "LP", "LPp", ""}},
        {true, false, {"INn", "Nn", "Nn", ""}},
        {true, true, {"IPpNn", "PNn", "PpNn", ""}},
    };
    for (const Case& c : cases) {
        // The switches are values shared outside any host, so each case sets both of them before
        // its host is opened and leaves nothing over from the case before.
        tiles::tileHostValues().pshowpic = c.pic;
        tiles::tileHostValues().pshowpri = c.pri;
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Rent);
            // Tiles are numbered from 1 and the expected parts from 0, hence n - 1.
            for (int n = 1; n <= 4; ++n)
                EXPECT_EQ(shownParts(*host.tile(n)), c.parts[std::size_t(n - 1)])
                    << "pic " << c.pic << " price " << c.pri << " tile " << n;
            // The caption keeps its text even in the cases where the picture switch hides it, so
            // this holds for all four.
            EXPECT_EQ(host.tile(1)->slabel1()->text(), QStringLiteral("可樂"));
            // A touch on the blank tile changes nothing.
            touch(host, 4);
            EXPECT_EQ(host.rentLines().rowCount(), 0);
            EXPECT_EQ(box(host, "stextbox8"), QString());
        });
    }
}

// The price is the one of the member's level, taken as it stands. M3 is on level 3, whose price is
// 0, and rents at 0.00 instead of dropping back to the list price of 100.
TEST_P(Tilehost, RentalPricesByTheMemberLevelWithoutFallBack)
{
    // The five level prices are for levels 1 to 5 in order, and each differs from the list price,
    // so the price on the line tells which one was taken.
    addItem({.goodno = "R1",
             .goodname = "A租賃商品測試",
             .listprice = "100",
             .levels = {"110", "120", "0", "140", "150"},
             .unitp = "日"});
    for (const auto& [no, level] :
         std::vector<std::pair<std::string, int>>{{"M2", 2}, {"M3", 3}, {"M6", 6}, {"M0", 0}})
        addMember(no, level);
    struct Case {
        const char* pricing;
        const char* member;
        const char* price;
    };
    // Level 2 gives 120. Levels 0 and 6 lie outside the five prices and give the list price, as do
    // an empty member box and a number that is not in the member table. With the pricing switch at
    // 0 even M2 pays 100.
    const Case cases[] = {
        {"1", "M2", "120.00"}, {"1", "M3", "0.00"}, {"1", "M6", "100.00"},
        {"1", "M0", "100.00"}, {"1", "", "100.00"}, {"1", "NOSUCH", "100.00"},
        {"0", "M2", "100.00"},
    };
    for (const Case& c : cases) {
        tileSet(tm::rent_pricing, c.pricing);
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Rent);
            // The member goes in before the touch, because the touch prices the line by the member
            // in the box at that moment.
            typeBox(host, "fgetkey2", QString::fromUtf8(c.member));
            touch(host, 1);
            db::View& lines = host.rentLines();
            // ASSERT leaves only this lambda, so a missing line skips the reads of row 0 below
            // while the loop goes on to the next case.
            ASSERT_EQ(lines.rowCount(), 1) << c.member;
            EXPECT_EQ(lineNumber(lines, 0, "saleprice"), c.price)
                << "pricing " << c.pricing << " member " << c.member;
            EXPECT_EQ(lineText(lines, 0, "unitp"), "日");
            EXPECT_EQ(lineNumber(lines, 0, "rentqty"), "1.00");
        });
    }
}

// A member whose number has a blank head prices the rental by its level and is stored on
// the rental as the member table holds it.
TEST_P(Tilehost, ARentalKeepsTheMemberNumberAsTheMemberTableHoldsIt)
{
    addItem({.goodno = "R1",
             .goodname = "A租賃商品測試",
             .listprice = "100",
             .levels = {"110", "120", "0", "140", "150"},
             .unitp = "日"});
    // The blank is part of the key here. Trimming the typed number would miss this row, and the
    // price would be the list price of 100 instead of the 120 of level 2.
    addMember(" 00001", 2);
    tileSet(tm::rent_pricing, "1");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Rent);
        typeBox(host, "fgetkey2", QStringLiteral(" 00001"));
        touch(host, 1);
        db::View& lines = host.rentLines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "120.00");
        EXPECT_EQ(db::asText(host.rentHeader().value("ctmno")), " 00001");
    });
}

TEST_P(Tilehost, RentalTotalsTakeAFixedFivePercentAndCountTheRentedQuantity)
{
    // With two bytes to a Chinese character this name takes 13 bytes, one more than the twelve the
    // name box keeps. A cut at byte twelve would split the last character, so that character goes
    // as a whole.
    addItem({.goodno = "R1", .goodname = "A租賃商品測試", .listprice = "1000"});
    tileSet(tm::rent_pricing, "0");
    withHost([&](tiles::Tilehost& host) {
        chooseClass(host, TileClass::Rent);
        touch(host, 1);
        // The net amount, the tax and the total: 1000, five percent of it as 50, and 1050
        // together.
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("1000"));
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("50"));
        EXPECT_EQ(box(host, "stextbox3"), QStringLiteral("1050"));
        // In the rental header taxamount is the amount that is taxed, not the tax. The tax of 50
        // is in the box getkey7.
        EXPECT_EQ(db::asDecimal(host.rentHeader().value("taxamount")).toString(), "1000");
        // Twelve bytes of the name, never half a character: "A" and five characters.
        EXPECT_EQ(box(host, "stextbox1"), QStringLiteral("A租賃商品測"));
        touch(host, 1);
        db::View& lines = host.rentLines();
        ASSERT_EQ(lines.rowCount(), 2);
        // A second touch of the same goods adds a line with the next key; it does not raise the
        // quantity of the first line.
        EXPECT_EQ(lineKey(lines, 0), 1);
        EXPECT_EQ(lineKey(lines, 1), 2);
        EXPECT_EQ(lineNumber(lines, 1, "line_no", 1), "2.0");
        EXPECT_EQ(box(host, "stextbox8"), QStringLiteral("2"));
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("2"));
        EXPECT_EQ(box(host, "stextbox2"), QStringLiteral("2"));
        // The tax is worked again from the whole net amount of 2000, which gives 100.
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("100"));
        // Another tax kind keeps the tax the box holds.
        chooseText(host, "getkey11", QStringLiteral("二聯"));
        touch(host, 1);
        // The third line brings the net amount to 3000, whose five percent would be 150. The box
        // keeps the 100 from before the change of tax kind, and the total is 3000 + 100 = 3100.
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("100"));
        EXPECT_EQ(box(host, "stextbox3"), QStringLiteral("3100"));
    });
}

// The first half checks prices in a foreign currency line by line, the second half the tax of a
// sale with one taxable and one untaxed item.
TEST_P(Tilehost, ForeignCurrencyLinesAndTaxByReceiptType)
{
    addItem({.goodno = "T1", .goodname = "咖啡", .listprice = "100"});
    addItem({.goodno = "T2", .goodname = "免稅品", .listprice = "100", .notaxmk = 1});
    // With both values at 2 the converted price is held to two decimals: 100 / 30 becomes 3.33.
    tiles::tileHostValues().coamodec = 2;
    tiles::tileHostValues().copridec = 2;
    struct Case {
        const char* convert;
        const char* curtype;
        const char* rate;
        const char* oprice;
        const char* shown;
    };
    // Conversion needs both the switch and a currency. Without a currency the rate of 0 is not
    // divided by, and the price stays 100.00 in NTD. With the switch off the price stays 100.00
    // too, but the box still shows the chosen currency.
    const Case cases[] = {
        {"1", "", "0", "100.00", "NTD$ 100.00"},
        {"1", "USD", "30", "3.33", "USD$ 3.33"},
        {"0", "USD", "30", "100.00", "USD$ 100.00"},
    };
    tileSet(tm::currencies_on, "1");
    for (const Case& c : cases) {
        tileSet(tm::currency_convert, c.convert);
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tax);
            typeBox(host, "curtype", QString::fromUtf8(c.curtype));
            typeBox(host, "exrate", QString::fromUtf8(c.rate));
            touch(host, 1);
            db::View& lines = host.sale().lines();
            ASSERT_EQ(lines.rowCount(), 1);
            EXPECT_EQ(lineNumber(lines, 0, "oprice"), c.oprice) << c.curtype << " " << c.rate;
            // The quantity is 1, so the amount in the foreign currency equals the price in it.
            EXPECT_EQ(lineNumber(lines, 0, "oamount"), c.oprice);
            // The conversion touches only oprice and oamount. The sale price and the amount stay
            // in the local currency whatever currency is chosen.
            EXPECT_EQ(lineNumber(lines, 0, "saleprice"), "100.00");
            EXPECT_EQ(lineNumber(lines, 0, "amount"), "100.00");
            EXPECT_EQ(lineNumber(lines, 0, "saleprice2"), "0.00");
            EXPECT_EQ(lineNumber(lines, 0, "cost"), "0.00");
            EXPECT_EQ(box(host, "stextbox2"), QString::fromUtf8(c.shown));
        });
    }

    // The tax of a taxable sale: receipt type 1 only; the invoice amounts by the goods'
    // flags with 2/339 '!'.
    struct TaxCase {
        const char* recptype;
        const char* invoiceAmounts;
        const char* tax;
        const char* taxamount;
    };
    // Both goods cost 100. Receipt type 2 has no tax; type 1 taxes the whole 200 with 10. With '!'
    // the untaxed T2 drops out, so the taxed amount is 100 and the tax 5. The net amount in
    // getkey6 is 200 in all three cases.
    const TaxCase taxCases[] = {
        {"2", "0", "0", "200"}, {"1", "0", "10", "200"}, {"1", "!", "5", "100"}};
    for (const TaxCase& c : taxCases) {
        tileSet(tm::invoice_amounts, c.invoiceAmounts);
        withHost([&](tiles::Tilehost& host) {
            chooseClass(host, TileClass::Tax);
            // The tax kind and the receipt type are chosen before the touches, because the touches
            // work out the totals read below.
            chooseText(host, "getkey11", QStringLiteral("應稅"));
            chooseText(host, "recptype", QString::fromUtf8(c.recptype));
            touch(host, 1);
            touch(host, 2);
            EXPECT_EQ(host.sale().lines().rowCount(), 2);
            EXPECT_EQ(box(host, "getkey6"), QStringLiteral("200"));
            EXPECT_EQ(box(host, "getkey7"), QString::fromUtf8(c.tax))
                << "receipt type " << c.recptype << " switch " << c.invoiceAmounts;
            EXPECT_EQ(host.sale().headerNumber("taxamount").toString(), c.taxamount);
            EXPECT_EQ(host.sale().headerNumber("taxamount0").toString(), "0");
        });
    }
}

// One host runs through the whole test, so each step builds on the sale that the steps before it
// left.
TEST_P(Tilehost, UnitTimeTotalsTimeAndRefusesAStoppedItem)
{
    addItem({.goodno = "U1", .goodname = "包廂30分", .listprice = "100", .tunitqty = "30"});
    addItem({.goodno = "U2", .goodname = "包廂60分", .listprice = "200", .tunitqty = "60"});
    addItem(
        {.goodno = "U3", .goodname = "停用品", .listprice = "50", .stopmark = 1, .tunitqty = "10"});
    // U4 has neither a price nor a unit time, which gives the empty boxes below. Its barcode
    // serves the lookup near the end, where it must not be found.
    addItem({.goodno = "U4", .goodname = "贈品", .gbarcode = "4710001"});
    withHost([&](tiles::Tilehost& host) {
        // No class was chosen, so this cast also checks that the host opens with unit-time tiles.
        // The ASSERT after it keeps a failed cast from being used as a pointer.
        auto* mt = qobject_cast<tiles::Thobjmt*>(host.tile(1));
        ASSERT_NE(mt, nullptr);
        EXPECT_EQ(mt->unitTimeBox()->text(), QStringLiteral("30"));
        EXPECT_EQ(mt->priceBox()->text(), QStringLiteral("100.00"));
        // Zeros show as empty boxes.
        auto* free = qobject_cast<tiles::Thobjmt*>(host.tile(4));
        EXPECT_EQ(free->unitTimeBox()->text(), QString());
        EXPECT_EQ(free->priceBox()->text(), QString());
        EXPECT_FALSE(host.tile(5)->cover()->isVisibleTo(host.tile(5)));

        touch(host, 1);
        touch(host, 2);
        // 30 and 60 minutes make 90, shown in brackets as 1.50 hours. The prices make 300, and
        // five percent of that is 15.
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("90"));
        EXPECT_EQ(box(host, "stextbox11"), QStringLiteral("(1.50)"));
        EXPECT_EQ(box(host, "getkey6"), QStringLiteral("300"));
        EXPECT_EQ(box(host, "getkey7"), QStringLiteral("15"));
        EXPECT_EQ(lineNumber(host.sale().lines(), 1, "tunitqty"), "60.00");

        // The messages pile up over the test, so the count before the touch is needed to show that
        // the stopped item gives exactly one more.
        const std::size_t before = shown().size();
        touch(host, 3);
        ASSERT_EQ(shown().size(), before + 1);
        EXPECT_EQ(shown().back(), QStringLiteral("此品項目前停用狀態,請選擇其它品項"));
        // A refused touch leaves the sale and the boxes alone: still two lines, 90 minutes and the
        // name of U2.
        EXPECT_EQ(host.sale().lines().rowCount(), 2);
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("90"));
        EXPECT_EQ(box(host, "stextbox1"), QStringLiteral("包廂60分"));

        // The unit-time tile reads goods codes only: a barcode is not found.
        host.tile(5)->pgoodno = QStringLiteral("4710001");
        // The code was written straight into the tile's field, and refresh is what makes the tile
        // take it over before it is touched.
        host.tile(5)->refresh();
        touch(host, 5);
        EXPECT_EQ(shown().back(), QStringLiteral("無此貨品,請重新輸入"));
        EXPECT_EQ(host.sale().lines().rowCount(), 2);
        // 新單 drops the sale.
        press(host, "Scmdbtn1");
        EXPECT_EQ(host.sale().lines().rowCount(), 0);
        EXPECT_EQ(box(host, "stextbox9"), QString());
    });
}

// A line has two numbers that grow differently. Its key comes from the counter imaxno in the
// header and is not used again after a delete; its line_no follows the highest line still in the
// sale.
TEST_P(Tilehost, LineKeysFollowImaxnoAndNumbersTheHighestLine)
{
    addItem({.goodno = "U1", .goodname = "包廂30分", .listprice = "100", .tunitqty = "30"});
    addItem({.goodno = "U2", .goodname = "包廂60分", .listprice = "200", .tunitqty = "60"});
    withHost([&](tiles::Tilehost& host) {
        touch(host, 1);
        touch(host, 2);
        touch(host, 1);
        // The rows are deleted from the bottom up, since deleting row 1 first would move the last
        // line up and leave no row 2 to click.
        for (int row : {2, 1}) {
            clickLine(host, row);
            press(host, "Scmdbtn2");
        }
        db::View& lines = host.sale().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(box(host, "stextbox9"), QStringLiteral("30"));
        touch(host, 2);
        ASSERT_EQ(lines.rowCount(), 2);
        // Three lines were rung up, so the counter stood at 3 and the new key is 4, although only
        // key 1 was left. The highest line_no left was 1, so the new line gets 2.0.
        EXPECT_EQ(lineKey(lines, 1), 4);
        EXPECT_EQ(lineNumber(lines, 1, "line_no", 1), "2.0");
        EXPECT_EQ(host.sale().headerNumber("imaxno").toString(), "4");
    });
}

// The rows of scr2.db as the second-screen program would read them.
std::vector<std::vector<std::string>> scr2Rows(const QString& work, const char* sql)
{
    // The result stays empty when the file cannot be opened or the statement does not compile, and
    // a comparison with expected rows then fails in the calling test.
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(work + QStringLiteral("/scr2.db"));
    // Opened read-only and without the create flag, a missing file is an error here and is not
    // made as an empty database.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it has to be closed on
        // this path too. Closing a null handle does nothing.
        sqlite3_close_v2(db);
        return rows;
    }
    // The statement stays null when preparing fails, and finalizing null does nothing, so both
    // outcomes share the clean-up below.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The text belongs to SQLite and lasts only until the next step, so it is copied
                // at once. A null column becomes "NULL", which keeps it apart from an empty text.
                const auto* t = sqlite3_column_text(st, i);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            rows.push_back(row);
        }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows;
}

// The lines grid follows the sale through every change, on the line the sale is on:
// lines rung up, a tapped line's quantity and price changed on the keypad, a line
// deleted, the sale dropped, a line after that.
TEST_P(Tilehost, TheGridShowsTheSaleAfterEveryChange)
{
    addItem({.goodno = "U1", .goodname = "包廂30分", .listprice = "100", .tunitqty = "30"});
    addItem({.goodno = "U2", .goodname = "包廂60分", .listprice = "200", .tunitqty = "60"});
    // The keypads answer 3 for the quantity and 50 for the price.
    drivers[QStringLiteral("idnoadd")] = [](framework::Stdforms& f) {
        // The driver gets the keypad form that was opened and presses its keys as a user would. It
        // is registered before the host opens, because the keypads come up in the middle of the
        // "keypad" step.
        auto* pad = qobject_cast<input::Idnoadd*>(&f);
        ASSERT_NE(pad, nullptr);
        // Both keypads come through the same driver, and the member being entered tells them
        // apart: 3 for the quantity, otherwise 5 and then 0 for the price of 50.
        const QStringList keys = pad->member() == input::KeypadMember::Qtyadd
                                     ? QStringList{QStringLiteral("key3")}
                                     : QStringList{QStringLiteral("key5"), QStringLiteral("key0")};
        for (const QString& k : keys + QStringList{QStringLiteral("keyOk")})
            QTest::mouseClick(pad->key(k), Qt::LeftButton);
    };
    withHost([&](tiles::Tilehost& host) {
        QTableView* grid = host.findChild<framework::Xbrowse*>(QStringLiteral("xbrowse1"))->grid();
        // Each call reads the model anew, so it gives what the grid shows at that moment. Columns
        // 1 to 3 hold the goods code, the quantity and the price; column 0 is left out.
        const auto rows = [grid] {
            std::vector<std::string> out;
            const QAbstractItemModel* m = grid->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 1; c <= 3; ++c)
                    cells << m->data(m->index(r, c)).toString().trimmed();
                out.push_back(cells.join(u' ').toStdString());
            }
            return out;
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> rows;
            int current;
        };
        // The steps run in this order on one sale, and each lists all the rows expected after it,
        // so a step cannot be moved or dropped without changing the ones that follow.
        const Step steps[] = {
            {"first line", [&] { touch(host, 1); }, {"U1 1.000 100.0000"}, 0},
            {"second line", [&] { touch(host, 2); }, {"U1 1.000 100.0000", "U2 1.000 200.0000"}, 1},
            {"first line tapped",
             [&] { clickLine(host, 0); },
             {"U1 1.000 100.0000", "U2 1.000 200.0000"},
             0},
            {"keypad",
             [&] { press(host, "shape9"); },
             {"U1 3.000 50.0000", "U2 1.000 200.0000"},
             1}, // the totals after the keypad put the sale on its last line
            {"third line",
             [&] { touch(host, 2); },
             {"U1 3.000 50.0000", "U2 1.000 200.0000", "U2 1.000 200.0000"},
             2},
            {"second line deleted",
             [&] {
                 // Row 1 is tapped first because the delete key works on the line the sale is on.
                 // Afterwards the former third line has moved up to row 1 and is the current one.
                 clickLine(host, 1);
                 press(host, "Scmdbtn2");
             },
             {"U1 3.000 50.0000", "U2 1.000 200.0000"},
             1},
            {"new sale", [&] { press(host, "Scmdbtn1"); }, {}, -1},
            {"a line of the new sale", [&] { touch(host, 2); }, {"U2 1.000 200.0000"}, 0},
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(rows(), step.rows) << step.what;
            // Grid and sale must agree on the current line. In an empty sale the grid's index is
            // invalid and gives -1, and hasRow below gives the same -1 without asking for a
            // position.
            EXPECT_EQ(grid->currentIndex().row(), step.current) << step.what;
            db::View& lines = host.sale().lines();
            EXPECT_EQ(lines.hasRow() ? lines.position() : -1, step.current) << step.what;
        }
    });
}

// The second screen's file has one summary row in scr2_data and a row for each line in scr2_datai.
// The test reads both over its own connection after the touches.
TEST_P(Tilehost, SecondScreenMirrorsTheLinesAndMarksADeletedOne)
{
    addItem({.goodno = "U1", .goodname = "包廂30分", .listprice = "100", .tunitqty = "30"});
    addItem({.goodno = "U2", .goodname = "包廂60分", .listprice = "200", .tunitqty = "60"});
    addItem(
        {.goodno = "U3", .goodname = "停用品", .listprice = "50", .stopmark = 1, .tunitqty = "10"});
    addMember("M1", 0, "0", "王小明");
    tileSet(tm::scr2_on, "1");
    tileSet(tm::scr2_mode, "0");
    const QString work = store->work.path();
    withHost([&](tiles::Tilehost& host) {
        touch(host, 1);
        // The line costs 100, while tamount is 105 because it includes the five percent tax. The
        // member columns are empty texts, not nulls, as no member was entered yet.
        EXPECT_EQ(scr2Rows(work, "SELECT scr_line1, scr_line2, itemcount, tamount, ctmno, "
                                 "ctmname, enddate, autoexit FROM scr2_data"),
                  (std::vector<std::vector<std::string>>{
                      {"包廂30分", "1.00 X 100.00=100", "1", "105", "", "", "", "-1"}}));
        touch(host, 2);
        touch(host, 1);
        // Row 1 is the line of U2 with key 2, the one that shows delmark 1 below.
        clickLine(host, 1);
        press(host, "Scmdbtn2");
        // The next touch marks the row of the deleted line instead of removing it.
        typeBox(host, "fgetkey2", QStringLiteral("M1"));
        touch(host, 2);
        // The deleted line keeps its row and its number, and the next line gets 4. So there are
        // four rows here, while itemcount in the summary counts only the three lines still in the
        // sale.
        EXPECT_EQ(scr2Rows(work, "SELECT pkno, goodname2, tradeqty, tunitqty, delmark FROM "
                                 "scr2_datai ORDER BY pkno"),
                  (std::vector<std::vector<std::string>>{{"1", "包廂30分", "1", "30", "0"},
                                                         {"2", "包廂60分", "1", "60", "1"},
                                                         {"3", "包廂30分", "1", "30", "0"},
                                                         {"4", "包廂60分", "1", "60", "0"}}));
        EXPECT_EQ(scr2Rows(work, "SELECT ctmno, ctmname, vipno, mobtel, enddate, itemcount "
                                 "FROM scr2_data"),
                  (std::vector<std::vector<std::string>>{
                      {"M1", "王小明", "VM1", "0912345678", "2025-12-31", "3"}}));
        // The host's panel shows the rows it reads back.
        auto* rows = host.findChild<QListWidget*>(QStringLiteral("screenRows"));
        // Five is the one row of scr2_data plus the four of scr2_datai.
        EXPECT_EQ(rows->count(), 5);
        // A stopped item leaves the second screen as it was.
        const auto summary = scr2Rows(work, "SELECT * FROM scr2_data");
        // Every column is compared, so a change to any value by the refused touch would show. The
        // order is given because SQL promises none without it.
        const auto mirror = scr2Rows(work, "SELECT * FROM scr2_datai ORDER BY pkno");
        touch(host, 3);
        EXPECT_EQ(scr2Rows(work, "SELECT * FROM scr2_data"), summary);
        EXPECT_EQ(scr2Rows(work, "SELECT * FROM scr2_datai ORDER BY pkno"), mirror);
    });
}

TEST_P(Tilehost, ScreenshotsOfEachClass)
{
    addItem({.goodno = "G1", .goodname = "可樂", .listprice = "30", .tunitqty = "30"});
    addItem({.goodno = "G2", .goodname = "包廂歡唱60分鐘", .listprice = "200", .tunitqty = "60"});
    addItem({.goodno = "G3", .goodname = "咖啡", .listprice = "80", .tunitqty = "15"});
    tiles::tileHostValues().pshowpri = true;
    tileSet(tm::cust_display_on, "1");
    withHost([&](tiles::Tilehost& host) {
        const std::pair<TileClass, const char*> classes[] = {
            {TileClass::Rent, "rent"}, {TileClass::Tax, "tax"}, {TileClass::Time, "time"}};
        // The three classes follow one another in the same host. Tax and unit time both count the
        // lines of the sale, so the 2 expected each time also means that a change of class starts
        // without the lines of the class before.
        for (const auto& [c, name] : classes) {
            chooseClass(host, c);
            touch(host, 1);
            touch(host, 2);
            // Pictures are taken on one engine only; the touches and the line count are checked on
            // both.
            if (GetParam() == db::Engine::Sqlite)
                framework::takeShots(&host, QStringLiteral("tilehost-%1").arg(QLatin1String(name)));
            // A look at the screen on a real display: MEMBERPOS_TILEHOST_LOOK_MS holds each
            // class on screen that long.
            if (const int look = qEnvironmentVariableIntValue("MEMBERPOS_TILEHOST_LOOK_MS"))
                QTest::qWait(look);
            // Rental lines are kept apart from the sale, so the view to count depends on the
            // class.
            EXPECT_EQ((c == TileClass::Rent ? host.rentLines() : host.sale().lines()).rowCount(),
                      2);
        }
    });
}

// A TEST_P does nothing until its suite is instantiated; this line runs each test above once per
// engine.
MEMBERPOS_BOTH_ENGINES(Tilehost);

} // namespace
} // namespace memberpos::test
