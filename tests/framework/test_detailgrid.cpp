/*
 * Drives the detail grid over a document and its lines, from the mouse and keyboard down to the
 * stored rows. The fixture seeds document T1, opens a small form on it in a given state, and each
 * test then acts on the grid's buttons or keys. Results are read twice: from the view, which holds
 * edits not yet saved, and from the table after the save button or F3. New line keys come from the
 * counter in the header row, so header and lines are saved together. Seeding has to come before
 * opening, because the form reads the document while it is being built.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/store.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace memberpos;
using namespace memberpos::framework;
namespace marks = core::marks;
using db::FieldType;

namespace {

// A document with its lines: the line key `pkno` comes from the header's `imaxno`, the
// lines are shown by `line_no`.
db::DatabaseDef docDatabase()
{
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {
        {"doc",
         {{"tradeno", FieldType::Char, 10, 0}, {"imaxno", FieldType::Integer, 0, 0}},
         {{"docn", {{"tradeno"}}, true, true}}},
        {"docline",
         {{"tradeno", FieldType::Char, 10, 0},
          {"line_no", FieldType::Numeric, 7, 1},
          {"goodno", FieldType::Char, 20, 0},
          {"qty", FieldType::Numeric, 10, 2},
          {"pkno", FieldType::Integer, 0, 0},
          {"rem1", FieldType::Memo, 0, 0}},
         {{"doclinen", {{"tradeno"}, {"pkno", 5, 0}}, true, true}}},
    };
    db::ViewDef head;
    head.name = "doc_v";
    head.baseTable = "doc";
    head.order = {"tradeno"};
    head.sendUpdates = true;
    head.keyFields = {"tradeno"};
    // Shows only the lines whose tradeno equals that of the current doc_v record, so this view
    // depends on the header view being open and positioned on a document.
    db::ViewDef lines;
    lines.name = "docline_v";
    lines.baseTable = "docline";
    lines.filter = db::ViewFilter::EqualsParent;
    lines.filterField = "tradeno";
    lines.parentView = "doc_v";
    lines.parentField = "tradeno";
    // Lines sort by line_no but are identified by pkno. Renumbering can therefore move a line
    // without changing which stored row its update goes to.
    lines.order = {"tradeno", "line_no"};
    lines.sendUpdates = true;
    lines.keyFields = {"tradeno", "pkno"};
    st.views = {head, lines};
    return st;
}

// A document form: a save button (Alt+S) and the detail grid over the document's lines.
class DocForm : public Stdforms {
public:
    // The connection is set before any view is opened, since the views are opened on the form's
    // session. The header is opened and read before the grid gets the lines, whose filter takes
    // its value from the header's record.
    explicit DocForm(db::Connection& c) : Stdforms(QStringLiteral("docform"))
    {
        useConnection(c);
        setWindowTitle(QStringLiteral("單據明細"));
        resize(800, 480);
        auto* box = new QVBoxLayout(this);
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("cmdmenu1"));
        auto* h = new QHBoxLayout(bar);
        savebtn = new QPushButton(QStringLiteral("存檔(&S)"), bar);
        savebtn->setObjectName(QStringLiteral("savebtn"));
        h->addWidget(savebtn);
        box->addWidget(bar);
        grid = new Xbrowse(this);
        box->addWidget(grid, 1);
        header = &db::View::open(session(), "doc_v");
        lines = &db::View::open(session(), "docline_v");
        header->requery();
        grid->setView(lines);
        // The tests address columns by this order: 0 goodno, 1 qty, 2 line_no, 3 rem1. The line
        // key has no column, so it can only be checked through the view.
        grid->setColumns({{"goodno", QStringLiteral("貨號"), 160},
                          {"qty", QStringLiteral("數量"), 90},
                          {"line_no", QStringLiteral("行號"), 70},
                          {"rem1", QStringLiteral("備註"), 200}});
        QObject::connect(savebtn, &QPushButton::clicked, this, [this] { save(); });
    }

    // Commits the header and the lines in one transaction, so the raised imaxno and the lines that
    // took their keys from it are stored together. The form goes back to browsing only after the
    // commit; an exception before that leaves the state as it was.
    void save()
    {
        ++saves;
        db::SaveTransaction tx(session().connection());
        header->commit(tx);
        lines->commit(tx);
        tx.commit();
        setPcondflag(kBrowsing);
    }

    QPushButton* savebtn;
    Xbrowse* grid;
    db::View* header;
    db::View* lines;
    // Counts calls, not successes, as it is raised before the transaction starts. The F3 test uses
    // it to see that one key press saves once.
    int saves = 0;
};

// What the tests compare of a line: goods, place in the list and key. {"C", 4, 3} is the line C
// shown fourth that still has its original key 3.
struct Line {
    std::string goodno;
    int lineNo;
    std::int64_t pkno;
    bool operator==(const Line&) const = default;
};

// Lets a failed comparison print a line as {B,2,2} where GoogleTest would otherwise print its raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << "{" << l.goodno << "," << l.lineNo << "," << l.pkno << "}";
}

class DetailGridTest : public ::testing::Test {
protected:
    // The form is destroyed in TearDown, while the store and the connection it works on still
    // exist.
    void SetUp() override { conn = store.start({docDatabase()}).conn; }
    void TearDown() override { form.reset(); }

    // A document with lines A, B, C (keys 1..3, numbered 1..3), imaxno 3.
    void seedDocument(const std::vector<std::string>& goods = {"A", "B", "C"})
    {
        // The counter equals the number of lines, because the keys run from 1. With A, B, C the
        // next key handed out is 4; with A, B it is 3.
        conn->exec("INSERT INTO doc (tradeno, imaxno) VALUES ('T1', ?)",
                   {std::int64_t(goods.size())});
        std::int64_t i = 0;
        for (const auto& g : goods) {
            ++i;
            conn->exec("INSERT INTO docline (tradeno, line_no, goodno, qty, pkno, rem1) "
                       "VALUES ('T1', ?, ?, ?, ?, ?)",
                       {db::Decimal(i), g, db::Decimal(i * 10), i, "memo " + g});
        }
    }

    // Replaces any earlier form. The state is set before the form is shown. The check is an EXPECT
    // because an ASSERT returns without a value, which a function returning a reference does not
    // allow.
    DocForm& open(int state)
    {
        form = std::make_unique<DocForm>(*conn);
        form->setPcondflag(state);
        EXPECT_TRUE(test::showAndActivate(*form));
        return *form;
    }

    // Reads the view rather than the grid or the table, so unsaved changes and the key are
    // included.
    std::vector<Line> shown()
    {
        std::vector<Line> out;
        db::View& v = *form->lines;
        for (int i = 0; i < v.rowCount(); ++i)
            out.push_back({db::asText(v.valueAt(i, v.fieldIndex("goodno"))),
                           int(db::asDecimal(v.valueAt(i, v.fieldIndex("line_no"))).toInt()),
                           db::asInt(v.valueAt(i, v.fieldIndex("pkno")))});
        return out;
    }

    // Reads the table with its own query, so edits show up here only once they have been saved.
    std::vector<Line> stored()
    {
        std::vector<Line> out;
        auto cur = conn->query(
            "SELECT goodno, line_no, pkno FROM docline WHERE tradeno = 'T1' ORDER BY line_no");
        while (cur->next())
            out.push_back({db::asText(cur->value(0)), int(db::asDecimal(cur->value(1)).toInt()),
                           db::asInt(cur->value(2))});
        return out;
    }

    // Gives -1 when the document is missing, a value no seeded counter has.
    std::int64_t storedMax()
    {
        auto cur = conn->query("SELECT imaxno FROM doc WHERE tradeno = 'T1'");
        return cur->next() ? db::asInt(cur->value(0)) : -1;
    }

    void selectLine(int row, int column = 0)
    {
        Xbrowse* g = form->grid;
        g->grid()->setFocus();
        g->grid()->setCurrentIndex(g->model()->index(row, column));
    }

    // Qt gives -1 here when no cell is current.
    int currentRow() const { return form->grid->grid()->currentIndex().row(); }

    // Declared before the form so that it is destroyed after it; the connection pointer comes from
    // the store and is not deleted here.
    test::TestStore store;
    db::Connection* conn = nullptr;
    std::unique_ptr<DocForm> form;
};

// Inserting after B (row 1) gives the new line number 3 and key imaxno + 1 = 4, while C moves to
// number 4 and keeps key 3. The header's counter is already 4 in the view before the save writes
// it.
TEST_F(DetailGridTest, InsertPutsABlankKeyedLineAfterTheCurrentOneAndTheSaveKeepsTheOrder)
{
    seedDocument();
    open(kEditing);
    selectLine(1);
    QTest::mouseClick(form->grid->insertButton(), Qt::LeftButton);

    EXPECT_EQ(shown(), (std::vector<Line>{{"A", 1, 1}, {"B", 2, 2}, {"", 3, 4}, {"C", 4, 3}}));
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(form->lines->position(), 2);
    EXPECT_EQ(db::asInt(form->header->value("imaxno")), 4);
    // The lines that moved keep their memo.
    EXPECT_EQ(db::asText(form->lines->valueAt(3, form->lines->fieldIndex("rem1"))), "memo C");

    QTest::mouseClick(form->savebtn, Qt::LeftButton);
    EXPECT_EQ(stored(), (std::vector<Line>{{"A", 1, 1}, {"B", 2, 2}, {"", 3, 4}, {"C", 4, 3}}));
    EXPECT_EQ(storedMax(), 4);
    // Read again, the lines come back in the order they were saved in.
    form->header->requery();
    form->grid->refresh();
    EXPECT_EQ(shown(), stored());
}

// With "0" the gap is closed: removing B from A1, B2, C3 turns C into number 2. With "1" C stays
// at 3. The keys stay the same in both cases. The row above the removed one becomes current, or
// row 0 when the first line goes.
TEST_F(DetailGridTest, DeleteRenumbersOnlyWhenTheSettingSaysSo)
{
    struct Case {
        const char* renumber;
        int removeRow;
        std::vector<Line> after;
        int current;
    };
    const Case cases[] = {
        {"0", 1, {{"A", 1, 1}, {"C", 2, 3}}, 0},
        {"1", 1, {{"A", 1, 1}, {"C", 3, 3}}, 0},
        {"0", 0, {{"B", 1, 2}, {"C", 2, 3}}, 0},
        {"0", 2, {{"A", 1, 1}, {"B", 2, 2}}, 1},
    };
    seedDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("renumber ") + c.renumber + " row " + std::to_string(c.removeRow));
        core::setMark(marks::renumber_lines, QString::fromLatin1(c.renumber));
        open(kEditing);
        selectLine(c.removeRow);
        QTest::mouseClick(form->grid->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(shown(), c.after);
        EXPECT_EQ(currentRow(), c.current);
        QTest::mouseClick(form->savebtn, Qt::LeftButton);
        EXPECT_EQ(stored(), c.after);
        // Put the document back for the next case.
        conn->exec("DELETE FROM docline");
        conn->exec("DELETE FROM doc");
        // The form still holds the lines just deleted from the table, so it is dropped and the
        // next case opens a new one on the fresh document.
        form.reset();
        seedDocument();
    }
}

// Copying A, the first line, appends it as number 4 with key 4. Its quantity 10 and document
// number come along; its memo does not.
TEST_F(DetailGridTest, CopyAppendsTheLineWithTheNextKeyAndWithoutItsMemo)
{
    seedDocument();
    open(kAdding);
    selectLine(0);
    QTest::mouseClick(form->grid->copyButton(), Qt::LeftButton);

    EXPECT_EQ(shown(), (std::vector<Line>{{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}, {"A", 4, 4}}));
    EXPECT_EQ(currentRow(), 3);
    db::View& v = *form->lines;
    EXPECT_EQ(db::asDecimal(v.valueAt(3, v.fieldIndex("qty"))), db::Decimal(10));
    EXPECT_EQ(db::asText(v.valueAt(3, v.fieldIndex("rem1"))), "");
    EXPECT_EQ(db::asText(v.valueAt(3, v.fieldIndex("tradeno"))), "T1");
    QTest::mouseClick(form->savebtn, Qt::LeftButton);
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_EQ(storedMax(), 4);
}

// Deleting a line does not lower the counter. The first insert takes key 4, the delete removes
// that line, and the next insert gets key 5 although its line number is 4 again.
TEST_F(DetailGridTest, KeysAreNeverHandedOutTwiceAndAFullDocumentTakesNoLine)
{
    seedDocument();
    open(kEditing);
    selectLine(2);
    QTest::mouseClick(form->grid->insertButton(), Qt::LeftButton); // key 4
    QTest::mouseClick(form->grid->deleteButton(), Qt::LeftButton); // key 4 gone again
    selectLine(2);
    QTest::mouseClick(form->grid->insertButton(), Qt::LeftButton);
    EXPECT_EQ(shown().back(), (Line{"", 4, 5}));

    // A document that handed out its last key refuses the line with a message.
    form->header->setValue("imaxno", std::int64_t{99999});
    core::ScopedScriptedMessages boxes;
    const auto before = shown();
    QTest::mouseClick(form->grid->copyButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), before);
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().kind, core::MessageKind::Stop);
}

TEST_F(DetailGridTest, RowButtonsAndColumnsFollowTheFormState)
{
    seedDocument();
    open(kBrowsing);
    const auto before = shown();
    selectLine(1);
    for (QPushButton* b :
         {form->grid->insertButton(), form->grid->deleteButton(), form->grid->copyButton()}) {
        EXPECT_FALSE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(form->lines->modified());

    // pbrowmark "110": column 3 stays read-only while editing, the others take input.
    form->grid->pbrowmark = QStringLiteral("110");
    struct Case {
        int state;
        int column;
        bool editable;
    };
    // Each character of the mark belongs to one column, counted from the left, and '0' locks it.
    // Column index 2 is thus locked, while index 3 lies beyond the three characters and stays
    // editable. In the browsing, deleting and undoing cases no input is taken, whatever the mark
    // says.
    const Case cases[] = {{kEditing, 0, true},   {kEditing, 1, true},   {kEditing, 2, false},
                          {kEditing, 3, true},   {kAdding, 2, false},   {kAdding, 3, true},
                          {kBrowsing, 0, false}, {kDeleting, 3, false}, {kUndoing, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " column " + std::to_string(c.column));
        form->setPcondflag(c.state);
        selectLine(0, c.column);
        const QString was = form->grid->model()->index(0, c.column).data().toString();
        QTest::keyClicks(form->grid->grid(), QStringLiteral("7"));
        // Return goes to whatever has the focus: the cell editor if typing opened one, otherwise
        // the grid itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QString now = form->grid->model()->index(0, c.column).data().toString();
        EXPECT_EQ(now != was, c.editable) << was.toStdString() << " -> " << now.toStdString();
        // Drops the typed value so the next case starts from the stored line again.
        form->lines->revertAll();
        form->grid->refresh();
    }
}

// The counter stands at 7 with no lines, so the first line gets number 1 and key 8. The line is
// added when focus enters the grid, which is why the save button takes the focus first: Qt sends
// no focus event to a widget that already has it.
TEST_F(DetailGridTest, EnteringAnEmptyDocumentAddsALineOnlyWhileEditing)
{
    conn->exec("INSERT INTO doc (tradeno, imaxno) VALUES ('T1', 7)");
    open(kBrowsing);
    QWidget* other = form->savebtn;
    other->setFocus();
    form->grid->grid()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form->lines->empty());
    EXPECT_EQ(form->grid->model()->rowCount(), 0);

    form->setPcondflag(kAdding);
    other->setFocus();
    form->grid->grid()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown(), (std::vector<Line>{{"", 1, 8}}));

    // Delete the only line, then copy in the empty list: one blank line again.
    QTest::mouseClick(form->grid->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(form->lines->empty());
    EXPECT_EQ(form->grid->model()->rowCount(), 0);
    // With no line to copy, the button adds a blank one. Its key is 9, since 8 was used by the
    // line just deleted.
    QTest::mouseClick(form->grid->copyButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), (std::vector<Line>{{"", 1, 9}}));
}

// The same key press on the last row does nothing while browsing. While editing it adds number 3
// with key 3, one above the seeded counter of 2, and moves to it.
TEST_F(DetailGridTest, DownPastTheLastLineAddsAKeyedLineWhileEditing)
{
    seedDocument({"A", "B"});
    open(kBrowsing);
    selectLine(1);
    QTest::keyClick(form->grid->grid(), Qt::Key_Down);
    EXPECT_EQ(shown().size(), 2u);

    form->setPcondflag(kEditing);
    selectLine(1);
    QTest::keyClick(form->grid->grid(), Qt::Key_Down);
    EXPECT_EQ(shown(), (std::vector<Line>{{"A", 1, 1}, {"B", 2, 2}, {"", 3, 3}}));
    EXPECT_EQ(currentRow(), 2);
}

TEST_F(DetailGridTest, F3InACellStoresWhatWasJustTyped)
{
    seedDocument({"A"});
    open(kEditing);
    selectLine(0, 0);
    QTest::keyClick(form->grid->grid(), 'Z');
    // Fetched after the first key press, because that press creates the editor and moves the focus
    // into it. F3 then goes to the editor, so the pending text "Z9" must reach the view before the
    // save.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form->grid->grid()); // the cell editor is open
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(form->saves, 1);
    EXPECT_EQ(stored(), (std::vector<Line>{{"Z9", 1, 1}}));
}

TEST_F(DetailGridTest, ALongListIsReadAsTheGridScrolls)
{
    conn->exec("INSERT INTO doc (tradeno, imaxno) VALUES ('T1', 3000)");
    {
        db::Transaction tx(*conn);
        auto ins = conn->prepare(
            "INSERT INTO docline (tradeno, line_no, goodno, pkno) VALUES ('T1', ?, ?, ?)");
        // Number, goods and key all follow i, so the last line in the list is known to be G3000.
        for (std::int64_t i = 1; i <= 3000; ++i)
            ins->exec({db::Decimal(i), "G" + std::to_string(i), i});
        tx.commit();
    }
    open(kBrowsing);
    const int first = form->lines->fetchedRows();
    EXPECT_LT(first, 3000);
    EXPECT_EQ(form->grid->model()->rowCount(), first);
    selectLine(0);
    // Each Ctrl+End jumps to the last row loaded so far, which makes the grid read further. The
    // limit of 40 presses ends the loop with a failed check if the list stops growing.
    for (int i = 0; i < 40 && form->grid->model()->rowCount() < 3000; ++i)
        QTest::keyClick(form->grid->grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->grid->model()->rowCount(), 3000);
    EXPECT_EQ(form->grid->model()->index(2999, 0).data().toString(), QStringLiteral("G3000"));
}

TEST_F(DetailGridTest, ScreenshotsAndEnglishTooltips)
{
    seedDocument();
    core::setMark(marks::english_ui, QStringLiteral("!"));
    open(kEditing);
    EXPECT_EQ(form->grid->insertButton()->toolTip(), QStringLiteral("Insert a row"));
    EXPECT_EQ(form->grid->copyButton()->toolTip(), QStringLiteral("Copy a row"));
    core::setMark(marks::english_ui, QStringLiteral("0"));
    // The Chinese tooltip is checked on a form built after the setting was changed back.
    form.reset();
    open(kEditing);
    EXPECT_EQ(form->grid->deleteButton()->toolTip(), QStringLiteral("刪除一行"));
    takeShots(form.get(), QStringLiteral("xbrowse"));
}

} // namespace
