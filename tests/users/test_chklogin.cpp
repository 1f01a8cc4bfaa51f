// The staff confirmation dialogs driven through their widgets on both engines: who passes
// with and without accounts, in both rights modes, what "確定" and "取消" leave in the
// result and _xloginsmark, a refusal keeping the fields, the cuts at 10 and 20, the
// refused empty entry, and a card reader's Enter moving on without confirming.
#include "core/settings_catalogue.h"
#include "framework/screenshots.h"
#include "test_chklogin_fixture.h"
#include "users/chklogin.h"
#include "users/class2.h"
#include "users/register.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <optional>

using namespace memberpos;
using namespace memberpos::test;
using users::Chklogin2;
using users::Chklogin3;

namespace {

// A mark no dialog ever sets: a refusal must leave it.
constexpr int kUntouched = 7;

class Confirmation : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        staff = std::make_unique<StaffStore>(GetParam());
    }
    void TearDown() override { staff.reset(); }

    // The accounts of a shop: a manager, a clerk, one with the widest number and
    // password, and one of older data numbered with blanks and no password.
    void addShopAccounts()
    {
        staff->addAccount(QStringLiteral("A01"), QStringLiteral("pw1"), 1);
        staff->addAccount(QStringLiteral("B02"), QStringLiteral("Secret"), 0);
        staff->addAccount(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("12345678901234567890"), 1);
        staff->addAccount(QString(), QString(), 1);
    }

    std::unique_ptr<Chklogin2> open(bool withPassword)
    {
        std::unique_ptr<Chklogin2> f =
            withPassword ? std::make_unique<Chklogin2>() : std::make_unique<Chklogin3>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    std::unique_ptr<StaffStore> staff;
};

struct Attempt {
    const char* name;
    bool withPassword; // chklogin2; otherwise chklogin3
    QString account;
    QString password;
    std::optional<QString> result; // nullopt: refused
    int smark = 0;
};

void tryAttempt(Chklogin2& f, const Attempt& a)
{
    core::globals()._xloginsmark = kUntouched;
    if (!a.account.isEmpty())
        typeIntoField(f.account, a.account);
    if (f.password && !a.password.isEmpty())
        typeIntoField(f.password, a.password);
    touch(f.keys, QStringLiteral("okbtn"));
}

void checkAttempt(Chklogin2& f, const Attempt& a, const core::ScriptedMessages& shown)
{
    if (a.result) {
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), *a.result);
        EXPECT_EQ(core::globals()._xloginsmark, a.smark);
        return;
    }
    ASSERT_EQ(shown.shown().size(), 1u);
    EXPECT_EQ(shown.last().kind, core::MessageKind::Info);
    EXPECT_EQ(shown.last().text, QStringLiteral("無法通過驗證"));
    // Open still, everything as it was typed, the mark and the result untouched.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.account->text(), a.account);
    if (f.password) {
        EXPECT_EQ(f.password->text(), a.password);
    }
    EXPECT_EQ(f.result(), QString());
    EXPECT_EQ(core::globals()._xloginsmark, kUntouched);
}

// Before any account exists only the first-login code passes: as account and password in
// chklogin2, as the account alone in chklogin3, blanks around it aside.
TEST_P(Confirmation, WithoutAccountsOnlyTheFirstLoginCode)
{
    const QString code = QStringLiteral("5831      ");
    const Attempt attempts[] = {
        {"chklogin2 code and password", true, "5831", "5831", code, 1},
        {"chklogin2 blanks around both", true, " 5831", "5831 ", code, 1},
        {"chklogin2 code without its password", true, "5831", "", std::nullopt},
        {"chklogin2 code with another password", true, "5831", "1111", std::nullopt},
        {"chklogin2 another account", true, "1111", "5831", std::nullopt},
        {"chklogin2 nothing typed", true, "", "", std::nullopt},
        {"chklogin3 the code alone", false, "5831", "", code, 1},
        {"chklogin3 another account", false, "5832", "", std::nullopt},
        {"chklogin3 nothing typed", false, "", "", std::nullopt},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        core::ScopedScriptedMessages shown;
        auto f = open(a.withPassword);
        tryAttempt(*f, a);
        checkAttempt(*f, a, *shown);
    }
}

// With accounts, the typed account is cut to 10 and compared exactly (case and a leading
// blank count), the password cut to 20 and tested by the password rule, in both rights
// modes; a clerk passes with the mark 0; nothing typed is nobody, even with an account of
// older data numbered with blanks and no password.
TEST_P(Confirmation, WithAccounts)
{
    addShopAccounts();
    const Attempt attempts[] = {
        {"manager", true, "A01", "pw1", QStringLiteral("A01       "), 1},
        {"clerk", true, "B02", "Secret", QStringLiteral("B02       "), 0},
        {"password case kept", true, "B02", "secret", std::nullopt},
        {"account case kept", true, "a01", "pw1", std::nullopt},
        {"leading blank", true, " A01", "pw1", std::nullopt},
        {"wrong password", true, "A01", "pw2", std::nullopt},
        {"unknown account", true, "C03", "pw1", std::nullopt},
        {"cut at 10 and 20", true, "ABCDEFGHIJKL", "12345678901234567890XY",
         QStringLiteral("ABCDEFGHIJ"), 1},
        {"first-login code once accounts exist", true, "5831", "5831", std::nullopt},
        {"empty entry in chklogin2", true, "", "", std::nullopt},
        {"clerk by account alone", false, "B02", "", QStringLiteral("B02       "), 0},
        {"account alone, leading blank", false, " B02", "", std::nullopt},
        {"first-login code alone once accounts exist", false, "5831", "", std::nullopt},
        {"empty entry in chklogin3", false, "", "", std::nullopt},
        {"blanks only in chklogin3", false, "   ", "", std::nullopt},
    };
    for (const char* mode : {"0", "1"}) {
        core::setMark(core::marks::rights_by_function, QString::fromLatin1(mode));
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(std::string(a.name) + " in rights mode " + mode);
            core::ScopedScriptedMessages shown;
            auto f = open(a.withPassword);
            tryAttempt(*f, a);
            checkAttempt(*f, a, *shown);
        }
    }
}

// A refusal leaves the fields for correcting: the next "確定" with the right entry passes.
TEST_P(Confirmation, CorrectedAfterARefusal)
{
    addShopAccounts();
    core::ScopedScriptedMessages shown;
    auto f = open(true);
    typeIntoField(f->account, QStringLiteral("A01"));
    typeIntoField(f->password, QStringLiteral("pw"));
    touch(f->keys, QStringLiteral("okbtn"));
    ASSERT_TRUE(f->isVisible());
    touch(f->keys, QStringLiteral("btn1"));
    EXPECT_EQ(f->password->text(), QStringLiteral("pw1"));
    touch(f->keys, QStringLiteral("okbtn"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QStringLiteral("A01       "));
    EXPECT_EQ(shown->shown().size(), 1u);
}

// "取消" answers ten blanks and sets the mark to 0, after a manager confirmed as well.
TEST_P(Confirmation, CancelAnswersBlanksAndClearsTheMark)
{
    addShopAccounts();
    for (const bool withPassword : {true, false}) {
        SCOPED_TRACE(withPassword ? "chklogin2" : "chklogin3");
        auto manager = open(withPassword);
        typeIntoField(manager->account, QStringLiteral("A01"));
        if (manager->password)
            typeIntoField(manager->password, QStringLiteral("pw1"));
        touch(manager->keys, QStringLiteral("okbtn"));
        ASSERT_EQ(core::globals()._xloginsmark, 1);

        auto f = open(withPassword);
        typeIntoField(f->account, QStringLiteral("A01"));
        touch(f->keys, QStringLiteral("cancelbtn"));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QString(10, QLatin1Char(' ')));
        EXPECT_EQ(core::globals()._xloginsmark, 0);
    }
}

// A card reader types the number and Enter: the focus moves on and nothing is confirmed;
// only "確定" confirms. Escape does not close the dialog either.
TEST_P(Confirmation, CardSwipeMovesOnWithoutConfirming)
{
    addShopAccounts();
    core::ScopedScriptedMessages shown;
    auto f = open(true);
    typeText(f->account, QStringLiteral("A01"));
    QTest::keyClick(f->account, Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->password->hasFocus());
    EXPECT_EQ(f->pobjname(), QStringLiteral("password"));
    EXPECT_EQ(f->fieldLabel->text(), QStringLiteral("人員密碼"));
    typeText(f->password, QStringLiteral("pw1"));
    QTest::keyClick(f->password, Qt::Key_Enter);
    QTest::keyClick(f->password, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(shown->empty());
    EXPECT_EQ(f->result(), QString());

    auto three = open(false);
    typeText(three->account, QStringLiteral("A01"));
    QTest::keyClick(three->account, Qt::Key_Return);
    EXPECT_TRUE(three->isVisible());
    EXPECT_EQ(three->result(), QString());
    touch(three->keys, QStringLiteral("okbtn"));
    EXPECT_EQ(three->result(), QStringLiteral("A01       "));
    EXPECT_TRUE(shown->empty());
}

// Opened by name, both answer through the registry and carry the one form name, centred
// without a title bar, in the editing state.
TEST_P(Confirmation, OpenedByName)
{
    addShopAccounts();
    users::registerUsersForms();
    ScreenDriver driver;
    QStringList names;
    driver.drive = [&names](framework::Stdforms& s) {
        names.append(s.formName());
        auto& f = static_cast<Chklogin2&>(s);
        EXPECT_EQ(f.pcondflag(), framework::kEditing);
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("人員刷卡確認視窗"));
        typeIntoField(f.account, QStringLiteral("B02"));
        if (f.password)
            typeIntoField(f.password, QStringLiteral("Secret"));
        touch(f.keys, QStringLiteral("okbtn"));
    };
    EXPECT_EQ(framework::openForm(QStringLiteral("chklogin2")), QStringLiteral("B02       "));
    EXPECT_EQ(framework::openForm(QStringLiteral("chklogin3")), QStringLiteral("B02       "));
    EXPECT_EQ(names, (QStringList{QStringLiteral("chklogin2"), QStringLiteral("chklogin2")}));
}

MEMBERPOS_BOTH_ENGINES(Confirmation);

// The two confirmation dialogs and the shift change dialog run the one adjust program of
// their form name, prg/Scr_chklogin2.js.
TEST(ConfirmationScreens, OneAdjustProgramForAllThree)
{
    StaffStore staff(db::Engine::Sqlite);
    QDir(staff.store.work.path()).mkpath(QStringLiteral("prg"));
    QFile program(QDir(staff.store.work.path()).filePath(QStringLiteral("prg/Scr_chklogin2.js")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("ooKey.account.ToolTipText = 'adjusted';");
    program.close();
    Chklogin2 two;
    Chklogin3 three;
    users::Class2 shift;
    for (const users::StaffDialog* f :
         {static_cast<users::StaffDialog*>(&two), static_cast<users::StaffDialog*>(&three),
          static_cast<users::StaffDialog*>(&shift)})
        EXPECT_EQ(f->account->toolTip(), QStringLiteral("adjusted"));
    for (const auto& m : staff.messages->shown())
        ADD_FAILURE() << m.text.toStdString();
}

// The screens at the three touch layouts (with MEMBERPOS_SHOTS set).
TEST(ConfirmationScreens, Shots)
{
    StaffStore staff(db::Engine::Sqlite);
    Chklogin2 two;
    ASSERT_TRUE(showAndActivate(two));
    typeIntoField(two.account, QStringLiteral("A01"));
    typeIntoField(two.password, QStringLiteral("pw1"));
    framework::takeShots(&two, QStringLiteral("chklogin2"));
    Chklogin3 three;
    ASSERT_TRUE(showAndActivate(three));
    typeIntoField(three.account, QStringLiteral("A01"));
    framework::takeShots(&three, QStringLiteral("chklogin3"));
    // Small enough for the narrowest layout, keys big enough for fingers.
    for (const Chklogin2* f :
         {static_cast<const Chklogin2*>(&two), static_cast<const Chklogin2*>(&three)}) {
        EXPECT_LE(f->width(), 1024);
        EXPECT_LE(f->height(), 768);
        for (const QAbstractButton* key : f->keys->findChildren<QAbstractButton*>()) {
            EXPECT_GE(key->height(), 44);
            EXPECT_GE(key->width(), 44);
        }
    }
}

} // namespace
