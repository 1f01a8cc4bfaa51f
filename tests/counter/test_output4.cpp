// The counter screen: the start-up settings, the catalogue tabs and their paging, tile
// touches, the totals, the new-sale defaults and the exit, driven through its widgets on
// both storage engines.
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "counter_fixture.h"
#include "framework/screenshots.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "support/captionfit.h"

namespace memberpos::test {
namespace {

using Counter = CounterTest;

// --------------------------------------------------------------------------- start-up

struct StartCase {
    const char* name;
    // Applied over freshly reset settings, so a case lists only what differs from a new
    // installation.
    std::vector<std::pair<core::MarkPos, const char*>> settings;
    // Goes into the global _checkmode before the form opens; with screen mode 0 it decides the
    // layout, as class 2 and class 4 show.
    int checkmode = 1;
    std::function<void(counter::Output4&)> check;
};

// Settings are read while the form opens, so every case sets them first, opens a new form, lets
// check inspect it and destroys it.
TEST_P(Counter, StartUpSettingsShapeTheScreen)
{
    // Uses isHidden() because it tells whether the control itself was hidden; isVisible() would
    // also be false when merely a parent is not shown. A misspelt name fails the test even where
    // the control is expected to be hidden.
    const auto visible = [](counter::Output4& f, const char* name) {
        auto* w = f.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w && !w->isHidden();
    };
    const std::vector<StartCase> cases = {
        {"mode 2 on a wide screen",
         {{marks::screen_mode, "2"}},
         1,
         [](counter::Output4& f) {
             // This layout is not maximised, so the window itself must have its size. The
             // maximised case below compares the layout's figures only.
             EXPECT_EQ(f.layout().size, QSize(1280, 800));
             EXPECT_FALSE(f.layout().maximised);
             EXPECT_EQ(f.size(), QSize(1280, 800));
         }},
        {"mode 0 with class 2",
         {{marks::screen_mode, "0"}},
         2,
         [](counter::Output4& f) {
             EXPECT_EQ(f.layout().size, QSize(1024, 768));
             EXPECT_TRUE(f.layout().maximised);
         }},
        {"mode 0 with class 4",
         {{marks::screen_mode, "0"}},
         4,
         [](counter::Output4& f) { EXPECT_EQ(f.layout().size, QSize(1280, 800)); }},
        {"mode 1",
         {{marks::screen_mode, "1"}},
         3,
         [](counter::Output4& f) { EXPECT_EQ(f.layout().size, QSize(1366, 768)); }},
        {"ports and printer model",
         {{marks::inv2_model, "1"},
          {marks::cust_display_port, "00"},
          {marks::inv2_port, " 3"},
          {marks::drawer_port, "  "}},
         1,
         [](counter::Output4& f) {
             // Model setting "1" gives type 2, while the fresh installation gives 1. A port is
             // read as a number with leading blanks allowed, so " 3" is 3; both "00" and an
             // all-blank value give port 1.
             EXPECT_EQ(f.pmachtype, 2);
             EXPECT_EQ(f.pdispport, 1);
             EXPECT_EQ(f.pcomport, 3);
             EXPECT_EQ(f.pboxport, 1);
         }},
        {"booking, member kind, points detail, staff split, prepaid",
         {{marks::booking_wizard, "1"},
          {marks::checkout_remark, "1"},
          {marks::point_balance_by, "1"},
          {marks::commission_wizard, "1"},
          {marks::prepaid_wizard, "1"}},
         1,
         [&](counter::Output4& f) {
             // Getkey21 and Getkey3 exclude each other, and so do Getkey22 and Getkey8. Here the
             // first of each pair shows; with the fresh installation's switches it is the other
             // one.
             EXPECT_TRUE(visible(f, "Getkey21"));
             EXPECT_FALSE(visible(f, "Getkey3"));
             EXPECT_TRUE(visible(f, "Getkey22"));
             EXPECT_FALSE(visible(f, "Getkey8"));
             EXPECT_TRUE(visible(f, "Scmdbtn3"));
             EXPECT_TRUE(visible(f, "Image7"));
             EXPECT_TRUE(visible(f, "Getkey24"));
         }},
        {"the fresh installation's switches",
         {},
         1,
         [&](counter::Output4& f) {
             EXPECT_FALSE(visible(f, "Getkey21"));
             EXPECT_TRUE(visible(f, "Getkey3"));
             EXPECT_TRUE(visible(f, "Getkey8"));
             EXPECT_FALSE(visible(f, "Getkey22"));
             EXPECT_FALSE(visible(f, "Scmdbtn3"));
             EXPECT_FALSE(visible(f, "Image7"));
             EXPECT_FALSE(visible(f, "Getkey24"));
             for (const char* icon : {"Image9", "Image10", "Image6", "Image5", "Image8", "Image11"})
                 EXPECT_FALSE(visible(f, icon)) << icon;
             EXPECT_FALSE(f.pctmconnchk());
             // The width is 159 while a card may not change its member and 129 once it may, as the
             // next case checks.
             EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("openctm"))->width(), 159);
             EXPECT_EQ(f.pmachtype, 1);
             EXPECT_EQ(f.pdispport, 1);
         }},
        {"a card may change its member",
         {{marks::card_change_member, "1"}},
         1,
         [](counter::Output4& f) {
             EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("openctm"))->width(), 129);
         }},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the switches of one case would still be on in the next.
        resetSettingsStrings();
        for (const auto& [at, value] : c.settings)
            set(at, value);
        core::globals()._checkmode = c.checkmode;
        c.check(open());
        form.reset();
    }
}

TEST_P(Counter, TileCaptionsTakeTheCatalogueFontSize)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "飲料", {"G1"});
    // A setting of "00" gives 12 points, while "16" is taken as it stands.
    for (const auto& [setting, size] :
         std::vector<std::pair<const char*, int>>{{"00", 12}, {"16", 16}}) {
        set(marks::catalog_font_size, setting);
        EXPECT_EQ(open().tile(1)->nameLabel()->font().pointSize(), size) << setting;
    }
}

// --------------------------------------------------------------------------- catalogue

struct PagingCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pages; // tindex, thno
    std::string steps;                                      // 'n' next, 'p' previous
    std::vector<std::string> tabs;                          // pthno of the six tabs after
    // The boxes in the order in which the key presses raised them.
    std::vector<QString> messages;
};

// Tabs move in groups of six. Going past the last or before the first group shows a message and
// leaves the tabs alone; a short last group leaves its remaining tabs blank.
TEST_P(Counter, TabsPageThroughTheCatalogueByPageOrder)
{
    // Makes n pages with indexes "0001", "0002" and so on. The padded index sets the order; by
    // thno alone, "P10" would sort as text before "P2".
    const auto numbered = [](int n) {
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 1; i <= n; ++i)
            out.emplace_back(QStringLiteral("%1").arg(i, 4, 10, QChar('0')).toStdString(),
                             "P" + std::to_string(i));
        return out;
    };
    const QString last = boxText(counter::msg::lastPages);
    const QString first = boxText(counter::msg::firstPages);
    const std::vector<PagingCase> cases = {
        {"start: ordered by tindex, then thno",
         {{"0002", "C"},
          {"0001", "B"},
          {"0001", "A"},
          {"0003", "D"},
          {"0004", "E"},
          {"0005", "F"},
          {"0006", "G"},
          {"0007", "H"}},
         "",
         {"A", "B", "C", "D", "E", "F"},
         {}},
        {"eight pages: the seventh and eighth by paging",
         {{"0002", "C"},
          {"0001", "B"},
          {"0001", "A"},
          {"0003", "D"},
          {"0004", "E"},
          {"0005", "F"},
          {"0006", "G"},
          {"0007", "H"}},
         "n",
         {"G", "H", "", "", "", ""},
         {}},
        {"six pages: next says so and changes nothing",
         numbered(6),
         "n",
         {"P1", "P2", "P3", "P4", "P5", "P6"},
         {last}},
        {"six pages: previous fills the same tabs",
         numbered(6),
         "p",
         {"P1", "P2", "P3", "P4", "P5", "P6"},
         {first}},
        {"twelve pages: next", numbered(12), "n", {"P7", "P8", "P9", "P10", "P11", "P12"}, {}},
        {"twelve pages: next twice keeps 7 to 12",
         numbered(12),
         "nn",
         {"P7", "P8", "P9", "P10", "P11", "P12"},
         {last}},
        {"twelve pages: next, previous",
         numbered(12),
         "np",
         {"P1", "P2", "P3", "P4", "P5", "P6"},
         {}},
        {"short group: next says so", numbered(8), "nn", {"P7", "P8", "", "", "", ""}, {last}},
        // Sort keys of unequal length: joined as text, "60A" sorts before "6A" and the
        // seventh page would be skipped going forward and the sixth going back.
        {"unequal sort keys forward",
         {{"1", "A"},
          {"2", "A2"},
          {"3", "A3"},
          {"4", "A4"},
          {"5", "A5"},
          {"6", "A6"},
          {"60", "A7"}},
         "n",
         {"A7", "", "", "", "", ""},
         {}},
        {"unequal sort keys back",
         {{"1", "A"},
          {"2", "A2"},
          {"3", "A3"},
          {"4", "A4"},
          {"5", "A5"},
          {"6", "A6"},
          {"60", "A7"}},
         "np",
         {"A", "A2", "A3", "A4", "A5", "A6"},
         {}},
        {"no catalogue", {}, "np", {"", "", "", "", "", ""}, {last, first}},
    };
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table holds the pages of the previous case until they are deleted.
        store->conn->exec("DELETE FROM posgset");
        for (const auto& [tindex, thno] : c.pages)
            addPage(thno, tindex, "頁" + thno, {thno == "P7" || thno == "G" ? "G1" : ""});
        open();
        // Only messages raised by the paging keys are to be compared, not those from opening the
        // form.
        forget();
        for (const char s : c.steps)
            press(s == 'n' ? "Shape4" : "Shape3");
        std::vector<std::string> tabs;
        for (const QString& t : form->pthno)
            tabs.push_back(t.toStdString());
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(shown(), c.messages);
        // The first tab's caption must follow its page, so that pthno and the visible text cannot
        // drift apart; with no page it is blank.
        EXPECT_EQ(caption(1),
                  c.tabs[0].empty() ? QString() : QString::fromStdString("頁" + c.tabs[0]));
        form.reset();
    }
}

TEST_P(Counter, ATabLoadsItsPageIntoTheTiles)
{
    addGoods(
        {.goodno = "G1", .goodname = "可樂", .pointtype = 3, .pointqty = "2", .listprice = "25"});
    addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "60"});
    // The three entries cover the three kinds of tile: a goods that exists, a blank one, and a
    // code with no goods behind it. The last stays touchable but has no name.
    addPage("P1", "0001", "飲料", {"G1", "", "GONE"});
    addPage("P2", "0002", "熱飲", {"G2"});
    open();
    EXPECT_EQ(form->tile(1)->nameLabel()->text(), QStringLiteral("可樂"));
    EXPECT_EQ(form->tile(1)->priceBox()->text(), QStringLiteral("25"));
    EXPECT_EQ(form->tile(1)->pointsBox()->text(), QStringLiteral("2"))
        << "a deduct goods shows its points without a sign";
    EXPECT_TRUE(form->tile(2)->touchArea()->isHidden()) << "a blank tile is invisible";
    EXPECT_FALSE(form->tile(3)->touchArea()->isHidden());
    EXPECT_EQ(form->tile(3)->nameLabel()->text(), QString()) << "a missing code shows no name";

    press("M2");
    EXPECT_EQ(form->tile(1)->nameLabel()->text(), QStringLiteral("咖啡"));
    // The second page has a single code, so a tile that was visible on the first page must be
    // hidden again when the tab changes.
    EXPECT_TRUE(form->tile(3)->touchArea()->isHidden());
    press("M3"); // no page behind the tab: the tiles stay
    EXPECT_EQ(form->tile(1)->nameLabel()->text(), QStringLiteral("咖啡"));
    // A changed goods shows at the next touch of its tab.
    store->conn->exec("UPDATE goods SET goodname = ? WHERE goodno = ?",
                      {std::string("黑咖啡"), std::string("G2")});
    // Touching the tab that is already open reads the goods again; the name changed in the table
    // just before shows only now.
    press("M2");
    EXPECT_EQ(form->tile(1)->nameLabel()->text(), QStringLiteral("黑咖啡"));
}

// --------------------------------------------------------------------------- tile touches

TEST_P(Counter, TileTouchesAddLinesWithSignedPoints)
{
    set(marks::cost_method, "1");
    // Pairs a point type with the signed points expected on the line: type 1 gives none, type 3
    // deducts, and both 2 and 0 add. The list order is also the tile order.
    const std::vector<std::pair<int, std::string>> kinds = {
        {1, "0.000"}, {2, "2.000"}, {3, "-2.000"}, {0, "2.000"}};
    std::vector<std::string> codes;
    for (const auto& [type, points] : kinds) {
        const std::string code = "T" + std::to_string(type);
        addGoods({.goodno = code,
                  .goodname = "品" + code,
                  .pointtype = type,
                  .pointqty = "2",
                  .listprice = "30"});
        // Cost and standard cost differ, 7 and 9, so the line shows which of the two was taken.
        store->conn->exec("UPDATE goods SET cost = 7, scost = 9, pgoodno = ? WHERE goodno = ?",
                          {std::string("PG"), code});
        codes.push_back(code);
    }
    addPage("P1", "0001", "頁", codes);
    open();
    for (int n = 1; n <= 4; ++n)
        touchTile(n);
    // Touching a goods again adds a fifth line instead of raising the quantity of the first. That
    // is why the loop below finds the expected goods by i % 4.
    touchTile(1);
    db::View& lines = form->lines();
    ASSERT_EQ(lines.rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        lines.moveTo(i);
        EXPECT_EQ(lines.text("goodno"), codes[std::size_t(i % 4)]);
        EXPECT_EQ(decimalText(lines, "line_no", 1), std::to_string(i + 1) + ".0");
        EXPECT_EQ(db::asInt(lines.value("pkno")), i + 1);
        EXPECT_EQ(decimalText(lines, "pointqty"), kinds[std::size_t(i % 4)].second);
        EXPECT_EQ(decimalText(lines, "tradeqty"), "1.000");
        EXPECT_EQ(decimalText(lines, "saleprice", 2), "30.00");
        EXPECT_EQ(decimalText(lines, "saleprice2", 2), "30.00");
        EXPECT_EQ(decimalText(lines, "cost", 2), "9.00") << "the standard cost by cost_method";
        EXPECT_EQ(lines.text("goodno2"), "PG");
    }
    EXPECT_EQ(db::asInt(form->header().value("imaxno")), 5);
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("5"));
    // The points of the five lines are summed with their signs, so the deducting goods cancels one
    // of the adding ones.
    EXPECT_EQ(box("Stextbox9"), QStringLiteral("2")) << "0 + 2 - 2 + 2 + 0";
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("5"));
    EXPECT_EQ(box("Stextbox1"), QStringLiteral("品T1"));
    EXPECT_EQ(box("Stextbox10"), QStringLiteral("1"));
    EXPECT_EQ(lines.position(), 4) << "the new line is the grid's current line";
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(store->column("SELECT count(*) FROM opitem"), std::vector<std::string>{"0"})
        << "nothing reaches the tables before checkout";
}

TEST_P(Counter, TheCurrentLineShowsTwelveBytesOfTheName)
{
    // Twelve bytes are six of these characters at two bytes each. Counted in UTF-8, where each
    // takes three bytes, only four would fit.
    addGoods({.goodno = "G1", .goodname = "特級阿薩姆紅茶大杯", .listprice = "50"});
    addPage("P1", "0001", "頁", {"G1"});
    open();
    touchTile(1);
    EXPECT_EQ(box("Stextbox1"), QStringLiteral("特級阿薩姆紅"));
}

TEST_P(Counter, StoppedAndMissingGoodsAddNoLine)
{
    // A stopped goods still has its tile and can be touched; the refusal comes at the touch, with
    // its own message.
    addGoods({.goodno = "G1", .goodname = "停售", .listprice = "10", .stopmark = 1});
    addGoods({.goodno = "G2", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "頁", {"G1", "G2", "GONE"});
    open();
    touchTile(1);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::goodsStopped)});
    EXPECT_EQ(form->lines().rowCount(), 0);
    forget();
    touchTile(2);
    // The goods vanished after its page was shown: no line, the figures refreshed.
    store->conn->exec("DELETE FROM goods WHERE goodno = ?", {std::string("G2")});
    // The tile still shows the goods, yet the touch looks it up again and finds it gone. The line
    // added before the delete stays in the sale.
    touchTile(2);
    touchTile(3);
    // One box for the goods that vanished and one for the code that never had any.
    EXPECT_EQ(shown(), (std::vector<QString>{boxText(counter::msg::noSuchGoods),
                                             boxText(counter::msg::noSuchGoods)}));
    EXPECT_EQ(form->lines().rowCount(), 1);
    EXPECT_EQ(db::asInt(form->header().value("imaxno")), 1);
    // The tax is 25 x 5% = 1.25, rounded to 1, which gives 26.
    EXPECT_EQ(box("Stextbox3"), QStringLiteral("26")) << "25 and 5% tax, rounded";
    EXPECT_EQ(box("Stextbox2"), QStringLiteral("1"));
}

TEST_P(Counter, RepeatGoodsWarnWhenTheMemberBoughtThemToday)
{
    addGoods({.goodno = "G1", .goodname = "年卡", .listprice = "10"});
    store->conn->exec("UPDATE goods SET repeat = 1");
    // T1 has the sale's blank member but yesterday's date, and T2 has today's date but member M9.
    // Each misses one of the two conditions, so neither may raise the warning.
    addPage("P1", "0001", "頁", {"G1"});
    // A stored line of another day, and of another member, do not count.
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradedate) VALUES "
                      "('T1', 1, 'G1', '', '2024-05-19'), ('T2', 1, 'G1', 'M9', '2024-05-20')");
    open();
    touchTile(1);
    touchTile(1);
    EXPECT_TRUE(shown().empty()) << "the open sale's own lines do not count";
    // This line matches goods, day and the blank member of the open sale, so the next touch must
    // warn.
    store->conn->exec("INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradedate) VALUES "
                      "('T3', 1, 'G1', '', '2024-05-20')");
    touchTile(1);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::boughtToday)});
    EXPECT_EQ(form->lines().rowCount(), 3) << "the warning keeps the line";
}

// --------------------------------------------------------------------------- totals

struct TotalCase {
    const char* name;
    std::vector<std::pair<core::MarkPos, const char*>> settings;
    std::vector<std::pair<const char*, const char*>> lines; // goods code, quantity
    // The expected texts serve twice: for the boxes on the screen and for the header's fields.
    const char* count;
    const char* points;
    const char* amount;
    const char* tax;
    const char* total;
};

// Every case enters its lines by touch, sets their quantities and compares the totals on the
// screen and in the header.
TEST_P(Counter, CalctotalRoundsEachLineAndAddsTaxForThreePart)
{
    // The prices are chosen to fall on halves: 3 x 33.5 = 100.5 must become 101, and the discount
    // of -100.5 must become -101.
    addGoods({.goodno = "H", .goodname = "半價", .listprice = "33.5"});
    addGoods({.goodno = "D", .goodname = "折讓", .listprice = "-100.5"});
    addGoods({.goodno = "C", .goodname = "百一", .listprice = "101"});
    addGoods({.goodno = "T", .goodname = "兩百", .listprice = "200"});
    addGoods(
        {.goodno = "P3", .goodname = "扣點", .pointtype = 3, .pointqty = "2", .listprice = "0"});
    addGoods(
        {.goodno = "P1", .goodname = "無點", .pointtype = 1, .pointqty = "2", .listprice = "0"});
    // With 1.5 points a line, two lines give 2 + 2 = 4 when each is rounded; rounding the sum
    // would give 3.
    addGoods(
        {.goodno = "HP", .goodname = "半點", .pointtype = 2, .pointqty = "1.5", .listprice = "0"});
    addPage("P", "0001", "頁", {"H", "D", "C", "T", "P3", "P1", "HP"});
    // Must follow the order of the codes on the page above, since a tile is found by its place
    // there.
    const std::map<std::string, int> tileOf = {{"H", 1},  {"D", 2},  {"C", 3}, {"T", 4},
                                               {"P3", 5}, {"P1", 6}, {"HP", 7}};
    // A tax of 5% on 101 is 5.05, rounded to 5, so the three-part total is 106. The shop's own
    // rate counts only with the flag "!": 200 then carries 20 of tax, while flag "1" leaves it at
    // 10.
    const std::vector<TotalCase> cases = {
        {"no lines", {}, {}, "0", "0", "0", "0", "0"},
        {"3 x 33.5 rounds to 101",
         {{marks::tax_type, "1"}},
         {{"H", "3"}},
         "1",
         "0",
         "101",
         "0",
         "101"},
        {"a discount line rounds away from zero",
         {{marks::tax_type, "1"}},
         {{"D", "1"}},
         "1",
         "0",
         "-101",
         "0",
         "-101"},
        {"three-part at 5%", {{marks::tax_type, "0"}}, {{"C", "1"}}, "1", "0", "101", "5", "106"},
        {"two-part", {{marks::tax_type, "1"}}, {{"C", "1"}}, "1", "0", "101", "0", "101"},
        {"zero tax", {{marks::tax_type, "2"}}, {{"C", "1"}}, "1", "0", "101", "0", "101"},
        {"the shop's own rate",
         {{marks::custom_tax_flag, "!"}, {marks::tax_rate, "10"}},
         {{"T", "1"}},
         "1",
         "0",
         "200",
         "20",
         "220"},
        {"another flag keeps 5%",
         {{marks::custom_tax_flag, "1"}, {marks::tax_rate, "10"}},
         {{"T", "1"}},
         "1",
         "0",
         "200",
         "10",
         "210"},
        {"deduct points", {}, {{"P3", "3"}, {"P1", "3"}}, "2", "-6", "0", "0", "0"},
        {"points rounded line by line", {}, {{"HP", "1"}, {"HP", "1"}}, "2", "4", "0", "0", "0"},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetSettingsStrings();
        for (const auto& [at, value] : c.settings)
            set(at, value);
        open();
        for (const auto& [code, qty] : c.lines) {
            touchTile(tileOf.at(code));
            // A touch makes the new line the current one, so this sets the quantity of the line
            // just added. It goes past the widgets, which is why calctotal is called by hand
            // afterwards.
            form->lines().setValue("tradeqty", *db::Decimal::parse(qty));
        }
        form->calctotal();
        EXPECT_EQ(box("Stextbox8"), QString::fromLatin1(c.count));
        EXPECT_EQ(box("Stextbox9"), QString::fromLatin1(c.points));
        EXPECT_EQ(box("Getkey6"), QString::fromLatin1(c.amount));
        EXPECT_EQ(box("Getkey7"), QString::fromLatin1(c.tax));
        EXPECT_EQ(box("Stextbox3"), QString::fromLatin1(c.total));
        db::View& h = form->header();
        // The header must hold the same figures as the boxes, as it is the header that describes
        // the sale.
        EXPECT_EQ(decimalText(h, "amount", 0), c.amount);
        EXPECT_EQ(decimalText(h, "tax", 0), c.tax);
        EXPECT_EQ(decimalText(h, "tamount", 0), c.total);
        EXPECT_EQ(decimalText(h, "addpoint", 0), c.points);
        form.reset();
    }
}

// Points typed by hand replace the calculated ones in the header, but only until calctotal runs
// again and sums the remaining lines.
TEST_P(Counter, DeletedLinesCountNowhereAndTypedPointsStayUntilTheNextChange)
{
    addGoods(
        {.goodno = "G1", .goodname = "可樂", .pointtype = 2, .pointqty = "1", .listprice = "20"});
    addPage("P1", "0001", "頁", {"G1"});
    open();
    touchTile(1);
    touchTile(1);
    auto* points = form->findChild<QLineEdit*>(QStringLiteral("Stextbox9"));
    typeInto(points, QStringLiteral("50"));
    QTest::keyClick(points, Qt::Key_Return);
    EXPECT_EQ(decimalText(form->header(), "addpoint", 0), "50");
    form->lines().moveTo(0);
    // One of two equal lines is left: one point instead of the typed 50, and 20 plus 1 of tax
    // makes 21.
    form->lines().remove();
    form->calctotal();
    EXPECT_EQ(box("Stextbox8"), QStringLiteral("1"));
    EXPECT_EQ(box("Stextbox9"), QStringLiteral("1"));
    EXPECT_EQ(box("Stextbox3"), QStringLiteral("21"));
}

// --------------------------------------------------------------------------- new sale

TEST_P(Counter, NewSaleDefaults)
{
    auto& g = core::globals();
    // This value leaves the shift of the sale blank, while a real name, as in the last part of the
    // test, is copied into it.
    g._xschno = QStringLiteral("NOSHOW");
    set(marks::operator_not_preset, "1");
    set(marks::einvoice_wizard, "0");
    set(marks::tax_type, "1");
    set(marks::custom_tax_flag, "0");
    set(marks::tax_rate, "  10");
    open();
    EXPECT_EQ(head("schno"), "");
    EXPECT_EQ(head("salesno"), "");
    EXPECT_EQ(head("chkcode"), "") << "no random code without e-invoices";
    EXPECT_EQ(head("tradetime"), "12:00");
    EXPECT_EQ(head("tradedate"), "2024-05-20");
    EXPECT_EQ(decimalText(form->header(), "taxmark", 0), "2");
    // The rate of 10 is set, but the flag is "0", so the sale keeps 5%. With the flag "!" further
    // down, the same setting gives 10.
    EXPECT_EQ(decimalText(form->header(), "taxrate", 0), "5");
    EXPECT_EQ(box("Getkey11"), QStringLiteral("二聯"));
    EXPECT_EQ(box("Stextbox5"), QStringLiteral("卡號查詢"));
    EXPECT_EQ(form->pcondflag(), framework::kAdding);
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("Fpointer1"))->isEnabled());
    EXPECT_EQ(form->decision().receipt, 1);
    EXPECT_EQ(form->ppttype, 0);
    EXPECT_EQ(form->header().rowCount(), 1) << "the header view holds the open sale only";
    EXPECT_EQ(box("Getkey18"), QString()) << "no roll in use";
    form.reset();

    // The next number of the roll in use, on the track of the sale's tax kind.
    store->conn->exec("INSERT INTO recpseq (tradeno, rphead3, rphead2, init3, final3, nowcount3, "
                      "init2, final2, nowcount2, rfixmark) VALUES ('R00001', 'AB', 'CD', "
                      "'00000001', '00000050', '00000006', '00000001', '00000050', '00000010', 0)");
    set(marks::invoice_serial, "R00001");
    open();
    // The two-part track stands at 00000010 and the three-part track at 00000006. The box shows
    // the number after, each with the head of its own track.
    EXPECT_EQ(box("Getkey18"), QStringLiteral("CD00000011")) << "two-part sale";
    form.reset();
    set(marks::tax_type, "0");
    open();
    EXPECT_EQ(box("Getkey18"), QStringLiteral("AB00000007")) << "three-part sale";
    form.reset();

    // The second half turns the switches round: shift and operator are filled in, the e-invoice
    // code has four characters, and the shop's own tax rate applies.
    g._xschno = QStringLiteral("早班");
    set(marks::operator_not_preset, "0");
    set(marks::einvoice_wizard, "1");
    set(marks::tax_type, "2");
    set(marks::custom_tax_flag, "!");
    set(marks::chip_card_wizard, "1");
    set(marks::counter_card_machine, "0");
    open();
    EXPECT_EQ(head("schno"), "早班");
    EXPECT_EQ(head("salesno"), "U01");
    EXPECT_EQ(QString::fromStdString(head("chkcode")).size(), 4);
    EXPECT_TRUE(QString::fromStdString(head("chkcode")).toInt() >= 0);
    EXPECT_EQ(decimalText(form->header(), "taxmark", 0), "3");
    EXPECT_EQ(box("Getkey18"), QStringLiteral("CD00000011")) << "zero tax: the two-part track";
    EXPECT_EQ(decimalText(form->header(), "taxrate", 0), "10");
    EXPECT_EQ(box("Getkey19"), QStringLiteral("0"));
}

struct DatingCase {
    const char* name;
    // One value for two settings: the rule works only when the wizard and the switch are both on,
    // and the test always sets them alike.
    const char* overnight; // wizard and on
    const char* mode;
    const char* boundary;
    const char* loginDate; // login_business_date
    QTime at;
    int dayShift; // against the system date; 99: the login date
};

// In mode 1 the hours up to and including the boundary belong to the day before; in mode 0 those
// from the boundary on belong to the next day. So 06:00 still counts as yesterday and 06:01 as
// today, while 21:59 is today and 22:00 already tomorrow.
TEST_P(Counter, TheDatingRuleIncludesBothBoundaries)
{
    // Months away from the clock's date, so it cannot be mistaken for a date shifted by one day.
    const QDate login(2024, 1, 2);
    core::globals()._xtodayudf = login;
    // With the overnight rule on, a time outside its hours gives the system date even if the login
    // date is switched on. The login date is used only when the rule is off. The boundary " 6:00"
    // is not accepted as a time, so 02:00 stays on the same day.
    const std::vector<DatingCase> cases = {
        {"02:30 before a 06:00 boundary", "1", "1", "06:00", "0", {2, 30}, -1},
        {"at 06:00", "1", "1", "06:00", "0", {6, 0}, -1},
        {"06:01", "1", "1", "06:00", "0", {6, 1}, 0},
        {"00:00", "1", "1", "06:00", "0", {0, 0}, -1},
        {"at 22:00", "1", "0", "22:00", "0", {22, 0}, 1},
        {"23:59", "1", "0", "22:00", "0", {23, 59}, 1},
        {"21:59", "1", "0", "22:00", "0", {21, 59}, 0},
        {"outside the hours beats the login date", "1", "1", "06:00", "1", {12, 0}, 0},
        {"the login date without the overnight rule", "0", "1", "06:00", "1", {2, 0}, 99},
        {"a boundary with a blank is no rule", "1", "1", " 6:00", "0", {2, 0}, 0},
    };
    for (const DatingCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::overnight_wizard, c.overnight);
        set(marks::overnight_on, c.overnight);
        set(marks::overnight_mode, c.mode);
        set(marks::overnight_time, c.boundary);
        set(marks::login_business_date, c.loginDate);
        // The form takes date and time when the sale starts, so the clock must be set before
        // open().
        setClock({kNoon.date(), c.at});
        open();
        const QDate want = c.dayShift == 99 ? login : kNoon.date().addDays(c.dayShift);
        EXPECT_EQ(head("tradedate"), want.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
        // Only the date is shifted; the time of the sale stays the clock's.
        EXPECT_EQ(head("tradetime"), c.at.toString(QStringLiteral("HH:mm")).toStdString());
        form.reset();
    }
}

struct PreviewCase {
    const char* name;
    const char* mode;
    const char* prefix;
    const char* dateType;
    // Goes into the global _xtoday, from which the period in the number is made; the clock is not
    // changed for it.
    QDate business;
    std::vector<std::string> setup;
    std::string shown;
};

// The bill number on the screen is only a forecast. Both counter tables are read before and after
// opening and must be equal.
TEST_P(Counter, BillNumberPreviewPerModeTakesNothing)
{
    // For 20 May 2024 the daily number holds the ROC year 2024 - 1911 = 113, then 0520 and a
    // two-digit count. The monthly one has the prefix, two digits of the year, the month and four
    // digits: B, 13, 12, 0001, or 24 for the common era. The daily number leaves the prefix out,
    // and stored monthly numbers do not contain it.
    const std::vector<PreviewCase> cases = {
        {"serial",
         "0",
         "A",
         "0",
         {2024, 5, 20},
         {"INSERT INTO seqno (outseqno) VALUES ('A00041')"},
         "A00042"},
        {"serial without a counter row", "0", "A", "0", {2024, 5, 20}, {}, "A00001"},
        {"first bill of a day", "2", "A", "0", {2024, 5, 20}, {}, "0113052001"},
        {"daily",
         "2",
         "A",
         "0",
         {2024, 5, 20},
         {"INSERT INTO oseqno (seqno) VALUES ('0113052007')",
          "INSERT INTO oseqno (seqno) VALUES ('0113051930')"},
         "0113052008"},
        {"monthly, ROC year", "3", "B", "0", {2024, 12, 3}, {}, "B13120001"},
        {"monthly, common era",
         "3",
         "B",
         "1",
         {2024, 12, 3},
         {"INSERT INTO oseqno (seqno) VALUES ('24120041')"},
         "B24120042"},
        {"typed numbers", "1", "A", "0", {2024, 5, 20}, {}, ""},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A row left by an earlier case would raise the number expected in the next one.
        store->conn->exec("DELETE FROM seqno");
        store->conn->exec("DELETE FROM oseqno");
        for (const std::string& sql : c.setup)
            store->conn->exec(sql);
        set(marks::sale_no_mode, c.mode);
        set(marks::sale_no_prefix, c.prefix);
        set(marks::date_type, c.dateType);
        core::globals()._xtoday = c.business;
        const auto before = store->column("SELECT outseqno FROM seqno");
        // Sorted, so that the comparison after opening does not depend on the order in which the
        // engine returns the rows.
        const auto beforePeriods = store->column("SELECT seqno FROM oseqno ORDER BY seqno");
        open();
        EXPECT_EQ(head("tradeno"), c.shown);
        EXPECT_EQ(box("Fgetkey1").toStdString(), c.shown);
        EXPECT_EQ(store->column("SELECT outseqno FROM seqno"), before);
        EXPECT_EQ(store->column("SELECT seqno FROM oseqno ORDER BY seqno"), beforePeriods);
        form.reset();
    }
}

// --------------------------------------------------------------------------- exit

TEST_P(Counter, TheExitDiscardsTheSale)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "頁", {"G1"});
    store->conn->exec("INSERT INTO seqno (outseqno) VALUES ('A00041')");
    open();
    touchTile(1);
    touchTile(1);
    touchTile(1);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->QDialog::result(), 0) << "escape does not leave";
    press("Shape1");
    EXPECT_EQ(form->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(form->lines().rowCount(), 0);
    EXPECT_EQ(store->column("SELECT count(*) FROM outp"), std::vector<std::string>{"0"});
    EXPECT_EQ(store->column("SELECT count(*) FROM opitem"), std::vector<std::string>{"0"});
    // The sale was shown with the number after A00041, but as it was never saved, the counter has
    // not moved.
    EXPECT_EQ(store->column("SELECT outseqno FROM seqno"), std::vector<std::string>{"A00041"});
}

// --------------------------------------------------------------------------- screenshots

TEST_P(Counter, ScreenshotsAtTheThreeLayouts)
{
    // Runs on one engine only, since the pictures would not differ by storage.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    addGoods({.goodno = "G1",
              .goodname = "可口可樂易開罐",
              .pointtype = 2,
              .pointqty = "1",
              .listprice = "25"});
    addGoods({.goodno = "G2", .goodname = "美式咖啡", .listprice = "60"});
    addGoods({.goodno = "G3",
              .goodname = "特級阿薩姆紅茶大杯",
              .pointtype = 3,
              .pointqty = "5",
              .listprice = "120"});
    std::vector<std::string> codes;
    codes.reserve(20);
    // Fills twenty tiles by turns with an adding goods, one without points and a deducting one
    // with a long name, so that each picture shows all three.
    for (int i = 0; i < 20; ++i)
        codes.emplace_back(i % 3 == 0 ? "G1" : i % 3 == 1 ? "G2" : "G3");
    addPage("P1", "0001", "飲料", codes);
    addPage("P2", "0002", "熱飲", {"G2"});
    addPage("P3", "0003", "茶類", {"G3"});
    open();
    touchTile(1);
    touchTile(2);
    touchTile(3);
    // One picture for each layout; the lambda brings the form to the size before it is taken.
    EXPECT_EQ(framework::takeShots(form.get(), QStringLiteral("output4"),
                                   [this](int w, int h) { form->applyLayout(w, h); }),
              3);
}

// --------------------------------------------------------------------------- English

// In English every caption of the counter's keys and labels is English, the two that stayed
// Chinese included, and fits its control at the three layouts.
TEST_P(Counter, EnglishCaptionsAreEnglishAndFit)
{
    set(marks::english_ui, "!");
    // These switches bring up keys that are hidden in a fresh installation, Scmdbtn3 among them;
    // hidden controls are skipped by the checks below.
    for (const core::MarkPos at : {marks::point_balance_by, marks::commission_wizard,
                                   marks::booking_wizard, marks::prepaid_wizard})
        core::setMark(at, QStringLiteral("1"));
    open();
    struct Named {
        const char* control;
        const core::Message* caption;
        const char* english;
    };
    // Named one by one with their exact wording, so that a wrong English text is caught too and
    // not only a Chinese one.
    const Named named[] = {{"Scmdbtn3", &counter::msg::keyPointsDetail, "Point details"},
                           {"Slabel40", &counter::msg::lblInvoicePrint, "Invoice"}};
    // Code units from 0x2E80 up take in the CJK characters and their full-width punctuation. One
    // such character is enough to count the caption as Chinese.
    const auto chinese = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    };
    // Both lists are filled across all layouts and compared once at the end, so a single run names
    // every caption that fails.
    std::vector<captions::Cut> cuts;
    QStringList stayChinese;
    for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
        SCOPED_TRACE(layout.width);
        form->applyLayout(layout.width, layout.height);
        // Lets the pending layout events run first, so that the captions are measured at their new
        // size.
        QApplication::processEvents();
        for (const Named& n : named) {
            auto* w = form->findChild<QWidget*>(QString::fromLatin1(n.control));
            ASSERT_NE(w, nullptr) << n.control;
            EXPECT_TRUE(w->isVisibleTo(form.get())) << n.control;
            // The named controls are of two kinds, and both casts give null for the other kind. A
            // control added to the list must therefore be a label or a button.
            const QString shown = qobject_cast<QLabel*>(w)
                                      ? qobject_cast<QLabel*>(w)->text()
                                      : qobject_cast<QAbstractButton*>(w)->text();
            EXPECT_EQ(shown, QString::fromLatin1(n.english)) << n.control;
            // Checks the message itself as well, which tells a wrong translation from a control
            // that did not take it over.
            EXPECT_EQ(core::text(*n.caption), QString::fromLatin1(n.english)) << n.control;
        }
        for (const QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(form.get()) && chinese(b->text()))
                stayChinese << b->objectName() + u'=' + b->text();
        for (const QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisibleTo(form.get()) && chinese(l->text()))
                stayChinese << l->objectName() + u'=' + l->text();
        captions::checkCaptions(*form, QStringLiteral("output4 %1").arg(layout.width), cuts);
    }
    // The same caption is usually found again at each layout, and the report should name it once.
    stayChinese.removeDuplicates();
    // Compared as joined text instead of a count, so that a failure prints the control names with
    // their captions.
    EXPECT_EQ(stayChinese.join(u' '), QString());
    EXPECT_EQ(captions::report(cuts), QString());
    framework::takeShots(form.get(), QStringLiteral("output4-english"),
                         [this](int w, int h) { form->applyLayout(w, h); });
    set(marks::english_ui, "0");
}

// TEST_P bodies run only once their suite is instantiated; GetParam() then gives the engine of the
// current run.
MEMBERPOS_BOTH_ENGINES(Counter);

} // namespace
} // namespace memberpos::test
