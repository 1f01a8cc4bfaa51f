#include "members/ctm_pickers.h"

#include "framework/picking.h"
#include "members/form_common.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"

#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangepicks.h"
#include "input/touchwidgets.h"
#include "masters/addrentry.h"
#include "masters/list_pickers.h"
#include "masters/photopath.h"
#include "masters/row_choice.h"
#include "masters/small_pickers.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "platform/db/connection.h"
#include "platform/db/search.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QLabel>

namespace memberpos::members {

using namespace framework::picking;

using namespace parts;

namespace {

framework::Fgetkey* memberNumberField(QWidget* parent)
{
    return touchkit::keyField(parent, "fgetkey1", QStringLiteral("會員代號"), "ctm", "ctmno",
                              "ctmn", "seekctm", kCtmnoWidth);
}

} // namespace

PickerSpec seekctmSpec()
{
    PickerSpec s =
        framework::pickerSpec(QStringLiteral("seekctm"), core::text(msg::seekctmTitle),
                              core::text(msg::seekctmTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("ctm_sv");
    PickColumn number{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 140};
    PickColumn name{QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 0};
    name.forwards = true;
    s.columns = {number, name};
    s.resultWidth = kCtmnoWidth;
    s.size = QSize(620, 500);
    return s;
}

PickerSpec lookctmSpec()
{
    PickerSpec s = framework::pickerSpec(QStringLiteral("lookctm"), core::text(msg::seekctmTitle),
                                         core::text(msg::seekctmTitle), PickerFamily::Look,
                                         PickerChoice::DoubleClick);
    s.columns = {
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 160},
        {QStringLiteral("tel1"), QStringLiteral("電話"), 130},
        masters::listDateColumn(QStringLiteral("birthdate"), QStringLiteral("出生日期"), 100),
        {QStringLiteral("addressc"), QStringLiteral("地址"), 0}};
    s.resultWidth = kCtmnoWidth;
    s.size = QSize(820, 500);
    return s;
}

PickerSpec lookeundemSpec()
{
    return masters::valueListSpec(QStringLiteral("lookeundem"), core::text(msg::lookeundemTitle),
                                  core::text(msg::lookeundemTitle),
                                  {{QStringLiteral("eundem"), QStringLiteral("學歷資料"), 0}},
                                  kEundemWidth, QSize(480, 480));
}

PickerSpec lookctmknameSpec()
{
    PickColumn price{QString(), QStringLiteral("價格"), 0};
    price.hidden = true;
    price.compute = [](const framework::PickRow&) { return QString(); };
    PickerSpec s =
        masters::valueListSpec(QStringLiteral("lookctmkname"), core::text(msg::lookctmknameTitle),
                               core::text(msg::lookctmknameTitle),
                               {{QStringLiteral("ctmkname"), QStringLiteral("會員類別"), 0}, price},
                               kCtmknameWidth, QSize(480, 480));
    // The list's own cancel answers a blank category, as the callers read it.
    s.buttonCancelValue = QString(kCtmknameWidth, QLatin1Char(' '));
    return s;
}

MemberQueryWidgets buildMemberQuery(framework::Stdforms* dialog, framework::Fgetkey* ctmno,
                                    int width, const MemberQueryCaptions& captions)
{
    MemberQueryWidgets w;
    w.ctmno = ctmno;
    w.tel = touchkit::queryBox(dialog, "tel", QStringLiteral("電　　話"), 20, false);
    w.ctmname = touchkit::queryBox(dialog, "ctmname", QStringLiteral("會員名稱"), 50, false);
    w.addressc = touchkit::queryBox(dialog, "addressc", QStringLiteral("地　　址"), 60, true);
    w.birthdate = touchkit::queryBox(dialog, "birthdate", QStringLiteral("出生日期"), 10, false);
    w.birthdate->text1()->setValueKind(framework::ValueKind::Date);
    w.searchImage = touchkit::image(dialog, "Image1", "seekbtn.jpg", captions.search);
    w.addrImage = touchkit::image(dialog, "addrimage", "addrpic.png", captions.address);
    w.calendarImage = touchkit::image(dialog, "calimage", "calendar.png", captions.calendar);
    w.okImage = touchkit::image(dialog, "Image2", "okbtn.jpg", captions.ok);
    w.cancelImage = touchkit::image(dialog, "Image3", "exitbtn.jpg", captions.cancel);

    constexpr int x = 16;
    constexpr int label = 96 + 6;
    int y = 60;
    w.ctmno->setGeometry(x, y, label + 200, 44);
    w.searchImage->setGeometry(x + label + 200 + 6, y, 64, 44);
    y += 50;
    w.tel->setGeometry(x, y, label + 260, 44);
    y += 50;
    w.ctmname->setGeometry(x, y, width - 32, 44);
    y += 50;
    w.addressc->setGeometry(x, y, width - 32 - 70, 44);
    w.addrImage->setGeometry(width - 16 - 64, y, 64, 44);
    y += 50;
    w.birthdate->setGeometry(x, y, label + 160, 44);
    w.calendarImage->setGeometry(x + label + 160 + 6, y, 64, 44);
    y += 64;
    const int height = touchkit::placeOkCancel(w.okImage, w.cancelImage, width, y);

    framework::Getkey* address = w.addressc;
    framework::Getkey* birth = w.birthdate;
    QObject::connect(w.addrImage, &QToolButton::clicked, dialog,
                     [address] { masters::getaddrInto(address->text1()); });
    QObject::connect(w.calendarImage, &QToolButton::clicked, dialog,
                     [birth, dialog] { masters::pickDateInto(birth, dialog); });
    QObject::connect(w.cancelImage, &QToolButton::clicked, dialog, &QDialog::reject);
    dialog->setFixedSize(width, height);
    return w;
}

// --- the member query ------------------------------------------------------------------

Ctmsfmt::Ctmsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("ctmsfmt"), parent)
{
    setWindowTitle(core::text(msg::ctmsfmtTitle));
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 620;
    touchkit::touchDialogTitle(this, core::text(msg::ctmsfmtTitle), width - 32);

    MemberQueryWidgets& widgets = *this;
    widgets = buildMemberQuery(this, memberNumberField(this), width,
                               {msg::search, msg::address, msg::calendar, msg::ok, msg::cancel});
    connect(searchImage, &QToolButton::clicked, this, &Ctmsfmt::seek);
    connect(okImage, &QToolButton::clicked, this, &Ctmsfmt::search);
    start();
}

void Ctmsfmt::seek()
{
    framework::pickCodeInto(ctmno, QStringLiteral("seekctm"), kCtmnoWidth, this, {5, 20});
}

void Ctmsfmt::search()
{
    if (touchkit::answeredByKey(this, ctmno,
                                [](const QString& number) { return number.trimmed(); }))
        return;
    MemberQuery q;
    q.phone = tel->text();
    q.name = ctmname->text();
    q.address = addressc->text();
    q.birthdate = QDate::fromString(birthdate->text().trimmed(), Qt::ISODate);
    db::Connection& c = session().connection();
    ListCut cut = ListCut::None;
    QStringList found = membersMatching(c, q, &cut);
    found.removeDuplicates();
    if (cut == ListCut::ShortText)
        core::msgbox(core::text(msg::shortSearchCut).arg(db::kShortSearchLimit));
    else if (cut == ListCut::ManyFound)
        core::msgbox(core::text(msg::manyFoundCut).arg(db::kSearchListLimit));
    if (found.size() == 1) {
        pkeyvalue = paddedTo(found.first(), kCtmnoWidth);
    } else if (found.size() > 1) {
        const std::optional<QString> chosen = chooseAmongMembers(this, found);
        // A cancelled list leaves the caller's number empty, so it changes nothing.
        pkeyvalue = chosen && !blank(*chosen) && chosen->trimmed() != framework::kNoShow
                        ? paddedTo(*chosen, kCtmnoWidth)
                        : QString();
    }
    accept();
}

std::optional<QString> chooseAmongMembers(framework::Stdforms* form, const QStringList& numbers)
{
    // The list lookctm shows: every field of the members found, in the order found.
    return masters::chooseAmongRows(form, "ctm", "ctmno", numbers, QStringLiteral("lookctm"));
}

// --- the member-copy picker ------------------------------------------------------------

Ctmcopy::Ctmcopy(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("ctmcopy"), parent)
{
    (void)args;
    setWindowTitle(core::text(msg::ctmcopyTitle));
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 480;
    touchkit::touchDialogTitle(this, core::text(msg::ctmcopyTitle), width - 32);
    ctmno = memberNumberField(this);
    searchImage = touchkit::image(this, "Image1", "seekbtn.jpg", msg::search);
    okImage = touchkit::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = touchkit::image(this, "Image3", "exitbtn.jpg", msg::cancel);
    ctmno->setGeometry(16, 70, 96 + 6 + 220, 44);
    searchImage->setGeometry(16 + 96 + 6 + 220 + 6, 70, 64, 44);
    okImage->setGeometry(width - 16 - 2 * 80 - 8, 140, 80, 56);
    cancelImage->setGeometry(width - 16 - 80, 140, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Ctmcopy::query);
    connect(okImage, &QToolButton::clicked, this, &Ctmcopy::ok);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, 212);
    start();
}

void Ctmcopy::query()
{
    const std::optional<QString> found =
        framework::openForm(QStringLiteral("ctmsfmt"), {QString()}, this);
    if (found && !blank(*found))
        ctmno->setText(rightTrimmed(*found));
    ctmno->text1()->setFocus(Qt::OtherFocusReason);
}

void Ctmcopy::ok()
{
    if (!framework::checkFocusedLookup())
        return;
    pkeyvalue = paddedTo(ctmno->text(), kCtmnoWidth);
    accept();
}

void registerMemberPickers()
{
    framework::registerPickerForm(seekctmSpec());
    framework::registerPickerForm(lookctmSpec());
    framework::registerPickerForm(lookeundemSpec());
    framework::registerPickerForm(lookctmknameSpec());
    framework::registerForm(
        QStringLiteral("ctmsfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmsfmt(parent, args); });
    framework::registerForm(
        QStringLiteral("ctmcopy"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmcopy(parent, args); });
}

} // namespace memberpos::members
