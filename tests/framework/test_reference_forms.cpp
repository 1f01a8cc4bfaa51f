// The two reference maintenance forms driven through their widgets: phrase groups with
// their phrases (header and lines saved together) and the shifts (one table).
#include "framework/screenshots.h"
#include "toolbar_fixture.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

// Double-clicks a cell of the detail grid, types the text and confirms it with Enter.
void typeCell(Xbrowse* grid, int row, const QString& field, const QString& text)
{
    // Stays -1 if no column carries the field. The ASSERT below then leaves only this helper; the
    // calling test runs on.
    int col = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->columns()[size_t(c)].field == field)
            col = c;
    ASSERT_GE(col, 0) << field.toStdString();
    const QModelIndex at = grid->model()->index(row, col);
    // visualRect answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the grid widget.
    const QRect r = grid->grid()->visualRect(at);
    // The single click makes the cell current before the double click asks for its editor.
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    // An opened editor takes the keyboard focus. If the focus is still on the grid, typing would
    // go to the grid and change no cell.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid->grid()) << "no cell editor opened";
    // Turns null by itself when the editor is deleted, which is what the wait at the end looks
    // for.
    const QPointer<QWidget> open(editor);
    // Selects the old content so that the text replaces it: 新 typed over 舊 must give 新, not both.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The item view takes the typed value in and closes the editor on a later turn of the
    // event loop.
    EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 2000))
        << "the cell editor stayed open";
}

// The shown lines of the grid's phrase column.
std::vector<std::string> shownPhrases(PhraseForm& f)
{
    // Reads the view's buffer and not the table, so lines that were typed but not saved are
    // included.
    std::vector<std::string> out;
    for (int i = 0; i < f.items->rowCount(); ++i)
        out.push_back(db::asText(f.items->valueAt(i, f.items->fieldIndex("phrasename"))));
    return out;
}

// Runs its tests once per database engine, each time with a store of its own.
class ReferenceForms : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<ToolbarStore>(GetParam());
    }
    std::unique_ptr<ToolbarStore> store;
};

TEST_P(ReferenceForms, NewGroupWithLinesIsStoredTogetherAndShownAsStored)
{
    // A group that exists beforehand, so the save is also seen to leave other rows alone.
    store->addGroup("一般");
    core::ScopedScriptedMessages msgs;
    PhraseForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));

    click(f.cmd->newbtn);
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_TRUE(f.pnewflag);
    // While a group is being added, moving on and closing are blocked, so the unsaved lines cannot
    // be left behind by accident.
    EXPECT_FALSE(f.nav->nextbtn->isEnabled());
    EXPECT_FALSE(f.cmd->closebtn->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.key);
    typeInto(f.key, QStringLiteral("問候語"));
    for (const QString& text : {QStringLiteral("您好"), QStringLiteral("歡迎光臨")}) {
        // Relies on the button adding a line and making it the current one, so that position()
        // names the row to type into.
        click(f.lines->copyButton());
        typeCell(f.lines, f.items->position(), QStringLiteral("phrasename"), text);
    }
    click(f.cmd->savebtn);

    // The streamed text is evaluated only if the expectation fails, that is when there is a
    // message; last() is not called on an empty list.
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_FALSE(f.pnewflag);
    EXPECT_EQ(store->column("SELECT phmstno FROM phmst ORDER BY phmstno"),
              (std::vector<std::string>{"一般", "問候語"}));
    // Ordering by pkno also checks the numbering: the lines must be numbered in the order they
    // were typed.
    EXPECT_EQ(store->column("SELECT phrasename FROM phrase WHERE phmstno = '問候語' ORDER BY pkno"),
              (std::vector<std::string>{"您好", "歡迎光臨"}));
    // Two lines were added, so the header's imaxno must have been stored as 2 along with them.
    EXPECT_EQ(store->column("SELECT imaxno FROM phmst WHERE phmstno = '問候語'"),
              (std::vector<std::string>{"2"}));
    // The lines were read back as stored, on the saved header.
    EXPECT_EQ(f.key->text(), QStringLiteral("問候語"));
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"您好", "歡迎光臨"}));
    // After a save all four moves are offered. A button goes off only later, for instance when a
    // move finds no further row, as the shift test shows.
    for (QToolButton* b : {f.nav->topbtn, f.nav->backbtn, f.nav->nextbtn, f.nav->endbtn})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(f.cmd->newbtn->isEnabled());
    EXPECT_FALSE(f.cmd->savebtn->isEnabled());
}

// Another workstation changes the group while this one edits it: nothing is stored,
// what was typed stays on the screen and in the buffers, and a second save after undoing
// and re-reading goes through.
TEST_P(ReferenceForms, ConflictFromAnotherWorkstationKeepsWhatWasTyped)
{
    store->addGroup("A");
    store->addPhrase("A", 1, "舊");
    core::ScopedScriptedMessages msgs;
    PhraseForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    ASSERT_EQ(f.pcondflag(), kEditing);
    typeInto(f.date, QStringLiteral("2024-06-01"));

    auto other = store->other();
    // Runs on a second connection after the form has read the row, so the stored date no longer
    // matches the one the form started from.
    other->exec("UPDATE phmst SET datadate = '2024-07-07' WHERE phmstno = 'A'");

    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    const QString text = msgs->last().text;
    // The digits in brackets stand for the views of the save: the 0 in first place marks the
    // header as the one that failed, the other ten stay 1.
    EXPECT_TRUE(text.startsWith(QStringLiteral("存檔不成功!請檢查及重新輸入!(01111111111)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("phmstno='A'"))) << text.toStdString();
    // The other workstation's date has survived; the failed save did not overwrite it.
    EXPECT_EQ(store->column("SELECT datadate FROM phmst"),
              (std::vector<std::string>{"2024-07-07"}));
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_TRUE(f.cmd->savebtn->isEnabled());
    EXPECT_EQ(f.date->text(), QStringLiteral("2024-06-01"));
    // The buffer is checked besides the field, because a later save writes from the buffer.
    EXPECT_EQ(f.head->text("datadate"), "2024-06-01");

    // Undo has to come first to leave the editing state. The re-read then brings in 2024-07-07,
    // and only an edit that starts from this date can be saved.
    click(f.cmd->abortbtn);
    click(f.nav->topbtn); // re-reads the view
    EXPECT_EQ(f.date->text(), QStringLiteral("2024-07-07"));
    click(f.cmd->editbtn);
    typeInto(f.date, QStringLiteral("2024-08-08"));
    click(f.cmd->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store->column("SELECT datadate FROM phmst"),
              (std::vector<std::string>{"2024-08-08"}));
}

TEST_P(ReferenceForms, ShiftChangedElsewhereFailsTheSaveAndKeepsTheTypedName)
{
    store->addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    ShiftForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("早晨班"));
    // Changes the name behind the form's back once editing has begun: the form read 早班, the table
    // now holds 晚班, and the save has to notice.
    store->other()->exec("UPDATE possch SET schname = '晚班' WHERE schno = 'S1'");

    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    // A form with a single table reports through the same eleven digits; its one view takes the
    // first place.
    EXPECT_TRUE(
        msgs->last().text.startsWith(QStringLiteral("存檔不成功!請檢查及重新輸入!(01111111111)")));
    EXPECT_EQ(store->column("SELECT schname FROM possch"), (std::vector<std::string>{"晚班"}));
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(f.name->text(), QStringLiteral("早晨班"));
    EXPECT_EQ(f.shifts->text("schname"), "早晨班");
}

// Creates each TEST_P above twice, once per engine. The lambda supplies the last part of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceForms,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores.
                             return info.param == db::Engine::Sqlite ? std::string("Sqlite")
                                                                     : std::string("Postgres");
                         });

// A write refused part-way through a save: every table stays as it was, the flags name
// the view that failed, the buffers keep the typed values, and the same save succeeds once
// the store takes it.
TEST(ReferenceForms, FailedWriteRollsBackTheWholeDocumentAndKeepsTheBuffers)
{
    struct Case {
        const char* what;
        // Which write of the save is refused, counted from 1. The header is written first, so 1
        // hits the header and 2 the phrase lines.
        int failAt;
        const char* flags;
    } cases[] = {
        {"header refused", 1, "01111111111"},
        {"first line view refused", 2, "10111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolbarStore store;
        store.addGroup("A", 1);
        store.addPhrase("A", 1, "舊");
        // Only the form writes through the wrapper. The store keeps its own connection, so filling
        // it and checking it are not refused.
        FailingConnection failing(*store.conn);
        core::ScopedScriptedMessages msgs;
        PhraseForm f(failing);
        ASSERT_TRUE(showAndActivate(f));
        click(f.cmd->editbtn);
        // Header and line are both changed, so the save has two writes to make and the second case
        // has something to fail on.
        typeInto(f.date, QStringLiteral("2024-06-01"));
        typeCell(f.lines, 0, QStringLiteral("phrasename"), QStringLiteral("新"));
        ASSERT_EQ(f.items->text("phrasename"), "新");

        // The count is reset just before the click; otherwise writes made earlier could use up the
        // number and the wrong one would be refused.
        failing.writes = 0;
        failing.failAt = c.failAt;
        click(f.cmd->savebtn);
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text,
                  QStringLiteral("存檔不成功!請檢查及重新輸入!(") + QLatin1String(c.flags) + ")");
        EXPECT_EQ(f.cmd->lastSaveFlags(), QLatin1String(c.flags));
        // Telling above all in the second case: there the header had already been written when the
        // line was refused, so an empty date proves the rollback.
        EXPECT_EQ(store.column("SELECT datadate FROM phmst"), (std::vector<std::string>{""}));
        EXPECT_EQ(store.column("SELECT phrasename FROM phrase"), (std::vector<std::string>{"舊"}));
        EXPECT_EQ(f.pcondflag(), kEditing);
        EXPECT_EQ(f.date->text(), QStringLiteral("2024-06-01"));
        EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"新"}));

        // With 0 no write is refused. Nothing is typed again, so this save succeeds only if the
        // buffers still know what was changed.
        failing.failAt = 0;
        click(f.cmd->savebtn);
        EXPECT_EQ(f.pcondflag(), kBrowsing);
        EXPECT_EQ(store.column("SELECT datadate FROM phmst"),
                  (std::vector<std::string>{"2024-06-01"}));
        EXPECT_EQ(store.column("SELECT phrasename FROM phrase"), (std::vector<std::string>{"新"}));
    }
}

TEST(ReferenceForms, UndoDropsANewGroupAndRestoresAnEditedOne)
{
    ToolbarStore store;
    store.addGroup("A");
    store.addGroup("B");
    core::ScopedScriptedMessages msgs;
    PhraseForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));

    click(f.cmd->newbtn);
    typeInto(f.key, QStringLiteral("C"));
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.key->text(), QStringLiteral("B")); // the last row
    // The row added for C has left the buffer as well; only A and B remain.
    EXPECT_EQ(f.head->rowCount(), 2);
    EXPECT_TRUE(f.nav->nextbtn->isEnabled());

    // Moves to A first, so that the undo is seen to stay on the edited row and not to jump to the
    // last one, as it does after a new group.
    click(f.nav->topbtn);
    click(f.cmd->editbtn);
    typeInto(f.date, QStringLiteral("2030-01-01"));
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("A"));
    // The group was added without a date, so undoing the edit must bring back the empty field.
    EXPECT_EQ(f.date->text(), QString());
    EXPECT_EQ(store.column("SELECT phmstno FROM phmst ORDER BY phmstno"),
              (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store.column("SELECT datadate FROM phmst"), (std::vector<std::string>{"", ""}));
}

TEST(ReferenceForms, DeleteAsksAndRemovesTheGroupWithEveryLine)
{
    ToolbarStore store;
    for (const char* g : {"A", "B", "C"}) {
        store.addGroup(g);
        store.addPhrase(g, 1, std::string(g) + "1");
        store.addPhrase(g, 2, std::string(g) + "2");
    }
    core::ScopedScriptedMessages msgs;
    PhraseForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));

    // Answered No: nothing happens.
    msgs->answer(core::kAnswerNo);
    // The answer has to be set beforehand, because the question is asked and answered inside the
    // click.
    click(f.cmd->delbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::YesNo);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_TRUE(f.cmd->newbtn->isEnabled());
    // Three groups with two lines each.
    EXPECT_EQ(store.column("SELECT count(*) FROM phrase"), (std::vector<std::string>{"6"}));

    // Yes on the first group: its lines go with it, the next group is shown.
    msgs->answer(core::kAnswerYes);
    click(f.cmd->delbtn);
    EXPECT_EQ(store.column("SELECT phmstno FROM phmst ORDER BY phmstno"),
              (std::vector<std::string>{"B", "C"}));
    // No line of A is left over, while B and C still have theirs.
    EXPECT_EQ(store.column("SELECT DISTINCT phmstno FROM phrase ORDER BY phmstno"),
              (std::vector<std::string>{"B", "C"}));
    // A was the first row; B moves up into its place and becomes the current one, with its own
    // lines.
    EXPECT_EQ(f.key->text(), QStringLiteral("B"));
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(f.nav->nextbtn->isEnabled());
    EXPECT_TRUE(f.nav->endbtn->isEnabled());

    // The last group: the new last one is shown and there is no next any more.
    click(f.nav->endbtn);
    msgs->answer(core::kAnswerYes);
    // Deletes C, the last row. There is nothing after it to move to, so the form falls back to B.
    click(f.cmd->delbtn);
    EXPECT_EQ(store.column("SELECT phmstno FROM phmst"), (std::vector<std::string>{"B"}));
    EXPECT_EQ(f.key->text(), QStringLiteral("B"));
    EXPECT_EQ(shownPhrases(f), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_FALSE(f.nav->nextbtn->isEnabled());
    EXPECT_FALSE(f.nav->endbtn->isEnabled());
    // Only the forward moves are switched off; the top button stays on although B is the sole row
    // left.
    EXPECT_TRUE(f.nav->topbtn->isEnabled());
    EXPECT_EQ(f.pcondflag(), kBrowsing);
}

// Enter on the delete question answers No: a stray Enter never deletes a document.
TEST(ReferenceForms, EnterOnTheDeleteQuestionKeepsTheGroup)
{
    ToolbarStore store;
    store.addGroup("A");
    store.addPhrase("A", 1, "A1");
    // Uses the real Qt message box, since a scripted answer would pass over the default button
    // this test is about. The earlier handler is kept so it can be put back.
    auto previous = core::setMessageHandler(core::makeQtMessageHandler());
    PhraseForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    QString defaultButton;
    bool asked = false;
    // Has to be queued before the click: the box runs its own event loop and blocks the click, and
    // the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box asked stays false, and the expectation below reports it.
        if (!box)
            return;
        asked = box->text() == QStringLiteral("是否確定刪除?");
        // Read before the key press, because the press closes the box.
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
        // Sent to the box itself, where Enter presses the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    click(f.cmd->delbtn);
    // The handler is global, so it is put back before the results are checked.
    core::setMessageHandler(std::move(previous));
    EXPECT_TRUE(asked);
    // The caption means No.
    EXPECT_EQ(defaultButton, QStringLiteral("否"));
    EXPECT_EQ(store.column("SELECT count(*) FROM phmst"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(store.column("SELECT count(*) FROM phrase"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
}

TEST(ReferenceForms, ShiftsAreAddedEditedAndNavigated)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));

    click(f.cmd->newbtn);
    typeInto(f.key, QStringLiteral("S2"));
    typeInto(f.name, QStringLiteral("晚班"));
    typeInto(f.from, QStringLiteral("17:00"));
    click(f.cmd->savebtn);
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(store.column("SELECT schname FROM possch ORDER BY schno"),
              (std::vector<std::string>{"早班", "晚班"}));

    // Saved with nothing but its key: a blank name does not stop the save.
    click(f.cmd->newbtn);
    typeInto(f.key, QStringLiteral("S3"));
    click(f.cmd->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store.column("SELECT schno FROM possch ORDER BY schno"),
              (std::vector<std::string>{"S1", "S2", "S3"}));

    // After the save every move is offered; the saved row is the last one.
    EXPECT_EQ(f.key->text(), QStringLiteral("S3"));
    // The button is still on although S3 is the last row. Pressing it brings the message that this
    // is the last record, and only then is it switched off.
    click(f.nav->nextbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("已最後一筆"));
    EXPECT_FALSE(f.nav->nextbtn->isEnabled());
    click(f.nav->topbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("S1"));
    // Going to the top switches the back button off at once, without a message.
    EXPECT_FALSE(f.nav->backbtn->isEnabled());
    click(f.nav->nextbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("S2"));
    EXPECT_EQ(f.name->text(), QStringLiteral("晚班"));
    // Back to S3, the shift stored without a name, which now gets one by an edit.
    click(f.nav->endbtn);
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("大夜班"));
    click(f.cmd->savebtn);
    EXPECT_EQ(store.column("SELECT schname FROM possch WHERE schno = 'S3'"),
              (std::vector<std::string>{"大夜班"}));
}

// F3 saves and F4 undoes from an input while adding or editing; while browsing the keys
// do nothing.
TEST(ReferenceForms, FunctionKeysPressSaveAndUndo)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));

    // Sent to an input while browsing: no save is tried, so there is no message either.
    QTest::keyClick(f.name, Qt::Key_F3);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_TRUE(msgs->empty());

    click(f.cmd->newbtn);
    typeInto(f.key, QStringLiteral("S2"));
    typeInto(f.name, QStringLiteral("中班"));
    QTest::keyClick(f.name, Qt::Key_F3);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    // S1 and the new S2: the key stored the row just as a click on the save button does.
    EXPECT_EQ(store.column("SELECT count(*) FROM possch"), (std::vector<std::string>{"2"}));

    // The row just saved is still the current one, so the edit starts from 中班 and F4 has to bring
    // that name back.
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("不要"));
    QTest::keyClick(f.name, Qt::Key_F4);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.name->text(), QStringLiteral("中班"));
}

TEST(ReferenceForms, Screenshots)
{
    ToolbarStore store;
    // The 2 agrees with the two phrases added below, as imaxno does after a save of two lines.
    store.addGroup("問候語", 2);
    store.addPhrase("問候語", 1, "您好");
    store.addPhrase("問候語", 2, "歡迎光臨");
    store.addShift("S1", "早班");
    PhraseForm phrases(*store.conn);
    ASSERT_TRUE(showAndActivate(phrases));
    takeShots(&phrases, QStringLiteral("phrase"));
    ShiftForm shifts(*store.conn);
    ASSERT_TRUE(showAndActivate(shifts));
    takeShots(&shifts, QStringLiteral("possch"));
}

} // namespace
