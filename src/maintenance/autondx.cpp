/*
 * Builds the maintenance console as a frameless dialog with two faces in one place: the
 * administrator check and, once verify has passed and unlock has swapped them, the Gendbc panel
 * with its picture buttons. The pictures click the panel's own buttons, and the panel calls back
 * runMaintain or runStructureUpdate, which the constructor sets in place of the panel's own runs.
 * Each run takes a MaintenanceRunner from the panel and turns its outcome into closing the
 * console, ending the program or returning to the field. The answer has to be in pkeyvalue before
 * done closes the dialog.
 */
#include "maintenance/autondx.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/classlib_more.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "maintenance/gendbc.h"
#include "maintenance/messages.h"
#include "maintenance/status_window.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace memberpos::maintenance {

namespace {

constexpr int kBodyWidth = 640;
constexpr int kBodyHeight = 440;
// (640 - 520) / 2 = 60 centres a panel 520 wide. The gate, the panel and the pictures share this
// left edge and the top below, so they must move together.
constexpr int kPanelLeft = (kBodyWidth - 520) / 2;
constexpr int kPanelTop = 84;

std::function<void()>& applicationEnder()
{
    // One ender for the whole program, empty until setApplicationEnder fills it. Setting an empty
    // function brings the default of endApplication back.
    static std::function<void()> ender;
    return ender;
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& file,
                           const QString& caption, QStyle::StandardPixmap fallback)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(framework::libraryPicture(file, fallback));
    b->setIconSize(QSize(40, 40));
    // The caption is set in either case but shown only when the picture file is missing, because
    // the fallback icon alone would not tell what the button does.
    b->setToolButtonStyle(framework::libraryPicturePath(file).isEmpty()
                              ? Qt::ToolButtonTextUnderIcon
                              : Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    return b;
}

} // namespace

void Autondx::setApplicationEnder(std::function<void()> ender)
{
    applicationEnder() = std::move(ender);
}

Autondx::Autondx(QWidget* parent) : Stdforms(QStringLiteral("autondx"), parent)
{
    setWindowTitle(QStringLiteral("系統資料索引管理系統"));
    // No title bar: the console is left only through its own 離開.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Qt does not delete the console when it closes, so pkeyvalue can still be read afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    pxytype = 5; // centred
    setPcondflag(framework::kEditing);
    setMinimumSize(kBodyWidth, kBodyHeight);
    resize(kBodyWidth, kBodyHeight);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    body_->setFixedSize(kBodyWidth, kBodyHeight);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body_, 0, 0, Qt::AlignCenter);

    auto* header = new QLabel(body_);
    header->setObjectName(QStringLiteral("header"));
    header->setGeometry(0, 0, kBodyWidth, 64);
    header->setAlignment(Qt::AlignCenter);
    const QString headerFile = framework::libraryPicturePath(QStringLiteral("autondxh.jpg"));
    if (!headerFile.isEmpty()) {
        header->setPixmap(
            QPixmap(headerFile)
                .scaled(header->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        QFont f = header->font();
        f.setPixelSize(26);
        f.setBold(true);
        header->setFont(f);
        header->setText(core::text(msg::consoleTitle));
    }

    gendbc1_ = new Gendbc(body_);
    gendbc1_->move(kPanelLeft, kPanelTop);
    // Of the panel only the control field, the progress display and the buttons stay visible. The
    // pictures take the upper part, where its warning lines and signs would be.
    gendbc1_->shape1()->hide();
    for (int i = 1; i <= 4; ++i)
        gendbc1_->slabel(i)->hide();
    gendbc1_->getkey1()->label1()->hide();
    gendbc1_->getkey1()->setLabelWidth(0);
    gendbc1_->image1()->hide();
    gendbc1_->image2()->hide();
    // With these two set, the panel's buttons no longer reach ownMaintain and ownStructureUpdate,
    // and the tables come from maintenanceRunLists instead of the panel's own list.
    gendbc1_->setMaintainRun([this] { runMaintain(); });
    gendbc1_->setStructureUpdateRun([this] { runStructureUpdate(); });

    // The three pictures over the panel's free upper part.
    container2_ = new QWidget(body_);
    container2_->setObjectName(QStringLiteral("Container2"));
    // Created after the panel and therefore stacked above it. Its 92 pixels end before the control
    // field, which begins at 104 within the panel.
    container2_->setGeometry(kPanelLeft, kPanelTop, 520, 92);
    stru_ = pictureButton(container2_, QStringLiteral("stru"), QStringLiteral("stru.jpg"),
                          core::text(msg::structureUpdateButton), QStyle::SP_BrowserReload);
    maintain_ =
        pictureButton(container2_, QStringLiteral("maintain"), QStringLiteral("maintain.jpg"),
                      core::text(msg::maintainButton), QStyle::SP_DriveHDIcon);
    quit_ = pictureButton(container2_, QStringLiteral("quitbtn"), QStringLiteral("quitbtn.jpg"),
                          core::text(msg::quitButton), QStyle::SP_DialogCloseButton);
    int x = 0;
    for (QToolButton* b : {stru_, maintain_, quit_}) {
        // A third of 520 is 173 in whole pixels, so a button 110 wide gets a margin of 31 and the
        // three start at 31, 204 and 377.
        b->setGeometry(x + (520 / 3 - 110) / 2, 4, 110, 84);
        x += 520 / 3;
    }
    // Going through the panel's buttons gives picture and button the same run. The last one closes
    // the console by way of Gendbc::leave.
    connect(stru_, &QToolButton::clicked, gendbc1_->scmdbtn3(), &QPushButton::click);
    connect(maintain_, &QToolButton::clicked, gendbc1_->scmdbtn1(), &QPushButton::click);
    connect(quit_, &QToolButton::clicked, gendbc1_->scmdbtn4(), &QPushButton::click);

    funbar_ = new QWidget(body_);
    funbar_->setObjectName(QStringLiteral("funbar"));
    funbar_->setGeometry(kBodyWidth - 84, kBodyHeight - 76, 72, 64);
    keyboard_ =
        pictureButton(funbar_, QStringLiteral("keyboardbtn"), QStringLiteral("keyboard.jpg"),
                      core::text(msg::keyboardButton), QStyle::SP_ComputerIcon);
    keyboard_->setGeometry(0, 0, 72, 64);
    // The handler below asks which widget has the focus, so this button must not take it from the
    // box being typed in.
    keyboard_->setFocusPolicy(Qt::NoFocus);
    connect(keyboard_, &QToolButton::clicked, this, [this] {
        // The system's own on-screen keyboard, onto the box being typed in.
        auto* target = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // With no line edit of this console in focus, the text goes to the account box before the
        // check is passed and to the panel's control field after it.
        if (!target || !isAncestorOf(target))
            target =
                unlocked_ ? static_cast<QLineEdit*>(gendbc1_->getkey1()->text1()) : gateAccount_;
        const bool password = target->echoMode() == QLineEdit::Password;
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("kvkeyboard"), {target->text(), password}, this);
        // No answer leaves the box as it was, while an empty answer clears it.
        if (answer)
            target->setText(*answer);
        target->setFocus();
    });

    // The administrator check, in the place of the panel until it is passed.
    gate_ = new QWidget(body_);
    gate_->setObjectName(QStringLiteral("gate"));
    gate_->setGeometry(kPanelLeft, kPanelTop, 520, 262);
    auto* grid = new QGridLayout(gate_);
    auto* note = new QLabel(core::text(msg::gateNote), gate_);
    note->setWordWrap(true);
    grid->addWidget(note, 0, 0, 1, 2);
    grid->addWidget(new QLabel(core::text(msg::gateAccount), gate_), 1, 0);
    gateAccount_ = new QLineEdit(gate_);
    gateAccount_->setObjectName(QStringLiteral("account"));
    gateAccount_->setMaxLength(core::kAccountWidth);
    grid->addWidget(gateAccount_, 1, 1);
    grid->addWidget(new QLabel(core::text(msg::gatePassword), gate_), 2, 0);
    gatePassword_ = new QLineEdit(gate_);
    gatePassword_->setObjectName(QStringLiteral("password"));
    gatePassword_->setEchoMode(QLineEdit::Password);
    gatePassword_->setMaxLength(core::kPasswordWidth);
    grid->addWidget(gatePassword_, 2, 1);
    auto* buttons = new QHBoxLayout;
    gateOk_ = new QPushButton(core::text(msg::gateOk), gate_);
    gateOk_->setObjectName(QStringLiteral("gateok"));
    // In a dialog an auto-default button is also pressed by Enter. The password box already runs
    // verify on Enter, so the check would run twice for one key press.
    gateOk_->setAutoDefault(false);
    gateQuit_ = new QPushButton(core::text(msg::gateQuit), gate_);
    gateQuit_->setObjectName(QStringLiteral("gatequit"));
    gateQuit_->setAutoDefault(false);
    buttons->addWidget(gateOk_);
    buttons->addWidget(gateQuit_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    grid->setVerticalSpacing(12);
    connect(gateOk_, &QPushButton::clicked, this, &Autondx::verify);
    connect(gatePassword_, &QLineEdit::returnPressed, this, &Autondx::verify);
    connect(gateAccount_, &QLineEdit::returnPressed, gatePassword_,
            qOverload<>(&QWidget::setFocus));
    connect(gateQuit_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    gendbc1_->hide();
    container2_->hide();
    gateAccount_->setFocus();

    start();
}

void Autondx::verify()
{
    // The console is a door to the administrators' passwords like the login form, and
    // waits after refused tries the same way.
    const core::AdministratorCheck check = core::checkAdministrator(
        session().connection(), windowTitle(), gateAccount_->text(), gatePassword_->text());
    // A wait leaves the typed password in place for a later try. Any other refusal clears it and
    // puts the focus back there.
    if (check.outcome == core::AdministratorCheck::Outcome::Wait) {
        core::msgbox(core::administratorRefusal(check, msg::gateRefused));
        return;
    }
    if (check.outcome != core::AdministratorCheck::Outcome::Passed) {
        core::msgbox(core::administratorRefusal(check, msg::gateRefused));
        gatePassword_->clear();
        gatePassword_->setFocus();
        return;
    }
    unlock();
}

void Autondx::unlock()
{
    // Nothing sets this back, so one passed check holds for as long as this console object lives.
    unlocked_ = true;
    gatePassword_->clear();
    gate_->hide();
    gendbc1_->show();
    container2_->show();
    gendbc1_->getkey1()->text1()->setFocus();
}

void Autondx::endApplication()
{
    // An ender that was set replaces the default completely, so the loop test below is then not
    // reached.
    if (applicationEnder()) {
        applicationEnder()();
        return;
    }
    // Inside the console's own loop: a deeper level means the program's main loop runs.
    if (QThread::currentThread()->loopLevel() > 1)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void Autondx::runMaintain()
{
    // A hidden button can still be clicked from code, so the run itself asks whether the check was
    // passed.
    if (!unlocked_)
        return;
    // A leading '@' leaves what the session has open as it is for the run. controlText is trimmed,
    // so blanks before the sign make no difference.
    if (!gendbc1_->controlText().startsWith(QLatin1Char('@')))
        session().closeAll();
    MaintenanceRunner runner = gendbc1_->runner(maintenanceRunLists());
    const RunOutcome outcome = runner.maintain(gendbc1_->controlText());
    // Hidden for every outcome, before the console closes or the field gets the focus back.
    gendbc1_->statusWindow()->hide();
    switch (outcome) {
    case RunOutcome::Completed:
        session().closeAll();
        done(QDialog::Accepted);
        // Comes after done, so the console is already closing. The default quit is only posted,
        // and runs once control is back in an event loop.
        endApplication();
        break;
    case RunOutcome::Refused:
        session().closeAll();
        done(QDialog::Rejected);
        break;
    // These outcomes keep the console open, so the control text can be changed and a run started
    // again.
    case RunOutcome::Rebuilt:
    case RunOutcome::Stayed:
    case RunOutcome::Failed:
        gendbc1_->getkey1()->text1()->setFocus();
        break;
    }
}

void Autondx::runStructureUpdate()
{
    if (!unlocked_)
        return;
    // Unlike the maintain run, this closes the session whatever the control text says, so a
    // leading '@' makes no difference here.
    session().closeAll();
    MaintenanceRunner runner = gendbc1_->runner(maintenanceRunLists());
    const RunOutcome outcome = runner.structureUpdate(gendbc1_->controlText());
    gendbc1_->statusWindow()->hide();
    switch (outcome) {
    case RunOutcome::Completed:
        pkeyvalue = QString::fromLatin1(kStructureUpdateDone);
        done(QDialog::Accepted);
        endApplication();
        break;
    // Gives the same answer as a completed reload, but the program goes on running.
    case RunOutcome::Rebuilt:
        pkeyvalue = QString::fromLatin1(kStructureUpdateDone);
        done(QDialog::Accepted);
        break;
    case RunOutcome::Refused:
        done(QDialog::Rejected);
        break;
    // pkeyvalue stays untouched here, so a console left after such a run does not report the
    // databases as rebuilt.
    case RunOutcome::Stayed:
    case RunOutcome::Failed:
        gendbc1_->getkey1()->text1()->setFocus();
        break;
    }
}

void Autondx::paintEvent(QPaintEvent* e)
{
    Stdforms::paintEvent(e);
    const QString file = framework::libraryPicturePath(QStringLiteral("autondx.jpg"));
    if (file.isEmpty())
        return;
    QPainter p(this);
    // Stretched over the whole dialog without keeping its proportions. Child widgets are painted
    // after their parent and so lie on top of it.
    p.drawPixmap(rect(), QPixmap(file));
}

void registerMaintenanceForms()
{
    // The console takes no parameters, so those given by the opener are dropped.
    framework::registerForm(QStringLiteral("autondx"), [](QWidget* parent, const QVariantList&) {
        return new Autondx(parent);
    });
}

} // namespace memberpos::maintenance
