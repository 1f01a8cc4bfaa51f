// The card actions of the counter through the manager confirmation, with both ways of
// confirming, and the buyer's business number through its keypad.
#include "core/checksums.h"
#include "input/keypad.h"
#include "member_fixture.h"
#include "members/register.h"
#include "points/register.h"
#include "support/staff_confirm.h"
#include "users/register.h"
#include "users/settings_positions.h"

namespace memberpos::test {
namespace {

namespace cmsg = counter::msg;

constexpr int kIterations = 1000;

// The counter with the real confirmation dialogs, card forms and keypads: every form that
// opens is recorded and driven by its driver, or closed at once when it has none.
class CardKeys : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (IsSkipped())
            return;
        core::setPasswordIterations(kIterations);
        addStaffAccounts(*store->conn, kIterations);
        users::registerUsersForms();
        members::registerMembersForms();
        points::registerPointsForms();
        input::registerKeypads();
        driveOpenedForms(drivers, DriveOptions{.rejectUndriven = true, .opened = &opened});
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        MemberTest::TearDown();
    }

    // Both confirmation dialogs answered by `who`. They share one form name (their script
    // is one), so each answer records which of the two asked.
    void confirmWith(const StaffAccount& who)
    {
        drivers[QString::fromLatin1(users::kStaffDialogForm)] = [this, answer = confirmAs(who)](
                                                                    framework::Stdforms& f) {
            confirmations.append(dynamic_cast<users::Chklogin3*>(&f) ? QStringLiteral("chklogin3")
                                                                     : QStringLiteral("chklogin2"));
            answer(f);
        };
    }
    // The buyer number keypad (every keypad has the one form name): its box cleared,
    // `typed` keyed in, 確定.
    void keyBuyerNumber(const QString* typed)
    {
        drivers[QStringLiteral("idnoadd")] = [typed](framework::Stdforms& f) {
            auto& pad = dynamic_cast<input::Idnoadd&>(f);
            ASSERT_EQ(pad.member(), input::KeypadMember::Idnoadd3);
            QTest::mouseClick(pad.key(QStringLiteral("keyClear")), Qt::LeftButton);
            typeInto(pad.box(), *typed);
            QTest::mouseClick(pad.key(QStringLiteral("keyOk")), Qt::LeftButton);
        };
    }
    qsizetype openings(const char* name) const
    {
        const QString n = QString::fromLatin1(name);
        return n.startsWith(QLatin1String("chklogin")) ? confirmations.count(n) : opened.count(n);
    }

    FormDrivers drivers;
    QStringList opened;
    QStringList confirmations;
};

struct ActionCase {
    const char* name;
    const char* key;
    const char* authMode;    // counter_auth_mode
    int confirmedMark;       // what the confirmation leaves in _xloginsmark
    const char* chip;        // chip_card_wizard
    const char* cloudPoints; // cloud_point_wizard
    const char* login;       // the confirmation dialog opened, "" none
    const char* opened;      // the card form opened, "" none
    std::vector<QString> messages;
};

TEST_P(CardKeys, CardFormsOpenOnlyAfterAManagerConfirms)
{
    const QString refused = boxText(cmsg::notManager);
    const std::vector<ActionCase> cases = {
        {"loss, account only", "cardlose", "0", 1, "0", "0", "chklogin3", "lose", {}},
        {"loss, account and password", "cardlose", "1", 1, "0", "0", "chklogin2", "lose", {}},
        {"loss, not a manager", "cardlose", "1", 0, "0", "0", "chklogin2", "", {refused}},
        {"issue", "cardset", "0", 1, "0", "0", "chklogin3", "vipset", {}},
        {"issue, not a manager", "cardset", "0", 0, "0", "0", "chklogin3", "", {refused}},
        {"transfer", "pointtran", "1", 1, "0", "0", "chklogin2", "tranpoint", {}},
        {"transfer, chip cards: no confirmation",
         "pointtran",
         "1",
         1,
         "1",
         "0",
         "",
         "",
         {boxText(cmsg::chipCardsOn)}},
        {"transfer, cloud points: after it",
         "pointtran",
         "0",
         1,
         "0",
         "1",
         "chklogin3",
         "",
         {boxText(cmsg::cloudPointsOn)}},
        {"transfer, not a manager", "pointtran", "0", 0, "0", "1", "chklogin3", "", {refused}},
    };
    const char* names[] = {"chklogin2", "chklogin3", "lose", "vipset", "tranpoint"};
    openShown();
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::counter_auth_mode, c.authMode);
        set(marks::chip_card_wizard, c.chip);
        set(marks::cloud_point_wizard, c.cloudPoints);
        // A manager logged in must confirm all the same.
        core::globals()._xloginsmark = 1;
        confirmWith(c.confirmedMark ? kManager : kCashier);
        opened.clear();
        confirmations.clear();
        forget();
        press(c.key);
        for (const char* name : names) {
            const bool want = std::string(c.login) == name || std::string(c.opened) == name;
            EXPECT_EQ(openings(name), want ? 1 : 0) << name;
        }
        EXPECT_EQ(shown(), c.messages);
    }
}

TEST_P(CardKeys, ATransferRefreshesThePointsShown)
{
    confirmWith(kManager);
    // Another workstation's transfer lands while the transfer form is open.
    drivers[QStringLiteral("tranpoint")] = [this](framework::Stdforms& f) {
        store->conn->exec("UPDATE vipcnast SET pointqty = 99 WHERE vipno = 'C100'");
        f.reject();
    };
    openShown();
    enter("sr1", QStringLiteral("C100"));
    ASSERT_EQ(box("Getkey19"), QStringLiteral("10"));
    press("pointtran");
    EXPECT_EQ(openings("tranpoint"), 1);
    EXPECT_EQ(box("Getkey19"), QStringLiteral("99"));
    EXPECT_EQ(head("vipno"), "C100");
}

TEST_P(CardKeys, TheBuyerNumberMustBeAValidBusinessNumber)
{
    ASSERT_TRUE(core::chkid(u"C", u"04595257"));
    const QString bad = boxText(cmsg::badBuyerNumber);
    struct Case {
        const char* name;
        QString typed;
        std::string idno; // afterwards; the sale starts with 04595257
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"another valid number", QStringLiteral("12345675"), "12345675", {}},
        {"a checksum that fails", QStringLiteral("04595258"), "04595257", {bad}},
        {"seven digits", QStringLiteral("0459525"), "04595257", {bad}},
        {"letters", QStringLiteral("A4595257"), "04595257", {bad}},
        {"ten characters", QStringLiteral("0459525700"), "04595257", {bad}},
        {"the consumer's eight zeros", QStringLiteral("00000000"), "04595257", {bad}},
        {"a sum divisible by 5 on a bill of today", QStringLiteral("10000004"), "10000004", {}},
        {"cancelled or empty: the number stays", QString(), "04595257", {}},
    };
    QString typed;
    keyBuyerNumber(&typed);
    openShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typed = QStringLiteral("04595257");
        press("inputidno");
        ASSERT_EQ(head("idno"), "04595257");
        typed = c.typed;
        forget();
        press("inputidno");
        EXPECT_EQ(head("idno"), c.idno);
        EXPECT_EQ(box("Getkey5"), QString::fromStdString(c.idno));
        EXPECT_EQ(shown(), c.messages);
    }
}

// The check follows the bill's date, not the computer's: on a bill dated before April
// 2023 a sum divisible by 5 but not by 10 is refused.
TEST_P(CardKeys, TheBuyerNumberFollowsTheBillsDate)
{
    const QString bad = boxText(cmsg::badBuyerNumber);
    QString typed;
    keyBuyerNumber(&typed);
    struct Case {
        const char* billDate;
        const char* typed;
        std::string idno;
    };
    const Case cases[] = {
        {"2023-03-31", "10000004", ""},         {"2023-03-31", "04595257", "04595257"},
        {"2023-03-31", "12345675", "12345675"}, {"2023-04-01", "10000004", "10000004"},
        {"2023-04-01", "12345073", "12345073"}, {"2023-03-31", "12345073", ""},
    };
    openShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billDate) + " " + c.typed);
        form->header().setValue("idno", std::string());
        form->header().setValue("tradedate", std::string(c.billDate));
        typed = QString::fromLatin1(c.typed);
        forget();
        press("inputidno");
        EXPECT_EQ(head("idno"), c.idno);
        EXPECT_EQ(shown(), c.idno.empty() ? std::vector<QString>{bad} : std::vector<QString>{});
    }
}

MEMBERPOS_BOTH_ENGINES(CardKeys);

} // namespace
} // namespace memberpos::test
