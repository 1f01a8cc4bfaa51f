// The simplified screen's taste grid driven through its buttons and pager, over an open
// order with stored lines and a seeded taste list, on the embedded store, the shared store
// and the central server's twins through psqlODBC: the line's tastes, names and surcharge,
// a set meal's component, the totals, the second screen's line rows, the pages and their
// looks.
#include "framework/screenshots.h"
#include "ordering/flavorform.h"
#include "ordering/gflavbtn.h"
#include "ordering/helpers.h"
#include "ordering/order_display.h"
#include "ordering/tamenubtn.h"
#include "ordering/tapointbtn.h"
#include "ordering/tsorder2_marks.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "support/grid_cells.h"
#include "support/ptypair.h"
#include "test_tsorder2_fixture.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::ordering;
using test::Path;

namespace {

namespace om = ordering::marks;

QString codes(std::initializer_list<const char*> list)
{
    QString out;
    for (const char* c : list)
        out += u',' + tasteCode(QString::fromLatin1(c));
    return out;
}

class TasteGridTest : public test::SimpleOrderingTest {
protected:
    void SetUp() override
    {
        SimpleOrderingTest::SetUp();
        if (IsSkipped())
            return;
        settings[QStringLiteral("pmtotbtn2")] = 6; // five tastes a page
        for (const core::MarkPos& m :
             {om::ordering_styles_on, om::ordering_row_backcolor_on, om::ordering_row_font_on})
            core::setMark(m, QStringLiteral("1"));
        core::setMark(om::second_screen_on, QStringLiteral("0"));
        core::setMark(core::marks::english_ui, QStringLiteral("0"));
    }
    void TearDown() override
    {
        core::setMark(core::marks::english_ui, QStringLiteral("0"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
        SimpleOrderingTest::TearDown();
    }

    void taste(const char* code, const char* name, const char* price, long long fore = 0,
               long long back = 0, const char* font = "")
    {
        row("taste", {{"tasteno", code},
                      {"taname", QString::fromUtf8(name)},
                      {"taprice", price},
                      {"tstcolor", fore},
                      {"tstbcolor", back},
                      {"tstfont", font}});
    }
    // The list used by most cases, in code order: A Mild +10, A1 Plain 0, A10 Salty -5,
    // B Spicy +5, C Sour +3.
    void tastes()
    {
        taste("B", "Spicy", "5");
        taste("A", "Mild", "10");
        taste("A10", "Salty", "-5");
        taste("A1", "Plain", "0");
        taste("C", "Sour", "3");
    }

    struct Line {
        int pkno;
        const char* name;
        const char* qty = "1";
        const char* price2 = "100";
        int bpkno = 0;
        const char* okind = "";
        const char* omemo = "";
        const char* oaddpri = "0";
        const char* paddpri = "0";
    };
    // A stored line of the open order T1, where the path keeps the order.
    void line(const Line& l)
    {
        // A component's own surcharge is charged on its main line.
        db::Decimal price = *db::Decimal::parse(l.price2);
        if (std::string_view(l.okind).empty())
            price += *db::Decimal::parse(l.oaddpri) + *db::Decimal::parse(l.paddpri);
        row("topitem", {{"tradeno", QStringLiteral("T1")},
                        {"line_no", l.pkno},
                        {"goodname2", QString::fromUtf8(l.name)},
                        {"tradeqty", QString::fromLatin1(l.qty)},
                        {"saleprice", QString::fromStdString(price.toString())},
                        {"saleprice2", QString::fromLatin1(l.price2)},
                        {"pkno", l.pkno},
                        {"bpkno", l.bpkno ? l.bpkno : l.pkno},
                        {"okind", QString::fromUtf8(l.okind)},
                        {"omemo", QString::fromLatin1(l.omemo)},
                        {"oaddpri", QString::fromLatin1(l.oaddpri)},
                        {"paddpri", QString::fromLatin1(l.paddpri)}});
    }

    static Tamenubtn* taste(const Tsorder2& f, const char* code)
    {
        for (Tamenubtn* b : f.tasteButtons())
            if (b->isVisible() && b->ptasteno == QString::fromLatin1(code))
                return b;
        ADD_FAILURE() << "no taste " << code << " on the page";
        return f.tasteButtons().front();
    }
    static void touchTaste(const Tsorder2& f, const char* code)
    {
        test::click(taste(f, code)->shape1());
    }
    static QStringList shown(const Tsorder2& f)
    {
        QStringList out;
        for (const Tamenubtn* b : f.tasteButtons())
            if (b->isVisible())
                out << b->caption();
        return out;
    }
    static QStringList chosen(const Tsorder2& f)
    {
        QStringList out;
        for (const Tamenubtn* b : f.tasteButtons())
            if (b->isVisible() && b->pselect)
                out << b->ptasteno;
        return out;
    }
    static void onLine(Tsorder2& f, int row)
    {
        test::clickCell(f.xbrowse1, row, 0);
        ASSERT_EQ(f.lines().position(), row);
    }
};

// B then A: the codes in the order chosen, the names in code order, the surcharge on the
// line and its price; dropping B leaves A. The marks and lcGnow_omemo follow the line.
TEST_P(TasteGridTest, TastesOnTheCurrentLine)
{
    tastes();
    line({.pkno = 1, .name = "Rice", .price2 = "100"});
    line({.pkno = 2, .name = "Soup", .price2 = "40", .omemo = ",A10       ", .oaddpri = "-5"});
    auto f = open();
    ASSERT_EQ(shown(*f), (QStringList{"Mild", "Plain", "Salty", "Spicy", "Sour"}));
    EXPECT_EQ(f->ptsmpage, 1);
    EXPECT_FALSE(f->tastePager()->isVisible());
    onLine(*f, 0);
    EXPECT_TRUE(chosen(*f).isEmpty());

    touchTaste(*f, "B");
    touchTaste(*f, "A");
    EXPECT_EQ(cell(*f, 0, "omemo").trimmed(), codes({"B", "A"}).trimmed());
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("Mild,Spicy"));
    EXPECT_EQ(number(*f, 0, "oaddpri"), dec("15"));
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("115"));
    EXPECT_EQ(number(*f, 0, "saleprice2"), dec("100"));
    EXPECT_EQ(chosen(*f), (QStringList{"A", "B"}));
    EXPECT_EQ(f->lcGnow_omemo.trimmed(), codes({"B", "A"}).trimmed());
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("150"));

    touchTaste(*f, "B");
    EXPECT_EQ(cell(*f, 0, "omemo").trimmed(), codes({"A"}).trimmed());
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("Mild"));
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("110"));
    EXPECT_EQ(chosen(*f), QStringList{"A"});

    // The other line's A10 is not A1: its marks, and A1 joins it as a taste of its own.
    onLine(*f, 1);
    EXPECT_EQ(chosen(*f), QStringList{"A10"});
    touchTaste(*f, "A1");
    EXPECT_EQ(chosen(*f), (QStringList{"A1", "A10"}));
    EXPECT_EQ(cell(*f, 1, "rem"), QStringLiteral("Plain,Salty"));
    EXPECT_EQ(number(*f, 1, "saleprice"), dec("35"));
    touchTaste(*f, "A1");
    EXPECT_EQ(cell(*f, 1, "omemo").trimmed(), codes({"A10"}).trimmed());
    EXPECT_TRUE(messages->empty());
    test::click(f->abandonButton);
}

// A taste on a set meal's component: the component keeps its price, the main line takes
// its own tastes' surcharge plus all its components' surcharges.
TEST_P(TasteGridTest, AComponentsTasteIsChargedOnTheMainLineBesideItsOwn)
{
    tastes();
    // The component word of the screen's language (the English one from the look).
    settings[QStringLiteral("_xattachname")] = QStringLiteral("Part");
    for (const auto& [english, word] : {std::pair{"0", "附"}, std::pair{"!", "Part"}}) {
        SCOPED_TRACE(word);
        core::setMark(core::marks::english_ui, QString::fromLatin1(english));
        if (onServer())
            server->exec(QStringLiteral("DELETE FROM st_topitem"));
        else
            store->conn->exec("DELETE FROM topitem");
        line({.pkno = 1,
              .name = "Set A",
              .price2 = "200",
              .bpkno = 1,
              .omemo = ",A         ",
              .oaddpri = "10"});
        line({.pkno = 2, .name = "-Tea", .price2 = "0", .bpkno = 1, .okind = word});
        line({.pkno = 3,
              .name = "-Cake",
              .price2 = "0",
              .bpkno = 1,
              .okind = word,
              .omemo = ",C         ",
              .oaddpri = "3"});
        line({.pkno = 4, .name = "Rice", .price2 = "50"});
        auto f = open();
        onLine(*f, 1);
        touchTaste(*f, "B");
        EXPECT_EQ(cell(*f, 1, "rem"), QStringLiteral("Spicy"));
        EXPECT_EQ(number(*f, 1, "oaddpri"), dec("5"));
        EXPECT_EQ(number(*f, 1, "saleprice"), dec("0"));
        // 10 of its own Mild, 5 + 3 of its components.
        EXPECT_EQ(number(*f, 0, "oaddpri"), dec("18"));
        EXPECT_EQ(number(*f, 0, "saleprice"), dec("218"));
        EXPECT_EQ(number(*f, 3, "saleprice"), dec("50"));
        EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("268"));
        test::click(f->abandonButton);
    }
}

// The price texts: none for 0, the sign for -5 and +5 at price decimals 0, on the taste
// button and the flavour button alike; English captions in Arial.
TEST_P(TasteGridTest, PriceTexts)
{
    tastes();
    auto f = open();
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"A1", ""}, {"A10", "-5"}, {"B", "+5"}, {"A", "+10"}};
    for (const auto& c : cases)
        EXPECT_EQ(taste(*f, c.code)->gprice()->text(), QString::fromLatin1(c.text)) << c.code;
    test::click(f->abandonButton);
}

// The total quantity after a taste touch is the item button's: a weighed 1.5 stays 1.5,
// components and discount lines are left out.
TEST_P(TasteGridTest, TheTotalQuantityKeepsItsDecimals)
{
    core::setMark(core::marks::qty_decimals, QStringLiteral("1"));
    tastes();
    line({.pkno = 1, .name = "Fish", .qty = "1.5", .price2 = "100"});
    line({.pkno = 2, .name = "-Soup", .qty = "1", .price2 = "0", .bpkno = 1, .okind = "附"});
    line({.pkno = 3, .name = "Rice", .qty = "2", .price2 = "10"});
    auto f = open();
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("3.5"));
    onLine(*f, 0);
    touchTaste(*f, "C");
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("3.5"));
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("103"));
    test::click(f->abandonButton);
}

// An empty order: the touch changes no line and marks nothing.
TEST_P(TasteGridTest, AnEmptyOrderTakesNoTaste)
{
    tastes();
    auto f = open();
    ASSERT_FALSE(f->lines().hasRow());
    touchTaste(*f, "A");
    EXPECT_FALSE(f->lines().hasRow());
    EXPECT_TRUE(chosen(*f).isEmpty());
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("0"));
    test::click(f->abandonButton);
}

// The second screen's line rows after a taste touch: each line's row written again, a row
// whose line left the order marked gone.
TEST_P(TasteGridTest, TheSecondScreensLineRowsFollowTheOrder)
{
    core::setMark(om::second_screen_on, QStringLiteral("1"));
    core::setMark(om::second_screen_mode, QStringLiteral("0"));
    tastes();
    line({.pkno = 1, .name = "Rice", .price2 = "100"});
    line({.pkno = 2, .name = "Soup", .price2 = "40"});
    device::SecondScreen scr2(store->work.path());
    device::SecondScreen::Line gone;
    gone.pkno = 9;
    gone.goodname2 = QStringLiteral("Tea");
    ASSERT_TRUE(scr2.appendLine(gone));
    device::SecondScreen::Line first;
    first.pkno = 1;
    first.goodname2 = QStringLiteral("Rice");
    ASSERT_TRUE(scr2.appendLine(first));
    auto f = open();
    onLine(*f, 0);
    touchTaste(*f, "B");
    ASSERT_TRUE(QFile::exists(store->work.path() + QStringLiteral("/scr2.db")));
    const auto rows = scr2.read().lines;
    std::map<long long, std::pair<device::SecondScreen::Line, int>> byKey;
    for (const auto& r : rows)
        byKey[r.first.pkno] = r;
    ASSERT_EQ(byKey.size(), std::size_t{3});
    EXPECT_EQ(byKey[9].second, 1);
    EXPECT_EQ(byKey[1].second, 0);
    EXPECT_EQ(byKey[1].first.rem, QStringLiteral("Spicy"));
    EXPECT_EQ(byKey[1].first.saleprice, dec("105"));
    EXPECT_EQ(byKey[2].second, 0);
    EXPECT_EQ(byKey[2].first.saleprice, dec("40"));
    test::click(f->abandonButton);
}

// The guest sees the line's new price after a taste touch: the pole display read at the
// far end of a pty pair (the PRICE/TOTAL model, then the full-width text lines), a port
// that cannot be had (nothing, no word), and the second screen's summary.
TEST_P(TasteGridTest, TheCustomerDisplaysShowTheRepricedLine)
{
    test::PtyPair pole;
    if (!pole.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n2=" + pole.a().toUtf8() + "\n");
    ini.close();
    test::Peer peer(pole.b(), {}, {});
    ASSERT_TRUE(peer.open());
    settings[QStringLiteral("pdispport")] = 2;
    core::setMark(om::customer_display_on, QStringLiteral("1"));
    core::setMark(om::second_screen_on, QStringLiteral("1"));
    core::setMark(om::second_screen_mode, QStringLiteral("0"));
    tastes();
    line({.pkno = 1, .name = "Rice", .price2 = "100"});
    line({.pkno = 2, .name = "Tea", .price2 = "20"});
    auto f = open();
    auto take = [&peer](qsizetype n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.received().size() >= n; }, 5000));
        return peer.received();
    };
    onLine(*f, 0);
    core::setMark(om::alt_display_model, QStringLiteral("1"));
    touchTaste(*f, "B");
    QByteArray want = "\x0C"
                      "PRICE:                 105"
                      "TOTAL:                 125";
    EXPECT_EQ(take(want.size()), want);
    const auto shown = device::SecondScreen(store->work.path()).read().summary;
    EXPECT_EQ(shown.line1, QStringLiteral("RiceSpicy"));
    EXPECT_EQ(shown.line2, QStringLiteral("1 X 105=105"));
    EXPECT_EQ(shown.itemcount, 2);
    EXPECT_EQ(shown.tamount, dec("125"));

    core::setMark(om::alt_display_model, QStringLiteral("0"));
    touchTaste(*f, "C");
    const QByteArray lines =
        QByteArray::fromStdString(text::toBig5(poleLines(u'0', u'1', 30,
                                                         {.goodname2 = QStringLiteral("Rice"),
                                                          .rem = QStringLiteral("Spicy,Sour"),
                                                          .qty = dec("1"),
                                                          .price = dec("108"),
                                                          .total = dec("128")})
                                                   .join(QString())
                                                   .toStdString()));
    want += "\x0C" + lines;
    EXPECT_EQ(take(want.size()), want);
    EXPECT_TRUE(QByteArray(want).contains(QByteArray::fromStdString(text::toBig5("小計："))));

    f->pdispport = 7; // no such port: nothing goes out, and no word
    touchTaste(*f, "C");
    EXPECT_EQ(peer.received(), want);
    EXPECT_TRUE(messages->empty());
    test::click(f->abandonButton);
}

// An item with a flavour set: its touch opens the flavour picker, whose choice the new line
// carries; the line's tastes then show chosen on the taste grid, and a taste joins them.
TEST_P(TasteGridTest, TheItemsFlavoursThenATaste)
{
    registerFlavorform();
    tastes();
    directory(QStringLiteral("D"), QStringLiteral("Noodles"));
    item({.key = 2, .name = "Beef noodles", .price = "120", .goodtype = 1});
    row("tsfset", {{"tsmno", QStringLiteral("D")}, {"pkno", 2}, {"fsetno", QStringLiteral("F1")}});
    row("flavor", {{"fsetno", QStringLiteral("F1")}, {"maxqty", 2}, {"minqty", 1}}, true);
    core::setMark(om::flavour_form_on, QStringLiteral("1"));
    core::setMark(om::flavour_form_mode, QStringLiteral("0"));
    QStringList opened;
    framework::setOpenObserver([&opened](framework::Stdforms& form) {
        opened << form.formName();
        auto* picker = qobject_cast<Flavorform*>(&form);
        if (!picker)
            return;
        QTimer::singleShot(0, picker, [picker] {
            for (const char* code : {"B", "A", "C"}) // C is one more than the set takes
                for (Gflavbtn* b : picker->flavourButtons())
                    if (b->isVisible() && b->ptasteno == QString::fromLatin1(code))
                        test::click(b->shape3());
            test::click(picker->okButton);
        });
    });
    auto f = open();
    touch(*f, Grid::Category, 1);
    touch(*f, Grid::Item, QStringLiteral("Beef noodles"));
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(kFlavourPicker)});
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(cell(*f, 0, "omemo").trimmed(), codes({"B", "A"}).trimmed());
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("Mild,Spicy"));
    EXPECT_EQ(number(*f, 0, "oaddpri"), dec("15"));
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("135"));
    EXPECT_EQ(messages->last().text, QStringLiteral("本調味組合最多複選2項,目前已選擇2項,請確認!"));
    EXPECT_EQ(chosen(*f), (QStringList{"A", "B"}));
    touchTaste(*f, "C");
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("Mild,Spicy,Sour"));
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("138"));
    test::click(f->abandonButton);
}

// A failed read on the server: the message, and the line and the marks as they were.
TEST_P(TasteGridTest, AServerFailureKeepsTheLine)
{
    if (!onServer())
        GTEST_SKIP() << "the server path only";
    tastes();
    line({.pkno = 1, .name = "Rice", .price2 = "100", .omemo = ",A         ", .oaddpri = "10"});
    auto f = open();
    onLine(*f, 0);
    odbc::closeLink(*core::globals()._xconnectionid);
    touchTaste(*f, "B");
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_EQ(cell(*f, 0, "omemo").trimmed(), codes({"A"}).trimmed());
    EXPECT_EQ(number(*f, 0, "saleprice"), dec("110"));
    EXPECT_EQ(chosen(*f), QStringList{"A"});
    core::globals()._xconnectionid.reset();
    test::click(f->abandonButton);
}

// --- the pager -------------------------------------------------------------------------

// Six buttons and thirteen tastes: three pages in code order, the counter within bounds.
TEST_P(TasteGridTest, PagesOfTheTasteList)
{
    for (int i = 1; i <= 13; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))),
              qPrintable(QStringLiteral("t%1").arg(i)), "0");
    auto f = open();
    auto names = [](int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("t%1").arg(i);
        return out;
    };
    EXPECT_EQ(f->ptsmpage, 3);
    EXPECT_TRUE(f->tastePager()->isVisible());
    EXPECT_EQ(shown(*f), names(1, 5));
    const struct {
        bool forward;
        int page;
        int from, to;
    } steps[] = {{false, 1, 1, 5},  {true, 2, 6, 10},  {true, 3, 11, 13},
                 {true, 3, 11, 13}, {false, 2, 6, 10}, {false, 1, 1, 5}};
    for (const auto& s : steps) {
        test::click(s.forward ? f->tastePager()->nextbtn() : f->tastePager()->backbtn());
        EXPECT_EQ(f->ptsmpagen, s.page);
        EXPECT_EQ(shown(*f), names(s.from, s.to)) << s.page;
        EXPECT_TRUE(f->tastePager()->isVisible());
    }
    // Page 3 leaves buttons 4 to 6 hidden, the pager in the last place.
    test::click(f->tastePager()->nextbtn());
    test::click(f->tastePager()->nextbtn());
    EXPECT_FALSE(f->tasteButtons()[3]->isVisible());
    EXPECT_FALSE(f->tasteButtons()[5]->isVisible());
    EXPECT_EQ(f->tastePager()->geometry(), f->tasteButtons()[5]->geometry());
    test::click(f->abandonButton);
}

// A taste chosen on page 2 shows chosen again on every return to it.
TEST_P(TasteGridTest, ChosenMarksAcrossPages)
{
    for (int i = 1; i <= 8; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i)), qPrintable(QStringLiteral("t%1").arg(i)),
              "1");
    line({.pkno = 1, .name = "Rice", .price2 = "100", .omemo = ",T2        ", .oaddpri = "1"});
    auto f = open();
    onLine(*f, 0);
    EXPECT_EQ(chosen(*f), QStringList{"T2"});
    test::click(f->tastePager()->nextbtn());
    EXPECT_TRUE(chosen(*f).isEmpty());
    touchTaste(*f, "T7");
    test::click(f->tastePager()->backbtn());
    EXPECT_EQ(chosen(*f), QStringList{"T2"});
    test::click(f->tastePager()->nextbtn());
    EXPECT_EQ(chosen(*f), QStringList{"T7"});
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("t2,t7"));
    test::click(f->abandonButton);
}

// The reduced edition of version 6 orders the server's directory and item lists its own
// way; the taste list keeps the code order on every path and edition.
TEST_P(TasteGridTest, TheTasteListKeepsTheCodeOrderInTheReducedEdition)
{
    settings[QStringLiteral("_xprogram")] =
        QStringLiteral("MP") + QLatin1String(kReducedRestaurant6);
    for (int i = 1; i <= 7; ++i) // names against the codes' order
        taste(qPrintable(QStringLiteral("T%1").arg(i)),
              qPrintable(QStringLiteral("z%1").arg(8 - i)), "0");
    auto f = open();
    EXPECT_EQ(shown(*f), (QStringList{"z7", "z6", "z5", "z4", "z3"}));
    test::click(f->tastePager()->nextbtn());
    EXPECT_EQ(shown(*f), (QStringList{"z2", "z1"}));
    test::click(f->abandonButton);
}

// A failed read on a turn keeps the page shown before and the counter.
TEST_P(TasteGridTest, AServerFailureKeepsThePage)
{
    if (!onServer())
        GTEST_SKIP() << "the server path only";
    for (int i = 1; i <= 8; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i)), qPrintable(QStringLiteral("t%1").arg(i)),
              "0");
    auto f = open();
    odbc::closeLink(*core::globals()._xconnectionid);
    test::click(f->tastePager()->nextbtn());
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_EQ(f->ptsmpagen, 1);
    EXPECT_EQ(shown(*f), (QStringList{"t1", "t2", "t3", "t4", "t5"}));
    EXPECT_TRUE(f->tastePager()->isVisible());
    core::globals()._xconnectionid.reset();
    test::click(f->abandonButton);
}

// The English captions, bold Arial, also after the screen redraws.
TEST_P(TasteGridTest, EnglishPagerCaptions)
{
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    for (int i = 1; i <= 8; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i)), qPrintable(QStringLiteral("t%1").arg(i)),
              "0");
    auto f = open();
    test::click(f->tastePager()->nextbtn());
    f->redrawGrids();
    for (QPushButton* b : {static_cast<QPushButton*>(f->tastePager()->backbtn()),
                           static_cast<QPushButton*>(f->tastePager()->nextbtn())}) {
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->font().family(), QStringLiteral("Arial"));
    }
    EXPECT_EQ(f->tastePager()->backbtn()->text(), QStringLiteral("PgUp"));
    EXPECT_EQ(f->tastePager()->nextbtn()->text(), QStringLiteral("PgDn"));
    EXPECT_EQ(taste(*f, "T6")->gname()->font().family(), QStringLiteral("Arial"));
    test::click(f->abandonButton);
}

// The rows' own looks as the three settings let them through, on the first fill and on a
// turn alike.
TEST_P(TasteGridTest, RowStylesByTheSettings)
{
    settings[QStringLiteral("lcfont_default_string")] = QStringLiteral("Noto Sans CJK TC,15,N");
    settings[QStringLiteral("lntmbtn_default_color")] = 0xCCCCCC;
    const long long red = 0x0000FF, blue = 0xFF0000;
    taste("A", "Styled", "0", red, blue, "DejaVu Serif,12,B");
    taste("B", "Plain", "0", 0, 0, "");
    taste("C", "NoComma", "0", red, 0, "DejaVu Serif");
    const struct {
        const char* all;
        const char* back;
        const char* font;
        bool colourA, fontA, backA;
    } cases[] = {
        {"1", "1", "1", true, true, true},
        {"0", "1", "1", false, false, false},
        {"1", "0", "1", true, true, false},
        {"1", "1", "0", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.all << c.back << c.font);
        core::setMark(om::ordering_styles_on, QString::fromLatin1(c.all));
        core::setMark(om::ordering_row_backcolor_on, QString::fromLatin1(c.back));
        core::setMark(om::ordering_row_font_on, QString::fromLatin1(c.font));
        auto f = open();
        for (int turn = 0; turn < 2; ++turn) {
            const Tamenubtn* a = taste(*f, "A");
            EXPECT_EQ(a->captionColour(), c.colourA ? QColor(Qt::red) : QColor(Qt::black));
            EXPECT_EQ(a->captionFamily(), c.fontA ? QStringLiteral("DejaVu Serif")
                                                  : QStringLiteral("Noto Sans CJK TC"));
            EXPECT_EQ(a->captionSize(), c.fontA ? 12 : 15);
            EXPECT_EQ(a->backColour(), c.backA ? QColor(Qt::blue) : QColor(0xCC, 0xCC, 0xCC));
            // No colour of its own, and a blank font: the defaults.
            const Tamenubtn* b = taste(*f, "B");
            EXPECT_EQ(b->backColour(), QColor(0xCC, 0xCC, 0xCC));
            EXPECT_EQ(b->captionFamily(), QStringLiteral("Noto Sans CJK TC"));
            EXPECT_EQ(b->captionSize(), 15);
            // A font text without a comma leaves the default font.
            const Tamenubtn* nc = taste(*f, "C");
            EXPECT_NE(nc->captionFamily(), QStringLiteral("DejaVu Serif"));
            test::click(f->tastePager()->backbtn()); // the first page read again
        }
        test::click(f->abandonButton);
    }
}

// The screen with its taste grid filled, a line's tastes chosen.
TEST_P(TasteGridTest, Screenshots)
{
    if (GetParam() != Path::Sqlite)
        GTEST_SKIP() << "one run of pictures";
    settings[QStringLiteral("pmtotbtn2")] = 12;
    tastes();
    for (int i = 1; i <= 12; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))),
              QStringLiteral("口味%1").arg(i).toUtf8().constData(), i % 4 == 0 ? "5" : "0");
    line({.pkno = 1, .name = "Beef noodles", .price2 = "120"});
    directory(QStringLiteral("D"), QStringLiteral("Noodles"));
    auto f = open();
    onLine(*f, 0);
    touchTaste(*f, "B");
    touchTaste(*f, "A");
    framework::takeShots(f.get(), QStringLiteral("tsorder2-tastes"));
    test::click(f->abandonButton);
}

INSTANTIATE_TEST_SUITE_P(Paths, TasteGridTest,
                         ::testing::Values(Path::Sqlite, Path::Postgres, Path::Server),
                         test::pathName);

} // namespace
