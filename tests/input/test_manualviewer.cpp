/*
 * Checks the manual viewer from finding a PDF in the DOC folder, through showing it or its error
 * page, to resizing the window and choosing another manual. Each test builds a viewer from a form
 * caption; the caption leads to a path, and displayed() tells whether the file could be shown.
 * Messages go to a scripted recorder that the tests read afterwards. The DOC folder is made in
 * SetUp and must exist before a manual is written. Width and position come from globals, which are
 * set before the viewer is built.
 */
#include "core/msgbox.h"
#include "framework/screenshots.h"
#include "input/input_fixture.h"
#include "input/manualviewer.h"

#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTimer>

namespace memberpos::test {
namespace {

using input::Manualviewer;

// Compared word for word, and expected only when a file exists but cannot be read as a PDF, not
// when it is missing.
const QString kReaderMissing =
    QStringLiteral("因無安裝 Adobe Reader，故無法正常顯示，請先至Adobe官方網站下載");

class ManualviewerTest : public InputTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the DOC folder is made inside its work folder.
        InputTest::SetUp();
        QDir(work.path()).mkpath(QStringLiteral("DOC"));
    }
    // A one-page manual in the DOC folder.
    QString writeManual(const QString& fileName, const QString& text)
    {
        const QString path = work.file(QStringLiteral("DOC/") + fileName);
        QPdfWriter writer(path);
        QPainter p(&writer);
        p.setFont(QFont(QStringLiteral("Noto Sans CJK TC"), 24));
        p.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter, text);
        // Ending the painter finishes the PDF, so the file is complete before a viewer opens it.
        p.end();
        return path;
    }
    static QWidget* part(Manualviewer& v, const char* name)
    {
        return v.findChild<QWidget*>(QLatin1String(name));
    }
    // The messages other than the passing wait window of the loading.
    static std::vector<QString> boxes(core::ScriptedMessages& m)
    {
        std::vector<QString> out;
        for (const auto& s : m.shown())
            if (s.kind != core::MessageKind::WaitNoWait)
                out.push_back(s.text);
        return out;
    }
    core::ScopedScriptedMessages messages;
};

TEST_F(ManualviewerTest, FormCaptionOpensItsManualFromTheDocFolder)
{
    const QString path =
        writeManual(QStringLiteral("會員基本資料管理系統.pdf"), QStringLiteral("會員"));
    // The blanks around the caption must be trimmed, or the path would not match the file just
    // written.
    Manualviewer viewer(nullptr, {QStringLiteral("  會員基本資料管理系統  ")});
    viewer.show();
    EXPECT_EQ(viewer.path(), path);
    EXPECT_EQ(viewer.pathBox()->text(), QDir::toNativeSeparators(path));
    EXPECT_FALSE(viewer.pathBox()->isEnabled());
    EXPECT_TRUE(viewer.displayed());
    EXPECT_EQ(viewer.document()->pageCount(), 1);
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->shown().front().kind, core::MessageKind::WaitNoWait);
    EXPECT_EQ(messages->shown().front().text, QStringLiteral("檔案讀取中...."));
    EXPECT_TRUE(boxes(*messages).empty());
    // For each screen size the stored width is changed first, as fullWidth takes its measure from
    // it.
    takeShots(&viewer, QStringLiteral("ebook"), [&](int w, int) {
        core::globals()._helpwidth = w;
        viewer.fullWidth();
    });
}

TEST_F(ManualviewerTest, MissingOrUnreadableManuals)
{
    // The rows build on each other: the first finds an empty DOC folder, the second removes it and
    // the third has to make it again.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool readerMessage;
    } cases[] = {
        {"no such manual", [] {}, false},
        {"no DOC folder", [this] { QDir(work.file(QStringLiteral("DOC"))).removeRecursively(); },
         false},
        {"not a PDF",
         [this] {
             QDir(work.path()).mkpath(QStringLiteral("DOC"));
             QFile f(work.file(QStringLiteral("DOC/點數兌換.pdf")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("<html>not a manual</html>");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // A fresh recorder for each row, so that messages of an earlier row are not counted.
        core::ScopedScriptedMessages m;
        Manualviewer viewer(nullptr, {QStringLiteral("點數兌換")});
        EXPECT_FALSE(viewer.displayed());
        EXPECT_TRUE(viewer.errorPage().contains(QDir::toNativeSeparators(viewer.path())));
        const std::vector<QString> shown = boxes(*m);
        if (c.readerMessage) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front(), kReaderMissing);
            EXPECT_EQ(m->last().kind, core::MessageKind::Info);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ManualviewerTest, WidthPicturesKeepToTheirBounds)
{
    // With 1366 the full width comes to 1334 pixels, which is 166.75 cells of 8 pixels each.
    core::globals()._helpwidth = 1366;
    core::globals()._xtop1 = 20;
    core::globals()._xleft1 = 30;
    Manualviewer viewer(nullptr, {QStringLiteral("x")});
    viewer.show();
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 40.0);

    click(part(viewer, "Image2"));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 166.75);
    EXPECT_EQ(viewer.width(), 1334);
    // At full width the picture takes off 3 cells, but further down, at 40 cells, a tap takes off
    // only 0.12.
    click(part(viewer, "Image1"));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 163.75);

    click(part(viewer, "Image3"));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 40.0);
    EXPECT_DOUBLE_EQ(viewer.heightCells(), 36.11);
    // Left is _xleft1 unchanged, while top is _xtop1 plus 8: 20 + 8 = 28.
    EXPECT_EQ(viewer.pos(), QPoint(30, 28));

    // A tap goes below the held-down bound once.
    click(part(viewer, "Image1"));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 39.88);
    // Already below 40, so a second tap changes nothing.
    click(part(viewer, "Image1"));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 39.88);

    // Held down, the picture narrows step by step and stops at 40.
    viewer.setWidthCells(52.0);
    QWidget* narrower = part(viewer, "Image1");
    QTimer* repeat = nullptr;
    // The repeat timer has no accessor here, so it is recognised by its interval.
    for (QTimer* t : viewer.findChildren<QTimer*>())
        if (t->interval() == Manualviewer::kHoldIntervalMs)
            repeat = t;
    ASSERT_NE(repeat, nullptr);
    // Has to exist before the press, or the first steps would go uncounted.
    QSignalSpy steps(repeat, &QTimer::timeout);
    QTest::mousePress(narrower, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&viewer] { return viewer.widthCells() <= 40.0; }, 2000));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 40.0);
    // Still held: three more steps come and none goes below the bound.
    const int atBound = int(steps.count());
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.count() >= atBound + 3; }, 5000));
    EXPECT_DOUBLE_EQ(viewer.widthCells(), 40.0);
    // The button is let go outside the picture; the repeating must end there as well.
    QTest::mouseMove(narrower, QPoint(-50, -50));
    QTest::mouseRelease(narrower, Qt::LeftButton, {}, QPoint(-50, -50));
    // Read after the release, so the wait below checks only for steps that come later.
    const double released = viewer.widthCells();
    // Released: no step comes in three step intervals. That nothing happens has no
    // condition to wait on, so this one wait is timed, by the code's own interval.
    steps.clear();
    QTest::qWait(3 * Manualviewer::kHoldIntervalMs);
    EXPECT_EQ(steps.count(), 0);
    EXPECT_DOUBLE_EQ(viewer.widthCells(), released);
}

TEST_F(ManualviewerTest, ManualListOpensAnotherManualOrLeavesTheShownOne)
{
    db::TableSet& caller = openStore();
    writeManual(QStringLiteral("會員.pdf"), QStringLiteral("會員"));
    writeManual(QStringLiteral("點數.pdf"), QStringLiteral("點數"));
    // Not a PDF, so the list must pass over it.
    QFile other(work.file(QStringLiteral("DOC/readme.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    Manualviewer viewer(nullptr, {QStringLiteral("會員")});
    viewer.setWorkAreas(caller);
    viewer.show();
    ASSERT_TRUE(viewer.displayed());

    QStringList listed;
    std::string workAlias;
    // The handler runs while the list is open and closes it through Image3 without a choice. What
    // it notes there, the rows and the alias of the list's work table, is checked once the click
    // has returned.
    onOpen(QStringLiteral("lookpdf"), [&](framework::Stdforms& f) {
        auto& list = static_cast<input::Pdfpicker&>(f);
        listed = list.rows();
        workAlias = caller.selectedAlias();
        takeShots(&list, QStringLiteral("lookpdf"), [&](int w, int h) { list.applyLayout(w, h); });
        click(list.findChild<QWidget*>(QStringLiteral("Image3")));
    });
    click(part(viewer, "Image5"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("會員.pdf"), QStringLiteral("點數.pdf")}));
    EXPECT_TRUE(viewer.path().endsWith(QStringLiteral("DOC/會員.pdf")));
    EXPECT_TRUE(viewer.displayed());
    // The list must leave the caller's work areas as it found them: nothing selected, and its work
    // table gone, so that looking up the alias throws.
    EXPECT_EQ(caller.selected(), nullptr);
    EXPECT_THROW(db::resolveTable(caller.connection(), workAlias), db::DbError);

    // Rows count from 0, so row 1 is the second manual listed, 點數.pdf.
    onOpen(QStringLiteral("lookpdf"),
           [&](framework::Stdforms& f) { tapRow(static_cast<input::Pdfpicker&>(f).grid1(), 1); });
    click(part(viewer, "Image5"));
    EXPECT_EQ(viewer.path(), Manualviewer::manualPath(QStringLiteral("點數.pdf")));
    EXPECT_EQ(viewer.pathBox()->text(), QDir::toNativeSeparators(viewer.path()));
    EXPECT_TRUE(viewer.displayed());

    click(part(viewer, "Image4"));
    EXPECT_FALSE(viewer.isVisible());
}

} // namespace
} // namespace memberpos::test
