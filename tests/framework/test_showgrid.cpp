/*
 * Drives a lookup grid with simulated keys and mouse clicks and checks what it lists, marks and
 * returns. The fixture fills a new store with 250 members before each test, so the expected keys
 * follow from the start key by counting. Most tests show a Pickerform directly and work on its
 * grid. The lookup test goes the long way: a field on a form opens the registered picker, and an
 * observer acts on that picker from inside the open call. The form registry and the observer
 * outlive a single test, so both are reset afterwards.
 */
#include "core/msgbox.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "lookup_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::LookupStore;

namespace {

const QList<PickColumn> kMemberColumns{{"ctmno", QStringLiteral("會員代號"), 120},
                                       {"ctmname", QStringLiteral("會員名稱"), 0}};

class ShowgridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One transaction covers all the inserts. The zero-padded keys A001 to A250 sort as text
        // in the same order as their numbers, which the row arithmetic in the tests depends on.
        db::Transaction tx(*store.conn);
        char no[8];
        for (int i = 1; i <= 250; ++i) {
            std::snprintf(no, sizeof no, "A%03d", i);
            store.addCtm(no, "會員" + std::to_string(i));
        }
        tx.commit();
    }
    void TearDown() override
    {
        // The lookup test's observer holds references to that test's local variables, so it must
        // not stay installed once the test body has returned.
        setOpenObserver({});
        unregisterForm("samplectmpick");
    }

    // Double-clicks a cell of the grid.
    static void doubleClickCell(Showgrid* g, int row, int column)
    {
        QTableView* grid = g->grid1();
        // Scroll first: visualRect gives viewport coordinates at the current scroll position, so a
        // rectangle taken earlier would point at the wrong place.
        grid->scrollTo(g->model()->index(row, column));
        const QRect cell = grid->visualRect(g->model()->index(row, column));
        // A double-click arrives as a click followed by the double-click event.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    LookupStore store;
    core::ScopedScriptedMessages messages;
};

} // namespace

TEST_F(ShowgridTest, ListsFromTheStartKeyAndReadsRowsAsItScrolls)
{
    Pickerform picker("samplectmpick", "ctm_sv", kMemberColumns, {"A1", 5, 20});
    ASSERT_TRUE(test::showActive(picker));
    Showgrid* g = picker.showgrid1();
    // A001 to A099 sort before "A1", so the list starts at A100 and holds 250 - 99 = 151 rows, the
    // last being row 150 with A250.
    EXPECT_EQ(g->model()->keyText(0), QStringLiteral("A100"));
    EXPECT_EQ(g->model()->cellText(0, 1), QStringLiteral("會員100"));
    // Not the whole list at once: the rest comes when the grid scrolls to it.
    const int first = g->model()->rowCount();
    EXPECT_LT(first, 151);
    // The limit of ten rounds makes a grid that stops loading fail the count below instead of
    // looping forever.
    for (int i = 0; i < 10 && g->model()->rowCount() < 151; ++i) {
        g->grid1()->scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(g->model()->rowCount(), 151);
    EXPECT_EQ(g->model()->keyText(150), QStringLiteral("A250"));
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("會員代號"));
}

TEST_F(ShowgridTest, CurrentRowIsHighlightedAndMarked)
{
    Pickerform picker("samplectmpick", "ctm_sv", kMemberColumns, {"", 5, 20});
    ASSERT_TRUE(test::showActive(picker));
    Showgrid* g = picker.showgrid1();
    g->grid1()->setFocus();
    // Two steps down from row 0 make row 2 current. Rows 0 and 1 are checked as well because the
    // highlight has to leave the rows it passed.
    QTest::keyClick(g->grid1(), Qt::Key_Down);
    QTest::keyClick(g->grid1(), Qt::Key_Down);
    auto colour = [g](int row, int column) {
        return g->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    for (int column : {0, 1}) {
        EXPECT_EQ(colour(2, column), QColor(128, 255, 255));
        EXPECT_EQ(colour(0, column), QColor(255, 255, 255));
        EXPECT_EQ(colour(1, column), QColor(255, 255, 255));
    }
    EXPECT_EQ(g->model()->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), "▶");
    EXPECT_EQ(g->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
}

TEST_F(ShowgridTest, PickAndCancel)
{
    enum Action { DoubleClickKey, DoubleClickName, EnterOnRow, OkButton, CancelButton };
    struct Case {
        const char* name;
        Action action;
        int row;
        QString answer;
        bool mark;
    };
    // Rows count from 0 and the list starts at A001, so row 3 answers A004. The cancel case also
    // moves to row 1, to show that the answer is NOSHOW and not that row's key.
    const Case cases[] = {
        {"double-click on the key column", DoubleClickKey, 3, "A004", true},
        {"double-click on the name picks the same row's key", DoubleClickName, 5, "A006", true},
        {"Enter picks the current row", EnterOnRow, 2, "A003", true},
        {"OK picks the current row", OkButton, 1, "A002", true},
        {"the grid's own cancel", CancelButton, 1, "NOSHOW", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pickerform picker("samplectmpick", "ctm_sv", kMemberColumns, {"A0", 5, 20});
        // Start from the opposite of the expected mark, so the check at the end passes only if
        // closing the picker really set it.
        picker.pshowmark = !c.mark;
        ASSERT_TRUE(test::showActive(picker));
        Showgrid* g = picker.showgrid1();
        g->grid1()->setFocus();
        for (int i = 0; i < c.row; ++i)
            QTest::keyClick(g->grid1(), Qt::Key_Down);
        switch (c.action) {
        case DoubleClickKey:
            doubleClickCell(g, c.row, 0);
            break;
        case DoubleClickName:
            doubleClickCell(g, c.row, 1);
            break;
        case EnterOnRow:
            QTest::keyClick(g->grid1(), Qt::Key_Return);
            break;
        case OkButton:
            QTest::mouseClick(g->command1(), Qt::LeftButton);
            break;
        case CancelButton:
            QTest::mouseClick(g->command2(), Qt::LeftButton);
            break;
        }
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.result(), c.answer);
        EXPECT_EQ(picker.pshowmark, c.mark);
    }
}

TEST_F(ShowgridTest, LookupFieldThroughTheRegisteredPicker)
{
    registerPickerForm("samplectmpick", "ctm_sv", kMemberColumns, QStringLiteral("會員查詢"));
    Stdforms form("ctmform");
    form.resize(400, 200);
    auto* key = new Fgetkey(&form);
    key->setObjectName("fgetkey1");
    key->setPmainkey(true);
    key->setPshowform(QStringLiteral("samplectmpick"));
    key->setGeometry(10, 10, 300, 30);
    auto* other = new QLineEdit(&form);
    other->setGeometry(10, 50, 300, 30);
    // Adding mode and the main key flag together make the field refuse a key that already exists.
    form.setPcondflag(kAdding);
    ASSERT_TRUE(test::showActive(form));

    enum Step { PickRow, Cancel, CloseOtherwise };
    Step step = PickRow;
    QString startKey;
    setOpenObserver([&](Stdforms& opened) {
        // Never left open: a picker the steps below failed to close goes after a while.
        QTimer::singleShot(3000, &opened, [&opened] { opened.reject(); });
        // The opening call does not return until the picker closes, so the steps are queued here
        // and run in the picker's own event loop. The step variable is captured by reference, so
        // each opening acts on the value set just before it.
        QTimer::singleShot(0, &opened, [&opened, &step, &startKey] {
            auto* picker = qobject_cast<Pickerform*>(&opened);
            if (!picker)
                return;
            startKey = picker->showgrid1()->model()->keyText(0);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(picker, 2000));
            if (step == PickRow)
                doubleClickCell(picker->showgrid1(), 1, 1);
            else if (step == Cancel)
                QTest::mouseClick(picker->showgrid1()->command2(), Qt::LeftButton);
            else
                picker->close();
        });
    });

    key->text1()->setFocus();
    QTest::keyClicks(key->text1(), "A01");
    QTest::mouseDClick(key->text1(), Qt::LeftButton);
    // A001 to A009 sort before "A01", so the picker starts at A010, and the double-click on row 1
    // brings back A011.
    EXPECT_EQ(startKey, QStringLiteral("A010"));
    EXPECT_EQ(key->text(), QStringLiteral("A011"));
    // Return must reach the field itself, so wait until focus is back from the closed picker.
    ASSERT_TRUE(test::focusReturnsTo(key->text1()));
    // The member exists: as the form's main key being added it is refused on leaving.
    QTest::keyClick(key->text1(), Qt::Key_Return);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此編號已存在檔內"));

    // "A2" is only a partial key, so any picked member would visibly replace it.
    key->setText("A2");
    step = Cancel;
    QTest::keyClick(key->text1(), Qt::Key_F2);
    EXPECT_EQ(key->text(), QStringLiteral("A2")) << "NOSHOW leaves the field";
    step = CloseOtherwise;
    QTest::keyClick(key->text1(), Qt::Key_F2);
    EXPECT_EQ(key->text(), QStringLiteral("A2")) << "the start value comes back";

    // A picker over a view that does not exist opens nothing and changes nothing.
    registerPickerForm("samplectmpick", "nosuch_sv", kMemberColumns, QString());
    QTest::keyClick(key->text1(), Qt::Key_F2);
    EXPECT_EQ(key->text(), QStringLiteral("A2"));
    // One message from the refused key plus one from the failed opening. Cancelling and closing
    // the picker added none.
    EXPECT_EQ(messages->shown().size(), 2u);
    // The user reads the system's own message, not the engine's text.
    EXPECT_EQ(messages->last().text,
              errorMessage(db::DbError(db::DbError::Kind::NotFound, "nosuch_sv")).mid(1));
    EXPECT_FALSE(messages->last().text.contains(QStringLiteral("nosuch"))) << "an engine's text";
}

TEST_F(ShowgridTest, Screenshots)
{
    Pickerform picker("samplectmpick", "ctm_sv", kMemberColumns, {"A1", 5, 20});
    picker.setWindowTitle(QStringLiteral("會員查詢"));
    ASSERT_TRUE(test::showActive(picker));
    // Move off the first row so that the picture shows the highlight and marker on the second row,
    // A101.
    QTest::keyClick(picker.showgrid1()->grid1(), Qt::Key_Down);
    takeShots(&picker, QStringLiteral("showgrid"));
}
