#pragma once
// The login form shown and answered as a new shop answers it: the installation's
// first-login code typed in both boxes through the widgets, then 登入.
#include "app/getpass.h"
#include "core/accounts.h"
#include "framework/stextbox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace memberpos::test {

inline void logInWithTheFirstLoginCode(app::Getpass& login)
{
    login.open();
    login.show();
    QApplication::setActiveWindow(&login);
    for (QWidget* box :
         {static_cast<QWidget*>(login.accountBox()), static_cast<QWidget*>(login.passwordBox())}) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, core::firstLoginCode());
    }
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
}

} // namespace memberpos::test
