/*
 * Checks typed accounts and passwords against `usermark`, turns the matching row into rights
 * strings, and slows down repeated wrong tries. A door asks loginThrottle().waitMs first, then
 * calls checkLogin, then reports the outcome through recordRefusedLogin or accepted;
 * checkAdministrator runs that whole sequence. checkLogin does not consult the throttle itself.
 * Passwords are hashed by pbkdf2 and stored as one text that parseHash reads back, so both sides
 * must agree on its layout. The iteration count, the hash counter and the throttle are shared by
 * the whole process, while applyLogin puts the login's result into the globals.
 */
#include "core/accounts.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace memberpos::core {

namespace {

// Written at the front of every stored hash and tested by parseHash and checkPassword. With
// another text here, hashes already stored would no longer parse and would be compared as clear
// passwords.
constexpr char kHashScheme[] = "pbkdf2-sha256";
// Applies to new hashes only: parseHash takes the salt at whatever length was stored, as long as
// it is not empty.
constexpr int kSaltBytes = 16;
// parseHash demands exactly this length, so another value makes the hashes already stored
// unreadable.
constexpr int kHashBytes = 32;
// A hash stored with fewer iterations than this was not made by this program.
constexpr int kMinIterations = 1000;
// Bounds the time a stored value can make one check take, because checkPassword runs as many
// iterations as the value names.
constexpr int kMaxIterations = 10000000;

std::string toStd(const QString& s)
{
    return s.toStdString();
}

// Atomic, so the count can be read and set from different threads without a lock.
std::atomic<int> currentIterations{kPasswordIterations};
std::atomic<quint64> hashesComputed{0};

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // Counted before the work, so a computation that fails is counted too.
    ++hashesComputed;
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("password hash could not be computed");
    return out;
}

// The parts of a stored hash after decoding. The iteration count travels with the hash because the
// check must repeat the count it was made with, not the current one.
struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Returns a value only when all four parts hold up, so callers can use the result without further
// tests. Base64 text contains no '$', which keeps the split unambiguous. An iteration count of
// 999, an empty salt or a hash of 31 bytes each gives nullopt.
std::optional<ParsedHash> parseHash(const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(kHashScheme))
        return std::nullopt;
    bool ok = false;
    ParsedHash p;
    p.iterations = parts.at(1).toInt(&ok);
    if (!ok || p.iterations < kMinIterations || p.iterations > kMaxIterations)
        return std::nullopt;
    // Without the abort option the decoder would skip invalid characters, and a damaged salt would
    // pass as a different one.
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return std::nullopt;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return p;
}

int asInt(const db::Value& v)
{
    return int(db::asInt(v));
}

// The function number of a `funno` read as a number ("0019 " -> 19); 0 when it is none.
int functionNumber(const QString& funno)
{
    bool ok = false;
    const int n = funno.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// --- installation ----------------------------------------------------------------------

QString installConfigPath()
{
    return QDir(workDir()).filePath(QStringLiteral("install.ini"));
}

QString firstLoginCode()
{
    QSettings ini(installConfigPath(), QSettings::IniFormat);
    // A value of blanks alone trims to nothing and so falls back to the default code.
    const QString code = ini.value(QStringLiteral("login/first_login_code")).toString().trimmed();
    return code.isEmpty() ? QString::fromLatin1(kDefaultFirstLoginCode) : code;
}

// --- passwords -------------------------------------------------------------------------

QString accountKey(const QString& typed)
{
    // The cut is needed as well as the padding, since leftJustified leaves longer text whole by
    // default. "12" becomes "12" and eight blanks; a text of 12 characters keeps its first ten.
    return typed.left(kAccountWidth).leftJustified(kAccountWidth, QLatin1Char(' '));
}

QString passwordText(const QString& typed)
{
    // Cut first, then trimmed: 19 characters, a blank and an "x" are cut to 20 characters, and the
    // blank now at the end goes too, leaving 19.
    return rightTrimmed(typed.left(kPasswordWidth));
}

int passwordIterations()
{
    return currentIterations.load();
}

void setPasswordIterations(int iterations)
{
    // Kept within the range parseHash accepts, so hashes made with this count can be read back: 10
    // becomes 1000.
    currentIterations = std::clamp(iterations, kMinIterations, kMaxIterations);
}

quint64 passwordHashesComputed()
{
    return hashesComputed.load();
}

// Draws a new salt on every call, so the same password gives a different text each time and two
// stored values cannot be compared to see whether the passwords match. An iteration count passed
// in is used as it is; it must lie between kMinIterations and kMaxIterations, or parseHash will
// not accept the result.
QString protectPassword(const QString& typed, int iterations)
{
    if (iterations <= 0)
        iterations = passwordIterations();
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt for the password hash");
    const QByteArray hash = pbkdf2(passwordText(typed).toUtf8(), salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isProtectedPassword(const QString& stored)
{
    return parseHash(stored).has_value();
}

// Tries the protected form first, then rules out damaged hashes, and only then compares as clear
// text. Without the middle step, the text of a damaged hash would itself count as a password.
PasswordCheck checkPassword(const QString& typed, const QString& stored)
{
    const QString text = passwordText(typed);
    if (const auto p = parseHash(stored)) {
        const QByteArray hash = pbkdf2(text.toUtf8(), p->salt, p->iterations);
        return CRYPTO_memcmp(hash.constData(), p->hash.constData(), size_t(kHashBytes)) == 0
                   ? PasswordCheck::Accepted
                   : PasswordCheck::Refused;
    }
    // A value in no protected form is a password kept in clear by earlier data.
    if (stored.startsWith(QLatin1String(kHashScheme)))
        return PasswordCheck::Refused; // a damaged hash never matches anything
    const QByteArray a = text.toUtf8();
    const QByteArray b = rightTrimmed(stored).toUtf8();
    // The comparison below reads the same number of bytes from both sides, so the lengths must
    // agree first.
    if (a.size() != b.size())
        return PasswordCheck::Refused;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0
               ? PasswordCheck::AcceptedClear
               : PasswordCheck::Refused;
}

void storeAccountPassword(db::Connection& c, const QString& logno, const QString& typed)
{
    // Hashed once, before the transaction opens: the slow work does not hold it open, and the
    // account row and its function rows get the identical text.
    const std::string protectedForm = toStd(protectPassword(typed));
    const QString key = rightTrimmed(logno.left(kAccountWidth));
    db::Transaction t(c);
    c.exec("UPDATE usermark SET logid = ? WHERE logno = ?", {protectedForm, toStd(key)});
    // Function rows belong to the account whose number is their first ten characters.
    std::vector<std::string> rows;
    {
        // The matching row numbers are collected first, and the cursor goes out of scope before
        // the updates begin. The match is made here and not in SQL because it takes the first ten
        // characters and ignores trailing blanks.
        auto cur = c.query("SELECT logno FROM useritem");
        while (cur->next()) {
            const QString rowNo = QString::fromStdString(db::asText(cur->value(0)));
            if (rightTrimmed(rowNo.left(kAccountWidth)) == key)
                rows.push_back(db::asText(cur->value(0)));
        }
    }
    for (const auto& rowNo : rows)
        c.exec("UPDATE useritem SET logid = ? WHERE logno = ?", {protectedForm, rowNo});
    t.commit();
}

// --- rights strings --------------------------------------------------------------------

QString rightsFromRefusals(const std::array<int, 6>& refusals)
{
    // Only the value 1 refuses; any other number grants. Refusals {0,1,0,0,0,0} give "1" +
    // "101111" + "111" = "1101111111", which refuses position 3.
    QString s = QStringLiteral("1");
    for (int r : refusals)
        s += r == 1 ? QLatin1Char('0') : QLatin1Char('1');
    return s + QStringLiteral("111");
}

QString usrightFromGrants(const std::array<bool, 7>& grants)
{
    // Seven grants and the fixed "111" make up the ten characters; here the first position can be
    // refused too, unlike in rightsFromRefusals.
    QString s;
    for (bool g : grants)
        s += g ? QLatin1Char('1') : QLatin1Char('0');
    return s + QStringLiteral("111");
}

// --- the numbered functions ---------------------------------------------------------------

QString functionCode(int number)
{
    // Four is the least width, not a limit: 19 gives "0019", while a number of five digits keeps
    // all five.
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// --- accounts and the login ------------------------------------------------------------

bool hasAccounts(db::Connection& c)
{
    // A false result sends checkLogin down the first-login path, where no account row is looked
    // up.
    const auto n = c.scalar("SELECT count(*) FROM usermark");
    return n && db::asInt(*n) > 0;
}

std::optional<Account> findAccount(db::Connection& c, const QString& typedAccount)
{
    // Stored texts carry no trailing blanks; the blank-padded key compares the same way.
    const QString key = rightTrimmed(accountKey(typedAccount));
    auto cur = c.query("SELECT logno, logid, smark, ok1, ok2, ok3, ok4, ok5, ok6, dateopmk, "
                       "dategdmk FROM usermark WHERE logno = ?",
                       {toStd(key)});
    while (cur->next()) {
        Account a;
        a.logno = QString::fromStdString(db::asText(cur->value(0)));
        // The look-up may compare more loosely than the account rule (blank padding of
        // the collation); only an exact match is this account.
        if (a.logno != key)
            continue;
        a.logid = QString::fromStdString(db::asText(cur->value(1)));
        a.smark = asInt(cur->value(2));
        // Columns 3 to 8 are ok1 to ok6. The values are read by position, so a change to the
        // column list above must be carried through to these indexes.
        for (int i = 0; i < 6; ++i)
            a.refusals[size_t(i)] = asInt(cur->value(3 + i));
        a.dateopmk = asInt(cur->value(9));
        a.dategdmk = asInt(cur->value(10));
        return a;
    }
    return std::nullopt;
}

namespace {

// A hash in the stored form with today's iteration count that no password matches (its
// salt and hash are zeros, never made by protectPassword).
QString dummyHash()
{
    // Must keep a form parseHash accepts, or checkPassword would return without computing a hash
    // and an unknown account would be answered faster than a known one.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashScheme))
        .arg(passwordIterations())
        .arg(QString::fromLatin1(QByteArray(kSaltBytes, '\0').toBase64()),
             QString::fromLatin1(QByteArray(kHashBytes, '\0').toBase64()));
}

// Fills every row with the standard string first and then overwrites those the account has rows
// for, so the order of the two passes matters. If two rows carry the same function number, the one
// read last stands.
void fillFunctionRights(db::Connection& c, const QString& account, const QString& standard,
                        RightsArray& rights)
{
    // A function the account has no row for (an account made before the mode was
    // switched on, a number no row carries) gets the account's standard rights, never
    // all of them.
    for (int n = 1; n <= rights.rows(); ++n)
        rights.set(n, 1, standard);
    const QString key = rightTrimmed(account);
    auto cur = c.query("SELECT logno, funno, usright FROM useritem");
    while (cur->next()) {
        const QString rowNo = QString::fromStdString(db::asText(cur->value(0)));
        if (rightTrimmed(rowNo.left(kAccountWidth)) != key)
            continue;
        const int n = functionNumber(QString::fromStdString(db::asText(cur->value(1))));
        // The last argument also cuts, so the string has exactly ten characters whatever the row
        // holds; a short one is filled up with blanks.
        const QString usright = QString::fromStdString(db::asText(cur->value(2)))
                                    .leftJustified(kRightsWidth, QLatin1Char(' '), true);
        rights.set(n, 1, usright); // numbers outside the table are ignored
    }
}

} // namespace

LoginResult checkLogin(db::Connection& c, const QString& typedAccount, const QString& typedPassword,
                       bool perFunction, RightsArray& rights)
{
    rights.clear();
    rights.set(1, 1, kAllRights);

    LoginResult r;
    r.account = accountKey(typedAccount);
    // Every refusal leaves through here, so the rights set above cannot stay behind. The result
    // keeps the account and the firstLogin mark set so far, which recordRefusedLogin reads.
    auto refuse = [&](LoginStatus status) {
        rights.clear();
        r.status = status;
        return r;
    };

    if (!hasAccounts(c)) {
        const QString code = firstLoginCode();
        if (r.account.trimmed() != code)
            return refuse(LoginStatus::NoAccount);
        // Set before the password is tested, because a refused try must also carry it: the account
        // typed is then the code itself, and the log must leave it out.
        r.firstLogin = true;
        if (passwordText(typedPassword).trimmed() != code)
            return refuse(LoginStatus::WrongPassword);
        r.status = LoginStatus::Accepted;
        r.smark = 1;
        return r;
    }

    const std::optional<Account> account = findAccount(c, typedAccount);
    if (!account) {
        // The same hash as a wrong password costs, so the time taken does not tell
        // which account numbers exist.
        checkPassword(typedPassword, dummyHash());
        return refuse(LoginStatus::NoAccount);
    }
    const PasswordCheck check = checkPassword(typedPassword, account->logid);
    if (check == PasswordCheck::Refused)
        return refuse(LoginStatus::WrongPassword);
    const auto parsed = parseHash(account->logid);
    // The clear password is at hand only now, so this is the moment to renew the stored value.
    // Counts are only raised: a hash of 1000 iterations is replaced when the current count is
    // 600000, never the other way round.
    if (check == PasswordCheck::AcceptedClear ||
        (parsed && parsed->iterations < passwordIterations())) {
        try {
            storeAccountPassword(c, account->logno, typedPassword);
        } catch (const std::exception& e) {
            // The login stands; the stored value is replaced at a later login.
            qWarning("login: the stored password could not be protected anew: %s", e.what());
        }
    }

    const QString standard = rightsFromRefusals(account->refusals);
    if (perFunction)
        fillFunctionRights(c, r.account, standard, rights);
    else
        rights.set(1, 1, standard);
    r.status = LoginStatus::Accepted;
    r.smark = account->smark;
    r.dateopmk = account->dateopmk;
    r.dategdmk = account->dategdmk;
    return r;
}

// --- refused logins ---------------------------------------------------------------------

LoginThrottle::LoginThrottle() = default;

void LoginThrottle::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void LoginThrottle::setStore(std::shared_ptr<LoginRefusalStore> store)
{
    store_ = std::move(store);
}

// Clears the counts held in this process; the clock, the store and the counts inside the store
// stay as they are.
void LoginThrottle::reset()
{
    accounts_.clear();
    workstation_ = {};
}

qint64 LoginThrottle::now() const
{
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

// With 3 free refusals, the third earns 1 s, the fourth 2 s, the fifth 4 s, and the eighth would
// earn 32 s but is held to 30 s.
qint64 LoginThrottle::waitAfter(int refusals, int free)
{
    if (refusals < free)
        return 0;
    const int doublings = refusals - free;
    // Keeps the shift below within the width of the number during a long run of refusals; the
    // limit is reached long before 20 doublings.
    if (doublings >= 20)
        return kMaxLoginWaitMs;
    return std::min(kFirstWaitMs << doublings, kMaxLoginWaitMs);
}

qint64 LoginThrottle::waitOf(const Count& c, int free) const
{
    if (c.refusals == 0)
        return 0;
    // A clock set back never lengthens a wait beyond its longest.
    const qint64 since = std::max<qint64>(0, now() - c.last);
    if (since >= kForgetAfterMs)
        return 0;
    // The time already passed counts towards the wait: a fourth refusal of an account half a
    // second ago leaves 2000 - 500 = 1500 ms.
    return std::max<qint64>(0, waitAfter(c.refusals, free) - since);
}

// A store that answers is taken alone, and no entry there means no refusals. The map in the
// process is used only when there is no store or reading it failed.
LoginThrottle::Count LoginThrottle::accountCount(const QString& key) const
{
    if (store_) {
        try {
            return store_->read(key).value_or(Count{});
        } catch (const std::exception& e) {
            qWarning("refused logins: the store's count cannot be read (%s)", e.what());
        }
    }
    const auto it = accounts_.find(key);
    return it == accounts_.end() ? Count{} : it->second;
}

qint64 LoginThrottle::waitMs(const QString& typedAccount) const
{
    // The longer of the two waits applies, not their sum.
    return std::max(waitOf(workstation_, kFreeWorkstationRefusals),
                    waitOf(accountCount(accountKey(typedAccount)), kFreeAccountRefusals));
}

void LoginThrottle::refused(const QString& typedAccount)
{
    const qint64 t = now();
    const QString key = accountKey(typedAccount);
    auto count = [t](Count& c) {
        // An old run is dropped before the new refusal is added, so eight refusals followed by 16
        // quiet minutes continue at 1, not 9.
        if (c.refusals > 0 && t - c.last >= kForgetAfterMs)
            c.refusals = 0;
        ++c.refusals;
        c.last = t;
    };
    count(workstation_);
    Count account = accountCount(key);
    count(account);
    if (store_) {
        try {
            store_->write(key, account);
            // The store now holds the count, so a copy kept from a time when it could not be
            // written is dropped.
            accounts_.erase(key);
            return;
        } catch (const std::exception& e) {
            qWarning("refused logins: the store's count cannot be written (%s)", e.what());
        }
    }
    // Reached without a store or after a failed write, so the refusal still counts in this
    // process.
    accounts_[key] = account;
}

// Clears the process's counts before touching the store; a store that fails only leaves a warning
// and does not undo the login.
void LoginThrottle::accepted(const QString& typedAccount)
{
    const QString key = accountKey(typedAccount);
    accounts_.erase(key);
    workstation_ = {};
    if (store_) {
        try {
            store_->clear(key);
        } catch (const std::exception& e) {
            qWarning("refused logins: the store's count cannot be cleared (%s)", e.what());
        }
    }
}

LoginThrottle& loginThrottle()
{
    // Made at the first call and shared by every door of the process. The class has no lock, so
    // calls from several threads would need one outside.
    static LoginThrottle throttle;
    return throttle;
}

// Meant for refused results only: any status other than NoAccount is logged as a wrong password.
void recordRefusedLogin(const QString& form, const QString& typedAccount, const LoginResult& result)
{
    loginThrottle().refused(typedAccount);
    const Message& reason =
        result.status == LoginStatus::NoAccount ? msg::loginNoAccount : msg::loginWrongPassword;
    insertlogFor(result.firstLogin ? QString() : rightTrimmed(accountKey(typedAccount)), form, {},
                 text(msg::loginRefused), text(reason), logBackEnd());
}

AdministratorCheck checkAdministrator(db::Connection& connection, const QString& door,
                                      const QString& typedAccount, const QString& typedPassword)
{
    AdministratorCheck check;
    // A try made during the wait ends here: no password is checked, and the refusal count does not
    // grow.
    if (const qint64 wait = loginThrottle().waitMs(typedAccount); wait > 0) {
        check.outcome = AdministratorCheck::Outcome::Wait;
        check.waitMs = wait;
        return check;
    }
    try {
        // The first-login code is taken only once the account table was read and found
        // empty (checkLogin counts it first); an account table that does not read, an
        // older structure or a busy store, fails closed.
        RightsArray scratch(50, 1);
        // Only the status and smark are needed, so the rights go into a table that is thrown away
        // and the logged-in user's rights stay untouched.
        const LoginResult r = checkLogin(connection, typedAccount, typedPassword, false, scratch);
        if (r.status != LoginStatus::Accepted)
            recordRefusedLogin(door, typedAccount, r);
        // A correct login whose smark is not 1 keeps the initial outcome Refused; it is neither
        // counted as a refused try nor does it clear earlier ones.
        if (r.status == LoginStatus::Accepted && r.smark == 1) {
            loginThrottle().accepted(typedAccount);
            check.outcome = AdministratorCheck::Outcome::Passed;
        }
    } catch (const std::exception& e) {
        check.outcome = AdministratorCheck::Outcome::Unreadable;
        check.detail = QString::fromUtf8(e.what());
    }
    return check;
}

QString administratorRefusal(const AdministratorCheck& check, const text::Message& refused)
{
    switch (check.outcome) {
    case AdministratorCheck::Outcome::Passed:
        return {};
    case AdministratorCheck::Outcome::Wait:
        // Rounded up to whole seconds, so a wait still running never shows as 0: 1 ms gives 1,
        // 1500 ms gives 2.
        return u'W' + text(msg::loginWait).arg((check.waitMs + 999) / 1000);
    case AdministratorCheck::Outcome::Unreadable:
        return text(msg::accountsUnreadable).arg(check.detail);
    case AdministratorCheck::Outcome::Refused:
        break;
    }
    return text(refused);
}

// To be called with an accepted result only, since the status is not looked at here.
void applyLogin(const LoginResult& result, const QString& typedPassword)
{
    Globals& g = globals();
    g._xnowuser = result.firstLogin ? QString() : result.account;
    g._xnowpwd = typedPassword.left(kPasswordWidth).leftJustified(kPasswordWidth, QLatin1Char(' '));
    // Reduced to 0 or 1, so any smark other than 1 counts as no administrator.
    g._xloginsmark = result.smark == 1 ? 1 : 0;
    g._xloginopmk = result.dateopmk;
    g._xlogingdmk = result.dategdmk;
}

void forgetLoginPassword()
{
    QString& pwd = globals()._xnowpwd;
    // Overwritten first, because clear alone would let go of the text without erasing it.
    pwd.fill(QLatin1Char(' '));
    pwd.clear();
}

QString formOwnRights(const OwnRightsRule& rule, QChar rightsWizard, QChar rightsByFunction,
                      const RightsArray& rights)
{
    if (rightsWizard != QLatin1Char('1'))
        return kAllRights;
    // Any character other than '0' means the per-function mode, a blank included.
    const bool perFunction = rightsByFunction != QLatin1Char('0');
    const bool entryOne =
        !perFunction || (rule.entryOneWithoutArguments && !rule.openedWithArguments);
    // For function 19 this reads entry [19,1] in the per-function mode and [1,1] in the standard
    // mode.
    const auto& element = rights.at(entryOne ? 1 : rule.functionNo, 1);
    return element.has_value() ? *element : kAllRights;
}

QString formOwnRights(const OwnRightsRule& rule)
{
    return formOwnRights(rule, markChar(marks::rights_wizard), markChar(marks::rights_by_function),
                         globals()._xur);
}

} // namespace memberpos::core
