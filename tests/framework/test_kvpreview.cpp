/*
 * Drives the report preview window with simulated mouse and key events and checks what comes out:
 * the page shown, the pages printed, the files exported and the message boxes raised. Each test
 * starts from a PreviewFolder, which resets shared global state, and builds the window over that
 * folder's call. Windows that wait for the user are answered by work queued beforehand, so
 * answerPages or answerOptions has to run before the click that opens the window. Printing is
 * checked by reading back the PDF the program's printer wrote, and exports by reopening the files.
 * Observers, the file chooser and the mail client are global hooks, so they must be put back
 * before the locals they refer to are forgotten.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/exportoptions.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/kvpreview.h"
#include "framework/layouts.h"
#include "framework/mailhelpers.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "platform/report/exporters.h"
#include "support/report.h"
#include "support/testsupport.h"
#include "support/xlsx_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using core::globals;

// GoogleTest finds this by argument-dependent lookup. QString lives in the global namespace, so
// the function must stay there too; inside the anonymous namespace below it would not be found
// that way, and failures would lose their readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A working folder (also the current folder) with the sales layout, a report of many
// pages, fresh settings, scripted boxes and the program's printer writing a PDF.
struct PreviewFolder {
    // Members are destroyed in reverse order, so the folder outlives everything else here. `call`
    // points at `rows`, which therefore has to be declared before it, and a copy of this struct
    // would still point at the original's rows.
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    report::VectorRows rows;
    ReportCall call;

    // `english` becomes the flag that selects the language of the texts: '0' gives Chinese and '!'
    // gives English, as the mail test checks.
    explicit PreviewFolder(int perKind = 120, QChar english = QChar('0'))
        : rows(test::salesRows({"A", "B"}, perKind))
    {
        auto& g = globals();
        // These strings are global and would carry flags over from an earlier test, so all ten are
        // refilled. The length of 500 also makes the write to index 96 below a valid one.
        for (QString* s :
             {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark4, &g._xsysmark5,
              &g._xsysmark6, &g._xsysmark7, &g._xsysmark8, &g._xsysmark9, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        g._xsysmark0[96] = english;
        g._xtitle = "測試商店";
        // The program's work folder and the process's current folder are set to the same place, so
        // a bare name such as "a.jpg" typed in a dialog ends up where the tests look for it.
        core::setWorkDir(wd.path());
        QDir::setCurrent(wd.path());
        QDir().mkpath(wd.file("temp"));
        g._xtemppath = wd.file("temp") + "/";
        test::writeFile(wd.file("rpt/sales.json"), test::kSalesLayout);
        // Taken by reference: the settings must reach the shared printer that the print button
        // uses, not a copy of it.
        QPrinter& p = currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(wd.file("printed.pdf"));
        call.cursor = &rows;
        // The report run test reads the page total back from this field.
        call.nTotpage = 0;
        registerGetppage();
    }
    // The hooks are global and hold lambdas that capture a test's locals by reference. Clearing
    // them here keeps a later test from calling into variables that no longer exist.
    ~PreviewFolder()
    {
        setOpenObserver({});
        Kvpreview::setObserver({});
        Kvpreview::setFileChooser({});
    }
    QStringList texts()
    {
        QStringList t;
        for (const auto& m : messages->shown())
            t << m.text;
        return t;
    }
};

void clickOption(QRadioButton* b)
{
    // Aims at the round indicator near the left edge. A radio button ignores clicks outside its
    // indicator and label, so the default click at the centre could miss when the widget is wider
    // than its text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Answers the page-range window with "ALL", "NOPRT" or a typed range, or closes it by
// its title bar ("CLOSE").
void answerPages(const QString& answer)
{
    // The observer stays installed until the next call or the end of the PreviewFolder. It
    // captures `answer` by value because it runs after this function has returned.
    setOpenObserver([answer](Stdforms& form) {
        auto* panel = qobject_cast<Getppage*>(&form);
        ASSERT_NE(panel, nullptr);
        // Queued rather than done at once, so the clicks arrive when the event loop runs again.
        // Giving `panel` as context drops the call if the window is destroyed first.
        QTimer::singleShot(0, panel, [panel, answer] {
            if (answer == "CLOSE") {
                panel->close();
                return;
            }
            if (answer == "NOPRT") {
                QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
                return;
            }
            if (answer == "ALL") {
                clickOption(panel->allOption());
            } else {
                // Empties the field and moves the cursor to its start before typing, so that "9-3"
                // arrives key by key with nothing left over from an earlier answer.
                clickOption(panel->pagesOption());
                panel->rangeField()->setFocus();
                QTest::keyClick(panel->rangeField(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(panel->rangeField(), Qt::Key_Backspace);
                QTest::keyClick(panel->rangeField(), Qt::Key_Home);
                QTest::keyClicks(panel->rangeField(), answer);
            }
            QTest::mouseClick(panel->okButton(), Qt::LeftButton);
        });
    });
}

// Answers the next options dialog: `act` fills it in, then 產生檔案 (unless it closed).
void answerOptions(const std::function<void(Frmoptions&)>& act)
{
    // Fires in the dialog's own event loop, since the click that opens the dialog does not return
    // until it closes. That is why callers may capture their locals by reference. It works once,
    // so every dialog needs its own call; with no dialog open the cast gives null and the
    // assertion fails.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Frmoptions*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
        // An `act` that cancelled has already closed the dialog, and then OK must not be pressed.
        if (d->isVisible())
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
}

void typeName(Frmoptions& d, const QString& name)
{
    d.fileField()->setText(name); // the name may hold Chinese and a folder
}

// Call it at most once per dialog: unlike answerPages, it types from the start of the field
// without emptying it first.
void typeRange(Frmoptions& d, const QString& range)
{
    clickOption(d.pagesOption());
    d.rangeField()->setFocus();
    QTest::keyClick(d.rangeField(), Qt::Key_Home);
    QTest::keyClicks(d.rangeField(), range);
}

// The page numbers printed in the footers ("page 3 / ..") of a PDF.
QStringList pdfPageNumbers(const QString& pdf)
{
    // Captures just the digits, so "page 3 / 9" gives "3". Pages are read in document order, which
    // lets the result prove the printing order too. A page without such a footer adds nothing.
    static const QRegularExpression footer("page (\\d+) /");
    QStringList out;
    for (const QString& page : test::pdfPages(pdf)) {
        const auto m = footer.match(page);
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

} // namespace

TEST(Kvpreview, PagesZoomAndFind)
{
    PreviewFolder f;
    Kvpreview p("sales", &f.call);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_EQ(p.windowTitle(), "岱禾報表預覽器V1.0");
    EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
    const int n = p.pageCount();
    // The moves below need enough pages for "last" and "previous" to differ from the first few.
    ASSERT_GE(n, 9);
    EXPECT_EQ(p.pageLabel()->text(), QStringLiteral("1 / %1").arg(n));
    EXPECT_FALSE(p.button("cmdPrev")->isEnabled());

    // The moves build on each other, so their order matters. `page` counts from 0 while the label
    // counts from 1. With 10 pages the sequence is 1, 2, 9, 9 (no page beyond the last), 8, 0, 0,
    // and the label after "last" reads "10 / 10".
    struct Move {
        const char* what;
        std::function<void()> act;
        int page;
    } moves[] = {
        {"next", [&] { QTest::mouseClick(p.button("cmdNext"), Qt::LeftButton); }, 1},
        {"page down", [&] { QTest::keyClick(&p, Qt::Key_PageDown); }, 2},
        {"last", [&] { QTest::mouseClick(p.button("cmdLast"), Qt::LeftButton); }, n - 1},
        {"next at the end", [&] { QTest::keyClick(&p, Qt::Key_PageDown); }, n - 1},
        {"previous", [&] { QTest::mouseClick(p.button("cmdPrev"), Qt::LeftButton); }, n - 2},
        {"first", [&] { QTest::keyClick(&p, Qt::Key_Home, Qt::ControlModifier); }, 0},
        {"page up at the start", [&] { QTest::keyClick(&p, Qt::Key_PageUp); }, 0},
    };
    for (const Move& m : moves) {
        m.act();
        EXPECT_EQ(p.currentPage(), m.page) << m.what;
        EXPECT_EQ(p.pageLabel()->text(), QStringLiteral("%1 / %2").arg(m.page + 1).arg(n))
            << m.what;
        EXPECT_EQ(p.button("cmdNext")->isEnabled(), m.page < n - 1) << m.what;
    }

    auto* picture = p.findChild<QLabel*>("page");
    // Measured at the opening zoom. The check for double width at 2.0 therefore also requires that
    // the window opens at 100%; the tolerance of 3 pixels absorbs rounding.
    const int width = picture->width();
    p.zoomBox()->setFocus();
    QTest::keyClick(p.zoomBox(), Qt::Key_End); // the largest, 200%
    EXPECT_DOUBLE_EQ(p.zoom(), 2.0);
    EXPECT_NEAR(picture->width(), 2 * width, 3);
    // One step down from 2.0 lands on 1.6. The key goes to the window, not to the zoom box that
    // has the focus.
    QTest::keyClick(&p, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p.zoom(), 1.6);

    // The text search goes to the page that holds the text, then on to the next one.
    QTest::keyClicks(p.findField(), "G0200");
    QTest::keyClick(p.findField(), Qt::Key_Return);
    const int found = p.currentPage();
    EXPECT_GT(found, 0);
    bool onPage = false;
    // Compares whole items, so a longer text that merely contains "G0200" does not count.
    for (const auto& d : p.document().pages[size_t(found)].items)
        onPage |= d.text == "G0200";
    EXPECT_TRUE(onPage);
    // A failed search returns false and leaves the current page alone.
    EXPECT_FALSE(p.findNext("no such text"));
    EXPECT_EQ(p.currentPage(), found);

    p.setZoom(1.0);
    takeShots(&p, "kvpreview");
}

TEST(Kvpreview, PrintsTheTypedRange)
{
    PreviewFolder f;
    Kvpreview p("sales", &f.call);
    const int n = p.pageCount();
    ASSERT_GE(n, 9);
    // The odd ranges pin down how typed text is read: "9-3" is turned round and prints 3 to 9 in
    // rising order, "0-0" prints page 1, and "5-" prints page 5 alone, not everything from 5 on.
    struct Case {
        const char* answer;
        QStringList pages; // empty: nothing printed
    } cases[] = {
        {"ALL", {}}, // every page, checked below
        {"9-3", {"3", "4", "5", "6", "7", "8", "9"}},
        {"0-0", {"1"}},
        {"5-", {"5"}},
        {"NOPRT", {}},
        {"CLOSE", {}},
    };
    for (const Case& c : cases) {
        // Without this, a case that prints nothing would find the PDF of the case before it.
        QFile::remove(f.wd.file("printed.pdf"));
        answerPages(c.answer);
        QTest::mouseClick(p.button("cmdPrint"), Qt::LeftButton);
        const QStringList printed = pdfPageNumbers(f.wd.file("printed.pdf"));
        if (QString(c.answer) == "ALL") {
            EXPECT_EQ(printed.size(), n);
        } else {
            EXPECT_EQ(printed, c.pages) << c.answer;
        }
        // An empty list of page numbers could also come from a PDF without footers, so the absence
        // of the file is checked as well.
        if (QString(c.answer) == "NOPRT" || QString(c.answer) == "CLOSE") {
            EXPECT_FALSE(QFile::exists(f.wd.file("printed.pdf")));
        }
    }
    // Neither building the preview nor printing may leave the caller's cursor moved.
    EXPECT_EQ(f.rows.position(), 0);
}

TEST(Kvpreview, ExportsThroughTheOptionsDialog)
{
    PreviewFolder f(30);
    Kvpreview p("sales", &f.call);
    const int n = p.pageCount();
    ASSERT_GE(n, 3);
    // The spreadsheet and document exports replace the typed extension (.XLS becomes .xlsx, .DOC
    // becomes .docx), while the others keep the name as typed. The range "3-9" is cut off at the
    // last page: a report of 5 pages gives 3, 4 and 5, which is n - 2 = 3. That sum holds only
    // while the report has between 3 and 9 pages, so take care when changing the row count.
    struct Case {
        const char* button;
        const char* typed;   // file name typed into the dialog
        const char* range;   // "" all pages
        const char* written; // the file that must exist
        int pages;           // pages it holds (-1: not counted)
        bool waitShown;      // the typed range shown in a wait window first
    } cases[] = {
        {"Command5", "out.XLS", "", "out.xlsx", -1, false},
        {"Command2", "報表.DOC", "", "報表.docx", -1, false},
        {"Command3", "out.PDF", "2-3", "out.PDF", 2, true},
        {"Command4", "out.HTML", "2-3", "out.HTML", 2, false},
        {"txtbtn", "out.TXT", "", "out.TXT", n, false},
        {"Xffbtn", "out.XFF", "3-9", "out.XFF", n - 2, true},
    };
    for (const Case& c : cases) {
        // The message list grows over all the cases, so each one is judged by the difference.
        const size_t before = f.messages->shown().size();
        QString proposed, hint;
        answerOptions([&](Frmoptions& d) {
            proposed = d.fileField()->text();
            hint = d.hintLabel()->text();
            typeName(d, f.wd.file(c.typed));
            if (*c.range)
                typeRange(d, c.range);
        });
        QTest::mouseClick(p.button(c.button), Qt::LeftButton);
        EXPECT_TRUE(proposed.startsWith("output.")) << c.button;
        EXPECT_FALSE(hint.isEmpty()) << c.button;
        const QString file = f.wd.file(c.written);
        ASSERT_TRUE(QFile::exists(file)) << c.button;
        const auto& shown = f.messages->shown();
        EXPECT_EQ(shown.size() - before, c.waitShown ? 1u : 0u) << c.button;
        if (c.waitShown) {
            EXPECT_EQ(shown.back().kind, core::MessageKind::WaitStay) << c.button;
        }
        if (QString(c.button) == "Command5") {
            EXPECT_TRUE(test::readXlsx(file).has_value());
        }
        if (QString(c.button) == "Command2") {
            // A .docx is a zip archive whose body text sits in this part.
            EXPECT_TRUE(test::unzipPart(file, "word/document.xml").contains("G0001"));
        }
        if (QString(c.button) == "Command3") {
            EXPECT_EQ(test::pdfPages(file).size(), c.pages);
        }
        if (QString(c.button) == "Command4") {
            QFile h(file);
            ASSERT_TRUE(h.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(h.readAll()).count("class=\"page\""), c.pages);
        }
        if (QString(c.button) == "Xffbtn") {
            report::ReportError err;
            const auto back = report::readPageDocument(file, &err);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->pageCount(), c.pages);
        }
    }
    // Cancel, or an emptied name, writes nothing and shows nothing.
    const QStringList before = QDir(f.wd.path()).entryList(QDir::Files);
    const size_t boxes = f.messages->shown().size();
    answerOptions([](Frmoptions& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); });
    QTest::mouseClick(p.button("Command3"), Qt::LeftButton);
    // The dialog is still open after the name is cleared, so answerOptions goes on to press OK;
    // this covers confirming with an empty name.
    answerOptions([](Frmoptions& d) { d.fileField()->clear(); });
    QTest::mouseClick(p.button("txtbtn"), Qt::LeftButton);
    EXPECT_EQ(QDir(f.wd.path()).entryList(QDir::Files), before);
    EXPECT_EQ(f.messages->shown().size(), boxes);
}

TEST(Kvpreview, AChineseReportExportsToAPdfWhoseTextIsThePrintedText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    PreviewFolder f(2);
    // 日, 目, 金, 用 and 頁 share their glyphs with radicals in the CJK faces.
    test::writeFile(f.wd.file("rpt/words.json"), R"({
      "format": "memberpos-layout/1",
      "title": "用途",
      "page": {"size": "A5", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
      "bands": {
        "title": {"height": 10, "elements": [
          {"type": "text", "x": 0, "y": 0, "w": 128, "h": 8,
           "font": {"family": "Noto Sans CJK TC", "size": 12}, "text": "日期 項目 金額 用途 頁"}]},
        "detail": {"height": 8, "elements": [
          {"type": "field", "x": 0, "y": 0, "w": 128, "h": 7, "expr": "goodname"}]}
      }
    })");
    report::VectorRows rows({"goodname"});
    const QStringList names = {"會員儲值金額", "本日目標用量", "第一頁合計"};
    for (const QString& n : names)
        rows.append({n});
    // Has to come before the window is built, because the pages are laid out from this cursor. The
    // title of 10 and three rows of 8 take a height of 34, which fits on one page.
    f.call.cursor = &rows;
    Kvpreview p("words", &f.call);
    ASSERT_EQ(p.pageCount(), 1);
    answerOptions([&](Frmoptions& d) { typeName(d, f.wd.file("words.PDF")); });
    QTest::mouseClick(p.button("Command3"), Qt::LeftButton);
    const QString pdf = f.wd.file("words.PDF");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // The "-" sends the text to standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // pdftotext ends a page with a form feed, and layout may add blanks; both are dropped so that
    // only the printed lines remain.
    QStringList lines;
    for (const QString& l : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f"))
            lines << l.trimmed();
    // The comparison is by code point. If the PDF mapped the glyph of 日 (U+65E5) back to its
    // radical U+2F47, the line would look the same and still fail here.
    EXPECT_EQ(lines, QStringList{"日期 項目 金額 用途 頁"} + names);
}

TEST(Kvpreview, JpegPagesWhateverTheRange)
{
    // An untouched proposal loses its extension before the page number is added, giving
    // output1.JPG. A typed name is kept whole, so "a.jpg" gives a.jpg1.JPG.
    struct Case {
        const char* typed; // empty: the proposed name
        const char* main;
    } cases[] = {{"", "output"}, {"a.jpg", "a.jpg"}};
    for (const Case& c : cases) {
        // A new folder for each case, so images from the first cannot satisfy the second.
        PreviewFolder f(30);
        Kvpreview p("sales", &f.call);
        const int n = p.pageCount();
        QString proposed;
        answerOptions([&](Frmoptions& d) {
            proposed = d.fileField()->text();
            if (*c.typed)
                typeName(d, c.typed);
            // Asks for page 2 alone, yet the loop below expects an image for each page: this
            // export ignores the range.
            typeRange(d, "2-2");
        });
        QTest::mouseClick(p.button("Command6"), Qt::LeftButton);
        EXPECT_EQ(proposed, "output.JPG");
        for (int i = 1; i <= n; ++i) {
            const QString file = f.wd.file(QStringLiteral("%1%2.JPG").arg(c.main).arg(i));
            // QImage is null both when the file is missing and when it cannot be decoded.
            EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
        }
        ASSERT_FALSE(f.messages->empty());
        // The count is right-aligned in five columns, so 7 pages appear as four blanks and a 7.
        // The message names the first image only.
        EXPECT_EQ(f.messages->last().text,
                  QStringLiteral("轉檔完成,共轉%1張,主檔名為:").arg(n, 5) + c.main + "1.JPG....");
    }
}

TEST(Kvpreview, AnOpenedPageFileIsShownButNeverPrinted)
{
    PreviewFolder f(120);
    Kvpreview p("sales", &f.call);
    const int n = p.pageCount();
    // A one-page report saved earlier.
    report::VectorRows few = test::salesRows({"Z"}, 2);
    // A separate call and row set, so rendering the saved report leaves the previewed one
    // untouched.
    ReportCall other;
    other.cursor = &few;
    const auto saved = renderReport("sales", other);
    ASSERT_TRUE(saved);
    report::ReportError err;
    ASSERT_TRUE(report::exportDocument(*saved, report::ExportFormat::PageFile,
                                       f.wd.file("saved.XFF"), &err));
    test::writeFile(f.wd.file("broken.XML"), "<report/>");

    // Stands in for the file dialog. A file that is not a page document must leave the current
    // report on screen, with its page count unchanged and no message box.
    Kvpreview::setFileChooser([&](QWidget*) { return f.wd.file("broken.XML"); });
    QTest::mouseClick(p.button("Command1"), Qt::LeftButton);
    EXPECT_FALSE(p.showsOpenedFile());
    EXPECT_EQ(p.pageCount(), n);
    Kvpreview::setFileChooser([&](QWidget*) { return f.wd.file("saved.XFF"); });
    QTest::mouseClick(p.button("Command1"), Qt::LeftButton);
    EXPECT_TRUE(p.showsOpenedFile());
    EXPECT_EQ(p.pageCount(), 1);
    EXPECT_TRUE(f.messages->empty());

    answerPages("ALL");
    QTest::mouseClick(p.button("cmdPrint"), Qt::LeftButton);
    // The opened file has one page, so n printed pages show that the button still prints the
    // report the window was built with.
    EXPECT_EQ(pdfPageNumbers(f.wd.file("printed.pdf")).size(), n);
}

TEST(Kvpreview, MailAndEnglishTexts)
{
    for (QChar english : {QChar('0'), QChar('!')}) {
        PreviewFolder f(2, english);
        Kvpreview p("sales", &f.call);
        bool take = true;
        // The client reads `take` by reference, so one hook serves both clicks: first the mail is
        // accepted and nothing is shown, then it is refused and the Stop box appears.
        const MailClient previous = setMailClient([&](const MailHandoff& m) {
            EXPECT_TRUE(m.recipient.isEmpty() && m.subject.isEmpty() && m.text.isEmpty() &&
                        m.attachment.isEmpty());
            return take;
        });
        QTest::mouseClick(p.button("kvmailbtn"), Qt::LeftButton);
        EXPECT_TRUE(f.messages->empty());
        take = false;
        QTest::mouseClick(p.button("kvmailbtn"), Qt::LeftButton);
        // Restored before the assertion below, which would leave the test at once and keep a hook
        // that refers to dead locals.
        setMailClient(previous);
        ASSERT_FALSE(f.messages->empty());
        EXPECT_EQ(f.messages->last().kind, core::MessageKind::Stop);
        EXPECT_EQ(f.messages->last().text,
                  english == u'!' ? "The e-mail service is not install the full Please contact "
                                    "hardware information staff"
                                  : "電子郵件服務程式未安裝完整,請洽硬體資訊人員");
        QString hint, title;
        answerOptions([&](Frmoptions& d) {
            hint = d.hintLabel()->text();
            title = d.windowTitle();
            // The dialog is opened only to read its texts; cancelling keeps the export from
            // running.
            QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(p.button("Command3"), Qt::LeftButton);
        // A PDF holds Chinese as well as English: the hint of the document formats.
        EXPECT_EQ(hint, english == u'!'
                            ? "PDF Conversion information or system computer environment, such "
                              "as the size of the memory or statements typesetting, some "
                              "inaccuracies, you can reduce the number of pages or the amount "
                              "of data to reduce the occurrence or export data"
                            : "PDF轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,"
                              "產生一些不正確性,可以減少頁數或資料量減少發生,或以資料匯出方式進行");
        EXPECT_EQ(p.button("Command3")->toolTip(), "轉PDF");
        EXPECT_EQ(title, english == u'!' ? "File conversion window" : "轉檔處理視窗");
        EXPECT_EQ(p.button("cmdPrint")->toolTip(), "列印文件"); // tooltips have no English form
    }
}

TEST(Kvpreview, TheReportRunOpensItOverTheSelectedCursor)
{
    PreviewFolder f(30);
    // Adds the window to the form registry, which the run needs in order to open it by itself; no
    // test code constructs a Kvpreview here.
    registerKvpreview();
    QString layout;
    int pages = 0;
    Kvpreview::setObserver([&](Kvpreview& p) {
        layout = p.preportname();
        pages = p.pageCount();
        // The values are copied out first because the window is gone when the run returns. The
        // click on cmdQuit is queued so that it reaches a window already running its event loop,
        // and closing it lets xReport2 finish.
        QTimer::singleShot(0, &p, [&p] { QTest::mouseClick(p.button("cmdQuit"), Qt::LeftButton); });
    });
    EXPECT_TRUE(xReport2(3, "sales", 0, 0, QString(), f.call));
    EXPECT_EQ(layout, "sales");
    EXPECT_GE(pages, 3);
    // The run reports the page total back through the caller's own call, and it must agree with
    // what the window showed.
    EXPECT_EQ(*f.call.nTotpage, pages);
    // The registry is global, so the entry is removed to keep later tests from opening a preview.
    unregisterForm("kvpreview");
}
