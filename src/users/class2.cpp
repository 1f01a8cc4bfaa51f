#include "users/class2.h"

#include "core/accounts.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "platform/db/session.h"
#include "users/keybtn.h"
#include "users/messages.h"

namespace memberpos::users {

namespace {
QString blanks()
{
    return QString(core::kAccountWidth, QLatin1Char(' '));
}
} // namespace

Class2::Class2(QWidget* parent) : StaffDialog(parent), cUserno_(blanks()), cSchno_(blanks())
{
    account = addField(QStringLiteral("account"), msg::fieldAccount, false);
    password = addField(QStringLiteral("password"), msg::fieldPassword, true);
    auto* key =
        new KeypadKey(QStringLiteral("schbtn"), core::text(msg::keyShift), keys->parentWidget());
    key->setStyleSheet(keys->styleSheet());
    key->setMinimumHeight(48);
    schbtn = key;
    schno = addField(QStringLiteral("schno"), msg::fieldShift, false, key);
    connect(schbtn, &QAbstractButton::clicked, this, &Class2::pickShift);
    connect(keys, &Keybtn::okClicked, this, &Class2::confirm);
    connect(keys, &Keybtn::cancelClicked, this, &Class2::cancel);
    finish();
}

void Class2::pickShift()
{
    const std::optional<QString> name =
        framework::openForm(QStringLiteral("seekpossch"), {QVariant()}, this);
    if (name && !name->trimmed().isEmpty())
        schno->setText(*name);
    keys->setCurrent(schno);
    framework::returnToField(schno);
}

void Class2::confirm()
{
    const std::optional<StaffCheck> staff =
        checkStaff(session().connection(), account->text(), password->text(), false);
    if (!staff) {
        core::msgbox(core::text(msg::notVerified));
        backToField();
        return;
    }
    cUserno_ = staff->account;
    cSchno_ = schno->text();
    pkeyvalue = cUserno_ + cSchno_;
    accept();
}

void Class2::cancel()
{
    cUserno_ = blanks();
    cSchno_ = blanks();
    pkeyvalue = cUserno_ + cSchno_;
    reject();
}

} // namespace memberpos::users
