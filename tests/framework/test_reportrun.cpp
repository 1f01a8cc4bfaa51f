/*
 * Exercises the report calls from page counting through printing, preview, PDF, text and CSV
 * output, and checks what reaches the disk and the message boxes. Each test builds a ReportFolder,
 * which resets the global settings and aims the program's one shared printer at a PDF in a
 * temporary folder, then passes a ReportCall holding a row cursor to the call under test. The
 * pages are read back from the PDF as text and compared with a page count rendered separately by
 * pagesOf. Settings, printer and file opener are global, so a ReportFolder has to exist before any
 * mark is set or report run. Calls that open a modal window need their steps queued with onModal
 * beforehand, because the call does not return until the window closes.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "support/report.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using core::globals;
namespace marks = core::marks;

namespace {

// A working folder with the sales layout, fresh settings, scripted message boxes and the
// program's printer writing a PDF file.
struct ReportFolder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    QStringList opened;
    // Whatever opener was installed before this folder. The one set in the constructor captures
    // `this`, so it must be replaced before the folder goes away.
    FileOpener previousOpener;

    ReportFolder()
    {
        auto& g = globals();
        // Sets all ten settings strings to 500 zeros, so a mark set by an earlier test cannot leak
        // into this one. The destructor does not put the settings back; the next ReportFolder
        // writes them afresh. The length matters too: the snapshot test counts on 500 when it
        // appends one character and expects position 501.
        for (QString* s :
             {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark4, &g._xsysmark5,
              &g._xsysmark6, &g._xsysmark7, &g._xsysmark8, &g._xsysmark9, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        g._xtitle = "測試商店";
        core::setWorkDir(wd.path());
        QDir().mkpath(wd.file("temp"));
        QDir().mkpath(wd.file("prg"));
        g._xtemppath = wd.file("temp") + "/";
        test::writeFile(wd.file("rpt/sales.json"), test::kSalesLayout);
        printTo("printed.pdf");
        // Records the path and reports success without starting a program, so a test can count
        // what would have been opened and read the file itself.
        previousOpener = setFileOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~ReportFolder() { setFileOpener(previousOpener); }

    // Redirects the shared printer, not a copy, so the new file name holds for every later print
    // until it is changed again. Tests that loop over cases give each case its own name to keep
    // one case's pages from being read as another's.
    void printTo(const QString& name)
    {
        QPrinter& p = currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(wd.file(name));
    }
    QStringList printed(const QString& name = "printed.pdf") const
    {
        return test::pdfPages(wd.file(name));
    }
    QStringList texts()
    {
        QStringList t;
        for (const auto& m : messages->shown())
            t << m.text;
        return t;
    }
    QStringList tempFiles() const { return QDir(wd.file("temp")).entryList(QDir::Files); }
};

// Renders the layout directly, without xReport2 or a printer, so the tests have a page count that
// does not come from the code they check. The total is passed as 0 because only the number of
// pages is wanted here.
int pagesOf(report::VectorRows& rows)
{
    report::ReportError err;
    const auto layout = report::parseLayout(test::kSalesLayout, "sales", &err);
    report::RenderOptions o;
    o.values = {{"_xtitle", ""}, {"nTotpage", 0}};
    const int n = report::render(*layout, rows, o, &err).pageCount();
    EXPECT_FALSE(err) << err.detail.toStdString();
    return n;
}

// Runs `act` on the modal window that the call opens.
void onModal(std::function<void(QWidget*)> act)
{
    // The zero timer fires once an event loop runs, which is the one the modal window starts, so
    // onModal has to come before the blocking call. Locals captured by reference in `act` are
    // still alive then, as the caller is waiting inside that call. An ASSERT that fails in `act`
    // returns from `act` alone, and the close below still runs.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        act(w);
        // Never leave a window waiting, whatever the steps did.
        if (w->isVisible())
            w->close();
    });
}

} // namespace

TEST(ReportRun, PageCountRules)
{
    ReportFolder f;
    report::VectorRows rows = test::salesRows({"A", "B"}, 40);
    const int n = pagesOf(rows);
    ASSERT_GE(n, 3);
    struct Case {
        std::optional<int> nTotpage;
        char method; // page_count_method
        // With method '0' a total that is unset, 0, -1 or -2 is replaced by the counted n, while
        // other values such as 7 or -3 are kept as given. With '1' or '2' the count wins even over
        // a given 7.
        int expect;
    } cases[] = {
        {std::nullopt, '0', n},
        {0, '0', n},
        {-2, '0', n},
        {-1, '0', n},
        {-3, '0', -3},
        {7, '0', 7},
        {7, '1', n},
        {7, '2', n},
        {-3, '1', n},
        {std::nullopt, '2', n},
    };
    for (const Case& c : cases) {
        core::setMark(marks::page_count_method, QString(QChar(c.method)));
        // An unset total is written as 99 in the file name, giving count990.pdf and count992.pdf,
        // so those cases do not share a file with the others.
        const QString name = QString("count%1%2.pdf").arg(c.nTotpage.value_or(99)).arg(c.method);
        f.printTo(name);
        ReportCall call;
        call.cursor = &rows;
        call.nTotpage = c.nTotpage;
        // Starts away from the first record, so that position 0 after the call shows xReport2
        // moved the cursor there rather than that it had never moved.
        rows.setPosition(5);
        ASSERT_TRUE(xReport2(1, "sales", 0, 0, "", call));
        // The total that was used is written back into the call. The last page carries the same
        // figure: a given 7 under method '0' prints "page n / 7", although n pages come out.
        EXPECT_EQ(call.nTotpage, c.expect) << name.toStdString();
        EXPECT_EQ(rows.position(), 0);
        const QStringList pages = f.printed(name);
        ASSERT_EQ(pages.size(), n);
        EXPECT_TRUE(pages.last().contains(QString("page %1 / %2").arg(n).arg(c.expect)))
            << name.toStdString() << pages.last().toStdString();
    }
    EXPECT_TRUE(f.tempFiles().isEmpty()) << "the file count leaves no file behind";
    EXPECT_TRUE(f.texts().contains("報表資料整理中,請稍後!...."));
}

TEST(ReportRun, PrintedPagesOfARange)
{
    ReportFolder f;
    report::VectorRows rows = test::salesRows({"A", "B", "C"}, 40);
    const int n = pagesOf(rows);
    // Six pages at least keep the last page outside the range 3 to 5, so a range that was ignored
    // cannot pass by chance.
    ASSERT_GE(n, 6);
    struct Case {
        int from, to;
        // A 0 at either end prints everything. From 3 to 5 gives pages 3, 4 and 5, and 5 to 3
        // gives the same three. An end past the last page is cut back, so 2 to 99 prints n - 1
        // pages, whereas a range starting at n + 1 prints none and makes the call return false.
        int first, count; // first page printed, pages printed (0 = nothing)
    } cases[] = {
        {0, 0, 1, n}, {0, 5, 1, n},      {5, 0, 1, n},         {3, 5, 3, 3},
        {5, 3, 3, 3}, {2, 99, 2, n - 1}, {n + 1, n + 3, 0, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString("range%1-%2.pdf").arg(c.from).arg(c.to);
        f.printTo(name);
        ReportCall call;
        call.cursor = &rows;
        EXPECT_EQ(xReport2(1, "sales", c.from, c.to, "", call), c.count > 0) << name.toStdString();
        const QStringList pages = f.printed(name);
        ASSERT_EQ(pages.size(), c.count) << name.toStdString();
        // The page text keeps the full total even when part of the report is printed: the range 3
        // to 5 starts with "page 3 / n".
        if (c.count)
            EXPECT_TRUE(pages.first().contains(QString("page %1 / %2").arg(c.first).arg(n)));
        else
            EXPECT_TRUE(f.messages->last().text.contains("超出報表總頁數"));
    }
}

TEST(ReportRun, FailuresAreToldAndNothingIsPrinted)
{
    ReportFolder f;
    report::VectorRows rows = test::salesRows({"A"}, 3);
    test::writeFile(f.wd.file("rpt/broken.json"), "{\"format\": \"memberpos-layout/1\",");
    struct Case {
        QString layout;
        std::function<void()> setUp;
        const char* message;
    } cases[] = {
        {"nosuch", {}, "報表格式檔 nosuch 不存在"},
        {"broken", {}, "報表格式檔 "},
        {"sales",
         [] {
             // Takes the shared printer off the PDF file and names a printer that does not exist.
             // Nothing in this test switches it back, which is why this case stands last in the
             // table.
             currentPrinter().setOutputFileName(QString());
             currentPrinter().setOutputFormat(QPrinter::NativeFormat);
             currentPrinter().setPrinterName("no-such-printer");
         },
         "印表機 "},
    };
    for (const Case& c : cases) {
        if (c.setUp)
            c.setUp();
        ReportCall call;
        call.cursor = &rows;
        EXPECT_FALSE(xReport2(1, c.layout, 0, 0, "", call));
        EXPECT_TRUE(f.messages->last().text.startsWith(c.message))
            << f.messages->last().text.toStdString();
        EXPECT_EQ(f.messages->last().kind, core::MessageKind::Stop);
    }
    // The first two cases ran while the printer still pointed at printed.pdf, so its absence shows
    // that a missing or unreadable layout is noticed before any output is started.
    EXPECT_FALSE(QFile::exists(f.wd.file("printed.pdf")));
    // A cursor-less call is told too.
    ReportCall none;
    EXPECT_FALSE(xReport2(2, "sales", 0, 0, "", none));
    EXPECT_TRUE(f.messages->last().text.contains("沒有資料來源"));
}

TEST(ReportRun, ExportByProgramRawRowsOrANewProgram)
{
    struct Case {
        const char* what;
        bool program;
        bool templates;
        // Replies in the order the boxes appear. Yes to the first exports the raw rows; No leads
        // to the second, where Yes copies the template to a new program and No ends without
        // output.
        std::vector<int> answers;
        int questions;           // Y boxes shown
        bool csv;                // a CSV was made and opened
        bool copies;             // the template was copied
        const char* lastMessage; // start of the last message, "" = none after the questions
    } cases[] = {
        {"program present", true, true, {}, 0, false, false, ""},
        {"raw rows", false, true, {core::kAnswerYes}, 1, true, false, ""},
        {"no and no", false, true, {core::kAnswerNo, core::kAnswerNo}, 2, false, false, ""},
        {"a new program",
         false,
         true,
         {core::kAnswerNo, core::kAnswerYes},
         2,
         false,
         true,
         "S自生匯出格式檔:prg/ex_sales.* 已完成,修改格式請至調整功能修改"},
        {"no template",
         false,
         false,
         {core::kAnswerNo, core::kAnswerYes},
         2,
         false,
         false,
         "W匯出範本檔 prg/stdrptexport.* 不存在"},
    };
    for (const Case& c : cases) {
        // A folder for each case, since the files copied into prg and the messages shown would
        // otherwise carry over and upset the next case's counts.
        ReportFolder f;
        if (c.program)
            test::writeFile(f.wd.file("prg/ex_sales.js"),
                            "ooKey.label1.Caption = goodno + '/' + nTotpage + '/' + kindfilter;");
        if (c.templates) {
            test::writeFile(f.wd.file("prg/stdrptexport.js"), "// export\n");
            // A second file with another extension shows that the whole stdrptexport.* set is
            // copied, not just the script; the check on ex_sales.txt below depends on it.
            test::writeFile(f.wd.file("prg/stdrptexport.txt"), "notes\n");
        }
        for (int a : c.answers)
            f.messages->answer(a);
        QWidget owner;
        auto* label = new QLabel(&owner);
        // The export program reaches this label by its object name, as ooKey.label1, so the name
        // must match the one in the script.
        label->setObjectName("label1");
        report::VectorRows rows = test::salesRows({"A"}, 3);
        rows.append({"B", "=HYPERLINK(\"x\")", "+886-2", -5.5});
        // Record 1, counted from 0, is G0001. With no total given and kindfilter passed in the
        // call's values, the program writes "G0001/0/A" into the label.
        rows.setPosition(1);
        ReportCall call;
        call.cursor = &rows;
        call.owner = &owner;
        call.values = {{"kindfilter", "A"}};
        // The blanks around the program name are deliberate: the messages and files checked below
        // all use the trimmed ex_sales.
        xReport2(6, "sales", 0, 0, " ex_sales ", call);

        int questions = 0;
        for (const auto& m : f.messages->shown())
            questions += m.kind == core::MessageKind::YesNo ? 1 : 0;
        EXPECT_EQ(questions, c.questions) << c.what;
        if (c.questions) {
            EXPECT_EQ(f.messages->shown()[0].text,
                      QString("匯出格式檔未製作,檔名:ex_sales.js  !以原始資料匯出EXCEL"))
                << c.what;
        }
        if (c.questions > 1) {
            EXPECT_EQ(f.messages->shown()[1].text, QString("自動產生匯出格式檔:ex_sales.js"))
                << c.what;
        }
        // Messages left once the questions are taken off. The raw export and a double No must add
        // none.
        const int after = int(f.messages->shown().size()) - c.questions;
        if (QString(c.lastMessage).isEmpty())
            EXPECT_EQ(after, 0) << c.what;
        else
            EXPECT_TRUE(
                (c.lastMessage[0] + f.messages->last().text).startsWith(QString(c.lastMessage)))
                << c.what << ": " << f.messages->last().text.toStdString();
        if (c.program) {
            EXPECT_EQ(label->text(), QString("G0001/0/A")) << "the program sees the current record";
        }
        EXPECT_EQ(f.opened.size(), c.csv ? 1 : 0) << c.what;
        if (c.csv) {
            QFile csv(f.opened.first());
            ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
            const QByteArray bytes = csv.readAll();
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFkind,goodno,goodname,amount\r\n"));
            const QString text = QString::fromUtf8(bytes);
            EXPECT_TRUE(text.contains("A,G0000,商品0,0.25\r\n"));
            // Text beginning with = or + gets an apostrophe in front and is quoted, with inner
            // quotes doubled. The amount -5.5 is a number and stays bare, so a spreadsheet can
            // still add it up.
            EXPECT_TRUE(text.contains("B,\"'=HYPERLINK(\"\"x\"\")\",\"'+886-2\",-5.5\r\n"))
                << text.toStdString();
            EXPECT_TRUE(f.opened.first().startsWith(f.wd.file("temp/")));
        }
        EXPECT_EQ(QFile::exists(f.wd.file("prg/ex_sales.txt")), c.copies) << c.what;
        EXPECT_EQ(QFile::exists(f.wd.file("prg/ex_sales.js")), c.program || c.copies) << c.what;
    }
}

TEST(ReportRun, CsvCellsStayTextInASpreadsheet)
{
    // What counts is the first character and the type. Text starting with =, +, -, @, a tab or a
    // carriage return is prefixed and quoted, so the text "-5" becomes "'-5" in quotes while the
    // number -5 stays as it is. In "a=b" the sign is not first and nothing changes. Other text is
    // quoted for a comma or a quote, and an invalid QVariant gives an empty cell.
    struct Case {
        QVariant value;
        const char* cell;
    } cases[] = {
        {QString("=1+2"), "\"'=1+2\""},
        {QString("+886912345678"), "\"'+886912345678\""},
        {QString("-5"), "\"'-5\""},
        {QString("@SUM(A1:A9)"), "\"'@SUM(A1:A9)\""},
        {QString("\t=cmd"), "\"'\t=cmd\""},
        {QString("\r=cmd"), "\"'\r=cmd\""},
        {QString("a=b"), "a=b"},
        {QString("a,b"), "\"a,b\""},
        {QString("say \"hi\""), "\"say \"\"hi\"\"\""},
        {QString("會員"), "會員"},
        {-5, "-5"},
        {12.5, "12.5"},
        {QVariant(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvCell(c.value), QString::fromUtf8(c.cell)) << c.cell;
}

TEST(ReportRun, InvoiceOutputExportKinds)
{
    struct Case {
        int type;
        char setting; // report_export_type
        bool text;    // a plain-text file is made
    } cases[] = {{2, '0', false}, {0, '0', true}, {0, ' ', true},
                 {0, '2', false}, {3, '2', true}, {0, '5', false}};
    for (const Case& c : cases) {
        ReportFolder f;
        core::setMark(marks::report_export_type, QString(QChar(c.setting)));
        report::VectorRows rows = test::salesRows({"A"}, 3);
        ReportCall call;
        call.cursor = &rows;
        xReport(3, "sales", c.type, call);
        const QStringList files = f.tempFiles();
        ASSERT_EQ(files.size(), c.text ? 1 : 0) << c.type << c.setting;
        if (!c.text) {
            EXPECT_TRUE(f.messages->empty());
            continue;
        }
        const QString file = f.wd.file("temp/" + files.first());
        EXPECT_TRUE(file.endsWith(".txt"));
        // One message names the file and a second, with the same path, says the conversion is
        // done.
        ASSERT_EQ(f.messages->shown().size(), 2u);
        EXPECT_EQ(f.messages->shown()[0].text, "檔案名稱:" + file);
        EXPECT_EQ(f.messages->shown()[1].text, "檔案名稱:" + file + "  轉檔完成");
        QFile txt(file);
        ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(txt.readAll()).contains("G0002"));
    }
    // The spreadsheet list goes to the list export when there is one.
    ReportFolder f;
    report::VectorRows rows = test::salesRows({"A"}, 1);
    ReportCall call;
    call.cursor = &rows;
    // With no list exporter installed the call fails with a Stop message. The same call succeeds
    // once one is set.
    EXPECT_FALSE(xReport(3, "sales", 1, call));
    EXPECT_EQ(f.messages->last().kind, core::MessageKind::Stop);
    int listed = 0;
    auto previous = setListExporter([&](ReportCall& c) { listed = c.cursor->rowCount(); });
    EXPECT_TRUE(xReport(3, "sales", 1, call));
    EXPECT_EQ(listed, 1);
    // The exporter is global and captures the local `listed` by reference, so it must be replaced
    // before the test returns.
    setListExporter(previous);
}

TEST(ReportRun, InvoicePrintAsksThePagesAndSwapsAReversedRange)
{
    ReportFolder f;
    core::setMark(marks::ask_page_range, "1");
    report::VectorRows rows = test::salesRows({"A", "B", "C", "D"}, 40);
    const int n = pagesOf(rows);
    ASSERT_GE(n, 7);
    ReportCall call;
    call.cursor = &rows;
    // The dialog's total and its preset last page are taken from this 12, not from the n pages the
    // rows really fill, and the printed pages show "/ 12" as well.
    call.nTotpage = 12;
    QString shownTotal, typedFirst;
    onModal([&](QWidget* w) {
        shownTotal = w->findChild<QLabel*>("label1")->text();
        auto* from = w->findChild<QLineEdit*>("text1");
        auto* to = w->findChild<QLineEdit*>("text2");
        EXPECT_EQ(to->text(), QString("12"));
        from->selectAll();
        QTest::keyClicks(from, "12345");
        typedFirst = from->text();
        from->selectAll();
        QTest::keyClicks(from, "7");
        to->setFocus();
        to->selectAll();
        // Leaves the range at 7 to 2. It is swapped to 2 to 7, which is six pages, and needs the
        // seven or more asserted above.
        QTest::keyClicks(to, "2");
        QTest::keyClick(to, Qt::Key_Return);
    });
    EXPECT_TRUE(xReport(1, "sales", 0, call));
    EXPECT_EQ(shownTotal, QString("總頁數:12"));
    EXPECT_EQ(typedFirst, QString("1234")) << "page numbers above 9999 cannot be typed";
    EXPECT_TRUE(f.texts().contains("頁數起迄輸入錯誤,電腦自動調整為從    2 至     7"));
    const QStringList pages = f.printed();
    ASSERT_EQ(pages.size(), 6);
    EXPECT_TRUE(pages.first().contains("page 2 / 12")) << "xReport does not count";

    // Without the setting every page prints and nothing is asked.
    core::setMark(marks::ask_page_range, "0");
    f.printTo("all.pdf");
    // No onModal is queued this time, so a window opened by mistake would keep this call waiting.
    EXPECT_TRUE(xReport(1, "sales", 0, call));
    EXPECT_EQ(f.printed("all.pdf").size(), n);
}

TEST(ReportRun, PdfStraightToAFileLeavesTheDefaultPrinter)
{
    ReportFolder f;
    report::VectorRows rows = test::salesRows({"A", "B"}, 40);
    const int n = pagesOf(rows);
    ReportCall call;
    call.cursor = &rows;
    call.nTotpage = 0;
    rows.setPosition(3);
    // Confirms the printer has a PDF name beforehand; otherwise the empty name checked after the
    // call would prove nothing.
    ASSERT_FALSE(currentPrinter().outputFileName().isEmpty()) << "another printer was chosen";
    EXPECT_TRUE(bz_rpt2pdf("", "sales", f.wd.file("out.pdf"), call));
    EXPECT_EQ(f.printed("out.pdf").size(), n);
    EXPECT_TRUE(currentPrinter().outputFileName().isEmpty());
    EXPECT_EQ(currentPrinter().printerName(), QPrinterInfo::defaultPrinterName());
    // Unlike xReport2, which leaves the cursor on the first record, this call returns it to where
    // the caller had it.
    EXPECT_EQ(rows.position(), 3) << "the cursor is where it was";
}

TEST(ReportRun, PreviewOnScreenAndThroughTheToolbarsOutput)
{
    ReportFolder f;
    installReportRunner();
    report::VectorRows rows = test::salesRows({"A", "B"}, 40);
    const int n = pagesOf(rows);
    ReportCall call;
    call.cursor = &rows;
    call.nTotpage = -1;
    // A ReportRequest carries a layout and pages but no rows. The runner takes the cursor from
    // this selection, so it has to stay alive while output() is called.
    SelectedReport selected(call);

    ReportRequest request;
    request.mode = ReportMode::Preview;
    request.layout = "sales";
    QString label;
    onModal([&](QWidget* w) {
        auto* preview = qobject_cast<report::ReportPreview*>(w);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->document().pageCount(), n);
        QTest::mouseClick(preview->findChild<QPushButton*>("nextbtn"), Qt::LeftButton);
        label = preview->findChild<QLabel*>("pagelabel")->text();
        preview->resize(1024, 768);
        takeShot(preview, "reportpreview");
        QTest::mouseClick(preview->findChild<QPushButton*>("printbtn"), Qt::LeftButton);
        QTest::mouseClick(preview->findChild<QPushButton*>("closebtn"), Qt::LeftButton);
    });
    EXPECT_EQ(reportOutput()->output(request), n);
    EXPECT_EQ(label, QString("第 2 / %1 頁").arg(n));
    EXPECT_EQ(f.printed().size(), n) << "the preview's print button prints it all";

    // Printing through the interface, and a PDF page as a picture.
    request.mode = ReportMode::Print;
    request.fromPage = 2;
    request.toPage = 2;
    f.printTo("second.pdf");
    // The return value is the page count of the whole report, not the number printed: asking for
    // page 2 alone still gives n, while the file holds one page.
    EXPECT_EQ(reportOutput()->output(request), n);
    EXPECT_EQ(f.printed("second.pdf").size(), 1);
    const auto doc = renderReport("sales", call);
    ASSERT_TRUE(doc);
    QLabel page;
    page.setPixmap(QPixmap::fromImage(report::pageImage(*doc, 0, 60)));
    page.adjustSize();
    takeShot(&page, "reportpage");
}

TEST(ReportRun, TheToolbarsOutputWithoutASelectedCursor)
{
    ReportFolder f;
    ReportRunner runner;
    ReportRequest request;
    request.layout = "sales";
    // -1 marks failure, as opposed to a page count. The runner is used directly and relies on no
    // selection being left from an earlier test.
    EXPECT_EQ(runner.output(request), -1);
    EXPECT_TRUE(f.messages->last().text.contains("沒有資料來源"));
}

TEST(ReportRun, SettingsSnapshotReport)
{
    ReportFolder f;
    auto& g = globals();
    // Makes each snapshot equal to its current string first, since ReportFolder resets only the
    // current ones. The three edits that follow are then the only differences.
    for (auto [now, snapshot] : {std::pair{&g._xsysmark, &g._ysysmark},
                                 {&g._xsysmark2, &g._ysysmark2},
                                 {&g._xsysmark3, &g._ysysmark3},
                                 {&g._xsysmark4, &g._ysysmark4},
                                 {&g._xsysmark5, &g._ysysmark5},
                                 {&g._xsysmark6, &g._ysysmark6},
                                 {&g._xsysmark7, &g._ysysmark7},
                                 {&g._xsysmark8, &g._ysysmark8},
                                 {&g._xsysmark9, &g._ysysmark9},
                                 {&g._xsysmark0, &g._ysysmark0}})
        *snapshot = *now;
    // Index 30 is reported as position 31, because the report counts from 1. The appended "7"
    // makes the fourth string 501 long against 500 in the snapshot; its old value is shown as "^",
    // as the snapshot has no character there.
    g._xsysmark[30] = '1';
    g._xsysmark4[4] = '2';
    g._xsysmark4 += "7";
    const report::VectorRows rows = settingsChangeRows();
    report::VectorRows r = rows;
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(0, 0).toString(), QString("<參 >"));
    EXPECT_EQ(r.value(0, 1).toInt(), 31);
    EXPECT_EQ(r.value(0, 2).toString(), QString("0"));
    EXPECT_EQ(r.value(0, 3).toString(), QString("1"));
    EXPECT_EQ(r.value(2, 0).toString(), QString("<參4>"));
    EXPECT_EQ(r.value(2, 1).toInt(), 501);
    EXPECT_EQ(r.value(2, 2).toString(), QString("^"));
    EXPECT_EQ(r.value(2, 5).toInt(), 501);

    ASSERT_TRUE(printSettingsChanges(1)) << f.messages->last().text.toStdString();
    const QStringList pages = f.printed();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("參數異動報表"));
    // Blanks are removed before comparing, so the checks do not depend on how the columns are
    // spaced in the text read from the PDF.
    const QString squeezed = QString(pages[0]).remove(' ');
    EXPECT_TRUE(squeezed.contains("<參4>原長:500新長:501")) << pages[0].toStdString();
    EXPECT_TRUE(squeezed.contains("異動位置合計:3"));
    EXPECT_TRUE(squeezed.contains("第1頁/共1頁"));
    EXPECT_TRUE(QFile::exists(f.wd.file("rpt/rpsysmark.json"))) << "the shipped layout was copied";

    core::setMark(marks::english_ui, "!");
    // The rows are gathered again because the labels are stored in them as text; those taken
    // before the switch still hold the Chinese ones.
    report::VectorRows english = settingsChangeRows();
    EXPECT_EQ(english.value(2, 0).toString(), QString("<Parameter4>"));
    f.printTo("english.pdf");
    ASSERT_TRUE(printSettingsChanges(1));
    EXPECT_TRUE(f.printed("english.pdf").value(0).contains("Page 1 of 1"));
}
