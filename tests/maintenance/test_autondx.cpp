// The maintenance console driven through its widgets over a real embedded store in a
// temporary working folder; another workstation is a forked process holding the use of a
// database.
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/databases.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "maintenance/autondx.h"
#include "maintenance/gendbc.h"
#include "maintenance/maintenance_runs.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "support/other_station.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace memberpos;
using maintenance::Autondx;

namespace {

// A working folder with the four databases, the process connection on them, messages
// answered by script (questions Yes unless told) and the program's end recorded.
struct Shop : test::TestStore {
    core::ScopedScriptedMessages messages;
    int ended = 0;

    explicit Shop(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "mt")
    {
        // On the shared store the update leaves its copies in schemas named with bak_, such as
        // bak_st after the schema prefix, next to the ones the test store made.
        copiesBeside = {"bak_"};
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        db::locksFor(*conn);
        // The handler replaces the real end of the program, which would take the test process with
        // it. It holds a pointer to this object, so the destructor has to clear it.
        Autondx::setApplicationEnder([this] { ++ended; });
        // The throttle is shared by the process; refused logins of an earlier test would otherwise
        // make this one wait.
        core::loginThrottle().reset();
    }
    ~Shop()
    {
        Autondx::setApplicationEnder({});
        // The body runs before the base class is destroyed, so the locks are given back while the
        // connection still exists.
        db::releaseLocksFor(*conn);
    }

    // A table of one database by its SQL name in the store.
    std::string at(const char* database, const char* table) const
    {
        return conn->dialect().qualifiedName(database, table);
    }

    std::int64_t count(const std::string& table)
    {
        return db::asInt(*conn->scalar("SELECT count(*) FROM " + table));
    }
    // Rows are spread over several databases (goods in st, vipcnast in mp), so a run that misses
    // one of them shows up. Later tests rely on the counts: 2 goods and 1 row in each of the
    // others.
    void fill()
    {
        conn->exec("INSERT INTO goods (goodno) VALUES ('G1'), ('G2')");
        conn->exec("INSERT INTO vipcnast (vipno, ctmno) VALUES ('V1', 'C1')");
        conn->exec("INSERT INTO company (titleno, titlename) VALUES ('01', '總店')");
        conn->exec("INSERT INTO cash (tradeno) VALUES ('K1')");
    }
    bool said(const QString& part)
    {
        for (const auto& m : messages->shown())
            if (m.text.contains(part))
                return true;
        return false;
    }
    QStringList texts()
    {
        QStringList out;
        for (const auto& m : messages->shown())
            out << m.text;
        return out;
    }
    QString bak() const { return work.file("bak"); }
    // The dated copies under bak/.
    QStringList datedCopies() const
    {
        // Eight digits, an underscore and six digits, as in 20240315_101500; both ends are
        // anchored, so other folders under bak/ are not counted.
        static const QRegularExpression dated(QStringLiteral("^\\d{8}_\\d{6}$"));
        return QDir(bak()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(dated);
    }
};

// File names and sizes directly in a folder.
std::map<QString, qint64> filesOf(const QString& folder)
{
    std::map<QString, qint64> out;
    // Subfolders are left out, which lets bak/ be compared with the data folder although its dated
    // copies lie inside it.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        out[f.fileName()] = f.size();
    return out;
}

// The console shown and past its administrator check.
std::unique_ptr<Autondx> openConsole(const QString& account = QStringLiteral("5831"),
                                     const QString& password = QStringLiteral("5831"))
{
    // The form is returned whether or not the check let it through; callers look at unlocked().
    // The default login is the first-login code, which works as long as the store has no account.
    auto form = std::make_unique<Autondx>();
    form->show();
    QTest::keyClicks(form->gateAccount(), account);
    QTest::keyClicks(form->gatePassword(), password);
    QTest::mouseClick(form->gateOk(), Qt::LeftButton);
    return form;
}

// Types the control text into the field (replacing what it holds) and presses a button.
void run(Autondx& form, QAbstractButton* button, const QString& text)
{
    // The field starts with a default text, so it is selected and deleted first. An empty text
    // then leaves the field truly empty, which is a case of its own in the reload test.
    QLineEdit* box = form.gendbc1()->getkey1()->text1();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    // The click is handled before this returns, so callers can check messages, rows and files
    // straight after.
    QTest::mouseClick(button, Qt::LeftButton);
}

// The lists are written by hand apart from the table definitions, so the two are compared as sets
// of database.table: a table missing on either side fails the test.
TEST(Autondx, TheListsHoldExactlyTheTablesOfTheFourDatabases)
{
    std::set<std::string> listed;
    for (const auto& d : maintenance::maintenanceLists())
        for (const std::string& t : d.tables) {
            std::string lower = t;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // A failed insert means the same table is listed twice, which the comparison of the
            // sets could not show.
            EXPECT_TRUE(listed.insert(d.database + "." + lower).second) << t;
        }
    std::set<std::string> defined;
    for (const db::DatabaseDef& def : database::allDatabases())
        for (const db::TableDef& t : def.tables)
            defined.insert(def.name + "." + t.name);
    EXPECT_EQ(listed, defined);
    // The number is also the count of progress steps in a maintain run, 2% for each table.
    EXPECT_EQ(maintenance::tableCount(maintenance::maintenanceLists()), 50);
}

TEST(Autondx, OnlyAnAdministratorOrTheFirstLoginCodeOpensTheConsole)
{
    Shop shop;
    struct Case {
        bool accounts; // the account rows exist from this case on
        const char* account;
        const char* password;
        bool opens;
    };
    // The order of the rows matters: the accounts are made at the first row that wants them and
    // stay for the rest. The first-login code therefore opens in the first row and is refused in
    // the fourth.
    const Case cases[] = {
        {false, "5831", "5831", true}, {false, "5831", "1234", false},
        {false, "BOSS", "pw1", false}, {true, "5831", "5831", false},
        {true, "BOSS", "pw1", true},   {true, "CLERK", "pw2", false},
        {true, "BOSS", "pw2", false},
    };
    bool made = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.account) + "/" + k.password);
        if (k.accounts && !made) {
            // smark tells the administrator: BOSS with 1 gets in, CLERK with 0 is refused in spite
            // of the right password.
            shop.conn->exec("INSERT INTO usermark (logno, smark) VALUES ('BOSS', 1), ('CLERK', 0)");
            core::storeAccountPassword(*shop.conn, "BOSS", "pw1");
            core::storeAccountPassword(*shop.conn, "CLERK", "pw2");
            made = true;
        }
        // Messages pile up over the cases, so each case compares with the number before it: a
        // refusal adds one, a success none.
        const std::size_t before = shop.messages->shown().size();
        auto form = std::make_unique<Autondx>();
        form->show();
        EXPECT_FALSE(form->gendbc1()->isVisible());
        EXPECT_FALSE(form->maintainButton()->isVisible());
        QTest::keyClicks(form->gateAccount(), k.account);
        QTest::keyClicks(form->gatePassword(), k.password);
        // Return in the password field has to do the same as the OK button, which openConsole
        // uses.
        QTest::keyClick(form->gatePassword(), Qt::Key_Return);
        EXPECT_EQ(form->unlocked(), k.opens);
        EXPECT_EQ(form->gendbc1()->isVisible(), k.opens);
        EXPECT_EQ(form->gate()->isVisible(), !k.opens);
        EXPECT_EQ(shop.messages->shown().size(), before + (k.opens ? 0 : 1));
        // The password is wiped after either outcome, so it is not left on the form.
        EXPECT_TRUE(form->gatePassword()->text().isEmpty());
    }
    // Refused tries make the next one wait, as at the login form: the code is not even
    // tried meanwhile.
    qint64 now = 0;
    // The table above had refused logins of its own; they must not count towards the three made
    // here.
    core::loginThrottle().reset();
    // The test moves the time itself, in milliseconds, so no real waiting is needed. The clock
    // refers to a local variable and is taken out again below.
    core::loginThrottle().setClock([&now] { return now; });
    // Each try comes from a new console, so the count of refusals cannot live in the form.
    for (int i = 0; i < 3; ++i)
        openConsole("BOSS", "wrong");
    const std::size_t before = shop.messages->shown().size();
    auto waiting = openConsole("BOSS", "pw1");
    // Even the right password is refused during the wait. After 1000 ms more on the test's clock
    // the same login gets in.
    EXPECT_FALSE(waiting->unlocked());
    ASSERT_EQ(shop.messages->shown().size(), before + 1);
    EXPECT_TRUE(shop.messages->last().text.contains(QStringLiteral("請等待 1 秒")));
    now += 1000;
    EXPECT_TRUE(openConsole("BOSS", "pw1")->unlocked());
    core::loginThrottle().setClock({});

    // 離開 on the check closes without an answer.
    auto form = std::make_unique<Autondx>();
    form->show();
    QTest::mouseClick(form->gateQuit(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->result().isEmpty());
}

// The first-login code stands for "no account exists", so it opens the console only when
// the account table was read and found empty; an account table that cannot be read
// keeps the console shut.
TEST(Autondx, AnAccountTableThatCannotBeReadKeepsTheConsoleShut)
{
    struct Case {
        const char* name;
        const char* table; // the account table put in the place of today's
        bool withRow;
        bool opens;
    };
    // The older table has no smark column. What decides is whether its rows could be read and
    // counted: one row shuts the console, none opens it, and a missing table is not taken for an
    // empty one.
    const Case cases[] = {
        {"older table with an account", "(logno CHAR(10), logid CHAR(20))", true, false},
        {"older table, empty", "(logno CHAR(10), logid CHAR(20))", false, true},
        {"no account table", nullptr, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Shop shop;
        const std::string table = shop.at("mp", "usermark");
        shop.conn->exec("DROP TABLE " + table);
        // A null table text leaves the table dropped, which makes the last case.
        if (k.table)
            shop.conn->exec("CREATE TABLE " + table + " " + k.table);
        if (k.withRow)
            shop.conn->exec("INSERT INTO " + table + " (logno, logid) VALUES ('BOSS', 'x')");
        auto form = openConsole();
        EXPECT_EQ(form->unlocked(), k.opens);
        EXPECT_EQ(form->gendbc1()->isVisible(), k.opens);
        EXPECT_EQ(shop.messages->shown().size(), k.opens ? 0u : 1u);
    }
}

TEST(Autondx, MaintainKeepsTheRowsShowsProgressAndEndsTheProgram)
{
    Shop shop;
    shop.fill();
    auto form = openConsole();
    EXPECT_EQ(form->gendbc1()->getkey1()->text(), maintenance::defaultControlField());
    QStringList percents;
    // textChanged reports changes of the text, so each entry is one new percentage; 50 tables at
    // 2% each give 50 different texts.
    QObject::connect(form->gendbc1()->stextbox1(), &QLineEdit::textChanged,
                     [&](const QString& t) { percents << t; });

    QTest::mouseClick(form->maintainButton(), Qt::LeftButton);

    EXPECT_EQ(shop.texts(), QStringList{QStringLiteral("資料索引完成")});
    // This has to stop the test when it fails, since entries 0 and 24 are read by index next.
    ASSERT_EQ(percents.size(), 50);
    // The number is padded to three places before the sign. Table 1 of 50 is 2%, and index 24 is
    // the 25th table, 50%.
    EXPECT_EQ(percents[0], QStringLiteral("   2%"));
    EXPECT_EQ(percents[24], QStringLiteral("  50%"));
    EXPECT_EQ(percents.back(), QStringLiteral("100%"));
    // At 100% the bar is as wide as the box it is drawn over.
    EXPECT_EQ(form->gendbc1()->shape2()->width(), form->gendbc1()->stextbox1()->width());
    EXPECT_EQ(shop.count("goods"), 2);
    EXPECT_EQ(shop.count("vipcnast"), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(shop.ended, 1);
    // A maintain run ends the program but must not answer as a structure update, which is what the
    // start-up looks for.
    EXPECT_NE(form->result(), QString::fromLatin1(maintenance::kStructureUpdateDone));
    // Exclusive use was given back: another workstation may come in again.
    auto other = db::makeLockManager(shop.config);
    EXPECT_TRUE(other->tryUse("st", db::UseMode::Shared));
}

TEST(Autondx, ControlTextsOfTheMaintainRun)
{
    struct Case {
        const char* text;
        int answer;          // to the question, when one is asked
        bool question;       // a question comes before anything is touched
        bool emptied;        // every listed table is empty afterwards
        bool backedUp;       // bak/ and a dated copy hold the rows from before
        bool closes;         // the console closes (and the program ends)
        const char* message; // the last message shown
    };
    // ZAP empties the tables in capitals alone; in small letters it is an ordinary control text
    // and the rows stay. @QUIT works in either case. The texts with @DELETE ALL are turned down
    // without a question and leave the console open.
    const Case cases[] = {
        {"zap", 0, false, false, false, true, "資料索引完成"},
        {"ZAP", core::kAnswerNo, true, false, false, false, nullptr},
        {"ZAP", core::kAnswerYes, true, true, true, true, "資料索引完成"},
        {"@QUIT", 0, false, false, false, false, "結束資料維護"},
        {"@quit", 0, false, false, false, false, "結束資料維護"},
        {"@DELETE ALL", 0, false, false, false, false, "本系統不提供資料維護指令"},
        {"#CTM@DELETE ALL", 0, false, false, false, false, "本系統不提供資料維護指令"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Shop shop;
        shop.fill();
        auto form = openConsole();
        // The answer is queued before the button is pressed, because the question is asked and
        // answered inside the click.
        if (k.question)
            shop.messages->answer(k.answer);
        run(*form, form->gendbc1()->scmdbtn1(), QString::fromUtf8(k.text));

        const auto& shown = shop.messages->shown();
        ASSERT_FALSE(shown.empty());
        // The question has to be the first message, before anything is emptied. A case without a
        // last message is the answer No, where the question is the single message.
        EXPECT_EQ(shown.front().kind == core::MessageKind::YesNo, k.question);
        if (k.message)
            EXPECT_EQ(shown.back().text, QString::fromUtf8(k.message));
        else
            EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(shop.count("goods"), k.emptied ? 0 : 2);
        EXPECT_EQ(shop.count("company"), k.emptied ? 0 : 1);
        EXPECT_EQ(shop.count("cash"), k.emptied ? 0 : 1);
        EXPECT_EQ(QFile::exists(shop.bak() + "/st.db"), k.backedUp);
        EXPECT_EQ(shop.datedCopies().size(), k.backedUp ? 1 : 0);
        if (k.backedUp) {
            // The backup is opened as a store of its own by pointing a copy of the settings at
            // bak/; the live store keeps its connection.
            db::StoreConfig copy = shop.config;
            copy.dataDir = shop.bak().toStdString();
            auto b = db::openStore(copy);
            // The two goods found here show that the copy was made before the tables were emptied.
            EXPECT_EQ(db::asInt(*b->scalar("SELECT count(*) FROM \"st\".\"goods\"")), 2);
        }
        EXPECT_EQ(form->isVisible(), !k.closes);
        EXPECT_EQ(shop.ended, k.closes ? 1 : 0);
    }
}

// The store as an earlier version left it: `ctm` without most of its fields and with one
// the running version dropped, and no `lovecode` table yet.
void makeOlderStructure(Shop& shop)
{
    const std::string ctm = shop.at("st", "ctm");
    shop.conn->exec("DROP TABLE " + ctm);
    // The table lacks vipno, which must come back empty, and has oldnote, which must vanish. Both
    // directions of a change of fields are covered by one table.
    shop.conn->exec("CREATE TABLE " + ctm +
                    " (ctmno TEXT NOT NULL DEFAULT '', ctmname TEXT NOT NULL DEFAULT '', oldnote "
                    "TEXT NOT NULL DEFAULT '')");
    shop.conn->exec("INSERT INTO " + ctm + " VALUES ('C1', '王小明', 'x'), ('C2', '林美華', 'y')");
    shop.conn->exec("DROP TABLE " + shop.at("mp", "lovecode"));
    // The filling comes last and touches neither of the two changed tables, so the older shape
    // stays as made.
    shop.fill();
}

// The rows of `ctm` after the update from the older structure: a new field empty, the
// dropped one gone; the other tables as they were, the new table empty.
void expectCtmUnderTheNewStructure(Shop& shop)
{
    // vipno did not exist when the rows were written, so reading it proves both the new field and
    // its empty value.
    auto rows = shop.conn->query("SELECT ctmno, ctmname, vipno FROM ctm ORDER BY ctmno");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(db::asText(rows->value(0)), "C1");
    EXPECT_EQ(db::asText(rows->value(1)), "王小明");
    EXPECT_EQ(db::asText(rows->value(2)), "");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(db::asText(rows->value(0)), "C2");
    EXPECT_FALSE(rows->next());
    // The result is let go before the connection is used for further statements.
    rows.reset();
    // The query must fail because the dropped field is no longer in the table.
    EXPECT_THROW(shop.conn->query("SELECT oldnote FROM ctm"), db::DbError);
    EXPECT_EQ(shop.count("goods"), 2);
    EXPECT_EQ(shop.count("vipcnast"), 1);
    EXPECT_EQ(shop.count("company"), 1);
    EXPECT_EQ(shop.count("cash"), 1);
    EXPECT_TRUE(shop.conn->tableExists("lovecode"));
    EXPECT_EQ(shop.count("lovecode"), 0);
}

TEST(Autondx, StructureUpdateFromTheBackupPoursTheRowsBackByFieldName)
{
    // Unlike ZAP, this control text counts in capitals and in small letters.
    for (const char* text : {"BAK\\", "bak\\"}) {
        SCOPED_TRACE(text);
        Shop shop;
        makeOlderStructure(shop);
        // Names and sizes are taken before the console opens, so they describe the older structure
        // that both copies must hold.
        const auto before = filesOf(shop.work.file("data"));
        auto form = openConsole();
        run(*form, form->struButton(), QString::fromUtf8(text));

        EXPECT_EQ(shop.messages->shown().front().kind, core::MessageKind::YesNo);
        EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料結構更新完成"));
        EXPECT_EQ(form->result(), QString::fromLatin1(maintenance::kStructureUpdateDone));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(shop.ended, 1);

        expectCtmUnderTheNewStructure(shop);

        // bak/ and the dated copy hold the data folder from just before the update.
        const QStringList dated = shop.datedCopies();
        ASSERT_EQ(dated.size(), 1);
        EXPECT_EQ(filesOf(shop.bak()), before);
        EXPECT_EQ(filesOf(shop.bak() + "/" + dated[0]), before);
        db::StoreConfig copy = shop.config;
        copy.dataDir = shop.bak().toStdString();
        auto b = db::openStore(copy);
        // oldnote is gone from the live table but still readable here, so the dropped field's
        // contents survive in the backup.
        EXPECT_EQ(db::asText(*b->scalar("SELECT oldnote FROM \"st\".\"ctm\" WHERE ctmno = 'C1'")),
                  "x");
    }
}

TEST(Autondx, RowsThatDoNotFitTheNewStructureAreNamedAndKeptInTheBackup)
{
    Shop shop;
    makeOlderStructure(shop);
    // The number has 14 characters, more than the new ctmno takes. As the third row it is reported
    // as CTM #3 ctmno.
    shop.conn->exec("INSERT INTO " + shop.at("st", "ctm") +
                    " VALUES ('C3-TOO-LONG-NO', '陳大文', 'z')");
    auto form = openConsole();
    run(*form, form->struButton(), QStringLiteral("BAK\\"));

    const auto& last = shop.messages->last();
    // The update is finished despite the row that did not fit: the message is a stop, the other
    // two rows are in place and the result still says the structure is updated.
    EXPECT_EQ(last.kind, core::MessageKind::Stop);
    EXPECT_TRUE(last.text.contains(QStringLiteral("1 筆"))) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains(QStringLiteral("CTM #3 ctmno"))) << last.text.toStdString();
    EXPECT_EQ(shop.count("ctm"), 2);
    EXPECT_EQ(form->result(), QString::fromLatin1(maintenance::kStructureUpdateDone));
    db::StoreConfig copy = shop.config;
    copy.dataDir = shop.bak().toStdString();
    auto b = db::openStore(copy);
    // All three rows are in the backup, so the one left out can be entered again from there.
    EXPECT_EQ(db::asInt(*b->scalar("SELECT count(*) FROM \"st\".\"ctm\"")), 3);
}

TEST(Autondx, RunsAreRefusedWhileAnotherWorkstationHasADatabaseOpen)
{
    struct Case {
        bool update;
        const char* text;
        bool backedUp; // bak/ refreshed before the check
    };
    const Case cases[] = {
        {true, "BAK\\", true},
        {true, "NEW", false},
        {false, "BAK\\", false},
        {false, "ZAP", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.update ? "update " : "maintain ") + k.text);
        Shop shop;
        makeOlderStructure(shop);
        // The other process takes MP before the console runs; the assertion after it makes sure
        // the use is really held, or the refusal would prove nothing.
        test::OtherStation station(shop.config, "mp");
        ASSERT_TRUE(station.holds());
        auto form = openConsole();
        run(*form, k.update ? form->gendbc1()->scmdbtn3() : form->gendbc1()->scmdbtn1(),
            QString::fromUtf8(k.text));

        EXPECT_EQ(shop.messages->last().text,
                  QStringLiteral("資料庫:MP使用中,請離線後,確認無使用者正在使用"));
        // A refusal closes the console with an empty result, and the program goes on running.
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->result().isEmpty());
        EXPECT_EQ(shop.ended, 0);
        // Nothing recreated or emptied.
        EXPECT_EQ(
            db::asText(*shop.conn->scalar("SELECT oldnote FROM \"st\".\"ctm\" WHERE ctmno = 'C1'")),
            "x");
        EXPECT_FALSE(shop.conn->tableExists("lovecode"));
        EXPECT_EQ(shop.count("goods"), 2);
        EXPECT_EQ(QFile::exists(shop.bak() + "/st.db"), k.backedUp);
        EXPECT_TRUE(shop.datedCopies().isEmpty());
        // The databases taken before MP were given back.
        auto other = db::makeLockManager(shop.config);
        // ST can be had by another workstation again, so a run that stops halfway does not keep
        // what it had already taken.
        EXPECT_TRUE(other->tryUse("st", db::UseMode::Shared));
    }
}

TEST(Autondx, NewRebuildsEveryDatabaseEmptyAfterAskingAndBackingUp)
{
    Shop shop;
    shop.fill();
    {
        auto form = openConsole();
        // The first round says No: the console stays open, the rows stay and no backup is made.
        // The second round gives no answer in advance and gets the scripted Yes.
        shop.messages->answer(core::kAnswerNo);
        run(*form, form->gendbc1()->scmdbtn3(), QStringLiteral("NEW"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(shop.count("goods"), 2);
        EXPECT_FALSE(QFile::exists(shop.bak() + "/st.db"));
    }
    auto form = openConsole();
    run(*form, form->gendbc1()->scmdbtn3(), QStringLiteral("NEW"));
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料結構更新完成"));
    for (const char* t : {"goods", "vipcnast", "company", "cash"})
        EXPECT_EQ(shop.count(t), 0) << t;
    EXPECT_EQ(form->result(), QString::fromLatin1(maintenance::kStructureUpdateDone));
    EXPECT_FALSE(form->isVisible());
    // This update closes the console without ending the program, unlike the one from BAK\\, which
    // ends it.
    EXPECT_EQ(shop.ended, 0);
    EXPECT_EQ(shop.datedCopies().size(), 1);
    db::StoreConfig copy = shop.config;
    copy.dataDir = shop.bak().toStdString();
    auto b = db::openStore(copy);
    EXPECT_EQ(db::asInt(*b->scalar("SELECT count(*) FROM \"mp\".\"vipcnast\"")), 1);
}

TEST(Autondx, AReloadSourceMustHoldEveryTableTheStoreHas)
{
    struct Case {
        const char* text;
        const char* folder;  // made under the working folder from the data folder
        bool onlySt;         // the folder gets st.db alone
        const char* message; // part of the last message
        bool done;
    };
    const Case cases[] = {
        {"../old/", "old", true, "COMPANY", false},
        {"../nowhere/", nullptr, false, "不存在", false},
        {"", nullptr, false, "請輸入資料回覆的來源目錄", false},
        {"SMP\\", "SMP", false, "資料結構更新完成", true},
        {"..\\copy\\", "copy", false, "資料結構更新完成", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Shop shop;
        shop.fill();
        // SAMPLE is in the store while the files are copied and deleted afterwards. The source
        // then has 3 goods and the store 2, so the count at the end tells whether the rows were
        // brought in.
        shop.conn->exec("INSERT INTO goods (goodno) VALUES ('SAMPLE')");
        if (k.folder) {
            const QString to = shop.work.file(QString::fromUtf8(k.folder));
            QDir().mkpath(to);
            for (const char* f : {"st.db", "ga.db", "mp.db", "oi.db"}) {
                if (k.onlySt && std::string(f) != "st.db")
                    continue;
                ASSERT_TRUE(QFile::copy(shop.work.file("data/") + f, to + "/" + f));
            }
        }
        shop.conn->exec("DELETE FROM goods WHERE goodno = 'SAMPLE'");
        auto form = openConsole();
        run(*form, form->gendbc1()->scmdbtn3(), QString::fromUtf8(k.text));

        const QString last = shop.messages->last().text;
        EXPECT_TRUE(last.contains(QString::fromUtf8(k.message))) << last.toStdString();
        // The folder holds ST alone, so the message has to name tables of the other databases and
        // must leave out GOODS, which lies in ST.
        if (std::string(k.message) == "COMPANY") {
            for (const char* t : {"VIPCNAST", "USERMARK", "CASH"})
                EXPECT_TRUE(last.contains(t)) << t;
            EXPECT_FALSE(last.contains("GOODS,")) << "ST came along";
        }
        EXPECT_EQ(form->result() == QString::fromLatin1(maintenance::kStructureUpdateDone), k.done);
        EXPECT_EQ(form->isVisible(), !k.done);
        // A refused source changed nothing; a good one brought its rows.
        EXPECT_EQ(shop.count("goods"), k.done ? 3 : 2);
        EXPECT_EQ(shop.count("company"), 1);
        // A refused source is found out before the backup, so bak/ appears in the good cases
        // alone.
        EXPECT_EQ(QFile::exists(shop.bak() + "/st.db"), k.done);
    }
}

TEST(Autondx, OnTheSharedStoreTheBackupIsACopyOfTheSchemas)
{
    MEMBERPOS_REQUIRE_PG();
    Shop shop(db::Engine::Postgres);
    makeOlderStructure(shop);
    {
        // The other workstation holds GA in this block alone; it has to be gone before the update
        // further down can get exclusive use.
        test::OtherStation station(shop.config, "ga");
        ASSERT_TRUE(station.holds());
        auto form = openConsole();
        run(*form, form->struButton(), QStringLiteral("BAK\\"));
        EXPECT_EQ(shop.messages->last().text,
                  QStringLiteral("資料庫:GA使用中,請離線後,確認無使用者正在使用"));
        EXPECT_FALSE(shop.conn->tableExists("lovecode"));
    }
    {
        // Only the copy the update makes itself can be poured from.
        auto form = openConsole();
        run(*form, form->struButton(), QStringLiteral("SMP\\"));
        EXPECT_TRUE(shop.messages->last().text.contains(QStringLiteral("BAK\\")));
        EXPECT_TRUE(form->isVisible());
    }
    auto form = openConsole();
    run(*form, form->struButton(), QStringLiteral("BAK\\"));
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料結構更新完成"));
    EXPECT_EQ(form->result(), QString::fromLatin1(maintenance::kStructureUpdateDone));
    expectCtmUnderTheNewStructure(shop);
    // The copy of st is a schema in the same database, named by the store's prefix and bak_st; the
    // name is quoted because it is put into the SQL text.
    const std::string copy = shop.conn->dialect().quoteIdent(shop.config.schemaPrefix + "bak_st");
    EXPECT_EQ(
        db::asText(*shop.conn->scalar("SELECT oldnote FROM " + copy + ".ctm WHERE ctmno = 'C1'")),
        "x");

    auto again = openConsole();
    run(*again, again->gendbc1()->scmdbtn1(), QStringLiteral("ZAP"));
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料索引完成"));
    EXPECT_EQ(shop.count("goods"), 0);
    // ZAP emptied the live goods; the schema with the copy is not among the tables it works on and
    // still has both rows.
    EXPECT_EQ(db::asInt(*shop.conn->scalar("SELECT count(*) FROM " + copy + ".goods")), 2);
}

TEST(Autondx, TheStartUpOpensTheConsoleByNameAndReadsItsAnswer)
{
    Shop shop;
    maintenance::registerMaintenanceForms();
    framework::setOpenObserver([](framework::Stdforms& f) {
        // openForm returns when the form has closed, so the typing has to happen while it is open.
        // The timer puts it off until the form's event loop runs.
        QTimer::singleShot(0, &f, [&f] {
            // The cast relies on autondx being the one form opened while this observer is set.
            auto& form = static_cast<Autondx&>(f);
            QTest::keyClicks(form.gateAccount(), "5831");
            QTest::keyClicks(form.gatePassword(), "5831");
            QTest::mouseClick(form.gateOk(), Qt::LeftButton);
            run(form, form.struButton(), QStringLiteral("NEW"));
            // If the run did not close the console, it is closed here; otherwise openForm would
            // not return and the test would hang instead of failing.
            if (form.isVisible())
                form.done(0);
        });
    });
    const std::optional<QString> answer = framework::openForm(QStringLiteral("autondx"));
    // The observer and the form's name are registered for the whole process, so both are taken
    // back before the first assertion that can end the test.
    framework::setOpenObserver({});
    framework::unregisterForm(QStringLiteral("autondx"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QString::fromLatin1(maintenance::kStructureUpdateDone));
    EXPECT_EQ(shop.ended, 0);
}

TEST(Gendbc, OnItsOwnThePanelWorksOnOneDatabaseAndRefusesWhileATableIsOpen)
{
    Shop shop;
    shop.fill();
    framework::Stdforms form(QStringLiteral("panelhost"));
    // The host form is the parent and deletes the panel.
    auto* panel = new maintenance::Gendbc(&form);
    // Without the console, the panel asks this function which database and tables to work on.
    // ptablecount has to agree with the list, as the percentages are counted from it: 1 of 2 is
    // 50%.
    panel->pTablelist = [](maintenance::Gendbc& p) {
        p.cDbcname = QStringLiteral("mp");
        p.ptablecount = 2;
        p.cTables = {QStringLiteral("VIPCNAST"), QStringLiteral("USERMARK")};
    };
    QStringList percents;
    QObject::connect(panel->stextbox1(), &QLineEdit::textChanged,
                     [&](const QString& t) { percents << t; });
    db::TableSet set(form.session());
    // The table is opened in the form's own session; that alone is enough for the run to be
    // refused.
    db::openfile(set, "vipcnast");
    form.show();
    QTest::mouseClick(panel->scmdbtn1(), Qt::LeftButton);
    EXPECT_EQ(shop.messages->last().text,
              QStringLiteral("本系統目前有使用使用中,請使用者離線後,再執行"));
    // The refusal hides the form, which is why it is shown again before the second try. No
    // percentage was written, so no table was touched.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(percents.isEmpty());

    set.close("vipcnast");
    form.show();
    QTest::mouseClick(panel->scmdbtn1(), Qt::LeftButton);
    EXPECT_EQ(shop.messages->last().text, QStringLiteral("資料索引完成"));
    EXPECT_EQ(percents, (QStringList{QStringLiteral("  50%"), QStringLiteral("100%")}));
    EXPECT_EQ(shop.count("vipcnast"), 1);
    EXPECT_FALSE(form.isVisible());
    // The panel on its own closes its form but does not end the program; that belongs to the
    // console.
    EXPECT_EQ(shop.ended, 0);
}

TEST(Gendbc, EnglishCaptions)
{
    Shop shop;
    // The captions are chosen while the panel is built, so the mark is set just around the
    // constructor and put back at once, before other tests can see it.
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    maintenance::Gendbc panel;
    core::setMark(core::marks::english_ui, QStringLiteral("0"));
    const std::pair<QString, QString> captions[] = {
        {panel.slabel(1)->text(), QStringLiteral("NOTE")},
        {panel.slabel(2)->text(), QStringLiteral("run the function,need for Exclusive")},
        {panel.slabel(3)->text(), QStringLiteral("please check no user enter the system")},
        {panel.slabel(4)->text(), QStringLiteral("Cause loss of data,result system errors")},
        {panel.getkey1()->caption(), QStringLiteral("Temp path")},
        {panel.scmdbtn1()->text(), QStringLiteral("Maintain")},
        {panel.scmdbtn3()->text(), QStringLiteral("Data update")},
        {panel.scmdbtn4()->text(), QStringLiteral("Quit")},
    };
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(shown, expected);
}

TEST(Autondx, Screenshots)
{
    Shop shop;
    auto form = std::make_unique<Autondx>();
    // The first picture is taken before the login, with the check still in front.
    framework::takeShots(form.get(), QStringLiteral("autondx-check"));
    QTest::keyClicks(form->gateAccount(), "5831");
    QTest::keyClicks(form->gatePassword(), "5831");
    QTest::mouseClick(form->gateOk(), Qt::LeftButton);
    ASSERT_TRUE(form->unlocked());
    // The progress is drawn directly at 20 of 50, which is 40%, so the picture shows a half-filled
    // bar without a run that would close the form.
    form->gendbc1()->showProgress(20, 50);
    framework::takeShots(form.get(), QStringLiteral("autondx"));
}

} // namespace
