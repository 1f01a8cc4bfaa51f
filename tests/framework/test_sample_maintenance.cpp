// The member and phrase-group screens driven end to end through their widgets: typing,
// pickers, the record toolbar, the navigator, function keys, rights and adjust programs,
// over a real store.
#include "framework/screenshots.h"
#include "sample_maintenance_form.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
namespace marks = core::marks;

namespace {

bool focusIs(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }, 2000);
}

// Double-clicks the row of the first grid of a picker whose first column reads `key`.
bool pickInGrid(QWidget& picker, const QString& key)
{
    auto* grid = picker.findChild<QTableView*>();
    if (!grid || !QTest::qWaitForWindowExposed(&picker, 2000))
        return false;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex at = m->index(r, 0);
        if (m->data(at).toString().trimmed() != key)
            continue;
        grid->scrollTo(at);
        const QPoint centre = grid->visualRect(at).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        return true;
    }
    return false;
}

// Answers every screen opened by name by double-clicking the row `pick` in its grid; a
// screen still open after a while is closed, so no test can hang on it.
struct PickerDriver {
    PickerDriver()
    {
        setOpenObserver([this](Stdforms& opened) {
            opens.append(opened.formName());
            QTimer::singleShot(3000, &opened, [&opened] { opened.reject(); });
            QTimer::singleShot(0, &opened, [this, &opened] {
                if (!pickInGrid(opened, pick))
                    opened.reject();
            });
        });
    }
    ~PickerDriver() { setOpenObserver({}); }
    QString pick;
    QStringList opens;
};

class SampleMaintenance : public ::testing::Test {
protected:
    void SetUp() override { prepare(db::Engine::Sqlite); }
    void TearDown() override
    {
        unregisterMemberPickers();
        unregisterForm(QStringLiteral("seekphra"));
    }

    void prepare(db::Engine engine)
    {
        store = std::make_unique<ToolbarStore>(engine);
        // The start-up always runs the screens in touch mode.
        core::globals()._xtouchmode = QStringLiteral("!");
        registerMemberPickers();
        registerPhrasePicker();
        addStaff("S01", "李業務");
        addStaff("S02", "周業務");
    }

    void addMember(const std::string& no, const std::string& name, const std::string& tel = {})
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, tel1) VALUES (?, ?, ?)",
                          {no, name, tel});
    }
    void addStaff(const std::string& no, const std::string& name)
    {
        store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES (?, ?)", {no, name});
    }
    // The stored member as "no|name|tel|staff|remark", or empty when there is none.
    std::string member(const std::string& no) const
    {
        auto rows = store->conn->query(
            "SELECT ctmno, ctmname, tel1, salesno, rem FROM ctm WHERE ctmno = ?", {no});
        std::string out;
        while (rows->next()) {
            if (!out.empty())
                out += "\n";
            for (int i = 0; i < 5; ++i)
                out += (i ? "|" : "") + db::asText(rows->value(i));
        }
        return out;
    }
    std::size_t members() const { return store->column("SELECT ctmno FROM ctm").size(); }

    std::unique_ptr<ToolbarStore> store;
    core::ScopedScriptedMessages msgs;
};

// Types into the focused box and moves on with Enter, as a user does.
void typeAndEnter(QWidget* box, const QString& text)
{
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Clicks into a box and types at its end.
void clickAndType(QWidget* box, const QString& text)
{
    QWidget* target = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        target = area->viewport();
    QTest::mouseClick(target, Qt::LeftButton);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->end(false);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->moveCursor(QTextCursor::End);
    typeText(box, text);
}

class SampleMaintenanceOnEngines : public SampleMaintenance,
                                   public ::testing::WithParamInterface<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        prepare(GetParam());
    }
};

} // namespace

// --- the member screen -------------------------------------------------------------------

// A member typed field by field (Enter moving on), its staff member picked from the
// picker after a code that is not on file was refused, a phrase appended to the remark,
// and the whole saved with the toolbar.
TEST_P(SampleMaintenanceOnEngines, MemberTypedPickedAndSavedWithTheToolbar)
{
    addMember("M001", "王小明");
    store->addGroup("備註片語");
    store->addPhrase("備註片語", 1, "喜歡靠窗座位");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    PickerDriver picker;

    click(f.cmd->newbtn);
    ASSERT_EQ(f.pcondflag(), kAdding);
    ASSERT_TRUE(focusIs(f.key->text1()));
    typeAndEnter(f.key->text1(), QStringLiteral("M100"));
    ASSERT_TRUE(focusIs(f.name->text1()));
    typeAndEnter(f.name->text1(), QStringLiteral("陳美玲"));
    ASSERT_TRUE(focusIs(f.tel));
    typeAndEnter(f.tel, QStringLiteral("0912-345678"));
    ASSERT_TRUE(focusIs(f.sales->text1()));
    typeAndEnter(f.sales->text1(), QStringLiteral("S99"));
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    EXPECT_EQ(f.sales->text(), QString()) << "a refused code is cleared in touch mode";
    ASSERT_TRUE(focusIs(f.sales->text1()));

    picker.pick = QStringLiteral("S02");
    QTest::keyClick(f.sales->text1(), Qt::Key_F2);
    EXPECT_EQ(picker.opens, QStringList{QStringLiteral("seeksales")});
    EXPECT_EQ(f.sales->text(), QStringLiteral("S02"));
    EXPECT_EQ(f.salesName->text(), QStringLiteral("周業務"));
    ASSERT_TRUE(focusIs(f.sales->text1()));
    QTest::keyClick(f.sales->text1(), Qt::Key_Return);
    ASSERT_TRUE(focusIs(f.rem));

    typeText(f.rem, QStringLiteral("週末來店,"));
    picker.pick = QStringLiteral("喜歡靠窗座位");
    const QPoint inside = f.rem->viewport()->rect().center();
    QTest::mouseDClick(f.rem->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(picker.opens.last(), QStringLiteral("seekphra"));
    EXPECT_EQ(f.rem->text(), QStringLiteral("週末來店,喜歡靠窗座位"));

    click(f.cmd->savebtn);
    EXPECT_EQ(msgs->shown().size(), 1u) << msgs->last().text.toStdString();
    EXPECT_TRUE(f.cmd->lastSaveOk());
    EXPECT_EQ(member("M100"), "M100|陳美玲|0912-345678|S02|週末來店,喜歡靠窗座位");
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_FALSE(f.pnewflag);
    EXPECT_EQ(f.key->text(), QStringLiteral("M100"));
    EXPECT_TRUE(f.name->text1()->isReadOnly());
    for (QToolButton* b : {f.nav->topbtn, f.nav->backbtn, f.nav->nextbtn, f.nav->endbtn,
                           f.cmd->newbtn, f.cmd->closebtn})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(f.cmd->savebtn->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleMaintenanceOnEngines,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

// A code that is already on file is no new member, whether it was typed or picked from
// the picker, and however the field is left: nothing is stored twice.
TEST_F(SampleMaintenance, ExistingMainKeyIsRefusedTypedOrPicked)
{
    addMember("M001", "王小明");
    addMember("M002", "林大同");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    PickerDriver picker;
    picker.pick = QStringLiteral("M002");

    enum Leave { Enter, SaveButton, F3 };
    struct Case {
        const char* name;
        bool picked;
        Leave leave;
    };
    const Case cases[] = {
        {"typed, Enter", false, Enter},     {"typed, 存檔", false, SaveButton},
        {"typed, F3", false, F3},           {"picked, Enter", true, Enter},
        {"picked, 存檔", true, SaveButton}, {"picked, F3", true, F3},
    };
    click(f.cmd->newbtn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = msgs->shown().size();
        QLineEdit* box = f.key->text1();
        ASSERT_TRUE(focusIs(box));
        if (c.picked) {
            QTest::mouseDClick(box, Qt::LeftButton);
            EXPECT_EQ(box->text(), QStringLiteral("M002"));
            ASSERT_TRUE(focusIs(box));
        } else {
            typeText(box, QStringLiteral("M002"));
        }
        switch (c.leave) {
        case Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case SaveButton:
            click(f.cmd->savebtn);
            break;
        case F3:
            QTest::keyClick(box, Qt::Key_F3);
            break;
        }
        ASSERT_EQ(msgs->shown().size(), before + 1);
        EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
        EXPECT_EQ(box->text(), QString());
        EXPECT_TRUE(focusIs(box));
        EXPECT_EQ(f.pcondflag(), kAdding);
        EXPECT_EQ(store->column("SELECT ctmno FROM ctm WHERE ctmno = 'M002'").size(), 1u);
    }
    // A blank code is no member either.
    click(f.cmd->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("會員代號不可空白"));
    EXPECT_EQ(members(), 2u);
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
}

// 修改 puts the typing where it can go; a save writes only the member on screen (another
// member of the same name keeps its phone); 還原 brings back what is stored, and a new
// member undone leaves nothing behind.
TEST_F(SampleMaintenance, EditSaveAndUndo)
{
    addMember("M001", "王小明", "02-1111");
    addMember("M002", "王小明", "02-1111");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    click(f.nav->nextbtn);
    ASSERT_EQ(f.key->text(), QStringLiteral("M002"));

    click(f.cmd->editbtn);
    ASSERT_EQ(f.pcondflag(), kEditing);
    EXPECT_TRUE(f.key->text1()->isReadOnly());
    EXPECT_TRUE(focusIs(f.name->text1())) << "the first box that takes typing";
    clickAndType(f.tel, QStringLiteral("-9"));
    clickAndType(f.rem, QStringLiteral("改過電話"));
    click(f.cmd->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(member("M002"), "M002|王小明|02-1111-9||改過電話");
    EXPECT_EQ(member("M001"), "M001|王小明|02-1111||");
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.key->text(), QStringLiteral("M002"));

    click(f.cmd->editbtn);
    clickAndType(f.name->text1(), QStringLiteral("二"));
    clickAndType(f.sales->text1(), QStringLiteral("S01"));
    EXPECT_EQ(f.salesName->text(), QStringLiteral("李業務"));
    click(f.cmd->abortbtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.key->text(), QStringLiteral("M002"));
    EXPECT_EQ(f.name->text(), QStringLiteral("王小明"));
    EXPECT_EQ(f.sales->text(), QString());
    EXPECT_EQ(f.salesName->text(), QString());
    EXPECT_EQ(member("M002"), "M002|王小明|02-1111-9||改過電話");

    // A staff code that is not on file, still in its box, is no obstacle to the undo.
    click(f.nav->topbtn);
    click(f.cmd->newbtn);
    typeAndEnter(f.key->text1(), QStringLiteral("M009"));
    typeAndEnter(f.name->text1(), QStringLiteral("新會員"));
    clickAndType(f.sales->text1(), QStringLiteral("S77"));
    click(f.cmd->abortbtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(members(), 2u);
    EXPECT_EQ(f.key->text(), QStringLiteral("M002")) << "the last member is shown";
    EXPECT_TRUE(focusIs(f.key->text1()));
    for (QToolButton* b : {f.nav->topbtn, f.nav->nextbtn, f.cmd->editbtn})
        EXPECT_TRUE(b->isEnabled());
}

// The navigator walks the members in code order, the screen following, with its messages
// at both ends.
TEST_F(SampleMaintenance, NavigatorWalksTheMembersWithItsEndMessages)
{
    addMember("M003", "張三");
    addMember("M001", "王小明");
    addMember("M002", "林大同");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.key->text(), QStringLiteral("M001"));

    struct Step {
        QToolButton* Fpointer::*button;
        const char* key;
        const char* name;
        const char* message; // "" for none
        bool topOn;
        bool endOn;
    };
    const Step steps[] = {
        {&Fpointer::backbtn, "M001", "王小明", "已最上一筆", false, true},
        {&Fpointer::nextbtn, "M002", "林大同", "", true, true},
        {&Fpointer::nextbtn, "M003", "張三", "", true, true},
        {&Fpointer::nextbtn, "M003", "張三", "已最後一筆", true, false},
        {&Fpointer::topbtn, "M001", "王小明", "", false, true},
        {&Fpointer::endbtn, "M003", "張三", "", true, false},
        {&Fpointer::backbtn, "M002", "林大同", "", true, true},
    };
    int bells = 0;
    QObject::connect(f.nav, &Fpointer::bellRang, [&bells] { ++bells; });
    int expectedBells = 0;
    for (const Step& s : steps) {
        QToolButton* b = f.nav->*s.button;
        SCOPED_TRACE(b->objectName().toStdString() + " -> " + s.key);
        const std::size_t before = msgs->shown().size();
        ASSERT_TRUE(b->isEnabled());
        click(b);
        EXPECT_EQ(f.key->text(), QString::fromUtf8(s.key));
        EXPECT_EQ(f.name->text(), QString::fromUtf8(s.name));
        if (*s.message) {
            ++expectedBells;
            ASSERT_EQ(msgs->shown().size(), before + 1);
            EXPECT_EQ(msgs->last().text, QString::fromUtf8(s.message));
        } else {
            EXPECT_EQ(msgs->shown().size(), before);
        }
        EXPECT_EQ(bells, expectedBells);
        EXPECT_EQ(f.nav->topbtn->isEnabled(), s.topOn);
        EXPECT_EQ(f.nav->backbtn->isEnabled(), s.topOn);
        EXPECT_EQ(f.nav->nextbtn->isEnabled(), s.endOn);
        EXPECT_EQ(f.nav->endbtn->isEnabled(), s.endOn);
    }
    // While a member is being edited the navigator is out of reach.
    click(f.cmd->editbtn);
    for (QToolButton* b :
         {f.nav->topbtn, f.nav->backbtn, f.nav->nextbtn, f.nav->endbtn, f.nav->browbtn})
        EXPECT_FALSE(b->isEnabled());
    pressAccessKey(f, Qt::Key_I);
    EXPECT_EQ(f.key->text(), QStringLiteral("M002"));
}

// Every box takes the focus and typing exactly while the form adds (the member code) or
// adds and edits (the others); a click into a closed box does not enter it.
TEST_F(SampleMaintenance, EveryControlFollowsTheFormState)
{
    addMember("M001", "王小明");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    struct Box {
        const char* name;
        QWidget* widget;
        bool mainKey;
    };
    // The staff code last: a code typed there is checked as the focus leaves it.
    const Box boxes[] = {{"member code", f.key->text1(), true},
                         {"name", f.name->text1(), false},
                         {"phone", f.tel, false},
                         {"remark", f.rem, false},
                         {"staff code", f.sales->text1(), false}};
    const auto textOf = [](QWidget* w) {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return l->text();
        return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
    };
    const auto readOnly = [](QWidget* w) {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return l->isReadOnly();
        return qobject_cast<QPlainTextEdit*>(w)->isReadOnly();
    };
    struct State {
        const char* name;
        QToolButton* enter; // nullptr: browsing as opened
        int state;
    };
    const State states[] = {{"browsing", nullptr, kBrowsing},
                            {"adding", f.cmd->newbtn, kAdding},
                            {"editing", f.cmd->editbtn, kEditing}};
    for (const State& s : states) {
        if (s.enter)
            click(s.enter);
        ASSERT_EQ(f.pcondflag(), s.state);
        for (const Box& b : boxes) {
            SCOPED_TRACE(std::string(s.name) + ", " + b.name);
            const bool open = s.state == kAdding || (s.state == kEditing && !b.mainKey);
            EXPECT_EQ(readOnly(b.widget), !open);
            EXPECT_EQ(b.widget->focusPolicy() != Qt::NoFocus, open);
            const QString before = textOf(b.widget);
            clickAndType(b.widget, QStringLiteral("7"));
            EXPECT_EQ(b.widget->hasFocus(), open);
            EXPECT_EQ(textOf(b.widget), open ? before + QStringLiteral("7") : before);
        }
        if (s.enter)
            click(f.cmd->abortbtn);
        EXPECT_EQ(f.pcondflag(), kBrowsing);
    }
    EXPECT_EQ(member("M001"), "M001|王小明|||");
}

// F3 presses 存檔 and F4 還原 from inside every kind of box; a code refused by its check
// stops the save. F5 and F7 reach the member code and the name.
TEST_F(SampleMaintenance, FunctionKeysSaveAndUndoFromEveryBox)
{
    addMember("M001", "王小明");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    struct Case {
        const char* member;
        QWidget* box;
        const char* typed;
        const char* refusal; // "" when the save goes through
    };
    const Case cases[] = {
        {"N01", f.name->text1(), "甲", ""},
        {"N02", f.tel, "02-5555", ""},
        {"N03", f.rem, "備註", ""},
        {"N04", f.sales->text1(), "S01", ""},
        {"N05", f.sales->text1(), "S99", "此資料不在檔內"},
        {"N06", f.key->text1(), "M001", "此編號已存在檔內"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        click(f.cmd->newbtn);
        ASSERT_TRUE(focusIs(f.key->text1()));
        if (c.box != f.key->text1())
            typeText(f.key->text1(), QString::fromUtf8(c.member));
        clickAndType(c.box, QString::fromUtf8(c.typed));
        ASSERT_TRUE(c.box->hasFocus());
        QTest::keyClick(c.box, Qt::Key_F3);
        if (*c.refusal) {
            ASSERT_FALSE(msgs->empty());
            EXPECT_EQ(msgs->last().text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(f.pcondflag(), kAdding);
            EXPECT_EQ(member(c.member), "");
            QTest::keyClick(c.box, Qt::Key_F4);
        } else {
            EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
            EXPECT_FALSE(member(c.member).empty());
        }
        EXPECT_EQ(f.pcondflag(), kBrowsing);
    }
    EXPECT_EQ(members(), 5u);

    // F4 from inside the remark drops what was typed; F5 and F7 move the focus.
    click(f.nav->topbtn);
    click(f.cmd->editbtn);
    clickAndType(f.rem, QStringLiteral("不要了"));
    QTest::keyClick(f.rem, Qt::Key_F7);
    EXPECT_TRUE(focusIs(f.name->text1()));
    typeText(f.name->text1(), QStringLiteral("X"));
    QTest::keyClick(f.name->text1(), Qt::Key_F4);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.name->text(), QStringLiteral("王小明"));
    EXPECT_EQ(f.rem->text(), QString());
    EXPECT_EQ(member("M001"), "M001|王小明|||");
    click(f.cmd->newbtn);
    clickAndType(f.tel, QStringLiteral("1"));
    QTest::keyClick(f.tel, Qt::Key_F5);
    EXPECT_TRUE(focusIs(f.key->text1()));
    QTest::keyClick(f.key->text1(), Qt::Key_F4);

    // While browsing F3 finds 存檔 switched off and does nothing.
    const std::size_t shown = msgs->shown().size();
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(msgs->shown().size(), shown);
    EXPECT_EQ(members(), 5u);
}

// A refused 刪除 is hidden when the screen is first shown and stays hidden through every
// later button set and activation; its access key does nothing. A screen opened without
// a rights entry has every right.
TEST_F(SampleMaintenance, RefusedDeleteIsHiddenFromTheFirstActivationOn)
{
    addMember("M001", "王小明");
    core::setMark(marks::rights_check, QStringLiteral("1"));
    core::globals()._xur.set(1, 1, QStringLiteral("1111011111"));
    struct Case {
        QVariantList args;
        const char* rights;
        bool deleteShown;
    };
    const Case cases[] = {{{26, 1}, "1111011111", false}, {{}, "1111111111", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        MemberForm f(*store->conn, c.args);
        EXPECT_EQ(f.pUserright, QString::fromUtf8(c.rights));
        ASSERT_TRUE(showAndActivate(f));
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(!f.cmd->delbtn->isHidden(), c.deleteShown);
            EXPECT_EQ(f.cmd->delbtn->isEnabled(), c.deleteShown && f.pcondflag() == kBrowsing);
            for (QToolButton* b : {f.cmd->newbtn, f.cmd->editbtn, f.cmd->seabtn, f.cmd->prnbtn})
                EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        };
        check("opened");
        click(f.cmd->newbtn);
        {
            // A picker comes and goes: the screen is activated again.
            PickerDriver picker;
            picker.pick = QStringLiteral("S01");
            QTest::keyClick(f.sales->text1(), Qt::Key_F2);
            EXPECT_EQ(picker.opens.size(), 1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&f] { return f.isActiveWindow(); }, 2000));
        click(f.cmd->abortbtn);
        check("after 新增, a picker and 還原");
        if (c.deleteShown)
            msgs->answer(core::kAnswerNo);
        pressAccessKey(f, Qt::Key_D);
        EXPECT_EQ(members(), 1u);
        if (c.deleteShown) {
            ASSERT_FALSE(msgs->empty());
            EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
        } else {
            EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        }
    }
}

// The screen's adjust program places and relabels its controls, and they stay where it
// put them once the screen shows and changes state; a broken program shows its message
// once and the screen opens and works all the same.
TEST_F(SampleMaintenance, AdjustProgramMovesControlsAndABrokenOneOnlyWarns)
{
    addMember("M001", "王小明");
    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    const QString program = store->work.file(QStringLiteral("prg/Scr_ctm.js"));
    const auto write = [&](const QByteArray& body) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    };
    write("ooKey.getkey1.Left = 520; ooKey.getkey1.Top = 300;\n"
          "ooKey.getkey1.Label1.Caption = '姓名';\n");
    {
        MemberForm f(*store->conn);
        EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
        ASSERT_TRUE(showAndActivate(f));
        click(f.cmd->newbtn);
        EXPECT_EQ(f.name->pos(), QPoint(520, 300));
        EXPECT_EQ(f.name->caption(), QStringLiteral("姓名"));
        click(f.cmd->abortbtn);
        EXPECT_EQ(f.name->pos(), QPoint(520, 300));
    }

    write("ooKey.stextbox1.Left = 420;\nooKey.nosuch.Top = 1;\n");
    MemberForm f(*store->conn);
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text.section(u'\n', 0, 0),
              QStringLiteral("調整程式") + program + QStringLiteral("有誤,請修正"));
    EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
    ASSERT_TRUE(showAndActivate(f));
    EXPECT_EQ(f.tel->x(), 420) << "what ran before the error stays";
    click(f.cmd->newbtn);
    typeAndEnter(f.key->text1(), QStringLiteral("M200"));
    click(f.cmd->savebtn);
    EXPECT_EQ(member("M200"), "M200||||");
    EXPECT_EQ(msgs->shown().size(), 1u);
}

// --- the phrase-group screen ---------------------------------------------------------------

// A new group with lines typed into the grid is stored as one document; the lines follow
// the navigator from group to group; F3 in a cell saves the line just typed.
TEST_P(SampleMaintenanceOnEngines, GroupWithLinesIsSavedAndTheLinesFollowTheNavigator)
{
    store->addGroup("一般", 2);
    store->addPhrase("一般", 1, "您好");
    store->addPhrase("一般", 2, "謝謝");
    GroupForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    const auto shownLines = [&f] {
        std::vector<std::string> out;
        for (int i = 0; i < f.items->rowCount(); ++i)
            out.push_back(db::asText(f.items->valueAt(i, f.items->fieldIndex("phrasename"))));
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto typeCell = [&f](int row, const QString& text, Qt::Key finish) {
        const QModelIndex at = f.lines->model()->index(row, 2);
        const QPoint centre = f.lines->grid()->visualRect(at).center();
        QTest::mouseClick(f.lines->grid()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(f.lines->grid()->viewport(), Qt::LeftButton, {}, centre);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, f.lines->grid()) << "no cell editor opened";
        const QPointer<QWidget> open(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, text);
        QTest::keyClick(editor, finish);
        EXPECT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 2000))
            << "the cell editor stayed open";
    };
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"您好", "謝謝"}));

    click(f.cmd->newbtn);
    ASSERT_TRUE(focusIs(f.key->text1()));
    typeAndEnter(f.key->text1(), QStringLiteral("一般"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    typeAndEnter(f.key->text1(), QStringLiteral("問候語"));
    ASSERT_TRUE(focusIs(f.date));
    typeText(f.date, QStringLiteral("2024-06-01"));
    for (const QString& text : {QStringLiteral("早安"), QStringLiteral("歡迎光臨")}) {
        click(f.lines->copyButton());
        typeCell(f.items->position(), text, Qt::Key_Return);
    }
    click(f.cmd->savebtn);
    EXPECT_EQ(msgs->shown().size(), 1u) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store->column("SELECT datadate FROM phmst WHERE phmstno = '問候語'"),
              (std::vector<std::string>{"2024-06-01"}));
    EXPECT_EQ(store->column("SELECT phrasename FROM phrase WHERE phmstno = '問候語' ORDER BY pkno"),
              (std::vector<std::string>{"早安", "歡迎光臨"}));

    click(f.nav->topbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("一般"));
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"您好", "謝謝"}));
    EXPECT_EQ(f.lines->model()->rowCount(), 2);
    click(f.nav->nextbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("問候語"));
    EXPECT_EQ(f.date->text(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"早安", "歡迎光臨"}));
    click(f.nav->nextbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("已最後一筆"));

    click(f.cmd->editbtn);
    EXPECT_TRUE(focusIs(f.date)) << "the group title is kept while editing";
    typeCell(0, QStringLiteral("早安您好"), Qt::Key_F3);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(store->column("SELECT phrasename FROM phrase WHERE phmstno = '問候語' ORDER BY pkno"),
              (std::vector<std::string>{"早安您好", "歡迎光臨"}));
    EXPECT_EQ(store->column("SELECT phrasename FROM phrase WHERE phmstno = '一般' ORDER BY pkno"),
              (std::vector<std::string>{"您好", "謝謝"}));
}

// --- pictures -------------------------------------------------------------------------------

TEST_F(SampleMaintenance, Screenshots)
{
    addMember("M001", "王小明", "02-2345-6789");
    addMember("M002", "林大同");
    store->conn->exec(
        "UPDATE ctm SET salesno = 'S01', rem = '週末來店,偏好靠窗座位。' WHERE ctmno = 'M001'");
    MemberForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    const auto place = [&f](int w, int h) { f.placeControls(w, h); };
    takeShots(&f, QStringLiteral("samplectm-browse"), place);
    click(f.cmd->newbtn);
    typeAndEnter(f.key->text1(), QStringLiteral("M003"));
    QTest::qWait(0); // the empty name is selected on entry, before the typing
    typeText(f.name->text1(), QStringLiteral("陳美玲"));
    takeShots(&f, QStringLiteral("samplectm-add"), place);
    click(f.cmd->abortbtn);

    store->addGroup("問候語", 2);
    store->addPhrase("問候語", 1, "您好");
    store->addPhrase("問候語", 2, "歡迎光臨");
    GroupForm g(*store->conn);
    ASSERT_TRUE(showAndActivate(g));
    takeShots(&g, QStringLiteral("samplephrase"), [&g](int w, int h) { g.placeControls(w, h); });
}
