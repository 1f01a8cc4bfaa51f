/*
 * Drives the Stdforms base screen through SampleForm, a small derived screen whose child widgets
 * carry the object names and rights positions that the base code looks up. A test first builds
 * FreshSettings, which resets the process-wide settings, then sets the marks it needs, and only
 * then creates and starts or shows a form. The results are read back from the widgets, from the
 * recorded message boxes or from the entry log. Settings, the entry logger and the form registry
 * outlive a form, so the order of these steps matters, and the logger and registered form are
 * removed again at the end of their test.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/stdforms.h"
#include "support/not_yet_available.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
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
using core::globals;
namespace marks = core::marks;

namespace {

// Settings strings of a fresh installation: every position '0'.
struct FreshSettings {
    // Nothing is put back when the object goes out of scope, so marks set by one test stay in the
    // globals until the next FreshSettings. Each test here therefore begins with one. An empty
    // workdir leaves the current work directory as it was.
    explicit FreshSettings(const QString& workdir = QString())
    {
        auto& g = globals();
        for (QString* s :
             {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark6, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        // Rights cells are emptied too, so a test sees just the cells it fills itself.
        g._xur.clear();
        if (!workdir.isEmpty())
            core::setWorkDir(workdir);
    }
};

// A small screen with a rights-bearing toolbar, a report toolbar and two inputs.
class SampleForm : public Stdforms {
public:
    QPushButton* newbtn;
    QPushButton* delbtn;
    QPushButton* savebtn;
    // Has the same rights position as delbtn but sits in the other toolbar: one refused digit must
    // hide both.
    QPushButton* prtsetup;
    QLineEdit* text1;
    QLineEdit* text2;
    // Goes up once per click of savebtn, which lets the F3 test tell a real press from an ignored
    // key.
    int saves = 0;

    // The name also selects the adjust program: SampleForm("ctm") runs prg/Scr_ctm.js on start(),
    // unless pscrprg names another.
    explicit SampleForm(const QString& name = "sample") : Stdforms(name)
    {
        setWindowTitle("樣本表單");
        resize(640, 400);
        auto* bar = new QWidget(this);
        // The object names are what programs (ooKey.cmdmenu1), findChild and function keys go by;
        // the C++ member names play no part in that.
        bar->setObjectName("cmdmenu1");
        auto* h = new QHBoxLayout(bar);
        newbtn = new QPushButton("新增", bar);
        newbtn->setObjectName("newbtn");
        newbtn->setProperty(kRightsPositionProperty, kRightNew);
        delbtn = new QPushButton("刪除", bar);
        delbtn->setObjectName("delbtn");
        delbtn->setProperty(kRightsPositionProperty, kRightDelete);
        savebtn = new QPushButton("存檔(&S)", bar);
        savebtn->setObjectName("savebtn");
        for (auto* b : {newbtn, delbtn, savebtn})
            h->addWidget(b);
        connect(savebtn, &QPushButton::clicked, this, [this] { ++saves; });
        bar->setGeometry(10, 10, 400, 50);
        auto* rpt = new QWidget(this);
        rpt->setObjectName("prtseter1");
        prtsetup = new QPushButton("印表機設定", rpt);
        prtsetup->setProperty(kRightsPositionProperty, kRightDelete);
        rpt->setGeometry(10, 70, 200, 40);
        // A container with the input inside it. The F5 target names the container, so focus may
        // end on either of the two.
        auto* key = new QWidget(this);
        key->setObjectName("fgetkey1");
        text1 = new QLineEdit(key);
        text1->setObjectName("text1");
        key->setGeometry(10, 120, 200, 30);
        text2 = new QLineEdit(this);
        // Programs reach this box as ooKey.memo, not as text2.
        text2->setObjectName("memo");
        text2->setGeometry(10, 160, 200, 30);
    }
};

} // namespace

TEST(Stdforms, RightsByArgumentsAndRightsMode)
{
    // Must come before the rights strings below, since it clears _xur.
    FreshSettings fresh;
    struct Case {
        const char* name;
        char rightsCheck;
        char byFunction;
        QVariantList args;
        QString expected;
    };
    auto& g = globals();
    g._xur.set(1, 1, QString("1111011111"));  // the account's standard string
    g._xur.set(26, 1, QString("1011111111")); // per-function string of function 26
    // The two stored strings refuse different positions, the fifth and the second, so a mix-up
    // shows. The arguments {26, 1} give 1111011111 in standard mode and 1011111111 in per-function
    // mode; {27, 1} meets an unfilled cell and ends with full rights.
    const Case cases[] = {
        {"no arguments, checked", '1', '0', {}, "1111111111"},
        {"standard mode applies the account's string everywhere", '1', '0', {26, 1}, "1111011111"},
        {"per-function mode takes the function's string", '1', '1', {26, 1}, "1011111111"},
        {"per-function mode, unfilled function", '1', '1', {27, 1}, "1111111111"},
        {"keypad coordinates are outside the array", '1', '0', {1.95, 600}, "1111111111"},
        {"function number with no function rows", '1', '0', {26, 0}, "1111111111"},
        {"rights not checked keep ten blanks", '0', '0', {26, 1}, QString(10, ' ')},
    };
    for (const Case& c : cases) {
        // Both marks are written on each round, so no case inherits the mode of the one before.
        core::setMark(marks::rights_check, QString(c.rightsCheck));
        core::setMark(marks::rights_by_function, QString(c.byFunction));
        // A new form per case: the last one checks that pUserright keeps its initial ten blanks,
        // which a reused form would have lost.
        SampleForm f;
        f.initRights(c.args);
        EXPECT_EQ(f.pUserright, c.expected) << c.name;
    }
}

TEST(Stdforms, RefusedButtonsHideAtActivationAndStayHidden)
{
    FreshSettings fresh;
    core::setMark(marks::rights_check, "1");
    SampleForm f;
    // Set directly, without initRights, so that the test covers just the hiding. The fifth digit
    // is the '0' that refuses delbtn and prtsetup.
    f.pUserright = "1111011111";
    f.show();
    // Called by hand, so the result does not hang on the window system activating the form.
    f.applyRights();
    EXPECT_TRUE(f.delbtn->isHidden());
    EXPECT_FALSE(f.delbtn->isEnabled());
    EXPECT_TRUE(f.prtsetup->isHidden());
    EXPECT_FALSE(f.newbtn->isHidden());
    // Full rights afterwards do not bring the button back: applyRights takes buttons away and does
    // not show them again.
    f.pUserright = "1111111111";
    f.applyRights();
    EXPECT_TRUE(f.delbtn->isHidden());

    core::setMark(marks::rights_check, "0");
    SampleForm open;
    open.pUserright = "0000000000";
    open.show();
    open.applyRights();
    EXPECT_FALSE(open.delbtn->isHidden());
}

TEST(Stdforms, AdjustProgramRunsAndABrokenOneOnlyWarns)
{
    test::TempWorkdir wd;
    FreshSettings fresh(wd.path());
    // QFile creates the file but not its folder, so prg has to exist first.
    QDir(wd.path()).mkpath("prg");
    // An ASSERT inside the lambda leaves just the lambda, not the test. The file is closed when it
    // returns, so the program is complete on disk before a form reads it.
    auto write = [&](const QString& name, const QByteArray& body) {
        QFile file(wd.file("prg/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    };
    write("Scr_ctm.js", "ooKey.cmdmenu1.Left = 200; ooKey.memo.Visible = false;");
    write("Scr_broken.js", "ooKey.cmdmenu1.Top = 33;\nooKey.nothing.Left = 1;\n");
    write("Scr_unreadable.js", "ooKey.cmdmenu1.Top = ;\n");
    // Named in lower case by the form, in capitals on disk: the same program.
    write("Scr_password.js", "ooKey.cmdmenu1.Left = 120;");

    // Records the messages for the whole test, so the counts run on: one after the broken program,
    // two after the unreadable one.
    core::ScopedScriptedMessages messages;
    SampleForm ctm("ctm");
    ctm.start();
    EXPECT_EQ(ctm.findChild<QWidget*>("cmdmenu1")->x(), 200);
    EXPECT_TRUE(ctm.text2->isHidden());
    EXPECT_TRUE(messages->empty());

    SampleForm none("member"); // no program: nothing runs, nothing shown
    none.start();
    EXPECT_TRUE(messages->empty());

    SampleForm login("getpass");
    // Has to be set before start(); it replaces the name that would come from "getpass".
    login.pscrprg = "scr_password";
    login.start();
    EXPECT_EQ(login.findChild<QWidget*>("cmdmenu1")->x(), 120);
    EXPECT_TRUE(messages->empty());

    // A failing program names itself and says why it stopped.
    SampleForm broken("broken");
    broken.start();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
    const QStringList lines = messages->last().text.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "調整程式" + wd.file("prg/Scr_broken.js") + "有誤,請修正");
    EXPECT_TRUE(lines[1].startsWith("執行錯誤: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("line 2")) << lines[1].toStdString();
    EXPECT_EQ(broken.findChild<QWidget*>("cmdmenu1")->y(), 33); // changes before the error stay

    SampleForm unreadable("unreadable");
    unreadable.start();
    ASSERT_EQ(messages->shown().size(), 2u);
    // section from 1 takes all the text after the first line, so a reason of several lines would
    // pass as well.
    EXPECT_TRUE(messages->last().text.section('\n', 1).startsWith("語法錯誤: "))
        << messages->last().text.toStdString();
}

TEST(Stdforms, FunctionKeysReachToolbarAndFocusTargets)
{
    FreshSettings fresh;
    SampleForm f;
    f.show();
    // Keyboard focus needs an active window, and show() alone does not guarantee one.
    QApplication::setActiveWindow(&f);
    f.text2->setFocus();
    QTest::keyClick(f.text2, Qt::Key_F3);
    EXPECT_EQ(f.saves, 1);
    // F3 presses the button as a user would: while it is disabled the count stays at 1.
    f.savebtn->setEnabled(false);
    QTest::keyClick(f.text2, Qt::Key_F3);
    EXPECT_EQ(f.saves, 1);
    QTest::keyClick(f.text2, Qt::Key_F5); // F5: Form1.fgetkey1
    EXPECT_TRUE(f.findChild<QWidget*>("fgetkey1")->hasFocus() || f.text1->hasFocus());
    f.pfocus[0] = "Form1.nowhere"; // a path that names no control: nothing happens
    f.text2->setFocus();
    QTest::keyClick(f.text2, Qt::Key_F5);
    EXPECT_TRUE(f.text2->hasFocus());

    SampleForm bare; // no cmdmenu1 at all
    // This form does have its cmdmenu1; what is missing is a child with the name now in pcmdmenu,
    // and the key is then reported as not handled.
    bare.pcmdmenu = "Form1.cmdmenu9";
    EXPECT_FALSE(bare.handleFunctionKey(Qt::Key_F3));
}

TEST(Stdforms, PlacementAndShortcutMenu)
{
    FreshSettings fresh;
    // Unequal values show up a swap of the axes: _xleft3 becomes x and _xtop3 becomes y.
    globals()._xtop3 = 40;
    globals()._xleft3 = 70;
    SampleForm f;
    f.pxytype = 3;
    f.start();
    EXPECT_EQ(f.pos(), QPoint(70, 40));

    f.pshortcut[1] = "第二@cmd"; // the second entry alone does not show
    // The menu is a child of f as well, but is declared after it and so is deleted first, which
    // takes it off the form's list of children.
    std::unique_ptr<QMenu> menu(f.buildShortcutMenu(&f));
    EXPECT_EQ(menu->actions().size(), 4);
    f.pshortcut[0] = "說明@help";
    menu.reset(f.buildShortcutMenu(&f));
    ASSERT_EQ(menu->actions().size(), 7); // four, a separator, two entries
    EXPECT_EQ(menu->actions().at(0)->text(), QString("剪  下"));
    EXPECT_EQ(menu->actions().at(5)->text(), QString("說明"));

    // The language is read when a menu is built, so the same form gives English entries on the
    // next call.
    core::setMark(marks::english_ui, "!");
    menu.reset(f.buildShortcutMenu(&f));
    EXPECT_EQ(menu->actions().at(3)->text(), QString("Select all"));
}

TEST(Stdforms, EntryLogAndRegistryAnswer)
{
    FreshSettings fresh;
    QStringList logged;
    // The logger holds a reference to the local list, so it must be taken out before the test
    // returns.
    Stdforms::setEntryLogger(
        [&](const QString& caption, const QString& name) { logged << caption + "|" + name; });
    registerForm("samplepicker", [](QWidget* parent, const QVariantList& args) {
        auto* f = new SampleForm("samplepicker");
        // The flags are passed along because setParent(parent) alone would clear them and turn the
        // dialog into an embedded child.
        f->setParent(parent, f->windowFlags());
        f->start();
        f->pkeyvalue = args.value(0).toString() + "-picked";
        // Runs on the first turn of the event loop, once openForm is waiting, and closes the form
        // with its answer. With f as context, the call lapses if the form is gone.
        QTimer::singleShot(0, f, [f] { f->accept(); });
        return f;
    });
    EXPECT_EQ(openForm("samplepicker", {"A01"}).value_or("none"), QString("A01-picked"));
    {
        // A name no form is registered under shows the not-yet-open screen, which is
        // logged as every screen, and answers nothing.
        test::NotYetAvailableWatcher missing;
        EXPECT_FALSE(openForm("nosuchform").has_value());
        EXPECT_EQ(missing.shown, QStringList{"nosuchform"});
    }
    // Both entries end in Form1: the logged name is not the one the form is registered or
    // constructed under.
    EXPECT_EQ(logged, (QStringList{"樣本表單|Form1", "nosuchform|Form1"}));
    Stdforms::setEntryLogger({});
    unregisterForm("samplepicker");
}

TEST(Stdforms, Screenshots)
{
    FreshSettings fresh;
    SampleForm f;
    f.start();
    const int written = takeShots(&f, "sampleform");
    // Passes with or without a screenshot folder: no folder means no pictures, otherwise three are
    // expected.
    EXPECT_EQ(written, shotsFolder().isEmpty() ? 0 : 3);
}
