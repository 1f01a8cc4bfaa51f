// The label forms driven through their widgets on both engines: the member and goods
// barcode labels through the copy grids onto every print service with both barcode
// contents, the filters, the grids' edits, the shop's label programs, the layout and
// program buttons, the mailing labels in their paper formats, and the screenshots.
#include "label_fixture.h"
#include "reports/settings_positions.h"

#include "core/settings_file.h"

#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/kvpreview.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/register.h"
#include "input/touchwidgets.h"
#include "members/ctm_form.h"
#include "platform/report/preview.h"
#include "platform/text/big5.h"
#include "reports/label_forms.h"
#include "reports/label_grids.h"
#include "reports/label_services.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/ptypair.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::LabelCopyGrid;

namespace {

// Drives real forms by name: a test stores a function in `drivers` under a form's name, opens the
// form, and that function then presses the form's controls and closes it. Forms opened from inside
// a run, such as the copy grid, are answered the same way, so a test sets its drivers before the
// opening call. What the run did is then read back from `messages`, `opened`, `gridOpened` and the
// output files.
class LabelForms : public LabelFixture, protected FormDriver {
public:
    void startStore() override { store->start({database::stDatabase(), database::mpDatabase()}); }
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use its `store`.
        LabelFixture::SetUp();
        // A skip in the base set-up leaves only that function, so this one has to stop by itself
        // before it touches the store.
        if (IsSkipped())
            return;
        core::setWorkDir(store->work.path());
        // A fixed business day keeps the default date bounds independent of the clock: M001 to
        // M003 are dated before 2024-05-20, M004 on 2024-06-01 after it.
        core::globals()._xtoday = QDate(2024, 5, 20);
        core::setMark(marks::date_type, QStringLiteral("2"));
        // Service 5 writes the labels to a CSV file, which `csvLines` can read back. Tests that
        // need another service set this mark again.
        core::setMark(marks::label_driver, QStringLiteral("5"));
        reports::registerLabelForms();
        input::registerInputForms();
        leaveAtOnce(QStringLiteral("ebook"));
        // The program's own previewer runs its window itself: each one shown is noted
        // among the forms opened and closed by its Esc key.
        framework::registerKvpreview();
        // The Esc key is sent from a zero timer, so it arrives once the event loop runs and not in
        // the middle of this callback. The observer holds `this`, which is why TearDown has to
        // clear it.
        framework::Kvpreview::setObserver([this](framework::Kvpreview& preview) {
            opened.append(preview.objectName());
            QTimer::singleShot(0, &preview, [p = QPointer<framework::Kvpreview>(&preview)] {
                if (p)
                    QTest::keyClick(p, Qt::Key_Escape);
            });
        });
        driveForms();
        // The members differ where the filters look: M002 has no card, M003 no salesperson, M004 a
        // date after the business day. The postal codes of M001 and M004 begin with 1, those of
        // the other two do not. Changing a value here shifts the expected lists of several tests.
        member("M001", "王小明", "S01", "2024-01-10", "VIP", "TPE01", "C0000001", "台北市中山路1號",
               "10491", "王太太");
        member("M002", "陳大文", "S02", "2024-03-01", "GEN", "TPE02", "", "新北市板橋區2號",
               "22001", "");
        member("M003", "林美華", "", "2024-04-01", "VIP", "KHH01", "C0000003", "高雄市前鎮區3號",
               "80641", "");
        member("M004", "未來客", "S01", "2024-06-01", "VIP", "TPE01", "C0000004", "台北市信義路4號",
               "11001", "");
        // S02 is the largest staff number, so the default staff range still takes in the
        // salespersons of M001, M002 and M004.
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S01', '甲'), "
                          "('S02', '乙')");
        // G003 has no barcode and a price with a half, for the tests of empty barcodes and of
        // price decimals. The parsed price is dereferenced without a check, so the text must be a
        // valid number.
        for (const auto& [no, name, kind, code, price] : std::vector<
                 std::tuple<const char*, const char*, const char*, const char*, const char*>>{
                 {"G001", "綠茶", "DRINK", "4710001", "25"},
                 {"G002", "紅茶", "DRINK", "4710002", "30"},
                 {"G003", "餅乾", "FOOD", "", "45.5"}})
            store->conn->exec("INSERT INTO goods (goodno, goodname, kindno, gbarcode, listprice) "
                              "VALUES (?, ?, ?, ?, ?)",
                              {std::string(no), std::string(name), std::string(kind),
                               std::string(code), *text::Decimal::parse(price)});
    }
    // GoogleTest calls this after a skipped SetUp too, so the steps may run with nothing
    // registered. Driving stops and the observer goes before the base class takes the fixture
    // down, since both refer to this object.
    void TearDown() override
    {
        stopDrivingForms();
        framework::Kvpreview::setObserver({});
        // Form names are registered outside the fixture, so they are taken out again here and the
        // next test registers its own.
        for (const char* n : {"kvpreview", "plabelctm", "plabelg2", "plabelc", "plabbroc2",
                              "plabbrog2", "plabbroc", "scr_plabelc"})
            framework::unregisterForm(QString::fromLatin1(n));
        // Some tests turn the shared current printer into a PDF writer with a file in their work
        // directory. Without the reset, later tests would inherit that output.
        framework::resetCurrentPrinterToDefault();
        LabelFixture::TearDown();
    }
    // The parameters stand in the order of the columns in the INSERT. They share one type, so a
    // swapped pair compiles and only shows as a wrong filter result. An absent value is passed as
    // "", not as a null pointer, because a std::string is built from each argument.
    void member(const char* no, const char* name, const char* sales, const char* date,
                const char* kind, const char* region, const char* card, const char* address,
                const char* area, const char* attention)
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, salesno, datadate, ctmkname, "
                          "crareano, vipno, addressc, areano, attention) VALUES (?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?)",
                          {std::string(no), std::string(name), std::string(sales),
                           std::string(date), std::string(kind), std::string(region),
                           std::string(card), std::string(address), std::string(area),
                           std::string(attention)});
    }

    // Opens `form` with `args`, lets `fill` set its inputs, presses its print control and
    // answers the copy grid with `inGrid` (which confirms or cancels it).
    void runForm(const char* form, const QVariantList& args,
                 const std::function<void(framework::Stdforms&)>& fill, const char* grid = nullptr,
                 const std::function<void(LabelCopyGrid&)>& inGrid = {})
    {
        // Cleared for each run, so a later check tells whether this run reached the copy grid and
        // not an earlier one.
        gridOpened = false;
        // Without a grid name no driver is stored, but one from an earlier run in the same test
        // stays in place.
        if (grid)
            drivers[QString::fromLatin1(grid)] = [this, inGrid](framework::Stdforms& f) {
                // The flag is set before `inGrid` runs, so a grid that is cancelled still counts
                // as opened.
                gridOpened = true;
                auto& g = static_cast<LabelCopyGrid&>(f);
                if (inGrid)
                    inGrid(g);
                // A grid that `inGrid` has already cancelled is hidden by now and must not be
                // confirmed. One that is still showing is confirmed with the edits made so far.
                if (g.isVisible())
                    click(g.okbtn);
            };
        // `fill` is copied into the function, because the entry in `drivers` outlives this call.
        // The print click runs the whole label run, copy grid included, before it returns; then
        // the form is rejected so that `openForm` comes back to the test.
        drivers[QString::fromLatin1(form)] = [fill](framework::Stdforms& f) {
            fill(f);
            if (auto* ctm = qobject_cast<reports::BarcodeLabelForm*>(&f))
                click(ctm->printImage);
            f.reject();
        };
        framework::openForm(QString::fromLatin1(form), args);
    }
    // Opens the cell's editor by a double-click, types the text and ends it with Enter.
    static void typeCellText(QTableWidget* grid, int row, int column, const QString& text)
    {
        // The grid's window is made active first, so that the editor opened below can take the
        // focus and the keys.
        QApplication::setActiveWindow(grid->window());
        grid->setCurrentCell(row, column);
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the grid itself.
        const QRect r = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QLineEdit* editor = nullptr;
        // Editors of cells typed into earlier may still be children of the grid, hidden and
        // waiting to be deleted. Skipping the hidden ones leaves the editor that has just opened.
        for (QLineEdit* e : grid->findChildren<QLineEdit*>())
            if (!e->isHidden())
                editor = e;
        if (!editor)
            qWarning() << "editors" << grid->findChildren<QLineEdit*>().size()
                       << grid->window()->isVisible() << r;
        // A failed ASSERT leaves only this helper. The calling test goes on, so its later checks
        // may fail as well.
        ASSERT_NE(editor, nullptr) << "no cell editor opened";
        // The old text is selected and deleted first, so the cell ends with the typed text alone:
        // 7 over a 2 gives 7, not 27.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the events queued by the closing editor run before the test opens the next cell.
        QApplication::processEvents();
    }
    // The CSV the run wrote, as lines without the header ("" for no file).
    QStringList csvLines()
    {
        // The file is decoded from Big5 before it is split, since the names are Chinese. A header
        // and three labels give three lines. A header alone and a missing file both give an empty
        // list, so a test that must tell them apart also checks that the file exists.
        const QByteArray bytes = readAll(reports::labelCsvFile());
        QStringList lines = QString::fromStdString(text::fromBig5(bytes.toStdString()))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
    // Needed before a run that may write nothing, because a file left by the run before would be
    // read as its result. PDF files are not covered; the tests that print to one remove it
    // themselves.
    void clearOutput()
    {
        QFile::remove(reports::labelCsvFile());
        QFile::remove(reports::labelTextFile());
    }

    // A radio button is pressed on its mark.
    static void choose(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }

    // Set by the copy grid's driver. It separates a run that found no data and never showed the
    // grid from one whose grid was cancelled or empty.
    bool gridOpened = false;
};

using reports::Plabelc;
using reports::Plabelctm;
using reports::Plabelg2;

// Each case opens the member label form, changes at most one filter, confirms the copy grid
// untouched and compares the numbers on the labels in order. The default bounds stay in force
// beside the filter: region TPE also fits M004 and so does kind VIP, but its date keeps it out of
// both lists.
TEST_P(LabelForms, MemberFiltersChooseTheLabelledMembers)
{
    struct Case {
        const char* what;
        // Opening arguments of the form. An empty list leaves the default ranges, while a third
        // argument with a member number narrows the run to that member.
        QVariantList args;
        std::function<void(Plabelctm&)> fill;
        QStringList members; // the numbers labelled; empty with `noData`
        bool noData = false;
    };
    const std::vector<Case> cases{
        // Defaults: every member to the largest number, created up to the business day, with
        // a salesperson up to the largest staff number (M004 was created after today).
        {"defaults", {}, [](Plabelctm&) {}, {"M001", "M002", "M003"}},
        // From the member form: that member alone.
        {"member form", {1, 1, QStringLiteral("M002")}, [](Plabelctm&) {}, {"M002"}},
        // A region text is found anywhere in the region code.
        {"region",
         {},
         [](Plabelctm& f) { typeInto(f.crareano, QStringLiteral("TPE")); },
         {"M001", "M002"}},
        {"kind",
         {},
         [](Plabelctm& f) { typeInto(f.ctmkname, QStringLiteral("VIP")); },
         {"M001", "M003"}},
        {"kind matching nothing",
         {},
         [](Plabelctm& f) { typeInto(f.ctmkname, QStringLiteral("NONE")); },
         {},
         true},
        {"wider dates",
         {},
         [](Plabelctm& f) { typeInto(f.dates->xendno(), QStringLiteral("2024/12/31")); },
         {"M001", "M002", "M003", "M004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearOutput();
        // Messages pile up over the cases, so a case counts from here instead of expecting a fixed
        // total.
        const auto before = messages->shown().size();
        runForm(
            "plabelctm", c.args,
            [&](framework::Stdforms& f) { c.fill(static_cast<Plabelctm&>(f)); }, "plabbroc2");
        if (c.noData) {
            // With no member left the run stops before the copy grid, with exactly one message.
            EXPECT_FALSE(gridOpened);
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->last().text, "無此資料");
            continue;
        }
        QStringList labelled;
        // The number is the third field of a line, in quotes: "M001" becomes M001. Splitting at
        // plain commas works because the test names contain none.
        for (const QString& line : csvLines())
            labelled << line.section(QLatin1Char(','), 2, 2).remove(QLatin1Char('"'));
        EXPECT_EQ(labelled, c.members);
    }
}

// A new store's label lengths read as its settings file leaves them, zeros: the first label
// run says which length to set and prints nothing. With the lengths the first day sets, a
// member's label prints with its generated number whole (the number keeps its blank head),
// here through the CSV route to read it back.
TEST_P(LabelForms, AFreshStoreIsToldToSetItsLabelLengthsAndThenPrints)
{
    *core::markString(QLatin1Char('3')) = core::normaliseMarkString(QLatin1Char('3'), QString());
    // An empty settings string is filled up with zeros when it is normalised, so the two-digit
    // lengths read 00 and not blank.
    for (const core::MarkPos at :
         {marks::label_barcode_len, marks::label_name_len, marks::label_code_len})
        EXPECT_EQ(core::mark(at), QStringLiteral("00"));
    // The settings string was replaced after SetUp had chosen the service, so the CSV service is
    // chosen again for the runs below.
    core::setMark(marks::label_driver, QStringLiteral("5"));
    member(" 00001", "王大明", "S01", "2024-05-01", "VIP", "TPE01", "", "台北市中山路5號", "10491",
           "");
    clearOutput();
    runForm(
        "plabelctm", {1, 1, QStringLiteral(" 00001")}, [](framework::Stdforms&) {}, "plabbroc2");
    // The count covers the whole test: one message from this run, and a second one after the run
    // that prints.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text,
              QStringLiteral("參數設定之條碼編號長度(00)須在5至25之間,請調整參數!"));
    EXPECT_TRUE(csvLines().isEmpty());

    // 25 is the upper end of the range 5 to 25 that the message names, so the largest length must
    // pass.
    core::setMark(marks::label_barcode_len, QStringLiteral("25"));
    core::setMark(marks::label_name_len, QStringLiteral("20"));
    core::setMark(marks::label_code_len, QStringLiteral("20"));
    clearOutput();
    runForm(
        "plabelctm", {1, 1, QStringLiteral(" 00001")}, [](framework::Stdforms&) {}, "plabbroc2");
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_TRUE(messages->last().text.startsWith(QStringLiteral("轉檔完成")))
        << messages->last().text.toStdString();
    const QStringList lines = csvLines();
    ASSERT_EQ(lines.size(), 1);
    // The label prints the number as the screens show it, the barcode included.
    EXPECT_EQ(lines.front(), QStringLiteral("\"王大明\",\"00001\",\"00001\",\"0001\""));
}

// The barcode button of the member form has to open the label form with both member bounds on the
// member being shown. The driver notes the bounds and rejects the form, so nothing prints.
TEST_P(LabelForms, MemberFormsBarcodeButtonOpensTheLabelsOfItsMember)
{
    TempWorkdir keyDir;
    // The key file is looked for in a temporary directory while the member form lives. The inner
    // block destroys the form before the variable is unset and the directory goes.
    qputenv("MEMBERPOS_KEY_FILE", keyDir.file("install.key").toUtf8());
    QStringList bounds;
    drivers[QStringLiteral("plabelctm")] = [&](framework::Stdforms& f) {
        auto& form = static_cast<Plabelctm&>(f);
        bounds << form.members->xbeginno()->text() << form.members->xendno()->text();
        f.reject();
    };
    {
        members::Ctm ctm(nullptr, {});
        ASSERT_TRUE(showAndActivate(ctm));
        // The number is read before the click and must not be empty; otherwise two empty bounds
        // would match it and the test would pass without proving anything.
        const QString shown = ctm.ctmno->text().trimmed();
        ASSERT_FALSE(shown.isEmpty());
        click(ctm.labelImage);
        EXPECT_EQ(bounds, (QStringList{shown, shown}));
    }
    qunsetenv("MEMBERPOS_KEY_FILE");
}

// With no staff the upper salesperson bound is blank. The blank salesperson of M003 still lies
// within it, while S01 and S02 lie above, so one label is left out of the three a default run
// prints.
TEST_P(LabelForms, EmptyStaffTableLeavesOnlyMembersWithoutSalesperson)
{
    store->conn->exec("DELETE FROM sales");
    runForm(
        "plabelctm", {}, [](framework::Stdforms&) {}, "plabbroc2");
    ASSERT_EQ(csvLines().size(), 1);
    EXPECT_TRUE(csvLines().at(0).contains(QStringLiteral("M003")));
}

// Follows the rows of the copy grid through inserting, typing and deleting to the printed lines,
// then covers a cancelled grid and an emptied one.
TEST_P(LabelForms, MemberGridEditsDecideWhatPrints)
{
    // Under content 1 the card number is the barcode, so M002, which has no card, gets an empty
    // one.
    core::setMark(marks::barcode_content, QStringLiteral("1"));
    // An inserted row left blank is dropped; one given a number prints as typed; an edit of
    // the copies is what prints.
    runForm(
        "plabelctm", {},
        [](framework::Stdforms& f) { static_cast<Plabelctm&>(f).copies->setValue(2); }, "plabbroc2",
        [](LabelCopyGrid& g) {
            ASSERT_EQ(g.grid1->rowCount(), 3);
            // The copies set on the form are the starting value of each grid row; here 2, until
            // row 0 is edited to 7.
            EXPECT_EQ(g.grid1->item(0, 0)->text(), "2");
            EXPECT_EQ(g.grid1->item(0, 3)->text(), "C0000001"); // the card as the barcode
            typeCellText(g.grid1, 0, 0, QStringLiteral("7"));
            // The current row decides where new rows go. Two inserts at row 0 move M002 from row 1
            // to row 3 and M003 from row 2 to row 4. Row 1 stays blank and row 2 is filled in
            // below.
            g.grid1->setCurrentCell(0, 0);
            click(g.insertbtn);
            click(g.insertbtn);
            ASSERT_EQ(g.grid1->rowCount(), 5);
            typeCellText(g.grid1, 2, 1, QStringLiteral("X9"));
            typeCellText(g.grid1, 2, 2, QStringLiteral("手寫"));
            typeCellText(g.grid1, 2, 3, QStringLiteral("CODE9"));
            typeCellText(g.grid1, 2, 0, QStringLiteral("3"));
            // Copies take whole numbers up to four digits.
            typeCellText(g.grid1, 3, 0, QStringLiteral("12345"));
            // The number is checked first, to show that the copies were typed into the row of
            // M002. The fifth digit of 12345 is not taken, which leaves 1234.
            EXPECT_EQ(g.grid1->item(3, 1)->text(), "M002");
            EXPECT_EQ(g.grid1->item(3, 0)->text(), "1234");
            g.grid1->setCurrentCell(4, 0); // the last member
            click(g.deletebtn);
        });
    // Of the five rows three print: row 1 had no number and row 4 was deleted. Copies are padded
    // to four digits, so 7 becomes 0007. The typed X9 keeps its row but does not appear in the
    // line.
    EXPECT_EQ(csvLines(),
              (QStringList{QStringLiteral("\"王小明\",\"C0000001\",\"C0000001\",\"0007\""),
                           QStringLiteral("\"手寫\",\"CODE9\",\"\",\"0003\""),
                           // No card: an empty barcode and number.
                           QStringLiteral("\"陳大文\",\"\",\"\",\"1234\"")}));
    // Cancel prints nothing.
    clearOutput();
    runForm(
        "plabelctm", {}, [](framework::Stdforms&) {}, "plabbroc2",
        [](LabelCopyGrid& g) { click(g.cancelbtn); });
    // The grid did open, so the missing file comes from the cancel and not from an empty
    // selection.
    EXPECT_TRUE(gridOpened);
    EXPECT_FALSE(QFile::exists(reports::labelCsvFile()));
    // Every row deleted: the service runs on an empty table (the header alone).
    runForm(
        "plabelctm", {}, [](framework::Stdforms&) {}, "plabbroc2",
        [](LabelCopyGrid& g) {
            // Deleting moves the next row up to row 0, so row 0 is chosen again each time until
            // none is left.
            while (g.grid1->rowCount() > 0) {
                g.grid1->setCurrentCell(0, 0);
                click(g.deletebtn);
            }
            // Entering the emptied grid offers one blank row to fill in.
            QApplication::setActiveWindow(&g);
            // The focus goes to a button first, so that the grid really gains it on the next line.
            // The blank row this adds has no number and is dropped on confirming, which leaves the
            // header alone.
            g.insertbtn->setFocus();
            g.grid1->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(g.grid1->rowCount(), 1);
        });
    // The file must exist as well, because `csvLines` returns an empty list for a missing file
    // too.
    EXPECT_TRUE(QFile::exists(reports::labelCsvFile()));
    EXPECT_EQ(csvLines(), QStringList());
}

// Edits in the goods grid reach the label but not the goods table, and the barcode setting decides
// after the grid whether the barcode column counts. The last two runs part an empty grid from an
// empty goods table.
TEST_P(LabelForms, GoodsRunsKeepTheirPricesAndBarcodesAsTheSettingsSay)
{
    // An edited price prints while the goods keep theirs; under barcode_content '0' the
    // barcode becomes the goods number, so an edit of it is lost.
    core::setMark(marks::amount_decimals, QStringLiteral("2"));
    for (const char* content : {"0", "1"}) {
        SCOPED_TRACE(content);
        core::setMark(marks::barcode_content, QString::fromLatin1(content));
        runForm(
            "plabelg2", {}, [](framework::Stdforms&) {}, "plabbrog2",
            [](LabelCopyGrid& g) {
                ASSERT_EQ(g.grid1->rowCount(), 3);
                EXPECT_EQ(g.grid1->item(0, 3)->text(), "4710001"); // the goods' own barcode shows
                // One edit on each of two rows: the price of G001 and the barcode of G002. G003
                // stays as it is and shows what happens to goods without a barcode.
                typeCellText(g.grid1, 0, 4, QStringLiteral("19.5"));
                typeCellText(g.grid1, 1, 3, QStringLiteral("EDITED"));
            });
        const QStringList lines = csvLines();
        ASSERT_EQ(lines.size(), 3);
        // The label file writes prices with four decimals, so 19.5 is read back as 19.5000.
        EXPECT_EQ(lines[0].section(QLatin1Char(','), 2, 2), "19.5000");
        // Under content 0 the goods number G002 replaces the typed text; under content 1 EDITED is
        // printed. By the same rule G003, which has no barcode, prints its number or an empty
        // field.
        EXPECT_EQ(lines[1].section(QLatin1Char(','), 0, 0),
                  *content == '0' ? "\"G002\"" : "\"EDITED\"");
        EXPECT_EQ(lines[2].section(QLatin1Char(','), 0, 0), *content == '0' ? "\"G003\"" : "\"\"");
        // The price in the goods table is still 25, so the edit changed nothing beyond the run.
        EXPECT_EQ(store->column("SELECT listprice FROM goods WHERE goodno = 'G001'"),
                  std::vector<std::string>{"25"});
    }
    // A kind none of the goods has: an empty grid, and the service on an empty table.
    clearOutput();
    // DRIN is only the beginning of DRINK and finds nothing: the kind is compared whole, unlike
    // the member region, where a part is enough.
    runForm(
        "plabelg2", {},
        [](framework::Stdforms& f) { typeInto(static_cast<Plabelg2&>(f).kindno, "DRIN"); },
        "plabbrog2", [](LabelCopyGrid& g) { EXPECT_EQ(g.grid1->rowCount(), 0); });
    EXPECT_TRUE(gridOpened);
    EXPECT_EQ(csvLines(), QStringList());
    // No goods in the range at all.
    store->conn->exec("DELETE FROM goods");
    const auto before = messages->shown().size();
    runForm(
        "plabelg2", {}, [](framework::Stdforms&) {}, "plabbrog2");
    // An empty goods table ends the run before the grid with a message, whereas the unknown kind
    // above still opened an empty grid.
    EXPECT_FALSE(gridOpened);
    ASSERT_GT(messages->shown().size(), before);
    EXPECT_EQ(messages->last().text, "無此資料");
}

// A price is a unit price: with one unit-price decimal and amounts without decimals, a
// goods item at 12.5 that the grid leaves alone reaches the label at 12.5, and a price typed
// in the grid keeps its unit-price decimal.
TEST_P(LabelForms, GoodsGridKeepsUnitPriceDecimals)
{
    // Content 1 prints the goods' own barcodes, by which the expected lines below are told apart.
    core::setMark(marks::barcode_content, QStringLiteral("1"));
    // The two settings differ on purpose. Were prices shown with the amount decimals, here none,
    // 12.5 and 45.5 would lose their half in the grid.
    core::setMark(marks::amount_decimals, QStringLiteral("0"));
    core::setMark(marks::price_decimals, QStringLiteral("1"));
    store->conn->exec("UPDATE goods SET listprice = 12.5 WHERE goodno = 'G002'");
    runForm(
        "plabelg2", {}, [](framework::Stdforms&) {}, "plabbrog2",
        [](LabelCopyGrid& g) {
            ASSERT_EQ(g.grid1->rowCount(), 3);
            EXPECT_EQ(g.grid1->item(1, 4)->text(), "12.5");
            EXPECT_EQ(g.grid1->item(2, 4)->text(), "45.5");
            typeCellText(g.grid1, 0, 4, QStringLiteral("19.5")); // an edited price
            // This row is edited in another column, so the write-back of the copies must leave its
            // price at 45.5.
            typeCellText(g.grid1, 2, 0, QStringLiteral("2"));    // copies only
        });
    struct Expected {
        const char* goods;
        const char* price;
    } expected[] = {{"4710001", "19.5000"}, {"4710002", "12.5000"}, {"", "45.5000"}};
    const QStringList lines = csvLines();
    ASSERT_EQ(lines.size(), 3);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].goods);
        EXPECT_EQ(lines[int(i)].section(QLatin1Char(','), 0, 0),
                  QStringLiteral("\"%1\"").arg(QLatin1String(expected[i].goods)));
        EXPECT_EQ(lines[int(i)].section(QLatin1Char(','), 2, 2), expected[i].price);
    }
}

// Confirming a copy grid without an edit leaves every row of its work table as it was
// stored: a price with more decimals than the grid shows, a number with a blank head and
// one in small letters where the column types capitals.
TEST_P(LabelForms, CopyGridsWriteBackOnlyWhatWasEdited)
{
    // With one price decimal the grid cannot show the stored 12.55 in full. Writing the shown text
    // back would change it, and the comparison of the rows would notice.
    core::setMark(marks::amount_decimals, QStringLiteral("0"));
    core::setMark(marks::price_decimals, QStringLiteral("1"));
    // Makes the mailing grid's table by hand with one row, since `workTable` is used here for the
    // goods and member kinds. The `TableSet` ends with the lambda; what is kept is the table's
    // name, by which the row is inserted and the grid opened.
    const auto mailTable = [this] {
        db::TableSet areas(*session);
        std::string table = db::createdbf(areas, core::tempfile(QStringLiteral("F")).toStdString(),
                                          {"ctmno C(10)", "ctmname C(50)", "credit N(10,0)",
                                           "addressc C(60)", "attention C(30)"})
                                .table();
        store->conn->exec("INSERT INTO " + store->conn->dialect().quoteIdent(table) +
                          " (ctmno, ctmname, credit, addressc, attention) VALUES "
                          "('m005', '王小明', 2, '台北市中山路1號', '王太太')");
        return table;
    };
    struct Case {
        const char* grid;
        std::string table;
    } cases[] = {
        {"plabbrog2", workTable(reports::LabelKind::Goods,
                                {LabelFixture::goods(" 00001", "綠茶", "4710001", "12.55", 1),
                                 LabelFixture::goods("G002", "紅茶", "", "12.5", 3)})},
        {"plabbroc2", workTable(reports::LabelKind::Member,
                                {LabelFixture::member(" 00001", "王小明", "B1", "C1", 2)})},
        {"plabbroc", mailTable()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        // Turns each row into one text with | before every value. Texts are taken as stored, so a
        // blank head or small letters count, and other values go through a decimal, so that they
        // compare as numbers written out.
        const auto rows = [&] {
            std::vector<std::string> out;
            auto cur =
                store->conn->query("SELECT * FROM " + store->conn->dialect().quoteIdent(c.table));
            while (cur->next()) {
                std::string row;
                for (int i = 0; i < cur->columnCount(); ++i) {
                    const db::Value v = cur->value(i);
                    row += "|" + (std::holds_alternative<std::string>(v)
                                      ? db::asText(v)
                                      : db::asDecimal(v).toString());
                }
                out.push_back(row);
            }
            return out;
        };
        const std::vector<std::string> before = rows();
        // An empty table would equal itself after the run and prove nothing.
        ASSERT_FALSE(before.empty());
        bool confirmed = false;
        drivers[QString::fromLatin1(c.grid)] = [&confirmed](framework::Stdforms& f) {
            click(static_cast<LabelCopyGrid&>(f).okbtn);
            // The answer is read inside the driver, while the form is sure to exist. The value 1
            // marks a confirmed grid.
            confirmed = f.pkeyvalue == QStringLiteral("1");
        };
        framework::openForm(QString::fromLatin1(c.grid), {QString::fromStdString(c.table)});
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(rows(), before);
    }
}

// Runs 2 forms with 2 barcode contents on 8 services, 32 runs in all. Both forms select three
// records with one copy each, so the checks below look for three labels wherever the output goes.
TEST_P(LabelForms, EveryServiceRunsFromBothFormsWithBothContents)
{
    // The two ends of a pseudo-terminal take the place of the label printer: the services write to
    // end a through the link, and a `Peer` reads at end b.
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    QTemporaryDir shortDir(QStringLiteral("/tmp/lp-XXXXXX"));
    const QString port = shortDir.filePath(QStringLiteral("lp0"));
    ASSERT_TRUE(QFile::link(pair.a(), port));
    core::setMark(marks::barcode_printer, port);
    const QString program = store->work.file(QStringLiteral("bin/HTCLE"));
    writeFile(program, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(store->work.file(QStringLiteral("install.ini")),
              "[label]\nprinter=" + port.toUtf8() + "\nhtcle=" + program.toUtf8() + "\n");
    const QString pdf = store->work.file(QStringLiteral("labels.pdf"));
    // The current printer is shared, so setting it here sends the services that print through it
    // to a file whose pages can be counted. TearDown restores it.
    framework::currentPrinter().setOutputFormat(QPrinter::PdfFormat);
    framework::currentPrinter().setOutputFileName(pdf);
    for (const char* form : {"plabelctm", "plabelg2"}) {
        const bool members = QByteArray(form) == "plabelctm";
        for (const char* content : {"0", "1"}) {
            core::setMark(marks::barcode_content, QString::fromLatin1(content));
            for (int driver = 0; driver <= 7; ++driver) {
                SCOPED_TRACE(QStringLiteral("%1 content %2 service %3")
                                 .arg(QLatin1String(form), QLatin1String(content))
                                 .arg(driver)
                                 .toStdString());
                core::setMark(marks::label_driver, QString::number(driver));
                clearOutput();
                // Removed before each run, so the page count below cannot come from the run
                // before.
                QFile::remove(pdf);
                // A new reader for each run keeps the bytes of one service apart from those of the
                // next.
                Peer peer(pair.b(), QByteArray(), QByteArray());
                bool previewed = false;
                // The preview of service 0 holds up the run until it is closed, so the check is
                // set up beforehand. The timer fires while the preview waits, notes whether it has
                // 3 pages and rejects it, after which `runForm` can return.
                if (driver == 0)
                    QTimer::singleShot(300, [&] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* p = qobject_cast<report::ReportPreview*>(w);
                                p && w->isVisible()) {
                                previewed = p->document().pageCount() == 3;
                                p->reject();
                            }
                    });
                const auto before = messages->shown().size();
                runForm(
                    form, {}, [](framework::Stdforms&) {}, members ? "plabbroc2" : "plabbrog2");
                EXPECT_TRUE(gridOpened);
                switch (driver) {
                case 0:
                    EXPECT_TRUE(previewed);
                    break;
                case 1:
                case 7:
                    EXPECT_EQ(pdfPages(pdf).size(), 3);
                    break;
                case 2:
                    EXPECT_EQ(readAll(reports::labelTextFile()).count("\r\n"), 3);
                    break;
                case 5:
                    EXPECT_EQ(csvLines().size(), 3);
                    break;
                // Services 3, 4 and 6 write to the printer port. The short wait gives the bytes
                // time to reach the reader, and the labels are then counted by the command that
                // ends each one.
                default: {
                    QThread::msleep(300);
                    const QByteArray got = peer.received();
                    const QByteArray ends = driver == 3   ? "\r\nE\r\n"
                                            : driver == 4 ? "\r\nE\r\n"
                                                          : "PRINT 1,1\r\n";
                    EXPECT_EQ(got.count(ends), 3);
                    break;
                }
                }
                // Only the CSV service tells something (where its file is).
                std::size_t told = 0;
                // Counts from this run's first message and takes the Stop and Info kinds alone;
                // other kinds do not matter here.
                for (std::size_t i = before; i < messages->shown().size(); ++i)
                    if (messages->shown()[i].kind == core::MessageKind::Stop ||
                        messages->shown()[i].kind == core::MessageKind::Info)
                        ++told;
                EXPECT_EQ(told, driver == 5 ? 1u : 0u)
                    << (told ? messages->last().text.toStdString() : std::string());
            }
        }
    }
}

// With the program setting at 1 a script from the shop's `prg` directory takes over the label run.
// The test covers a script that prints, one that is missing, and the buttons that open the scripts
// for editing.
TEST_P(LabelForms, ShopProgramsRunInPlaceOfTheBuiltInRun)
{
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    QTemporaryDir shortDir(QStringLiteral("/tmp/lp-XXXXXX"));
    const QString port = shortDir.filePath(QStringLiteral("lp0"));
    ASSERT_TRUE(QFile::link(pair.a(), port));
    core::setMark(marks::barcode_printer, port);
    core::setMark(marks::label_driver, QStringLiteral("6"));
    core::setMark(marks::label_prog_source, QStringLiteral("1"));
    // The program sees the ranges' rows, the run's values and the library's functions.
    writeFile(store->work.file(QStringLiteral("prg/plabelsetc.js")),
              "openport(cBarcode_Printer_name);\n"
              "for (var i = 0; i < rows.length; i++) {\n"
              "  clearbuffer();\n"
              "  sendcommand('MEMBER ' + rows[i].ctmno + ' ' + nSertype + ' ' + nBarcodelen);\n"
              "  printlabel('1', String(nPcount));\n"
              "}\n"
              "closeport();\n");
    {
        // The reader is created before the run, so it is listening when the script writes, and it
        // ends with this block.
        Peer peer(pair.b(), QByteArray(), QByteArray());
        runForm("plabelctm", {1, 1, QStringLiteral("M003")},
                [](framework::Stdforms& f) { static_cast<Plabelctm&>(f).copies->setValue(4); });
        // The script takes the copies from the form, so the copy grid is left out.
        EXPECT_FALSE(gridOpened);
        QThread::msleep(300);
        // One pass of the loop for the one selected member: `clearbuffer` sends CLS, `sendcommand`
        // its text, and `printlabel` the count of 4 set on the form.
        EXPECT_EQ(peer.received(), "CLS\r\nMEMBER M003 7 8\r\nPRINT 1,4\r\n");
    }
    // The goods program is missing: told, nothing printed.
    runForm("plabelg2", {}, [](framework::Stdforms&) {});
    ASSERT_FALSE(messages->empty());
    EXPECT_TRUE(messages->last().text.startsWith(QStringLiteral("程序檔:")));
    EXPECT_TRUE(messages->last().text.endsWith(QStringLiteral("plabelset.js 未建立!")));
    // The program button edits the existing program and checks it.
    drivers[QStringLiteral("editfile")] = [](framework::Stdforms& f) { f.reject(); };
    drivers[QStringLiteral("plabelctm")] = [](framework::Stdforms& f) {
        click(static_cast<Plabelctm&>(f).adjustImage);
        f.reject();
    };
    framework::openForm(QStringLiteral("plabelctm"));
    // The editor opened for the member program, which the test wrote above. The goods program does
    // not exist, so its button gives the message below instead.
    EXPECT_EQ(opened.count(QStringLiteral("editfile")), 1);
    EXPECT_EQ(messages->last().text, "請按確定鈕開始編譯程式!");
    drivers[QStringLiteral("plabelg2")] = [](framework::Stdforms& f) {
        click(static_cast<Plabelg2&>(f).programButton);
        f.reject();
    };
    framework::openForm(QStringLiteral("plabelg2"));
    EXPECT_EQ(messages->last().text, "檔案不存在,執行預設程式!");
    // The same driver presses the button again; with the source setting at 0 the form answers that
    // programs cannot be changed.
    core::setMark(marks::label_prog_source, QStringLiteral("0"));
    framework::openForm(QStringLiteral("plabelg2"));
    EXPECT_EQ(messages->last().text, "系統程序須調整為可修改模式,方能修改.請調整參數設定!");
}

// The layout button depends on the chosen service: 6 is refused with a message and opens no
// editor, 0 opens it once. `opened` adds up over the test, so the zero has to be checked before
// the second run.
TEST_P(LabelForms, LayoutButtonEditsTheLabelLayoutOnlyUnderTheBarcodeFont)
{
    drivers[QStringLiteral("editfile")] = [](framework::Stdforms& f) { f.reject(); };
    drivers[QStringLiteral("plabelctm")] = [](framework::Stdforms& f) {
        click(static_cast<Plabelctm&>(f).layoutButton);
        f.reject();
    };
    core::setMark(marks::label_driver, QStringLiteral("6"));
    framework::openForm(QStringLiteral("plabelctm"));
    EXPECT_EQ(messages->last().text, "服務程式採條碼字型者,才能使用!,請調整參數!");
    EXPECT_EQ(opened.count(QStringLiteral("editfile")), 0);
    core::setMark(marks::label_driver, QStringLiteral("0"));
    framework::openForm(QStringLiteral("plabelctm"));
    EXPECT_TRUE(messages->last().text.startsWith(QStringLiteral("採條碼字型者")));
    EXPECT_EQ(opened.count(QStringLiteral("editfile")), 1);
    // The member layout the button edits is the one service 0 previews.
    EXPECT_TRUE(QFile::exists(store->work.file(QStringLiteral("rpt/lplabelg3.json"))));
}

// The mailing form prints from its toolbar and has its own copy grid, so the test uses its own
// helper in place of `runForm`. It follows copies, postal and member bounds and the paper formats
// into the printed PDF.
TEST_P(LabelForms, MailingLabelsFollowTheCopiesAndBoundsOfTheRun)
{
    const QString pdf = store->work.file(QStringLiteral("mail.pdf"));
    framework::currentPrinter().setOutputFormat(QPrinter::PdfFormat);
    framework::currentPrinter().setOutputFileName(pdf);
    // Mode 1 presses print, 2 the preview and any other value the third button. The old PDF is
    // removed first, so a run that prints nothing leaves no file behind.
    const auto mail = [&](const std::function<void(Plabelc&)>& fill, int mode,
                          const std::function<void(LabelCopyGrid&)>& inGrid = {}) {
        QFile::remove(pdf);
        gridOpened = false;
        drivers[QStringLiteral("plabbroc")] = [this, inGrid](framework::Stdforms& f) {
            gridOpened = true;
            auto& g = static_cast<LabelCopyGrid&>(f);
            if (inGrid)
                inGrid(g);
            if (g.isVisible())
                click(g.okbtn);
        };
        drivers[QStringLiteral("plabelc")] = [fill, mode](framework::Stdforms& f) {
            auto& form = static_cast<Plabelc&>(f);
            fill(form);
            click(mode == 1   ? form.toolbar->prtbtn
                  : mode == 2 ? form.toolbar->prvbtn
                              : form.toolbar->trsbtn);
            f.reject();
        };
        framework::openForm(QStringLiteral("plabelc"));
    };
    // Names are gathered in the order of this list, not in the order of the pages. The comparison
    // therefore proves which labels were printed and how often, but not their sequence.
    const auto names = [&] {
        const QString text = pdfPages(pdf).join(QLatin1Char('\n'));
        QStringList found;
        for (const char* n : {"王小明", "陳大文", "林美華", "未來客", "手寫客"})
            for (int i = 0; i < text.count(QString::fromUtf8(n)); ++i)
                found << QString::fromUtf8(n);
        return found;
    };
    // Three labels for a count of 3, none for 0 or -1; a row added with a number prints
    // as typed, one without is dropped; the copy button is offered here.
    mail([](Plabelc&) {}, 1,
         [](LabelCopyGrid& g) {
             // Four rows, one more than the barcode run: M004 is included here although its date
             // lies after the business day.
             ASSERT_EQ(g.grid1->rowCount(), 4);
             EXPECT_TRUE(g.copybtn->isVisible());
             typeCellText(g.grid1, 0, 2, QStringLiteral("3"));
             typeCellText(g.grid1, 1, 2, QStringLiteral("0"));
             typeCellText(g.grid1, 2, 2, QStringLiteral("-1"));
             // With the last row current, the inserted row becomes row 4, where the next lines
             // type. The second insert stays without a number and is dropped.
             g.grid1->setCurrentCell(3, 0);
             click(g.insertbtn);
             typeCellText(g.grid1, 4, 0, QStringLiteral("x9"));
             typeCellText(g.grid1, 4, 1, QStringLiteral("手寫客"));
             typeCellText(g.grid1, 4, 2, QStringLiteral("1"));
             click(g.insertbtn);
         });
    // Copies 3, 0 and -1 give three labels for M001 and none for M002 and M003. M004 keeps its
    // single copy, and the typed row adds one.
    EXPECT_EQ(names(), (QStringList{"王小明", "王小明", "王小明", "未來客", "手寫客"}));
    // Cancel prints nothing.
    mail([](Plabelc&) {}, 1, [](LabelCopyGrid& g) { click(g.cancelbtn); });
    EXPECT_TRUE(gridOpened);
    EXPECT_FALSE(QFile::exists(pdf));
    // Only the 'to' postal bound, with and without an address text.
    mail([](Plabelc& f) { typeInto(f.areaTo, QStringLiteral("1")); }, 1);
    // The bound 1 admits the codes that begin with it, 10491 and 11001, though as plain text both
    // sort after "1". 22001 and 80641 stay out.
    EXPECT_EQ(names(), (QStringList{"王小明", "未來客"}));
    mail(
        [](Plabelc& f) {
            typeInto(f.areaTo, QStringLiteral("1"));
            typeInto(f.address, QStringLiteral("信義"));
        },
        1);
    // The address text narrows the same range further: of the two members left, M004 alone has it
    // in its address.
    EXPECT_EQ(names(), QStringList{"未來客"});
    // A blank 'to' member bound chooses no member.
    mail([](Plabelc& f) { f.members->xendno()->setText(QString()); }, 1,
         [](LabelCopyGrid& g) { EXPECT_EQ(g.grid1->rowCount(), 0); });
    // An empty member range still opens the grid, without rows; it does not end in a message
    // beforehand.
    EXPECT_TRUE(gridOpened);
    // The previewer with a label format does nothing; with the bulk-mail list it opens.
    mail([](Plabelc&) {}, 3);
    EXPECT_EQ(opened.count(QStringLiteral("kvpreview")), 0);
    // Button 5 is the bulk-mail list. The previewer it opens is noted and closed by the observer
    // set in SetUp.
    mail([](Plabelc& f) { choose(f.paper->button(5)); }, 3);
    EXPECT_EQ(opened.count(QStringLiteral("kvpreview")), 1);
}

// Paper choice 6 sends the mailing labels through the shop's script `plabelcset.js`. The first run
// has no script yet and ends in a message; the second uses the same drivers once the script is
// written.
TEST_P(LabelForms, MailingLabelProgramPrintsTheLabelsOfTheRun)
{
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    QTemporaryDir shortDir(QStringLiteral("/tmp/lp-XXXXXX"));
    const QString port = shortDir.filePath(QStringLiteral("lp0"));
    ASSERT_TRUE(QFile::link(pair.a(), port));
    core::setMark(marks::barcode_printer, port);
    core::setMark(marks::label_driver, QStringLiteral("6"));
    // The script reads this title as `xTitle`, and its Chinese text shows that the output goes out
    // in Big5.
    core::globals()._xtitle = QStringLiteral("好店");
    drivers[QStringLiteral("plabelc")] = [](framework::Stdforms& f) {
        auto& form = static_cast<Plabelc&>(f);
        choose(form.paper->button(6));
        typeInto(form.areaTo, QStringLiteral("1"));
        click(form.toolbar->prvbtn);
        f.reject();
    };
    drivers[QStringLiteral("plabbroc")] = [](framework::Stdforms& f) {
        click(static_cast<LabelCopyGrid&>(f).okbtn);
    };
    // Without its program: told, nothing printed.
    framework::openForm(QStringLiteral("plabelc"));
    ASSERT_FALSE(messages->empty());
    EXPECT_TRUE(messages->last().text.endsWith(QStringLiteral("plabelcset.js 未建立!")));
    writeFile(store->work.file(QStringLiteral("prg/plabelcset.js")),
              "openport(getnmark('3', 40, 50).trim());\n"
              "for (var i = 0; i < rows.length; i++)\n"
              "  sendcommand(xTitle + ' ' + rows[i].ctmno + ' ' + rows[i].areano);\n"
              "closeport();\n");
    // Created after the run without a script, so it collects the output of the run that prints.
    Peer peer(pair.b(), QByteArray(), QByteArray());
    framework::openForm(QStringLiteral("plabelc"));
    QThread::msleep(300);
    // The postal bound 1 leaves M001 and M004, each with one line of title, member number and
    // postal code. The bytes are decoded from Big5 before comparing.
    EXPECT_EQ(QString::fromStdString(text::fromBig5(peer.received().toStdString())),
              "好店 M001 10491\r\n好店 M004 11001\r\n");
    // The adjust window's Report choice for the label printer edits that same program;
    // for the bulk-mail list its layout.
    drivers[QStringLiteral("editfile")] = [](framework::Stdforms& f) { f.reject(); };
    for (int format : {6, 5}) {
        // The adjust window is worked through the object names of its controls. The option number
        // is the paper format, so 6 presses Option6 in the group Opkey2 before the button is
        // clicked.
        drivers[QStringLiteral("scr_plabelc")] = [format](framework::Stdforms& f) {
            auto* choice = f.findChild<QGroupBox*>(QStringLiteral("Opkey2"))
                               ->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(format));
            choose(choice);
            click(f.findChild<QAbstractButton*>(QStringLiteral("Image1")));
            f.reject();
        };
        drivers[QStringLiteral("plabelc")] = [](framework::Stdforms& f) {
            click(static_cast<Plabelc&>(f).toolbar->prgsetbtn);
            f.reject();
        };
        // The editor may have been opened by the round before, so each round expects one more than
        // the count taken here.
        const auto before = opened.count(QStringLiteral("editfile"));
        framework::openForm(QStringLiteral("plabelc"));
        EXPECT_EQ(opened.count(QStringLiteral("editfile")), before + 1) << format;
    }
    EXPECT_EQ(messages->last().text, "請按確定鈕開始編譯程式!");
}

// Opens each label form once and takes its pictures. The two barcode grids take the name of a work
// table as their argument, so their tables are made first.
TEST_P(LabelForms, Screenshots)
{
    // The driver keeps the name as a bare pointer, which holds because the callers pass string
    // literals.
    const auto shot = [this](const char* form, const QVariantList& args, const char* name) {
        drivers[QString::fromLatin1(form)] = [name](framework::Stdforms& f) {
            framework::takeShots(&f, QString::fromLatin1(name));
            f.reject();
        };
        framework::openForm(QString::fromLatin1(form), args);
    };
    shot("plabelctm", {1, 1, QStringLiteral("M001")}, "plabelctm");
    shot("plabelg2", {}, "plabelg2");
    shot("plabelc", {}, "plabelc");
    shot("scr_plabelc", {QStringLiteral("plabelc")}, "scr_plabelc");
    const std::string members = workTable(reports::LabelKind::Member,
                                          {LabelFixture::member("M001", "王小明", "M001", "C1", 1),
                                           LabelFixture::member("M002", "陳大文", "M002", "", 2)});
    shot("plabbroc2", {QString::fromStdString(members)}, "plabbroc2");
    const std::string goodsTable = workTable(
        reports::LabelKind::Goods, {LabelFixture::goods("G001", "綠茶", "4710001", "25", 1)});
    shot("plabbrog2", {QString::fromStdString(goodsTable)}, "plabbrog2");
    // The mailing grid over a copy of the members.
    drivers[QStringLiteral("plabelc")] = [](framework::Stdforms& f) {
        // The mailing grid gets its table from the form's own run, so it is reached through the
        // preview button instead of being opened directly.
        click(static_cast<Plabelc&>(f).toolbar->prvbtn);
        f.reject();
    };
    drivers[QStringLiteral("plabbroc")] = [](framework::Stdforms& f) {
        framework::takeShots(&f, QStringLiteral("plabbroc"));
        // Cancelling ends the run after the pictures, so no preview follows.
        static_cast<LabelCopyGrid&>(f).cancelbtn->click();
    };
    framework::openForm(QStringLiteral("plabelc"));
}

MEMBERPOS_BOTH_ENGINES(LabelForms);

} // namespace
