#include "core/accounts.h"

#include "core/globals.h"
#include "database/mp_parts.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "support/store.h"

#include <QSettings>
#include <functional>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace memberpos;
using core::LoginStatus;
using core::PasswordCheck;

namespace {

// Few iterations keep the fixtures quick; the count travels with each hash.
constexpr int kFastIterations = 2000;

// The two tables hold the account number in different widths, 10 in usermark and 20 in useritem,
// so the same number may come back with different padding. The password column takes its width
// from the shared constant, because a hash cut short could no longer be checked.
db::DatabaseDef accountTables()
{
    using db::FieldType;
    auto C = [](const char* n, int w) { return db::FieldDef{n, FieldType::Char, w, 0}; };
    auto I = [](const char* n) { return db::FieldDef{n, FieldType::Integer, 0, 0}; };
    auto L = [](const char* n) { return db::FieldDef{n, FieldType::Logical, 0, 0}; };
    const int pw = database::kProtectedPasswordWidth;
    return db::DatabaseDef{
        "mp",
        {db::TableDef{"usermark",
                      {C("logno", 10), C("logid", pw), I("smark"), I("ok1"), I("ok2"), I("ok3"),
                       I("ok4"), I("ok5"), I("ok6"), I("dateopmk"), I("dategdmk")},
                      {}},
         db::TableDef{"useritem",
                      {C("logno", 20), C("logid", pw), C("funno", 5), C("funname", 30), L("ok0"),
                       L("ok1"), L("ok2"), L("ok3"), L("ok4"), L("ok5"), L("ok6"),
                       C("usright", 10)},
                      {}}},
        {}};
}

// The accounts on both stores: the account rule must hold whatever the engine compares.
struct Accounts : ::testing::TestWithParam<db::Engine> {
    test::TempWorkdir wd;
    db::StoreConfig cfg;
    std::unique_ptr<db::Connection> c;
    // 60 rows by 200 columns, counted from 1. A function's rights stand in column 1 of the row
    // with its number.
    core::RightsArray rights{60, 200};

    void SetUp() override
    {
        core::setWorkDir(wd.path());
        core::setPasswordIterations(kFastIterations);
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        cfg = test::testStoreConfig(wd, GetParam(), "acc");
        c = db::openStore(cfg);
        db::createDatabase(*c, accountTables());
    }
    void TearDown() override
    {
        c.reset();
        test::dropTestStore(cfg);
    }

    // The six refusals go into ok1 to ok6 in order, where 1 means refused. Left at their defaults
    // they give an account with full rights.
    void addAccount(const QString& logno, const QString& password, int smark = 0,
                    std::array<int, 6> refusals = {}, int dateop = 0, int dategd = 0)
    {
        std::vector<db::Value> v;
        // Three values, six refusals and two date marks make the eleven placeholders of the
        // statement; the order of the calls must follow its column list.
        v.reserve(11);
        v.emplace_back(logno.toStdString());
        v.emplace_back(core::protectPassword(password, kFastIterations).toStdString());
        v.emplace_back(std::int64_t(smark));
        for (int r : refusals)
            v.emplace_back(std::int64_t(r));
        v.emplace_back(std::int64_t(dateop));
        v.emplace_back(std::int64_t(dategd));
        c->exec("INSERT INTO usermark (logno, logid, smark, ok1, ok2, ok3, ok4, ok5, ok6, "
                "dateopmk, dategdmk) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                v);
    }
    // The function number is stored as four digits with leading zeros, so 2 becomes '0002'. logid
    // is left out, which the test on clear passwords relies on.
    void addFunctionRow(const QString& logno, int funno, const QString& usright)
    {
        c->exec("INSERT INTO useritem (logno, funno, usright) VALUES (?, ?, ?)",
                {logno.toStdString(),
                 QStringLiteral("%1").arg(funno, 4, 10, QLatin1Char('0')).toStdString(),
                 usright.toStdString()});
    }
    // All logins of a test write into the same rights array, so each one has to clear what the
    // previous one left.
    core::LoginResult login(const QString& account, const QString& password,
                            bool perFunction = false)
    {
        return core::checkLogin(*c, account, password, perFunction, rights);
    }
    // Goes through the whole array and not just the expected rows, so a stray entry anywhere
    // changes the count.
    int filledRows() const
    {
        int n = 0;
        for (int r = 1; r <= rights.rows(); ++r)
            for (int col = 1; col <= rights.cols(); ++col)
                n += rights.isSet(r, col) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(Passwords, ProtectedFormFollowsThePasswordRule)
{
    const QString stored = core::protectPassword(QStringLiteral("Secret 7"), kFastIterations);
    EXPECT_TRUE(core::isProtectedPassword(stored));
    // The password must not be readable in the stored text.
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret")));
    EXPECT_NE(stored, core::protectPassword(QStringLiteral("Secret 7"), kFastIterations))
        << "every hash has its own salt";

    struct Case {
        const char* typed;
        PasswordCheck expected;
    } cases[] = {
        {"Secret 7", PasswordCheck::Accepted},
        {"Secret 7   ", PasswordCheck::Accepted}, // trailing blanks are no part of it
        {"secret 7", PasswordCheck::Refused},     // letters are case-sensitive
        {" Secret 7", PasswordCheck::Refused},    // leading blanks are
        {"Secret", PasswordCheck::Refused},
        {"", PasswordCheck::Refused},
    };
    for (const auto& k : cases)
        EXPECT_EQ(core::checkPassword(QString::fromUtf8(k.typed), stored), k.expected) << k.typed;

    // Only the first 20 characters count.
    const QString twenty =
        core::protectPassword(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), kFastIterations);
    // The 23 typed letters are cut to the same 20 that were hashed, so they match.
    EXPECT_EQ(core::checkPassword(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"), twenty),
              PasswordCheck::Accepted);
    // With 19 letters one is missing; cutting helps longer input, but nothing makes up for a short
    // one.
    EXPECT_EQ(core::checkPassword(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), twenty),
              PasswordCheck::Refused);

    // The empty password is a password; Chinese text hashes by its UTF-8 bytes.
    const QString empty = core::protectPassword(QString(), kFastIterations);
    // Three blanks are nothing but trailing blanks, which leaves the empty password.
    EXPECT_EQ(core::checkPassword(QStringLiteral("   "), empty), PasswordCheck::Accepted);
    EXPECT_EQ(core::checkPassword(QStringLiteral("x"), empty), PasswordCheck::Refused);
    const QString chinese = core::protectPassword(QStringLiteral("密碼九九"), kFastIterations);
    EXPECT_EQ(core::checkPassword(QStringLiteral("密碼九九"), chinese), PasswordCheck::Accepted);
}

TEST(Passwords, DefaultHashFitsTheFieldAndDamagedOrClearValuesAreTold)
{
    core::setPasswordIterations(core::kPasswordIterations);
    const QString stored = core::protectPassword(QStringLiteral("1234"));
    EXPECT_LE(stored.size(), database::kProtectedPasswordWidth);
    EXPECT_TRUE(stored.contains(QStringLiteral("$%1$").arg(core::kPasswordIterations)));
    EXPECT_EQ(core::checkPassword(QStringLiteral("1234"), stored), PasswordCheck::Accepted);

    QString damaged = stored;
    damaged.chop(3);
    EXPECT_EQ(core::checkPassword(QStringLiteral("1234"), damaged), PasswordCheck::Refused);
    EXPECT_EQ(core::checkPassword(QStringLiteral("pbkdf2-sha256$1$AA==$AA=="),
                                  QStringLiteral("pbkdf2-sha256$1$AA==$AA==")),
              PasswordCheck::Refused);
    // A clear value from earlier data matches only itself and is reported as clear.
    EXPECT_EQ(core::checkPassword(QStringLiteral("1234"), QStringLiteral("1234")),
              PasswordCheck::AcceptedClear);
    EXPECT_EQ(core::checkPassword(QStringLiteral("12345"), QStringLiteral("1234")),
              PasswordCheck::Refused);
}

TEST(RightsStrings, FromRefusalsAndFromGrants)
{
    struct Refusals {
        std::array<int, 6> ok;
        const char* rights;
    } refusals[] = {
        {{0, 0, 0, 0, 0, 0}, "1111111111"},
        {{0, 0, 1, 0, 0, 0}, "1110111111"}, // edit refused: fourth position
        {{1, 0, 0, 0, 0, 1}, "1011110111"}, // add and adjust refused
        {{0, 1, 0, 0, 1, 0}, "1101101111"}, // query and print refused
        {{1, 1, 1, 1, 1, 1}, "1000000111"},
    };
    // Refusal n puts a '0' at position n + 1. With ok3 set the fourth character changes and
    // '1110111111' comes out. Position 1 and the last three stay '1' even when all six are
    // refused.
    for (const auto& r : refusals)
        EXPECT_EQ(core::rightsFromRefusals(r.ok), QString::fromLatin1(r.rights)) << r.rights;

    // Grants work the other way round: each of the seven stands at its own position with '1' for
    // granted, followed by three fixed '1' characters. The first and third grant alone give
    // '1010000' and then '111'.
    EXPECT_EQ(core::usrightFromGrants({true, false, true, false, false, false, false}),
              QStringLiteral("1010000111"));
    EXPECT_EQ(core::usrightFromGrants({true, true, true, true, true, true, true}),
              core::kAllRights);
    // With nothing granted the three fixed characters remain, so the string is still ten long.
    EXPECT_EQ(core::usrightFromGrants({}), QStringLiteral("0000000111"));
}

TEST(RightsStrings, AFormsOwnRule)
{
    core::RightsArray rights(60, 200);
    rights.set(1, 1, QStringLiteral("1011111111"));
    rights.set(19, 1, QStringLiteral("1100000111"));
    // Function 7 has no entry: the login filled none for it.
    struct Case {
        const char* name;
        char wizard, byFunction;
        core::OwnRightsRule rule;
        const char* expected;
    };
    const Case cases[] = {
        {"rights_wizard off: every right", '0', '1', {19, true, false}, "1111111111"},
        {"standard mode: entry 1", '1', '0', {19, true, false}, "1011111111"},
        {"standard mode, no arguments: entry 1", '1', '0', {19, false, false}, "1011111111"},
        {"per function: the form's own entry", '1', '1', {19, true, false}, "1100000111"},
        {"per function, no arguments: still its own entry",
         '1',
         '1',
         {19, false, false},
         "1100000111"},
        {"per function, no arguments, entry 1 kept", '1', '1', {19, false, true}, "1011111111"},
        {"per function, arguments, entry 1 only without", '1', '1', {19, true, true}, "1100000111"},
        {"an entry without a string keeps every right", '1', '1', {7, true, false}, "1111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            core::formOwnRights(c.rule, QLatin1Char(c.wizard), QLatin1Char(c.byFunction), rights),
            QString::fromLatin1(c.expected));
    }
    // The settings in memory and the login's table.
    auto& g = core::globals();
    g._xsysmark6 = QString(500, QChar('0'));
    g._xur.clear();
    g._xur.set(1, 1, QStringLiteral("1011111111"));
    EXPECT_EQ(core::formOwnRights({19, true, false}), core::kAllRights);
    g._xsysmark6[397] = QLatin1Char('1');
    EXPECT_EQ(core::formOwnRights({19, true, false}), QStringLiteral("1011111111"));
    g._xur.clear();
}

TEST_P(Accounts, WithoutAccountsOnlyTheFirstLoginCodeLogsIn)
{
    struct Case {
        const char* account;
        const char* password;
        LoginStatus expected;
    } cases[] = {
        {"5831", "5831", LoginStatus::Accepted},
        {" 5831 ", "5831  ", LoginStatus::Accepted}, // both taken trimmed
        {"5830", "5831", LoginStatus::NoAccount},
        {"5831", "5830", LoginStatus::WrongPassword},
        {"", "", LoginStatus::NoAccount},
    };
    // The number is judged before the password: a wrong number gives NoAccount even with the right
    // password, and a wrong password is reported only for the right number.
    for (const auto& k : cases) {
        const auto r = login(QString::fromUtf8(k.account), QString::fromUtf8(k.password));
        EXPECT_EQ(r.status, k.expected) << k.account << "/" << k.password;
        if (r.status == LoginStatus::Accepted) {
            EXPECT_TRUE(r.firstLogin);
            EXPECT_EQ(r.smark, 1);
            EXPECT_EQ(r.dateopmk, 0);
            EXPECT_EQ(r.dategdmk, 0);
            EXPECT_EQ(rights.at(1, 1), std::optional<QString>(core::kAllRights));
            // One entry at row 1 stands for the full rights of the first login.
            EXPECT_EQ(filledRows(), 1);
        } else {
            // The accepted cases run first and fill an entry, so a count of 0 here shows that the
            // refused login cleared it.
            EXPECT_EQ(filledRows(), 0) << "a refused login leaves no rights behind";
        }
    }

    // The code is the installation's: another one replaces the default.
    {
        // The block matters: QSettings writes its changes at the latest when it is destroyed, so
        // the new code is in the file before it is read below.
        QSettings ini(core::installConfigPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("login/first_login_code"), QStringLiteral("A77"));
    }
    EXPECT_EQ(core::firstLoginCode(), QStringLiteral("A77"));
    EXPECT_EQ(login("5831", "5831").status, LoginStatus::NoAccount);
    EXPECT_EQ(login("A77", "A77").status, LoginStatus::Accepted);

    // As soon as one account exists the code is an ordinary, unknown number.
    addAccount("A01", "pw");
    // The same number and password were accepted one step earlier; a single row in usermark is
    // what turns the code off.
    EXPECT_EQ(login("A77", "A77").status, LoginStatus::NoAccount);
}

TEST_P(Accounts, AccountNumbersCompareExactlyOnTheirFirstTenCharacters)
{
    addAccount("A01", "pw", 0);
    addAccount("ABCDEFGHIJ", "pw", 1, {}, 1, 0);
    struct Case {
        const char* account;
        LoginStatus expected;
    } cases[] = {
        {"A01", LoginStatus::Accepted},
        {"A01      ", LoginStatus::Accepted},
        {" A01", LoginStatus::NoAccount},         // leading blanks count
        {"a01", LoginStatus::NoAccount},          // letters are case-sensitive
        {"ABCDEFGHIJKLM", LoginStatus::Accepted}, // cut to ten
        {"", LoginStatus::NoAccount},             // ten blanks
    };
    // The typed number is cut or filled with blanks to ten characters and then compared exactly. '
    // A01' keeps its leading blank and so misses 'A01', unlike the first login code, which is
    // trimmed at both ends.
    for (const auto& k : cases)
        EXPECT_EQ(login(QString::fromUtf8(k.account), "pw").status, k.expected) << k.account;

    const auto r = login("ABCDEFGHIJKLM", "pw");
    // The result carries the number as stored, ten characters long, and not the thirteen that were
    // typed.
    EXPECT_EQ(r.account, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(r.smark, 1);
    EXPECT_EQ(r.dateopmk, 1);
    EXPECT_EQ(login("A01", "PW").status, LoginStatus::WrongPassword);
    // The successful login just before had filled an entry; the wrong password has to remove it.
    EXPECT_EQ(filledRows(), 0);
}

TEST_P(Accounts, StandardModeBuildsRowOneFromTheRefusals)
{
    addAccount("S01", "pw", 0, {0, 0, 1, 0, 0, 0});
    addAccount("S02", "pw", 0, {1, 0, 0, 0, 0, 1});
    addFunctionRow("S01", 2, "0000000000"); // function rows are not read in this mode

    // S01 has ok3 set, which puts the '0' at the fourth position. Its function row of ten zeros
    // for function 2 must leave no trace, hence the single entry.
    ASSERT_EQ(login("S01", "pw").status, LoginStatus::Accepted);
    EXPECT_EQ(rights.at(1, 1), std::optional<QString>(QStringLiteral("1110111111")));
    EXPECT_EQ(filledRows(), 1);
    ASSERT_EQ(login("S02", "pw").status, LoginStatus::Accepted);
    // S02 logs in over the rights of S01. Its ok1 and ok6 give zeros at positions 2 and 7, and the
    // '0' at position 4 is gone.
    EXPECT_EQ(rights.at(1, 1), std::optional<QString>(QStringLiteral("1011110111")));
}

TEST_P(Accounts, PerFunctionModeFillsOneRowPerFunctionAndNothingOutlivesTheLogin)
{
    addAccount("A", "pw-a", 0, {1, 1, 1, 1, 1, 1});
    addAccount("B", "pw-b", 0, {0, 0, 1, 0, 0, 0});
    addAccount("C", "pw-c", 0, {0, 0, 0, 0, 1, 0});
    for (int n = 1; n <= 54; ++n)
        addFunctionRow("A", n, n == 19 ? QStringLiteral("0000000111") : core::kAllRights);
    addFunctionRow("C", 3, QStringLiteral("1010000111"));
    addFunctionRow("C", 7, QString()); // a row whose rights were never built
    const std::optional<QString> standardA(QStringLiteral("1000000111"));
    const std::optional<QString> standardB(QStringLiteral("1110111111"));
    const std::optional<QString> standardC(QStringLiteral("1111101111"));

    // Only column 1 is filled: each function's row, and the account's standard rights
    // wherever no row stands (never all rights).
    auto expectColumnOne = [this](const std::function<std::optional<QString>(int)>& entry) {
        EXPECT_EQ(filledRows(), rights.rows());
        for (int n = 1; n <= rights.rows(); ++n)
            EXPECT_EQ(rights.at(n, 1), entry(n)) << "entry " << n;
    };

    ASSERT_EQ(login("A", "pw-a", true).status, LoginStatus::Accepted);
    expectColumnOne([&](int n) -> std::optional<QString> {
        if (n == 19)
            return QStringLiteral("0000000111");
        return n <= 54 ? std::optional<QString>(core::kAllRights) : standardA;
    });

    // B has no function rows: its standard rights in every entry, whatever A had.
    ASSERT_EQ(login("B", "pw-b", true).status, LoginStatus::Accepted);
    expectColumnOne([&](int) { return standardB; });

    ASSERT_EQ(login("C", "pw-c", true).status, LoginStatus::Accepted);
    expectColumnOne([&](int n) -> std::optional<QString> {
        if (n == 3)
            return QStringLiteral("1010000111");
        if (n == 7)
            return QString(10, QLatin1Char(' '));
        return standardC;
    });

    // The password is tested in this mode as in the other.
    EXPECT_EQ(login("C", "pw-a", true).status, LoginStatus::WrongPassword);
    EXPECT_EQ(filledRows(), 0);
}

TEST_P(Accounts, ClearPasswordsOfEarlierDataAreProtectedAtTheirFirstLogin)
{
    // Written directly and not through addAccount(), which would hash the password.
    c->exec("INSERT INTO usermark (logno, logid) VALUES (?, ?)",
            {std::string("OLD"), std::string("abc")});
    addFunctionRow("OLD", 1, core::kAllRights);
    EXPECT_EQ(login("OLD", "abd").status, LoginStatus::WrongPassword);
    // A failed login must leave the clear value as it was. The table has one row, so the query
    // needs no condition.
    EXPECT_EQ(db::asText(*c->scalar("SELECT logid FROM usermark")), "abc");

    ASSERT_EQ(login("OLD", "abc").status, LoginStatus::Accepted);
    const QString stored =
        QString::fromStdString(db::asText(*c->scalar("SELECT logid FROM usermark")));
    EXPECT_TRUE(core::isProtectedPassword(stored));
    // The new hash goes into the function rows too. Each hashing draws its own salt, so equal
    // texts show that one hash was stored in both places and not made twice.
    EXPECT_EQ(QString::fromStdString(db::asText(*c->scalar("SELECT logid FROM useritem"))), stored);
    // This login is checked against the hash written by the one before it, so it proves that the
    // replacement fits the same password.
    EXPECT_EQ(login("OLD", "abc").status, LoginStatus::Accepted);
    EXPECT_EQ(login("OLD", "abd").status, LoginStatus::WrongPassword);
}

TEST_P(Accounts, AChangedPasswordIsTheOneAcceptedNext)
{
    addAccount("P1", "old");
    // Takes the clear password; the logins that follow find its stored form in the account table.
    core::storeAccountPassword(*c, "P1", "new");
    EXPECT_EQ(login("P1", "old").status, LoginStatus::WrongPassword);
    EXPECT_EQ(login("P1", "new").status, LoginStatus::Accepted);
    // P1 has no function rows, which does not stop the login in per-function mode: the account and
    // its password decide.
    EXPECT_EQ(login("P1", "new", true).status, LoginStatus::Accepted);
}

// A refused login costs one hash whether the account exists or not, so the time taken
// does not tell which account numbers exist.
TEST_P(Accounts, ARefusedLoginCostsOneHashWhetherTheAccountExistsOrNot)
{
    addAccount("K01", "pw");
    struct Case {
        const char* account;
        const char* password;
        LoginStatus status;
    };
    for (const Case k :
         {Case{"K01", "px", LoginStatus::WrongPassword}, Case{"K99", "px", LoginStatus::NoAccount},
          Case{"", "", LoginStatus::NoAccount}}) {
        SCOPED_TRACE(k.account);
        const quint64 before = core::passwordHashesComputed();
        EXPECT_EQ(login(k.account, k.password).status, k.status);
        EXPECT_EQ(core::passwordHashesComputed() - before, 1u);
    }
}

// A stored hash of fewer iterations than today's setting is made anew at the account's
// next successful login (account row and function rows alike); a refused try, or a hash
// of more iterations, is left alone.
TEST_P(Accounts, AHashOfFewerIterationsThanTodaysIsMadeAnewAtTheNextLogin)
{
    addAccount("R01", "pw");
    addFunctionRow("R01", 1, core::kAllRights);
    auto stored = [this](const char* table) {
        return QString::fromStdString(
            db::asText(*c->scalar(std::string("SELECT logid FROM ") + table)));
    };
    const QString old = stored("usermark");
    ASSERT_TRUE(old.contains(QStringLiteral("$%1$").arg(kFastIterations)));

    core::setPasswordIterations(kFastIterations + 1000);
    EXPECT_EQ(login("R01", "px").status, LoginStatus::WrongPassword);
    EXPECT_EQ(stored("usermark"), old);
    ASSERT_EQ(login("R01", "pw").status, LoginStatus::Accepted);
    const QString made = stored("usermark");
    EXPECT_TRUE(made.contains(QStringLiteral("$%1$").arg(kFastIterations + 1000)))
        << made.toStdString();
    EXPECT_EQ(stored("useritem"), made);
    EXPECT_EQ(core::checkPassword("pw", made), PasswordCheck::Accepted);

    core::setPasswordIterations(kFastIterations);
    ASSERT_EQ(login("R01", "pw").status, LoginStatus::Accepted);
    EXPECT_EQ(stored("usermark"), made) << "never made weaker";
}

INSTANTIATE_TEST_SUITE_P(Stores, Accounts,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             // The returned text becomes part of the test name, so it must be
                             // unique for each store and free of blanks and punctuation.
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(LoginGlobals, PasswordIsKeptPaddedInMemoryUntilForgotten)
{
    // The result is filled by hand, so no store or login is needed to test what applyLogin() puts
    // into the globals.
    core::LoginResult r;
    r.status = LoginStatus::Accepted;
    r.account = core::accountKey("A01");
    r.smark = 1;
    r.dategdmk = 1;
    core::applyLogin(r, QStringLiteral("pw"));
    const auto& g = core::globals();
    // accountKey() has filled the number with blanks to ten characters, and it goes into the
    // global in that form.
    EXPECT_EQ(g._xnowuser, QStringLiteral("A01       "));
    // Filled to 20 characters, the same length up to which a typed password counts.
    EXPECT_EQ(g._xnowpwd, QStringLiteral("pw").leftJustified(20));
    EXPECT_EQ(g._xloginsmark, 1);
    // dateopmk was not set on the result, so this 0 is its default and shows that the two date
    // marks are not mixed up.
    EXPECT_EQ(g._xloginopmk, 0);
    EXPECT_EQ(g._xlogingdmk, 1);
    core::forgetLoginPassword();
    EXPECT_TRUE(g._xnowpwd.isEmpty());
}

// The waits of refused tries on a clock the test turns: a few refusals of one account are
// free, then the wait doubles up to its cap; the workstation's refusals of any accounts
// count too; a success or a quiet quarter of an hour forgets them.
TEST(LoginThrottle, TheWaitGrowsToItsCapAndIsForgotten)
{
    using core::LoginThrottle;
    qint64 now = 1000000;
    LoginThrottle t;
    t.setClock([&now] { return now; });

    const qint64 expected[] = {0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (size_t i = 0; i < std::size(expected); ++i) {
        t.refused("C01");
        EXPECT_EQ(t.waitMs("C01"), expected[i]) << "after refusal " << i + 1;
        EXPECT_EQ(t.waitMs("C01  "), expected[i]) << "the account as it is looked up";
        EXPECT_EQ(t.waitMs("C02"), 0) << "another account is not held up yet";
    }
    now += 12000;
    EXPECT_EQ(t.waitMs("C01"), 18000) << "the wait runs from the last refusal";
    now += 18000;
    EXPECT_EQ(t.waitMs("C01"), 0);

    // Ten refusals on this workstation, whatever the accounts, hold up every account.
    t.reset();
    for (int i = 0; i < LoginThrottle::kFreeWorkstationRefusals; ++i)
        t.refused(QStringLiteral("X%1").arg(i));
    EXPECT_EQ(t.waitMs("C02"), 1000);
    t.accepted("X1");
    EXPECT_EQ(t.waitMs("C02"), 0) << "a login forgets the workstation's refusals";

    for (int i = 0; i < 5; ++i)
        t.refused("C01");
    EXPECT_EQ(t.waitMs("C01"), 4000);
    now += LoginThrottle::kForgetAfterMs;
    EXPECT_EQ(t.waitMs("C01"), 0);
    t.refused("C01");
    EXPECT_EQ(t.waitMs("C01"), 0) << "the count started again";
    t.refused("C01");
    t.refused("C01");
    EXPECT_EQ(t.waitMs("C01"), 1000);
    t.accepted("C01");
    EXPECT_EQ(t.waitMs("C01"), 0);
}
