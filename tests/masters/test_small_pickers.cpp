// The invoice-roll, department and tender pickers driven through their widgets on both
// engines: which taps, clicks and keys choose, what each control answers and how wide, and
// which controls each window has.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "masters/register.h"
#include "masters/small_pickers.h"
#include "platform/text/big5.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/store.h"

#include <QTimer>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::PickAct;

namespace {

// Builds the expected answers. A chosen value comes back at the full width of its list column, so
// "D02" from the 10-wide deptno has to be compared as D02 and its padding, not as the bare code.
QString padded(const char* text, int width)
{
    return QString::fromStdString(text::big5Pad(text, std::size_t(width)));
}

// Builds the expected answers of cancelled pickers, some of which are a run of spaces and not an
// empty string. Zero gives an empty string.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Gives each test a fresh store on one engine, plus the three lists a caller would hand to the
// pickers. The database engine is the test parameter, so every TEST_P below runs once for each
// engine it is instantiated with.
class SmallPickerTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // The requirement comes before the store is built. If SetUp ends here, TearDown still
        // runs, and resetting the two null pointers is harmless.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "sp");
        store->start({database::stDatabase()});
        // The lists are created through this session but filled through the store's own
        // connection, so the temporary tables must be reachable from both. The session is opened
        // only after the store has started.
        scratch = std::make_unique<db::Session>();
        db::Connection& c = *store->conn;
        // The caller's lists, as each caller prepares them.
        rolls = scratch->createTempCursor("rolllist", {{"tradeno", db::FieldType::Char, 10, 0},
                                                       {"datadate", db::FieldType::Date, 0, 0},
                                                       {"brecpmoth", db::FieldType::Char, 6, 0},
                                                       {"erecpmoth", db::FieldType::Char, 6, 0},
                                                       {"rphead2", db::FieldType::Char, 2, 0},
                                                       {"init2", db::FieldType::Char, 8, 0},
                                                       {"final2", db::FieldType::Char, 8, 0},
                                                       {"rphead3", db::FieldType::Char, 2, 0},
                                                       {"init3", db::FieldType::Char, 8, 0},
                                                       {"final3", db::FieldType::Char, 8, 0}});
        for (const char* no : {"R001", "R002", "R003"})
            c.exec("INSERT INTO " + rolls +
                       " (tradeno, datadate, brecpmoth, erecpmoth, rphead2, init2, final2, "
                       "rphead3, init3, final3) VALUES (?, '2024-01-05', '11301', '11302', 'AB', "
                       "'00000001', '00000050', 'C', '10000001', '10000050')",
                   {std::string(no)});
        // The codes are inserted in ascending order, and the cases count rows from zero: row 1 is
        // D02 and row 2 is D03.
        depts = scratch->createTempCursor("deptlist", {{"deptno", db::FieldType::Char, 10, 0}});
        for (const char* d : {"D01", "D02", "D03"})
            c.exec("INSERT INTO " + depts + " (deptno) VALUES (?)", {std::string(d)});
        // The name is the answer itself here, which is why a chosen tender is expected padded to
        // 98.
        tenders = scratch->createTempCursor("paylist", {{"goodname", db::FieldType::Char, 98, 0}});
        for (const char* t : {"取消條件", "現金", "禮券", "刷卡"})
            c.exec("INSERT INTO " + tenders + " (goodname) VALUES (?)", {std::string(t)});
        // One table with no rows stands in for an empty list of any picker, because it has the
        // answer column of all three: tradeno, deptno and goodname.
        empty = scratch->createTempCursor("emptylist", {{"tradeno", db::FieldType::Char, 10, 0},
                                                        {"deptno", db::FieldType::Char, 10, 0},
                                                        {"goodname", db::FieldType::Char, 98, 0}});
    }
    void TearDown() override
    {
        // Clears any observer before the fixture goes away. The callback that
        // RegisteredAndTheDepartmentList installs captures that test's locals by reference, so it
        // must not be called once the test has returned.
        setOpenObserver({});
        // The session that made the temporary lists is released before the store it works on.
        scratch.reset();
        store.reset();
    }

    // Any name other than the first two falls through to the tender picker, so a mistyped name
    // does not fail here. listOf falls through in the same way, which keeps specification and list
    // matched.
    PickerSpec specOf(const QString& name) const
    {
        return name == "lookrecpseq" ? masters::lookrecpseqSpec()
               : name == "lookdept"  ? masters::lookdeptSpec()
                                     : masters::lookpaygroupSpec();
    }
    std::string listOf(const QString& name) const
    {
        return name == "lookrecpseq" ? rolls : name == "lookdept" ? depts : tenders;
    }

    // Declared before scratch, so that even without TearDown the members would be destroyed in the
    // safe order, session first.
    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<db::Session> scratch;
    // These are table names, not cursors. They are spliced into the INSERT statements and passed
    // to Pickerform as its argument.
    std::string rolls, depts, tenders, empty;
    core::ScopedScriptedMessages messages;
};

// One row of the table in ChoosingAndCancelling. Rows are filled by position, so inserting or
// reordering a field shifts the meaning of every case. The field closes decides which of the last
// two is meaningful; the other holds a filler, {} or 0.
struct Case {
    const char* name;
    const char* picker;
    bool emptyList;
    PickAct act;
    int row;
    int column;
    bool closes;
    QString answer; // when it closes
    int currentRow; // when it stays open: the row it stands on
};

} // namespace

// Runs a table of single actions, each on its own picker, and checks whether the window closed and
// with what answer. The same action differs between pickers: a tap chooses in lookdept and
// lookpaygroup but only moves in lookrecpseq, where Enter chooses on column 0 and not on column 4.
TEST_P(SmallPickerTest, ChoosingAndCancelling)
{
    const QString r2 = padded("R002", 10), r3 = padded("R003", 10);
    const QString d2 = padded("D02", 10), d3 = padded("D03", 10);
    const QString cash = padded("現金", 98), card = padded("刷卡", 98);
    // Row and column are zero-based. For example, EnterOnCell at 2, 0 in lookrecpseq closes with
    // R003 padded to 10, while at 1, 4 it stays open on row 1. Cancel answers follow no column
    // width: lookdept gives an empty string from the image but 20 blanks from the grid's button,
    // though deptno is 10 wide, and lookpaygroup gives 60 blanks against a 98-wide name. Callers
    // that compare answers depend on these exact widths.
    const Case cases[] = {
        // lookrecpseq: rolls R001 R002 R003; the answer is the caller's serial
        {"lookrecpseq: a tap on the serial only moves",
         "lookrecpseq",
         false,
         PickAct::TapCell,
         1,
         0,
         false,
         {},
         1},
        {"lookrecpseq: a tap on 三聯 only moves",
         "lookrecpseq",
         false,
         PickAct::TapCell,
         2,
         5,
         false,
         {},
         2},
        {"lookrecpseq: a double-click on 三聯 chooses", "lookrecpseq", false,
         PickAct::DoubleClickCell, 1, 5, true, r2, 0},
        {"lookrecpseq: a double-click on the date chooses", "lookrecpseq", false,
         PickAct::DoubleClickCell, 2, 1, true, r3, 0},
        {"lookrecpseq: Enter on the serial chooses", "lookrecpseq", false, PickAct::EnterOnCell, 2,
         0, true, r3, 0},
        {"lookrecpseq: Enter on 二聯 does nothing",
         "lookrecpseq",
         false,
         PickAct::EnterOnCell,
         1,
         4,
         false,
         {},
         1},
        {"lookrecpseq: OK image chooses the current row", "lookrecpseq", false, PickAct::OkImage, 1,
         3, true, r2, 0},
        {"lookrecpseq: the grid's OK chooses the current row", "lookrecpseq", false,
         PickAct::OkButton, 2, 2, true, r3, 0},
        {"lookrecpseq: OK on an empty list leaves the serial blank", "lookrecpseq", true,
         PickAct::OkImage, 0, 0, true, blanks(10), 0},
        {"lookrecpseq: cancel image answers 10 blanks", "lookrecpseq", false, PickAct::CancelImage,
         0, 0, true, blanks(10), 0},
        {"lookrecpseq: the grid's cancel answers 10 blanks", "lookrecpseq", false,
         PickAct::CancelButton, 0, 0, true, blanks(10), 0},
        // lookdept: D01 D02 D03
        {"lookdept: a tap on the code chooses", "lookdept", false, PickAct::TapCell, 1, 0, true, d2,
         0},
        {"lookdept: a double-click chooses by its first tap", "lookdept", false,
         PickAct::DoubleClickCell, 2, 0, true, d3, 0},
        {"lookdept: Enter does nothing",
         "lookdept",
         false,
         PickAct::EnterOnCell,
         1,
         0,
         false,
         {},
         1},
        {"lookdept: OK image chooses the current row", "lookdept", false, PickAct::OkImage, 2, 0,
         true, d3, 0},
        {"lookdept: OK on an empty list answers blank", "lookdept", true, PickAct::OkButton, 0, 0,
         true, "", 0},
        {"lookdept: cancel image answers empty", "lookdept", false, PickAct::CancelImage, 0, 0,
         true, "", 0},
        {"lookdept: the grid's cancel answers 20 blanks", "lookdept", false, PickAct::CancelButton,
         0, 0, true, blanks(20), 0},
        // lookpaygroup: 取消條件 現金 禮券 刷卡
        {"lookpaygroup: a tap chooses", "lookpaygroup", false, PickAct::TapCell, 1, 0, true, cash,
         0},
        {"lookpaygroup: a tap on the last row chooses", "lookpaygroup", false, PickAct::TapCell, 3,
         0, true, card, 0},
        {"lookpaygroup: Enter does nothing",
         "lookpaygroup",
         false,
         PickAct::EnterOnCell,
         2,
         0,
         false,
         {},
         2},
        {"lookpaygroup: cancel image answers empty", "lookpaygroup", false, PickAct::CancelImage, 0,
         0, true, "", 0},
        {"lookpaygroup: the grid's cancel answers 60 blanks", "lookpaygroup", false,
         PickAct::CancelButton, 0, 0, true, blanks(60), 0},
    };
    // A new picker is built for each case because a choice closes the window, and the row left
    // current by one case must not carry over to the next.
    for (const Case& c : cases) {
        // All cases share the same assertions, so the trace is what tells which one failed.
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.picker);
        Pickerform p(specOf(name), {QString::fromStdString(c.emptyList ? empty : listOf(name))});
        // A fatal check: if the window cannot be shown, the remaining cases are abandoned too.
        ASSERT_TRUE(test::showAndActivate(p));
        test::pickerAct(p, c.act, c.row, c.column);
        test::expectPickOutcome(p, c.closes, c.answer, c.currentRow);
    }
}

// Checks which controls each window has and how the roll list is laid out. The date mark is set
// before the first picker is built, and its position is one-based, hence the subtraction.
TEST_P(SmallPickerTest, ControlsAndColumns)
{
    // Dates in the layout of the settings: year/month/day.
    core::globals()._xsysmark[core::marks::date_type.pos - 1] = QLatin1Char('2');
    // The roll picker pages twice, as images and as buttons, and has no moves to the ends.
    Pickerform roll(masters::lookrecpseqSpec(), {QString::fromStdString(rolls)});
    ASSERT_TRUE(test::showAndActivate(roll));
    // image() looks up buttons as well as images by name, and a null result means that the window
    // has no such control.
    for (const char* there : {"pageupimage", "pagedownimage", "pageupbutton", "pagedownbutton",
                              "okimage", "cancelimage"})
        EXPECT_NE(roll.image(there), nullptr) << there;
    for (const char* gone : {"firstimage", "lastimage", "firstbutton", "lastbutton"})
        EXPECT_EQ(roll.image(gone), nullptr) << gone;
    ViewRowsModel* m = roll.showgrid1()->model();
    // Fatal, so that the cell checks below do not read rows that are not there.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->cellText(0, 1), QStringLiteral("2024/01/05"));
    // Letters, first number and last number are joined into one cell: AB, 00000001 and 00000050
    // give AB00000001~00000050.
    EXPECT_EQ(m->cellText(0, 4), QStringLiteral("AB00000001~00000050"));
    // The track letters keep their width before the numbers.
    EXPECT_EQ(m->cellText(0, 5), QStringLiteral("C 10000001~10000050"));
    // This order defines the column numbers used in the cases above: 0 is the serial, 1 the date,
    // 4 二聯 and 5 三聯.
    const QStringList headers{"序號", "建檔日期", "發票月份(起)", "發票月份(終)", "二聯", "三聯"};
    for (int col = 0; col < headers.size(); ++col)
        EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), headers[col]);

    // The department picker has every control of the common window.
    Pickerform dept(masters::lookdeptSpec(), {QString::fromStdString(depts)});
    // This window is never shown; its controls exist as soon as it is constructed.
    for (const char* there :
         {"firstimage", "pageupimage", "pagedownimage", "lastimage", "okimage", "cancelimage"})
        EXPECT_NE(dept.image(there), nullptr) << there;
    EXPECT_EQ(dept.showgrid1()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole),
              QStringLiteral("部門代號"));

    // The tender picker chooses by a tap only: no OK of either kind and no moves.
    Pickerform pay(masters::lookpaygroupSpec(), {QString::fromStdString(tenders)});
    // Needed for the visibility checks below, since Qt reports a child widget as visible only
    // while its window is shown.
    ASSERT_TRUE(test::showAndActivate(pay));
    for (const char* gone : {"firstimage", "pageupimage", "pagedownimage", "lastimage", "okimage",
                             "firstbutton", "pageupbutton"})
        EXPECT_EQ(pay.image(gone), nullptr) << gone;
    EXPECT_NE(pay.image("cancelimage"), nullptr);
    // Unlike the missing images, the grid's OK still exists as a widget. It is hidden and
    // disabled, so both states are checked.
    EXPECT_FALSE(pay.showgrid1()->command1()->isVisible());
    EXPECT_FALSE(pay.showgrid1()->command1()->isEnabled());
    EXPECT_TRUE(pay.showgrid1()->command2()->isVisible());
    // A row is made current first, so that the click on OK would have something to choose if it
    // still worked.
    pay.showgrid1()->grid1()->setCurrentIndex(pay.showgrid1()->model()->index(2, 0));
    QTest::mouseClick(pay.showgrid1()->command1(), Qt::LeftButton);
    EXPECT_TRUE(pay.isVisible()) << "the hidden OK chooses nothing";
}

// Checks that the pickers can be found by name, then runs the whole path from the sales table to a
// tapped department. Four staff with D20, D10, a blank and D20 again must give the two rows D10
// and D20.
TEST_P(SmallPickerTest, RegisteredAndTheDepartmentList)
{
    masters::registerMastersForms();
    for (const char* name : {"lookrecpseq", "lookdept", "lookpaygroup"})
        EXPECT_TRUE(formExists(QString::fromLatin1(name))) << name;

    // The staff's departments, each once, in code order, without the blank one, tapped.
    for (const auto& [no, dept] :
         {std::pair{"S01", "D20"}, {"S02", "D10"}, {"S03", ""}, {"S04", "D20"}})
        store->conn->exec("INSERT INTO sales (salesno, deptno) VALUES (?, ?)",
                          {std::string(no), std::string(dept)});
    QStringList listed;
    QString caption;
    // Installed before the picker is opened, because pickDistinctValue returns only with the
    // answer. The callback therefore has to record the window's contents and make the tap itself.
    test::onPickerOpened([&listed, &caption](Pickerform& p) {
        caption = p.windowTitle();
        for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
            listed << p.showgrid1()->model()->cellText(r, 0);
        // The click goes to the grid's viewport, which is the widget that receives mouse events
        // for cells. Row 1 of D10, D20 is D20, the answer expected below.
        QTest::mouseClick(p.showgrid1()->grid1()->viewport(), Qt::LeftButton, {},
                          test::pickerCell(p, 1, 0).center());
    });
    db::Session session;
    const auto answer = pickDistinctValue(session, "sales", "deptno", "lookdept");
    EXPECT_EQ(caption, QStringLiteral("商品單位選擇視窗"));
    EXPECT_EQ(listed, QStringList({"D10", "D20"}));
    EXPECT_EQ(answer, padded("D20", 10));
    // The registered names outlive this test unless removed. The checks above are all non-fatal,
    // so a failed one does not skip this.
    for (const char* name : {"lookrecpseq", "lookdept", "lookpaygroup"})
        unregisterForm(QString::fromLatin1(name));
}

// Takes pictures of each picker with its filled list. The window must be showing before they are
// taken.
TEST_P(SmallPickerTest, Screenshots)
{
    if (GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "one set of pictures";
    for (const QString& name : {QStringLiteral("lookrecpseq"), QStringLiteral("lookdept"),
                                QStringLiteral("lookpaygroup")}) {
        Pickerform p(specOf(name), {QString::fromStdString(listOf(name))});
        ASSERT_TRUE(test::showAndActivate(p));
        takeShots(&p, name);
    }
}

// Instantiates the suite for the engines; without it GoogleTest would have no parameters and none
// of the TEST_P bodies would run.
MEMBERPOS_BOTH_ENGINES(SmallPickerTest);
