/*
 * Checks the Stextbox input box on a small form, using real mouse and key events for nearly
 * everything. The fixture fills a phrase store, records message boxes and shows BoxForm as the
 * active window in the editing state, so a test starts with a box that accepts input. From there
 * the tests change the form's state, the marks or the box's properties and read back text, focus,
 * selection and the lists or forms that were opened. Language and the keyboard layout hook are
 * process-wide and are reset after each test.
 */
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input_fixture.h"
#include "support/not_yet_available.h"

#include <QLineEdit>

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::PhraseList;
using memberpos::test::PhraseStore;
namespace marks = core::marks;

namespace {

// A query screen: two boxes and a plain one to move to, with a toolbar.
class BoxForm : public Stdforms {
public:
    Stextbox* box;
    Stextbox* second;
    QLineEdit* memo;
    // Built after the Stdforms base and before the constructor body runs. Its saves count shows
    // whether F3 got through to the toolbar.
    test::SaveUndoBar bar{this};

    BoxForm() : Stdforms(QStringLiteral("boxsample"))
    {
        resize(420, 220);
        box = new Stextbox(this);
        box->setObjectName("stextbox1");
        box->setGeometry(20, 70, 200, 30);
        second = new Stextbox(this);
        second->setObjectName("stextbox2");
        second->setGeometry(20, 110, 200, 30);
        memo = new QLineEdit(this);
        memo->setObjectName("memo");
        memo->setGeometry(20, 150, 200, 30);
        // Blanks the focus targets, so a function key leads nowhere until a test fills an entry.
        pfocus.fill(QString());
        // The box refuses input while browsing; starting in the editing state spares the other
        // tests this step.
        setPcondflag(kEditing);
    }
};

// The members are built in the order store, messages, form and destroyed in reverse, so the form
// never outlives the phrases or the message recorder it may use.
class StextboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 序號 begins with 序, which the title comparison needs, while 共用片語 and Common are the common
        // groups of the two languages. The explicit std::pair on the first entry gives the type
        // for the bare braces after it.
        for (auto [group, phrase] : {std::pair{"序號", "序號片語"},
                                     {"序", "序片語"},
                                     {"共用片語", "共用一"},
                                     {"COMMDATA", "公用資料"},
                                     {"Common", "英文共用"}})
            store.add(group, phrase);
        // A fatal failure here skips the test body, where the focus checks would mean nothing
        // without an active window.
        ASSERT_TRUE(test::showActive(form));
    }
    // Runs before the form member is destroyed. The layout hook of one test refers to a vector
    // local to its body, so it must be gone before closing the form can move the focus.
    void TearDown() override
    {
        test::setEnglish(false);
        setKeyboardLayoutSwitch({});
    }

    PhraseStore store;
    core::ScopedScriptedMessages messages;
    BoxForm form;
};

} // namespace

TEST_F(StextboxTest, EntryOnlyWhileAddingOrEditing)
{
    for (int state : {kAdding, kBrowsing, kEditing, kDeleting, kUndoing}) {
        const bool open = state == kAdding || state == kEditing;
        form.setPcondflag(state);
        form.box->clear();
        // Focus starts elsewhere on each round; otherwise the box could still hold it from the
        // previous state and the click would prove nothing.
        form.memo->setFocus();
        QTest::mouseClick(form.box, Qt::LeftButton);
        EXPECT_EQ(form.box->hasFocus(), open) << state;
        form.memo->setFocus();
        // The keys are sent straight to the box, focused or not, so refusing typed text is checked
        // separately from refusing the focus.
        QTest::keyClicks(form.box, "12");
        EXPECT_EQ(form.box->text(), open ? "12" : "") << state;
    }
}

TEST_F(StextboxTest, EmptyValueSelectedWholeOnEntry)
{
    struct Case {
        ValueKind kind;
        const char* text;
        bool selected;
    };
    // What counts as empty depends on the kind: "0" for a number, blanks for text, bare slashes
    // for a date. A filled value such as "A01" must not be selected whole, or the first key typed
    // would wipe it.
    const Case cases[] = {{ValueKind::Number, "0", true},
                          {ValueKind::Text, "   ", true},
                          {ValueKind::Date, "  /  /  ", true},
                          {ValueKind::Text, "A01", false}};
    for (const Case& c : cases) {
        form.box->setValueKind(c.kind);
        form.box->setText(c.text);
        form.memo->setFocus();
        QTest::mouseClick(form.box, Qt::LeftButton);
        // Lets anything the click has queued run before the selection is read.
        QCoreApplication::processEvents();
        // A partial selection counts as not selected: the selected part has to equal the full
        // text.
        EXPECT_EQ(form.box->hasSelectedText() && form.box->selectedText() == form.box->text(),
                  c.selected)
            << c.text;
    }
}

TEST_F(StextboxTest, FunctionKeysWithAndWithoutTargets)
{
    form.box->setFocus();
    QTest::keyClick(form.box, Qt::Key_F3);
    EXPECT_EQ(form.bar.saves, 1);
    QTest::keyClick(form.box, Qt::Key_F7); // pfocus_f7 blank
    EXPECT_TRUE(form.box->hasFocus());
    // F7 goes by entry 2 of pfocus, and the path starts at the form itself, written Form1.
    form.pfocus[2] = QStringLiteral("Form1.memo");
    QTest::keyClick(form.box, Qt::Key_F7);
    EXPECT_TRUE(form.memo->hasFocus());

    // No record toolbar of that name: F3 does nothing.
    form.pcmdmenu = QStringLiteral("Form1.cmdmenu9");
    // memo has the focus by now, but the key is still delivered to the box, so the missing toolbar
    // is the one reason for nothing happening.
    QTest::keyClick(form.box, Qt::Key_F3);
    EXPECT_EQ(form.bar.saves, 1);
}

TEST_F(StextboxTest, EditMenuFollowsTheLanguage)
{
    // The menu is put together at each right click: the same box changes language without being
    // rebuilt.
    for (bool english : {false, true}) {
        test::setEnglish(english);
        test::rightClick(form.box);
        EXPECT_EQ(test::takeOpenMenu().captions,
                  english ? test::englishEditMenu() : test::chineseEditMenu());
    }
}

// Titles are compared over the length of the box's phrase title, as for every phrase
// input: a title that begins with it serves the box, and an empty title (the keypads'
// 片語 key empties it) is served by every list.
TEST_F(StextboxTest, PhraseGroupsBeginWithTheBoxsOwn)
{
    struct Case {
        const char* name;
        QString selectcap;
        bool english;
        QSet<QString> groups;
    };
    // With the title 序 one character is compared, so 序號 and 序 both match. With 共用片語 four are
    // compared and only that group matches. An empty title compares nothing, so even Common
    // appears outside English mode.
    const Case cases[] = {
        {"its group and those beginning with it, the common group and COMMDATA",
         "序",
         false,
         {"序號", "序", "共用片語", "COMMDATA"}},
        {"English mode: Common instead of the Chinese common group",
         "序",
         true,
         {"序號", "序", "Common", "COMMDATA"}},
        {"English mode: the Chinese common group only as the box's own",
         "共用片語",
         true,
         {"共用片語", "Common", "COMMDATA"}},
        {"an empty title: every list", "", false, {"序號", "序", "共用片語", "COMMDATA", "Common"}},
    };
    form.box->setPenablephrase(true);
    for (const Case& c : cases) {
        test::setEnglish(c.english);
        form.box->pselectcap = c.selectcap;
        // A new recorder per case, so opened counts this double click alone. The groups are
        // compared as a set, without regard to order.
        PhraseList list;
        QTest::mouseDClick(form.box, Qt::LeftButton);
        ASSERT_EQ(list.opened, 1) << c.name;
        EXPECT_EQ(list.groups, c.groups) << c.name;
    }
}

TEST_F(StextboxTest, PhraseFollowsTheLastCharacterOrLeavesTheValue)
{
    form.box->setPenablephrase(true);
    store.add("共用片語", "路");
    PhraseList list;
    list.answer = QStringLiteral("路");
    // The three trailing blanks are dropped before the phrase is added: "中山   " and 路 give 中山路.
    form.box->setText(QStringLiteral("中山   "));
    QTest::mouseDClick(form.box, Qt::LeftButton);
    EXPECT_EQ(form.box->text(), QStringLiteral("中山路"));

    // This answer means nothing was picked. The value must come back untouched, its leading and
    // trailing blanks included.
    list.answer = kPhraseNoShow;
    form.box->setText(QStringLiteral(" 中山 "));
    QTest::mouseDClick(form.box, Qt::LeftButton);
    EXPECT_EQ(form.box->text(), QStringLiteral(" 中山 "));
    // Both double clicks opened the list, so the unchanged value comes from the answer and not
    // from a list that stayed shut.
    EXPECT_EQ(list.opened, 2);

    // A failing server: the English message in English mode, the value kept.
    test::setEnglish(true);
    core::setMark(marks::phrase_source, "2");
    QTest::mouseDClick(form.box, Qt::LeftButton);
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().text, "The connection can not be established, please re-enter");
    EXPECT_EQ(messages->last().title, "Message window");
    EXPECT_EQ(form.box->text(), QStringLiteral(" 中山 "));
}

TEST_F(StextboxTest, CalendarPickWhenThePhrasePickIsOff)
{
    struct Case {
        const char* name;
        bool phrase;
        bool calendar;
        bool registered;
        QString answer;
        QString expected;
        int opened;
    };
    // The date in the box differs from the one answered, so a value that was wrongly taken over
    // shows at once. Only the first case may change it.
    const Case cases[] = {
        {"a date answered", false, true, true, "2024/05/06", "2024/05/06", 1},
        {"the blank date leaves the value", false, true, true, "    /  /  ", "2024/01/01", 1},
        {"an empty answer leaves the value", false, true, true, "", "2024/01/01", 1},
        {"no calendar form: it says so, the value stays", false, true, false, "", "2024/01/01", 0},
        {"the phrase pick comes first", true, true, true, "2024/05/06", "2024/01/01", 0},
        {"both off: nothing", false, false, true, "2024/05/06", "2024/01/01", 0},
    };
    // Needed for the case with both picks on: the double click then goes to the phrase list and
    // the calendar count stays 0.
    PhraseList phrases; // answers NOSHOW
    // A calendar form of the installation's own, under a name the program never registers
    // (the program's calendar is the input folder's, with its own tests): the box opens
    // the form its property names and takes what it answers.
    const QString kShopCalendar = QStringLiteral("shopcalendar");
    for (const Case& c : cases) {
        int opened = 0;
        QVariantList given;
        if (c.registered) {
            // The creator refers to locals of this round, which is why the form is unregistered at
            // the end of each round.
            registerForm(kShopCalendar, [&](QWidget* parent, const QVariantList& args) {
                ++opened;
                given = args;
                auto* f = new Stdforms(QStringLiteral("calendarstub"), parent);
                f->pkeyvalue = c.answer;
                // Accepts the form once its event loop runs; without this the double click would
                // wait for a user.
                QTimer::singleShot(0, f, &QDialog::accept);
                return f;
            });
        }
        form.box->setValueKind(ValueKind::Date);
        form.box->setPenablephrase(c.phrase);
        form.box->penablecalendar = c.calendar;
        form.box->pcalenform = kShopCalendar;
        form.box->setText("2024/01/01");
        test::NotYetAvailableWatcher missing;
        QTest::mouseDClick(form.box, Qt::LeftButton);
        EXPECT_EQ(form.box->text(), c.expected) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        const bool asksCalendar = c.calendar && !c.phrase;
        // The notice is due just when the calendar's turn comes and no form has the name; with the
        // phrase pick on, the calendar is not even looked up.
        EXPECT_EQ(missing.shown,
                  asksCalendar && !c.registered ? QStringList{kShopCalendar} : QStringList{})
            << c.name;
        if (c.opened) {
            // The calendar receives the box's present text as its first argument, so it can open
            // on that date.
            EXPECT_EQ(given.value(0).toString(), "2024/01/01") << c.name;
        }
        unregisterForm(kShopCalendar);
    }
}

TEST_F(StextboxTest, KeyboardLayoutSwitchedOnEntryAndExit)
{
    std::vector<unsigned> switched;
    // Replaces the real switching by a record of the layouts asked for, in order.
    setKeyboardLayoutSwitch([&switched](unsigned layout) { switched.push_back(layout); });
    struct Case {
        char imeSwitch;
        bool imemode7;
        std::vector<unsigned> expected;
    };
    // Both the mark '!' and pimemode7 are required. Entry then asks for the Chinese layout and
    // exit for the English one; with either condition missing, neither call is made.
    const Case cases[] = {
        {'!', true, {kLayoutChinesePhonetic, kLayoutUsEnglish}},
        {'0', true, {}},
        {'!', false, {}},
    };
    for (const Case& c : cases) {
        core::setMark(marks::ime_switch, QString(c.imeSwitch));
        form.box->pimemode7 = c.imemode7;
        form.memo->setFocus();
        // Emptied after the focus has moved to memo, so a switch caused by getting to the starting
        // position is not counted.
        switched.clear();
        QTest::mouseClick(form.box, Qt::LeftButton);
        QTest::mouseClick(form.memo, Qt::LeftButton);
        EXPECT_EQ(switched, c.expected) << c.imeSwitch << c.imemode7;
    }
}

TEST_F(StextboxTest, RangePropertiesReadableByName)
{
    // The range fields read these from the box through the property system.
    EXPECT_EQ(form.box->property("pdispvalue").toInt(), 0);
    EXPECT_EQ(form.box->property("pdispkey").toString(), "datadate");
    EXPECT_EQ(form.box->property("pdispselect").toString(), "outp");
    EXPECT_EQ(form.box->property("pselectcap").toString(), QStringLiteral("共用片語"));
    EXPECT_EQ(form.box->property("pshowform").toString(), "seekphra");
}
