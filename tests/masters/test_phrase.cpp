// The phrase form driven through its pictures, its grid and its line-entry panel on both
// engines, and the phrase picker as the phrase inputs open it.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/phrase_form.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "support/forms.h"
#include "support/store.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::masters::PhraseForm;
using memberpos::test::click;
using memberpos::test::typeInto;
using memberpos::test::typeText;

namespace {

// Double-clicks a cell of the detail grid, types the text and confirms it with Enter.
void typeCell(Xbrowse* grid, int row, const QString& text)
{
    const QModelIndex at = grid->model()->index(row, 0);
    grid->grid()->scrollTo(at);
    // The rectangle is read after the scroll, because visualRect gives viewport coordinates and
    // scrolling moves them. Taken earlier, it could point the clicks at another row or outside the
    // viewport.
    const QRect r = grid->grid()->visualRect(at);
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, r.center());
    // The editor is not asked of the grid but found as the widget that now holds the focus. If the
    // grid itself still has it, no editor opened; the assertion then leaves this helper only, and
    // the calling test goes on to its own checks.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid->grid()) << "no cell editor opened";
    // Select all first, so that the typed text replaces what the cell holds. A line made by the
    // copy button already has a text, and without this the new one would be mixed into it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Work that the Enter key queued, such as the grid taking over the cell's text, gets its turn
    // here, so the caller can read the rows straight away.
    QTest::qWait(0);
    QApplication::processEvents();
}

// Clicks a cell once without opening an editor, which is how the tests load a line into the entry
// panel. It does not scroll, so the row must already be visible in the viewport.
void clickCell(Xbrowse* grid, int row)
{
    const QModelIndex at = grid->model()->index(row, 0);
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {},
                      grid->grid()->visualRect(at).center());
}

// Each test runs once per engine, and each run has its own store. The helpers read and write that
// store directly through its connection, so what a form saved is checked against the tables and
// not against the form's own rows.
class PhraseTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // Checked only for the Postgres runs and before a store is made, so the other engine's
        // runs do not depend on a server.
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "ph");
        store->start({database::stDatabase()});
        // The day is fixed because a new list takes it as its date: the first test expects
        // 2024-05-01 both in the form and in the stored header.
        core::globals()._xtoday = QDate(2024, 5, 1);
        core::globals()._xtouchmode = QStringLiteral("!");
        // A phrase picks through the local table.
        core::setMark(core::marks::phrase_source, QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The observer is cleared before the store goes. It is not owned by the fixture, so one
        // left behind would still be called in a later test, with references to objects that no
        // longer exist.
        setOpenObserver({});
        store.reset();
    }
    // Writes a header alone. The number is the highest line key handed out so far, not a count of
    // lines: a list seeded with 2 gives its next line key 3. Tests that also seed lines must pass
    // a counter that fits their keys.
    void addList(const std::string& title, int imaxno)
    {
        store->conn->exec("INSERT INTO phmst (phmstno, imaxno) VALUES (?, ?)",
                          {title, std::int64_t{imaxno}});
    }
    // Writes one line and leaves the header's counter alone. The values are bound in the order of
    // the columns, so the text comes before the title although the parameters name the title
    // first.
    void addLine(const std::string& title, int pkno, const std::string& text)
    {
        store->conn->exec(
            "INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES ('', ?, ?, ?)",
            {text, title, std::int64_t{pkno}});
    }
    std::vector<std::string> keys(const std::string& title)
    {
        return store->column("SELECT pkno FROM phrase WHERE phmstno = '" + title +
                             "' ORDER BY pkno");
    }
    // Ordered by key and not by text, so the entries stand in the same places as those of keys():
    // the second text belongs to the second key.
    std::vector<std::string> texts(const std::string& title)
    {
        return store->column("SELECT phrasename FROM phrase WHERE phmstno = '" + title +
                             "' ORDER BY pkno");
    }
    // Returns an empty string when the list has no header row, which keeps a missing header apart
    // from a stored counter of 0.
    std::string imaxno(const std::string& title)
    {
        const auto v = store->column("SELECT imaxno FROM phmst WHERE phmstno = '" + title + "'");
        return v.empty() ? std::string() : v.front();
    }
    // Reads the phrases in the order the form holds them at this moment, saved or not. Compare
    // texts(), which reads the stored ones in key order.
    static std::vector<std::string> shown(PhraseForm& f)
    {
        std::vector<std::string> out;
        for (int i = 0; i < f.items->rowCount(); ++i)
            out.push_back(db::asText(f.items->valueAt(i, f.items->fieldIndex("phrasename"))));
        return out;
    }
    static std::int64_t keyAt(PhraseForm& f, int row)
    {
        return db::asInt(f.items->valueAt(row, f.items->fieldIndex("pkno")));
    }

    // Null until SetUp makes it and again after TearDown, so the helpers can be called only inside
    // a test body.
    std::unique_ptr<test::TestStore> store;
    // Records the messages the forms show for the length of one test, so a test can ask how many
    // came and what the last one said.
    core::ScopedScriptedMessages msgs;
};

// A new list's lines are keyed from 1 the moment the grid makes them; a deleted key is
// never handed out again; blank lines are not stored and the lines come back in text order.
TEST_P(PhraseTest, LineKeysFromTheCounterBlankLinesDroppedTextOrder)
{
    PhraseForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    ASSERT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(QApplication::focusWidget(), f.title->text1());
    EXPECT_EQ(f.datadate->text(), QStringLiteral("2024-05-01"));
    typeInto(f.title->text1(), QStringLiteral("問候語"));
    // The first line of a new list is awaited from the grid taking the focus, so the focus events
    // have to run before the row count is read.
    f.xbrowse1->grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(f.items->rowCount(), 1);
    EXPECT_EQ(keyAt(f, 0), 1);
    typeCell(f.xbrowse1, 0, QStringLiteral("乙2"));
    // Each pass makes a line with the copy button and overtypes it. The keys follow the order of
    // making: 乙2 has 1, 甲 gets 2 and 乙1 gets 3.
    for (const QString& t : {QStringLiteral("甲"), QStringLiteral("乙1")}) {
        click(f.xbrowse1->copyButton());
        typeCell(f.xbrowse1, f.items->position(), t);
    }
    click(f.xbrowse1->insertButton()); // a blank line: dropped at the save
    // The blank line takes key 4 as soon as it is made. It is not stored, yet the key stays used,
    // which is why the saved counter below is 4 while the highest stored key is 3.
    EXPECT_EQ(keyAt(f, f.items->position()), 4);
    click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(keys("問候語"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(texts("問候語"), (std::vector<std::string>{"乙2", "甲", "乙1"}));
    EXPECT_EQ(imaxno("問候語"), "4");
    EXPECT_EQ(store->column("SELECT datadate FROM phmst"),
              (std::vector<std::string>{"2024-05-01"}));
    // Shown in text order (MACHINE: 乙 has fewer strokes than 甲).
    EXPECT_EQ(shown(f), (std::vector<std::string>{"乙1", "乙2", "甲"}));

    // Deleting key 3 and saving: the next line takes imaxno + 1, never 3.
    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), kEditing);
    f.items->moveTo(0); // 乙1, key 3
    f.xbrowse1->refresh();
    // Saving has put the rows in text order, so row 0 is now 乙1 with key 3 and no longer the first
    // line typed. The delete below depends on this row being the current one.
    ASSERT_EQ(keyAt(f, 0), 3);
    click(f.xbrowse1->deleteButton());
    click(f.toolbar1->savebtn);
    EXPECT_EQ(keys("問候語"), (std::vector<std::string>{"1", "2"}));
    // The counter still stands at 4 after the delete, so the next line gets 5. Neither the deleted
    // 3 nor the 4 of the dropped blank line comes back.
    click(f.toolbar1->editbtn);
    click(f.xbrowse1->copyButton());
    EXPECT_EQ(keyAt(f, f.items->position()), 5);
    click(f.toolbar1->savebtn);
    // The copied line is stored without any typing, because it carries the text of the line it was
    // copied from and so does not count as blank.
    EXPECT_EQ(keys("問候語"), (std::vector<std::string>{"1", "2", "5"}));
    EXPECT_EQ(imaxno("問候語"), "5");

    // A list of blank lines alone is stored as a header without lines.
    click(f.toolbar1->newbtn);
    typeInto(f.title->text1(), QStringLiteral("空白"));
    f.xbrowse1->grid()->setFocus();
    QApplication::processEvents();
    click(f.xbrowse1->insertButton());
    // Two rows: the one the grid made on taking the focus and the one inserted. Both are blank, so
    // the save leaves the header with no line.
    ASSERT_EQ(f.items->rowCount(), 2);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store->column("SELECT count(*) FROM phmst WHERE phmstno = '空白'"),
              (std::vector<std::string>{"1"}));
    EXPECT_TRUE(keys("空白").empty());
}

// The detail picture opens the line-entry panel only while adding or editing; 確定 appends
// with key 0 and changes the clicked line otherwise; the detail bar deletes, copies and
// inserts lines with their own keys.
TEST_P(PhraseTest, LineEntryPanelAndDetailBar)
{
    // The counter matches the two seeded lines, so the lines made in this test take 3, 4 and 5 in
    // turn.
    addList("A", 2);
    addLine("A", 1, "甲");
    addLine("A", 2, "乙");
    PhraseForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(shown(f), (std::vector<std::string>{"乙", "甲"}));

    // The form is still browsing here, so the click must bring the stop message and leave the
    // panel closed.
    click(f.detailbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("本功能須於修改功能下才能執行!"));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    EXPECT_FALSE(f.panelOpen());

    click(f.toolbar1->editbtn);
    EXPECT_EQ(QApplication::focusWidget(), f.datadate);
    click(f.detailbtn);
    ASSERT_TRUE(f.panelOpen());
    // While the panel is open the detail bar shows and the main toolbar is hidden, so saving has
    // to wait until the panel is closed again.
    EXPECT_TRUE(f.toolbar1->isHidden());
    EXPECT_FALSE(f.detailBar->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), f.panelText);
    // Key 0 marks a line that does not exist yet. 確定 goes by this value: 0 appends, any other key
    // shown here belongs to the line that will be changed.
    EXPECT_EQ(f.panelKey->text(), QStringLiteral("0"));

    // The earlier stop message is still in the record, so the count is taken first and the refusal
    // has to add exactly one to it.
    const size_t before = msgs->shown().size();
    click(f.panelOk);
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_EQ(msgs->last().text, QStringLiteral("片語內容不可為空白"));
    EXPECT_EQ(f.items->rowCount(), 2);

    typeInto(f.panelText, QStringLiteral("丙"));
    click(f.panelOk);
    // The appended line takes the counter plus one, 2 + 1 = 3, and the panel goes back to an empty
    // text and key 0, ready for a further line.
    ASSERT_EQ(f.items->rowCount(), 3);
    EXPECT_EQ(f.items->text("phrasename"), "丙");
    EXPECT_EQ(db::asInt(f.items->value("pkno")), 3);
    EXPECT_EQ(f.panelText->text(), QString());
    EXPECT_EQ(f.panelKeyValue(), 0);

    // The appended line went to the end and the rows were not sorted again, so 乙 is still at row
    // 0.
    clickCell(f.xbrowse1, 0); // 乙, key 2
    EXPECT_EQ(f.panelText->text(), QStringLiteral("乙"));
    EXPECT_EQ(f.panelKey->text(), QStringLiteral("2"));
    typeInto(f.panelText, QStringLiteral("乙改"));
    click(f.panelOk);
    EXPECT_EQ(f.items->rowCount(), 3);
    // The change is made in place: the row count, the position and key 2 all stay. Text order
    // returns only when the list is loaded after a save.
    EXPECT_EQ(shown(f), (std::vector<std::string>{"乙改", "甲", "丙"}));
    EXPECT_EQ(db::asInt(f.items->value("pkno")), 2);

    click(f.delLineBtn); // the changed line
    EXPECT_EQ(shown(f), (std::vector<std::string>{"甲", "丙"}));
    // The delete left 甲 at row 0 as the current line, so it is 甲 that is copied. The copy goes to
    // the end with the next key, 4, and the panel moves on to it.
    click(f.copyLineBtn);
    EXPECT_EQ(shown(f), (std::vector<std::string>{"甲", "丙", "甲"}));
    EXPECT_EQ(f.panelKey->text(), QStringLiteral("4"));
    EXPECT_EQ(f.panelText->text(), QStringLiteral("甲"));
    f.items->moveTo(0);
    f.xbrowse1->refresh();
    click(f.insLineBtn);
    // An inserted line goes directly below the current one, here from row 0 to row 1, while a
    // copied line went to the end.
    EXPECT_EQ(shown(f), (std::vector<std::string>{"甲", "", "丙", "甲"}));
    EXPECT_EQ(f.panelKey->text(), QStringLiteral("5"));
    EXPECT_EQ(f.panelText->text(), QString());

    click(f.closePanelBtn);
    EXPECT_FALSE(f.panelOpen());
    EXPECT_FALSE(f.toolbar1->isHidden());
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    // Key 2 was deleted and key 5 belonged to the blank line, so 1, 3 and 4 remain. The counter
    // still records the 5.
    EXPECT_EQ(keys("A"), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(imaxno("A"), "5");
}

// Two workstations change one list: the later save meets the changed counter, names the
// list and keeps what was typed; no key stands twice in the list.
TEST_P(PhraseTest, TwoWorkstationsChangingOneListMeetAConflict)
{
    addList("A", 1);
    addLine("A", 1, "舊");
    PhraseForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.detailbtn);
    typeInto(f.panelText, QStringLiteral("新"));
    click(f.panelOk);
    // The form hands out key 2 from the counter it loaded, before anything is saved. This is what
    // lets two workstations arrive at the same key.
    ASSERT_EQ(db::asInt(f.items->value("pkno")), 2);

    // The other workstation saved its own line 2 meanwhile.
    auto other = store->open();
    other->exec("UPDATE phmst SET imaxno = 2 WHERE phmstno = 'A'");
    other->exec(
        "INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES ('', '他', 'A', 2)");

    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    const QString text = msgs->last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("存檔不成功!請檢查及重新輸入!(")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("phmstno='A'"))) << text.toStdString();
    // After the refusal the form stays in the edit state with 新 still in its rows, while the table
    // holds 他 under key 2: nothing of the refused save was written.
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(shown(f), (std::vector<std::string>{"舊", "新"}));
    EXPECT_EQ(keys("A"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(texts("A"), (std::vector<std::string>{"舊", "他"}));
}

// --- the phrase picker ---------------------------------------------------------------------

// A form in the edit state with the three kinds of phrase input.
class PhraseInputs : public Stdforms {
public:
    Getkey* field;
    Textget* remark;
    Stextbox* box;
    // Each input has to be told that it may open the phrase picker, and the form is put in the
    // edit state directly, since it has no toolbar to do so.
    explicit PhraseInputs() : Stdforms(QStringLiteral("inputs"))
    {
        auto* v = new QVBoxLayout(this);
        field = new Getkey(this);
        field->setPenablephrase(true);
        remark = new Textget(this);
        remark->setPenablephrase(true);
        box = new Stextbox(this);
        box->setPenablephrase(true);
        v->addWidget(field);
        v->addWidget(remark);
        v->addWidget(box);
        resize(500, 300);
        setPcondflag(kEditing);
    }
};

// The two image values press the picker's own pictures, while CancelButton presses the button
// inside its grid. They are kept apart because the two cancels can give different answers.
enum class Act { TapFirst, Ok, Enter, CancelImage, CancelButton };

// Answers the next phrase picker with `act`, noting the phrases it listed.
struct PickerDriver {
    // The observer keeps a pointer to this object, so the driver must stay in place and alive
    // until the picker has closed. The tests make a new one for each case, declared before the
    // double-click.
    explicit PickerDriver(Act act)
    {
        setOpenObserver([this, act](Stdforms& opened) {
            // A fallback for an act that does not close the form: after three seconds it is
            // rejected, so the test fails on its checks instead of waiting for ever. Both timers
            // have the form as context and die with it.
            QTimer::singleShot(3000, &opened, [&opened] { opened.done(QDialog::Rejected); });
            // The act is put off until the form's event loop runs, because the observer is called
            // while the form is still being opened.
            QTimer::singleShot(0, &opened, [this, act, &opened] {
                auto* p = qobject_cast<Pickerform*>(&opened);
                // A form of another kind is left unanswered and not counted, so the check that one
                // picker opened fails.
                if (!p)
                    return;
                ++opens;
                title = p->findChild<QLabel*>(QStringLiteral("Label1"))->text();
                Showgrid* g = p->showgrid1();
                // Everything is read before the act, since the act may close the picker. The set
                // drops order and repeats, so the tests compare which phrases are offered and not
                // their sequence.
                listed.clear();
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    listed.insert(g->model()->cellText(r, 0));
                hiddenCode = g->grid1()->isColumnHidden(1);
                QTableView* grid = g->grid1();
                // OK and Enter answer the current row, so one is set here. An empty list has no
                // row to set.
                if (g->model()->rowCount() > 0)
                    grid->setCurrentIndex(g->model()->index(0, 0));
                switch (act) {
                case Act::TapFirst:
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      grid->visualRect(g->model()->index(0, 0)).center());
                    break;
                case Act::Ok:
                    QTest::mouseClick(p->image("okimage"), Qt::LeftButton);
                    break;
                case Act::Enter:
                    QTest::keyClick(grid, Qt::Key_Return);
                    break;
                case Act::CancelImage:
                    QTest::mouseClick(p->image("cancelimage"), Qt::LeftButton);
                    break;
                case Act::CancelButton:
                    QTest::mouseClick(g->command2(), Qt::LeftButton);
                    break;
                }
            });
        });
    }
    ~PickerDriver() { setOpenObserver({}); }
    int opens = 0;
    QString title;
    QSet<QString> listed;
    bool hiddenCode = false;
};

// Seeds lists with similar titles and opens the picker from each kind of input, to fix which
// titles match. A stored title is offered when it begins with the input's title; the common lists
// and COMMDATA are offered as well.
TEST_P(PhraseTest, ListsOfferedByTitle)
{
    // The three address titles differ only in their blanks: four half-width, one full-width and
    // two full-width. No header is written for these lists, so the picker works from the lines
    // alone.
    const std::pair<const char*, const char*> lists[] = {
        {"人員名稱", "張三"},   {"人員名稱二", "李四"},   {"人員", "短標題"},
        {"地    址", "半形址"}, {"地　址", "單全形"},     {"地　　址", "全形址"},
        {"共用片語", "共用"},   {"共用片語二", "共用二"}, {"COMMDATA", "公用"},
        {"備註片語", "備註"},   {"", "無標題"},
    };
    int pk = 0;
    for (const auto& [title, text] : lists)
        addLine(title, ++pk, text);
    // The inputs open the picker by its registered name. The registration outlasts the form, so it
    // is taken back at the end of the test.
    framework::registerPickerForm(masters::lookphraseSpec());
    const QSet<QString> every{"張三", "李四",   "短標題", "半形址", "單全形", "全形址",
                              "共用", "共用二", "公用",   "備註",   "無標題"};
    struct Case {
        const char* name;
        int input; // 0 labelled field, 1 memo box, 2 text box
        QString title;
        QSet<QString> offered;
    };
    const Case cases[] = {
        {"人員名稱二 also serves 人員名稱 (a shorter stored title does not)",
         0,
         QStringLiteral("人員名稱"),
         {"張三", "李四", "共用", "共用二", "公用"}},
        {"地　　址 is served only by the same full-width spaces",
         0,
         QStringLiteral("地　　址"),
         {"全形址", "共用", "共用二", "公用"}},
        {"an empty label: every list", 0, QString(), every},
        {"a memo box: its remark list, the common lists, COMMDATA",
         1,
         QStringLiteral("備註片語"),
         {"備註", "共用", "共用二", "公用"}},
        {"a text box with an empty title: every list", 2, QString(), every},
        {"a text box's own title, as a beginning",
         2,
         QStringLiteral("人員名稱"),
         {"張三", "李四", "共用", "共用二", "公用"}},
    };
    PhraseInputs form;
    ASSERT_TRUE(test::showAndActivate(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancelling leaves the inputs as they were, so the one form can serve all the cases in
        // turn.
        PickerDriver driver(Act::CancelImage);
        QWidget* target = nullptr;
        if (c.input == 0) {
            form.field->setCaption(c.title);
            target = form.field->text1();
        } else if (c.input == 1) {
            form.remark->pphrasefilter = c.title;
            // The double-click goes to the viewport, because a scrolling text widget receives its
            // mouse events there and not on its frame.
            target = form.remark->viewport();
        } else {
            form.box->pselectcap = c.title;
            target = form.box;
        }
        // This call returns only after the picker has been answered, so the driver's notes are
        // complete on the next line.
        QTest::mouseDClick(target, Qt::LeftButton);
        ASSERT_EQ(driver.opens, 1);
        EXPECT_EQ(driver.title, QStringLiteral("片語瀏覽視窗"));
        EXPECT_TRUE(driver.hiddenCode);
        EXPECT_EQ(driver.listed, c.offered);
    }
    unregisterForm(QStringLiteral("lookphrase"));
}

// A tap hands the phrase back trimmed, OK and Enter as stored (60 bytes); a memo box
// appends the answer unchanged, the other inputs trimmed; a cancel leaves the input.
TEST_P(PhraseTest, TapVersusOkAndWhatTheInputsAppend)
{
    addLine("地區", 1, "中正區");
    framework::registerPickerForm(masters::lookphraseSpec());
    // 中正區 is six bytes in Big5, so a phrase stored in 60 bytes carries 54 blanks behind it. They
    // are what the cases below find or miss.
    const QString padded =
        QString::fromStdString(text::big5Pad("中正區", std::size_t(masters::kPhraseWidth)));
    struct Case {
        const char* name;
        int input;
        Act act;
        QString expected;
    };
    // The starting texts carry blanks of their own, and the expected values show that these go
    // before the phrase is added: the memo's 台北市 with one blank becomes 台北市 followed directly by
    // 中正區.
    const Case cases[] = {
        {"field, tap", 0, Act::TapFirst, QStringLiteral("台北市中正區")},
        {"field, OK: trimmed by the field", 0, Act::Ok, QStringLiteral("台北市中正區")},
        {"memo, tap: trimmed by the picker", 1, Act::TapFirst, QStringLiteral("台北市中正區")},
        {"memo, OK: appended as stored", 1, Act::Ok, QStringLiteral("台北市") + padded},
        {"memo, Enter: appended as stored", 1, Act::Enter, QStringLiteral("台北市") + padded},
        {"text box, OK: trimmed by the box", 2, Act::Ok, QStringLiteral("台北市中正區")},
        {"memo, cancel image", 1, Act::CancelImage, QStringLiteral("台北市")},
        {"field, the grid's cancel", 0, Act::CancelButton, QStringLiteral("台北市")},
    };
    PhraseInputs form;
    form.field->setCaption(QStringLiteral("地區"));
    form.remark->pphrasefilter = QStringLiteral("地區");
    form.box->pselectcap = QStringLiteral("地區");
    ASSERT_TRUE(test::showAndActivate(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerDriver driver(c.act);
        QString value;
        if (c.input == 0) {
            form.field->setText(QStringLiteral(" 台北市 "));
            QTest::mouseDClick(form.field->text1(), Qt::LeftButton);
            value = form.field->text();
        } else if (c.input == 1) {
            form.remark->setPlainText(QStringLiteral("台北市 "));
            QTest::mouseDClick(form.remark->viewport(), Qt::LeftButton);
            value = form.remark->toPlainText();
        } else {
            form.box->setText(QStringLiteral("台北市"));
            QTest::mouseDClick(form.box, Qt::LeftButton);
            value = form.box->text();
        }
        ASSERT_EQ(driver.opens, 1);
        // A cancel leaves the input's own blanks in place, so they are trimmed before comparing.
        // After a choice the comparison is exact, because the trailing blanks are the point.
        if (c.act == Act::CancelImage || c.act == Act::CancelButton)
            EXPECT_EQ(value.trimmed(), c.expected);
        else
            EXPECT_EQ(value, c.expected);
    }

    // The picker's own answers.
    db::Session scratch;
    const std::string cursor =
        scratch.createTempCursor("phrases", {{"phraseno", db::FieldType::Char, 20, 0},
                                             {"phrasename", db::FieldType::Char, 60, 0}});
    store->conn->exec("INSERT INTO " + cursor + " (phraseno, phrasename) VALUES ('', '中正區')");
    const QVariantList args{QStringLiteral("台北市"), 5, 20, QString::fromStdString(cursor)};
    {
        Pickerform p(masters::lookphraseSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        QTest::mouseClick(p.showgrid1()->command2(), Qt::LeftButton);
        // The grid's cancel answers a word of its own and not an empty phrase. The field case
        // above shows that the inputs do not append that word.
        EXPECT_EQ(p.result(), QStringLiteral("NOSHOW"));
    }
    {
        Pickerform p(masters::lookphraseSpec(), args);
        ASSERT_TRUE(test::showAndActivate(p));
        QTest::mouseClick(p.showgrid1()->command1(), Qt::LeftButton);
        EXPECT_EQ(p.result(), padded);
    }
    unregisterForm(QStringLiteral("lookphrase"));
}

TEST_P(PhraseTest, Screenshots)
{
    // The pictures do not depend on the engine, so one engine takes them, and only when a folder
    // for them is set.
    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "one set of pictures, in the screenshot run";
    addList("問候語", 3);
    addLine("問候語", 1, "您好");
    addLine("問候語", 2, "歡迎光臨");
    addLine("問候語", 3, "謝謝惠顧,歡迎再來");
    addList("共用片語", 0);
    {
        // The form lives in its own block, so it is gone before the picker below is shown and
        // photographed.
        PhraseForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->endbtn);
        takeShots(&f, QStringLiteral("phrase"));
        click(f.toolbar1->editbtn);
        click(f.detailbtn);
        clickCell(f.xbrowse1, 1);
        takeShots(&f, QStringLiteral("phrase-panel"));
        click(f.toolbar1->undobtn);
    }
    db::Session scratch;
    const std::string cursor =
        scratch.createTempCursor("phrases", {{"phraseno", db::FieldType::Char, 20, 0},
                                             {"phrasename", db::FieldType::Char, 60, 0}});
    for (const char* t : {"台北市", "中正區", "您好", "歡迎光臨", "謝謝惠顧"})
        store->conn->exec("INSERT INTO " + cursor + " (phraseno, phrasename) VALUES ('', ?)",
                          {std::string(t)});
    Pickerform p(masters::lookphraseSpec(), {QString(), 5, 20, QString::fromStdString(cursor)});
    ASSERT_TRUE(test::showAndActivate(p));
    takeShots(&p, QStringLiteral("lookphrase"));
}

MEMBERPOS_BOTH_ENGINES(PhraseTest);

} // namespace
