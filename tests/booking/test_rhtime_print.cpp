// The print of a month of peak periods on both engines, through its pictures: the rows it
// hands the layout (read back from its plain export) in number order with the month row's
// key and count, a line whose month row is gone, nothing to print, the shipped layout to
// PDF, the print picture of the peak-period form, and the adjust window.
#include "booking/prhtime.h"
#include "booking/rhtime_form.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "rhtime_fixture.h"
#include "support/report.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

using namespace memberpos;
using namespace memberpos::framework;
using booking::Prhtime;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

class PrhtimeTest : public test::PeakTest {
protected:
    void SetUp() override
    {
        PeakTest::SetUp();
        if (IsSkipped())
            return;
        input::registerAdjustWindows();
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        addMonth("201711", 3, 5);
        // Stored out of their order.
        addLine("201711", 3, 5, "2017-11-03", "1730", "2030", "週五");
        addLine("201711", 1, 2, "2017-11-01");
        addLine("201711", 2, 4, "2017-11-02", "18:00", "19:00");
        addLine("201712", 1, 1, "2017-12-01"); // its month row is gone
        addMonth("201801", 0, 0);              // a month without lines
    }
    void TearDown() override
    {
        framework::setFileOpener(previousOpener);
        PeakTest::TearDown();
    }

    // The rows the print handed over, each field joined by '|', after the header line.
    QStringList run(Prhtime& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        if (exported.isEmpty())
            return out;
        QFile csv(exported.first());
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        QString head = lines.value(0);
        if (head.startsWith(QChar(0xFEFF)))
            head.remove(0, 1);
        EXPECT_EQ(head.toStdString(),
                  "monthno_a,line_no,datadate,btime,etime,rem,pkno,monthno_b,day");
        for (const QString& l : lines.mid(1))
            if (!l.isEmpty())
                out << l.split(u',').join(u'|');
        return out;
    }

    QStringList exported;
    framework::FileOpener previousOpener;
};

} // namespace

// The month's lines in number order, each with the month row's key and line count; a line
// whose month row is gone still prints without them.
TEST_P(PrhtimeTest, LinesInNumberOrderWithTheMonthRow)
{
    {
        Prhtime f(nullptr, {QStringLiteral("201711")});
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
        EXPECT_TRUE(f.monthno->isReadOnly());
        EXPECT_EQ(run(f), (QStringList{"201711|1|2017-11-01|1800|1900||2|201711|3",
                                       "201711|2|2017-11-02|18:00|19:00||4|201711|3",
                                       "201711|3|2017-11-03|1730|2030|週五|5|201711|3"}));
        EXPECT_TRUE(msgs->empty() || !msgs->last().text.startsWith(QStringLiteral("無此資料")));
    }
    Prhtime gone(nullptr, {QStringLiteral("201712")});
    ASSERT_TRUE(test::showAndActivate(gone));
    EXPECT_EQ(run(gone), (QStringList{"201712|1|2017-12-01|1800|1900||1||"}));
}

// A month without lines, an unknown month and a blank key print nothing.
TEST_P(PrhtimeTest, NothingToPrintSaysSo)
{
    for (const QString& key : {QStringLiteral("201801"), QStringLiteral("209912"), QString()}) {
        SCOPED_TRACE(key.toStdString());
        Prhtime f(nullptr, {key});
        ASSERT_TRUE(test::showAndActivate(f));
        const std::size_t before = msgs->shown().size();
        EXPECT_TRUE(run(f).isEmpty());
        ASSERT_EQ(msgs->shown().size(), before + 1);
        EXPECT_EQ(msgs->last().text, QStringLiteral("無此資料"));
        EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
        EXPECT_TRUE(exported.isEmpty());
    }
}

// The shipped layout prints the month to PDF: its key, its count and every line.
TEST_P(PrhtimeTest, ShippedLayoutPrintsTheMonth)
{
    framework::installReportRunner();
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("printed.pdf"));
    p.setOutputFileName(pdf);
    Prhtime f(nullptr, {QStringLiteral("201711")});
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.printImage);
    for (const auto& m : msgs->shown())
        EXPECT_EQ(m.kind, core::MessageKind::WaitNoWait) << m.text.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = test::pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("201711"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3"))) << text.toStdString();
    for (const char* date : {"2017-11-01", "2017-11-02", "2017-11-03"})
        EXPECT_TRUE(text.contains(QLatin1String(date))) << date;
    EXPECT_LT(text.indexOf(QStringLiteral("2017-11-01")),
              text.indexOf(QStringLiteral("2017-11-03")));
    EXPECT_TRUE(QFile::exists(store->work.file(QStringLiteral("rpt/rprhtime.json"))))
        << "the shipped layout is copied into the report folder";
}

// The form's print picture opens the print on the month shown and stays on it.
TEST_P(PrhtimeTest, FormPrintsTheMonthShown)
{
    QString given;
    drivers[QStringLiteral("prhtime")] = [&given](Stdforms& s) {
        given = static_cast<Prhtime&>(s).monthno->text();
        s.reject();
    };
    booking::RhtimeForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(f.monthno->text(), QStringLiteral("201711"));
    click(f.funbar->prnbtn);
    EXPECT_TRUE(opened.contains(QStringLiteral("prhtime")));
    EXPECT_EQ(given, QStringLiteral("201711"));
    EXPECT_EQ(f.monthno->text(), QStringLiteral("201711"));
}

// The adjust picture opens scr_prhtime with its three options: Report opens the layout in
// the editor and the window stays for a further choice; a missing program says so.
TEST_P(PrhtimeTest, AdjustWindowOpensTheLayoutAndStays)
{
    QStringList edited;
    bool stayed = false;
    drivers[QStringLiteral("editfile")] = [&edited](Stdforms& s) {
        auto& e = static_cast<input::Fileeditor&>(s);
        edited << QFileInfo(e.path()).fileName();
        s.reject();
    };
    drivers[QStringLiteral("scr_prhtime")] = [&](Stdforms& s) {
        auto& a = static_cast<input::AdjustWindow&>(s);
        EXPECT_EQ(a.windowTitle(), QStringLiteral("調整處理視窗"));
        EXPECT_TRUE(a.spec().threeOptions);
        EXPECT_EQ(a.option(), 1);
        EXPECT_EQ(a.layoutFile(), QStringLiteral("rpt/rprhtime.json"));
        EXPECT_EQ(a.exportProgramFile(), QStringLiteral("prg/ex_prhtime.js"));
        framework::takeShots(&a, QStringLiteral("scr_prhtime"));
        click(a.findChild<QToolButton*>(QStringLiteral("Image1")));
        stayed = a.isVisible();
        a.findChild<QRadioButton*>(QStringLiteral("Option3"))->click();
        click(a.findChild<QToolButton*>(QStringLiteral("Image1")));
        a.reject();
    };
    Prhtime f(nullptr, {QStringLiteral("201711")});
    ASSERT_TRUE(test::showAndActivate(f));
    framework::takeShots(&f, QStringLiteral("prhtime"));
    click(f.adjustImage);
    EXPECT_TRUE(opened.contains(QStringLiteral("scr_prhtime")));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(edited, QStringList{QStringLiteral("rprhtime.json")});
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("匯出檔(prg/ex_prhtime.js),不存在"));
}

MEMBERPOS_BOTH_ENGINES(PrhtimeTest);
