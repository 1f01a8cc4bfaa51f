// The single-table toolbar over the shifts in a grid: editing the whole table, saving
// with blank-key rows dropped, undo, conflicts with another workstation, rights, captions.
#include "framework/screenshots.h"
#include "framework/tabletoolbar.h"
#include "toolbar_fixture.h"

#include <QPointer>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

// The grid and the toolbar work on one table buffer: the grid through setView, the toolbar through
// the table name. Rows that a test appends to shifts directly are therefore saved by 存檔 just like
// typed ones.
class ShiftGridForm : public Stdforms {
public:
    Cmdmenu2* cmd;
    Xbrowse* grid;
    db::View* shifts;

    explicit ShiftGridForm(db::Connection& c) : Stdforms(QStringLiteral("mttime"))
    {
        setWindowTitle(QStringLiteral("班別設定"));
        resize(800, 480);
        // Comes before session() is used below, so that the buffer is opened on the test's own
        // connection.
        useConnection(c);
        shifts = &openTableBuffer(session(), "possch");
        auto* v = new QVBoxLayout(this);
        cmd = new Cmdmenu2(this);
        cmd->ptablename = QStringLiteral("possch");
        // The condition that marks a row as blank; saving drops the rows whose schno is empty.
        cmd->pdelkey = QStringLiteral("schno=space(10)");
        v->addWidget(cmd);
        grid = new Xbrowse(this);
        grid->setObjectName(QStringLiteral("xbrowse1"));
        grid->pautokey = false;
        grid->pbrowselect = QStringLiteral("possch");
        grid->setView(shifts);
        grid->setColumns({{QStringLiteral("schno"), QStringLiteral("班別代號"), 120},
                          {QStringLiteral("schname"), QStringLiteral("班別名稱"), 240}});
        v->addWidget(grid, 1);
        // The toolbar does not know the grid; it asks for a refresh by signal, and the form passes
        // this on.
        connect(cmd, &Cmdmenu2::refreshRequested, this, [this] { grid->refresh(); });
    }
};

// Enabled state of 存檔 還原 列印 離開 修改 查詢 調整.
QString states(const Cmdmenu2& m)
{
    // One digit per button in a fixed order: "0011111" is browsing, with 存檔 and 還原 off, and
    // "1100001" is editing, with just 存檔, 還原 and 調整 on.
    QString s;
    for (const QToolButton* b :
         {m.savebtn, m.abortbtn, m.prnbtn, m.closebtn, m.editbtn, m.seabtn, m.showbtn})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Types over one cell as a user would and returns once the editor is gone. An ASSERT in here ends
// this helper but not the calling test.
void typeCell(Xbrowse* grid, int row, int col, const QString& text)
{
    const QRect r = grid->grid()->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    // The open editor holds the focus. If it is still the grid itself, no editor opened and the
    // keys would go astray.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid->grid());
    // Turns null when the editor is deleted, which is how the wait at the end knows that it has
    // closed.
    const QPointer<QWidget> open(editor);
    // Old text is selected and deleted first; otherwise the new text could be added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The value is taken in as the editor closes, on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 2000))
        << "the cell editor stayed open";
}

TEST(Cmdmenu2, EditingSwitchesTheButtonsAndTheState)
{
    ToolbarStore store;
    ShiftGridForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(states(*f.cmd), QStringLiteral("0011111"));
    click(f.cmd->editbtn);
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_TRUE(f.pupdmode);
    EXPECT_FALSE(f.pnewflag);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("1100001"));
    click(f.cmd->closebtn); // disabled while editing
    EXPECT_TRUE(f.isVisible());
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("0011111"));
    // 查詢 and 列印 only return to browsing.
    for (QToolButton* b : {f.cmd->seabtn, f.cmd->prnbtn}) {
        // The state is set by hand because 修改 would disable these two buttons. This way they stay
        // clickable while the form counts as editing.
        f.setPcondflag(kEditing);
        f.pupdmode = true;
        click(b);
        EXPECT_EQ(f.pcondflag(), kBrowsing);
        EXPECT_FALSE(f.pupdmode);
    }
    // None of the switching wrote a row: the table is as empty as at the start.
    EXPECT_EQ(store.column("SELECT count(*) FROM possch"), (std::vector<std::string>{"0"}));
}

TEST(Cmdmenu2, SaveDropsRowsWithABlankKeyAndReportsCompletion)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    // A stored row with a blank key, so the save must delete from the table as well as leave out
    // new rows.
    store.addShift("", "舊的空白列");
    core::ScopedScriptedMessages msgs;
    ShiftGridForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    typeCell(f.grid, 1, 1, QStringLiteral("早晨班")); // rows: '' then S1
    // The appended row becomes the current one, and the setValue calls that follow fill it. This
    // one gets a name but no code.
    f.shifts->append();
    f.shifts->setValue("schname", db::Value{std::string("沒有代號")});
    f.shifts->append();
    f.shifts->setValue("schno", db::Value{std::string("S2")});
    f.shifts->setValue("schname", db::Value{std::string("晚班")});
    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
    // Of four rows two have a blank schno, one stored and one new. Both are gone, and S1 with its
    // edited name and S2 remain.
    EXPECT_EQ(store.column("SELECT schno || ':' || schname FROM possch ORDER BY schno"),
              (std::vector<std::string>{"S1:早晨班", "S2:晚班"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("0011111"));
    // The buffer has dropped them too, not just the table.
    EXPECT_EQ(f.shifts->rowCount(), 2);

    // A save with nothing changed still reports completion.
    click(f.cmd->editbtn);
    click(f.cmd->savebtn);
    // The message count goes from 1 to 2, so the second report is a new one and not the first read
    // again.
    EXPECT_EQ(msgs->shown().size(), 2u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
}

// The toolbar's buttons take no focus on a click: a cell still being typed in when 存檔 is
// clicked is saved with its row.
TEST(Cmdmenu2, SaveKeepsTheCellStillBeingTyped)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    ShiftGridForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    // typeCell is not used here, since it ends with Return and waits for the editor to close; this
    // test needs the editor still open at the click.
    const QRect r = f.grid->grid()->visualRect(f.grid->model()->index(0, 1));
    QTest::mouseClick(f.grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(f.grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, f.grid->grid()) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, QStringLiteral("早晨班"));
    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
    EXPECT_EQ(store.column("SELECT schno || ':' || schname FROM possch ORDER BY schno"),
              (std::vector<std::string>{"S1:早晨班"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
}

TEST(Cmdmenu2, ConflictKeepsTheTypedRowsAndUndoShowsTheStoredOnes)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    ShiftGridForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    typeCell(f.grid, 0, 1, QStringLiteral("早晨班"));
    // Makes sure that the typed name is in the buffer before the other workstation writes;
    // otherwise the save would have nothing to conflict with.
    ASSERT_EQ(f.shifts->text("schname"), "早晨班");
    // A second connection changes the row after this form has read it, so the stored name no
    // longer matches the 早班 that was loaded.
    store.other()->exec("UPDATE possch SET schname = '白班' WHERE schno = 'S1'");

    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功!請重存!")));
    // The message names the row by its key, so the user can find it among many.
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("schno='S1'")));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    // The other workstation's value stands: a conflict does not overwrite it.
    EXPECT_EQ(store.column("SELECT schname FROM possch"), (std::vector<std::string>{"白班"}));
    // Still editing, with the typed name in the grid, so nothing typed is lost and the user may
    // save again or undo.
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(f.grid->model()->data(f.grid->model()->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("早晨班"));

    // Undo reads the table anew: the grid shows 白班 from the other workstation, not the 早班 it first
    // loaded.
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.grid->model()->data(f.grid->model()->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("白班"));
}

TEST(Cmdmenu2, RightsHideOnlyTheirOwnButtons)
{
    // The digits count from 1: the third is for seabtn, the fourth for editbtn, the sixth for
    // prnbtn and the seventh for showbtn. In "1000001111" positions two to six are '0', so the
    // first three hide and showbtn stays.
    struct Case {
        char check;
        const char* rights;
        const char* hidden;
    } cases[] = {
        {'1', "1110111111", "editbtn"},
        {'1', "1111101111", "prnbtn"},
        {'1', "1101111111", "seabtn"},
        {'1', "1111110111", "showbtn"},
        {'1', "1000001111", "seabtn,editbtn,prnbtn"}, // 存檔 還原 離開 are never refused
        {'0', "1110101111", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        ToolbarStore store;
        // Mark positions count from 1 and the string from 0, hence the minus one.
        core::globals()._xsysmark[marks::rights_check.pos - 1] = QLatin1Char(c.check);
        ShiftGridForm f(*store.conn);
        // Set before the form is shown, because the rights take effect on activation.
        f.pUserright = QLatin1String(c.rights);
        ASSERT_TRUE(showAndActivate(f));
        // Sets the browsing buttons once more: this must not bring a refused button back.
        f.cmd->browseSet();
        for (QToolButton* b : f.cmd->findChildren<QToolButton*>())
            EXPECT_EQ(b->isVisible(),
                      !QString::fromLatin1(c.hidden).split(',').contains(b->objectName()))
                << b->objectName().toStdString();
    }
}

TEST(Cmdmenu2, EnglishCaptionsKeepTheirAccessKeys)
{
    ToolbarStore store;
    // Set before the form is built, so that the toolbar finds the language mark when it is
    // created.
    core::globals()._xsysmark0[marks::english_ui.pos - 1] = QLatin1Char('!');
    ShiftGridForm f(*store.conn);
    const char* expected[] = {"Save(&S)", "Undo(&U)", "Print(&P)", "Quit(&C)",
                              "Edit(&E)", "Read(&R)", "Modi(&O)"};
    // Same order as the expected captions; the two arrays are matched by index, so a change to one
    // needs the same change in the other.
    const QToolButton* all[] = {f.cmd->savebtn, f.cmd->abortbtn, f.cmd->prnbtn, f.cmd->closebtn,
                                f.cmd->editbtn, f.cmd->seabtn,   f.cmd->showbtn};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(all[i]->text(), QLatin1String(expected[i]));
}

// A field comes back only for a single test against blank, in lower case whatever the condition's
// own case: RTNO gives rtno. A comparison with 'A' or a condition joined by "or" gives none, as a
// match there would not mean a blank key.
TEST(Cmdmenu2, BlankKeyConditions)
{
    struct Case {
        const char* condition;
        const char* field; // "" none
    } cases[] = {
        {"salesno=space(10)", "salesno"},
        {"RTNO = SPACE(10)", "rtno"},
        {"itemno==''", "itemno"},
        {"empty(rtno)", "rtno"},
        {"rtno='A'", ""},
        {"rtno=space(10) or x", ""},
    };
    for (const Case& c : cases) {
        const auto field = blankKeyField(QLatin1String(c.condition));
        // No field turns into an empty string, which equals the "" in the table.
        EXPECT_EQ(field.value_or(QString()), QLatin1String(c.field)) << c.condition;
    }
}

TEST(Cmdmenu2, Screenshots)
{
    ToolbarStore store;
    // Two rows, so that the pictures show a filled grid.
    store.addShift("S1", "早班");
    store.addShift("S2", "晚班");
    ShiftGridForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    takeShots(&f, QStringLiteral("mttime"));
}

} // namespace
