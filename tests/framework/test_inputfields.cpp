/*
 * Plays a user's clicks and keys on the labelled field, the remark and the text box of a form, and
 * checks focus, typing, phrase picking, function keys and the edit menu. A double click on an
 * editable text field queries the phrases into a temporary cursor, opens a list or picker form and
 * appends its answer to the field. The form's state, set with setPcondflag, decides whether any of
 * this may change a field. Settings, language, the server link and the form observer are shared by
 * the process, so tests that change them affect what runs after them.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/remarkbox.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input_fixture.h"
#include "platform/odbc/link.h"
#include "support/odbc.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::PhraseList;
using memberpos::test::PhraseListStub;
using memberpos::test::PhraseStore;
namespace marks = core::marks;

namespace {

// A member screen: a name field, a number field, a remark and a plain box to move to.
class InputForm : public Stdforms {
public:
    Getkey* name;
    Getkey* amount;
    Textget* remark;
    QLineEdit* memo;
    // Takes the place of a toolbar and counts the saves and undos that the function keys reach.
    test::SaveUndoBar bar{this};

    InputForm() : Stdforms(QStringLiteral("inputsample"))
    {
        setWindowTitle(QStringLiteral("會員資料"));
        resize(520, 320);
        name = new Getkey(this);
        name->setObjectName("getkey1");
        name->setCaption(QStringLiteral("序"));
        name->setPenablephrase(true);
        name->setGeometry(20, 70, 300, 30);
        amount = new Getkey(this);
        amount->setObjectName("getkey2");
        amount->setCaption(QStringLiteral("金額"));
        // A number field with phrases switched on, so that when a double click offers none, the
        // kind of value is the reason and not the switch.
        amount->text1()->setValueKind(ValueKind::Number);
        amount->setPenablephrase(true);
        amount->setGeometry(20, 110, 300, 30);
        remark = new Textget(this);
        remark->setObjectName("textget1");
        remark->setPenablephrase(true);
        remark->setGeometry(20, 150, 300, 90);
        memo = new QLineEdit(this);
        memo->setObjectName("memo");
        memo->setGeometry(20, 260, 300, 30);
        // The focus targets of the function keys. The first belongs to F5 and names the memo by
        // its object name; the others are empty, which leaves keys such as F8 without a target.
        pfocus = {QStringLiteral("Form1.memo"), {}, {}, {}, {}, {}, {}, {}};
        setPcondflag(kEditing);
    }
};

// A dialog the test failed to answer is closed after a while, so no test can hang.
void closeLater(QDialog& dialog)
{
    // The dialog is the timer's context, so the timer goes away with it if it is destroyed sooner.
    QTimer::singleShot(3000, &dialog, [&dialog] {
        ADD_FAILURE() << "dialog " << dialog.objectName().toStdString() << " left open";
        dialog.reject();
    });
}

// Every test starts with the same seven phrases, one per group, and an active form in the editing
// state. Messages are captured instead of shown, so a message box cannot block a test.
class InputFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two groups begin with 序, two are common to all fields, one is the remark's, one matches
        // nothing, and Common is the shared group of English mode. A wrong filter therefore adds
        // or loses a group that can be named.
        for (auto [group, phrase] : {std::pair{"序號", "序號片語"},
                                     {"序", "序片語"},
                                     {"共用片語", "共用一"},
                                     {"COMMDATA", "公用資料"},
                                     {"備註片語", "備註一"},
                                     {"其他", "其他一"},
                                     {"Common", "英文共用"}})
            store.add(group, phrase);
        ASSERT_TRUE(test::showActive(form));
    }
    void TearDown() override
    {
        // Both are shared by the process. An observer left behind would be called for forms of
        // later tests, with references to variables that are gone.
        setOpenObserver({});
        test::setEnglish(false);
    }
    // A double click where a user makes it: inside the text.
    void doubleClick(QWidget* field)
    {
        // The remark is a scrolling text widget and gets its mouse events through its viewport,
        // while a line edit takes them itself.
        if (auto* t = qobject_cast<Textget*>(field))
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, QPoint(8, 8));
        else
            QTest::mouseDClick(field, Qt::LeftButton, {}, QPoint(8, 8));
    }

    // Declared before the form, so that the store is still there while the form is destroyed.
    PhraseStore store;
    core::ScopedScriptedMessages messages;
    InputForm form;
};

} // namespace

TEST_F(InputFieldsTest, EntryAndTypingOnlyWhileAddingOrEditing)
{
    struct Case {
        int state;
        bool open;
    };
    const Case cases[] = {{kAdding, true},
                          {kBrowsing, false},
                          {kEditing, true},
                          {kDeleting, false},
                          {kUndoing, false}};
    for (const Case& c : cases) {
        form.setPcondflag(c.state);
        form.name->setText({});
        form.remark->setText({});

        // Moves the focus away first, so that only the click can bring it to the field.
        form.memo->setFocus();
        QTest::mouseClick(form.name->text1(), Qt::LeftButton);
        EXPECT_EQ(form.name->text1()->hasFocus(), c.open) << "state " << c.state;
        // The keys are sent straight to the box whether it has the focus or not. An empty text
        // therefore shows that the field refuses typing, not merely that the click failed to enter
        // it.
        QTest::keyClicks(form.name->text1(), "ab");
        EXPECT_EQ(form.name->text(), c.open ? "ab" : "") << "state " << c.state;

        form.memo->setFocus();
        QTest::mouseClick(form.remark->viewport(), Qt::LeftButton);
        EXPECT_EQ(form.remark->hasFocus(), c.open) << "state " << c.state;
        QTest::keyClicks(form.remark, "cd");
        EXPECT_EQ(form.remark->text(), c.open ? "cd" : "") << "state " << c.state;

        // A remark that gets the focus by other means still cannot be changed.
        form.remark->setFocus();
        EXPECT_EQ(form.remark->isReadOnly(), !c.open) << "state " << c.state;
    }
}

// A value counts as empty by its kind: blanks for text, any form of zero for a number, a date with
// no digits. Such a value is selected whole on entry so that typing replaces it, while a real
// value such as 12 is left unselected.
TEST_F(InputFieldsTest, EmptyValueSelectedWholeOnEntry)
{
    struct Case {
        ValueKind kind;
        const char* text;
        bool selected;
    };
    const Case cases[] = {
        {ValueKind::Text, "    ", true},        {ValueKind::Text, " a  ", false},
        {ValueKind::Number, "0", true},         {ValueKind::Number, "   0.00", true},
        {ValueKind::Number, "12", false},       {ValueKind::Date, "    /  /  ", true},
        {ValueKind::Date, "2024/01/02", false},
    };
    form.setPcondflag(kAdding);
    QLineEdit* box = form.name->text1();
    for (const Case& c : cases) {
        box->setText(QString::fromUtf8(c.text));
        form.name->text1()->setValueKind(c.kind);
        form.memo->setFocus();
        // The click lands near the right edge, where an ordinary click would just place the
        // cursor. The events are then processed so that a selection made after the click is seen.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        QCoreApplication::processEvents();
        // The second condition matters because an empty box has an empty selection, which would
        // pass as everything selected.
        EXPECT_EQ(box->selectedText() == box->text() && !box->text().isEmpty(), c.selected)
            << c.text;
        if (c.selected) {
            // The first keystroke replaces the empty value.
            QTest::keyClicks(box, "7");
            EXPECT_EQ(box->text(), "7") << c.text;
        }
    }
}

// The caption works as a prefix: 序 brings in 序 and 序號, and the two common groups are added. An
// empty caption is a prefix of every group and so offers all seven. English mode swaps 共用片語 for
// Common in the remark, but not in the labelled field.
TEST_F(InputFieldsTest, PhraseGroupsOffered)
{
    struct Case {
        const char* name;
        bool remark;
        QString caption; // the field's caption or the remark's filter
        bool english;
        QSet<QString> groups;
    };
    const QSet<QString> all{"序號", "序", "共用片語", "COMMDATA", "備註片語", "其他", "Common"};
    const Case cases[] = {
        {"a caption offers the groups beginning with it",
         false,
         "序",
         false,
         {"序號", "序", "共用片語", "COMMDATA"}},
        {"an empty caption offers every local phrase", false, "", false, all},
        {"the labelled field keeps the Chinese common group",
         false,
         "序",
         true,
         {"序號", "序", "共用片語", "COMMDATA"}},
        {"a remark offers its filter's groups",
         true,
         "備註片語",
         false,
         {"備註片語", "共用片語", "COMMDATA"}},
        {"a remark in English mode offers Common",
         true,
         "備註片語",
         true,
         {"備註片語", "Common", "COMMDATA"}},
    };
    for (const Case& c : cases) {
        test::setEnglish(c.english);
        // Built anew for each case, so its count of openings and its recorded groups belong to
        // that case alone.
        PhraseList list;
        QWidget* field = nullptr;
        if (c.remark) {
            form.remark->pphrasefilter = c.caption;
            // The blanks around the text show below that the list receives it trimmed.
            form.remark->setText(QStringLiteral("  舊  "));
            field = form.remark;
        } else {
            form.name->setCaption(c.caption);
            form.name->setText(QStringLiteral("  舊  "));
            field = form.name->text1();
        }
        doubleClick(field);
        ASSERT_EQ(list.opened, 1) << c.name;
        EXPECT_EQ(list.groups, c.groups) << c.name;
        // The list form takes four arguments, the first being the field's trimmed text. The picker
        // form of a later test gets three.
        ASSERT_EQ(list.args.size(), 4) << c.name;
        EXPECT_EQ(list.args.at(0).toString(), QStringLiteral("舊")) << c.name;
        EXPECT_EQ(list.args.at(1).toInt(), 5) << c.name;
        EXPECT_EQ(list.args.at(2).toInt(), 20) << c.name;
    }
    // The temporary cursor is gone once the pick is over.
    EXPECT_EQ(form.session().names().size(), 0u);
}

TEST_F(InputFieldsTest, PickedPhraseAppendedOrFieldLeftAsItWas)
{
    struct Case {
        const char* name;
        bool remark;
        QString answer;
        QString expected;
    };
    // The labelled field trims both parts, so "  ab  " and " 台北市 " join to "ab台北市". The remark
    // trims only its own text. The phrase has 3 characters of 2 bytes and 2 blanks, 8 bytes in
    // all, so 52 blanks fill it to 60. A cancelled list returns kPhraseNoShow, and the field then
    // keeps even its outer blanks.
    const Case cases[] = {
        {"labelled field: both trimmed, no separator", false, " 台北市 ", "ab台北市"},
        {"labelled field: cancelled list", false, kPhraseNoShow, "  ab  "},
        // The list hands the phrase back as stored: 60 bytes with the blanks that fill it.
        {"remark: the phrase as returned", true, " 台北市 ",
         QStringLiteral("ab 台北市 ") + QString(52, u' ')},
        {"remark: cancelled list", true, kPhraseNoShow, "  ab  "},
    };
    // The phrase the list offers, as stored with its blanks.
    store.add("共用片語", " 台北市 ");
    for (const Case& c : cases) {
        PhraseList list;
        list.answer = c.answer;
        QWidget* field = c.remark ? static_cast<QWidget*>(form.remark) : form.name->text1();
        if (c.remark)
            form.remark->setText("  ab  ");
        else
            form.name->setText("  ab  ");
        // With the focus elsewhere before the double click, its return to the field after the pick
        // can be checked.
        form.memo->setFocus();
        doubleClick(field);
        ASSERT_EQ(list.opened, 1) << c.name;
        EXPECT_EQ(c.remark ? form.remark->text() : form.name->text(), c.expected) << c.name;
        // The focus may come back only through the event loop, so the check waits up to two
        // seconds for it.
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000)) << c.name;
    }
}

TEST_F(InputFieldsTest, NoPhraseForNumbersDatesBrowsingOrWhenOff)
{
    PhraseList list;
    // The list would answer with a phrase if it opened, so a field that wrongly offers one also
    // shows it in its text.
    list.answer = QStringLiteral("片語");
    form.amount->setText("0");
    doubleClick(form.amount->text1());
    EXPECT_EQ(form.amount->text(), "0");

    form.amount->text1()->setValueKind(ValueKind::Date);
    form.amount->setText("2024/01/02");
    doubleClick(form.amount->text1());
    EXPECT_EQ(form.amount->text(), "2024/01/02");

    // The last two refusals: a text field with its phrases switched off, and a remark while the
    // form is browsing.
    form.name->setPenablephrase(false);
    doubleClick(form.name->text1());

    form.setPcondflag(kBrowsing);
    doubleClick(form.remark);
    // One list watches all four double clicks, so the count covers every refusal above.
    EXPECT_EQ(list.opened, 0);
}

TEST_F(InputFieldsTest, PickerFormWhenPhraseSourceIsZero)
{
    // With this setting the field opens the form named by setPshowform instead of the phrase list.
    core::setMark(marks::phrase_source, "0");
    {
        // A picker form of the installation's own, under a name the program never
        // registers: three arguments, its answer appended.
        PhraseListStub picker(QStringLiteral("shopphrasepick"));
        picker.answer = QStringLiteral("路");
        form.name->setPshowform(QStringLiteral("shopphrasepick"));
        // The field's own blanks are trimmed before the answer is appended, so " 中山 " and 路 give
        // 中山路.
        form.name->setText(" 中山 ");
        doubleClick(form.name->text1());
        ASSERT_EQ(picker.opened, 1);
        EXPECT_EQ(picker.args.size(), 3);
        EXPECT_EQ(form.name->text(), "中山路");
        // Back to the built-in picker's name, which the last part of this test opens from the
        // labelled field.
        form.name->setPshowform(QStringLiteral("seekphra"));
    }
    // The built-in picker lists the phrase picker view; a double click on a phrase picks it.
    ASSERT_FALSE(formExists("seekphra"));
    QStringList listed;
    // The observer gets the picker while it is being opened. The timer delays the steps until its
    // event loop runs, when the grid can be read and clicked.
    setOpenObserver([&listed](Stdforms& picker) {
        closeLater(picker);
        QTimer::singleShot(0, &picker, [&picker, &listed] {
            auto* grid = picker.findChild<QTableWidget*>("grid1");
            ASSERT_NE(grid, nullptr);
            // Lays the rows out at once, since the cell's rectangle is needed for the clicks and
            // is not reliable before that.
            grid->doItemsLayout();
            for (int r = 0; r < grid->rowCount(); ++r)
                listed << grid->item(r, 0)->text();
            // The row is looked up by its phrase because the order of the list is not the order of
            // adding. A missing phrase gives -1 and stops the steps, and closeLater then closes
            // the picker.
            const int row = int(listed.indexOf(QStringLiteral("備註一")));
            ASSERT_GE(row, 0);
            const QRect cell = grid->visualItemRect(grid->item(row, 0));
            // A user's double click: a click, then the second press.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
    });
    form.remark->setText("記");
    doubleClick(form.remark);
    // All seven phrases are listed: the picker does not narrow them to the groups of the field
    // that opened it.
    EXPECT_EQ(listed.size(), 7);
    // The phrase arrives here without the filling blanks that the list form hands to a remark.
    EXPECT_EQ(form.remark->text(), "記備註一");

    // Its cancel leaves the field as it was, blanks included.
    setOpenObserver([](Stdforms& picker) {
        closeLater(picker);
        QTimer::singleShot(0, &picker, [&picker] {
            // Command2 is the picker's cancel button, found by its object name.
            QTest::mouseClick(picker.findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
    });
    form.name->setText(" 中山 ");
    doubleClick(form.name->text1());
    EXPECT_EQ(form.name->text(), " 中山 ");
    // Opening the picker registered it under this name. Taking it out again restores what the
    // check for its absence above expects.
    unregisterForm("seekphra");
}

// A failed connection shows one Stop message, opens no list and leaves the text with its blanks.
// The remark words the message in the current language, whereas the labelled field stays Chinese
// in English mode too.
TEST_F(InputFieldsTest, ServerUnreachableShowsStopAndKeepsTheField)
{
    struct Case {
        const char* name;
        bool remark;
        bool english;
        bool viaSetting; // phrase_source '2' instead of psqlquery
        QString text;
        QString title;
    };
    const QString zh = QStringLiteral("無法連接資料通道,請重新執行");
    const QString en = QStringLiteral("The connection can not be established, please re-enter");
    const Case cases[] = {
        {"labelled field", false, false, true, zh, "訊息視窗"},
        {"labelled field in English mode stays Chinese", false, true, false, zh, "訊息視窗"},
        {"remark", true, false, false, zh, "訊息視窗"},
        {"remark in English mode", true, true, true, en, "Message window"},
    };
    // The stored link number says that the program has no connection, so no server is needed to
    // see the failure.
    core::globals()._xconnectionid = odbc::kNoLink;
    for (const Case& c : cases) {
        test::setEnglish(c.english);
        // There are two ways to the server: the setting '2' for the whole program, or psqlquery on
        // the field while the setting is '1'. Each case uses exactly one of them.
        core::setMark(marks::phrase_source, c.viaSetting ? "2" : "1");
        form.name->setPsqlquery(!c.viaSetting);
        form.remark->setPsqlquery(!c.viaSetting);
        PhraseList list;
        list.answer = QStringLiteral("x");
        form.name->setText(" a ");
        form.remark->setText(" a ");
        // Messages add up over the cases, so each case is measured against the count before its
        // double click.
        const size_t before = messages->shown().size();
        doubleClick(c.remark ? static_cast<QWidget*>(form.remark) : form.name->text1());
        ASSERT_EQ(messages->shown().size(), before + 1) << c.name;
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop) << c.name;
        EXPECT_EQ(messages->last().text, c.text) << c.name;
        EXPECT_EQ(messages->last().title, c.title) << c.name;
        EXPECT_EQ(list.opened, 0) << c.name;
        EXPECT_EQ(c.remark ? form.remark->text() : form.name->text(), " a ") << c.name;
    }
}

// The server query is narrower than the local one: it takes the group equal to the caption and
// 共用片語, but neither 序號, which merely begins with the caption, nor COMMDATA.
TEST_F(InputFieldsTest, ServerPhrasesOfTheTwoGroupsOnly)
{
    MEMBERPOS_REQUIRE_ODBC();
    // A link of the test's own creates, fills and drops the table; the field works through the
    // program's link opened further down.
    const int admin = odbc::openLink(test::testLinkParams());
    ASSERT_GT(admin, 0);
    // A unique table name keeps runs that share one server from getting in each other's way.
    const QString table = QString::fromStdString(test::uniqueName("pubphrase"));
    ASSERT_TRUE(odbc::runStatement(admin, "CREATE TABLE " + table +
                                              " (phraseno varchar(20), phrasename varchar(60), "
                                              "phmstno varchar(40), pkno integer)")
                    .ok);
    // The pairs name the group first, but the table has the phrase before the group, so the two
    // parameters are passed in the opposite order.
    for (auto [group, phrase] :
         {std::pair{"序", "甲"}, {"序號", "乙"}, {"共用片語", "丙"}, {"COMMDATA", "丁"}})
        ASSERT_TRUE(odbc::runStatement(admin, "INSERT INTO " + table + " VALUES ('P', ?, ?, 1)",
                                       {QString::fromUtf8(phrase), QString::fromUtf8(group)})
                        .ok);
    core::globals()._xconnectionid = odbc::openLink(test::testLinkParams());
    PhraseList list;
    list.answer = QStringLiteral("丙");
    form.name->setCaption("序");
    form.name->setPsqlquery(true);
    form.name->setPphrasetable(table);
    form.name->setText("X");
    doubleClick(form.name->text1());
    // The table is dropped and the links are closed before the checks, because a failed ASSERT
    // leaves the test at once and would leave both behind.
    odbc::runStatement(admin, "DROP TABLE " + table);
    odbc::closeAllLinks();
    // The number now refers to a closed link, so it is cleared for whatever runs next.
    core::globals()._xconnectionid.reset();
    ASSERT_EQ(list.opened, 1);
    EXPECT_EQ(list.groups, (QSet<QString>{"序", "共用片語"}));
    EXPECT_EQ(list.phrases, (QStringList{"丙", "甲"}));
    EXPECT_EQ(form.name->text(), "X丙");
}

// Both kinds of field pass F3 and F4 on to the form's toolbar and use F5 and F8 for the focus
// targets. F3 respects the button's state: a disabled save is not carried out.
TEST_F(InputFieldsTest, FunctionKeysReachTheToolbarAndTheFocusTargets)
{
    struct Case {
        const char* name;
        int key;
        bool saveEnabled;
        int saves;
        int undos;
        bool memoFocused;
    };
    const Case cases[] = {
        {"F3 saves", Qt::Key_F3, true, 1, 0, false},
        {"F3 with save disabled does nothing", Qt::Key_F3, false, 0, 0, false},
        {"F4 undoes", Qt::Key_F4, true, 0, 1, false},
        {"F5 moves to its target", Qt::Key_F5, true, 0, 0, true},
        {"F8 without a target does nothing", Qt::Key_F8, true, 0, 0, false},
    };
    for (QWidget* field :
         {static_cast<QWidget*>(form.name->text1()), static_cast<QWidget*>(form.remark)}) {
        for (const Case& c : cases) {
            // Both counts restart for each case, so the expected values are 0 or 1 and not running
            // totals.
            form.bar.saves = form.bar.undos = 0;
            form.bar.save->setEnabled(c.saveEnabled);
            // Needed in every turn, as the F5 case has moved the focus to the memo by the time the
            // F8 case starts.
            field->setFocus();
            QTest::keyClick(field, Qt::Key(c.key));
            EXPECT_EQ(form.bar.saves, c.saves)
                << c.name << " " << field->objectName().toStdString();
            EXPECT_EQ(form.bar.undos, c.undos) << c.name;
            EXPECT_EQ(form.memo->hasFocus(), c.memoFocused) << c.name;
        }
    }
    // A form without a toolbar: F3 does nothing at all.
    Stdforms bare(QStringLiteral("bare"));
    // The bare form owns the field and deletes it. It has neither a toolbar nor focus targets, so
    // both keys below must find nothing and still do no harm.
    auto* field = new Getkey(&bare);
    bare.setPcondflag(kEditing);
    QTest::keyClick(field->text1(), Qt::Key_F3);
    QTest::keyClick(field->text1(), Qt::Key_F5);
    // The last case above left the count at 0, so this also shows that F3 on one form does not
    // reach another form's toolbar.
    EXPECT_EQ(form.bar.saves, 0);
}

TEST_F(InputFieldsTest, EditMenuCaptionsAndNoChangesWhileBrowsing)
{
    for (bool english : {false, true}) {
        test::setEnglish(english);
        // The right click goes to the widget that really receives it, which for the remark is its
        // viewport.
        for (QWidget* target :
             {static_cast<QWidget*>(form.name->text1()), form.remark->viewport()}) {
            form.setPcondflag(kEditing);
            test::rightClick(target);
            // Takes the menu that the click opened, so that the next right click starts with a new
            // one.
            test::OpenMenu menu = test::takeOpenMenu();
            EXPECT_EQ(menu.captions, english ? test::englishEditMenu() : test::chineseEditMenu());
            EXPECT_EQ(menu.enabled, (QList<bool>{true, true, true, true}));

            // While browsing the text can be copied but not cut or pasted over.
            form.setPcondflag(kBrowsing);
            test::rightClick(target);
            menu = test::takeOpenMenu();
            // Only the first and third entries, cut and paste, depend on the form's state. The
            // other two change no text and stay enabled.
            EXPECT_EQ(menu.enabled, (QList<bool>{false, true, false, true}));
        }
    }
}

// The phrase query and the temporary phrase cursor on both stores.
class PhraseStoreTest : public ::testing::TestWithParam<db::Engine> {};

// Runs the same phrase query on both engines, which must agree on the groups and on their order.
// The labelled field takes its prefix from the caption and the text box from pselectcap, with the
// same result.
TEST_P(PhraseStoreTest, GroupsBeginWithTheFieldsTitle)
{
    // The Postgres run needs a server; the macro stands before the store is created, so nothing is
    // opened without one.
    if (GetParam() == db::Engine::Postgres)
        MEMBERPOS_REQUIRE_PG();
    PhraseStore store(GetParam());
    // The phrases tell Big5 order from code points: Big5 lists them as 乙, 丁, 丙, 甲, while by code
    // point 丁 (4E01) and 丙 (4E19) would come before 乙 (4E59). The group 其他 matches neither the
    // prefix nor a common group, so 戊 must stay out.
    for (auto [group, phrase] : {std::pair{"序號", "乙"},
                                 {"序", "甲"},
                                 {"共用片語", "丙"},
                                 {"COMMDATA", "丁"},
                                 {"其他", "戊"}})
        store.add(group, phrase);
    Stdforms form(QStringLiteral("phrasestore"));
    form.setPcondflag(kEditing);
    auto* field = new Getkey(&form);
    field->setCaption(QStringLiteral("序"));
    field->setPenablephrase(true);
    auto* box = new Stextbox(&form);
    box->pselectcap = QStringLiteral("序");
    box->setPenablephrase(true);
    PhraseList list;
    list.answer = QStringLiteral("甲");
    field->setGeometry(10, 10, 200, 30);
    box->setGeometry(10, 50, 200, 30);
    ASSERT_TRUE(test::showActive(form));
    QTest::mouseDClick(field->text1(), Qt::LeftButton);
    EXPECT_EQ(list.groups, (QSet<QString>{"序號", "序", "共用片語", "COMMDATA"}));
    // Listed by the Big5 order of the phrase text, not by code points.
    EXPECT_EQ(list.phrases, (QStringList{"乙", "丁", "丙", "甲"}));
    // The text box compares over the length of its own title too.
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(list.groups, (QSet<QString>{"序號", "序", "共用片語", "COMMDATA"}));
    EXPECT_EQ(field->text(), QStringLiteral("甲"));
    // Both fields started empty, so the text is the picked phrase alone. For the text box this
    // also proves that the second double click opened the list, whose recorded groups would
    // otherwise still be those of the first.
    EXPECT_EQ(box->text(), QStringLiteral("甲"));
    EXPECT_TRUE(form.session().names().empty());
}

// Creates each test of the suite once per engine and names it after the engine, so a failure in
// the results says which store it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, PhraseStoreTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(InputFieldsTrim, BlanksOnlyAndEmptiness)
{
    // Only blanks are cut from the ends. The newline stops the cutting on the right, so the blank
    // before it stays.
    EXPECT_EQ(trimBlanks("  a b \n "), "a b \n");
    EXPECT_TRUE(isEmptyValue("", ValueKind::Number));
    // Blanks, the thousands comma and the decimal point do not count, which leaves nothing but
    // zeros.
    EXPECT_TRUE(isEmptyValue(" 0,000.0 ", ValueKind::Number));
    EXPECT_FALSE(isEmptyValue("0.01", ValueKind::Number));
    // A text that is no number is not taken for zero, so it counts as a value.
    EXPECT_FALSE(isEmptyValue("abc", ValueKind::Number));
    // A date is empty when only its separators and blanks are left, with dots as well as with
    // slashes.
    EXPECT_TRUE(isEmptyValue("  .  .  ", ValueKind::Date));
}
