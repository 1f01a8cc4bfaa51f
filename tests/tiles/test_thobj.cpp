// The promotion tile driven through the test counter on both engines: stop-sale periods
// by the business date, combination barcodes, discount items, quantity breaks, the
// member's own and last prices, timed promotions with the lowest price allowed and their
// weekday refusals, quantity promotions through the add-on picker, component lines and
// their numbers; then the totals, the pole display of each layout, the second screen, the
// marked goods' key and the goods photo.
#include "promo_fixture.h"

#include "core/runtime_options.h"
#include "framework/screenshots.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "support/ptypair.h"
#include "support/scalesim.h"

#include <QLabel>

namespace memberpos::test {
namespace {

using tiles::TileClass;
namespace tm = tiles::marks;

// Cases here are built from three steps: base() puts the marks into a known state, rows and marks
// are added for the case, and host() opens a counter with the promotion tiles chosen. The store,
// the message log and the form drivers are shared by all hosts of one test.
class Thobj : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // A skip or fatal failure in the parent's SetUp returns from that function alone, so it
        // has to be asked for here; otherwise base() would go on with a fixture that was not fully
        // set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        base();
    }
    // Every switch of the tile off, prices by the list price, cost from `cost`.
    void base()
    {
        // The reset comes first because the marks set below would be lost under it. The listed
        // marks are then put to "0" explicitly, so the cases do not depend on what the reset
        // leaves in them.
        tiles::resetTileSettings();
        for (core::MarkPos at :
             {tm::thobj_combo, tm::thobj_pricing, tm::thobj_accumulate, tm::thobj_safety,
              tm::thobj_breaks, tm::thobj_components, tm::thobj_timed, tm::thobj_qty_promo,
              tm::thobj_scr2, tm::thobj_scr2_lines, tm::thobj_invoice, tm::thobj_pole,
              tm::thobj_keypad, tm::thobj_scale_on})
            tiles::setTilemark(at, QStringLiteral("0"));
        // These three are the exception to everything being off: with them a touch sells at the
        // list price and takes the cost from the goods row. Cases about member prices change
        // thobj_pricing on top of this.
        tileSet(tm::thobj_wholesale, "1");
        tileSet(tm::tile_std_cost, "1");
        tileSet(tm::thobj_preset, "1");
    }
    // The tables of a case emptied, so each case stands on its own rows.
    void clear() const
    {
        // A case that reads or fills a further table must add it to this list, or its rows stay
        // for the cases that follow in the same test.
        for (const char* t : {"goods", "goodsext", "ctm", "opitem", "endsales", "cgitem", "bom",
                              "bitem", "tile_promotion1", "tile_promotion2"})
            store->conn->exec(std::string("DELETE FROM ") + t);
    }
    // Writes a timed promotion for December 2026 from 9:00 to 18:00, which holds the 10:00 clock
    // of the case table. The caller adds the price or percentage and the weekday marks, and may
    // override any of the usual values.
    void promotion1(const char* goodno, Columns more) const
    {
        Columns c{{"goodno", std::string(goodno)},
                  {"begdate", std::string("2026-12-01")},
                  {"enddate", std::string("2026-12-31")},
                  {"beghour", num("9")},
                  {"begmin", num("0")},
                  {"endhour", num("18")},
                  {"endmin", num("0")}};
        // A column given replaces the usual value.
        for (auto& m : more) {
            // An override is written into the existing entry instead of being appended, because
            // naming a column twice in one INSERT is an error. So {"beghour", 12} replaces the 9,
            // while {"promdis", 90} is not in the list yet and is added.
            auto it =
                std::find_if(c.begin(), c.end(), [&](const auto& x) { return x.first == m.first; });
            if (it != c.end())
                it->second = m.second;
            else
                c.push_back(std::move(m));
        }
        insert("tile_promotion1", c);
    }
    // Each call is a new counter with an empty sale, while the tables, marks and clock stay as the
    // test left them. Marks should therefore be set before the call.
    void host(const std::function<void(tiles::Tilehost&)>& body)
    {
        withHost([&](tiles::Tilehost& h) {
            chooseClass(h, TileClass::Promo);
            body(h);
        });
    }
    // The member is entered before the goods are touched in the cases below, since the price is
    // settled at the touch.
    static void member(tiles::Tilehost& h, const char* code)
    {
        typeBox(h, "fgetkey2", QString::fromUtf8(code));
    }
    // The line has to be selected first, as the button is pressed for the selected line.
    static void deleteFirstLine(tiles::Tilehost& h)
    {
        clickLine(h, 0);
        press(h, "Scmdbtn2");
    }
    // Appends the non-blank remarks to the line text so one string comparison covers both. The
    // number after rem is the row's position counted from 1, not the line's own number, which can
    // differ once lines have been deleted. Remarks of blanks only are left out, so a case without
    // a remark expects plain line text.
    static std::string withRemarks(db::View& v)
    {
        std::string out = linesText(v);
        for (int i = 0; i < v.rowCount(); ++i)
            if (const std::string r = lineText(v, i, "rem");
                !QString::fromStdString(r).trimmed().isEmpty())
                out += " rem" + std::to_string(i + 1) + "=" +
                       QString::fromStdString(r).trimmed().toStdString();
        return out;
    }
};

// Goes through the program's own date format, so the expected messages follow it if it changes.
QString day(int y, int m, int d)
{
    return core::formatDate(QDate(y, m, d));
}

// Table of single situations. Each gives the rows and marks to set up, what the cashier does, the
// resulting lines as text and the exact list of messages. The line text reads number, goods,
// quantity and price, followed by marks such as 促 or Y where a line has them, with lines parted by
// a bar.
TEST_P(Thobj, TheTouchsEdgeCases)
{
    struct Case {
        // The name goes into the trace, so a failure in the shared loop tells which case it
        // belongs to.
        const char* name;
        std::function<void()> setup;
        std::function<void(tiles::Tilehost&)> act;
        std::string lines;
        std::vector<QString> messages;
    };
    // Code and count are captured by value, because the returned action is stored in the table and
    // called long after this helper has returned.
    const auto touches = [](const char* code, int n) {
        return [code, n](tiles::Tilehost& h) {
            for (int i = 0; i < n; ++i)
                touchCode(h, code);
        };
    };
    // The refusal names the stop-sale's own period, so each message is built from the same dates
    // as the endsales row of its case.
    const QString refusedFirst = QStringLiteral("此商品目前於%1~%2停賣狀態,請選擇其它商品")
                                     .arg(day(2026, 12, 30), day(2027, 1, 5));
    const QString refusedLast = QStringLiteral("此商品目前於%1~%2停賣狀態,請選擇其它商品")
                                    .arg(day(2026, 12, 20), day(2026, 12, 30));
    const std::vector<Case> cases = {
        {"a stop-sale on its first day",
         [&] {
             // The clock stands on 2026-12-30, the first day of the period, and the first day is
             // already closed for sale.
             goods("S1", "停賣品", "100");
             insert("endsales", {{"goodno", std::string("S1")},
                                 {"gmark", num("0")},
                                 {"besdate", std::string("2026-12-30")},
                                 {"eesdate", std::string("2027-01-05")}});
         },
         touches("S1", 1),
         "",
         {refusedFirst}},
        {"a stop-sale on its last day",
         [&] {
             // Now the same day is the last of the period, and it still refuses: both ends are
             // inclusive.
             goods("S1", "停賣品", "100");
             insert("endsales", {{"goodno", std::string("S1")},
                                 {"gmark", num("0")},
                                 {"besdate", std::string("2026-12-20")},
                                 {"eesdate", std::string("2026-12-30")}});
         },
         touches("S1", 1),
         "",
         {refusedLast}},
        {"the day after a stop-sale",
         [&] {
             // The period ended the day before, so the row is still there but no longer matters.
             goods("S1", "停賣品", "100");
             insert("endsales", {{"goodno", std::string("S1")},
                                 {"gmark", num("0")},
                                 {"besdate", std::string("2026-12-20")},
                                 {"eesdate", std::string("2026-12-29")}});
         },
         touches("S1", 1),
         "1 S1 1 100",
         {}},
        {"a stop-sale whose sale was resumed",
         [&] {
             // The clock is well inside the period, yet gmark 1 lifts the stop and the goods sell
             // without a message.
             goods("S1", "停賣品", "100");
             insert("endsales", {{"goodno", std::string("S1")},
                                 {"gmark", num("1")},
                                 {"besdate", std::string("2026-12-20")},
                                 {"eesdate", std::string("2027-01-05")}});
         },
         touches("S1", 1),
         "1 S1 1 100",
         {}},
        {"a combination barcode: goods, price and remark parts",
         [&] {
             // Positions count from 1. In XG0100150AB three characters from position 2 give the
             // goods G01, five from position 5 give 00150, a price of 150, and two from position
             // 10 give the remark AB.
             for (auto [at, v] : std::vector<std::pair<core::MarkPos, const char*>>{
                      {tm::thobj_combo, "1"},
                      {tm::thobj_combo_goods, "02"},
                      {tm::thobj_combo_goods_n, "03"},
                      {tm::thobj_combo_price, "05"},
                      {tm::thobj_combo_price_n, "05"},
                      {tm::thobj_combo_rem, "10"},
                      {tm::thobj_combo_rem_n, "02"}})
                 tiles::setTilemark(at, QString::fromLatin1(v));
             // The full code needs a goods row of its own to be touched. Its price of 999 must not
             // reach the line, and neither must the 80 of G01, as the price comes from the
             // barcode.
             goods("XG0100150AB", "組合條碼", "999");
             goods("G01", "組合商品", "80");
         },
         touches("XG0100150AB", 1),
         "1 G01 1 150 rem1=AB",
         {}},
        {"a combination barcode whose goods part matches nothing",
         [&] {
             // The goods part of XZ9900150CD is Z99, which has no row. The whole code is then sold
             // as it stands at its own 999, and the price part 00150 is ignored, but the remark
             // part CD is still taken.
             for (auto [at, v] : std::vector<std::pair<core::MarkPos, const char*>>{
                      {tm::thobj_combo, "1"},
                      {tm::thobj_combo_goods, "02"},
                      {tm::thobj_combo_goods_n, "03"},
                      {tm::thobj_combo_price, "05"},
                      {tm::thobj_combo_price_n, "05"},
                      {tm::thobj_combo_rem, "10"},
                      {tm::thobj_combo_rem_n, "02"}})
                 tiles::setTilemark(at, QString::fromLatin1(v));
             goods("XZ9900150CD", "整碼商品", "999");
         },
         touches("XZ9900150CD", 1),
         "1 XZ9900150CD 1 999 rem1=CD",
         {}},
        {"a combination barcode too short for its remark part has no remark",
         [&] {
             // XG0100120 has nine characters, so the goods part G01 and the price part 00120 are
             // complete while the remark part would start at position 10, past the end. It must
             // come out empty instead of failing.
             for (auto [at, v] : std::vector<std::pair<core::MarkPos, const char*>>{
                      {tm::thobj_combo, "1"},
                      {tm::thobj_combo_goods, "02"},
                      {tm::thobj_combo_goods_n, "03"},
                      {tm::thobj_combo_price, "05"},
                      {tm::thobj_combo_price_n, "05"},
                      {tm::thobj_combo_rem, "10"},
                      {tm::thobj_combo_rem_n, "02"}})
                 tiles::setTilemark(at, QString::fromLatin1(v));
             goods("XG0100120", "短條碼", "999");
             goods("G01", "組合商品", "80");
         },
         touches("XG0100120", 1),
         "1 G01 1 120",
         {}},
        {"a discount item keeps its negative price",
         [&] {
             // The member of level 1 would normally get listprice1, here 10. For goods of the kind
             // 折扣券 that step must be passed over, or a discount of 50 would turn into a charge of
             // 10.
             goods("D1", "折扣", "-50",
                   {{"kindno", std::string("折扣券")}, {"listprice1", num("10")}});
             addMember("M1", 1);
             tileSet(tm::thobj_pricing, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "D1");
         },
         "1 D1 1 -50",
         {}},
        {"a quantity of 5 under breaks 10/90 and 20/80",
         [&] {
             // The maxqty columns are ceilings, not starting quantities: 5 lies within the first
             // ceiling of 10 and so already gets 90. Accumulating must be on, because the break
             // looks at the quantity of one line and five touches would otherwise make five lines
             // of 1.
             goods("B1", "量販", "100",
                   {{"maxqty1", num("10")},
                    {"mprice1", num("90")},
                    {"maxqty2", num("20")},
                    {"mprice2", num("80")}});
             tileSet(tm::thobj_accumulate, "1");
             tileSet(tm::thobj_breaks, "1");
         },
         touches("B1", 5),
         "1 B1 5 90",
         {}},
        {"a quantity of 15 under breaks 10/90 and 20/80",
         [&] {
             // 15 is over the first ceiling of 10 and within the second of 20, which gives 80.
             goods("B1", "量販", "100",
                   {{"maxqty1", num("10")},
                    {"mprice1", num("90")},
                    {"maxqty2", num("20")},
                    {"mprice2", num("80")}});
             tileSet(tm::thobj_accumulate, "1");
             tileSet(tm::thobj_breaks, "1");
         },
         touches("B1", 15),
         "1 B1 15 80",
         {}},
        {"a quantity of 25 under breaks 10/90 and 20/80",
         [&] {
             // 25 is over the last ceiling that is set. The price stays at the last break's 80 and
             // does not go back to the list price of 100.
             goods("B1", "量販", "100",
                   {{"maxqty1", num("10")},
                    {"mprice1", num("90")},
                    {"maxqty2", num("20")},
                    {"mprice2", num("80")}});
             tileSet(tm::thobj_accumulate, "1");
             tileSet(tm::thobj_breaks, "1");
         },
         touches("B1", 25),
         "1 B1 25 80",
         {}},
        {"all ceilings 0 price at the list price whatever the method gave",
         [&] {
             // The member's price would be 70. With the breaks switched on and no ceiling given,
             // the list price of 100 overrides it, so switching breaks on also affects goods that
             // have none.
             goods("B2", "無量販", "100", {{"listprice1", num("70")}});
             addMember("M1", 1);
             tileSet(tm::thobj_pricing, "1");
             tileSet(tm::thobj_breaks, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "B2");
         },
         "1 B2 1 100",
         {}},
        {"a member of level 7 pays the goods' seventh wholesale price",
         [&] {
             // All nine prices differ, so the 97 can only come from listprice7 and a column off by
             // one would show at once.
             goods("W1", "九級價", "100",
                   {{"listprice1", num("91")},
                    {"listprice2", num("92")},
                    {"listprice3", num("93")},
                    {"listprice4", num("94")},
                    {"listprice5", num("95")},
                    {"listprice6", num("96")},
                    {"listprice7", num("97")},
                    {"listprice8", num("98")},
                    {"listprice9", num("99")}});
             addMember("M7", 7);
             tileSet(tm::thobj_pricing, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M7");
             touchCode(h, "W1");
         },
         "1 W1 1 97",
         {}},
        {"a timed promotion of 90 % turns 200 into 180",
         [&] {
             // Ninety is the percentage still paid, not the reduction: 200 times 0.9 is 180. The
             // line gets the mark 促.
             goods("P1", "促銷品", "200");
             promotion1("P1", {{"promdis", num("90")}});
             tileSet(tm::thobj_timed, "1");
         },
         touches("P1", 1),
         "1 P1 1 180 促",
         {}},
        {"a timed promotion outside its hours changes nothing",
         [&] {
             // The date is within the period but 10:00 is before 12:00, so the price stays at 200
             // and the line has no 促.
             goods("P1", "促銷品", "200");
             promotion1("P1",
                        {{"promdis", num("90")}, {"beghour", num("12")}, {"endhour", num("13")}});
             tileSet(tm::thobj_timed, "1");
         },
         touches("P1", 1),
         "1 P1 1 200",
         {}},
        {"a preset price of 120 is kept against a promotion of 150",
         [&] {
             // The member's price of 120 is already below the promotion's 150. The lower one
             // stays, and without 促, since the promotion did not set it.
             goods("P2", "會員價", "300", {{"listprice1", num("120")}});
             promotion1("P2", {{"promprice", num("150")}});
             addMember("M1", 1);
             tileSet(tm::thobj_pricing, "1");
             tileSet(tm::thobj_timed, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "P2");
         },
         "1 P2 1 120",
         {}},
        {"a preset of 200 with a limit of 160 and a promotion of 150 gives 160",
         [&] {
             // The promotion's 150 beats the preset 200 but lies under the limit, so the price is
             // raised to 160. The limit is applied after the promotion; the other way round 150
             // would remain.
             goods("P3", "底價品", "300", {{"listprice1", num("200")}, {"limitprice", num("160")}});
             promotion1("P3", {{"promprice", num("150")}});
             addMember("M1", 1);
             tileSet(tm::thobj_pricing, "1");
             tileSet(tm::thobj_timed, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "P3");
         },
         "1 P3 1 160",
         {}},
        {"a preset below the limit without a promotion takes the limit",
         [&] {
             // The limit does not need a promotion to take effect: the member's own 140 is raised
             // to 160 as well.
             goods("P3", "底價品", "300", {{"listprice1", num("140")}, {"limitprice", num("160")}});
             addMember("M1", 1);
             tileSet(tm::thobj_pricing, "1");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "P3");
         },
         "1 P3 1 160",
         {}},
        {"a timed promotion of Mondays with day10 refuses a Wednesday",
         [&] {
             // 2026-12-30 is a Wednesday and only day1, Monday, is marked. With day10 set the
             // goods are not sold at the normal price on other days but refused, and no line is
             // left behind.
             goods("P4", "限時品", "200");
             promotion1("P4", {{"day1", num("1")}, {"day10", num("1")}, {"promdis", num("90")}});
             tileSet(tm::thobj_timed, "1");
         },
         touches("P4", 1),
         "",
         {QStringLiteral("此商品為限時促銷")}},
        {"a day10 refusal takes back the raise of a line sold on Monday",
         [&] {
             // The promotion has neither price nor percentage, so the price stays 200 and only the
             // weekday rule is at work. Accumulating makes the second touch raise the first line
             // instead of adding one.
             goods("P5", "限時品", "200");
             promotion1("P5", {{"day1", num("1")}, {"day10", num("1")}});
             tileSet(tm::thobj_timed, "1");
             tileSet(tm::thobj_accumulate, "1");
         },
         [&](tiles::Tilehost& h) {
             // The clock is moved to Monday for a permitted sale and then to Wednesday. The second
             // touch brings the line to 2 and the refusal takes it back to 1; it must not delete
             // the line, which holds the unit sold on Monday.
             setNow(QDateTime(QDate(2026, 12, 28), QTime(10, 0)));
             touchCode(h, "P5");
             setNow(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
             touchCode(h, "P5");
         },
         "1 P5 1 200",
         {QStringLiteral("此商品為限時促銷")}},
        {"a quantity promotion of 3 opens the picker at the third unit, twice in six",
         [&] {
             // Accumulating is off, so each touch is a line of its own. Three Q1 lines earn one A1
             // at 10, and all four get a Y. Lines with Y are used up for counting: the second
             // picker needs three new units, and six touches make eight lines.
             goods("Q1", "主商品", "50");
             goods("A1", "加購品", "30", {{"cost", num("12")}});
             insert("tile_promotion2", {{"goodno", std::string("Q1")},
                                        {"goodno2", std::string("A1")},
                                        {"tradeqty", num("3")},
                                        {"tradeqty2", num("1")},
                                        {"begdate", std::string("2026-12-01")},
                                        {"enddate", std::string("2026-12-31")},
                                        {"beghour", num("0")},
                                        {"endhour", num("23")},
                                        {"endmin", num("59")},
                                        {"promprice", num("10")}});
             tileSet(tm::thobj_qty_promo, "1");
             // The driver takes one add-on every time the picker opens, here twice.
             answerAddon(1);
         },
         touches("Q1", 6),
         "1 Q1 1 50 Y | 2 Q1 1 50 Y | 3 Q1 1 50 Y | 4 A1 1 10 促 Y | 5 Q1 1 50 Y | 6 Q1 1 50 Y | "
         "7 Q1 1 50 Y | 8 A1 1 10 促 Y",
         {}},
        {"component lines take their key as number, the next line after the highest",
         [&] {
             goods("K1", "單品", "10");
             goods("S9", "套組", "100", {{"cobmk", num("1")}});
             goods("C1", "零件一", "5", {{"cost", num("2")}});
             goods("C2", "零件二", "6");
             insert("bom", {{"prodno", std::string("S9")}});
             // The components are inserted in the wrong order on purpose of the check: line_no
             // decides, so C1 with 1 comes before C2. The price of both is 0, as the set's 100
             // covers them, and the quantity of 2 comes from bomqty.
             insert("bitem", {{"prodno", std::string("S9")},
                              {"goodno", std::string("C2")},
                              {"bomqty", num("1")},
                              {"line_no", num("2")}});
             insert("bitem", {{"prodno", std::string("S9")},
                              {"goodno", std::string("C1")},
                              {"bomqty", num("2")},
                              {"line_no", num("1")}});
             tileSet(tm::thobj_components, "1");
         },
         [](tiles::Tilehost& h) {
             touchCode(h, "K1");
             touchCode(h, "K1");
             deleteFirstLine(h);
             touchCode(h, "S9");
             touchCode(h, "K1");
         },
         "1 K1 1 10 | 2 S9 1 100 | 4 C1 2 0 附 2.00 | 5 C2 1 0 附 1.00 | 6 K1 1 10",
         {}},
        {"component lists only with the product-variant code 001",
         [&] {
             // The set is complete, with cobmk, a bom row and the mark switched on. The variant
             // code alone keeps the component line away.
             goods("S9", "套組", "100", {{"cobmk", num("1")}});
             goods("C1", "零件一", "5");
             insert("bom", {{"prodno", std::string("S9")}});
             insert("bitem", {{"prodno", std::string("S9")},
                              {"goodno", std::string("C1")},
                              {"bomqty", num("2")},
                              {"line_no", num("1")}});
             tileSet(tm::thobj_components, "1");
             tiles::tileHostValues().xsoftverno = QStringLiteral("002");
         },
         touches("S9", 1),
         "1 S9 1 100",
         {}},
        {"a stop mark takes the component lines with the goods line",
         [&] {
             // The refusal comes when the set's lines are already there. Removing only the goods
             // line would leave C1 in the sale without its set, so the expected sale is empty.
             goods("S8", "限時套組", "100", {{"cobmk", num("1")}});
             goods("C1", "零件一", "5");
             insert("bom", {{"prodno", std::string("S8")}});
             insert("bitem", {{"prodno", std::string("S8")},
                              {"goodno", std::string("C1")},
                              {"bomqty", num("2")},
                              {"line_no", num("1")}});
             promotion1("S8", {{"day5", num("1")}, {"day10", num("1")}});
             tileSet(tm::thobj_components, "1");
             tileSet(tm::thobj_timed, "1");
         },
         touches("S8", 1),
         "",
         {QStringLiteral("此商品為限時促銷")}},
        {"the member's own price while it is valid",
         [&] {
             // The end date equals the clock's date and still counts. The member is of level 0, so
             // the 85 can only come from the cgitem row.
             goods("L1", "會員專價", "100");
             addMember("M1", 0);
             insert("cgitem", {{"goodno", std::string("L1")},
                               {"ctmno", std::string("M1")},
                               {"saleprice", num("85")},
                               {"edate", std::string("2026-12-30")}});
             tileSet(tm::thobj_pricing, "4");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "L1");
         },
         "1 L1 1 85",
         {}},
        {"the member's own price past its end date falls back to the list price",
         [&] {
             // One day earlier the end date has passed, and the list price of 100 applies without
             // a message.
             goods("L1", "會員專價", "100");
             addMember("M1", 0);
             insert("cgitem", {{"goodno", std::string("L1")},
                               {"ctmno", std::string("M1")},
                               {"saleprice", num("85")},
                               {"edate", std::string("2026-12-29")}});
             tileSet(tm::thobj_pricing, "4");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "L1");
         },
         "1 L1 1 100",
         {}},
        {"the last price: the newest date, the first line of that date",
         [&] {
             // The newest date has two sales, at 75 and 77, and the first one wins. The older 70
             // shows that the date is looked at before the order of the lines. The trade numbers
             // are made from the price so that each row gets a different one.
             goods("L2", "上次價", "100");
             addMember("M1", 0);
             for (auto [date, price] : std::vector<std::pair<const char*, const char*>>{
                      {"2026-11-01", "70"}, {"2026-12-01", "75"}, {"2026-12-01", "77"}})
                 insert("opitem", {{"tradeno", std::string("T") + price},
                                   {"ctmno", std::string("M1")},
                                   {"goodno", std::string("L2")},
                                   {"tradedate", std::string(date)},
                                   {"saleprice", num(price)}});
             tileSet(tm::thobj_pricing, "5");
         },
         [](tiles::Tilehost& h) {
             member(h, "M1");
             touchCode(h, "L2");
         },
         "1 L2 1 75",
         {}},
        {"stock falling below the safety stock warns and sells",
         [&] {
             // 5 in stock less the 1 sold leaves 4, under the safety stock of 5. The message names
             // the stock after the sale, and it is a warning only: the line is made all the same.
             goods("W1", "庫存品", "100", {{"quantity", num("5")}, {"safeqty", num("5")}});
             tileSet(tm::thobj_safety, "1");
         },
         touches("W1", 1),
         "1 W1 1 100",
         {QStringLiteral("注意!銷售後庫存量: 4.00 將小於安全庫存")}},
        {"goods not found",
         [&] { goods("N1", "將刪除", "100"); },
         [&](tiles::Tilehost& h) {
             // The row is removed once the counter is open, so it is the lookup at the touch that
             // finds nothing.
             store->conn->exec("DELETE FROM goods");
             touchCode(h, "N1");
         },
         "",
         {QStringLiteral("無此貨品,請重新輸入")}},
    };
    // The order of the steps matters: tables and marks are reset first, then the case's setup
    // changes them, and the host is opened last. Setting up before base() would lose the case's
    // marks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        base();
        // A picker driver left over from an earlier case could answer a form that this case does
        // not expect to open.
        drivers.clear();
        addonSeen.clear();
        // The clock is put back each time because the Monday case moves it.
        setNow(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
        c.setup();
        // The message log runs on through the whole test, so only the entries after this point
        // belong to the case.
        const std::size_t before = messages->shown().size();
        host([&](tiles::Tilehost& h) {
            c.act(h);
            // The lines belong to the host's sale and have to be read before the lambda returns.
            EXPECT_EQ(withRemarks(h.sale().lines()), c.lines);
        });
        std::vector<QString> said;
        for (std::size_t i = before; i < messages->shown().size(); ++i)
            said.push_back(messages->shown()[i].text);
        // Comparing the whole list also catches a message that should not have appeared, as cases
        // without one expect an empty list.
        EXPECT_EQ(said, c.messages);
    }
}

TEST_P(Thobj, TheAddOnPickerGetsTheTouchsValuesAndItsAnswerMakesTheLine)
{
    goods("Q1", "主商品", "50");
    goods("A1", "加購品", "40", {{"cost", num("12")}});
    // Every two Q1 earn one A1 at half price, which is 20 from its list price of 40.
    insert("tile_promotion2", {{"goodno", std::string("Q1")},
                               {"goodno2", std::string("A1")},
                               {"tradeqty", num("2")},
                               {"tradeqty2", num("1")},
                               {"begdate", std::string("2026-12-01")},
                               {"enddate", std::string("2026-12-31")},
                               {"beghour", num("0")},
                               {"endhour", num("23")},
                               {"endmin", num("59")},
                               {"promdis", num("50")}});
    tileSet(tm::thobj_qty_promo, "1");
    tileSet(tm::thobj_accumulate, "1");
    // Four units on one line earn two add-ons: two taken at half price.
    answerAddon(2);
    // First run: the picker is asked for two where one is earned. It opens at the second touch,
    // when the line reaches the quantity of 2.
    host([&](tiles::Tilehost& h) {
        for (int i = 0; i < 2; ++i)
            touchCode(h, "Q1");
        // The first grant came at the second unit; its "Y" keeps the raised line from
        // counting again.
        ASSERT_EQ(addonSeen.size(), 1u);
        // What the picker was handed: names, cost and list price of the add-on from its goods row,
        // 2 units sold, and the promotion's pair of 2 and 1. From these the maximum is 1, which is
        // also the quantity proposed.
        const tiles::GetitemgVars& v = addonSeen.front();
        EXPECT_EQ(v.lcMgoodname, QStringLiteral("主商品"));
        EXPECT_EQ(v.lcRet_goodno, QStringLiteral("A1"));
        EXPECT_EQ(v.lcRet_goodname, QStringLiteral("加購品"));
        EXPECT_EQ(v.lnRet_gcost.toString(), "12");
        EXPECT_EQ(v.lnRet_listprice.toString(), "40");
        EXPECT_EQ(v.lnTot_tsqty.toString(), "2");
        EXPECT_EQ(v.lnSelqty.toString(), "2");
        EXPECT_EQ(v.lnSelqty2.toString(), "1");
        EXPECT_EQ(v.lnMaxqty.toString(), "1");
        EXPECT_EQ(v.lnRet_gqty.toString(), "1");
        EXPECT_EQ(v.lnRet_ok, 0);
        // Two asked for, one earned: the picker refused it and was left by 取消.
        EXPECT_EQ(linesText(h.sale().lines()), "1 Q1 2 50");
        EXPECT_EQ(shown().back(), QStringLiteral("加購數量不可超過 1"));
    });
    // Second run in a new sale, now with a quantity the picker accepts.
    answerAddon(1);
    host([&](tiles::Tilehost& h) {
        touchCode(h, "Q1");
        touchCode(h, "Q1");
        db::View& lines = h.sale().lines();
        // Both lines get a Y this time, unlike the refused run, where the Q1 line stayed unmarked.
        // The add-on keeps its own cost of 12 although its price was halved.
        EXPECT_EQ(linesText(lines), "1 Q1 2 50 Y | 2 A1 1 20 促 Y");
        EXPECT_EQ(lineNumber(lines, 1, "cost"), "12.00");
        EXPECT_EQ(box(h, "stextbox8"), QStringLiteral("2"));
        // Two Q1 at 50 and one A1 at 20 make 120 before tax.
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("120"));
    });
}

// Two goods of 100, one of them marked tax-free, are sold under each setting. With the switch at
// "0" the mark is not looked at, and 5 per cent of 200 is 10. With "!" only T1 is taxable, which
// gives 5 and a total of 205. For the kind 二聯 no tax is added on top, though taxamount is still
// 200.
TEST_P(Thobj, TotalsTakeTheTaxFromTheInvoiceSwitchAndTheHeadersRate)
{
    goods("T1", "應稅品", "100");
    goods("T2", "免稅品", "100", {{"notaxmk", num("1")}});
    struct Case {
        const char* invoice;
        const char* taxKind;
        const char* taxamount;
        const char* tax;
        const char* total;
    };
    // The header's rate is the system's (5 % in a fresh installation).
    const Case cases[] = {
        {"0", "三聯", "200", "10", "210"},
        {"!", "三聯", "100", "5", "205"},
        {"0", "二聯", "200", "0", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.invoice) + c.taxKind);
        tileSet(tm::thobj_invoice, c.invoice);
        host([&](tiles::Tilehost& h) {
            // The tax kind is chosen before the first touch, so both lines are added under it.
            chooseText(h, "getkey11", QString::fromUtf8(c.taxKind));
            touchCode(h, "T1");
            touchCode(h, "T2");
            // stextbox8 shows the sale's 2 as a plain number and stextbox9 the quantity with two
            // decimals. The name in stextbox1 is that of the goods touched last.
            EXPECT_EQ(box(h, "stextbox8"), QStringLiteral("2"));
            EXPECT_EQ(box(h, "stextbox9"), QStringLiteral("2.00"));
            EXPECT_EQ(box(h, "getkey6"), QStringLiteral("200"));
            EXPECT_EQ(h.sale().headerNumber("taxamount").toString(), c.taxamount);
            EXPECT_EQ(box(h, "getkey7"), QString::fromUtf8(c.tax));
            EXPECT_EQ(box(h, "stextbox3"), QString::fromUtf8(c.total));
            EXPECT_EQ(box(h, "stextbox1"), QStringLiteral("免稅品"));
            EXPECT_EQ(box(h, "stextbox2"), QStringLiteral("2"));
        });
    }
}

// The pole display's bytes as text lines of `width` bytes each, the form feed first.
std::vector<std::string> poleLines(const QByteArray& bytes, const std::vector<int>& widths)
{
    // The widths count bytes, not characters: a Chinese character takes two in Big5. Each piece is
    // therefore cut from the raw bytes first and converted afterwards; cutting the converted text
    // would put the borders in the wrong place.
    std::vector<std::string> out;
    // Starts at 1 to pass over the form feed.
    int at = 1;
    for (int w : widths) {
        out.push_back(text::fromBig5(bytes.mid(at, w).toStdString()));
        at += w;
    }
    return out;
}

TEST_P(Thobj, ThePoleDisplayOfEachLayoutAndContent)
{
    goods("E1", "可樂", "35");
    tileSet(tm::thobj_pole, "1");
    // The widths are those of the lines expected on the display and must add up to the bytes sent,
    // less the form feed. They are kept apart from the width mark, since the mark "00" gives lines
    // of 30 and layout 1 can follow a line of 20 with one of 10.
    struct Case {
        const char* layout;
        const char* content;
        const char* width;
        std::vector<int> widths;
        std::vector<std::string> lines;
    };
    // One line of 35: the sale's total with the tax of the default three-part kind is 37.
    const Case cases[] = {
        {"0", "0", "20", {20, 20}, {"可樂  X 1.00      35", "小計:" + std::string(13, ' ') + "37"}},
        {"0",
         "1",
         "00",
         {30, 30},
         {"PRICE:                      35", "TOTAL:                      37"}},
        {"1", "1", "20", {20, 10}, {"PRICE:            35", "TOTAL:  37"}},
        {"2",
         "1",
         "20",
         {40, 20, 20},
         {"PRICE:            35                    ", "                    ",
          "TOTAL:            37"}},
        {"1",
         "0",
         "30",
         {30, 30, 30},
         {"可樂　　　　　　　　　　　　　", "Ｘ　１．００　　　　　　　３５",
          "小計：　　　　　　　　　　３７"}},
    };
    // Each setting sells one E1 at 35; with 5 per cent tax 36.75 is rounded to 37. Content 0 shows
    // the goods' name and quantity, content 1 the words PRICE and TOTAL. The three lines of layout
    // 1 at width 30 use full-width characters, fifteen to a line.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + "/" + c.content);
        tileSet(tm::thobj_pole_layout, c.layout);
        tileSet(tm::thobj_pole_content, c.content);
        tileSet(tm::thobj_pole_width, c.width);
        host([&](tiles::Tilehost& h) {
            touchCode(h, "E1");
            const QByteArray bytes = h.lastPole();
            // Must stop here when nothing was sent, because reading the first byte of an empty
            // array is not allowed.
            ASSERT_FALSE(bytes.isEmpty());
            EXPECT_EQ(bytes.at(0), '\x0C');
            // The sum starts at 1 for the form feed. Checking the total length as well finds
            // surplus bytes, which cutting the lines by width would not notice.
            int total = 1;
            for (int w : c.widths)
                total += w;
            EXPECT_EQ(bytes.size(), total);
            EXPECT_EQ(poleLines(bytes, c.widths), c.lines);
        });
    }
    // The eight-digit display shows the total with disp2_show_total set.
    tileSet(tm::thobj_pole_content, "2");
    tileSet(tm::disp2_show_total, "1");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "E1");
        touchCode(h, "E1");
        // Two at 35 make 70, and with the tax 73.5, shown as 74. This content has no form feed and
        // no padding, only the digits inside the display's control sequences.
        EXPECT_EQ(h.lastPole(), QByteArray("\x1bQA74\r\x1bs2"));
    });
}

TEST_P(Thobj, TheSecondScreenMirrorsTheLinesAndShowsTheSummary)
{
    goods("E1", "可樂", "35");
    goods("E2", "雪碧", "30");
    tileSet(tm::thobj_scr2, "1");
    tileSet(tm::thobj_scr2_lines, "1");
    tileSet(tm::thobj_accumulate, "1");
    // With accumulating on, the third touch raises the first line, so the second screen must
    // change an existing row instead of adding a third.
    host([&](tiles::Tilehost& h) {
        touchCode(h, "E1");
        touchCode(h, "E2");
        touchCode(h, "E1");
        const device::SecondScreen::Shown s = h.secondScreen().read();
        ASSERT_EQ(s.lines.size(), 2u);
        EXPECT_EQ(s.lines[0].first.goodname2, QStringLiteral("可樂"));
        EXPECT_EQ(s.lines[0].first.tradeqty.toString(), "2");
        EXPECT_EQ(s.lines[1].first.goodname2, QStringLiteral("雪碧"));
        // The summary follows the goods touched last, not the last row: 可樂 with 2 at 35. The item
        // count of 3 is units rather than lines, and the amount includes tax: 70 and 30 are 100,
        // with 5 per cent 105.
        EXPECT_EQ(s.summary.line1, QStringLiteral("可樂"));
        EXPECT_EQ(s.summary.line2, QStringLiteral("2.00 X 35.00=70"));
        EXPECT_EQ(s.summary.itemcount, 3);
        EXPECT_EQ(s.summary.tamount.toString(), "105");
        // The second screen stands in for the pole display.
        EXPECT_TRUE(h.lastPole().isEmpty());
    });
    // A line the stop mark takes back again is marked gone on the second screen.
    goods("P4", "限時品", "200");
    // Monday only and day10 again, touched on another weekday, so the line is made and then taken
    // back.
    promotion1("P4", {{"day1", num("1")}, {"day10", num("1")}});
    tileSet(tm::thobj_timed, "1");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "E2");
        touchCode(h, "P4");
        const device::SecondScreen::Shown s = h.secondScreen().read();
        std::vector<std::pair<std::string, int>> rows;
        // The second part of each entry is the mark for a line that is gone. The row itself
        // remains, so a reader has to look at the mark and not only count rows.
        for (const auto& [line, gone] : s.lines)
            rows.emplace_back(line.goodname2.toStdString(), gone);
        // (the rows of the sale before stay in the file; the last two are this sale's)
        ASSERT_GE(rows.size(), 2u);
        const std::vector<std::pair<std::string, int>> want = {{"雪碧", 0}, {"限時品", 1}};
        // Comparing the tail needs at least two rows, which the assertion above makes sure of
        // before the iterator is moved back.
        EXPECT_EQ(std::vector(rows.end() - 2, rows.end()), want);
    });
}

TEST_P(Thobj, MarkedGoodsOpenThePriceKeypadAndThePhotoShowsTheGoodsPicture)
{
    // The goods rows give their picture as a path relative to the store's working folder, so the
    // file is made there. The second path, pic/none.png, is deliberately never created.
    QDir(store->work.path()).mkpath(QStringLiteral("pic"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(store->work.file(QStringLiteral("pic/m1.png"))));
    goods("M1G", "秤價品", "100", {{"pgmark", num("1")}, {"photopath", std::string("pic/m1.png")}});
    goods("M2G", "無圖", "50", {{"photopath", std::string("pic/none.png")}});
    // Turns the goods photo on; it is set before the host is opened.
    tiles::tileHostValues().npshowipicx = 1;
    // Stands in for the cashier at the price keypad. The box is cleared first, so the two presses
    // give 88 and are not added to what it held. The cast is unchecked and relies on the form
    // under this name being an Idnoadd.
    drivers[QStringLiteral("idnoadd")] = [](framework::Stdforms& f) {
        auto& pad = static_cast<input::Idnoadd&>(f);
        pad.box()->clear();
        for (const char* k : {"key8", "key8", "keyOk"})
            QTest::mouseClick(pad.key(QString::fromLatin1(k)), Qt::LeftButton);
    };
    host([&](tiles::Tilehost& h) {
        auto* photo = h.findChild<QLabel*>(QStringLiteral("image3"));
        ASSERT_NE(photo, nullptr);
        touchCode(h, "M1G");
        // The typed 88 replaces the list price of 100 on the line, and the amount before tax
        // follows it.
        EXPECT_EQ(linesText(h.sale().lines()), "1 M1G 1 88");
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("88"));
        EXPECT_EQ(photo->property("photo").toString(), QStringLiteral("pic/m1.png"));
        EXPECT_FALSE(photo->pixmap().isNull());
        // The picture of M2G cannot be found, so the label goes to emplogo.bmp instead of keeping
        // the photo of the goods before.
        touchCode(h, "M2G");
        EXPECT_EQ(photo->property("photo").toString(), QStringLiteral("emplogo.bmp"));
        framework::takeShots(&h, QStringLiteral("tilehost-thobj"));
    });
}

// Runs the real serial path: the program opens one end of a pseudo-terminal pair and a simulated
// scale answers at the other. It checks the lines, the messages and how many readings were asked
// for.
TEST_P(Thobj, WeighedGoodsTakeTheScalesReadingLessTheTareThroughASerialPort)
{
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    // The simulator takes end b; the other end is given to the program through install.ini.
    ScaleSim scale(pair.b());
    ASSERT_TRUE(scale.open());
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Maps serial port 3 to end a and shortens the wait for a reading to 300 ms, which keeps the
    // case with two failed attempts quick.
    ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n[scale]\nwait_ms=300\n");
    // Closing writes the buffered text out, so the file is complete before a host is opened.
    ini.close();
    goods("WG", "秤重品", "100");
    goods("NW", "不秤重", "10");
    // weightmk makes WG a weighed item and wgw is its tare of 0.1. NW has no such row and sells by
    // the piece.
    insert("goodsext",
           {{"goodno", std::string("WG")}, {"weightmk", num("1")}, {"wgw", num("0.1")}});
    tileSet(tm::thobj_scale_on, "1");
    tileSet(tm::thobj_scale_manual, "0");
    // The port number has to match the key 3 written to install.ini above.
    tileSet(tm::thobj_scale_port, " 3");
    // Two attempts at most, which the cases below count.
    tileSet(tm::thobj_scale_tries, " 2");
    struct Case {
        const char* textForm;
        QList<QByteArray> frames;
        std::string lines;
        std::vector<QString> messages;
        int asked; // readings asked of the scale
    };
    const std::vector<Case> cases = {
        // The number form: the weight less the tare, no reading text.
        {"0", {ScaleSim::frame("ST", "+0001.250")}, "1 WG 1.15 100 | 2 NW 1 10", {}, 1},
        // An unstable frame first: the second attempt reads.
        {"0",
         {ScaleSim::frame("US", "+0001.250"), ScaleSim::frame("ST", "+0000.600")},
         "1 WG 0.5 100 | 2 NW 1 10",
         {},
         2},
        // The text form puts the catties and taels into the remark.
        {"1",
         {ScaleSim::frame("ST", "+0001.250")},
         "1 WG 1.15 100 | 2 NW 1 10 rem1=2斤1兩3",
         {},
         1},
        // No reading in two attempts: no line, and the goods not weighed still sell.
        {"0",
         {ScaleSim::frame("US", "+0001.250")},
         "1 NW 1 10",
         {QStringLiteral("讀取重量為0,請重試!")},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        tileSet(tm::thobj_scale_text, c.textForm);
        scale.setFrames(c.frames);
        // The simulator counts through all cases, so the number for this one is the difference.
        const int asked = scale.enqCount();
        const std::size_t before = messages->shown().size();
        host([&](tiles::Tilehost& h) {
            touchCode(h, "WG");
            // The second goods show that a failed weighing does not block the sale, and that goods
            // without weightmk ask nothing of the scale.
            touchCode(h, "NW");
            EXPECT_EQ(withRemarks(h.sale().lines()), c.lines);
        });
        // The exact count shows that a stable first frame ends the attempts and that an unstable
        // one is followed by another request.
        EXPECT_EQ(scale.enqCount() - asked, c.asked);
        std::vector<QString> said;
        for (std::size_t i = before; i < messages->shown().size(); ++i)
            said.push_back(messages->shown()[i].text);
        EXPECT_EQ(said, c.messages);
    }
}

// Gives the suite its parameters; a TEST_P added to Thobj above is picked up here without further
// entries.
MEMBERPOS_BOTH_ENGINES(Thobj);

} // namespace
} // namespace memberpos::test
