#pragma once
// The login form shown and answered as a new shop answers it: the first-login code typed
// in both boxes through the widgets, then 登入.
#include "app/getpass.h"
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
        QTest::keyClicks(box, QStringLiteral("5831"));
    }
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
}

} // namespace memberpos::test
