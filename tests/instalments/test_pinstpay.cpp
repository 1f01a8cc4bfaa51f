// The contract print on both engines: twelve periods in due-date order with their own goods
// names, the card columns masked, a plan without periods refused; and the plan form's
// print picture opening it with the plan shown.
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalment_fixture.h"
#include "instalments/instpay_form.h"
#include "instalments/pinstpay.h"
#include "platform/report/rowsource.h"
#include "support/report.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

using namespace memberpos;
using memberpos::instalments::Pinstpay;
using memberpos::test::click;

namespace {

// Prints contracts through the Pinstpay window into a PDF and checks the text read back from it.
// SetUp stores plan P1 with twelve periods and P2 with none, and points the shared printer at a
// file in the test's folder. printedLines opens the window for one plan, clicks print and returns
// the lines of the pages; an empty list means that nothing was printed. A further test starts from
// the plan form and checks the plan number with which it opens the contract window.
class PinstpayTest : public test::InstalmentFixture {
protected:
    void SetUp() override
    {
        InstalmentFixture::SetUp();
        if (IsSkipped())
            return;
        addPlan("P1", "C1", "G1", 12, QStringLiteral("4111222233334444"), "1200");
        exec("UPDATE instpay SET validay = ? WHERE tradeno = 'P1'",
             {instalments::protectCardData(QStringLiteral("12/27")).toStdString()});
        // Twelve periods stored out of order, every third on the other goods, the first
        // three settled.
        for (int i = 12; i >= 1; --i) {
            const QDate due = QDate(2024, 1, 31).addMonths(i - 1);
            addLine("P1", due.toString(Qt::ISODate).toStdString(),
                    QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(), "100", i,
                    i <= 3 ? 1 : 0,
                    i <= 3 ? due.addDays(1).toString(Qt::ISODate).toStdString() : "",
                    i % 3 == 0 ? "G2" : "G1");
        }
        // Every period stored here belongs to P1, so the subquery finds a card number for each.
        exec("UPDATE instpitem SET cardno = (SELECT h.cardno FROM instpay h WHERE h.tradeno = "
             "instpitem.tradeno)");
        addPlan("P2", "C2", "G2", 0);
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("contract.pdf"));
        p.setOutputFileName(pdf);
        // Removes the form's present registration before registering the program's own, so each
        // test starts from the same one.
        framework::unregisterForm(QStringLiteral("pinstpay"));
        instalments::registerPinstpay();
    }
    QStringList printedLines(const QString& tradeno)
    {
        // A file left by an earlier print would otherwise be taken for the result of this one.
        QFile::remove(pdf);
        Pinstpay w(nullptr, {tradeno});
        EXPECT_TRUE(test::showAndActivate(w));
        click(w.toolbar->prtbtn);
        QStringList out;
        if (!QFile::exists(pdf))
            return out;
        for (const QString& page : test::pdfPages(pdf))
            for (const QString& line : page.split(u'\n'))
                out << line.simplified();
        return out;
    }
    QString pdf;
};

TEST_P(PinstpayTest, TwelvePeriodsInDueOrderCardMasked)
{
    const QStringList lines = printedLines(QStringLiteral("P1"));
    QStringList details;
    // Detail lines are recognised by the due date they begin with; other lines of the page are
    // passed over.
    static const QRegularExpression due(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} "));
    for (const QString& l : lines)
        if (due.match(l).hasMatch())
            details << l;
    // ASSERT, because front, at and back below need these entries to exist. The whole text is
    // shown on failure, since a changed layout would also alter the count.
    ASSERT_EQ(details.size(), 12) << lines.join(u'\n').toStdString();
    EXPECT_EQ(details.front(), QStringLiteral("2024-01-31 01 G1 跑步機 100 V 2024-02-01"));
    EXPECT_EQ(details.at(1), QStringLiteral("2024-02-29 02 G1 跑步機 100 V 2024-03-01"));
    // The goods code and name come from the period, not from the plan, which is for G1.
    EXPECT_EQ(details.at(2), QStringLiteral("2024-03-31 03 G2 按摩椅 100 V 2024-04-01"));
    // Period 12 is unpaid, so its line ends at the amount; simplified has removed the blanks of
    // the empty columns.
    EXPECT_EQ(details.back(), QStringLiteral("2024-12-31 12 G2 按摩椅 100"));
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("************4444")));
    EXPECT_TRUE(all.contains(QStringLiteral("*****")));
    EXPECT_TRUE(all.contains(QStringLiteral("G1 跑步機"))); // the plan's goods in the header
    EXPECT_FALSE(all.contains(QStringLiteral("4111222233334444")));
    EXPECT_FALSE(all.contains(QStringLiteral("12/27")));
    expectNoClearText({"4111222233334444", "12/27"});
}

TEST_P(PinstpayTest, NoPeriodsIsRefused)
{
    // P2 is stored without periods and P9 is not stored at all; both get the same stop message and
    // no file.
    for (const char* plan : {"P2", "P9"}) {
        SCOPED_TRACE(plan);
        EXPECT_TRUE(printedLines(QString::fromLatin1(plan)).isEmpty());
        EXPECT_EQ(msgs->last().text, QStringLiteral("無此資料"));
        EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    }
}

TEST_P(PinstpayTest, PlanFormPrintsTheShownPlan)
{
    // The program's own contract print, left at once; its opening is recorded.
    leaveAtOnce(QStringLiteral("pinstpay"));
    instalments::InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    // Moves off P1, the plan shown first, so that a form handing over its first plan instead of
    // the one shown would fail.
    click(f.toolbar1->nextbtn);
    ASSERT_EQ(f.head->text("tradeno"), "P2");
    click(f.funbar->prnbtn);
    // Exactly one opening is expected, and front below needs that entry.
    ASSERT_EQ(standIns[QStringLiteral("pinstpay")].calls.size(), 1);
    EXPECT_EQ(standIns[QStringLiteral("pinstpay")].calls.front().value(0).toString().trimmed(),
              QStringLiteral("P2"));
}

TEST_P(PinstpayTest, Screenshots)
{
    // The pictures are taken on one engine, so the files are written once.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    Pinstpay w(nullptr, {QStringLiteral("P1")});
    ASSERT_TRUE(test::showAndActivate(w));
    framework::takeShots(&w, QStringLiteral("pinstpay"));
    input::AdjustWindow a({QStringLiteral("scr_pinstpay"), true, {QStringLiteral("rpinstpay")}},
                          nullptr, {QStringLiteral("pinstpay")});
    ASSERT_TRUE(test::showAndActivate(a));
    framework::takeShots(&a, QStringLiteral("scr_pinstpay"));
    // Sends the contract to the screenshot folder in place of the file set in SetUp.
    framework::currentPrinter().setOutputFileName(framework::shotsFolder() +
                                                  QStringLiteral("/rpinstpay.pdf"));
    click(w.toolbar->prtbtn);
}

// Instantiates the suite for both engines; TEST_P alone only defines the tests.
MEMBERPOS_BOTH_ENGINES(PinstpayTest);

} // namespace
