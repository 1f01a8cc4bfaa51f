/*
 * Drives the login form the way a user does, with clicks and typed keys, and checks the messages,
 * the shared globals and the screens that follow. A fixture starts a working folder, registers the
 * menu and the counter, and attaches drivers that leave those screens again, so a login returns to
 * the test once the opened screen has closed. Tests set marks and accounts first, then open the
 * form, log in, and read the results from the globals, the recorded messages and the count of
 * openings. Screens other than these two are registered by the tests that need them, and an open
 * observer presses their keys. One plain test checks the keypad's text rule without a form.
 */
#include "app/getpass.h"
#include "app/placeholders.h"
#include "app/settings_positions.h"
#include "counter/register.h"
#include "menu/funmp.h"
#include "menu/register.h"
#include "menu/settings_positions.h"

#include "core/oplog.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/register.h"
#include "masters/register.h"
#include "platform/text/big5.h"
#include "support/app_fixture.h"
#include "support/not_yet_available.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"
#include "sync/forms/downsys.h"
#include "sync/forms/register.h"
#include "sync/forms/updsys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace memberpos;
using app::Getpass;
using core::globals;
namespace marks = core::marks;

namespace {

// State shared by the login tests. The opening counts and the message list grow through a whole
// test and are not reset between logins, so the expected numbers below are running totals unless a
// test takes a difference.
struct Login : ::testing::Test {
    // Declared first and so destroyed last: the form and the two drivers are gone before the
    // working folder and its database are.
    test::StartedFolder folder;
    // The program's own back-office menu, left by its logout key after `inMenu` ran in it,
    // and front counter, left by its exit key.
    std::optional<test::DrivenForm> funmp;
    std::optional<test::DrivenForm> output4;
    // Empty unless a test sets it. The menu's driver reads it when the menu opens, not in SetUp,
    // so a test may assign it at any point before the login that should use it.
    std::function<void(menu::Funmp&)> inMenu;
    std::unique_ptr<Getpass> form;

    void SetUp() override
    {
        // Taken before the first registration below; TearDown removes the names that are not in
        // this list. Taken later, it would hold the menu's and the counter's names and they would
        // stay registered for the next test.
        registeredBefore = framework::registeredForms();
        ASSERT_TRUE(folder.ok);
        globals()._xverno = QStringLiteral("06.00.0214");
        menu::registerMenuForms();
        counter::registerCounterForms();
        funmp.emplace(QStringLiteral("funmp"), [this](framework::Stdforms& f) {
            auto& m = dynamic_cast<menu::Funmp&>(f);
            if (inMenu)
                inMenu(m);
            // What ran in the menu may already have closed it, as the carry-forward tile can, so
            // the logout key is pressed only while the menu is still on screen.
            if (m.isVisible())
                QTest::mouseClick(m.findChild<QAbstractButton*>(QStringLiteral("cmdLogout")),
                                  Qt::LeftButton);
        });
        output4.emplace(QStringLiteral("output4"), [](framework::Stdforms& f) {
            QTest::mouseClick(f.findChild<QAbstractButton*>(QStringLiteral("Shape1")),
                              Qt::LeftButton);
        });
    }
    // The forms a test registered go with it, so the next one starts from the login's own.
    void TearDown() override
    {
        // Cleared here as well as at the end of the tests: a failed ASSERT leaves a test early,
        // and an observer left installed could still refer to that test's local variables.
        framework::setOpenObserver({});
        // The drivers go before the forms they drive are unregistered.
        funmp.reset();
        output4.reset();
        for (const QString& name : framework::registeredForms())
            if (!registeredBefore.contains(name))
                framework::unregisterForm(name);
    }
    QStringList registeredBefore;
    Getpass& open(int w = 1366, int h = 768)
    {
        // A second call builds the new form before the old one is destroyed by the assignment.
        // Widget pointers and signal connections taken from the earlier form end with it, so a
        // test has to fetch or connect them again.
        form = std::make_unique<Getpass>(w, h);
        form->open();
        form->show();
        // Makes the form the active window, which keyboard focus depends on, and then lets the
        // pending show and focus events run, so that the form is settled when the caller looks at
        // it.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        return *form;
    }
    // A tap on an input of the form, which is the active window again once a screen it
    // opened has closed.
    void tap(QWidget* box)
    {
        QApplication::setActiveWindow(form.get());
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // Adds to what the box already holds, since a tap selects nothing; callers that want a fresh
    // text clear the box first. With an empty text it is only a tap that moves the focus.
    void type(QWidget* box, const QString& text)
    {
        tap(box);
        QTest::keyClicks(box, text);
    }
    // Replaces both fields and clicks the login key. When the login succeeds, the call comes back
    // after the opened screen has been left, so checks placed behind it see the state after the
    // session. What holds only during the session has to be collected through `inMenu`.
    void tryLogin(const QString& account, const QString& password)
    {
        form->accountBox()->clear();
        form->passwordBox()->clear();
        type(form->accountBox(), account);
        type(form->passwordBox(), password);
        QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    }
    void press(const char* key)
    {
        QTest::mouseClick(form->keypadKey(QString::fromLatin1(key)), Qt::LeftButton);
    }
    // Messages since the folder started, not since the last login.
    int shown() { return int(folder.messages->shown().size()); }
};

// In the menu: the function page, the group of system upkeep, its carry-forward tile.
void tapCarryForward(menu::Funmp& m)
{
    // The steps build on one another: the first tap brings up the function page, cell 11 opens the
    // group on it, and only then does cell 26 stand for the carry-forward tile.
    QTest::mouseClick(m.findChild<QAbstractButton*>(QStringLiteral("Image6")), Qt::LeftButton);
    menu::MenuPage* page = m.page(menu::Funmp::Page::Function);
    QTest::mouseClick(page->cell(11)->tapArea(), Qt::LeftButton);
    QTest::mouseClick(page->cell(26)->tapArea(), Qt::LeftButton);
}

} // namespace

TEST_F(Login, WithoutAccountsTheFirstLoginCodeOpensTheMenuWithAllRights)
{
    open(1280, 800);
    EXPECT_EQ(form->pcondflag(), framework::kEditing);
    EXPECT_EQ(form->focusWidget(), form->accountBox());

    // One digit off the first-login code, with the right code as the password: with no accounts in
    // the table, the account field alone decides that this is an unknown account.
    tryLogin("5830", "5831");
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("無此帳號,請重新輸入"));
    EXPECT_EQ(folder.messages->last().kind, core::MessageKind::Stop);
    EXPECT_TRUE(form->accountBox()->text().isEmpty());
    EXPECT_EQ(form->passwordBox()->text(), QStringLiteral("5831")) << "the password keeps its text";
    EXPECT_EQ(form->focusWidget(), form->accountBox());
    EXPECT_FALSE(globals()._xur.isSet(1, 1)) << "a failed login leaves no rights behind";

    tryLogin("5831", "5831");
    // Still 1, the refusal from before: the accepted login adds no message.
    EXPECT_EQ(shown(), 1);
    ASSERT_EQ(funmp->opened(), 1);
    EXPECT_EQ(output4->opened(), 0);
    EXPECT_EQ(funmp->calls[0], (QVariantList{1280, 800})) << "no frame: the form's size";
    EXPECT_EQ(globals()._xloginsmark, 1);
    EXPECT_EQ(globals()._xnowuser.trimmed(), QString()) << "the code is a password, not a user";
    // The rights outlast the menu, which has already closed here; the password checked further
    // down does not.
    EXPECT_EQ(globals()._xur.at(1, 1), std::optional<QString>(core::kAllRights));
    EXPECT_EQ(app::Getpass::lcquitmk(), QStringLiteral("0"));
    // Home screen again: empty fields, focus on the account.
    EXPECT_TRUE(form->accountBox()->text().isEmpty());
    EXPECT_TRUE(form->passwordBox()->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), form->accountBox());
    EXPECT_TRUE(globals()._xnowpwd.isEmpty()) << "the password is forgotten once the screen closed";
}

TEST_F(Login, AccountsRouteByTheAdministratorMarkAndFailuresClearOnlyTheirField)
{
    folder.addAccount("A01", "pw", 1);
    // Of the six flags the third is set, and the standard rights checked below come out as
    // 1110111111: the fourth of the ten positions is off. The fourth flag, used for account B in
    // the next test, switches off the fifth position in the same way.
    folder.addAccount("C01", "pw", 0, {0, 0, 1, 0, 0, 0});
    // This column is what `_xloginopmk` is expected to show after C01 has logged in.
    folder.db().exec("UPDATE usermark SET dateopmk = 1 WHERE logno = 'C01'");
    open();

    // Wrong password: its message, the password emptied, the account kept.
    tryLogin("C01", "px");
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("密碼不符;請重新輸入"));
    EXPECT_EQ(form->accountBox()->text(), QStringLiteral("C01"));
    EXPECT_TRUE(form->passwordBox()->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), form->passwordBox());
    EXPECT_EQ(funmp->opened() + output4->opened(), 0);
    EXPECT_EQ(globals()._xur.at(1, 1), std::nullopt);

    // The first-login code is an ordinary unknown account once accounts exist.
    tryLogin("5831", "5831");
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("無此帳號,請重新輸入"));

    // The password matters in the per-function mode as well.
    core::setMark(marks::rights_by_function, QStringLiteral("1"));
    // Differs from the stored password only in case, so it also shows that the comparison heeds
    // case. It is C01's second refusal; a third would start the waiting time that a later test
    // covers, and the correct login below would then be held up.
    tryLogin("C01", "PW");
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("密碼不符;請重新輸入"));
    // Back to standard rights before the successful login: C01 has no function rows, and the value
    // expected at (1, 1) is the one made from its six flags.
    core::setMark(marks::rights_by_function, QStringLiteral("0"));

    tryLogin("C01", "pw");
    ASSERT_EQ(output4->opened(), 1);
    EXPECT_EQ(funmp->opened(), 0);
    EXPECT_EQ(globals()._xur.at(1, 1), std::optional<QString>(QStringLiteral("1110111111")));
    EXPECT_EQ(globals()._xloginsmark, 0);
    EXPECT_EQ(globals()._xloginopmk, 1);

    // The counter's total stays at 1 while the menu's rises to 1, so the administrator's login
    // went to the menu alone.
    tryLogin("A01", "pw");
    EXPECT_EQ(funmp->opened(), 1);
    EXPECT_EQ(output4->opened(), 1);
}

// Both accounts carry the administrator mark, because only the menu runs `inMenu`, where the
// rights of the session are read. The second login also shows that nothing of the first user's
// rows is left in the table.
TEST_F(Login, PerFunctionRightsFillOneRowPerFunctionForEachLogin)
{
    core::setMark(marks::rights_by_function, QStringLiteral("1"));
    folder.addAccount("A", "a", 1);
    folder.addAccount("B", "b", 1, {0, 0, 0, 1, 0, 0});
    // Function 19 gets rights unlike the others, so a row stored under the wrong number would
    // show. Account B gets no rows at all, which makes it the case for the fallback.
    for (int n = 1; n <= 54; ++n)
        folder.addFunctionRow("A", n, n == 19 ? QStringLiteral("0000000111") : core::kAllRights);
    open();

    QStringList seenInMenu;
    // Reads functions 19, 54 and 1 while the menu is open. For A that gives
    // 0000000111/1111111111/1111111111; for B, which has no rows, the flag-made 1111011111 three
    // times. An unset entry would appear as a dash instead of passing unnoticed.
    inMenu = [&](menu::Funmp&) {
        const auto& ur = globals()._xur;
        seenInMenu << (ur.at(19, 1).value_or(QStringLiteral("-")) + QLatin1Char('/') +
                       ur.at(54, 1).value_or(QStringLiteral("-")) + QLatin1Char('/') +
                       ur.at(1, 1).value_or(QStringLiteral("-")));
    };
    tryLogin("A", "a");
    tryLogin("B", "b");
    EXPECT_EQ(seenInMenu, (QStringList{QStringLiteral("0000000111/1111111111/1111111111"),
                                       QStringLiteral("1111011111/1111011111/1111011111")}))
        << "a function without a row has the account's standard rights";
}

// Refused tries of one account make its next try wait, growing; the form shows the wait
// and takes no try meanwhile (on a clock the test turns, the event loop running on). Each
// refusal is in the operation log under the account tried, never with the password.
TEST_F(Login, RefusedTriesWaitGrowingAndAreLoggedWithoutThePassword)
{
    // The throttle's time in milliseconds, moved only by the additions below. The clock reads the
    // variable by reference, so raising it by 1000 lets one second pass without the test having to
    // sleep.
    qint64 now = 5000000;
    core::loginThrottle().setClock([&now] { return now; });
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    // The mark alone is not enough: the log's table has to exist before the first refusal, as the
    // entries are read back from it at the end.
    core::ensureKvlogTable();
    folder.addAccount("C01", "right", 0);
    open();

    // A single refusal of another account, to show that refusals are counted per account: C01
    // still gets its own three tries without a wait.
    tryLogin("ZZ9", "guess-0");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(form->waitLabel()->isVisible()) << "refusal " << i;
        tryLogin("C01", QStringLiteral("guess-%1").arg(i));
    }
    // One refusal of ZZ9 and three of C01. The account field still holds C01, because a wrong
    // password empties only the password, so typing a password is enough for the next try.
    EXPECT_EQ(shown(), 4);
    // Three refusals of C01: its next try waits a second, shown on the form.
    type(form->passwordBox(), "right");
    EXPECT_TRUE(form->waitLabel()->isVisible());
    EXPECT_TRUE(form->waitLabel()->text().contains(QStringLiteral("1 秒")))
        << form->waitLabel()->text().toStdString();
    EXPECT_FALSE(form->loginButton()->isEnabled());
    // A click on the disabled key must do nothing at all: no screen, no message, and no further
    // entry in the log, where C01 is expected exactly four times.
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    EXPECT_EQ(output4->opened(), 0) << "no try while the account waits";
    EXPECT_EQ(shown(), 4);

    // Another account is not held up.
    form->accountBox()->clear();
    // The wait belongs to the account named in the field, not to the form: changing the text lifts
    // it and typing C01 again brings it back, with the clock standing still.
    type(form->accountBox(), "B01");
    EXPECT_FALSE(form->waitLabel()->isVisible());
    EXPECT_TRUE(form->loginButton()->isEnabled());
    form->accountBox()->clear();
    type(form->accountBox(), "C01");
    EXPECT_TRUE(form->waitLabel()->isVisible());

    // Once the wait has passed the form takes the try again by itself.
    now += 1000;
    // Only the test's clock has moved. The form has to notice this by itself while the event loop
    // runs, so the check is repeated for up to five real seconds instead of being made once.
    QTRY_VERIFY_WITH_TIMEOUT(form->loginButton()->isEnabled(), 5000);
    EXPECT_FALSE(form->waitLabel()->isVisible());
    // C01's fourth refusal doubles the wait. One second later the key is still disabled, after
    // another second it is free again: 1000 ms after the third refusal, 2000 ms after the fourth.
    tryLogin("C01", "guess-4");
    now += 1000;
    // Types nothing; the field still holds C01 and is only tapped.
    type(form->accountBox(), "");
    EXPECT_FALSE(form->loginButton()->isEnabled()) << "the next wait is two seconds";
    now += 1000;
    QTRY_VERIFY_WITH_TIMEOUT(form->loginButton()->isEnabled(), 5000);
    tryLogin("C01", "right");
    EXPECT_EQ(output4->opened(), 1);
    EXPECT_EQ(core::loginThrottle().waitMs("C01"), 0) << "the login forgets the refusals";

    // The log: one entry per refusal, under the account tried, with the reason.
    auto cur = folder.db().query("SELECT dbuser, cmdname, okmark, sysname, tradeno, rem, "
                                 "transnote FROM syskvlog WHERE cmdname = ?",
                                 {std::string("登入失敗")});
    QStringList entries;
    while (cur->next()) {
        QStringList row;
        // All seven columns are searched for the tried passwords, which share the word "guess",
        // although just the first four are compared afterwards. The values are trimmed so that
        // padding in a column does not matter.
        for (int i = 0; i < 7; ++i)
            row << QString::fromStdString(db::asText(cur->value(i))).trimmed();
        for (const QString& v : row)
            EXPECT_FALSE(v.contains(QStringLiteral("guess"))) << v.toStdString();
        entries << row.mid(0, 4).join(QLatin1Char('|'));
    }
    const QString c01 = QStringLiteral("C01|登入失敗|密碼不符|系統登入處理");
    EXPECT_EQ(entries, (QStringList{QStringLiteral("ZZ9|登入失敗|無此帳號|系統登入處理"), c01, c01,
                                    c01, c01}));
}

// The first-login code is a password as well as the account: the operation log never
// holds it, neither for a refused try nor for the session it opens.
TEST_F(Login, TheFirstLoginCodeIsNeverLogged)
{
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    core::ensureKvlogTable();
    open();
    // With no accounts the code is accepted as an account name, so this try fails on the password
    // and not as an unknown account. Unlike an ordinary name, it must not appear as the user of
    // the log entry; the user column is expected to be empty.
    tryLogin("5831", "0000");
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("密碼不符;請重新輸入"));
    tryLogin("5831", "5831");
    ASSERT_EQ(funmp->opened(), 1);

    auto cur = folder.db().query("SELECT dbuser, sysname, tradeno, cmdname, okmark, rem, "
                                 "transnote FROM syskvlog");
    QStringList refusals;
    int rows = 0;
    while (cur->next()) {
        ++rows;
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row << QString::fromStdString(db::asText(cur->value(i))).trimmed();
        for (const QString& v : row)
            EXPECT_FALSE(v.contains(QStringLiteral("5831"))) << row.join(u'|').toStdString();
        if (row[3] == u"登入失敗")
            refusals << row[0] + u'|' + row[4];
    }
    // Guards the search above: with only the refusal in the table, it would say nothing about the
    // entries written by the session.
    EXPECT_GT(rows, 1) << "the refusal and the session's own entries";
    EXPECT_EQ(refusals, QStringList{QStringLiteral("|密碼不符")});
}

// A login whose account read fails leaves nobody logged in: not the previous user either.
TEST_F(Login, AFailedAccountReadLeavesNoUserBehind)
{
    folder.addAccount("A01", "pw", 0);
    open();
    tryLogin("A01", "pw");
    ASSERT_EQ(output4->opened(), 1);
    // The name is kept padded to ten positions, and it stays in the globals after the counter has
    // closed. That leftover is what the failed login below has to remove.
    EXPECT_EQ(globals()._xnowuser, QStringLiteral("A01       "));

    // With its table gone the account read itself fails, which is a different path from reading
    // the table and not finding the account.
    folder.db().exec("DROP TABLE usermark");
    tryLogin("A01", "pw");
    EXPECT_EQ(output4->opened(), 1);
    EXPECT_TRUE(folder.messages->last().text.contains(QStringLiteral("帳號資料無法讀取")));
    EXPECT_TRUE(globals()._xnowuser.isEmpty()) << globals()._xnowuser.toStdString();
    EXPECT_FALSE(globals()._xur.isSet(1, 1));
}

TEST_F(Login, ShiftAndBusinessDateGoIntoTheLogin)
{
    // The program's own shift picker over the shop's shifts, and its own calendar.
    masters::registerMastersForms();
    input::registerInputForms();
    for (const char* shift : {"早班", "晚班"})
        folder.db().exec("INSERT INTO possch (schno, schname) VALUES (?, ?)",
                         {std::string(shift), std::string(shift)});
    test::RecordedForm calendar(QStringLiteral("calendar"));
    QString shiftPick = QStringLiteral("早班");
    // The observer is told of a form as it opens. The key presses are queued with a zero timer so
    // that they run once the form's own event loop does; the five-second timer rejects a form that
    // is still open by then, so a missed key fails the test instead of hanging it. Both timers are
    // bound to the form and end with it.
    framework::setOpenObserver([&shiftPick](framework::Stdforms& f) {
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        QTimer::singleShot(0, &f, [&f, &shiftPick] {
            if (auto* p = qobject_cast<framework::Pickerform*>(&f)) {
                framework::ViewRowsModel* model = p->showgrid1()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    if (!shiftPick.isEmpty() && model->cellText(r, 0).trimmed() == shiftPick) {
                        test::pickerAct(*p, test::PickAct::TapCell, r, 0);
                        return;
                    }
                // Reached when no row matches or when `shiftPick` is empty. The variable is held
                // by reference, so clearing it later in the test turns the same observer into one
                // that cancels.
                test::pickerAct(*p, test::PickAct::CancelButton, 0, 0);
            } else if (auto* cal = qobject_cast<input::Calendar*>(&f)) {
                // Two months back from March, then the 5th and OK.
                for (int i = 0; i < 2; ++i)
                    QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("Scmdbtn6")),
                                      Qt::LeftButton);
                for (int n = 1; n <= input::Calendar::kCells; ++n)
                    if (cal->cellText(n) == QStringLiteral("5")) {
                        QTest::mouseClick(cal->cell(n)->shape(), Qt::LeftButton,
                                          Qt::KeyboardModifiers(),
                                          cal->cell(n)->shape()->rect().center());
                        break;
                    }
                QTest::mouseClick(cal->findChild<QWidget*>(QStringLiteral("Image4")),
                                  Qt::LeftButton);
            }
        });
    });
    // Set before the form is opened, which shows this shift and hands this date to the calendar.
    globals()._xschno = QStringLiteral("晚班");
    globals()._xtoday = QDate(2024, 3, 1);
    const QDate udf = globals()._xtodayudf;

    // With the business date off the calendar button is hidden and the dates stay.
    open();
    EXPECT_FALSE(form->calendarButton()->isVisible());
    EXPECT_EQ(form->shiftField()->text(), QStringLiteral("晚班"));
    // The shift cannot be typed; the picker is the way to change it.
    EXPECT_FALSE(form->shiftField()->text1()->isEnabled());
    tryLogin("5831", "5831");
    EXPECT_EQ(globals()._xtoday, QDate(2024, 3, 1));
    EXPECT_EQ(globals()._xtodayudf, udf);
    EXPECT_EQ(globals()._xschno, QStringLiteral("晚班"));

    core::setMark(marks::login_business_date, QStringLiteral("1"));
    // Opened anew so that the form is built with the mark switched on; the earlier one had its
    // calendar button hidden.
    open();
    ASSERT_TRUE(form->calendarButton()->isVisible());
    QTest::mouseClick(form->calendarButton(), Qt::LeftButton);
    ASSERT_EQ(calendar.calls.size(), 1);
    EXPECT_EQ(calendar.calls[0].value(0).toDate(), QDate(2024, 3, 1));
    // From 2024-03-01 two months back is January, and the cell reading 5 is then tapped.
    EXPECT_EQ(form->dateValue(), QDate(2024, 1, 5));
    // The picker answers the shift's name in its 20 positions, and the login keeps it so.
    const QString morning = QString::fromStdString(text::big5Pad("早班", 20));
    QTest::mouseClick(form->shiftButton(), Qt::LeftButton);
    // In Big5 the two characters take four of the 20 positions, so 16 blanks follow the name.
    // Comparing with the bare name would fail.
    EXPECT_EQ(form->shiftField()->text(), morning);
    // A cancelled picker leaves the shift as it was.
    shiftPick.clear();
    QTest::mouseClick(form->shiftButton(), Qt::LeftButton);
    EXPECT_EQ(form->shiftField()->text(), morning);

    tryLogin("5831", "5831");
    // Both dates take the chosen day. In the login with the mark off, neither of them moved.
    EXPECT_EQ(globals()._xtoday, QDate(2024, 1, 5));
    EXPECT_EQ(globals()._xtodayudf, QDate(2024, 1, 5));
    EXPECT_EQ(globals()._xschno, morning);
    framework::setOpenObserver({});
}

// The program's own shift picker left by its cancel key answers nothing, and the login
// keeps the shift it had.
TEST_F(Login, TheShiftPickerLeftWithoutAChoiceLeavesTheShift)
{
    masters::registerMastersForms();
    globals()._xschno = QStringLiteral("晚班");
    open();
    QString title;
    framework::setOpenObserver([&](framework::Stdforms& shown) {
        QTimer::singleShot(5000, &shown, [&shown] { shown.reject(); });
        QTimer::singleShot(0, &shown, [&shown, &title] {
            title = shown.windowTitle();
            if (auto* p = qobject_cast<framework::Pickerform*>(&shown))
                test::pickerAct(*p, test::PickAct::CancelButton, 0, 0);
        });
    });
    QTest::mouseClick(form->shiftButton(), Qt::LeftButton);
    framework::setOpenObserver({});
    // Proves that the picker really came up; without this an unchanged shift would also be the
    // result of a button that opens nothing.
    EXPECT_EQ(title, QStringLiteral("班別選擇視窗"));
    EXPECT_EQ(form->shiftField()->text(), QStringLiteral("晚班"));
}

TEST_F(Login, InEnglishModeMessagesAreEnglishAndEveryTextFitsItsBox)
{
    core::setMark(marks::english_ui, QStringLiteral("!"));
    // Brings the calendar button on screen, so that its text is measured too.
    core::setMark(marks::login_business_date, QStringLiteral("1"));
    folder.addAccount("C01", "pw", 0);
    // Each size costs X1 and C01 one refusal. Two sizes stay below the three refusals that start a
    // wait; with more sizes the login key would in time be disabled and the message checks would
    // see an old message.
    for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        open(size.width(), size.height());
        tryLogin("X1", "pw");
        EXPECT_EQ(folder.messages->last().text,
                  QStringLiteral("No such account, please enter it again"));
        tryLogin("C01", "px");
        EXPECT_EQ(folder.messages->last().text,
                  QStringLiteral("The password does not match; please enter it again"));

        // The date box shows its whole text: the text, the box's padding (8), border (1)
        // and the line edit's own margin (2) on either side.
        QLineEdit* date = form->dateField()->text1();
        // The 22 is (8 + 1 + 2) for each of the two sides: a date text 80 pixels wide needs a box
        // of at least 102.
        EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()) + 22)
            << date->text().toStdString() << " in " << date->width();
        // Buttons: the text inside their border (1).
        for (QPushButton* b : form->panel()->findChildren<QPushButton*>()) {
            // Hidden buttons are passed over, since their size says nothing about what the user
            // sees.
            if (b->isVisible()) {
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 2)
                    << b->text().toStdString() << " in " << b->width();
            }
        }
        for (QLabel* l : form->panel()->findChildren<QLabel*>()) {
            if (l->isVisible() && !l->text().isEmpty()) {
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << l->text().toStdString() << " in " << l->width();
            }
        }
    }
    framework::takeShots(form.get(), QStringLiteral("getpass-english"));
    core::setMark(marks::english_ui, QStringLiteral("0"));
}

TEST(Keypad, KeysActOnTheTrimmedText)
{
    // Each row is a key, the text before and the text after. A digit or KBTNA is appended to the
    // trimmed text: " 12 " becomes 127. KBTNA2 moves the last character one code up, so 9 becomes
    // a colon, but Z and an empty text stay. KBTNA1 moves it one down, 1B to 1A, and leaves A and
    // a lone B as they are.
    struct Case {
        const char* key;
        const char* before;
        const char* after;
    } cases[] = {
        {"KBTN7", " 12 ", "127"},  {"KBTNA", "1", "1A"},   {"KBTNA2", "A", "B"},
        {"KBTNA2", "A9", "A:"},    {"KBTNA2", "Z", "Z"},   {"KBTNA2", "", ""},
        {"KBTNA1", "B", "B"},      {"KBTNA1", "1B", "1A"}, {"KBTNA1", "1A", "1A"},
        {"KBACKSPACE", "12", "1"}, {"KBACKSPACE", "", ""}, {"KCLEAR", "12", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(app::applyKeypadKey(QString::fromLatin1(k.key), QString::fromLatin1(k.before)),
                  QString::fromLatin1(k.after))
            << k.key << " on \"" << k.before << '"';
}

TEST_F(Login, KeypadAndKeyboardWriteIntoTheFieldThatLastHadTheFocus)
{
    // The program's own keyboard: 58 typed over what it shows, then its OK key.
    input::registerInputForms();
    test::RecordedForm keyboard(QStringLiteral("kvkeyboard"));
    // Screens other than the keyboard, the observer leaves alone. Selecting the whole text first
    // makes the typed 58 replace what the keyboard was opened with, so the answer differs clearly
    // from the old text.
    framework::setOpenObserver([](framework::Stdforms& f) {
        auto* kb = dynamic_cast<input::Kvkeyboard*>(&f);
        if (!kb)
            return;
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        QTimer::singleShot(0, &f, [kb] {
            kb->editBox()->selectAll();
            QTest::keyClicks(kb->editBox(), QStringLiteral("58"));
            QTest::mouseClick(kb->key(42), Qt::LeftButton);
        });
    });
    open();
    // No field has been tapped yet: the account has the focus from the opening, and pressing
    // keypad keys must not take it away.
    for (const char* k : {"KBTN5", "KBTN8", "KBTN3", "KBTN1"})
        press(k);
    EXPECT_EQ(form->accountBox()->text(), QStringLiteral("5831"));
    EXPECT_EQ(form->focusWidget(), form->accountBox());

    tap(form->passwordBox());
    // Step by step the field holds A, B, B9, B and B5.
    for (const char* k : {"KBTNA", "KBTNA2", "KBTN9", "KBACKSPACE", "KBTN5"})
        press(k);
    EXPECT_EQ(form->passwordBox()->text(), QStringLiteral("B5"));
    EXPECT_EQ(form->passwordBox()->displayText(), QStringLiteral("**"));

    // The keyboard edits the password masked and its answer replaces the text.
    QTest::mouseClick(form->keyboardButton(), Qt::LeftButton);
    ASSERT_EQ(keyboard.calls.size(), 1);
    // The arguments are the field's present text and whether to mask it: true for the password,
    // false for the account further down.
    EXPECT_EQ(keyboard.calls[0], (QVariantList{QStringLiteral("B5"), true}));
    EXPECT_EQ(form->passwordBox()->text(), QStringLiteral("58"));
    EXPECT_EQ(form->focusWidget(), form->passwordBox());

    press("KCLEAR");
    EXPECT_TRUE(form->passwordBox()->text().isEmpty());
    tap(form->accountBox());
    QTest::mouseClick(form->keyboardButton(), Qt::LeftButton);
    ASSERT_EQ(keyboard.calls.size(), 2);
    // The account still has its four digits, so neither the keypad nor the keyboard wrote into it
    // while the password had the focus.
    EXPECT_EQ(keyboard.calls[1], (QVariantList{QStringLiteral("5831"), false}));
    framework::setOpenObserver({});
}

TEST_F(Login, DownloadFirstWhenTheSettingsAskForIt)
{
    // The program's own download form (with no central server set up here), closed with
    // its cancel key.
    sync::forms::registerDownsys();
    test::RecordedForm download(QStringLiteral("downsys"));
    framework::setOpenObserver([](framework::Stdforms& f) {
        auto* down = dynamic_cast<sync::forms::Downsys*>(&f);
        if (!down)
            return;
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        QTimer::singleShot(0, &f,
                           [down] { QTest::mouseClick(down->cancelButton, Qt::LeftButton); });
    });
    // The first mark must be 1 for the form to open at all. The second then decides: 0 does not
    // open it, 1 and 3 open it, and 2 opens it with the argument that makes it start by itself.
    // The last row shows that a 2 without the first mark has no effect.
    struct Case {
        const char* wizard;
        const char* atLogin;
        int opened;
        bool startsItself;
    } cases[] = {
        {"1", "0", 0, false}, {"1", "1", 1, false}, {"1", "2", 1, true},
        {"1", "3", 1, false}, {"0", "2", 0, false},
    };
    open();
    int before = 0;
    for (const auto& k : cases) {
        // Changed while the login form stays open, so the marks have to be read at the login and
        // not when the form is built.
        core::setMark(marks::download_wizard, QString::fromLatin1(k.wizard));
        core::setMark(marks::download_at_login, QString::fromLatin1(k.atLogin));
        int menuBefore = funmp->opened();
        tryLogin("5831", "5831");
        EXPECT_EQ(int(download.calls.size()) - before, k.opened) << k.wizard << k.atLogin;
        if (k.opened) {
            // Looked at only when an opening is expected: in the first row the list is still empty
            // and has no last element.
            EXPECT_EQ(download.calls.back(), (QVariantList{k.startsItself}));
        }
        // Cancelling the download does not stop the login; the menu follows in all five rows.
        EXPECT_EQ(funmp->opened(), menuBefore + 1);
        before = int(download.calls.size());
    }
    framework::setOpenObserver({});
}

TEST_F(Login, ExitOffersUploadAndBackupThenEndsTheProgram)
{
    // The program's own upload form (with no central server set up here), closed with its
    // cancel key; the backup procedure stays unregistered until the test registers it.
    sync::forms::registerUpdsys();
    test::RecordedForm upload(QStringLiteral("updsys"));
    framework::setOpenObserver([](framework::Stdforms& f) {
        auto* up = dynamic_cast<sync::forms::Updsys*>(&f);
        if (!up)
            return;
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        QTimer::singleShot(0, &f, [up] { QTest::mouseClick(up->cancelButton, Qt::LeftButton); });
    });
    core::setMark(marks::upload_wizard, QStringLiteral("1"));
    core::setMark(marks::upload_at_exit, QStringLiteral("1"));
    core::setMark(marks::backup_on_exit, QStringLiteral("1"));
    int ended = 0;
    // One exit on a fresh form, with the answer laid ready before the click because the question
    // is asked during it. The result is the number of messages this exit alone has shown. Each
    // form gets its own connection, so `ended` rises by one per exit.
    const auto exitOnce = [&](std::optional<int> answer) {
        open();
        QObject::connect(form.get(), &Getpass::programEnded, [&] { ++ended; });
        if (answer)
            folder.messages->answer(*answer);
        const size_t shownBefore = folder.messages->shown().size();
        QTest::mouseClick(form->exitButton(), Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
        return folder.messages->shown().size() - shownBefore;
    };

    // No backup procedure in this installation: a Yes could do nothing, so no question.
    EXPECT_EQ(exitOnce(std::nullopt), 0u);
    EXPECT_EQ(upload.calls.size(), 1);
    EXPECT_EQ(ended, 1);

    // The program's own weekly backup; no backup disk is set here, so it says so and
    // copies nothing.
    sync::forms::registerBackupProcedures();
    test::RecordedForm backup(QStringLiteral("backup7"));
    // A path in the working folder that is not created, so a backup answered with Yes ends in a
    // message and not in copied files.
    globals()._xbkdisk = folder.wd.file("no-backup-disk");
    // The one message is the question itself; after a No the backup form is not opened, but the
    // program still ends.
    EXPECT_EQ(exitOnce(core::kAnswerNo), 1u);
    EXPECT_EQ(folder.messages->last().text, QStringLiteral("離開系統是否進行備份(Y/N)?"));
    EXPECT_EQ(backup.calls.size(), 0);
    EXPECT_EQ(ended, 2);

    const size_t before = folder.messages->shown().size();
    EXPECT_GE(exitOnce(core::kAnswerYes), 2u) << "the question, then the backup's own word";
    // Has to hold before the message list is indexed at `before`, the place of the first message
    // this exit showed: the question. The backup's own message comes after it.
    ASSERT_GT(folder.messages->shown().size(), before + 1);
    EXPECT_EQ(folder.messages->shown()[before].text, QStringLiteral("離開系統是否進行備份(Y/N)?"));
    EXPECT_TRUE(folder.messages->last().text.contains(QStringLiteral("備份磁碟不存在")))
        << folder.messages->last().text.toStdString();
    EXPECT_EQ(backup.calls.size(), 1);
    EXPECT_EQ(ended, 3);
    framework::setOpenObserver({});
}

TEST_F(Login, CarryForwardTileHandsOverToTheCarryForwardForm)
{
    // The program's own carry-forward, left by Esc as soon as it shows.
    sync::forms::registerSyncForms();
    // Esc is the intended way out; the reject is for a form that stays on screen after it, which
    // would otherwise keep the login waiting.
    const test::DrivenForm carry(QStringLiteral("clstran"), [](framework::Stdforms& f) {
        QTest::keyClick(&f, Qt::Key_Escape);
        if (f.isVisible())
            f.reject();
    });
    core::setMark(marks::carry_forward_wizard, QStringLiteral("1"));
    inMenu = tapCarryForward;
    open();
    int ended = 0;
    // Connected after the opening, since the form does not exist before it, and before the login
    // that is to send the signal.
    QObject::connect(form.get(), &Getpass::programEnded, [&] { ++ended; });
    tryLogin("5831", "5831");
    ASSERT_EQ(carry.opened(), 1);
    EXPECT_EQ(carry.calls[0], (QVariantList{1}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form->isVisible());
}

// Without the carry-forward form the menu's carry-forward tile does not end the program:
// it says the screen is not open yet, the login stays for the next user and the request
// is dropped.
TEST_F(Login, WithoutTheCarryForwardFormTheLoginStays)
{
    // The case depends on this form being absent, which holds after the previous test only because
    // TearDown unregisters what that test added.
    ASSERT_FALSE(framework::formExists(QStringLiteral("clstran")));
    core::setMark(marks::carry_forward_wizard, QStringLiteral("1"));
    inMenu = tapCarryForward;
    const test::NotYetAvailableWatcher notYet;
    open();
    int ended = 0;
    QObject::connect(form.get(), &Getpass::programEnded, [&] { ++ended; });
    tryLogin("5831", "5831");
    EXPECT_EQ(funmp->opened(), 1);
    EXPECT_EQ(notYet.shown, QStringList{QStringLiteral("clstran")});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(form->isVisible());
    // If the request stayed set, it could still act after a later user's session, long after the
    // tile was tapped.
    EXPECT_FALSE(globals()._xclearmk);
    tryLogin("5831", "5831");
    EXPECT_EQ(funmp->opened(), 2) << "the next login works";
}

TEST_F(Login, PanelWidthByTheSettingAndScreenshots)
{
    // Marks are set before each opening, as the panel's width is checked on the newly built form.
    core::setMark(marks::login_panel_mode, QStringLiteral("1"));
    open();
    EXPECT_EQ(form->panel()->width(), Getpass::kPanelWidth);
    core::setMark(marks::login_panel_mode, QStringLiteral("0"));
    core::setMark(marks::login_business_date, QStringLiteral("1"));
    open(1024, 768);
    EXPECT_EQ(form->panel()->width(), Getpass::kNarrowPanelWidth);
    // The narrow panel is centred: its left edge plus half its width must give 512, the middle of
    // the 1024 pixels.
    EXPECT_EQ(form->panel()->x() + form->panel()->width() / 2, 1024 / 2);
    framework::takeShot(form.get(), QStringLiteral("getpass-narrow-1024"));
    core::setMark(marks::login_panel_mode, QStringLiteral("1"));
    open();
    framework::takeShots(form.get(), QStringLiteral("getpass"));
}
