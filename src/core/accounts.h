#pragma once
// Login accounts and the rights model every form reads.
//
// An account is a row of `usermark` (MP); its password lives in `logid` only as a salted,
// slow one-way hash (PBKDF2-HMAC-SHA256), never in clear. A password has at most 20
// characters and trailing blanks are no part of it; the empty password is a password.
//
// A rights string has 10 characters, '1' granting and '0' refusing, by position: 1 open,
// 2 add, 3 query, 4 edit, 5 delete, 6 print, 7 adjust (in a report form: printer,
// preview, export to file, printer setup, data export, adjust program), 8 to 10 always
// '1'. The login empties the rights table `_xur` and fills column 1: row 1 in the standard
// mode (from the account's six refusals), row n for function n in the per-function mode
// (from the account's `useritem` rows; a function without a row gets the standard
// mode's string of the account).
//
// While `usermark` holds no row at all, the installation's first-login code is the only
// account and password the login takes; that user counts as administrator.
#include "core/globals.h"
#include "platform/db/db_fwd.h"
#include "platform/text/message.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace memberpos::core {

inline constexpr int kAccountWidth = 10;
inline constexpr int kPasswordWidth = 20;
inline constexpr int kRightsWidth = 10;
// Iterations of the password hash; the count is stored with every hash, so raising it
// later leaves older hashes readable.
inline constexpr int kPasswordIterations = 600000;
inline constexpr char kDefaultFirstLoginCode[] = "5831";
inline const QString kAllRights = QStringLiteral("1111111111");

// --- installation ----------------------------------------------------------------------

// <working folder>/install.ini, the installation's own values (not the settings strings):
//   [login]
//   first_login_code=5831
QString installConfigPath();
// The first-login code of the installation, trimmed; "5831" when the file does not set one.
QString firstLoginCode();

// --- passwords -------------------------------------------------------------------------

// The typed account as it is looked up: padded with blanks or cut to 10 characters.
QString accountKey(const QString& typed);
// The password a typed text stands for: its first 20 characters without trailing blanks.
QString passwordText(const QString& typed);

// The iteration count new hashes get: kPasswordIterations unless set otherwise (tests
// set a small one). A stored hash of fewer iterations is made anew at its account's next
// successful login.
int passwordIterations();
void setPasswordIterations(int iterations);

// How many password hashes this process has computed: a refused login costs one hash
// whether the account exists or not.
quint64 passwordHashesComputed();

// The protected form of a password (the text is taken through passwordText first):
// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in base64; 0 iterations
// means passwordIterations().
QString protectPassword(const QString& typed, int iterations = 0);
// True when a stored value is in the protected form.
bool isProtectedPassword(const QString& stored);

enum class PasswordCheck {
    Refused,
    Accepted,
    // The stored value was the password in clear (data of an earlier installation): it
    // matches, and the caller should store the protected form instead.
    AcceptedClear,
};
// Tests a typed text against a stored `logid`. The hashes are compared in constant time.
PasswordCheck checkPassword(const QString& typed, const QString& stored);

// Stores the protected form of `typed` as the password of account `logno` (the account row
// and its function rows, which carry the same value), in one transaction.
void storeAccountPassword(db::Connection& connection, const QString& logno, const QString& typed);

// --- rights strings --------------------------------------------------------------------

// The standard mode's string from the six refusals ok1..ok6 (1 = refused): '1', one
// character per refusal ('0' where refused), then "111".
QString rightsFromRefusals(const std::array<int, 6>& refusals);
// A function row's `usright` from its grants ok0..ok6 (true = allowed), then "111".
QString usrightFromGrants(const std::array<bool, 7>& grants);

// --- the numbered functions ---------------------------------------------------------------

// The functions whose rights an account may hold one by one: the number the back-office
// menu tests and opens a function under, the name written into a new function row
// (`funname`), and the form (or procedure) it opens; a few open one of two forms.
struct FunctionEntry {
    int number;
    const char* name; // UTF-8
    const char* form;
    const char* otherForm; // nullptr when there is one form
};
inline constexpr int kFunctionCount = 54;
inline constexpr std::array<FunctionEntry, kFunctionCount> kFunctionTable{{
    {1, "櫃台作業", "output4", nullptr},
    {2, "會員檔", "ctm", nullptr},
    {3, "員工建立", "sales", nullptr},
    {4, "品項檔", "goods", nullptr},
    {5, "會員列印", "pmebcard", nullptr},
    {6, "商品目錄", "posgset", nullptr},
    {7, "點數異動", "chgpoint", nullptr},
    {8, "點數移轉", "tranpoint", nullptr},
    {9, "商品條碼", "plabelg2", nullptr},
    {10, "會員條碼", "plabelctm", nullptr},
    {11, "郵寄標籤", "plabelc", nullptr},
    {12, "開卡作業", "vipcnast", nullptr},
    {13, "發卡作業", "vipset", nullptr},
    {14, "掛失作業", "lose", nullptr},
    {15, "發票作廢", "badrecp", nullptr},
    {16, "班別建立", "possch", nullptr},
    {17, "點數總計表", "ptotctmp", nullptr},
    {18, "地址建立", "addredit", nullptr},
    {19, "密碼建立", "usermark", nullptr},
    {20, "片語建立", "phrase", nullptr},
    {21, "一般參數", "setmark", nullptr},
    {22, "進階參數", "advmark", nullptr},
    {23, "雲端備份", "backupcld", nullptr},
    {24, "點數檢核", "chkctmpoint", nullptr},
    {25, "點數整批處理", "retpoint", nullptr},
    {26, "會員匯入精靈", "ctmimport", nullptr},
    {27, "點數異動表", "ppointio", "ppointio2"},
    {28, "點數餘額表", "pctmpoint", "pctmpoint2"},
    {29, "交易明細", "chkgoods", nullptr},
    {30, "發票明細", "chkrecp", nullptr},
    {31, "出勤明細", "chkpunch", nullptr},
    {32, "員工傭金表", "psaleshare", nullptr},
    {33, "時段建立", "mttime", nullptr},
    {34, "會員預約單", "rsalc", nullptr},
    {35, "預約明細表", "pdayrsalc", nullptr},
    {36, "上傳精靈", "updsys", nullptr},
    {37, "下載精靈", "downsys", nullptr},
    {38, "電子發票傳輸", "erecpup", "erecpupt"},
    {39, "愛心碼匯入", "loveimport", nullptr},
    {40, "尖峰時段", "rhtime", nullptr},
    {41, "臨時卡", "tcard", nullptr},
    {42, "門禁接收", "inmonitor", nullptr},
    {43, "入出場表", "pdaymin", nullptr},
    {44, "儲值扣款表", "pdaypoint", nullptr},
    {45, "整批匯入", "cardimport", nullptr},
    {46, "貨品點數統計", "pctmptot", nullptr},
    {47, "刷卡分期", "instpay", nullptr},
    {48, "會員刷卡明細", "pdayinst", nullptr},
    {49, "課程類別統計", "pdgclsstot", nullptr},
    {50, "科目檔", "costi", nullptr},
    {51, "收支檔", "cashio", nullptr},
    {52, "收支明細", "pcashd", nullptr},
    {53, "排課建立", "schclass", nullptr},
    {54, "課程上課明細", "pdschclass", nullptr},
}};

// A function number as `funno` holds it: four digits ("0001" .. "0054").
QString functionCode(int number);

// --- a form's own rights rule -----------------------------------------------------------

// The rights string of a form that reads its rights by a rule of its own (instead of the
// framework's rule over its two opening numbers). Every right, unless rights_wizard is
// '1'; then entry 1 of the login rights in the standard mode (rightsByFunction '0') and
// the entry of the form's own function number in the per-function mode, whatever numbers
// the form was opened with. A form that keeps entry 1 when opened without arguments says
// so by `entryOneWithoutArguments`. An entry that holds no rights string keeps every right.
struct OwnRightsRule {
    int functionNo = 1;
    bool openedWithArguments = false;
    bool entryOneWithoutArguments = false;
};
QString formOwnRights(const OwnRightsRule& rule, QChar rightsWizard, QChar rightsByFunction,
                      const RightsArray& rights);
// The same with the settings in memory and the logged-in user's rights.
QString formOwnRights(const OwnRightsRule& rule);

// --- accounts and the login ------------------------------------------------------------

struct Account {
    QString logno; // as stored (without trailing blanks)
    QString logid;
    int smark = 0;
    std::array<int, 6> refusals{}; // ok1..ok6
    int dateopmk = 0;
    int dategdmk = 0;
};

// True when `usermark` holds at least one row.
bool hasAccounts(db::Connection& connection);
// The account whose number equals the typed account (padded or cut to 10 characters):
// letters are case-sensitive and leading blanks count.
std::optional<Account> findAccount(db::Connection& connection, const QString& typedAccount);

enum class LoginStatus { Accepted, NoAccount, WrongPassword };

struct LoginResult {
    LoginStatus status = LoginStatus::NoAccount;
    // The account typed is the first-login code of an installation without accounts (the
    // password may still have been refused).
    bool firstLogin = false;
    QString account; // 10 characters, blank-padded
    int smark = 0;
    int dateopmk = 0;
    int dategdmk = 0;
};

// The login check. The rights table is emptied and its entry [1,1] set to all rights,
// then filled by the rights mode (`perFunction`: rights_by_function is not '0'). A refused
// attempt leaves the table empty: nobody's rights outlive a failed login.
LoginResult checkLogin(db::Connection& connection, const QString& typedAccount,
                       const QString& typedPassword, bool perFunction, RightsArray& rights);

// --- refused logins ---------------------------------------------------------------------

// Where the refusals of each account are kept between runs and workstations (the
// store). Without one they live in this process only.
class LoginRefusalStore {
public:
    struct Entry {
        int refusals = 0;
        qint64 last = 0; // the throttle's clock at the last refusal
    };
    virtual ~LoginRefusalStore() = default;
    virtual std::optional<Entry> read(const QString& account) = 0;
    virtual void write(const QString& account, const Entry& entry) = 0;
    virtual void clear(const QString& account) = 0;
};

// The memory of refused logins. After a few refusals of one account, or many of this
// workstation, the next try of that account waits: 1 s, then twice as long after each
// further refusal, never more than kMaxLoginWaitMs, so nobody is shut out for long. A
// successful login forgets the account's refusals and the workstation's; a quarter of
// an hour without a refusal forgets them too. The account's count is kept in the store
// when one is set (a restart does not forget it), the workstation's in the process. The
// clock (milliseconds since the epoch, so that a count read from the store compares)
// can be replaced, so that tests need not wait.
class LoginThrottle {
public:
    using Clock = std::function<qint64()>;
    static constexpr int kFreeAccountRefusals = 3;
    static constexpr int kFreeWorkstationRefusals = 10;
    static constexpr qint64 kFirstWaitMs = 1000;
    static constexpr qint64 kMaxLoginWaitMs = 30000;
    static constexpr qint64 kForgetAfterMs = 15 * 60 * 1000;

    LoginThrottle();
    void setClock(Clock clock); // an empty clock is the system clock again
    // A store that keeps the accounts' counts; nullptr keeps them in the process.
    void setStore(std::shared_ptr<LoginRefusalStore> store);
    void reset();

    // Milliseconds before the account (as typed) may be tried again; 0 = now.
    qint64 waitMs(const QString& typedAccount) const;
    void refused(const QString& typedAccount);
    void accepted(const QString& typedAccount);

    // The wait that `refusals` refusals in a row earn with `free` refusals free.
    static qint64 waitAfter(int refusals, int free);

private:
    using Count = LoginRefusalStore::Entry;
    qint64 now() const;
    qint64 waitOf(const Count& c, int free) const;
    Count accountCount(const QString& key) const;

    Clock clock_;
    std::shared_ptr<LoginRefusalStore> store_;
    std::map<QString, Count> accounts_; // without a store, or while it cannot be reached
    Count workstation_;
};

// The login throttle of this workstation (the login form and the maintenance console).
LoginThrottle& loginThrottle();

// A refused try at the door `form` (the form's caption): counted by the throttle and
// written to the operation log under the account that was tried, with the reason; the
// password is never written, nor the first-login code, which is a password as well.
void recordRefusedLogin(const QString& form, const QString& typedAccount,
                        const LoginResult& result);

// The check of a door for administrators only (the maintenance consoles): an
// administrator's account and password, or the first-login code while no account exists.
// It waits after refused tries like the login and logs each refusal; an account table
// that cannot be read fails closed.
struct AdministratorCheck {
    enum class Outcome { Passed, Wait, Refused, Unreadable };
    Outcome outcome = Outcome::Refused;
    qint64 waitMs = 0; // Wait: before the next try
    QString detail;    // Unreadable: why
};
AdministratorCheck checkAdministrator(db::Connection& connection, const QString& door,
                                      const QString& typedAccount, const QString& typedPassword);
// The message of a check that did not pass, in the user's language; `refused` is the
// door's own text for a wrong answer.
QString administratorRefusal(const AdministratorCheck& check, const text::Message& refused);

// The globals of a successful login: _xnowuser, _xnowpwd (the typed password, 20
// characters, in memory only), _xloginsmark, _xloginopmk, _xlogingdmk. The first login
// has no account: its code is a password, so _xnowuser stays blank and nothing the
// session stores, prints or shows as its user names the code.
void applyLogin(const LoginResult& result, const QString& typedPassword);
// Forgets the typed password once the user's screen has closed.
void forgetLoginPassword();

} // namespace memberpos::core
