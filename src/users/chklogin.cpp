#include "users/chklogin.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "platform/db/session.h"
#include "users/keybtn.h"
#include "users/messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::users {

std::optional<StaffCheck> checkStaff(db::Connection& c, const QString& typedAccount,
                                     const std::optional<QString>& typedPassword, bool firstLogin)
{
    const QString key = core::accountKey(typedAccount);
    // Nothing typed is nobody, whatever older data numbered an account with blanks.
    if (key.trimmed().isEmpty())
        return std::nullopt;
    if (!core::hasAccounts(c)) {
        if (!firstLogin)
            return std::nullopt;
        const QString code = core::firstLoginCode();
        if (key.trimmed() != code)
            return std::nullopt;
        if (typedPassword && core::passwordText(*typedPassword).trimmed() != code)
            return std::nullopt;
        return StaffCheck{core::accountKey(code), 1};
    }
    const std::optional<core::Account> found = core::findAccount(c, key);
    if (!found)
        return std::nullopt;
    // A password still kept in clear by older data matches too; the dialogs only read the
    // accounts, so the login is the one that stores it protected.
    if (typedPassword &&
        core::checkPassword(*typedPassword, found->logid) == core::PasswordCheck::Refused)
        return std::nullopt;
    return StaffCheck{core::accountKey(found->logno), found->smark};
}

// --- what the dialogs share -----------------------------------------------------------------

StaffDialog::StaffDialog(QWidget* parent) : Stdforms(QString::fromLatin1(kStaffDialogForm), parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The caption is not shown; it names the dialog in the operation log.
    setWindowTitle(core::text(msg::staffDialogTitle));
    pxytype = 5;
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QFrame(this);
    // Unnamed, so that the adjust program reaches the controls by their own names.
    frame->setStyleSheet(
        QStringLiteral(".QFrame { border: 2px solid #2f6fb8; border-radius: 10px; }"
                       "QLabel#label1 { font-size: 24px; font-weight: bold; color: #1d3557; }"
                       "QLineEdit { font-size: 24px; padding: 4px 8px; min-height: 40px;"
                       " border: 1px solid #7d98be; border-radius: 6px; background: white;"
                       " lineedit-password-character: 42; }"));
    outer->addWidget(frame);
    auto* body = new QVBoxLayout(frame);
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(12);

    fieldLabel = new QLabel(frame);
    fieldLabel->setObjectName(QStringLiteral("label1"));
    body->addWidget(fieldLabel);
    fields_ = new QGridLayout;
    fields_->setHorizontalSpacing(8);
    fields_->setVerticalSpacing(10);
    fields_->setColumnStretch(0, 1);
    body->addLayout(fields_);

    keys = new Keybtn(frame);
    keys->setFieldLabel(fieldLabel);
    body->addSpacing(4);
    body->addWidget(keys);
}

QString StaffDialog::pobjname() const
{
    return keys->pobjname();
}

framework::Stextbox* StaffDialog::addField(const QString& name, const core::Message& caption,
                                           bool masked, QWidget* besides)
{
    auto* box = new framework::Stextbox(keys->parentWidget());
    box->setObjectName(name);
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    fields_->addWidget(box, rows_, 0, 1, besides ? 1 : 2);
    if (besides)
        fields_->addWidget(besides, rows_, 1);
    ++rows_;
    keys->addField(box, caption);
    return box;
}

void StaffDialog::finish()
{
    adjustSize();
    start();
    keys->setCurrent(account);
}

void StaffDialog::backToField()
{
    if (framework::Stextbox* box = keys->current())
        framework::returnToField(box);
}

// --- chklogin2 and chklogin3 ----------------------------------------------------------------

Chklogin2::Chklogin2(QWidget* parent, bool withPassword) : StaffDialog(parent)
{
    account = addField(QStringLiteral("account"), msg::fieldAccount, !withPassword);
    if (withPassword)
        password = addField(QStringLiteral("password"), msg::fieldPassword, true);
    connect(keys, &Keybtn::okClicked, this, &Chklogin2::confirm);
    connect(keys, &Keybtn::cancelClicked, this, &Chklogin2::cancel);
    finish();
}

void Chklogin2::confirm()
{
    const std::optional<QString> typedPassword =
        password ? std::optional<QString>(password->text()) : std::nullopt;
    const std::optional<StaffCheck> staff =
        checkStaff(session().connection(), account->text(), typedPassword, true);
    if (!staff) {
        core::msgbox(core::text(msg::notVerified));
        backToField();
        return;
    }
    core::globals()._xloginsmark = staff->smark;
    pkeyvalue = staff->account;
    accept();
}

void Chklogin2::cancel()
{
    core::globals()._xloginsmark = 0;
    pkeyvalue = QString(core::kAccountWidth, QLatin1Char(' '));
    reject();
}

} // namespace memberpos::users
