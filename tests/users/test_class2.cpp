// The shift change dialog driven through its widgets on both engines: the account and
// password check without a first-login account, the shift handed back as the field holds
// it (typed, picked or empty), the refusal keeping every field, "取消", and _xloginsmark
// left alone. The shift picker is the program's own, tapped as staff tap it.
#include "framework/screenshots.h"
#include "masters/register.h"
#include "platform/text/big5.h"
#include "support/picker_driver.h"
#include "test_chklogin_fixture.h"
#include "users/class2.h"
#include "users/register.h"

#include <QLabel>

using namespace memberpos;
using namespace memberpos::test;
using users::Class2;

namespace {

const QString kTenBlanks(10, QLatin1Char(' '));

class ShiftChange : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        staff = std::make_unique<StaffStore>(GetParam());
        core::globals()._xloginsmark = 5;
        // The shifts the picker lists; the test taps the one named `picked` (the empty
        // text: the picker's cancel key).
        masters::registerMastersForms();
        for (const auto& [no, name] : {std::pair{"1", "早班"}, std::pair{"2", "晚班"}})
            staff->store.conn->exec(
                "INSERT INTO possch (schno, schname, scbdate, scedate) VALUES (?, ?, ?, ?)",
                {std::string(no), std::string(name), std::string("08:00"), std::string("16:00")});
        onPickerOpened([this](framework::Pickerform& p) {
            ++picks;
            framework::ViewRowsModel* model = p.showgrid1()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (!picked.trimmed().isEmpty() &&
                    model->cellText(r, 0).trimmed() == picked.trimmed()) {
                    pickerAct(p, PickAct::TapCell, r, 0);
                    return;
                }
            pickerAct(p, PickAct::CancelButton, 0, 0);
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        staff.reset();
    }

    std::unique_ptr<Class2> open()
    {
        auto f = std::make_unique<Class2>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    void enter(Class2& f, const QString& account, const QString& password)
    {
        typeIntoField(f.account, account);
        typeIntoField(f.password, password);
    }
    void pick(Class2& f)
    {
        QTest::mouseClick(f.schbtn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    std::unique_ptr<StaffStore> staff;
    QString picked;
    int picks = 0;
};

// What "確定" hands back for each way the shift field was filled; the dialog never checks
// the shift and never touches _xloginsmark.
TEST_P(ShiftChange, ConfirmHandsBackAccountAndShift)
{
    staff->addAccount(QStringLiteral("B02"), QStringLiteral("Secret"), 0);
    staff->addAccount(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("12345678901234567890"), 1);
    // The picker answers the name in 20 positions (a Chinese character takes two).
    const QString pickedName = QString::fromStdString(text::big5Pad("早班", 20));
    struct Case {
        const char* name;
        QString account;
        QString password;
        QString typedShift; // typed into the shift field
        QString pick;       // the picker's answer; empty: the key is not touched
        QString cUserno;
        QString cSchno;
    };
    const Case cases[] = {
        {"empty shift", "B02", "Secret", "", "", "B02       ", ""},
        {"a shift nobody has, blanks kept", "B02", "Secret", " 夜班 ", "", "B02       ", " 夜班 "},
        {"picked name, 20 positions", "B02", "Secret", "", pickedName, "B02       ", pickedName},
        {"a pick replaces the typed shift", "B02", "Secret", "晚", pickedName, "B02       ",
         pickedName},
        {"cuts at 10 and 20", "ABCDEFGHIJK", "12345678901234567890Z", "1", "", "ABCDEFGHIJ", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        enter(*f, c.account, c.password);
        if (!c.typedShift.isEmpty())
            typeIntoField(f->schno, c.typedShift);
        if (!c.pick.isEmpty()) {
            picked = c.pick;
            pick(*f);
            EXPECT_TRUE(f->schno->hasFocus());
            EXPECT_EQ(f->fieldLabel->text(), QStringLiteral("班別"));
        }
        touch(f->keys, QStringLiteral("okbtn"));
        EXPECT_TRUE(staff->messages->empty());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->cUserno(), c.cUserno);
        EXPECT_EQ(f->cSchno(), c.cSchno);
        const users::Class2Answer answer = users::class2Answer(f->result());
        EXPECT_EQ(answer.cUserno, c.cUserno);
        EXPECT_EQ(answer.cSchno, c.cSchno);
        EXPECT_EQ(core::globals()._xloginsmark, 5);
    }
}

// A cancelled pick leaves the shift as it was and puts the focus there; the keypad
// types into the shift field too.
TEST_P(ShiftChange, CancelledPickAndKeysOnTheShift)
{
    auto f = open();
    typeIntoField(f->schno, QStringLiteral("早"));
    QTest::mouseClick(f->account, Qt::LeftButton);
    picked.clear();
    pick(*f);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(f->schno->text(), QStringLiteral("早"));
    EXPECT_EQ(f->pobjname(), QStringLiteral("schno"));
    touch(f->keys, QStringLiteral("albtn"));
    touch(f->keys, QStringLiteral("btn2"));
    EXPECT_EQ(f->schno->text(), QStringLiteral("早A2"));
}

// A wrong password, an unknown account, an empty entry, and any entry while no account
// exists (the first-login code included) are refused and keep every field.
TEST_P(ShiftChange, RefusalsKeepTheFields)
{
    struct Case {
        const char* name;
        bool accounts;
        QString account;
        QString password;
    };
    const Case cases[] = {
        {"no account stored, first-login code", false, "5831", "5831"},
        {"wrong password", true, "B02", "secret"},
        {"unknown account", true, "C03", "Secret"},
        {"leading blank", true, " B02", "Secret"},
        {"empty entry", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accounts && !core::hasAccounts(*staff->store.conn)) {
            staff->addAccount(QStringLiteral("B02"), QStringLiteral("Secret"), 0);
            // Older data: an account numbered with blanks and no password.
            staff->addAccount(QString(), QString(), 1);
        }
        core::ScopedScriptedMessages shown;
        auto f = open();
        if (!c.account.isEmpty())
            enter(*f, c.account, c.password);
        typeIntoField(f->schno, QStringLiteral("早班"));
        touch(f->keys, QStringLiteral("okbtn"));
        ASSERT_EQ(shown->shown().size(), 1u);
        EXPECT_EQ(shown->last().text, QStringLiteral("無法通過驗證"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->account->text(), c.account);
        EXPECT_EQ(f->password->text(), c.password);
        EXPECT_EQ(f->schno->text(), QStringLiteral("早班"));
        EXPECT_EQ(f->result(), QString());
    }
}

// "取消" hands back ten blanks for both and leaves _xloginsmark; opened by name the
// dialog carries the staff dialogs' form name.
TEST_P(ShiftChange, CancelByName)
{
    staff->addAccount(QStringLiteral("B02"), QStringLiteral("Secret"), 0);
    users::registerUsersForms();
    ScreenDriver driver;
    QString form;
    driver.drive = [&form](framework::Stdforms& s) {
        form = s.formName();
        auto& f = static_cast<Class2&>(s);
        typeIntoField(f.account, QStringLiteral("B02"));
        typeIntoField(f.password, QStringLiteral("Secret"));
        typeIntoField(f.schno, QStringLiteral("早班"));
        touch(f.keys, QStringLiteral("cancelbtn"));
    };
    const std::optional<QString> answer = framework::openForm(QStringLiteral("class2"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(form, QStringLiteral("chklogin2"));
    EXPECT_EQ(users::class2Answer(*answer).cUserno, kTenBlanks);
    EXPECT_EQ(users::class2Answer(*answer).cSchno, kTenBlanks);
    EXPECT_EQ(core::globals()._xloginsmark, 5);
}

MEMBERPOS_BOTH_ENGINES(ShiftChange);

TEST(ShiftChangeScreens, Shots)
{
    StaffStore staff(db::Engine::Sqlite);
    Class2 f;
    ASSERT_TRUE(showAndActivate(f));
    typeIntoField(f.account, QStringLiteral("A01"));
    typeIntoField(f.password, QStringLiteral("pw1"));
    typeIntoField(f.schno, QStringLiteral("早班"));
    framework::takeShots(&f, QStringLiteral("class2"));
    EXPECT_LE(f.width(), 1024);
    EXPECT_LE(f.height(), 768);
    EXPECT_GE(f.schbtn->height(), 44);
}

} // namespace
