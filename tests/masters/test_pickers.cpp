// The goods pickers driven through their widgets on both engines: which taps, clicks and
// keys choose, what each control answers, and what the columns show.
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "goods_fixture.h"
#include "masters/pickers.h"
#include "masters/register.h"
#include "platform/text/big5.h"
#include "support/picker_driver.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::GoodsItem;

namespace {

// The width counts Big5 bytes, not characters, as the stored fields do: 飲料 is four bytes, so
// padding it to 25 adds 21 blanks. Padding by characters would add two too many.
QString padded(const std::string& text, int width)
{
    return QString::fromStdString(text::big5Pad(text, std::size_t(width)));
}

// Adds five goods and three ready-made lists to the goods store. The look pickers are given the
// name of a list to show, while seekgood reads the goods table itself from a start key.
class PickerTest : public test::GoodsStoreTest {
protected:
    void SetUp() override
    {
        GoodsStoreTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the lines below would go on to use a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two decimals for amounts: the column test relies on it when it expects 1,000.50 for a
        // stored 1000.5.
        core::setMark(core::marks::amount_decimals, QStringLiteral("2"));
        // The fourth value decides the sign column: 2 shows a plus, 3 a minus, 1 and 0 nothing.
        // G003 is the stopped item, and G005 has no category, so the distinct category list must
        // leave a blank out.
        const GoodsItem items[] = {
            {"G001", "蘋果", "個", 2, "12.5", "1000.5", 0, "水果", "471000001", "大顆", "AP-1"},
            {"G002", "香蕉", "串", 3, "3", "20", 0, "水果", "471000002", "", "BN-1"},
            {"G003", "停售品", "個", 2, "1", "5", 1, "停售", "", "", ""},
            {"G004", "牛奶", "瓶", 1, "7", "55", 0, "飲料", "", "", ""},
            {"G005", "果汁", "瓶", 0, "0", "30", 0, "", "", "", ""},
        };
        for (const GoodsItem& i : items)
            addGoods(i);
        scratch = std::make_unique<db::Session>();
        // Filled in an order that is not sorted, so the tests can see that the picker shows the
        // rows as the caller put them in.
        kinds = scratch->createTempCursor("kindlist", {{"kindno", db::FieldType::Char, 25, 0}});
        for (const char* k : {"水果", "飲料", "停售"})
            store->conn->exec("INSERT INTO " + kinds + " (kindno) VALUES (?)", {std::string(k)});
        // Only three of the five goods go in. A picker that read the goods table instead of this
        // list would show more rows, and its last row would not be row 2.
        list = scratch->createTempCursor("goodlist", {{"goodno", db::FieldType::Char, 20, 0},
                                                      {"goodname", db::FieldType::Char, 98, 0},
                                                      {"spec", db::FieldType::Char, 98, 0},
                                                      {"sgoodno", db::FieldType::Char, 30, 0},
                                                      {"gbarcode", db::FieldType::Char, 25, 0}});
        store->conn->exec("INSERT INTO " + list +
                          " (goodno, goodname, spec, sgoodno, gbarcode) SELECT goodno, goodname, "
                          "spec, sgoodno, gbarcode FROM goods WHERE goodno IN ('G001', 'G002', "
                          "'G004') ORDER BY goodno");
        // It has both key columns, so the one empty table serves lookkind, which reads kindno, and
        // lookgood, which reads goodno.
        empty = scratch->createTempCursor("emptylist", {{"kindno", db::FieldType::Char, 25, 0},
                                                        {"goodno", db::FieldType::Char, 20, 0}});
    }
    void TearDown() override
    {
        setOpenObserver({});
        // The temporary lists lie in the store's database, so their session ends before the base
        // class takes the store down.
        scratch.reset();
        GoodsStoreTest::TearDown();
    }

    // Owns the temporary lists. The three names below are good only as long as this session lives.
    std::unique_ptr<db::Session> scratch;
    std::string kinds, list, empty;
    core::ScopedScriptedMessages messages;
};

using Act = test::PickAct;

// The last two fields exclude each other: the answer counts when the act closes the picker, the
// row when it stays open. The field that does not apply is left blank or 0.
struct Case {
    const char* name;
    const char* picker;
    bool emptyList;
    Act act;
    int row;
    int column;
    bool closes;
    QString answer; // when it closes
    int currentRow; // when it stays open: the row it stands on
};

} // namespace

// Runs a table of single acts, each on a freshly opened picker. The three pickers differ on
// purpose: one tap on the code chooses in seekgood but only moves in lookgood, where a
// double-click or Enter is needed.
TEST_P(PickerTest, ChoosingAndCancelling)
{
    // The expected answers are keys at their full stored width, 20 bytes for a goods code and 25
    // for a category, not the trimmed text seen in the grid.
    const QString g2 = padded("G002", 20);
    const QString g4 = padded("G004", 20);
    const QString drinks = padded("飲料", 25);
    const QString fruit = padded("水果", 25);
    // Rows count from 0 among the rows listed. In seekgood G003 is missing, so row 2 is G004; in
    // lookgood row 2 is G004 too, because its list was filled without G003.
    const Case cases[] = {
        // seekgood: rows G001 G002 G004 G005 (the stopped G003 is not listed)
        {"seekgood: a tap on the code chooses", "seekgood", false, Act::TapCell, 1, 0, true, g2, 0},
        {"seekgood: a tap on the name forwards", "seekgood", false, Act::TapCell, 1, 1, true, g2,
         0},
        {"seekgood: a tap on the unit forwards", "seekgood", false, Act::TapCell, 2, 2, true, g4,
         0},
        {"seekgood: a tap on the sign only moves",
         "seekgood",
         false,
         Act::TapCell,
         1,
         3,
         false,
         {},
         1},
        {"seekgood: a tap on the amount only moves",
         "seekgood",
         false,
         Act::TapCell,
         2,
         5,
         false,
         {},
         2},
        {"seekgood: a double-click on the points only moves",
         "seekgood",
         false,
         Act::DoubleClickCell,
         2,
         4,
         false,
         {},
         2},
        {"seekgood: Enter on the code does nothing",
         "seekgood",
         false,
         Act::EnterOnCell,
         2,
         0,
         false,
         {},
         2},
        {"seekgood: OK image chooses the current row", "seekgood", false, Act::OkImage, 2, 3, true,
         g4, 0},
        {"seekgood: the grid's OK chooses the current row", "seekgood", false, Act::OkButton, 1, 3,
         true, g2, 0},
        {"seekgood: OK on an empty list answers blank", "seekgood", true, Act::OkImage, 0, 0, true,
         "", 0},
        {"seekgood: cancel image", "seekgood", false, Act::CancelImage, 0, 0, true, "", 0},
        {"seekgood: the grid's cancel", "seekgood", false, Act::CancelButton, 0, 0, true, "", 0},
        {"seekgood: Escape leaves it open", "seekgood", false, Act::Escape, 0, 0, false, {}, 0},
        // lookkind: rows 水果 飲料 停售, as the caller filled them
        {"lookkind: a tap on the category chooses", "lookkind", false, Act::TapCell, 1, 0, true,
         drinks, 0},
        {"lookkind: a double-click chooses by its first tap", "lookkind", false,
         Act::DoubleClickCell, 0, 0, true, fruit, 0},
        {"lookkind: Enter does nothing", "lookkind", false, Act::EnterOnCell, 1, 0, false, {}, 1},
        {"lookkind: OK on an empty list answers blank", "lookkind", true, Act::OkButton, 0, 0, true,
         "", 0},
        {"lookkind: cancel image answers empty", "lookkind", false, Act::CancelImage, 0, 0, true,
         "", 0},
        {"lookkind: the grid's cancel answers 20 blanks", "lookkind", false, Act::CancelButton, 0,
         0, true, QString(20, ' '), 0},
        // lookgood: rows G001 G002 G004
        {"lookgood: a tap on the code only moves",
         "lookgood",
         false,
         Act::TapCell,
         1,
         0,
         false,
         {},
         1},
        {"lookgood: a tap on the name only moves",
         "lookgood",
         false,
         Act::TapCell,
         2,
         1,
         false,
         {},
         2},
        {"lookgood: a double-click on the code chooses", "lookgood", false, Act::DoubleClickCell, 1,
         0, true, g2, 0},
        {"lookgood: a double-click on the barcode chooses", "lookgood", false, Act::DoubleClickCell,
         2, 4, true, g4, 0},
        {"lookgood: Enter on the code chooses", "lookgood", false, Act::EnterOnCell, 1, 0, true, g2,
         0},
        {"lookgood: Enter on another column does nothing",
         "lookgood",
         false,
         Act::EnterOnCell,
         1,
         2,
         false,
         {},
         1},
        {"lookgood: OK on an empty list answers blank", "lookgood", true, Act::OkImage, 0, 0, true,
         "", 0},
        {"lookgood: cancel image answers empty", "lookgood", false, Act::CancelImage, 0, 0, true,
         "", 0},
        {"lookgood: the grid's cancel answers empty", "lookgood", false, Act::CancelButton, 0, 0,
         true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.picker);
        PickerSpec spec = name == "seekgood"   ? masters::seekgoodSpec()
                          : name == "lookkind" ? masters::lookkindSpec()
                                               : masters::lookgoodSpec();
        QVariantList args;
        // The empty list is reached in two ways. seekgood gets the start key ZZZ, which lies
        // behind every code, or 20 blanks to begin at the first; the look pickers get the name of
        // the empty table or of the filled one.
        if (name == "seekgood")
            args = {c.emptyList ? QStringLiteral("ZZZ") : QString(20, ' '), 5, 20};
        else if (name == "lookkind")
            args = {QString::fromStdString(c.emptyList ? empty : kinds)};
        else
            args = {QString::fromStdString(c.emptyList ? empty : list)};
        Pickerform p(spec, args);
        // No case expects this text as its answer, so a key value that was simply left alone can
        // be told from a blank one. seekgood begins with its start key instead.
        p.pkeyvalue = QStringLiteral("untouched");
        if (name == "seekgood")
            p.pkeyvalue = args.value(0).toString();
        ASSERT_TRUE(test::showAndActivate(p));
        test::pickerAct(p, c.act, c.row, c.column);
        test::expectPickOutcome(p, c.closes, c.answer, c.currentRow);
        // For a picker that stays open, the model has to stand on the expected row as well: a tap
        // on the sign in row 1 leaves it on row 1, and Escape leaves it on row 0.
        if (!c.closes) {
            EXPECT_EQ(p.showgrid1()->model()->activeRow(), c.currentRow);
        }
    }
}

// Checks what the cells show and where the list begins. The pickers made after the first are not
// shown at all: their rows can be read as soon as they are constructed.
TEST_P(PickerTest, GoodsPickerColumnsAndStartKey)
{
    Pickerform p(masters::seekgoodSpec(), {QString(20, ' '), 5, 20});
    ASSERT_TRUE(test::showAndActivate(p));
    ViewRowsModel* m = p.showgrid1()->model();
    ASSERT_EQ(m->rowCount(), 4) << "the stopped item is not listed";
    QStringList codes;
    for (int r = 0; r < m->rowCount(); ++r)
        codes << m->cellText(r, 0);
    EXPECT_EQ(codes, QStringList({"G001", "G002", "G004", "G005"}));
    struct Row {
        int row;
        QString sign, points, amount;
    };
    // Points have one decimal, so 3 becomes 3.0 and an item without points shows 0.0. Amounts have
    // two decimals and a thousands comma. The last two rows have point types without a sign.
    const Row rows[] = {{0, "+", "12.5", "1,000.50"},
                        {1, "-", "3.0", "20.00"},
                        {2, "", "7.0", "55.00"},
                        {3, "", "0.0", "30.00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(m->cellText(r.row, 3), r.sign);
        // The value is compared trimmed and the width on its own, since the cell is filled with
        // blanks to a fixed size: 12.5 is four characters in a cell of nine.
        EXPECT_EQ(m->cellText(r.row, 4).trimmed(), r.points);
        EXPECT_EQ(m->cellText(r.row, 4).size(), 9) << "as wide as 9999999.9";
        EXPECT_EQ(m->cellText(r.row, 5).trimmed(), r.amount);
        EXPECT_EQ(m->cellText(r.row, 5).size(), 14);
    }
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "+/-");

    // The stopped item is left out even as the start key; a key past every code lists none.
    Pickerform from(masters::seekgoodSpec(), {QStringLiteral("G003"), 5, 20});
    // The start key need not be in the list. G003 is stopped, so the list begins at the next
    // listed code, G004.
    EXPECT_EQ(from.showgrid1()->model()->keyText(0), QStringLiteral("G004"));
    Pickerform past(masters::seekgoodSpec(), {QStringLiteral("H"), 5, 20});
    EXPECT_EQ(past.showgrid1()->model()->rowCount(), 0);

    // The category picker's price column is there but hidden.
    Pickerform kinds(masters::lookkindSpec(), {QString::fromStdString(this->kinds)});
    EXPECT_TRUE(kinds.showgrid1()->grid1()->isColumnHidden(1));
    EXPECT_FALSE(kinds.showgrid1()->grid1()->isColumnHidden(0));
    // A look picker opened without a list shows an empty grid.
    Pickerform none(masters::lookgoodSpec(), {});
    EXPECT_EQ(none.showgrid1()->model()->rowCount(), 0);
    // The five columns are there although no list was given, so they come from the picker's
    // specification and not from the data.
    EXPECT_EQ(none.showgrid1()->model()->columnCount(), 5);
}

// Each direction has two controls, a picture and a button, and both must do the same: move the
// current row to the end of the list and leave the picker open.
TEST_P(PickerTest, GoodsListMoveButtons)
{
    Pickerform p(masters::lookgoodSpec(), {QString::fromStdString(list)});
    ASSERT_TRUE(test::showAndActivate(p));
    QTableView* grid = p.showgrid1()->grid1();
    for (const char* last : {"lastimage", "lastbutton"}) {
        SCOPED_TRACE(last);
        // Put back at the far end before each click, so the second control cannot pass on the row
        // the first one reached.
        grid->setCurrentIndex(p.showgrid1()->model()->index(0, 0));
        QTest::mouseClick(p.image(last), Qt::LeftButton);
        EXPECT_EQ(grid->currentIndex().row(), 2);
    }
    for (const char* first : {"firstimage", "firstbutton"}) {
        SCOPED_TRACE(first);
        grid->setCurrentIndex(p.showgrid1()->model()->index(2, 0));
        QTest::mouseClick(p.image(first), Qt::LeftButton);
        EXPECT_EQ(grid->currentIndex().row(), 0);
    }
    EXPECT_TRUE(p.isVisible());
}

// 最後 on a long goods list shows its last page without reading the rows before it; 上頁
// and scrolling up read them back a page at a time, and 最前 goes to the first item again.
TEST_P(PickerTest, LastOfALongListReadsOnlyItsLastPage)
{
    constexpr int kItems = 20000;
    {
        // One transaction around all the rows, so that 20,000 inserts do not each cost a commit of
        // their own.
        db::Transaction tx(*store->conn);
        auto insert = store->conn->prepare("INSERT INTO goods (goodno, goodname) VALUES (?, ?)");
        char no[16];
        for (int i = 0; i < kItems; ++i) {
            // Five digits with leading zeros make text order equal to number order, L00009 before
            // L00010, and L sorts behind the G codes. The last row of the table is therefore
            // L19999.
            std::snprintf(no, sizeof no, "L%05d", i);
            insert->exec({std::string(no), std::string("長")});
        }
        tx.commit();
    }
    const auto code = [](int i) { return QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')); };
    // The most rows a jump to the end may bring in: what one seek reads plus one batch of the
    // model. It is far below the number of items, so a full read would be noticed.
    constexpr int kBound = db::View::kSeekRows + ViewRowsModel::kBatch;
    Pickerform p(masters::seekgoodSpec(), {QString(20, ' '), 5, 20});
    ASSERT_TRUE(test::showAndActivate(p));
    Showgrid* g = p.showgrid1();
    QTableView* grid = g->grid1();
    ViewRowsModel* m = g->model();
    // The rows shown run without a gap to the last item.
    const auto rowsEndAtTheLastItem = [&] {
        // Checks every row held against its place counted from the end. With 100 rows held, row 0
        // must be L19900 and row 99 L19999; a gap or a repeated row shifts the codes and fails.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->keyText(r) != code(kItems - m->rowCount() + r))
                return false;
        return true;
    };

    QTest::mouseClick(p.image("lastimage"), Qt::LeftButton);
    // Row numbers count within the rows held, not within the whole table, so the last item stands
    // at rowCount - 1 and not near 20,000.
    EXPECT_EQ(grid->currentIndex().row(), m->rowCount() - 1);
    EXPECT_EQ(m->activeRow(), m->rowCount() - 1);
    EXPECT_EQ(m->keyText(m->rowCount() - 1), code(kItems - 1));
    EXPECT_LE(m->rowCount(), kBound);
    EXPECT_LE(p.view().heldRows(), std::size_t(kBound));
    EXPECT_TRUE(rowsEndAtTheLastItem());

    // Twelve pages up go beyond what the jump read, so the model has to fetch earlier rows and put
    // them in front of those it holds.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(p.image("pageupimage"), Qt::LeftButton);
    const int current = grid->currentIndex().row();
    // The codes compare as text, which works because of the leading zeros. The current row has to
    // lie above L19900, so at least 100 rows from the end.
    EXPECT_LT(m->keyText(current), code(kItems - 100));
    EXPECT_GT(m->rowCount(), kBound);
    // Allows 30 rows for each of the twelve presses, 360 in all, on top of the first bound.
    // Reading the whole list would break it.
    EXPECT_LE(m->rowCount(), 12 * 30 + kBound);
    EXPECT_TRUE(rowsEndAtTheLastItem());
    // Scrolled to the top of the rows held: the next rows above come, and the first row
    // held stays at the top of the grid.
    const QString top = m->keyText(0);
    const int held = m->rowCount();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->minimum());
    // Exactly one batch comes in at the top. The new rows push the old ones down, so the grid has
    // to move along with them to keep the same item at its upper edge, which the next check
    // confirms.
    EXPECT_EQ(m->rowCount(), held + ViewRowsModel::kBatch);
    EXPECT_EQ(m->keyText(grid->rowAt(0)), top);
    EXPECT_TRUE(rowsEndAtTheLastItem());
    // The model's row count may go on growing, but the view keeps no more than its window of rows
    // in memory.
    EXPECT_LE(p.view().heldRows(), std::size_t(db::View::kWindow));

    QTest::mouseClick(p.image("firstimage"), Qt::LeftButton);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The jump back starts the list again from its beginning, so row 0 is once more the first code
    // of the table and not the first of the rows held.
    EXPECT_EQ(m->keyText(0), QStringLiteral("G001"));

    // A tap on the last item after the jump answers its code.
    QTest::mouseClick(p.image("lastimage"), Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      test::pickerCell(p, m->rowCount() - 1, 0).center());
    EXPECT_FALSE(p.isVisible());
    // L19999 is six bytes, so the answer is the code and 14 blanks. It shows that a row number in
    // the held rows still leads to the right item after the jump.
    EXPECT_EQ(p.result(), padded(code(kItems - 1).toStdString(), 20));
}

TEST_P(PickerTest, RegisteredPickersAndTheDistinctCategoryList)
{
    masters::registerMastersForms();
    for (const char* name : {"seekgood", "lookkind", "lookgood"})
        EXPECT_TRUE(formExists(QString::fromLatin1(name))) << name;

    QStringList listed;
    QString caption;
    // Notes the title and the rows before pressing OK, since OK closes the picker. The same
    // handler serves each picker opened by this test, so the list is cleared on every opening.
    test::onPickerOpened([&listed, &caption](Pickerform& p) {
        caption = p.windowTitle();
        listed.clear();
        for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
            listed << p.showgrid1()->model()->cellText(r, 0);
        QTest::mouseClick(p.showgrid1()->command1(), Qt::LeftButton);
    });
    // The categories of every goods row, stopped ones too, once each, blanks dropped.
    db::Session session;
    const auto answer = pickDistinctValue(session, "goods", "kindno", "lookkind");
    EXPECT_EQ(caption, QStringLiteral("商品單位選擇視窗"));
    // 停售 is expected although its one item is stopped, 水果 once although two items have it, and
    // nothing for G005, whose category is blank.
    QStringList expected{"停售", "水果", "飲料"};
    // Sorted with the program's own text comparison, because the order of QString goes by Unicode
    // values and can differ from it for Chinese text.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return text::machineCompare(a.toStdString(), b.toStdString()) < 0;
    });
    EXPECT_EQ(listed, expected);
    ASSERT_TRUE(answer.has_value());
    // OK was pressed without moving, so the answer is the first category, filled to the 25 bytes
    // of the field.
    EXPECT_EQ(*answer, padded(expected.front().toStdString(), 25));
    EXPECT_TRUE(messages->empty());
    // The scratch lists are gone afterwards.
    EXPECT_TRUE(session.names().empty());

    // The goods picker by name, from a look-up's start key.
    const auto code = openForm("seekgood", {QStringLiteral("G002"), 5, 20});
    // The handler has noted the rows of this second picker too: the list begins at the start key
    // itself, and OK answers that first row.
    EXPECT_EQ(listed.front(), QStringLiteral("G002"));
    EXPECT_EQ(code, padded("G002", 20));

    // No goods at all: the message, and no picker.
    store->conn->exec("DELETE FROM goods");
    // Cleared so that an empty caption afterwards proves that no picker was opened, instead of
    // showing the title of the one before.
    caption.clear();
    EXPECT_FALSE(pickDistinctValue(session, "goods", "kindno", "lookkind").has_value());
    EXPECT_TRUE(caption.isEmpty());
    // No message had come up to the earlier check, so this one has to be the first and the only
    // one.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("查無資料"));
    for (const char* name : {"seekgood", "lookkind", "lookgood"})
        unregisterForm(QString::fromLatin1(name));
}

// The course-category picker of the goods form: a tap chooses the category (filled to the
// field's 30 bytes: two Big5 characters and 26 blanks), the cancel image answers empty
// and the grid's cancel 30 blanks.
TEST_P(PickerTest, CourseCategoryPickerChoosesByATap)
{
    const std::string courses =
        scratch->createTempCursor("ckindlist", {{"ckindno", db::FieldType::Char, 30, 0}});
    for (const char* k : {"瑜珈", "游泳"})
        store->conn->exec("INSERT INTO " + courses + " (ckindno) VALUES (?)", {std::string(k)});
    // These acts all close the picker, so this table needs neither the closing flag nor the row to
    // stay on.
    struct Case {
        const char* name;
        test::PickAct act;
        int row;
        QString answer;
    };
    // The two cancels differ here as well: the picture answers an empty string, the grid's button
    // a blank key of 30 characters. A caller that only tests for an empty string would take the
    // second for a choice.
    const Case cases[] = {
        {"a tap on the second row", test::PickAct::TapCell, 1,
         QStringLiteral("游泳") + QString(26, u' ')},
        {"the cancel image", test::PickAct::CancelImage, 0, QString()},
        {"the grid's cancel", test::PickAct::CancelButton, 0, QString(30, u' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pickerform p(masters::lookckindSpec(), {QString::fromStdString(courses)});
        EXPECT_EQ(p.windowTitle(), QStringLiteral("商品單位選擇視窗"));
        ASSERT_TRUE(test::showAndActivate(p));
        ASSERT_EQ(p.showgrid1()->model()->rowCount(), 2);
        test::pickerAct(p, c.act, c.row, 0);
        // The row passed last is of no account here, since the picker is expected to have closed.
        test::expectPickOutcome(p, true, c.answer, 0);
    }
}

TEST_P(PickerTest, Screenshots)
{
    // The pictures do not depend on the engine, so one engine is enough to take them.
    if (GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "one set of pictures";
    Pickerform seek(masters::seekgoodSpec(), {QString(20, ' '), 5, 20});
    ASSERT_TRUE(test::showAndActivate(seek));
    takeShots(&seek, QStringLiteral("seekgood"));
    Pickerform kind(masters::lookkindSpec(), {QString::fromStdString(kinds)});
    ASSERT_TRUE(test::showAndActivate(kind));
    takeShots(&kind, QStringLiteral("lookkind"));
    const std::string courses =
        scratch->createTempCursor("ckindshots", {{"ckindno", db::FieldType::Char, 30, 0}});
    store->conn->exec("INSERT INTO " + courses + " (ckindno) VALUES ('瑜珈'), ('游泳')");
    Pickerform course(masters::lookckindSpec(), {QString::fromStdString(courses)});
    ASSERT_TRUE(test::showAndActivate(course));
    takeShots(&course, QStringLiteral("lookckind"));
    Pickerform good(masters::lookgoodSpec(), {QString::fromStdString(list)});
    ASSERT_TRUE(test::showAndActivate(good));
    takeShots(&good, QStringLiteral("lookgood"));
}

MEMBERPOS_BOTH_ENGINES(PickerTest);

// Needs no store, so it is a plain test that runs once and not per engine. Types 1 to 3 have
// names; the values just outside, 0 and 4, and a negative one give an empty text.
TEST(Getptypename, NamesOfThePointTypes)
{
    const std::pair<int, const char*> cases[] = {{1, "不計點數"}, {2, "加贈點數"}, {3, "扣抵點數"},
                                                 {0, ""},         {4, ""},         {-1, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(masters::getptypename(type), QString::fromUtf8(name)) << type;
}
