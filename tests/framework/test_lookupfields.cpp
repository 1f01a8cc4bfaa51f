/*
 * Drives two kinds of look-up field, one with a caption and one bare, on a small form over a store
 * with a few members and goods, then checks the key queries directly. Most form tests type a code,
 * leave with Enter and read back three things: the recorded messages, the field's text and where
 * the focus went. Pickers are registered by name in a global registry and answer by themselves, so
 * the tests must unregister them afterwards. The last test calls the query functions without a
 * form and runs once for SQLite and once for PostgreSQL.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "lookup_fixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::LookupStore;
namespace marks = core::marks;

namespace {

// A maintenance screen of members: its own main key, a goods reference, a bare goods
// field, a remark to move to, and a toolbar with a save button.
class KeyForm : public Stdforms {
public:
    // The widgets are created with this form, or its bar, as parent, so Qt deletes them with the
    // form and the raw pointers are only for the tests to reach them.
    Fgetkey* fgetkey1;
    Fgetkey* fgetkey2;
    Bgetkey* bgetkey1;
    QLineEdit* memo;
    QPushButton* savebtn;
    // Counts clicks on the save button; nothing is stored, so a test can tell that a key reached
    // the button by this number alone.
    int saves = 0;

    // Builds the form in the adding state, the one state in which the main key can be entered.
    // Tests that never set a state of their own depend on that.
    KeyForm() : Stdforms(QStringLiteral("keysample"))
    {
        setWindowTitle(QStringLiteral("會員資料維護"));
        resize(560, 260);
        // No table or key column is set for this field, yet the tests expect it to be checked
        // against the members, so it relies on the field's defaults. The goods fields below name
        // theirs.
        fgetkey1 = new Fgetkey(this);
        fgetkey1->setObjectName("fgetkey1");
        fgetkey1->setCaption(QStringLiteral("會員代號"));
        fgetkey1->setPmainkey(true);
        fgetkey1->setPshowform(QStringLiteral("samplectmpick"));
        fgetkey1->setGeometry(20, 20, 300, 32);
        fgetkey2 = new Fgetkey(this);
        fgetkey2->setObjectName("fgetkey2");
        fgetkey2->setCaption(QStringLiteral("品項代號"));
        // The last argument is the name under which a test may register a picker. While nothing is
        // registered under it, F2 leaves the field as it was.
        fgetkey2->setLookup("goods", "goodno", "goodn", "samplegoodpick");
        fgetkey2->setGeometry(20, 60, 300, 32);
        bgetkey1 = new Bgetkey(this);
        bgetkey1->setObjectName("bgetkey1");
        bgetkey1->setLookup("goods", "goodno", "goodn", "samplegoodpick");
        bgetkey1->setGeometry(104, 100, 216, 32);
        auto* blabel = new QLabel(QStringLiteral("贈品代號"), this);
        blabel->setGeometry(20, 100, 80, 32);
        memo = new QLineEdit(this);
        // The object name matters: the F6 target in the function key test is written as Form1.memo
        // and has to lead to this box.
        memo->setObjectName("memo");
        memo->setGeometry(20, 140, 300, 32);
        auto* bar = new QWidget(this);
        // This class binds no function key itself. The test that presses F3 in a look-up field
        // expects the button on this bar to be clicked, so the button has to be found from outside
        // the class.
        bar->setObjectName("cmdmenu1");
        auto* h = new QHBoxLayout(bar);
        savebtn = new QPushButton(QStringLiteral("存檔(&S)"), bar);
        savebtn->setObjectName("savebtn");
        savebtn->setFocusPolicy(Qt::NoFocus);
        h->addWidget(savebtn);
        connect(savebtn, &QPushButton::clicked, this, [this] { ++saves; });
        bar->setGeometry(340, 20, 200, 50);
        setPcondflag(kAdding);
    }
};

// Types into the field from its start and leaves it with Enter, as a user does.
void typeAndLeave(QLineEdit* box, const QString& text)
{
    // Focus comes first because the keys are sent to the box as a user would type them, and
    // selecting the old text makes the first key replace it rather than add to it.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    // With no text to type nothing would replace the selection, so Delete removes it and the field
    // is left truly blank.
    if (!text.isEmpty())
        QTest::keyClicks(box, text);
    else
        QTest::keyClick(box, Qt::Key_Delete);
    // Enter is what sets off the check. A refused code leaves the focus in the box, an accepted
    // one moves it on, and callers tell the two apart by that.
    QTest::keyClick(box, Qt::Key_Return);
}

// Gives each test its own store, message recorder and form. The pickers are the exception, as they
// sit in a registry outside the fixture.
class LookupFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One member code is short and one fills the ten-byte key exactly, which the test of an
        // over-long code needs.
        store.addCtm("A001", "王小明");
        store.addCtm("ABCDEFGHIJ", "林大同");
        store.addGoods("G100", "洗髮精");
        // The focus checks mean something only in an active window, so a form that does not become
        // active ends the test here, before its body runs.
        ASSERT_TRUE(test::showActive(form));
    }
    // The registered factories capture the fixture or a local variable of a test, so they must be
    // gone before the next test starts. Both names are dropped whether or not the test registered
    // them.
    void TearDown() override
    {
        setOpenObserver({});
        unregisterForm("samplectmpick");
        unregisterForm("samplegoodpick");
    }

    // Registers a picker that records what it was given and answers `answer`.
    void registerPicker(const QString& name, const QString& answer)
    {
        // The factory runs when a field opens its picker, not now. It keeps its own copy of the
        // answer but writes what it saw into the fixture.
        registerForm(name, [this, answer](QWidget* parent, const QVariantList& args) {
            pickerArgs = args;
            auto* picker = new Stdforms(QStringLiteral("picker"), parent);
            picker->pkeyvalue = args.value(0).toString();
            // The answer waits for the event loop, so the picker is handed back and opened before
            // it closes itself. With the picker as context object, the call is dropped if the
            // picker is destroyed first.
            QTimer::singleShot(0, picker, [this, picker, answer] {
                // Read at this moment because the mark is empty again once the picker has closed;
                // afterwards a test could not see that it had been set.
                pfuture2WhileOpen = form.pfuture2.toString();
                picker->pkeyvalue = answer;
                picker->accept();
            });
            return picker;
        });
    }

    // Members are built in this order and destroyed in reverse, so the store and the message
    // recorder exist before the form and outlast it.
    LookupStore store;
    core::ScopedScriptedMessages messages;
    KeyForm form;
    QVariantList pickerArgs;
    QString pfuture2WhileOpen;
};

} // namespace

// Runs one table of codes through both captioned fields. The main key and the reference want
// opposite things: while adding, a main key must not exist yet, whereas a reference must exist
// unless its exit condition is true.
TEST_F(LookupFieldsTest, CheckOnLeavingByRoleStateAndValue)
{
    struct Case {
        const char* name;
        int state;
        bool mainKey; // fgetkey1 (members, main key) or fgetkey2 (goods reference)
        bool exitcond;
        QString typed;
        QString message; // empty: accepted
    };
    const QString exists = QStringLiteral("此編號已存在檔內");
    const QString missing = QStringLiteral("此資料不在檔內");
    // The rows use the seeded codes. ABCDEFGHIJK has eleven letters; cut to ten it becomes
    // ABCDEFGHIJ, which is stored, so it is refused as existing. A code with a leading blank is a
    // different key from A001 and is accepted as new.
    const Case cases[] = {
        {"blank main key while adding", kAdding, true, false, "", ""},
        {"blank reference", kEditing, false, false, "", ""},
        {"new main key while adding", kAdding, true, false, "A002", ""},
        {"existing main key while adding", kAdding, true, false, "A001", exists},
        {"existing reference", kEditing, false, false, "G100", ""},
        {"existing reference while adding", kAdding, false, false, "G100", ""},
        {"missing reference", kEditing, false, false, "G999", missing},
        {"missing reference, exit condition true", kEditing, false, true, "G999", ""},
        {"existing reference, exit condition true", kEditing, false, true, "G100", ""},
        {"lower case does not match an upper-case key", kEditing, false, false, "g100", missing},
        {"too long: cut to the key's width, then found", kAdding, true, false, "ABCDEFGHIJK",
         exists},
        {"trailing blanks ignored", kAdding, true, false, "A001  ", exists},
        {"leading blanks are part of the code", kAdding, true, false, " A001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.setPcondflag(c.state);
        Fgetkey* field = c.mainKey ? form.fgetkey1 : form.fgetkey2;
        field->setPexitcond(c.exitcond);
        // Messages pile up over the whole test, so each row compares with the count before it
        // instead of with zero.
        const size_t before = messages->shown().size();
        typeAndLeave(field->text1(), c.typed);
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages->shown().size(), before);
            EXPECT_EQ(field->text(), c.typed);
            EXPECT_NE(QApplication::focusWidget(), field->text1());
        } else {
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->last().text, c.message);
            EXPECT_EQ(messages->last().title, QStringLiteral("訊息視窗"));
            EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
            // Touch mode empties the refused code; the focus stays for the next one.
            EXPECT_EQ(field->text(), QString());
            EXPECT_EQ(QApplication::focusWidget(), field->text1());
        }
        // The fields are shared by the rows. An exit condition left true would let the next
        // missing reference pass, and a code left behind could be checked when the focus moves to
        // the remark; a blank field raises no message.
        field->setPexitcond(false);
        field->setText({});
        form.memo->setFocus();
    }
}

// The form is still in the adding state, so the stored A001 is refused and the unknown A009
// passes.
TEST_F(LookupFieldsTest, FocusedFieldIsCheckedBeforeASave)
{
    // A toolbar button that takes no focus leaves the field being typed in unchecked.
    form.fgetkey1->text1()->setFocus();
    QTest::keyClicks(form.fgetkey1->text1(), "A001");
    EXPECT_FALSE(checkFocusedLookup());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此編號已存在檔內"));
    QTest::keyClicks(form.fgetkey1->text1(), "A009");
    EXPECT_TRUE(checkFocusedLookup());
    // With the focus in a plain text box there is no look-up to check, and the answer is true, so
    // a save can go ahead.
    form.memo->setFocus();
    EXPECT_TRUE(checkFocusedLookup());
}

TEST_F(LookupFieldsTest, RefusedCodeKeptOutsideTouchMode)
{
    // An empty value turns touch mode off. The code is refused with one message as before, but it
    // stays in the field to be corrected.
    core::globals()._xtouchmode.clear();
    typeAndLeave(form.fgetkey1->text1(), "A001");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(form.fgetkey1->text(), QStringLiteral("A001"));
    EXPECT_EQ(QApplication::focusWidget(), form.fgetkey1->text1());
}

// A prefix match would accept G1, and cutting to the stored length would accept G1000; both must
// be refused for the comparison to be one of whole codes.
TEST_F(LookupFieldsTest, BareFieldComparesTheWholeCode)
{
    // "G1" is not "G100": only a code equal to a stored one (trailing blanks aside) passes.
    form.setPcondflag(kEditing);
    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {{"G1", false}, {"G100", true}, {"G100 ", true}, {"G1000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const size_t before = messages->shown().size();
        typeAndLeave(form.bgetkey1, c.typed);
        EXPECT_EQ(messages->shown().size() == before, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(messages->last().text, QStringLiteral("此資料不在檔內"));
        }
        form.bgetkey1->clear();
        form.memo->setFocus();
    }
}

// A number whose master keeps the blank head of a generated number (" 00001") is typed as
// the screens show it; the field then holds the stored number, which the form stores.
TEST_F(LookupFieldsTest, ANumberTypedAsShownBecomesTheStoredNumber)
{
    // The row goes in after the form is already showing, so the check has to read the store when
    // the field is left.
    store.addGoods(" 00001", "贈品");
    form.setPcondflag(kEditing);
    struct Case {
        QLineEdit* box;
        QString typed;
        QString held;
    };
    // Typing 00001 finds no such key as it stands, so the number with the blank in front is found
    // and put in the field. A code that matches as typed, with its blank or like G100, is not
    // altered.
    const Case cases[] = {
        {form.fgetkey2->text1(), "00001", " 00001"},
        {form.fgetkey2->text1(), " 00001", " 00001"},
        {form.bgetkey1, "00001", " 00001"},
        {form.fgetkey2->text1(), "G100", "G100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeAndLeave(c.box, c.typed);
        EXPECT_TRUE(messages->shown().empty()) << messages->last().text.toStdString();
        EXPECT_EQ(c.box->text(), c.held);
        EXPECT_NE(QApplication::focusWidget(), c.box);
        c.box->clear();
        form.memo->setFocus();
    }
}

TEST_F(LookupFieldsTest, PickedExistingMainKeyIsRefusedLikeATypedOne)
{
    // The picker answers with a member that exists, which is the very code a new record may not
    // take.
    registerPicker("samplectmpick", "A001");
    form.fgetkey1->text1()->setFocus();
    QTest::keyClicks(form.fgetkey1->text1(), "A0");
    // The picker opens and closes within this key press: the lines after it read the result
    // without running the event loop again.
    QTest::keyClick(form.fgetkey1->text1(), Qt::Key_F2);
    // The picker got the untrimmed value and the placement numbers; the form set said
    // a look-up window was open while it was.
    ASSERT_EQ(pickerArgs.size(), 3);
    EXPECT_EQ(pickerArgs[0].toString(), QStringLiteral("A0"));
    EXPECT_EQ(pickerArgs[1].toInt(), 5);
    EXPECT_EQ(pickerArgs[2].toInt(), 20);
    EXPECT_EQ(pfuture2WhileOpen, kWindowsOpen);
    EXPECT_EQ(form.fgetkey1->text(), QStringLiteral("A001"));
    EXPECT_EQ(form.pfuture2.toString(), QString());
    EXPECT_TRUE(messages->empty());
    EXPECT_TRUE(test::focusReturnsTo(form.fgetkey1->text1()));

    // Picking raised no message; the check comes only when the field is left. Enter then refuses
    // the picked code and empties the field, just as if it had been typed.
    QTest::keyClick(form.fgetkey1->text1(), Qt::Key_Return);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(form.fgetkey1->text(), QString());

    // Nor does the picker of one field let another field's next check pass.
    registerPicker("samplegoodpick", "G100");
    form.fgetkey2->text1()->setFocus();
    QTest::mouseDClick(form.fgetkey2->text1(), Qt::LeftButton);
    EXPECT_EQ(form.fgetkey2->text(), QStringLiteral("G100"));
    ASSERT_TRUE(test::focusReturnsTo(form.fgetkey2->text1()));
    // Leaving the goods field passes because G100 exists, so the second message can only come from
    // the main key.
    typeAndLeave(form.fgetkey1->text1(), "A001");
    EXPECT_EQ(messages->shown().size(), 2u);
}

// Separates an answer that replaces the text, even with nothing, from one that leaves it alone.
// The field starts with G9 so that the two outcomes differ.
TEST_F(LookupFieldsTest, PickerAnswers)
{
    struct Case {
        const char* name;
        const char* picker; // registered under the field's form name, or not at all
        QString answer;
        QString expected;
    };
    const Case cases[] = {
        {"a picked code", "samplegoodpick", "G100", "G100"},
        {"cancel of a picker gives the empty text and empties the field", "samplegoodpick", "", ""},
        {"the grid's own cancel leaves the field", "samplegoodpick", "NOSHOW", "G9"},
        {"no such picker form leaves the field", nullptr, "", "G9"},
    };
    form.setPcondflag(kEditing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with no picker, so the last row, which registers none, does not open the
        // one from the row before.
        unregisterForm("samplegoodpick");
        if (c.picker)
            registerPicker(c.picker, c.answer);
        form.bgetkey1->setFocus();
        form.bgetkey1->setText("G9");
        QTest::keyClick(form.bgetkey1, Qt::Key_F2);
        EXPECT_EQ(form.bgetkey1->text(), c.expected);
        EXPECT_TRUE(test::focusReturnsTo(form.bgetkey1));
        // Without a picker the recorded arguments would still be those of the row before, so they
        // are looked at only when one was opened.
        if (c.picker) {
            EXPECT_EQ(pickerArgs.value(2).toInt(), 5); // the bare field's column default
        }
        // G9 is not in the store, so the field is cleared before the focus moves on; left in place
        // it could be refused as a missing reference.
        form.bgetkey1->clear();
        form.memo->setFocus();
    }
}

// Tries click, typing and double-click on the three fields in five form states. The main key
// accepts entry only while adding, the references also while editing, and the other states accept
// none.
TEST_F(LookupFieldsTest, EntryFollowsTheFormState)
{
    int opened = 0;
    for (const char* name : {"samplectmpick", "samplegoodpick"}) {
        // The counter is a local of this test held by reference, which is one more reason the
        // factories are unregistered in TearDown.
        registerForm(name, [&opened](QWidget* parent, const QVariantList&) {
            ++opened;
            auto* p = new Stdforms(QStringLiteral("picker"), parent);
            QTimer::singleShot(0, p, [p] { p->reject(); });
            return p;
        });
    }
    struct Case {
        int state;
        bool mainKeyEnterable;
        bool referenceEnterable;
    };
    const Case cases[] = {{kAdding, true, true},
                          {kBrowsing, false, false},
                          {kEditing, false, true},
                          {kDeleting, false, false},
                          {kUndoing, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        form.setPcondflag(c.state);
        const std::pair<LookupBox*, bool> fields[] = {
            {form.fgetkey1->text1(), c.mainKeyEnterable},
            {form.fgetkey2->text1(), c.referenceEnterable},
            {form.bgetkey1, c.referenceEnterable}};
        for (const auto& [box, enterable] : fields) {
            // The focus starts elsewhere, so after the click it is in the box only if the click
            // was accepted.
            form.memo->setFocus();
            opened = 0;
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget() == box, enterable);
            QTest::keyClicks(box, "X");
            EXPECT_EQ(box->text(), enterable ? QStringLiteral("X") : QString());
            box->clear();
            QTest::mouseDClick(box, Qt::LeftButton);
            EXPECT_EQ(opened, enterable ? 1 : 0) << "double-click opens the picker";
            // A closed picker has to give activation back to the form first, or the focus checks
            // for the next field would see no focus in it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
        }
    }
}

// The caret shows how the text is converted: replacing the whole text of a line edit moves the
// caret to the end, which a user typing in the middle would notice.
TEST_F(LookupFieldsTest, UpperCaseSettingKeepsTheCaret)
{
    form.setPcondflag(kEditing);
    LookupBox* box = form.fgetkey2->text1();
    box->setFocus();

    core::setMark(marks::key_upper_case, "1");
    QTest::keyClicks(box, "g10");
    EXPECT_EQ(box->text(), QStringLiteral("G10"));
    QTest::keyClick(box, Qt::Key_Home);
    // The caret now stands after the G, at position 1. Typing x gives GX10 and must leave it at 2,
    // not at the end, 4.
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClicks(box, "x");
    EXPECT_EQ(box->text(), QStringLiteral("GX10"));
    EXPECT_EQ(box->cursorPosition(), 2);

    box->clear();
    // The setting is switched while the form is open, and the next keys typed must already follow
    // it.
    core::setMark(marks::key_upper_case, "0");
    QTest::keyClicks(box, "g10");
    EXPECT_EQ(box->text(), QStringLiteral("g10"));
}

// The keys are pressed inside a look-up field, so the field must not swallow them: F3 clicks the
// save button, F5 and F6 move the focus.
TEST_F(LookupFieldsTest, FunctionKeysReachTheToolbarAndFocusTargets)
{
    form.setPcondflag(kEditing);
    form.pfocus[1] = QStringLiteral("Form1.memo"); // F6
    form.fgetkey2->text1()->setFocus();
    QTest::keyClick(form.fgetkey2->text1(), Qt::Key_F3);
    EXPECT_EQ(form.saves, 1);
    QTest::keyClick(form.fgetkey2->text1(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    // F5 names the container: its text box takes the focus.
    form.setPcondflag(kAdding);
    QTest::keyClick(form.memo, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form.fgetkey1->text1());
}

TEST_F(LookupFieldsTest, EnglishTextsAndRightClick)
{
    // Sends the right-click straight to the widget and reads the menu it opens. A widget that
    // opens none gives an empty list, which is how the bare field is checked.
    auto menuTexts = [](QWidget* w) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &ev);
        QStringList texts;
        for (QMenu* m : w->findChildren<QMenu*>()) {
            // Menus from an earlier right-click may still be children of the widget, so hidden
            // ones are skipped and the one read is closed before returning.
            if (!m->isVisible())
                continue;
            for (QAction* a : m->actions())
                texts << a->text();
            m->close();
        }
        return texts;
    };
    form.setPcondflag(kEditing);
    EXPECT_EQ(form.fgetkey2->text1()->toolTip(), QStringLiteral("按滑鼠二下可瀏覽資料"));
    EXPECT_EQ(menuTexts(form.fgetkey2->text1()),
              (QStringList{"剪  下", "複  製", "貼 上", "全 選"}));
    EXPECT_TRUE(menuTexts(form.bgetkey1).isEmpty()) << "the bare field has no menu";

    core::setMark(marks::english_ui, "!");
    // A second form is built after the language mark is set, since the fixture's form already took
    // its texts without it.
    KeyForm english;
    ASSERT_TRUE(test::showActive(english));
    english.setPcondflag(kEditing);
    EXPECT_EQ(english.fgetkey2->text1()->toolTip(),
              QStringLiteral("Browsable data under the mouse two"));
    EXPECT_EQ(menuTexts(english.fgetkey2->text1()),
              (QStringList{"Cut", "Copy", "Paste", "Select all"}));
    typeAndLeave(english.fgetkey2->text1(), "G999");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("Numbers are not file"));
    EXPECT_EQ(messages->last().title, QStringLiteral("Message window"));
    english.setPcondflag(kAdding);
    // The refused reference was emptied, so leaving it adds no message and the count goes from one
    // to two for the main key alone.
    typeAndLeave(english.fgetkey1->text1(), "A001");
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->last().text, QStringLiteral("This number already exists within the file"));
}

// A query that fails says nothing about the code itself. It is refused with the store's error, but
// unlike a missing code it stays in the field even in touch mode.
TEST_F(LookupFieldsTest, StoreFailureRefusesAndKeepsTheCode)
{
    form.setPcondflag(kEditing);
    form.fgetkey2->setPshowselect("nosuchtable");
    typeAndLeave(form.fgetkey2->text1(), "G100");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().text.contains("nosuchtable"));
    EXPECT_EQ(form.fgetkey2->text(), QStringLiteral("G100"));
    EXPECT_EQ(QApplication::focusWidget(), form.fgetkey2->text1());
}

TEST_F(LookupFieldsTest, Screenshots)
{
    form.fgetkey1->setText("A002");
    form.fgetkey2->setText("G100");
    form.bgetkey1->setText("G100");
    takeShots(&form, QStringLiteral("keysample"));
}

// --- the existence query over both engines ---------------------------------------------------

class KeyExistsTest : public ::testing::TestWithParam<db::Engine> {};

TEST_P(KeyExistsTest, MatchesByTableViewAndMode)
{
    // Comes before the store is built, because the store is created for the engine under test.
    if (GetParam() == db::Engine::Postgres)
        MEMBERPOS_REQUIRE_PG();
    LookupStore store(GetParam());
    store.addCtm("A001");
    store.addCtm("王小明");
    store.addGoods("G100");
    store.addGoods("G200", "", 1); // stopped: not in the picker view
    struct Case {
        const char* select;
        const char* key;
        QString value;
        KeyMatch match;
        bool expected;
    };
    // The ten-byte row holds A001, six blanks and a 9: the 9 is the eleventh byte and is cut, and
    // the blanks left at the end are ignored. In prefix mode the stored key must begin with the
    // value, so A00 matches A001 but A0011 does not. The stopped G200 is found in the table and
    // not in the view.
    const Case cases[] = {
        {"ctm", "ctmno", "A001", KeyMatch::Exact, true},
        {"CTM", "CTMNO", "A001", KeyMatch::Exact, true},
        {"ctm", "ctmno", "A00", KeyMatch::Exact, false},
        {"ctm", "ctmno", "a001", KeyMatch::Exact, false},
        {"ctm", "ctmno", "A001   ", KeyMatch::Exact, true},
        {"ctm", "ctmno", "A001      9", KeyMatch::Exact, true}, // cut to ten bytes
        {"ctm", "ctmno", "王小明", KeyMatch::Exact, true},
        {"ctm", "ctmno", "王小", KeyMatch::Prefix, true},
        {"ctm", "ctmno", "A00", KeyMatch::Prefix, true},
        {"ctm", "ctmno", "A0011", KeyMatch::Prefix, false},
        {"ctm", "ctmno", "B", KeyMatch::Prefix, false},
        {"goods", "goodno", "G200", KeyMatch::Exact, true},
        {"goods_sv", "goodno", "G200", KeyMatch::Exact, false},
        {"goods_sv", "goodno", "G100", KeyMatch::Exact, true},
        {"goods", "stopmark", "1", KeyMatch::Exact, true},
        {"goods", "stopmark", "x", KeyMatch::Exact, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyExists(*store.conn, c.select, c.key, c.value, c.match), c.expected)
            << c.select << "." << c.key << " " << c.value.toStdString();
    }
    // Names from a form's properties never reach the SQL unchecked.
    for (const auto& [select, key] : std::vector<std::pair<QString, QString>>{
             {"ctm; DROP TABLE ctm", "ctmno"}, {"ctm", "ctmno = ctmno OR 1"}, {"nosuch", "x"}}) {
        EXPECT_THROW(keyExists(*store.conn, select, key, "A001", KeyMatch::Exact), db::DbError);
    }
    // The table still answers, so the DROP passed in as a table name was never run.
    EXPECT_TRUE(keyExists(*store.conn, "ctm", "ctmno", "A001", KeyMatch::Exact));

    // The stored key a typed code names: as typed, else behind a generated number's blank
    // head; a range bound keeps its trailing blanks.
    store.addCtm(" 00001");
    store.addGoods(" 00002");
    store.addGoods(" 00003", "", 1);
    const std::optional<QString> none;
    // Expects the key itself rather than yes or no. In prefix mode the result is the typed part
    // with the blank put in front, 0000 becoming a blank and 0000, not a whole stored key. The
    // stopped 00003 yields nothing through the view.
    const struct {
        const char* select;
        const char* key;
        QString value;
        KeyMatch match;
        std::optional<QString> stored;
    } keys[] = {
        {"ctm", "ctmno", "00001", KeyMatch::Exact, QStringLiteral(" 00001")},
        {"ctm", "ctmno", " 00001", KeyMatch::Exact, QStringLiteral(" 00001")},
        {"ctm", "ctmno", "A001 ", KeyMatch::Exact, QStringLiteral("A001")},
        {"ctm", "ctmno", "0000", KeyMatch::Prefix, QStringLiteral(" 0000")},
        {"ctm", "ctmno", "A0", KeyMatch::Prefix, QStringLiteral("A0")},
        {"ctm", "ctmno", "00009", KeyMatch::Exact, none},
        {"goods_sv", "goodno", "00002", KeyMatch::Exact, QStringLiteral(" 00002")},
        {"goods_sv", "goodno", "00003", KeyMatch::Exact, none},
        {"goods", "stopmark", "1", KeyMatch::Exact, QStringLiteral("1")},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(storedKey(*store.conn, k.select, k.key, k.value, k.match), k.stored)
            << k.select << "." << k.key << " '" << k.value.toStdString() << "'";
    }

    // Bounds of a range: MACHINE order (乙 before 丁 in Big5, not by code point), the
    // view's fixed condition, no row at all.
    store.conn->exec("DELETE FROM ctm");
    // The character expected last is inserted first, and its code point, U+4E01, is also below
    // U+4E59 of the other, so neither insertion order nor code point order gives the expected
    // bounds.
    store.addCtm("丁");
    store.addCtm("乙");
    // Turns a missing bound into a visible text, so that no row and a blank key cannot be confused
    // and a failure prints both sides.
    auto bound = [&](const char* select, const char* field, bool largest) {
        const auto v = keyBound(*store.conn, select, field, largest);
        return v ? QString::fromStdString(db::asText(*v)) : QStringLiteral("<none>");
    };
    EXPECT_EQ(bound("ctm", "ctmno", false), QStringLiteral("乙"));
    EXPECT_EQ(bound("ctm", "ctmno", true), QStringLiteral("丁"));
    EXPECT_EQ(bound("goods", "goodno", true), QStringLiteral("G200"));
    EXPECT_EQ(bound("goods_sv", "goodno", true), QStringLiteral("G100"));
    EXPECT_EQ(bound("outp", "tradeno", false), QStringLiteral("<none>"));
}

// The last argument names the runs after their engine; by default they would be numbered. Such
// names must be unique and made of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, KeyExistsTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });
