/*
 * Builds the account picker and the small search dialog in front of it, and registers both under
 * the names by which they are opened. The dialog's search button opens the picker through the form
 * registry, and the picked number is shown in the read-only field. That number becomes the
 * dialog's answer only when OK copies it into pkeyvalue; until then pkeyvalue holds blanks. The
 * registration function has to run before either window is opened by name.
 */
#include "users/usermark_pickers.h"

#include "core/accounts.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/picking.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "touchkit/touchform.h"
#include "users/account_cells.h"
#include "users/messages.h"

#include <QLabel>

#include <memory>

namespace memberpos::users {

using namespace framework::picking;

namespace {

// Limit for the search field's text, kept apart from core::kAccountWidth, which sets the length of
// the blank answer and the picker's result width.
constexpr int kSearchWidth = 20;

} // namespace

PickerSpec seekusermarkSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekusermark"), core::text(msg::seekusermarkCaption),
        core::text(msg::seekusermarkCaption), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("usermark_sv");
    // Each opening reads the staff afresh, each number once.
    auto staff = std::make_shared<StaffNames>();
    // The computed columns below read this field, logno, from the same row to find the staff
    // member, so the name must stay the same in all three places.
    PickColumn number{QStringLiteral("logno"), QStringLiteral("員工帳號"), 130};
    PickColumn name{QString(), QStringLiteral("員工名稱"), 180};
    // The lambda holds the shared pointer by value, so the staff object outlives this function and
    // is released with the last copy of the columns. The phone column captures the same object, so
    // both draw on one set of staff data.
    name.compute = [staff](const PickRow& row) { return staff->name(row.text("logno")); };
    name.forwards = true;
    PickColumn tel{QString(), QStringLiteral("員工電話"), 0};
    tel.compute = [staff](const PickRow& row) { return staff->tel(row.text("logno")); };
    tel.forwards = true;
    s.columns = {number, name, tel};
    s.resultWidth = core::kAccountWidth;
    s.size = QSize(560, 480);
    return s;
}

Usermarksfmt::Usermarksfmt(QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("usermarksfmt"), parent)
{
    setWindowTitle(core::text(msg::usermarksfmtCaption));
    // The caller's cLogno, blank until a number is confirmed.
    pkeyvalue = QString(core::kAccountWidth, QLatin1Char(' '));
    pxytype = 5;
    setPcondflag(framework::kEditing);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    auto* title = new QLabel(core::text(msg::usermarksfmtCaption), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    auto* label = new QLabel(QStringLiteral("員工帳號"), this);
    logno = new framework::Stextbox(this);
    logno->setObjectName(QStringLiteral("logno"));
    logno->setMaxLength(kSearchWidth);
    // Only the picker fills it.
    logno->setKeepReadOnly(true);
    logno->setFocusPolicy(Qt::StrongFocus);
    searchImage = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"),
                                           core::text(msg::search), this);
    okImage = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("okbtn.jpg"),
                                       core::text(msg::ok), this);
    cancelImage = new input::PictureButton(QStringLiteral("Image3"), QStringLiteral("exitbtn.jpg"),
                                           core::text(msg::cancel), this);
    title->setGeometry(16, 10, 448, 40);
    label->setGeometry(16, 70, 96, 44);
    logno->setGeometry(16 + 96 + 6, 70, 240, 44);
    searchImage->setGeometry(16 + 96 + 6 + 240 + 6, 70, 64, 44);
    // The buttons are placed back from the right edge of the 480-wide window with a margin of 16:
    // OK spans 296 to 376 and cancel 384 to 464, leaving a gap of 8. A change of window width must
    // be made here and in setFixedSize.
    okImage->setGeometry(480 - 16 - 2 * 80 - 8, 140, 80, 56);
    cancelImage->setGeometry(480 - 16 - 80, 140, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Usermarksfmt::seek);
    connect(okImage, &QToolButton::clicked, this, &Usermarksfmt::confirm);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(480, 212);
    start();
}

void Usermarksfmt::seek()
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seekusermark"), {}, this);
    // No answer, a blank one or the kNoShow marker leaves the number picked earlier in place. Only
    // trailing blanks are cut here; leading ones stay in the field until confirm() trims both
    // ends.
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        logno->setText(rightTrimmed(*answer));
    logno->setFocus(Qt::OtherFocusReason);
}

void Usermarksfmt::confirm()
{
    const QString number = logno->text().trimmed();
    // With an empty field the window still closes as accepted, and pkeyvalue keeps the full-width
    // blanks from the constructor, so a caller must test the answer for blanks and not rely on
    // acceptance.
    if (!number.isEmpty())
        pkeyvalue = number;
    accept();
}

void registerUsermarkPickers()
{
    // Usermarksfmt::seek() opens the picker by this exact string, so the two must change together.
    framework::registerForm(QStringLiteral("seekusermark"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                // Every account, whatever the caller passed.
                                return new framework::Pickerform(seekusermarkSpec(), {QString()},
                                                                 parent);
                            });
    framework::registerForm(
        QStringLiteral("usermarksfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Usermarksfmt(parent, args); });
    touchkit::registerAdjustScreen(QStringLiteral("scr_usermark"), msg::scrUsermarkCaption);
}

} // namespace memberpos::users
