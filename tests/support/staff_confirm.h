#pragma once
// The staff confirmation dialogs (chklogin2: account and password; chklogin3: the account
// alone) answered as a person answers them, and the two accounts a shop's tests confirm
// with: a manager and a cashier.
#include "core/accounts.h"
#include "platform/db/connection.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "users/chklogin.h"
#include "users/keybtn.h"

#include <QTest>

#include <cstdint>
#include <string>

namespace memberpos::test {

struct StaffAccount {
    const char* logno;
    const char* password;
    int smark; // 1 a manager
};

inline constexpr StaffAccount kManager{"M01", "boss", 1};
inline constexpr StaffAccount kCashier{"C01", "clerk", 0};

// Stores the accounts with their passwords protected at `iterations` (set the same count
// with core::setPasswordIterations so the dialogs check them quickly).
inline void addStaffAccounts(db::Connection& c, int iterations,
                             std::initializer_list<StaffAccount> accounts = {kManager, kCashier})
{
    for (const StaffAccount& a : accounts)
        c.exec("INSERT INTO usermark (logno, logid, smark) VALUES (?, ?, ?)",
               {std::string(a.logno),
                core::protectPassword(QString::fromLatin1(a.password), iterations).toStdString(),
                std::int64_t(a.smark)});
}

// A driver for either dialog: the account typed (and the password where the dialog asks
// for one), then 確定; an empty account is the 取消 key.
inline std::function<void(framework::Stdforms&)> confirmAs(const QString& account,
                                                           const QString& password)
{
    return [account, password](framework::Stdforms& f) {
        auto& d = dynamic_cast<users::Chklogin2&>(f);
        if (account.isEmpty()) {
            QTest::mouseClick(d.keys->key(QStringLiteral("cancelbtn")), Qt::LeftButton);
            return;
        }
        QTest::mouseClick(d.account, Qt::LeftButton);
        typeInto(d.account, account);
        if (d.password) {
            QTest::mouseClick(d.password, Qt::LeftButton);
            typeInto(d.password, password);
        }
        QTest::mouseClick(d.keys->key(QStringLiteral("okbtn")), Qt::LeftButton);
    };
}

inline std::function<void(framework::Stdforms&)> confirmAs(const StaffAccount& a)
{
    return confirmAs(QString::fromLatin1(a.logno), QString::fromLatin1(a.password));
}

} // namespace memberpos::test
