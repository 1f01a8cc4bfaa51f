// The period report on both engines: its rows over the filters' edge cases (ordered by the
// clear card number, written masked), and the window printing them, refusing an empty run
// and listing the goods kinds.
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "instalment_fixture.h"
#include "instalments/pdayinst.h"
#include "masters/register.h"
#include "platform/report/rowsource.h"
#include "support/picker_driver.h"
#include "support/report.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

using namespace memberpos;
using memberpos::instalments::Pdayinst;
using memberpos::instalments::PeriodFilters;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

// Checks the period report in two ways: as the rows periodRows returns, and as the PDF the
// Pdayinst window prints. SetUp stores a few goods, plans and periods that sit on the edges of the
// filters, and points the shared printer at a file in the test's own folder. The row test compares
// text built by rowsOf; the window test reads the printed file back, and takes a missing file as
// the sign that nothing was printed. The expected rows follow from the exact data in SetUp, so a
// change there shifts them.
class PdayinstTest : public test::InstalmentFixture {
protected:
    void SetUp() override
    {
        InstalmentFixture::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // statements below would still run.
        if (IsSkipped())
            return;
        // With this mark the window shows and reads dates as month/day/year, the form in which
        // they are typed below.
        core::setMark(test::marks::date_type, QStringLiteral("1"));
        // The goods are replaced so that G1 and G4 are the first and last codes, and so that kinds
        // A, AB and A1 share a beginning that B lacks.
        exec("DELETE FROM goods");
        for (const auto& [code, kind] : std::vector<std::pair<std::string, std::string>>{
                 {"G1", "A"}, {"G2", "AB"}, {"G3", "A1"}, {"G4", "B"}})
            exec("INSERT INTO goods (goodno, goodname, kindno) VALUES (?, ?, ?)",
                 {code, "品" + code, kind});
        // P1 gets the higher card number and P2 the lower, so ordering by clear card puts P2
        // first, the reverse of the plan numbers.
        addPlan("P1", "C1", "G1", 3, QStringLiteral("4111000000009999"));
        // The expiry is stored in its protected form, which the report has to handle. P2 gets
        // none, so its rows end after the card number.
        exec("UPDATE instpay SET validay = ? WHERE tradeno = 'P1'",
             {instalments::protectCardData(QStringLiteral("12/27")).toStdString()});
        addPlan("P2", "C2", "G3", 2, QStringLiteral("4111000000001111"));
        // A period carries its own goods code, which can differ from its plan's. P2 is for G3, but
        // its second period is for G4 of kind B, so a filter on kind A drops that period although
        // the plan's goods would fit.
        addLine("P1", "2024-05-20", "01", "100", 1, 1, "2024-05-20", "G1");
        addLine("P1", "2024-05-03", "02", "100", 2, 0, "", "G2");
        addLine("P1", "2024-06-01", "03", "100", 3, 0, "", "G1");
        addLine("P2", "2024-05-20", "01", "200", 1, 1, "2024-05-21", "G3");
        addLine("P2", "2024-05-03", "02", "50", 2, 0, "", "G4");
        // A period whose plan and goods rows are gone, with no member.
        addLine("P3", "2024-05-10", "01", "70", 1, 0, "", "G15");
        // Copies each plan's stored card number and member onto its periods. For P3, which has no
        // plan, the subqueries give NULL and coalesce turns it into an empty string.
        exec("UPDATE instpitem SET cardno = coalesce((SELECT h.cardno FROM instpay h WHERE "
             "h.tradeno = instpitem.tradeno), ''), ctmno = coalesce((SELECT h.ctmno FROM "
             "instpay h WHERE h.tradeno = instpitem.tradeno), '')");
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    // "due plan card expiry" of each row.
    static QStringList rowsOf(report::VectorRows& rows)
    {
        // Columns are found by field name, so their order does not matter here. An empty card and
        // expiry leave blanks at the end, which trimmed removes: P3 becomes "2024-05-10 P3".
        const QStringList f = rows.fields();
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringList{rows.value(r, int(f.indexOf("tradedate"))).toString(),
                               rows.value(r, int(f.indexOf("tradeno"))).toString(),
                               rows.value(r, int(f.indexOf("cardno"))).toString(),
                               rows.value(r, int(f.indexOf("validay"))).toString()}
                       .join(u' ')
                       .trimmed();
        return out;
    }
    QString pdf;
};

TEST_P(PdayinstTest, RowsOverTheFilters)
{
    const QString p1 = QStringLiteral("P1 ************9999 *****");
    const QString p2 = QStringLiteral("P2 ************1111");
    struct Case {
        const char* name;
        PeriodFilters filters;
        QStringList rows;
    };
    // Goods stay at G1 to G4 and members end at C2 in each case. The paid argument is 1 for paid
    // periods, 2 for unpaid ones and 3 for both.
    const auto f = [](QDate from, QDate to, int paid, const char* kind = "",
                      const char* memberFrom = "") {
        return PeriodFilters{from,
                             to,
                             QStringLiteral("G1"),
                             QStringLiteral("G4"),
                             QString::fromLatin1(memberFrom),
                             QStringLiteral("C2"),
                             paid,
                             QString::fromLatin1(kind)};
    };
    const QDate today(2024, 5, 20);
    const QDate may1(2024, 5, 1);
    const QDate may31(2024, 5, 31);
    // Rows come by due date, then by clear card number. The dates filter on the due date: P2's
    // first period was paid on 2024-05-21 but belongs to the 20th. G15 lies between G1 and G4 in
    // character order, so P3 passes the goods range, yet no goods row gives it a kind. Of the five
    // periods due in May, kind A therefore drops P3 and P2's period for G4, which leaves three.
    const Case cases[] = {
        {"the defaults: paid periods due today, by clear card number",
         f(today, today, 1),
         {"2024-05-20 " + p2, "2024-05-20 " + p1}},
        {"unpaid over a month, a blank member and a missing plan included",
         f(may1, may31, 2),
         {"2024-05-03 " + p2, "2024-05-03 " + p1, QStringLiteral("2024-05-10 P3")}},
        {"a kind takes in the kinds that begin with it; missing goods drop out",
         f(may1, may31, 3, "A"),
         {"2024-05-03 " + p1, "2024-05-20 " + p2, "2024-05-20 " + p1}},
        {"members from C1 leave out the blank member",
         f(may1, may31, 2, "", "C1"),
         {"2024-05-03 " + p2, "2024-05-03 " + p1}},
        {"nothing due", f(QDate(2024, 7, 1), QDate(2024, 7, 31), 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report::VectorRows rows = instalments::periodRows(*store->conn, c.filters);
        EXPECT_EQ(rowsOf(rows), c.rows);
    }
}

// The window opens on today's paid periods of every goods item and member; it prints the
// card numbers masked, says so when nothing matches, and lists the goods kinds.
TEST_P(PdayinstTest, PrintsMaskedRefusesEmptyAndListsKinds)
{
    Pdayinst w(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    // These defaults match the first case of the row test, so the print below should hold one
    // period of each plan.
    EXPECT_EQ(w.dates->xbeginno()->text(), QStringLiteral("05/20/2024"));
    EXPECT_EQ(w.goods->xbeginno()->text().trimmed(), QStringLiteral("G1"));
    EXPECT_EQ(w.goods->xendno()->text().trimmed(), QStringLiteral("G4"));
    EXPECT_TRUE(w.members->xbeginno()->text().trimmed().isEmpty());
    EXPECT_EQ(w.members->xendno()->text().trimmed(), QStringLiteral("C2"));
    EXPECT_EQ(w.paid->value(), 1);

    click(w.toolbar->prtbtn);
    // ASSERT, since there are no pages to read if the file was not written.
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = test::pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("************9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("************1111")));
    EXPECT_FALSE(text.contains(QStringLiteral("4111000000009999")));
    EXPECT_FALSE(text.contains(QStringLiteral("12/27")));

    // Without this the first print would still be there, and the check that the empty run wrote no
    // file would fail.
    QFile::remove(pdf);
    typeInto(w.dates->xbeginno(), QStringLiteral("07/01/2024"));
    typeInto(w.dates->xendno(), QStringLiteral("07/31/2024"));
    click(w.toolbar->prtbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_FALSE(QFile::exists(pdf));

    // The program's own kind list: the cashier taps the kind AB.
    masters::registerMastersForms();
    leaveAtOnce(QStringLiteral("lookkind"));
    // Finds AB by its text, so the order of the kinds does not matter. If it is missing, the form
    // is still cancelled, which lets the click on kindPick return after the failure is recorded.
    drivers[QStringLiteral("lookkind")] = [](framework::Stdforms& s) {
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->cellText(r, 0).trimmed() == QStringLiteral("AB")) {
                test::pickerAct(p, test::PickAct::TapCell, r, 0);
                return;
            }
        ADD_FAILURE() << "the kind list does not offer AB";
        test::pickerAct(p, test::PickAct::CancelButton, 0, 0);
    };
    click(w.kindPick);
    EXPECT_EQ(w.kind->text(), QStringLiteral("AB"));
    exec("DELETE FROM goods");
    // Drops the opening recorded by the first click, so the check below speaks for the second
    // click alone. With the goods deleted there are no kinds to list, and a message takes the
    // place of the form.
    standIns[QStringLiteral("lookkind")].calls.clear();
    click(w.kindPick);
    EXPECT_TRUE(standIns[QStringLiteral("lookkind")].calls.isEmpty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    w.close();
    expectNoClearText({"4111000000009999", "4111000000001111", "12/27"});
}

TEST_P(PdayinstTest, Screenshots)
{
    // One engine is enough for pictures; a second run would write the same file names again.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    Pdayinst w(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    framework::takeShots(&w, QStringLiteral("pdayinst"));
    input::AdjustWindow a({QStringLiteral("scr_pdayinst"), true, {QStringLiteral("rpdayinst")}},
                          nullptr, {QStringLiteral("pdayinst")});
    ASSERT_TRUE(test::showAndActivate(a));
    framework::takeShots(&a, QStringLiteral("scr_pdayinst"));
    // The printed page itself.
    QPrinter& p = framework::currentPrinter();
    // Replaces the output file set in SetUp, so the printed page is kept beside the pictures.
    p.setOutputFileName(framework::shotsFolder() + QStringLiteral("/rpdayinst.pdf"));
    typeInto(w.dates->xbeginno(), QStringLiteral("05/01/2024"));
    typeInto(w.dates->xendno(), QStringLiteral("05/31/2024"));
    // 3 takes paid and unpaid periods together, so the page shows the five due in May; P1's period
    // of 2024-06-01 stays out.
    w.paid->setValue(3);
    click(w.toolbar->prtbtn);
}

// Gives the suite its engine parameter, without which none of its TEST_P bodies would run.
MEMBERPOS_BOTH_ENGINES(PdayinstTest);

} // namespace
