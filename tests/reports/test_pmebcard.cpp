// Member card printing on both engines, printed to PDF through its icons and read back:
// the creation dates (a blank first date sets no bound, a blank last one takes only the
// blank dates), a typed number cut to 10, members without a staff number under a blank
// staff start, both papers, the print right off while the preview still works, its adjust
// window with the paper choice, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/report/preview.h"
#include "reports/pmebcard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pmebcard;

namespace {

class MemberCards : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        exec("INSERT INTO sales (salesno, salesname) VALUES ('S1', '業務甲'), ('S2', '業務乙')");
        for (auto [no, name, sales, date] :
             {std::tuple{"M1", "王一", "S1", "2024-05-01"},
              std::tuple{"M2", "李二", "", "2024-05-10"}, std::tuple{"M3", "張三", "S2", ""},
              std::tuple{"M4", "陳四", "S2", "2024-06-01"}})
            exec("INSERT INTO ctm (ctmno, ctmname, salesno, datadate) VALUES (?, ?, ?, ?)",
                 {std::string(no), std::string(name), std::string(sales), std::string(date)});
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    std::unique_ptr<Pmebcard> open(const QVariantList& args = {})
    {
        auto f = std::make_unique<Pmebcard>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The names on the cards printed, in order.
    QStringList print(Pmebcard& f)
    {
        QFile::remove(pdf);
        click(f.printImage);
        QStringList names;
        if (!QFile::exists(pdf))
            return names;
        const QString text = pdfPages(pdf).join(u'\n');
        for (const char* n : {"王一", "李二", "張三", "陳四"})
            if (text.contains(QString::fromUtf8(n)))
                names << QString::fromUtf8(n);
        return names;
    }
    QString pdf;
};

TEST_P(MemberCards, RangesAndDates)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), "客戶會員卡列印");
    EXPECT_TRUE(f->exportImage->isHidden());
    EXPECT_EQ(f->staff->xbeginno()->text().trimmed(), "");
    EXPECT_EQ(f->staff->xendno()->text().trimmed(), "S2");
    // Up to the business date 2024-05-20; M2 has no staff number and is printed.
    EXPECT_EQ(print(*f), (QStringList{"王一", "李二", "張三"}));
    struct Case {
        const char* from;
        const char* to;
        QStringList names;
    };
    const std::vector<Case> cases{
        {"2024/05/02", "2024/06/30", {"李二", "陳四"}},
        {"", "", {"張三"}}, // a blank last date: only the blank creation dates
        {"", "2024/06/30", {"王一", "李二", "張三", "陳四"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + "~" + k.to);
        typeInto(f->dates->xbeginno(), QString::fromUtf8(k.from));
        typeInto(f->dates->xendno(), QString::fromUtf8(k.to));
        EXPECT_EQ(print(*f), k.names);
    }
    // A staff start other than blank leaves out the members without a staff number.
    typeInto(f->staff->xbeginno(), QStringLiteral("S1"));
    EXPECT_EQ(print(*f), (QStringList{"王一", "張三", "陳四"}));
}

TEST_P(MemberCards, ATypedNumberIsCutToTen)
{
    exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M123456789', '林五')");
    auto f = open();
    typeInto(f->dates->xendno(), QStringLiteral("2024/06/30"));
    // Uncut, the longer from-value would lie above the member's number.
    f->members->xbeginno()->setMaxLength(40);
    typeInto(f->members->xbeginno(), QStringLiteral("M123456789ZZZ"));
    typeInto(f->members->xendno(), QStringLiteral("M123456789"));
    QFile::remove(pdf);
    click(f->printImage);
    const QString text = pdfPages(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("林五"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("王一")));
}

TEST_P(MemberCards, BothPapers)
{
    for (int i = 0; i < 11; ++i)
        exec("INSERT INTO ctm (ctmno, ctmname, datadate) VALUES (?, ?, '2024-05-01')",
             {"N" + std::to_string(10 + i), "卡" + std::to_string(i)});
    auto f = open();
    // Continuous stock: a card a page; A4: ten cards a sheet.
    QFile::remove(pdf);
    click(f->printImage);
    EXPECT_EQ(pdfPages(pdf).size(), 14);
    click(f->paper->button(2));
    QFile::remove(pdf);
    click(f->printImage);
    EXPECT_EQ(pdfPages(pdf).size(), 2);
}

TEST_P(MemberCards, PrintRightOffLeavesThePreview)
{
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    core::globals()._xur.set(5, 1, QStringLiteral("1111101111"));
    auto f = open({5, 1});
    EXPECT_TRUE(f->printImage->isHidden());
    EXPECT_FALSE(f->previewImage->isHidden());
    EXPECT_FALSE(f->fileImage->isHidden());
    int pages = 0;
    QTimer::singleShot(0, [&pages] {
        auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        pages = preview->document().pageCount();
        preview->close();
    });
    click(f->previewImage);
    EXPECT_EQ(pages, 3);
}

TEST_P(MemberCards, AdjustWindowChoosesThePaper)
{
    auto f = open();
    QStringList names;
    drivers[QStringLiteral("scr_pmebcard")] = [&names](framework::Stdforms& s) {
        auto& w = dynamic_cast<input::AdjustWindow&>(s);
        names = w.spec().layoutNames;
        names << w.layoutFile();
        if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
            framework::takeShots(&w, QStringLiteral("scr_pmebcard"));
        w.reject();
    };
    click(f->funbar->adjbtn);
    EXPECT_EQ(names, (QStringList{"連續標籤紙", "A4 標籤紙", "rpt/rpmebcard1.json"}));
}

TEST_P(MemberCards, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pmebcard"));
}

MEMBERPOS_BOTH_ENGINES(MemberCards);

} // namespace
