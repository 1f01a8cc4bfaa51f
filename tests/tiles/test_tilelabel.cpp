// The weighed-label tile on its test screen, driven through its widgets on both engines,
// with the scale at the far end of a pty pair: the tile's price text, what a touch fills,
// the validity date, and the price label printed at once (to PDF, read back) or by the
// screen's print button.
#include "weighed_fixture.h"

#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "platform/text/rocdate.h"
#include "support/report.h"
#include "tiles/tilelabel.h"

#include <QPrinter>

namespace memberpos::test {
namespace {

namespace tm = tiles::marks;
using tiles::Tilelabel;

// Adds to the weighed-goods fixture two goods, the report runner and a printer that writes a PDF
// into the work folder, so that a test can read back what was printed.
class TilelabelTest : public WeighedTest {
protected:
    void SetUp() override
    {
        WeighedTest::SetUp();
        // A skip or a fatal failure in the base ends only the base's SetUp, so it has to be asked
        // for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        set(core::marks::date_type, "2"); // year/month/day
        addWeighed({.goodno = "A001",
                    .goodname = "五花肉",
                    .gbarcode = "4710001",
                    .spec = "台灣豬",
                    .unit = "盒",
                    .gw = "0.05",
                    .effdays = 7,
                    .wunit = "斤",
                    .wgprice = "180"});
        // A002 has no price, specification, weight unit or validity days, and serves the cases
        // where those boxes stay empty or zero.
        addWeighed({.goodno = "A002", .goodname = "鹽", .unit = "包"});
        framework::installReportRunner();
        // This is the program's shared current printer, not a copy, which is why TearDown has to
        // set it back.
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("label.pdf"));
        p.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        // Without this, later prints in the same process would still go to this test's PDF. It
        // comes before the base's TearDown, while the fixture is still whole.
        framework::resetCurrentPrinterToDefault();
        WeighedTest::TearDown();
    }
    // The values are the texts of the switches, "1" for on. Port and retries are the same for all
    // tests; with retries at "01" a silent scale is expected to be asked once.
    static void scale(const char* on, const char* autoprint)
    {
        tileSet(tm::scale_wizard, on);
        tileSet(tm::scale_port, "03");
        tileSet(tm::scale_retries, "01");
        tileSet(tm::label_autoprint, autoprint);
    }
    // code|name|spec|unit|weight unit|gross weight|validity|price|count|weight
    static std::string labelFields(Tilelabel& f)
    {
        // An empty box still gets its place between the bars, so a label with nothing filled in
        // reads as nine bars.
        QStringList parts;
        for (const char* box : {"getkey1", "stextbox1", "stextbox2", "stextbox3", "stextbox4",
                                "stextbox5", "getkey5", "getkey3", "getkey4", "getkey2"})
            parts << text(f, box);
        return parts.join(u'|').toStdString();
    }
    // Counts the message shown when a report is prepared. The count runs over the whole test, so a
    // test with several prints compares it before and after.
    int printRuns() { return timesShown("報表資料整理中"); }
    // The printed label's text, and the file taken away for the next print.
    QString printedText()
    {
        const QStringList pages = pdfPages(pdf);
        EXPECT_EQ(pages.size(), 1);
        // Taking the file away lets a later check for the file tell a new print from an old one.
        QFile::remove(pdf);
        return pages.join(u'\f');
    }

    QString pdf;
};

TEST_P(TilelabelTest, TheTileShowsThePricePerWeightUnitAndItsLooks)
{
    withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
        // As the screen filled them from the goods.
        EXPECT_EQ(f.tile(1)->priceBox()->text(), QStringLiteral("180.00/斤"));
        EXPECT_EQ(f.tile(1)->nameLabel()->text(), QStringLiteral("五花肉"));
        EXPECT_EQ(f.tile(2)->priceBox()->text(), QString());
        // The price has two decimals, then a slash and the trimmed weight unit; without a unit the
        // slash goes too. A price of 0 gives an empty text even with a unit, but a negative one is
        // shown.
        const struct {
            const char* goodno;
            const char* price;
            const char* wunit;
            const char* shown;
        } cases[] = {
            {"X1", "12.5", "斤", "12.50/斤"},   {"X1", "12.5", "", "12.50"},
            {"X1", "12.5", " 斤 ", "12.50/斤"}, {"X1", "0", "斤", ""},
            {"X1", "-3", "kg", "-3.00/kg"},     {"", "12.5", "斤", "12.50/斤"},
        };
        // Only two goods exist, so tile 3 is blank and can be given its values by hand.
        tiles::Thobjpl& t = *f.tile(3);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.goodno) + " " + c.price + c.wunit);
            t.pgoodno = QString::fromUtf8(c.goodno);
            t.pgoodname = QStringLiteral("測試品");
            t.pprice = *text::Decimal::parse(c.price);
            t.pwunit = QString::fromUtf8(c.wunit);
            t.refresh();
            EXPECT_EQ(t.priceBox()->text(), QString::fromUtf8(c.shown));
            // The price box stays visible even with an empty text, whereas the name label depends
            // on the goods code: without one it is hidden although the name is set.
            EXPECT_TRUE(t.priceBox()->isVisibleTo(&t));
            EXPECT_EQ(t.nameLabel()->isVisibleTo(&t), *c.goodno != '\0');
        }
        // Red sits in the lowest byte of this colour, as in Windows colour values. Read in Qt's
        // own order, the same number would be blue.
        t.pshowcolor = 0x0000FF; // red
        t.pshowsize = QStringLiteral("20");
        t.pshowfname = QStringLiteral("Noto Serif CJK TC");
        t.refresh();
        EXPECT_EQ(t.background()->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(t.nameLabel()->font().pointSize(), 20);
        EXPECT_EQ(t.nameLabel()->font().family(), QStringLiteral("Noto Serif CJK TC"));
        // Empty size and font keep the label's own.
        t.pshowsize.clear();
        t.pshowfname.clear();
        t.refresh();
        EXPECT_NE(t.nameLabel()->font().pointSize(), 20);
    });
}

TEST_P(TilelabelTest, ATouchFillsTheLabelByGoodsCodeOnly)
{
    scale("1", "0");
    // Seven days from 2026/03/01 give 03/08, and from 02/25 they give 03/04. A screen date that
    // cannot be read empties only the validity date. Where no goods are found the scale is not
    // asked. In the last case the X lies beyond the twentieth character, so A001 is found.
    const struct {
        const char* what;
        const char* code;
        const char* from; // the screen's date
        const char* fields;
        int asks;
    } cases[] = {
        {"seven days", "A001", "2026/03/01",
         "A001|五花肉|台灣豬|盒|斤|0.05|2026/03/08|180.00|1|1.25", 1},
        {"across a month", "A001", "2026/02/25",
         "A001|五花肉|台灣豬|盒|斤|0.05|2026/03/04|180.00|1|1.25", 1},
        {"no validity days", "A002", "2026/03/01", "A002|鹽||包||0|2026/03/01|0.00|1|1.25", 1},
        {"not a date", "A001", "someday", "A001|五花肉|台灣豬|盒|斤|0.05||180.00|1|1.25", 1},
        {"a barcode finds nothing", "4710001", "2026/03/01", "|||||||||", 0},
        {"a blank tile", "", "2026/03/01", "|||||||||", 0},
        {"cut to 20 characters", "A001                 X", "2026/03/01",
         "A001|五花肉|台灣豬|盒|斤|0.05|2026/03/08|180.00|1|1.25", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a simulator of its own, so its count of requests starts at zero. It must
        // be open before the touch, which does the weighing.
        ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.250")});
        ASSERT_TRUE(sim.open());
        withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
            // The validity date is counted from this date at the touch, so it has to be typed
            // first.
            typeInto(f, "getkey6", QString::fromLatin1(c.from));
            tiles::Thobjpl& t = *f.tile(4);
            t.pgoodno = QString::fromLatin1(c.code);
            t.pgoodname = QStringLiteral("測試品");
            t.refresh();
            touchTile(t);
            EXPECT_EQ(labelFields(f), c.fields);
            // The focus goes back to the goods code after each touch, also when nothing was found.
            EXPECT_EQ(f.focusWidget(), lineEdit(f, "getkey1"));
        });
        EXPECT_EQ(sim.enqCount(), c.asks);
    }
    EXPECT_EQ(printRuns(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(TilelabelTest, ACodeThatFindsNothingLeavesTheFilledFieldsAsTheyWere)
{
    // With the scale off a touch fills in a weight of 0, and no simulator is needed.
    scale("0", "0");
    withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
        typeInto(f, "getkey6", QStringLiteral("2026/03/01"));
        touchTile(*f.tile(1));
        const std::string filled = labelFields(f);
        EXPECT_EQ(filled, "A001|五花肉|台灣豬|盒|斤|0.05|2026/03/08|180.00|1|0");
        // A typed weight differs from what a touch would fill in, so the 0.8 below shows that the
        // failed lookups did not write to the box.
        typeInto(f, "getkey2", QStringLiteral("0.8"));
        // A barcode, an unknown code and A001 in small letters: the code must match in case as
        // well, on both engines.
        for (const char* code : {"4710001", "NOSUCH", "a001"}) {
            tiles::Thobjpl& t = *f.tile(5);
            t.pgoodno = QString::fromLatin1(code);
            t.refresh();
            touchTile(t);
            EXPECT_EQ(labelFields(f), "A001|五花肉|台灣豬|盒|斤|0.05|2026/03/08|180.00|1|0.8")
                << code;
            EXPECT_EQ(f.focusWidget(), lineEdit(f, "getkey1"));
        }
    });
    EXPECT_TRUE(shown().empty());
}

TEST_P(TilelabelTest, AWeighingPrintsOneLabelAtOnceOnlyWhenAWeightWasRead)
{
    // A label is printed only when the scale is on, automatic printing is on and a weight was
    // read. The "US" frame carries the same 1.250 as the "ST" one but counts as a failed weighing,
    // giving weight 0 and one message. A scale that is switched off gives no message.
    const struct {
        const char* what;
        const char* on;
        const char* autoprint;
        QByteArray frame;
        const char* weight;
        int asks;
        int prints;
        int zeroMessages;
    } cases[] = {
        {"printed at once", "1", "1", ScaleSim::frame("ST", "+0001.250"), "1.25", 1, 1, 0},
        {"no automatic print", "1", "0", ScaleSim::frame("ST", "+0001.250"), "1.25", 1, 0, 0},
        {"scale off", "0", "1", ScaleSim::frame("ST", "+0001.250"), "0", 0, 0, 0},
        {"a failed weighing", "1", "1", ScaleSim::frame("US", "+0001.250"), "0", 1, 0, 1},
        {"a silent scale", "1", "1", QByteArray(), "0", 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scale(c.on, c.autoprint);
        // Messages add up over the cases, so each case checks only the difference to these counts.
        const int runsBefore = printRuns();
        const int zerosBefore = timesShown("讀取重量為0,請重試!");
        ScaleSim sim(pair.b(), {c.frame});
        ASSERT_TRUE(sim.open());
        withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
            typeInto(f, "getkey6", QStringLiteral("2026/03/01"));
            touchTile(*f.tile(1));
            EXPECT_EQ(text(f, "getkey2"), QString::fromLatin1(c.weight));
            // The goods are filled in even when the weighing fails; only the weight stays 0.
            EXPECT_EQ(text(f, "getkey1"), QStringLiteral("A001"));
        });
        EXPECT_EQ(sim.enqCount(), c.asks);
        EXPECT_EQ(printRuns() - runsBefore, c.prints);
        EXPECT_EQ(timesShown("讀取重量為0,請重試!") - zerosBefore, c.zeroMessages);
        // This relies on printedText having removed the file of an earlier case that printed.
        EXPECT_EQ(QFile::exists(pdf), c.prints > 0);
        if (c.prints == 0)
            continue;
        // The shipped price label.
        const QString label = printedText();
        // The total is weight times price: 1.25 x 180 = 225.
        for (const char* part : {"五花肉", "台灣豬", "重量 1.25斤", "單價 180.00/斤", "總價 225",
                                 "包裝 2026/03/01", "有效 2026/03/08", "A001"})
            EXPECT_TRUE(label.contains(QString::fromUtf8(part))) << part << " in:\n"
                                                                 << label.toStdString();
    }
}

// An automatic print passes 1 to the layout as printchotype and the button passes 0. The layout
// written here prints that value, so the PDF shows which way was taken.
TEST_P(TilelabelTest, ThePrintButtonTellsTheLayoutHowItWasStarted)
{
    // The shop's own copy of the layout, printing the kind of print it was asked for.
    writeFile(store->work.file(QStringLiteral("rpt/lplabelw.json")), R"({
      "format": "memberpos-layout/1",
      "page": {"width": 60, "height": 40, "margins": {"left": 2, "top": 2, "right": 2, "bottom": 1}},
      "bands": {"detail": {"height": 30, "elements": [
        {"type": "field", "x": 0, "y": 0, "w": 56, "h": 6,
         "expr": "'type ' + printchotype + ' row ' + printchotype + ' ' + goodno"},
        {"type": "field", "x": 0, "y": 8, "w": 56, "h": 6, "expr": "'sum ' + amount"}]}}
    })");
    scale("1", "1");
    ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.250")});
    ASSERT_TRUE(sim.open());
    withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
        // With the scale and automatic printing on, this touch weighs 1.25 and prints without any
        // press: 1.25 x 180 = 225.
        touchTile(*f.tile(1));
        const QString automatic = printedText();
        EXPECT_TRUE(automatic.contains(QStringLiteral("type 1 row 1 A001")))
            << automatic.toStdString();
        EXPECT_TRUE(automatic.contains(QStringLiteral("sum 225")));

        // The user's own press, with a weight typed.
        typeInto(f, "getkey2", QStringLiteral("2"));
        // The button prints the typed weight of 2, and the sum becomes 2 x 180 = 360.
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("scmdbtn2")), Qt::LeftButton);
        const QString pressed = printedText();
        EXPECT_TRUE(pressed.contains(QStringLiteral("type 0 row 0 A001"))) << pressed.toStdString();
        EXPECT_TRUE(pressed.contains(QStringLiteral("sum 360")));

        // Nothing to print: no weight, no goods, no date.
        const int runs = printRuns();
        typeInto(f, "getkey2", QStringLiteral("0"));
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("scmdbtn2")), Qt::LeftButton);
        EXPECT_EQ(messages->last().text, QStringLiteral("重量為0,無法列印"));
        // The weight is made valid again so that the print gets past the weight check and stops at
        // the date, whose month 13 does not exist.
        typeInto(f, "getkey2", QStringLiteral("1"));
        typeInto(f, "getkey6", QStringLiteral("2026/13/45"));
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("scmdbtn2")), Qt::LeftButton);
        EXPECT_EQ(messages->last().text, QStringLiteral("日期有誤,請重新輸入"));
        EXPECT_EQ(printRuns(), runs);
        EXPECT_FALSE(QFile::exists(pdf));
    });
    // Only the touch asked the scale; the presses of the button used what was in the box.
    EXPECT_EQ(sim.enqCount(), 1);
}

TEST_P(TilelabelTest, APrintWithoutGoodsSaysSo)
{
    withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
        // Nothing was touched, so the weight is empty as well; the message shows that missing
        // goods are reported ahead of a missing weight.
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("scmdbtn2")), Qt::LeftButton);
        EXPECT_EQ(messages->last().text, QStringLiteral("請先選擇商品"));
    });
    EXPECT_EQ(printRuns(), 0);
}

TEST_P(TilelabelTest, Screenshots)
{
    scale("1", "0");
    // Twelve more goods join the two of the fixture. Their weight units alternate and each has its
    // own price, for example 60.5 for number 3.
    for (int i = 3; i <= 14; ++i)
        addWeighed({.goodno = "B" + std::to_string(100 + i),
                    .goodname = "秤重商品" + std::to_string(i),
                    .unit = "盒",
                    .wunit = i % 2 ? "斤" : "kg",
                    .wgprice = std::to_string(20 * i) + ".5"});
    ScaleSim sim(pair.b(), {ScaleSim::frame("ST", "+0001.250")});
    ASSERT_TRUE(sim.open());
    withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) {
        touchTile(*f.tile(1));
        if (GetParam() == db::Engine::Sqlite) // one engine is enough for the pictures
            framework::takeShots(&f, QStringLiteral("tilelabel"));
        if (const int look = qEnvironmentVariableIntValue("MEMBERPOS_TILES_LOOK_MS"))
            QTest::qWait(look);
        EXPECT_EQ(text(f, "getkey2"), QStringLiteral("1.25"));
    });
    // The label itself, as a picture beside the screens.
    if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite) {
        scale("1", "1");
        // The output goes to the pictures' folder instead of the fixture's PDF; TearDown puts the
        // printer back to its default.
        framework::currentPrinter().setOutputFileName(framework::shotsFolder() +
                                                      QStringLiteral("/lplabelw.pdf"));
        withForm<Tilelabel>("tilelabel", [&](Tilelabel& f) { touchTile(*f.tile(1)); });
    }
}

MEMBERPOS_BOTH_ENGINES(TilelabelTest);

} // namespace
} // namespace memberpos::test
