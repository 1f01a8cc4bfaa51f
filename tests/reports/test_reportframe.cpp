// The report screen frame driven through a real report on it (the point totals) on both
// engines: the rights matrix of the icons, output before a query and after clearing, the
// earlier result printed after the filters change, the keyboard over a date field and
// after a grid cell, paging that never adds a row, every row of a long work table handed
// out, no work table left after the close
// (with the exit in the operation log), and a failing adjust program reported while the
// screen opens all the same.
#include "report_fixture.h"

#include "core/oplog.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/keyboard.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "reports/ptotctmp.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Ptotctmp;

namespace {

class ReportFrame : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1");
        member("M2");
        card("C1", "M1");
        card("C2", "M2");
        goods("A1");
        goods("B1");
        bill("T1", "2024-05-01", "C1", "M1");
        line({"T1", "A1", "2", "100", "5"});
        bill("T2", "2024-05-02", "C2", "M2");
        line({"T2", "B1", "1", "50", "-3"});
        bill("T3", "2024-05-03", "C1", "M1");
        line({"T3", "B1", "1", "20", "0"});
    }
    std::unique_ptr<Ptotctmp> open(const QVariantList& args = {})
    {
        auto f = std::make_unique<Ptotctmp>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The codes the export hands out.
    QStringList exportCodes(Ptotctmp& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << r["goodno"];
        return out;
    }
    int workRows(const Ptotctmp& f)
    {
        return int(
            db::asInt(store->conn->scalar("SELECT count(*) FROM " + f.pgridalias.toStdString())
                          .value_or(db::Value{})));
    }
};

TEST_P(ReportFrame, RightsOfTheIcons)
{
    struct Case {
        const char* name;
        char wizard;     // 6/398
        char byFunction; // 6/399
        bool filled;     // the login filled the rights rows
        bool withArgs;   // opened with (17, 1)
        bool print;
        bool adjust;
    };
    // Row 1 refuses the adjustment, row 17 the print.
    const Case cases[] = {
        {"wizard off", '0', '1', true, true, true, true},
        {"standard mode, no arguments", '1', '0', true, false, true, false},
        {"standard mode, with arguments", '1', '0', true, true, true, false},
        {"per function, no arguments", '1', '1', true, false, true, false},
        {"per function, with arguments", '1', '1', true, true, false, true},
        {"rows never filled", '1', '1', false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setMark(core::marks::rights_wizard, QString(QChar(c.wizard)));
        core::setMark(core::marks::rights_by_function, QString(QChar(c.byFunction)));
        auto& rights = core::globals()._xur;
        rights.clear();
        if (c.filled) {
            rights.set(1, 1, QStringLiteral("1111110111"));
            rights.set(17, 1, QStringLiteral("1111101111"));
        }
        auto f = open(c.withArgs ? QVariantList{17, 1} : QVariantList{});
        EXPECT_EQ(!f->printImage->isHidden(), c.print);
        EXPECT_EQ(!f->funbar->adjbtn->isHidden(), c.adjust);
        // Nothing else is hidden, and the outputs left still output.
        for (QWidget* w :
             {static_cast<QWidget*>(f->previewImage), (QWidget*)f->fileImage,
              (QWidget*)f->exportImage, (QWidget*)f->queryImage, (QWidget*)f->funbar->closebtn})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        click(f->queryImage);
        EXPECT_EQ(exportCodes(*f), (QStringList{"A1", "B1"}));
    }
}

TEST_P(ReportFrame, OutputNeedsRowsAndPrintsTheLastQuery)
{
    auto f = open();
    click(f->exportImage);
    EXPECT_EQ(shown().value(0), QStringLiteral("明細無資料"));
    EXPECT_TRUE(exported.isEmpty());
    click(f->queryImage);
    EXPECT_EQ(f->rows(), 2);
    // A narrower filter that is not queried changes nothing the output hands out.
    typeInto(f->cards->xendno(), QStringLiteral("C1"));
    EXPECT_EQ(exportCodes(*f), (QStringList{"A1", "B1"}));
    EXPECT_EQ(exportedRows()[1]["pointqty"], "-3");
    // A query that finds nothing keeps the rows shown.
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/05/19"));
    msgs->shown();
    const size_t before = msgs->shown().size();
    click(f->queryImage);
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_EQ(f->rows(), 2);
    click(f->clearImage);
    EXPECT_EQ(f->rows(), 0);
    EXPECT_EQ(workRows(*f), 0);
    exported.clear();
    click(f->printImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("明細無資料"));
    EXPECT_TRUE(exported.isEmpty());
}

// The output reads the work table a part at a time: a table of many parts still hands out
// every row once, in its order.
TEST_P(ReportFrame, OutputHandsOutEveryRowOfALongWorkTable)
{
    QStringList expected{"A1", "B1"};
    bill("T9", "2024-05-04", "C1", "M1");
    for (int i = 0; i < 1100; ++i) {
        const std::string code =
            QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        goods(code);
        line({"T9", code, "1", "10", "1"});
        expected << QString::fromStdString(code);
    }
    auto f = open();
    click(f->queryImage);
    EXPECT_EQ(f->rows(), 1102);
    EXPECT_EQ(exportCodes(*f), expected);
    EXPECT_EQ(exportCodes(*f), expected) << "a second output reads the rows again";
}

TEST_P(ReportFrame, PagingNeverAddsARow)
{
    auto f = open();
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    for (auto* b : {f->firstImage, f->pageDownImage, f->pageUpImage, f->lastImage})
        click(b);
    QTest::keyClick(f->grid(), Qt::Key_Down);
    EXPECT_EQ(f->rows(), 0);
    EXPECT_EQ(workRows(*f), 0);
    click(f->queryImage);
    click(f->lastImage);
    EXPECT_EQ(f->grid()->currentIndex().row(), 1);
    click(f->pageDownImage);
    QTest::keyClick(f->grid(), Qt::Key_Down);
    click(f->firstImage);
    EXPECT_EQ(f->grid()->currentIndex().row(), 0);
    EXPECT_EQ(f->rows(), 2);
    EXPECT_EQ(workRows(*f), 2);
}

TEST_P(ReportFrame, KeyboardOverTheFieldLastFocused)
{
    auto f = open();
    int opened = 0;
    // The keyboard that opens next: its OK key after typing, or its close key.
    const auto answer = [&opened](bool confirm, const QString& typed) {
        QTimer::singleShot(0, [&opened, confirm, typed] {
            auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
            if (!kb)
                return;
            ++opened;
            typeInto(kb->editBox(), typed);
            kb->key(confirm ? 42 : 2)->click();
        });
    };
    // Back in the screen once the keyboard has gone (a window manager activates it again).
    const auto keyboard = [&f] {
        click(f->funbar->keybtn);
        QApplication::processEvents(); // an answer waiting for a keyboard that never opened lapses
        EXPECT_TRUE(showAndActivate(*f));
    };
    // Nothing had the focus yet.
    answer(true, QStringLiteral("X"));
    keyboard();
    EXPECT_EQ(opened, 0);
    QLineEdit* to = f->dates->xendno();
    QTest::mouseClick(to, Qt::LeftButton);
    answer(false, QStringLiteral("2024/01/01"));
    keyboard();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(to->text(), QStringLiteral("2024/05/20"));
    answer(true, QStringLiteral("2024/05/02"));
    keyboard();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(to->text(), QStringLiteral("2024/05/02"));
    // After a grid cell had the focus the keyboard has no input.
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(f->grid()->hasFocus());
    answer(true, QStringLiteral("X"));
    keyboard();
    EXPECT_EQ(opened, 2);
}

TEST_P(ReportFrame, CloseLogsTheExitAndDropsTheWorkTable)
{
    core::setMark(core::marks::oplog_on, QStringLiteral("1"));
    core::ensureKvlogTable();
    auto f = open();
    const QString work = f->pgridalias;
    ASSERT_FALSE(work.isEmpty());
    EXPECT_TRUE(f->pgridtfile.endsWith(work, Qt::CaseInsensitive));
    EXPECT_TRUE(scratchExists(work));
    click(f->queryImage);
    click(f->funbar->closebtn);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(scratchExists(work));
    const auto logged =
        store->column("SELECT sysname || '/' || tradeno FROM syskvlog WHERE cmdname = 'exitbtn'");
    EXPECT_EQ(logged, (std::vector<std::string>{"點數總計查詢系統/離開列印"}));
}

TEST_P(ReportFrame, AFailingAdjustProgramIsReportedAndTheScreenOpens)
{
    writeFile(store->work.file(QStringLiteral("prg/Scr_ptotctmp.js")), "ooKey.Caption = (;");
    auto f = open();
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->shown().front().text.contains(QStringLiteral("調整程式")))
        << msgs->shown().front().text.toStdString();
    EXPECT_TRUE(f->isVisible());
    click(f->queryImage);
    EXPECT_EQ(f->rows(), 2);
}

TEST_P(ReportFrame, AdjustIconOpensItsWindow)
{
    auto f = open();
    QStringList names;
    drivers[QStringLiteral("scr_ptotctmp")] = [&names](framework::Stdforms& s) {
        auto& w = dynamic_cast<input::AdjustWindow&>(s);
        names << w.layoutFile() << w.startupProgramFile() << w.exportProgramFile();
        if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
            framework::takeShots(&w, QStringLiteral("scr_ptotctmp"));
        w.reject();
    };
    click(f->funbar->adjbtn);
    EXPECT_EQ(names,
              (QStringList{"rpt/rptotctmp.json", "prg/Scr_ptotctmp.js", "prg/ex_ptotctmp.js"}));
}

MEMBERPOS_BOTH_ENGINES(ReportFrame);

} // namespace
