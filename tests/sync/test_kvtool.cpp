// The settings console driven by keys: the administrator check on each engine, every menu
// option in both languages with the settings file read back after each, the link test
// against the test server through ODBC, and the screenshot run.
#include "core/accounts.h"
#include "core/central_settings.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_file.h"
#include "database/databases.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "platform/odbc/link.h"
#include "platform/settings/ovl_file.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"
#include "sync/forms/kvtool.h"
#include "sync/kvtool.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace memberpos;
using sync::forms::Kvtool;
using Step = Kvtool::Step;
namespace marks = core::marks;

namespace {

// A working folder with the program's databases, a fresh settings file and scripted boxes.
struct Shop : test::TestStore {
    // Tests judge the latest box through last() and count or list the boxes through shown(), so a
    // box has to be looked at before the next step shows another one.
    core::ScopedScriptedMessages messages;

    explicit Shop(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "kv")
    {
        // The environment belongs to the whole process, so the variable is set before the
        // databases and the settings file come into use and taken away again in the destructor.
        // Left behind, it would point the next test at a key file in this shop's working folder.
        qputenv("MEMBERPOS_KEY_FILE", work.file("key/install.key").toUtf8());
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        // The throttle is shared by the whole process; wrong answers given in an earlier test
        // would otherwise still count in this one.
        core::loginThrottle().reset();
        // A known starting value: SavedGlobalsByName expects to find exactly this text, padded
        // with blanks, in the console's value field.
        core::globals()._xbkdir = QStringLiteral("KV_BACK");
        core::globals()._xtemppath = core::tempFolderPath({});
    }
    ~Shop() { qunsetenv("MEMBERPOS_KEY_FILE"); }
};

class Console : public ::testing::Test {
protected:
    void SetUp() override { shop = std::make_unique<Shop>(); }
    // The order matters: the form goes while the databases and the message record it works with
    // still exist, then the links, then the shop. The connection id is a global that outlives the
    // test, so it is emptied here; the link tests read an empty id as "no connection was tried".
    void TearDown() override
    {
        form.reset();
        odbc::closeAllLinks();
        core::globals()._xconnectionid.reset();
        shop.reset();
    }

    // Opens the console and passes its check with the first-login code.
    void open(bool english = false)
    {
        // The language mark is set before the form is built, so that the new console starts in
        // that language. Called a second time in one test, open() builds the new form first and
        // then destroys the old one, while globals and the settings file keep what earlier steps
        // put there.
        core::setMark(marks::english_ui, english ? QStringLiteral("!") : QStringLiteral("0"));
        form = std::make_unique<Kvtool>(nullptr, QVariantList{});
        ASSERT_TRUE(test::showAndActivate(*form));
        ASSERT_EQ(form->step(), Step::Gate);
        // Account first, then password. The code passes because a new shop has no accounts yet;
        // once accounts exist the same pair is refused, as ConsoleGate shows.
        enter(QStringLiteral("5831"));
        enter(QStringLiteral("5831"));
        ASSERT_EQ(form->step(), Step::Menu);
    }
    // Types into the field being read, which has the focus, as a user does, and presses
    // Enter.
    void enter(const QString& text)
    {
        // The field is fetched anew on each call, because the Enter of the call before may have
        // moved the console on to another one. The fatal checks need a function that returns void,
        // and a failure leaves just this helper: the test that called it goes on.
        QLineEdit* f = form->field();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), f) << "the field being read has the focus";
        // Fields may open with a value in them, such as the 0 of the menu choice or the 40 padded
        // characters of a variable. Selecting and deleting it first makes the typed text replace
        // that value, and lets an empty text stand for an emptied field.
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Delete);
        test::typeText(f, text);
        QTest::keyClick(f, Qt::Key_Return);
    }
    // Enter on the field as it stands.
    void confirm()
    {
        ASSERT_NE(form->field(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), form->field());
        QTest::keyClick(form->field(), Qt::Key_Return);
    }
    // A text the settings file holds.
    QString saved(const char* name) const
    {
        // Reads the file from disk and not the globals, so a value that was changed in memory but
        // never saved is noticed. The texts in angle brackets tell the ways of finding nothing
        // apart and match no value the tests expect.
        const auto read = settings::readOvlFile(core::settingsFilePath());
        if (read.status != settings::OvlStatus::Ok)
            return QStringLiteral("<no file>");
        const settings::OvlValue* v = settings::findOvl(read.variables, QString::fromLatin1(name));
        if (v == nullptr)
            return QStringLiteral("<none>");
        if (const auto* s = std::get_if<QString>(v))
            return *s;
        // A number comes back in its shortest form: a stored 1.0 is compared as "1".
        if (const auto* d = std::get_if<double>(v))
            return QString::number(*d);
        return QStringLiteral("<other>");
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto& m : shop->messages->shown())
            out << m.text;
        return out;
    }

    // Declared before the form, so that even without TearDown the form, destroyed in reverse
    // order, would go first.
    std::unique_ptr<Shop> shop;
    std::unique_ptr<Kvtool> form;
};

TEST_F(Console, MenuInBothLanguagesAndTheScreenshots)
{
    open();
    EXPECT_TRUE(form->row(1).contains(QStringLiteral("[1].設定參數")));
    EXPECT_TRUE(form->row(2).contains(QStringLiteral("[2].設定參數2")));
    EXPECT_TRUE(form->row(2).contains(QStringLiteral("[A].設定參數0")));
    EXPECT_TRUE(form->row(8).contains(QStringLiteral("[0 ].結束作業")));
    EXPECT_TRUE(form->screenText().contains(QStringLiteral("功能選擇<0->K>:0")))
        << form->screenText().toStdString();
    EXPECT_TRUE(form->screenText().contains(QStringLiteral("系統日期:")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("參數設定管理系統"));
    for (int r = 0; r < Kvtool::kRows; ++r)
        EXPECT_LE(form->row(r).size(), Kvtool::kColumns) << r;
    framework::takeShots(form.get(), QStringLiteral("kvtool"));

    enter(QStringLiteral("x"));
    EXPECT_EQ(form->step(), Step::Menu) << "another character draws the menu again";

    // Opens a second console in the same shop, which replaces the Chinese one still standing at
    // its menu.
    open(true);
    EXPECT_TRUE(form->row(1).contains(QStringLiteral("[1].set param")));
    EXPECT_TRUE(form->screenText().contains(QStringLiteral("function select<0->K>:0")));
    EXPECT_TRUE(form->screenText().contains(QStringLiteral("System date:")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Parameter settings management system"));
    framework::takeShots(form.get(), QStringLiteral("kvtool-english"));
    confirm(); // the choice holds 0
    EXPECT_EQ(form->step(), Step::Closed);
    // Leaving by choice gives this result, whereas a console closed by a wrong answer at the check
    // has an empty one.
    EXPECT_EQ(form->result(), QString::fromLatin1(core::kConsoleLeft));
}

TEST_F(Console, OneCharacterOfEachSettingsString)
{
    struct Case {
        const char* key;
        const char* variable;
    };
    // Nine keys carry the number of their variable; the tenth string, _xsysmark0, is reached by
    // the letter instead. It is typed here in lower case although the menu shows a capital A.
    const Case cases[] = {{"1", "_xsysmark"},  {"2", "_xsysmark2"}, {"3", "_xsysmark3"},
                          {"4", "_xsysmark4"}, {"5", "_xsysmark5"}, {"6", "_xsysmark6"},
                          {"7", "_xsysmark7"}, {"8", "_xsysmark8"}, {"9", "_xsysmark9"},
                          {"a", "_xsysmark0"}};
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        open(english);
        // Each language gets its own position, because the strings keep their contents from one
        // round to the next. With the same position twice, the Q of the first round would let the
        // second pass without changing anything. Positions count from 1, so 199 is index 198.
        int position = english ? 200 : 199;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            enter(QString::fromLatin1(c.key));
            ASSERT_EQ(form->step(), Step::Position);
            EXPECT_TRUE(
                form->screenText().contains(english ? QStringLiteral("Input parameters<1-400>:1")
                                                    : QStringLiteral("輸入參數<1-400>:1")));
            enter(QString::number(position));
            ASSERT_EQ(form->step(), Step::Character);
            EXPECT_TRUE(form->screenText().contains(english ? QStringLiteral("Replaced:0")
                                                            : QStringLiteral("改為:0")));
            enter(QStringLiteral("Q"));
            EXPECT_EQ(form->step(), Step::Menu);
            const QString s = saved(c.variable);
            // The string is 500 characters long although the prompt takes positions up to 400. The
            // change must replace a character in place, neither lengthening nor cutting the
            // string.
            EXPECT_EQ(s.size(), 500);
            EXPECT_EQ(s.at(position - 1), u'Q');
            // This option's box is Chinese in both rounds, unlike those of the variable, folder
            // and link options, which follow the language.
            EXPECT_EQ(shop->messages->last().text, QStringLiteral("參數設定完成"));
            EXPECT_EQ(shop->messages->last().title, QStringLiteral("訊息視窗"));
            EXPECT_EQ(shop->messages->last().kind, core::MessageKind::Info);
        }
    }

    // Position 400 changes only the 400th character; 0 and an empty field are not taken.
    const QString before = saved("_xsysmark2");
    enter(QStringLiteral("2"));
    enter(QStringLiteral("0"));
    EXPECT_EQ(form->step(), Step::Position);
    enter(QString());
    EXPECT_EQ(form->step(), Step::Position);
    // Typed directly, because enter() would press Return before the text could be looked at. The
    // field is empty after the refused entry, and its limit drops the fourth key, so 4001 becomes
    // 400.
    QTest::keyClicks(form->field(), QStringLiteral("4001"));
    EXPECT_EQ(form->field()->text(), QStringLiteral("400")) << "three digits at most";
    confirm();
    enter(QStringLiteral("7"));
    const QString after = saved("_xsysmark2");
    EXPECT_EQ(after.size(), 500);
    EXPECT_EQ(after.at(399), u'7');
    // The two comparisons cover indexes 0 to 398 and 400 to the end, which leaves index 399, the
    // 400th character, as the one place that may differ.
    EXPECT_EQ(after.left(399), before.left(399));
    EXPECT_EQ(after.mid(400), before.mid(400));
}

TEST_F(Console, Position78OfSetMIsThePageRangeOption)
{
    open();
    ASSERT_EQ(core::markChar(marks::ask_page_range), u'0');
    enter(QStringLiteral("K"));
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("頁數選擇設定完成"));
    const QString byK = saved("_xsysmark");
    EXPECT_EQ(byK.at(77), u'1');

    // The mark is put back to 0 both in memory and in the file. Otherwise the 1 saved by option K
    // would still be there, and the comparison below would hold even if option 1 did nothing.
    core::setMark(marks::ask_page_range, QStringLiteral("0"));
    ASSERT_TRUE(core::saveSettingsFile());
    enter(QStringLiteral("1"));
    enter(QStringLiteral("78"));
    enter(QStringLiteral("1"));
    // Comparing the whole string shows that both ways lead to the same character and that neither
    // touches another one.
    EXPECT_EQ(saved("_xsysmark"), byK);
    EXPECT_EQ(core::markChar(marks::ask_page_range), u'1');

    // A command: this system has no command language; the console says so and stays.
    enter(QStringLiteral("c"));
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("本系統不提供資料維護指令"));
    EXPECT_EQ(form->step(), Step::Menu);

    // Escape leaves an option without saving.
    enter(QStringLiteral("1"));
    // With the position accepted, the console is waiting for the new character, so Escape is tried
    // in the middle of an option, where one step has already been answered.
    enter(QStringLiteral("5"));
    QTest::keyClick(form->field(), Qt::Key_Escape);
    EXPECT_EQ(form->step(), Step::Menu);
    EXPECT_EQ(saved("_xsysmark"), byK);
}

TEST_F(Console, SavedGlobalsByName)
{
    // Gives the encrypted variable a recognisable content, so that the search of the screen for
    // SECRET further down has something it could find.
    core::globals()._xcpyaeskey = QStringLiteral("QRKEY-SECRET-1234");
    ASSERT_TRUE(core::saveSettingsFile());
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        open(english);
        enter(QStringLiteral("B"));
        ASSERT_EQ(form->step(), Step::VariableName);
        // Blanks around the name and capital letters do not matter: the variable found is _xbkdir,
        // and the next prompt repeats the name trimmed, in the letters that were typed.
        enter(QStringLiteral("  _XBKDIR "));
        ASSERT_EQ(form->step(), Step::VariableValue);
        EXPECT_EQ(form->field()->text(), QStringLiteral("KV_BACK").leftJustified(40, u' '));
        EXPECT_TRUE(form->screenText().contains(english ? QStringLiteral("_XBKDIRReplaced:")
                                                        : QStringLiteral("_XBKDIR改為:")));
        enter(QStringLiteral("SHOP_BAK   "));
        EXPECT_EQ(saved("_xbkdir"), QStringLiteral("SHOP_BAK")) << "stored without trailing blanks";
        EXPECT_EQ(shop->messages->last().text, english ? QStringLiteral("Completion variable set")
                                                       : QStringLiteral("變數設定完成"));
        // The first round has stored SHOP_BAK; without this the English round would not find
        // KV_BACK in its field.
        core::globals()._xbkdir = QStringLiteral("KV_BACK");
        form->close();
    }

    open();
    // A refused name has to lead straight back to the menu. The check of the step matters as much
    // as the text, since a console waiting at the value field would take the next option key as a
    // value.
    const auto refusedName = [this](const char* name, const QString& message) {
        enter(QStringLiteral("B"));
        enter(QString::fromLatin1(name));
        EXPECT_EQ(shop->messages->last().text, message) << name;
        EXPECT_EQ(form->step(), Step::Menu) << name;
    };
    refusedName("_xnosuch", QStringLiteral("無此變數"));
    refusedName("_xcpyaeskey", QStringLiteral("此變數加密保存,不在此顯示或修改"));
    refusedName("_xsysmark3", QStringLiteral("此變數超過 40 個字元,請以設定參數功能修改"));
    EXPECT_FALSE(form->screenText().contains(QStringLiteral("SECRET")));

    // A number global takes a number only; a value over the field's 40 characters is
    // refused and the field stays open.
    enter(QStringLiteral("B"));
    enter(QStringLiteral("_xcpymk"));
    EXPECT_EQ(form->field()->text().trimmed(), QStringLiteral("0"));
    // After a refused value the console stays at the same field with the same variable, so the
    // next entry follows without choosing B and the name again.
    enter(QStringLiteral("one"));
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("此變數須輸入數字"));
    EXPECT_EQ(form->step(), Step::VariableValue);
    enter(QStringLiteral("1"));
    EXPECT_EQ(saved("_xcpymk"), QStringLiteral("1"));
    enter(QStringLiteral("B"));
    enter(QStringLiteral("_xtitle"));
    // The field accepts the 41st character and the refusal comes with Enter; 40 are stored whole.
    // The limit counts characters, not bytes: each of these takes three bytes in UTF-8.
    enter(QString(41, u'店'));
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("輸入超過 40 個字元,請重新輸入"));
    EXPECT_EQ(form->step(), Step::VariableValue);
    enter(QString(40, u'店'));
    EXPECT_EQ(saved("_xtitle"), QString(40, u'店'));

    // An empty name ends the console without saving.
    QFile::remove(core::settingsFilePath());
    // The file was deleted just before, so any save on the way out would show as a new file. A
    // name of blanks counts as empty.
    enter(QStringLiteral("B"));
    enter(QStringLiteral("   "));
    EXPECT_EQ(form->step(), Step::Closed);
    EXPECT_EQ(form->result(), QString::fromLatin1(core::kConsoleLeft));
    EXPECT_FALSE(QFile::exists(core::settingsFilePath()));
}

TEST_F(Console, TempFolder)
{
    const QString base = shop->work.path();
    // What is typed, and what the file must hold afterwards. Trailing blanks are dropped and the
    // folder ends in exactly one slash: "/srv/TEMP2" gains one, "TEMP3/  " keeps its own and stays
    // relative. Blanks alone bring back the temp folder under the working folder.
    struct Case {
        QString entry;
        QString stored;
    };
    // Typed folders that fit the field wherever the test's working folder is: the console
    // only stores the folder, so the absolute one need not exist.
    const Case cases[] = {
        {QStringLiteral("/srv/TEMP2"), QStringLiteral("/srv/TEMP2/")},
        {QStringLiteral("TEMP3/  "), QStringLiteral("TEMP3/")},
        {QStringLiteral("   "), base + QStringLiteral("/temp/")},
    };
    for (const bool english : {false, true}) {
        open(english);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entry.toStdString());
            enter(QStringLiteral("g"));
            ASSERT_EQ(form->step(), Step::TempPath);
            EXPECT_EQ(form->field()->text().trimmed(), core::globals()._xtemppath.trimmed());
            enter(c.entry);
            EXPECT_EQ(saved("_xtemppath"), c.stored);
            EXPECT_EQ(shop->messages->last().text,
                      english ? QStringLiteral("Temp file path set complete")
                              : QStringLiteral("暫存檔路徑設定完成"));
        }
        form->close();
    }
}

TEST_F(Console, AFailedSaveIsToldNotDone)
{
    open();
    // The settings file is a folder: it cannot be replaced.
    QFile::remove(core::settingsFilePath());
    ASSERT_TRUE(QDir().mkpath(core::settingsFilePath()));
    // The count before the key press proves that option K itself showed a box, and that the last
    // text is not left over from an earlier step.
    const std::size_t before = shop->messages->shown().size();
    enter(QStringLiteral("K"));
    ASSERT_GT(shop->messages->shown().size(), before);
    EXPECT_NE(shop->messages->last().text, QStringLiteral("頁數選擇設定完成"));
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("頁數選擇設定完成")));
    EXPECT_EQ(form->step(), Step::Menu);
}

// Stands apart from Console, whose SetUp builds its shop on the default engine and so could not
// follow the engine given as parameter.
class ConsoleGate : public ::testing::TestWithParam<db::Engine> {};

TEST_P(ConsoleGate, OnlyAnAdministratorOrTheFirstLoginCodeGetsIn)
{
    if (GetParam() == db::Engine::Postgres)
        MEMBERPOS_REQUIRE_PG();
    Shop shop(GetParam());
    struct Case {
        bool accounts;
        const char* account;
        const char* password;
        bool opens;
    };
    // The order of the rows matters: accounts are added once and stay, so the rows without them
    // come first. 5831 opens the console just while there are none. After that BOSS gets in with
    // his own password, while CLERK is refused with the right one, because his smark is 0.
    const Case cases[] = {
        {false, "5831", "5831", true}, {false, "5831", "1234", false},
        {true, "5831", "5831", false}, {true, "BOSS", "pw1", true},
        {true, "CLERK", "pw2", false}, {true, "BOSS", "pw2", false},
    };
    bool made = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.account) + "/" + k.password);
        // Four of the six rows are wrong answers on purpose; without a reset in each round they
        // would add up, and a later row could be refused for their number and not for its own
        // answer.
        core::loginThrottle().reset();
        if (k.accounts && !made) {
            shop.conn->exec("INSERT INTO usermark (logno, smark) VALUES ('BOSS', 1), ('CLERK', 0)");
            core::storeAccountPassword(*shop.conn, "BOSS", "pw1");
            core::storeAccountPassword(*shop.conn, "CLERK", "pw2");
            made = true;
        }
        Kvtool form(nullptr, {});
        ASSERT_TRUE(test::showAndActivate(form));
        EXPECT_FALSE(form.screenText().contains(QStringLiteral("[1]")));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(k.account));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), form.field()) << "Enter moves to the password";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(k.password));
        EXPECT_EQ(form.field()->echoMode(), QLineEdit::Password);
        // One asterisk for each character typed, so "5831" ends the row with four and "pw1" with
        // three.
        EXPECT_TRUE(form.row(5).endsWith(QString(int(strlen(k.password)), u'*')))
            << form.row(5).toStdString();
        QTest::keyClick(form.field(), Qt::Key_Return);
        if (k.opens) {
            EXPECT_EQ(form.step(), Step::Menu);
            form.close();
            // The result tells the two endings apart: closed after passing the check gives
            // kConsoleLeft, refused gives an empty text.
            EXPECT_EQ(form.result(), QString::fromLatin1(core::kConsoleLeft));
        } else {
            EXPECT_EQ(form.step(), Step::Closed) << "a wrong answer ends the console";
            EXPECT_TRUE(form.result().isEmpty());
            EXPECT_EQ(shop.messages->last().text, QStringLiteral("帳號或密碼不符,或非系統管理者"));
        }
    }
}

// Supplies the engines; a TEST_P suite that is never instantiated runs none of its tests.
MEMBERPOS_BOTH_ENGINES(ConsoleGate);

class ConsoleLink : public Console {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        Console::SetUp();
        server = std::make_unique<test::CloudServer>();
    }
    void TearDown() override
    {
        // The base class closes the links first, while the server they lead to still exists; the
        // server goes last.
        Console::TearDown();
        server.reset();
    }
    // Option J with the four values; the password typed key by key into the masked field.
    void linkTest(const odbc::LinkParams& p)
    {
        enter(QStringLiteral("J"));
        ASSERT_EQ(form->step(), Step::LinkFields);
        EXPECT_EQ(form->screenText().count(QStringLiteral("KVERP")), 1) << "the database field";
        enter(p.server);
        enter(p.database);
        enter(p.login);
        EXPECT_EQ(form->field()->echoMode(), QLineEdit::Password);
        // Typed without enter(), which would press Return at once: the mask can be checked only
        // while the password still stands in the field.
        QTest::keyClicks(form->field(), p.password);
        EXPECT_FALSE(form->screenText().contains(p.password));
        EXPECT_TRUE(form->screenText().contains(QString(p.password.size(), u'*')));
        QTest::keyClick(form->field(), Qt::Key_Return);
        // Looks through all boxes recorded so far and not just the last, so a password shown in
        // passing would be found too.
        for (const QString& t : shownTexts())
            EXPECT_FALSE(t.contains(p.password)) << "the password never reaches a message";
    }

    std::unique_ptr<test::CloudServer> server;
};

TEST_F(ConsoleLink, OpensThroughTheInstallationsDriverAndKeepsTheLink)
{
    server->writeInstallation(shop->work.path());
    for (const bool english : {false, true}) {
        open(english);
        linkTest(server->params());
        EXPECT_EQ(shop->messages->last().text, english
                                                   ? QStringLiteral("Connection test is successful")
                                                   : QStringLiteral("通道測試成功"));
        ASSERT_TRUE(core::globals()._xconnectionid.has_value());
        EXPECT_TRUE(odbc::isLinkOpen(*core::globals()._xconnectionid)) << "the link stays open";
        EXPECT_EQ(odbc::openLinkCount(), 1) << "a second test replaces the first link";
        EXPECT_EQ(form->step(), Step::Menu);
        form->close();
    }
    // Two link tests have run and one session is left, so the first link was ended on the server's
    // side as well and not merely forgotten by the program.
    EXPECT_EQ(server->sessions(), 1);
}

// A password longer than the console's field is refused when entered, with the width
// named, and typed again; no link is tried with a password cut short.
TEST_F(ConsoleLink, APasswordLongerThanTheFieldIsRefusedWhenEntered)
{
    server->writeInstallation(shop->work.path(), QString::number(test::freeLoopbackPort()));
    open();
    odbc::LinkParams p = server->params();
    // One character more than the field holds, 41 in all. The other values stay those of the
    // server, so the length is the one reason for the refusal.
    p.password = QString(sync::kConsoleFieldWidth, u'p') + QStringLiteral("q");
    linkTest(p);
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("輸入超過 40 個字元,請重新輸入"));
    EXPECT_EQ(form->step(), Step::LinkFields);
    EXPECT_EQ(form->field()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->field()->text().isEmpty());
    EXPECT_FALSE(core::globals()._xconnectionid.has_value()) << "no connection was tried";
    // Exactly the full width is accepted. The text of the box now changes to the failed
    // connection, which shows that this time a link was really tried.
    enter(QString(sync::kConsoleFieldWidth, u'p'));
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("通道無法建立,測試失敗"));
    EXPECT_EQ(form->step(), Step::Menu);
}

TEST_F(ConsoleLink, AClosedPortFailsAndAnEmptyServerEndsTheConsole)
{
    server->writeInstallation(shop->work.path(), QString::number(test::freeLoopbackPort()));
    open();
    linkTest(server->params());
    EXPECT_EQ(shop->messages->last().text, QStringLiteral("通道無法建立,測試失敗"));
    // A failed attempt leaves a negative id behind, which differs from no id at all; code that
    // reads the global has to tell the two apart.
    ASSERT_TRUE(core::globals()._xconnectionid.has_value());
    EXPECT_LT(*core::globals()._xconnectionid, 0);
    EXPECT_EQ(form->step(), Step::Menu);

    // Clears what the failed attempt left, so that an id found after the next step could come from
    // that step alone.
    odbc::closeAllLinks();
    core::globals()._xconnectionid.reset();
    enter(QStringLiteral("J"));
    // The server is the first of the four fields and is empty here. Enter on it ends the whole
    // console and does not return to the menu.
    confirm();
    EXPECT_EQ(form->step(), Step::Closed);
    EXPECT_EQ(form->result(), QString::fromLatin1(core::kConsoleLeft));
    EXPECT_FALSE(core::globals()._xconnectionid.has_value()) << "no connection was tried";
    EXPECT_EQ(odbc::openLinkCount(), 0);
}

} // namespace
