// The record toolbar on its own: button codes and sets, rights and settings, captions,
// the adjust window, the print hook, the edit refusal on an empty table, the log rows.
#include "core/oplog.h"
#include "framework/formregistry.h"
#include "framework/reportoutput.h"
#include "framework/settings_positions.h"
#include "input/adjustwindow.h"
#include "masters/possch_form.h"
#include "support/recorded_form.h"
#include "toolbar_fixture.h"

#include <QTimer>
#include <optional>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

// Enabled state of 新增 查詢 修改 刪除 存檔 還原 列印 調整 離開, as '1'/'0'.
QString states(const Cmdmenu& m)
{
    // Each character stands for one button by position, so the strings compare directly: 111100111
    // is browsing, with save and undo off, and 000011000 is editing, with just those two on.
    QString s;
    for (const QToolButton* b : {m.newbtn, m.seabtn, m.editbtn, m.delbtn, m.savebtn, m.abortbtn,
                                 m.prnbtn, m.showbtn, m.closebtn})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString navStates(const Fpointer& p)
{
    QString s;
    for (const QToolButton* b : {p.topbtn, p.backbtn, p.nextbtn, p.endbtn, p.browbtn})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

TEST(Cmdmenu, CodesSwitchTheirButtonsOnly)
{
    ToolbarStore store;
    ShiftForm f(*store.conn);
    Cmdmenu& m = *f.cmd;
    EXPECT_EQ(states(m), QStringLiteral("111100111")); // the browse set at start

    // Each row presets the nine buttons from `before`, applies the codes and compares with
    // `after`. The first character of a code picks the button and the second switches it: '0' is
    // off, and the 'x' in "3x" counts as on. ALL brings the browse set, and the N0 that follows it
    // does not take 新增 away.
    struct Case {
        QStringList codes;
        const char* before;
        const char* after;
    } cases[] = {
        {{"N0", "S0", "E0", "D0", "C0", "I1", "A1", "P0"}, "111100111", "000011000"},
        {{"1", "20", "3x"}, "000000000", "001000000"}, // short codes are skipped
        {{"50", "61"}, "111111111", "111101111"},
        {{"P0"}, "111111111", "111111001"}, // print and adjust together
        {{"80"}, "111111111", "111111110"},
        {{"ALL", "N0"}, "000000000", "111100111"},
        {{"i1", "a1"}, "000000000", "000011000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(' ').toStdString());
        const QString before = QLatin1String(c.before);
        const QToolButton* all[] = {m.newbtn,   m.seabtn, m.editbtn, m.delbtn,  m.savebtn,
                                    m.abortbtn, m.prnbtn, m.showbtn, m.closebtn};
        // Setting all nine by hand keeps a row free of what the previous one left behind.
        for (int i = 0; i < 9; ++i)
            const_cast<QToolButton*>(all[i])->setEnabled(before.at(i) == '1');
        m.onoffcmd(c.codes);
        EXPECT_EQ(states(m), QLatin1String(c.after));
    }
}

TEST(Cmdmenu, NavigatorCodesAlsoEnableTheBrowseButton)
{
    ToolbarStore store;
    ShiftForm f(*store.conn);
    // The letters pick other buttons here than in onoffcmd: N is next, not 新增, and E is last, not
    // 修改. A code that turns a button on turns the browse button on too, and later off codes leave
    // it on: T1, B1, N0, E0 from all off gives 11001. Off codes alone do not turn it on.
    struct Case {
        QStringList codes;
        const char* after; // 首筆 上筆 下筆 尾筆 瀏灠, from all off
    } cases[] = {
        {{"T1", "B1", "N0", "E0"}, "11001"},
        {{"30", "40"}, "00000"},
        {{"4"}, "00000"},
        {{"ALL"}, "11111"},
        {{"e1"}, "00011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(' ').toStdString());
        f.nav->setAllEnabled(false);
        f.cmd->onoffpor(c.codes);
        EXPECT_EQ(navStates(*f.nav), QLatin1String(c.after));
    }
}

// With rights_check '1' each refused position hides its own button, and the button stays
// hidden when a button set enables it again; rights_check '0' hides nothing.
TEST(Cmdmenu, RefusedRightsHideTheirButtonsForGood)
{
    // Rights are read by position: the second character belongs to 新增, the third to 查詢, then 修改,
    // 刪除, 列印 and 調整. A '0' there refuses; a blank does not, as the row of spaces shows.
    struct Case {
        char check;
        const char* rights;
        const char* hidden; // by button name, "" none
    } cases[] = {
        {'1', "1011111111", "newbtn"},  {'1', "1101111111", "seabtn"},
        {'1', "1110111111", "editbtn"}, {'1', "1111011111", "delbtn"},
        {'1', "1111101111", "prnbtn"},  {'1', "1111110111", "showbtn"},
        {'0', "1000000111", ""},        {'1', "          ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + " check " + c.check);
        ToolbarStore store;
        // Mark positions count from 1 and QString indexes from 0, hence the minus one.
        core::globals()._xsysmark[marks::rights_check.pos - 1] = QLatin1Char(c.check);
        core::ScopedScriptedMessages msgs;
        ShiftForm f(*store.conn);
        f.pUserright = QLatin1String(c.rights);
        ASSERT_TRUE(showAndActivate(f));
        click(f.cmd->seabtn->isVisible() ? f.cmd->seabtn : f.cmd->newbtn); // a browse set again
        for (QToolButton* b : f.cmd->findChildren<QToolButton*>()) {
            const bool refused = b->objectName() == QLatin1String(c.hidden);
            EXPECT_EQ(b->isVisible(), !refused) << b->objectName().toStdString();
            if (refused) {
                EXPECT_FALSE(b->isEnabled());
            }
        }
    }
}

TEST(Cmdmenu, AdjustButtonsOffHidesAdjustWhateverTheRights)
{
    ToolbarStore store;
    core::globals()._xsysmark[marks::adjust_buttons_off.pos - 1] = QLatin1Char('1');
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_FALSE(f.cmd->showbtn->isVisible());
    // The browse set turns 調整 on (the eighth character of 111100111), so this call checks that the
    // hiding outlasts it.
    f.cmd->browseSet();
    EXPECT_FALSE(f.cmd->showbtn->isVisible());
    EXPECT_FALSE(f.cmd->showbtn->isEnabled());
}

TEST(Cmdmenu, CaptionsCarryTheirAccessKeysInBothLanguages)
{
    struct Case {
        char english;
        std::vector<const char*> captions; // 新增 查詢 修改 刪除 存檔 還原 列印 調整 離開
    } cases[] = {
        {'0',
         {"新增(&A)", "查詢(&R)", "修改(&E)", "刪除(&D)", "存檔(&S)", "還原(&U)", "列印(&P)",
          "調整(&O)", "離開(&C)"}},
        {'!',
         {" New(&A)", "Read(&R)", "Edit(&E)", " Del(&D)", "Save(&S)", "Undo(&U)", "Print(&P)",
          "Modi(&O)", "Quit(&C)"}},
    };
    for (const Case& c : cases) {
        ToolbarStore store;
        // '!' in this mark selects English, '0' Chinese. The captions are compared right after
        // construction, so the mark has to be set before the form is built.
        core::globals()._xsysmark0[marks::english_ui.pos - 1] = QLatin1Char(c.english);
        ShiftForm f(*store.conn);
        const QToolButton* all[] = {f.cmd->newbtn, f.cmd->seabtn,  f.cmd->editbtn,
                                    f.cmd->delbtn, f.cmd->savebtn, f.cmd->abortbtn,
                                    f.cmd->prnbtn, f.cmd->showbtn, f.cmd->closebtn};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(all[i]->text(), QString::fromUtf8(c.captions[size_t(i)]));
        // Qt makes an Alt shortcut out of the letter after '&', so both languages must keep the
        // same letter in the caption for Alt+S to go on working.
        EXPECT_EQ(f.cmd->savebtn->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
        EXPECT_EQ(f.cmd->abortbtn->toolTip(),
                  c.english == '!' ? QStringLiteral("abort data") : QStringLiteral("放棄"));
    }
}

// 調整 opens the form's own adjust window, or the standard one told the program's name;
// with neither installed it says so.
TEST(Cmdmenu, AdjustOpensTheFormsWindowOrTheStandardOne)
{
    struct Case {
        const char* what;
        const char* pscrprg;
        bool ownExists;
        bool standardExists;
        const char* opened; // "": none
        const char* argument;
    } cases[] = {
        {"own window", "", true, true, "Scr_possch", ""},
        {"no own window", "", false, true, "scr_stdadj", "Scr_possch"},
        // The standard window is given the program the form runs, which pscrprg names.
        {"named adjust window", "Scr_shifts", false, true, "scr_stdadj", "Scr_shifts"},
        {"no window at all", "", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolbarStore store;
        core::ScopedScriptedMessages msgs;
        QStringList opened;
        QVariantList args;
        const auto stand = [&](const QString& name) {
            return [&, name](QWidget* parent, const QVariantList& a) -> Stdforms* {
                opened << name;
                args = a;
                auto* w = new Stdforms(name, parent);
                QTimer::singleShot(0, w, [w] { w->close(); });
                return w;
            };
        };
        // The shift form's own adjust window is the program's, as the shift master registers
        // it, left by its Esc key; the standard one is a stand-in that records its argument.
        std::optional<RecordedForm> own;
        if (c.ownExists) {
            masters::registerShiftForms();
            own.emplace(QStringLiteral("Scr_possch"));
        }
        if (c.standardExists)
            registerForm(QStringLiteral("scr_stdadj"), stand(QStringLiteral("scr_stdadj")));
        setOpenObserver([](Stdforms& w) {
            if (!qobject_cast<input::AdjustWindow*>(&w))
                return;
            QTimer::singleShot(0, &w, [&w] {
                QTest::keyClick(&w, Qt::Key_Escape);
                if (w.isVisible())
                    w.reject();
            });
        });
        ShiftForm f(*store.conn);
        f.pscrprg = QLatin1String(c.pscrprg);
        ASSERT_TRUE(showAndActivate(f));
        click(f.cmd->showbtn);
        setOpenObserver({});
        if (own) {
            for (const QVariantList& a : own->calls) {
                opened << QStringLiteral("Scr_possch");
                args = a;
            }
            own.reset();
        }
        unregisterForm(QStringLiteral("Scr_possch"));
        unregisterForm(QStringLiteral("scr_stdadj"));
        if (*c.opened) {
            EXPECT_EQ(opened, QStringList{QLatin1String(c.opened)});
            EXPECT_TRUE(msgs->empty());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(msgs->shown().size(), 1u);
            EXPECT_EQ(msgs->last().kind, core::MessageKind::Info);
            EXPECT_EQ(msgs->last().text, QStringLiteral("此畫面沒有調整視窗"));
        }
        if (*c.argument) {
            EXPECT_EQ(args, QVariantList{QLatin1String(c.argument)});
        } else {
            EXPECT_TRUE(args.isEmpty());
        }
    }
}

class RecordingOutput : public ReportOutput {
public:
    int output(const ReportRequest&) override { return 0; }
    bool setupPrinter(QWidget*) override { return false; }
    // Runs inside the click on 列印, which is the one moment the busy toolbar can be seen: by the
    // time click() returns the buttons are back.
    void printForm(Stdforms& form) override
    {
        forms << form.formName();
        // The toolbar is busy while the report runs.
        auto* m = form.findChild<Cmdmenu*>();
        busyWhilePrinting = m && states(*m) == QStringLiteral("000000000");
    }
    QStringList forms;
    bool busyWhilePrinting = false;
};

TEST(Cmdmenu, PrintHandsTheFormToTheReportOutputAndQueryOnlyChangesState)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    // Without an output only the state changes.
    f.setPcondflag(kEditing);
    click(f.cmd->prnbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);

    RecordingOutput out;
    // Declared after `out`, so it is destroyed first and the output is uninstalled while `out`
    // still exists.
    ScopedReportOutput installed(&out);
    f.pupdmode = true;
    click(f.cmd->prnbtn);
    EXPECT_EQ(out.forms, QStringList{QStringLiteral("possch")});
    EXPECT_TRUE(out.busyWhilePrinting);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("111100111"));
    EXPECT_FALSE(f.pupdmode);
    EXPECT_EQ(f.pnowpos, 1);

    click(f.cmd->seabtn);
    EXPECT_EQ(out.forms.size(), 1);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("111100111"));
}

TEST(Cmdmenu, EditIsRefusedWhileTheNamedTableIsEmpty)
{
    ToolbarStore store;
    core::ScopedScriptedMessages msgs;
    ShiftForm f(*store.conn);
    f.peoffile = QStringLiteral("possch");
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->editbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("無資料可修改，請點選新增功能"));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("111100111"));

    // The shift goes straight into the table and the form is not told, so the next click passes
    // only if the table is looked at afresh.
    store.addShift("S1", "早班");
    click(f.cmd->editbtn);
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(states(*f.cmd), QStringLiteral("000011000"));
    EXPECT_EQ(navStates(*f.nav), QStringLiteral("00000"));
}

// 還原 and 離開 write their log rows (離開 only when the log table is there).
TEST(Cmdmenu, UndoAndCloseAreLogged)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    core::globals()._xsysmark[marks::oplog_on.pos - 1] = QLatin1Char('1');
    core::crtkvlog(*store.conn);
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    // 修改 comes first because 還原 is off while browsing, and 還原 comes before 離開 because 離開 is off
    // while editing.
    click(f.cmd->editbtn);
    click(f.cmd->abortbtn);
    click(f.cmd->closebtn);
    EXPECT_FALSE(f.isVisible());
    // Sorting by name makes the order fixed, and plain ASCII sorts before the Chinese text. 離開
    // logs its button name, 還原 logs 放棄.
    EXPECT_EQ(store.column("SELECT cmdname FROM syskvlog ORDER BY cmdname"),
              (std::vector<std::string>{"closebtn", "放棄"}));
    EXPECT_EQ(store.column("SELECT DISTINCT tradeno FROM syskvlog"),
              (std::vector<std::string>{"S1"}));
    EXPECT_EQ(store.column("SELECT DISTINCT sysname FROM syskvlog"),
              (std::vector<std::string>{"班別資料維護"}));
}

TEST(Cmdmenu, CloseWithoutTheLogTableStillCloses)
{
    ToolbarStore store;
    core::globals()._xsysmark[marks::oplog_on.pos - 1] = QLatin1Char('1');
    ShiftForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.cmd->closebtn);
    EXPECT_FALSE(f.isVisible());
    // The log switch is on, yet closing must leave the store without the table instead of creating
    // it.
    EXPECT_FALSE(store.conn->tableExists("syskvlog"));
}

// The note under a failed save says why: the row another workstation changed, or that the
// shared store cannot be reached; nothing for other failures.
TEST(Cmdmenu, SaveFailureNoteNamesAnUnreachableStore)
{
    using Kind = db::DbError::Kind;
    struct Case {
        Kind kind;
        char english;
        const char* note;
    } cases[] = {
        {Kind::Connection, '0', "無法連線到共用資料庫,請確認伺服器與網路後再試"},
        {Kind::Connection, '!',
         "The shared store cannot be reached; check the server and the network, then try again"},
        {Kind::Conflict, '!', "Changed or deleted at another workstation: possch schno='S1'"},
        {Kind::Other, '0', ""},
    };
    ToolbarStore store; // the settings the language is read from
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        core::globals()._xsysmark0[marks::english_ui.pos - 1] = QLatin1Char(c.english);
        const std::string what = c.kind == Kind::Conflict
                                     ? "update conflict in possch: the row schno='S1' was changed"
                                     : "the shared store is not reachable: no connection";
        EXPECT_EQ(conflictNote(db::DbError(c.kind, what)), QString::fromUtf8(c.note));
    }
}

} // namespace

namespace {

// A form that declares its key rules: the toolbar's own save refuses a blank key, its own
// search opens the declared window and shows the record answered, and every action is
// told to the form.
TEST(Cmdmenu, DeclaredKeyRulesDriveTheDefaultSaveAndSearch)
{
    ToolbarStore store;
    store.addShift("S1", "早班");
    store.addShift("S2", "晚班");
    core::ScopedScriptedMessages msgs;
    static constexpr text::Message blankShift{"S班別代號不可空白", "SThe shift number is blank"};
    QVariantList searchArgs;
    registerForm(QStringLiteral("findshift"),
                 [&searchArgs](QWidget* parent, const QVariantList& args) {
                     searchArgs = args;
                     return new Stdforms(QStringLiteral("findshift"), parent);
                 });
    QString answer = QStringLiteral("S2        ");
    setOpenObserver([&answer](Stdforms& opened) {
        QTimer::singleShot(0, &opened, [&opened, &answer] {
            opened.pkeyvalue = answer;
            opened.accept();
        });
    });
    ShiftForm f(*store.conn);
    f.declareViews({.master = QStringLiteral("possch"),
                    .key = QStringLiteral("schno"),
                    .blankKey = blankShift,
                    .search = QStringLiteral("findshift"),
                    .searchArgument = QStringLiteral("   ")});
    int done = 0;
    QObject::connect(f.cmd, &Cmdmenu::actionDone, [&done] { ++done; });
    ASSERT_TRUE(showAndActivate(f));

    // 查詢: the declared window with its argument; the record of the key it answers.
    click(f.cmd->seabtn);
    EXPECT_EQ(searchArgs, QVariantList{QStringLiteral("   ")});
    EXPECT_EQ(f.name->text(), QStringLiteral("晚班"));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    // A key no record has: the first record.
    answer = QStringLiteral("S9");
    click(f.cmd->seabtn);
    EXPECT_EQ(f.name->text(), QStringLiteral("早班"));
    // A blank answer changes nothing.
    click(f.nav->endbtn);
    answer = QStringLiteral("   ");
    click(f.cmd->seabtn);
    EXPECT_EQ(f.name->text(), QStringLiteral("晚班"));
    EXPECT_EQ(done, 3);

    // 存檔 with a blank key: refused with the form's message, nothing stored, still adding.
    click(f.cmd->newbtn);
    typeInto(f.name, QStringLiteral("中班"));
    const std::size_t before = msgs->shown().size();
    click(f.cmd->savebtn);
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_EQ(msgs->last().text, QStringLiteral("班別代號不可空白"));
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_EQ(store.column("SELECT count(*) FROM possch"), std::vector<std::string>{"2"});
    // With its key it is stored.
    typeInto(f.key, QStringLiteral("S3"));
    click(f.cmd->savebtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store.column("SELECT schname FROM possch WHERE schno = 'S3'"),
              std::vector<std::string>{"中班"});
    EXPECT_EQ(done, 6) << "新增 and the two saves";

    setOpenObserver({});
    unregisterForm(QStringLiteral("findshift"));
}

} // namespace
