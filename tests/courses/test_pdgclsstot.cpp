// The course-kind point statistics driven through its form on both engines: the table it
// hands the layout (read back from the plain export of the raw rows) with nine goods kinds
// and three, the empty kind heading the first column, kind prefixes on both conditions,
// voided bills and earning or pointless goods left out, a negative quantity, the bills
// without a course kind; the spreadsheet its own export program writes, read back from the
// .xlsx, and a shop's copy of that program in its place; the rights of row 49; a printed
// page, its adjust window and the screenshots.
#include "course_report_fixture.h"

#include "courses/messages.h"
#include "courses/pdgclsstot.h"
#include "framework/desktophelpers.h"
#include "framework/eprint.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "support/picker_driver.h"
#include "support/report.h"
#include "support/xlsx_reader.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace memberpos;
using namespace memberpos::test;
using courses::Pdgclsstot;

namespace {

// The first `n` cells of a sheet row, trimmed (the captions keep the blank before them).
QStringList cells(const XlsxBook& book, int row, int n)
{
    // A row with fewer than `n` cells gives a shorter list, not one padded with blanks, so callers
    // check the size or read through `value()`.
    QStringList out;
    for (const QString& c : book.row(row).mid(0, n))
        out << c.trimmed();
    return out;
}

// Each test starts from the same two days of bills. `open()` fills in the conditions, `run()`
// exports and reads the workbook back, and the desktop opener put in by `SetUp()` is how a test
// learns which file was written.
class KindStatistics : public CourseReportTest {
protected:
    void SetUp() override
    {
        CourseReportTest::SetUp();
        // A skip raised in the base only leaves the base's own `SetUp()`, so it has to be asked
        // for again here before `store` is used.
        if (IsSkipped())
            return;
        framework::installSpreadsheetExport();
        // The export ends by opening its file on the desktop. This opener only notes the path and
        // answers true, so no outside program starts and the tests can read the file.
        previousDesktop = framework::setDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // 2024-05-01: nine goods kinds.
        for (int i = 1; i <= 9; ++i)
            addGoods(*store->conn, {.goodno = "N" + std::to_string(i),
                                    .pointtype = 3,
                                    .pointqty = "-1",
                                    .kindno = "K" + std::to_string(i)});
        // E1 and E2 share kind K1 with N1, so counting them would show at once: a1 of C1 would be
        // 1 + 50 + 60 = 111 and not 1.
        addGoods(*store->conn, {.goodno = "E1", .pointtype = 1, .kindno = "K1"});
        addGoods(*store->conn, {.goodno = "E2", .pointtype = 2, .kindno = "K1"});
        // Line i of this bill carries -i points. The statistics turn the sign, so each column of
        // C1 shows the number of its own kind, and the last one gets 8 + 9 = 17.
        bill("X1", "P1", 0, "2024-05-01", "C1");
        for (int i = 1; i <= 9; ++i)
            line({"X1", i, "M1", "N" + std::to_string(i), 1, "-" + std::to_string(i), "2024-05-01",
                  "", 0, ""});
        line({"X1", 10, "M1", "E1", 1, "-50", "2024-05-01", "", 0, ""});
        line({"X1", 11, "M1", "E2", 1, "-60", "2024-05-01", "", 0, ""});
        bill("X2", "P2", 0, "2024-05-01", "C2");
        // Quantity times points with the sign turned: 2 x -1.25 gives 2.5 in a1. The half also
        // serves the rounding checked on the exported sheet.
        line({"X2", 1, "M2", "N1", 2, "-1.25", "2024-05-01", "", 0, ""});
        // -1 x -9 is 9, turned to -9 in a8, which brings the total of C2 to 2.5 - 9 = -6.5.
        line({"X2", 2, "M2", "N9", -1, "-9", "2024-05-01", "", 0, ""}); // a negative quantity
        bill("X3", "P1", 1, "2024-05-01", "C1");                        // voided
        // Were the voided bill counted, a1 of C1 would be 101.
        line({"X3", 1, "M1", "N1", 1, "-100", "2024-05-01", "", 0, ""});
        // 2024-05-02: kinds that begin one another, an empty kind, bills without a kind.
        for (const auto& [goodno, kind] :
             {std::pair{"PE", ""}, std::pair{"PA", "A"}, std::pair{"PAB", "AB"},
              std::pair{"PA1", "A-1"}, std::pair{"PB", "B"}})
            addGoods(*store->conn, {.goodno = goodno, .pointtype = 3, .kindno = kind});
        // The bills of this day come to 5 points for each course kind (4 + 1, 2 + 3, 5), so the
        // totals cannot tell the rows apart; the place of each value in its column does.
        bill("Y1", "P1", 0, "2024-05-02", "");
        line({"Y1", 1, "M1", "PE", 1, "-4", "2024-05-02", "", 0, ""});
        line({"Y1", 2, "M1", "PA", 1, "-1", "2024-05-02", "", 0, ""});
        bill("Y2", "P1", 0, "2024-05-02", "CA");
        // AB is entered before A-1 but expected after it, so the columns must follow the order of
        // the codes and not that of the lines.
        line({"Y2", 1, "M1", "PAB", 1, "-2", "2024-05-02", "", 0, ""});
        line({"Y2", 2, "M1", "PA1", 1, "-3", "2024-05-02", "", 0, ""});
        bill("Y3", "P1", 0, "2024-05-02", "CAB");
        line({"Y3", 1, "M1", "PB", 1, "-5", "2024-05-02", "", 0, ""});
    }
    void TearDown() override
    {
        // The opener set in `SetUp()` holds `this`, so it has to be gone before the fixture is.
        framework::setDesktopOpener(previousDesktop);
        CourseReportTest::TearDown();
    }
    // Opens the form with `day` as both ends of the period. `kind` and `ckind` are the beginnings
    // of codes, and an empty one does not narrow anything.
    std::unique_ptr<Pdgclsstot> open(const char* day, const char* kind = "", const char* ckind = "")
    {
        auto f = std::make_unique<Pdgclsstot>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        typeInto(f->dates->xbeginno(), QString::fromLatin1(day));
        typeInto(f->dates->xendno(), QString::fromLatin1(day));
        typeInto(f->kind, QString::fromLatin1(kind));
        typeInto(f->ckind, QString::fromLatin1(ckind));
        return f;
    }
    // The table and the named values handed over, through an export program of the
    // shop's that lists every field as it stands: "ckindno:a1 a2 ... a8=totpoint" per row;
    // `heads` gets the column kinds and the period.
    QStringList run(Pdgclsstot& f)
    {
        // The heading joins eleven values with semicolons, seven column kinds, the two dates and
        // the two conditions, so it holds ten semicolons. The reading loop below knows the row by
        // that count; a value added here changes it.
        QString program = QStringLiteral(
            "cfunction = 'raw'; nheadline = 1; ncontentline = 1; nfieldn = 10;\n"
            "cHead1 = [cKindname1, cKindname2, cKindname3, cKindname4, cKindname5, cKindname6, "
            "cKindname7, ldBdate, ldEdate, lcKindno, lcCkindno].join(';');\n"
            "cFldtype1 = 'C,0,0020,20,00,01, k,ckindno';\n");
        // Field 1 is the course kind, so a1 to a8 become fields 2 to 9. The second `arg()` fills
        // both places of %2, the caption and the field name.
        for (int i = 1; i <= 8; ++i)
            program +=
                QStringLiteral("cFldtype%1 = 'N,0,0020,20,00,01, a%2,a%2';\n").arg(i + 1).arg(i);
        program += QStringLiteral("cFldtype10 = 'N,0,0020,20,00,01, t,totpoint';\neprint();\n");
        // The program has to be in the work folder before the export button is pressed, because a
        // file of this name there is used in place of the one the system carries.
        writeFile(store->work.file(QStringLiteral("prg/ex_pdgclsstot.js")), program.toUtf8());
        // Cleared so that an export that writes nothing cannot pass for the one before it.
        opened.clear();
        heads.clear();
        click(f.toolbar->exportbtn);
        QStringList out;
        if (opened.isEmpty())
            return out;
        const auto book = readXlsx(opened.last());
        EXPECT_TRUE(book);
        if (!book)
            return out;
        // 0 means the caption row is not found yet. The heading stands above the captions, so it
        // has been read by the time the search stops at "k".
        int captions = 0;
        for (int r = 1; r < 20 && !captions; ++r) {
            const QStringList row = cells(*book, r, 10);
            if (row.value(0) == u"k")
                captions = r;
            else if (row.value(0).count(u';') == 10)
                heads = row.value(0);
        }
        // Without a caption row the loop is not entered and the list stays empty. The data ends at
        // a row that is too short or whose first cell holds 共, a character none of the course
        // kinds here contain.
        for (int r = captions + 1; captions && r < captions + 50; ++r) {
            const QStringList row = cells(*book, r, 10);
            if (row.size() < 10 || row.value(0).contains(u'共'))
                break;
            // Cells 1 to 8 are a1 to a8 and cell 9 is the total, as in "C2:2.5 0 0 0 0 0 0
            // -9=-6.5".
            out << row.value(0) + u':' + row.mid(1, 8).join(u' ') + u'=' + row.value(9);
        }
        return out;
    }
    // Set by `run()`; empty when the export wrote nothing or the heading was not found.
    QString heads;
    // The files handed to the desktop, in order, since the fixture was set up or `run()` last
    // cleared the list.
    QStringList opened;
    framework::DesktopOpener previousDesktop;
};

TEST_P(KindStatistics, RowsAndColumns)
{
    struct Case {
        const char* name;
        const char* day;
        const char* kind;
        const char* ckind;
        QStringList rows;
        // Columns without a kind stay empty but keep their semicolon: three kinds read
        // "A;A-1;AB;;;;;" before the dates.
        const char* heads;
    };
    // The column kinds come from the lines that are left after the conditions. With the course
    // kind CA, bill Y1 drops out and takes the empty kind and A with it, so A-1 moves up to the
    // first column. With the goods kind A, CAB has no row at all, its only line being of kind B.
    const Case cases[] = {
        {"nine kinds: K8 and K9 in a8; voids, earning and pointless goods left out; a "
         "negative quantity lowers its row",
         "2024/05/01",
         "",
         "",
         {"C1:1 2 3 4 5 6 7 17=45", "C2:2.5 0 0 0 0 0 0 -9=-6.5"},
         "K1;K2;K3;K4;K5;K6;K7;2024/05/01;2024/05/01;;"},
        {"the empty kind heads the first column; bills without a course kind first",
         "2024/05/02",
         "",
         "",
         {":4 1 0 0 0 0 0 0=5", "CA:0 0 3 2 0 0 0 0=5", "CAB:0 0 0 0 5 0 0 0=5"},
         ";A;A-1;AB;B;;;2024/05/02;2024/05/02;;"},
        {"a goods kind takes A, A-1 and AB: three kinds, a4 to a8 0",
         "2024/05/02",
         "A",
         "",
         {":1 0 0 0 0 0 0 0=1", "CA:0 3 2 0 0 0 0 0=5"},
         "A;A-1;AB;;;;;2024/05/02;2024/05/02;A;"},
        {"a course kind takes CA and CAB, and no bill without one",
         "2024/05/02",
         "",
         "CA",
         {"CA:3 2 0 0 0 0 0 0=5", "CAB:0 0 5 0 0 0 0 0=5"},
         "A-1;AB;B;;;;;2024/05/02;2024/05/02;;CA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open(c.day, c.kind, c.ckind);
        // Joined into one string so that a failure prints the whole table on one line.
        EXPECT_EQ(run(*f).join(u' ').toStdString(), c.rows.join(u' ').toStdString());
        // `heads` belongs to the run just made, so this check has to follow it.
        EXPECT_EQ(heads.toStdString(), c.heads);
    }
}

TEST_P(KindStatistics, AReversedPeriodFindsNothing)
{
    // Both days have bills, so an empty result can only come from the ends being the wrong way
    // round.
    auto f = open("2024/05/02");
    typeInto(f->dates->xendno(), QStringLiteral("2024/05/01"));
    click(f->toolbar->exportbtn);
    EXPECT_TRUE(opened.isEmpty());
    // The message is expected without the first character of its stored text.
    EXPECT_EQ(msgs->last().text, core::text(courses::msg::reportNoData).mid(1));
    // An export that goes through leaves the program in the work folder, as the next test shows;
    // its absence means the form stopped before the output.
    EXPECT_FALSE(QFile::exists(store->work.file(QStringLiteral("prg/ex_pdgclsstot.js"))))
        << "nothing was output";
}

TEST_P(KindStatistics, TheExportProgramTheSystemCarries)
{
    // No program is written to the work folder first, so the export has to bring its own.
    auto f = open("2024/05/01");
    click(f->toolbar->exportbtn);
    // Ends the test here on a failure, since `first()` must not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    const auto book = readXlsx(opened.first());
    ASSERT_TRUE(book);
    int captions = 0;
    // The search trims the cell, so it finds the row with or without the leading blank, which is
    // then checked by itself.
    for (int r = 1; r < 20 && !captions; ++r)
        if (book->row(r).value(0).trimmed() == u"課程類別")
            captions = r;
    ASSERT_GT(captions, 0);
    EXPECT_EQ(book->row(captions).value(0), QStringLiteral(" 課程類別"))
        << "the caption after one blank";
    // a8 gathers the kinds after the seventh, so it is captioned 其他 and not by a kind.
    EXPECT_EQ(cells(*book, captions, 10),
              (QStringList{"課程類別", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "其他", "總計"}));
    QStringList all;
    for (int r = 1; r < captions; ++r)
        all << book->row(r).join(u'|');
    const QString top = all.join(u'\n');
    EXPECT_TRUE(top.contains(QStringLiteral("品項類別統計表"))) << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral("查詢期間:從2024/05/01至2024/05/01")))
        << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral("品項類別:"))) << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral("課程類別:"))) << top.toStdString();
    // The points rounded to the quantity decimals (0), half away from zero.
    EXPECT_EQ(cells(*book, captions + 1, 10),
              (QStringList{"C1", "1", "2", "3", "4", "5", "6", "7", "17", "45"}));
    // 2.5 becomes 3 and -6.5 becomes -7. The total is rounded from its own exact value, not added
    // up from the rounded cells, which would give 3 - 9 = -6.
    EXPECT_EQ(cells(*book, captions + 2, 10),
              (QStringList{"C2", "3", "0", "0", "0", "0", "0", "0", "-9", "-7"}));
    // The program is the shop's to adjust now.
    EXPECT_TRUE(QFile::exists(store->work.file(QStringLiteral("prg/ex_pdgclsstot.js"))));
}

TEST_P(KindStatistics, AShopsOwnExportProgramTakesThePlace)
{
    // One field and no heading lines, unlike the system's program, so the two sheets cannot be
    // mistaken for each other.
    writeFile(store->work.file(QStringLiteral("prg/ex_pdgclsstot.js")),
              "cfunction = '本店統計'; nheadline = 0; ncontentline = 1; nfieldn = 1;\n"
              "cFldtype1 = 'C,0,0020,20,00,01, 類別,ckindno';\neprint();\n");
    auto f = open("2024/05/02");
    click(f->toolbar->exportbtn);
    ASSERT_EQ(opened.size(), 1);
    const auto book = readXlsx(opened.first());
    ASSERT_TRUE(book);
    QStringList sheet;
    for (int r = 1; r < 12; ++r)
        sheet << cells(*book, r, 10).join(u'|');
    const QString all = sheet.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("本店統計"))) << all.toStdString();
    // Asked of the list, this matches a whole row: the caption must stand alone in it. The checks
    // on `all` find a text anywhere in the sheet.
    EXPECT_TRUE(sheet.contains(QStringLiteral("類別"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("品項類別統計表"))) << all.toStdString();
}

// The goods-kind picker lists the goods' kinds in code order; the one tapped goes into
// the field and narrows the statistics.
TEST_P(KindStatistics, TheGoodsKindPicker)
{
    auto f = open("2024/05/02");
    QStringList listed;
    // The observer is told of other forms too, so it goes by the form's name.
    framework::setOpenObserver([&](framework::Stdforms& s) {
        if (s.formName() != u"lookkind")
            return;
        // Put off until the picker runs its own event loop, because the observer is called while
        // the form is still opening. With the form as context, the timer is dropped if the form
        // goes first.
        QTimer::singleShot(0, &s, [&, form = &s] {
            auto& picker = static_cast<framework::Pickerform&>(*form);
            const auto* model = picker.showgrid1()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                listed << model->index(r, 0).data().toString().trimmed();
            // Rows count from 0, so row 3 is the fourth kind listed, B.
            pickerAct(picker, PickAct::TapCell, 3, 0);
        });
    });
    click(f->kindPick);
    // The observer refers to `listed`, a local of this test, so it must not stay set after it.
    framework::setOpenObserver({});
    // K2 to K9 follow and are not compared. The empty kind of PE is not offered, or it would stand
    // first.
    EXPECT_EQ(listed.mid(0, 5), (QStringList{"A", "A-1", "AB", "B", "K1"}));
    EXPECT_EQ(f->kind->text(), "B");
    // B alone is left, so it takes the first column, and only the bill of CAB has a line of that
    // kind.
    EXPECT_EQ(run(*f), (QStringList{"CAB:5 0 0 0 0 0 0 0=5"}));
}

TEST_P(KindStatistics, RightsOfRow49)
{
    auto& g = core::globals();
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    g._xur.clear();
    // Row 48 grants everything and row 49 lacks the sixth and seventh marks. The form is opened
    // with 48, so the hidden buttons prove that it goes by row 49.
    g._xur.set(48, 1, QStringLiteral("1111111111"));
    g._xur.set(49, 1, QStringLiteral("1111100111"));
    Pdgclsstot f(nullptr, {48, 1});
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_FALSE(f.toolbar->prtbtn->isVisible());
    EXPECT_FALSE(f.toolbar->prgsetbtn->isVisible());
    EXPECT_TRUE(f.toolbar->prvbtn->isVisible());
}

TEST_P(KindStatistics, APrintedPageFromTheShippedLayout)
{
    // The printer is shared by the whole program, so it is pointed at a PDF file only for this one
    // page.
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("printed.pdf"));
    p.setOutputFileName(pdf);
    auto f = open("2024/05/01");
    click(f->toolbar->prtbtn);
    // Put back before the first check that can end the test, so that a failure does not leave
    // later tests printing to this file.
    framework::resetCurrentPrinterToDefault();
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Runs of blanks and line breaks become one blank, which lets a table row be compared as a
    // single text whatever the column widths.
    const QString page = pages.first().simplified();
    for (const char* seen : {"課程類別統計表", "課程類別 K1 K2 K3 K4 K5 K6 K7 其他 總計",
                             "C1 1 2 3 4 5 6 7 17 45", "第1頁/共1頁"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(seen))) << seen << "\n" << page.toStdString();
}

TEST_P(KindStatistics, TheAdjustButtonOpensItsWindowWithThreeOptions)
{
    auto f = open("2024/05/01");
    // The checks below sit in the observer, so without this flag the test would pass if the window
    // never opened.
    bool seen = false;
    framework::setOpenObserver([&seen](framework::Stdforms& s) {
        auto* adjust = qobject_cast<input::AdjustWindow*>(&s);
        if (!adjust)
            return;
        seen = true;
        EXPECT_EQ(adjust->spec().name, "scr_pdgclsstot");
        EXPECT_TRUE(adjust->spec().threeOptions);
        EXPECT_EQ(adjust->layoutFile(), "rpt/rpdgclsstot.json");
        EXPECT_EQ(adjust->exportProgramFile(), "prg/ex_pdgclsstot.js");
        // The window holds up the click on the button until it is closed, so it has to be closed
        // from its own event loop.
        QTimer::singleShot(0, adjust, [adjust] {
            // Pictures are taken on one engine only, as both would write under the same name.
            if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
                framework::takeShots(adjust, QStringLiteral("scr_pdgclsstot"));
            adjust->reject();
        });
    });
    click(f->toolbar->prgsetbtn);
    framework::setOpenObserver({});
    EXPECT_TRUE(seen);
}

TEST_P(KindStatistics, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open("2024/05/01");
    framework::takeShots(f.get(), QStringLiteral("pdgclsstot"));
}

MEMBERPOS_BOTH_ENGINES(KindStatistics);

} // namespace
