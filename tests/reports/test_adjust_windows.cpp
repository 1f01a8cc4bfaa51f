// The adjust windows of the report screens, each opened by name as the report's adjust
// icon opens it: the three options with the programs missing and then present in the same
// opening, the layout each option of the second group edits, and the screenshots.
#include "report_fixture.h"

#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "platform/report/layout.h"
#include "reports/adjust_windows.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace memberpos;
using namespace memberpos::test;

namespace {

using Family = reports::ReportAdjustWindow;
const auto kFamily = reports::reportAdjustWindows();

// A tap on an option's round mark.
void pick(QRadioButton* b)
{
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    EXPECT_TRUE(b->isChecked());
}

class AdjustWindows : public ReportTest {
protected:
    std::unique_ptr<input::AdjustWindow> openWindow(const QString& report)
    {
        const auto factory = framework::registeredFactory(QStringLiteral("scr_") + report);
        EXPECT_TRUE(bool(factory));
        std::unique_ptr<input::AdjustWindow> w(
            dynamic_cast<input::AdjustWindow*>(factory(nullptr, {report})));
        EXPECT_TRUE(w && showAndActivate(*w));
        return w;
    }
    void choose(QWidget& w, const char* group, int option)
    {
        auto* box = w.findChild<QGroupBox*>(QLatin1String(group));
        ASSERT_NE(box, nullptr);
        pick(box->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(option)));
    }
    // The OK image; the files the editor was opened on.
    QStringList ok(QWidget& w)
    {
        edited.clear();
        click(w.findChild<input::PictureButton*>(QStringLiteral("Image1")));
        return edited;
    }
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        drivers[QStringLiteral("editfile")] = [this](framework::Stdforms& s) {
            auto& editor = dynamic_cast<input::Fileeditor&>(s);
            edited << QDir(store->work.path()).relativeFilePath(editor.path());
            openedWith << editor.edit()->toPlainText();
            s.reject();
        };
    }
    QStringList edited;
    QStringList openedWith;
};

TEST_P(AdjustWindows, ThreeOptionsWithFilesMissingAndPresent)
{
    for (const Family& f : kFamily) {
        const QString report = QLatin1String(f.report);
        SCOPED_TRACE(report.toStdString());
        auto w = openWindow(report);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("調整處理視窗"));
        // Report: the layout of the first option of the second group.
        EXPECT_EQ(ok(*w), QStringList{"rpt/" + f.layouts.first() + ".json"});
        // Screen and Export without their programs: said, nothing made.
        const size_t before = msgs->shown().size();
        choose(*w, "Opkey1", 2);
        EXPECT_EQ(ok(*w), QStringList{});
        choose(*w, "Opkey1", 3);
        EXPECT_EQ(ok(*w), QStringList{});
        ASSERT_EQ(msgs->shown().size(), before + 2);
        EXPECT_EQ(msgs->shown()[before].text, "欄位名稱調整檔(prg/Scr_" + report + ".js),不存在");
        EXPECT_EQ(msgs->shown()[before + 1].text, "匯出檔(prg/ex_" + report + ".js),不存在");
        EXPECT_FALSE(QFile::exists(store->work.file("prg/Scr_" + report + ".js")));
        // With both programs there, each opens in the editor and is compiled after.
        writeFile(store->work.file("prg/Scr_" + report + ".js"), "ooKey.Caption = 'x';\n");
        writeFile(store->work.file("prg/ex_" + report + ".js"), "var n = 0;\n");
        choose(*w, "Opkey1", 2);
        EXPECT_EQ(ok(*w), QStringList{"prg/Scr_" + report + ".js"});
        choose(*w, "Opkey1", 3);
        EXPECT_EQ(ok(*w), QStringList{"prg/ex_" + report + ".js"});
        EXPECT_EQ(msgs->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));
    }
}

TEST_P(AdjustWindows, TheSecondGroupChoosesTheLayout)
{
    for (const Family& f : kFamily) {
        if (f.layouts.size() < 2)
            continue;
        const QString report = QLatin1String(f.report);
        SCOPED_TRACE(report.toStdString());
        auto w = openWindow(report);
        ASSERT_TRUE(w);
        auto* group = w->findChild<QGroupBox*>(QStringLiteral("Opkey2"));
        ASSERT_NE(group, nullptr);
        QStringList captions, layouts;
        for (int i = 1; i <= f.layouts.size(); ++i) {
            auto* b = group->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i));
            ASSERT_NE(b, nullptr);
            captions << b->text();
            pick(b);
            layouts << ok(*w);
        }
        EXPECT_EQ(captions, f.names);
        QStringList expected;
        for (const QString& l : f.layouts)
            expected << "rpt/" + l + ".json";
        EXPECT_EQ(layouts, expected);
        if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
            framework::takeShots(w.get(), "scr_" + report);
    }
}

// Before a report's first print none of its layouts is in the report folder: every layout
// opens in the editor as the print would take it, the shipped one copied in.
TEST_P(AdjustWindows, EveryLayoutOpensAsThePrintTakesIt)
{
    const QString folder = store->work.file(QStringLiteral("rpt"));
    for (const Family& f : kFamily) {
        const QString report = QLatin1String(f.report);
        auto w = openWindow(report);
        ASSERT_TRUE(w);
        for (int i = 1; i <= f.layouts.size(); ++i) {
            const QString layout = f.layouts[i - 1];
            SCOPED_TRACE(layout.toStdString());
            ASSERT_FALSE(QFile::exists(report::layoutPath(folder, layout)));
            if (f.layouts.size() > 1)
                choose(*w, "Opkey2", i);
            openedWith.clear();
            EXPECT_EQ(ok(*w), QStringList{"rpt/" + layout + ".json"});
            report::ReportError err;
            const auto loaded = report::loadLayout(folder, layout, &err);
            EXPECT_TRUE(loaded) << err.detail.toStdString();
            QFile shippedFile(":/layouts/" + layout + ".json");
            ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(openedWith, QStringList{QString::fromUtf8(shippedFile.readAll())});
        }
    }
}

TEST_P(AdjustWindows, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    for (const Family& f : kFamily) {
        if (f.layouts.size() > 1)
            continue; // in the test above
        auto w = openWindow(QLatin1String(f.report));
        ASSERT_TRUE(w);
        framework::takeShots(w.get(), QStringLiteral("scr_") + QLatin1String(f.report));
    }
}

MEMBERPOS_BOTH_ENGINES(AdjustWindows);

} // namespace
