// The points statistics driven through its form on both engines and printed to PDF: the
// documents counted once per card and points item, a note beside a sale, a voided bill,
// a line dated after the business date, the list filter against a code that another one
// begins with, blank item codes outside the default range, nothing found, and the goods
// multi-select behind the add button.
#include "points_fixture.h"

#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "points/choogood.h"
#include "points/messages.h"
#include "points/pctmptot.h"
#include "support/report.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using points::Pctmptot;
namespace pmsg = points::msg;

namespace {

// Seeds bills and notes whose expected totals can be worked out by hand, then reads the report
// back from the PDF it prints. Both the saved rows and the printer's output path must be in place
// before a test opens the form.
class Statistics : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before the store is used.
        if (IsSkipped())
            return;
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
        core::setMark(core::marks::date_type, QStringLiteral("1"));
        store->conn->exec("INSERT INTO goods (goodno, goodname) VALUES ('G10', '點數品G10')");
        bill("T001", "A", 0, {{"M1", "G1", 2, 5, "2024-05-10"}});
        // Two lines of one item on one bill, the second with a negative quantity.
        bill("T002", "B", 0, {{"M2", "G2", 1, 3, "2024-05-10"}, {"M2", "G2", -1, 3, "2024-05-10"}});
        // T003 is voided and T005 is dated a day past the default end date. Their large points
        // make a leak obvious: B's G2 total would read 107 instead of 7, and A would gain a G2
        // row.
        bill("T003", "B", 1, {{"M2", "G2", 1, 100, "2024-05-12"}});
        bill("T004", "A", 0, {{"M1", "", 1, 2, "2024-05-10"}});
        bill("T005", "A", 0, {{"M1", "G2", 1, 50, "2024-05-21"}});
        bill("T006", "A", 0, {{"M1", "G10", 1, 1, "2024-05-10"}});
        // A negative note lands in the last printed column as a positive number: -4 prints as 4,
        // beside the 10 points of T001.
        addNote("N001", "A", -4, "G1", "2024-05-11", "M1");
        addNote("N002", "B", 1, "G2", "2024-05-12", "M2");
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = QDir(core::workDir()).filePath(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp as well, so this also runs when no form
        // was opened.
        for (const char* n : {"pctmptot", "scr_pctmptot", "choogood"})
            framework::unregisterForm(QString::fromLatin1(n));
        PointsFixture::TearDown();
    }
    struct Line {
        const char* ctmno;
        const char* item;
        int qty;
        int points;
        const char* date;
    };
    // Inserts the rows directly, with pkno restarting at 1 for each bill. The points of a line are
    // per unit: 2 of G1 at 5 points print as 10.
    void bill(const std::string& tradeno, const std::string& vipno, int outmark,
              const std::vector<Line>& lines)
    {
        store->conn->exec("INSERT INTO outp (tradeno, vipno, outmark) VALUES (?, ?, ?)",
                          {tradeno, vipno, std::int64_t{outmark}});
        std::int64_t pk = 0;
        for (const Line& l : lines)
            store->conn->exec("INSERT INTO opitem (tradeno, pkno, ctmno, goodno2, tradeqty, "
                              "pointqty, tradedate) VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {tradeno, ++pk, std::string(l.ctmno), std::string(l.item),
                               std::int64_t{l.qty}, std::int64_t{l.points}, std::string(l.date)});
    }
    // EXPECT is used because ASSERT needs a function that returns void; the form is handed back
    // even if it failed to show.
    std::unique_ptr<Pctmptot> openReport()
    {
        auto f = std::make_unique<Pctmptot>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The printed rows: each detail line of the PDF's text with its blanks collapsed.
    QStringList printed(Pctmptot& f)
    {
        // The old PDF goes first, so a file found after the click can only come from this print
        // run.
        QFile::remove(pdf);
        click(f.toolbar->prtbtn);
        QStringList out;
        if (!QFile::exists(pdf))
            return out;
        for (const QString& page : pdfPages(pdf))
            for (QString line : page.split(u'\n')) {
                // Simplifying also trims the leading blanks, which the anchored pattern relies on.
                // Empty columns vanish with it, so a row with a blank item code has no gap where
                // code and name would be.
                line = line.simplified();
                if (QRegularExpression(QStringLiteral("^[AB] ")).match(line).hasMatch())
                    out << line;
            }
        return out;
    }
    QString pdf;
};

TEST_P(Statistics, PrintedRows)
{
    struct Case {
        const char* name;
        const char* list;
        // Empties the lower item bound, which lets blank codes into the range.
        bool clearItemFrom;
        // Null leaves the form's default lower card bound in place.
        const char* cardFrom;
        QStringList rows;
    };
    const QString aG1 = QStringLiteral("A M1 王小明 G1 點數品G1 2 10 4");
    const QString aG10 = QStringLiteral("A M1 王小明 G10 點數品G10 1 1 0");
    // Two documents, T002 and N002, although T002 has two lines. The points are 3 + 3 + 1 = 7: the
    // line with quantity -1 adds its 3 instead of cancelling the other.
    const QString bG2 = QStringLiteral("B M2 李大華 G2 點數品G2 2 7 0");
    const QString aBlank = QStringLiteral("A M1 王小明 1 2 0");
    const Case cases[] = {
        {"the defaults", "", false, nullptr, {aG1, aG10, bG2}},
        {"a list of two codes", "G1,G2", false, nullptr, {aG1, bG2}},
        {"a code another begins with", "G1", false, nullptr, {aG1}},
        {"blank codes brought in", "", true, nullptr, {aBlank, aG1, aG10, bG2}},
        {"nothing found", "G1", false, "B", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps the previous case's filters out of this one.
        auto f = openReport();
        EXPECT_EQ(f->dates->xbeginno()->text(), "");
        EXPECT_EQ(f->dates->xendno()->text(), "05/20/2024");
        typeInto(f->itemList, QString::fromLatin1(c.list));
        if (c.clearItemFrom)
            typeAndEnter(f->items->xbeginno(), QString());
        if (c.cardFrom)
            typeAndEnter(f->cards->xbeginno(), QString::fromLatin1(c.cardFrom));
        // Counted before printing, so that a message left by an earlier case cannot pass for this
        // one's.
        const auto before = msgs->shown().size();
        EXPECT_EQ(printed(*f), c.rows);
        if (c.rows.isEmpty()) {
            ASSERT_GT(msgs->shown().size(), before);
            EXPECT_EQ(shown().last(), boxText(pmsg::noDataBare));
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
}

// The add button opens the goods list and writes its answer into 品项明細: the ticked
// codes in list order, or nothing after a cancel; with no goods it opens nothing.
TEST_P(Statistics, AddButtonFillsTheList)
{
    auto f = openReport();
    drivers["stdforms"] = [](framework::Stdforms& s) {
        auto& d = static_cast<points::Choogood&>(s);
        // Ticked from the bottom up, so the expected "G1,G2" shows that the answer follows the
        // list and not the order of ticking. G10 sits between them in row 1 and stays unticked.
        for (int row : {2, 0}) {
            d.grid->setFocus();
            d.grid->setCurrentIndex(d.grid->model()->index(row, 0));
            QTest::keyClick(d.grid, Qt::Key_Space);
        }
        click(d.okImage);
    };
    click(f->addImage);
    EXPECT_EQ(f->itemList->text(), "G1,G2");
    drivers["stdforms"] = [](framework::Stdforms& s) {
        click(static_cast<points::Choogood&>(s).delImage);
    };
    click(f->addImage);
    EXPECT_EQ(f->itemList->text(), "");
    // A cancel would empty the field, so a typed code that survives the click tells "nothing
    // opened" apart from "opened and cancelled".
    typeInto(f->itemList, QStringLiteral("G2"));
    store->conn->exec("DELETE FROM goods");
    // The earlier clicks already recorded this form as opened.
    opened.clear();
    click(f->addImage);
    EXPECT_FALSE(opened.contains("stdforms"));
    EXPECT_EQ(f->itemList->text(), "G2");
}

TEST_P(Statistics, Screenshots)
{
    // Pictures are taken on SQLite only, and only when a folder for them is set.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openReport();
    typeInto(f->itemList, QStringLiteral("G1,G2"));
    framework::takeShots(f.get(), QStringLiteral("pctmptot"));
    input::AdjustWindow w({QStringLiteral("scr_pctmptot"), true, {QStringLiteral("rpctmptot")}},
                          nullptr, {QStringLiteral("pctmptot")});
    ASSERT_TRUE(showAndActivate(w));
    framework::takeShots(&w, QStringLiteral("scr_pctmptot"));
}

// TEST_P bodies run only for the parameters a suite is instantiated with, so the tests above
// depend on this line.
MEMBERPOS_BOTH_ENGINES(Statistics);

} // namespace
