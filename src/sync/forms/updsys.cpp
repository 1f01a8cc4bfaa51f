#include "sync/forms/updsys.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/cmdmenu.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/touchform.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "sync/forms/settings_positions.h"
#include "sync/messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::sync::forms {

namespace {

struct RowDef {
    UploadSection section;
    const char* name;
    const char* caption; // empty: no range
    core::MarkPos allowed;
    bool fromToday;
};

const RowDef kRows[] = {
    {UploadSection::Sales, "pchoice_x1", "銷售資料 從", core::marks::upload_sales, true},
    {UploadSection::Members, "pchoice_x2", "會員資料 從", core::marks::upload_members, false},
    {UploadSection::Cards, "pchoice_x3", "開卡資料 從", core::marks::upload_cards, false},
    {UploadSection::Goods, "pchoice_x4", "品項資料 從", core::marks::upload_goods, false},
    {UploadSection::Staff, "staff", "", core::marks::upload_staff, false},
    {UploadSection::Schedules, "pchoice_x5", "排課資料 從", core::marks::upload_schedules, false},
    {UploadSection::Voids, "pchoice_x6", "作廢上傳 從", core::marks::upload_voids, false},
    {UploadSection::PointChanges, "pchoice_x7", "點數異動 從", core::marks::upload_point_changes,
     false},
};

} // namespace

Updsys::Updsys(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("updsys"), parent)
{
    setWindowTitle(core::text(msg::uploadCaption));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    pxytype = 5;
    // The check boxes, the dates and the keyboard take input for the form's whole life.
    setPcondflag(framework::kEditing);
    constexpr int width = 860;
    masters::touchDialogTitle(this, core::text(msg::uploadCaption), width - 32);

    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    for (const RowDef& d : kRows)
        rows_[static_cast<int>(d.section)] = sectionRow(
            this, QString::fromLatin1(d.name), QString::fromUtf8(d.caption),
            d.section == UploadSection::Staff ? core::text(msg::staffBox) : QString(),
            core::mark(d.allowed) == QLatin1String("1"), d.fromToday ? today : QDate(), today);
    changedBox = new framework::Chkbox(core::text(msg::changed), this);
    changedBox->setObjectName(QStringLiteral("changedbox"));
    scheduleNote = new QLabel(core::text(msg::schedulesNote), this);
    scheduleNote->setObjectName(QStringLiteral("schedulenote"));
    scheduleNote->setWordWrap(true);
    progress = new QLabel(this);
    progress->setObjectName(QStringLiteral("progress"));
    uploadButton = new QPushButton(core::text(msg::upload), this);
    uploadButton->setObjectName(QStringLiteral("Command1"));
    cancelButton = new QPushButton(core::text(msg::cancel), this);
    cancelButton->setObjectName(QStringLiteral("Command2"));

    // The function bar offers the keyboard, the teaching page, the manual and close.
    cmd_ = new framework::Cmdmenu(this);
    cmd_->setObjectName(QStringLiteral("cmdmenu1"));
    cmd_->hide();
    funbar = new input::Funbar(cmd_, this);
    for (input::PictureButton* p : {funbar->prnbtn, funbar->adjbtn})
        masters::dropPicture(funbar, p);

    constexpr int x = 16;
    constexpr int rangeWidth = 480;
    int y = 64;
    for (const RowDef& d : kRows) {
        const SectionRow& r = rows_[static_cast<int>(d.section)];
        const int top = y;
        y = placeRow(r, x, y, rangeWidth);
        const int side = x + 40 + rangeWidth + 8 + 124;
        if (d.section == UploadSection::Sales)
            changedBox->setGeometry(side, top, width - 16 - side, 48);
        if (d.section == UploadSection::Schedules)
            scheduleNote->setGeometry(side, top, width - 16 - side, 48);
    }
    y += 8;
    funbar->setGeometry(x, y, funbar->sizeHint().width(), 56);
    uploadButton->setGeometry(width - 16 - 2 * 120 - 8, y, 120, 56);
    cancelButton->setGeometry(width - 16 - 120, y, 120, 56);
    y += 60;
    progress->setGeometry(x, y, width - 32, 28);
    y += 36;
    setFixedSize(width, y);

    connect(uploadButton, &QPushButton::clicked, this, &Updsys::runUpload);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    start(args);
    funbar->sync();
    // The link is made once, when the form opens; a failure shows here nothing, and
    // every run of this opening stops at its first server query.
    handle_ = core::openLinkBlock(core::links::upconn);
}

Updsys::~Updsys()
{
    // Nothing after the form uses the upload link.
    if (handle_ > 0)
        odbc::closeLink(handle_);
    core::globals()._xupconnid.reset();
}

void Updsys::runUpload()
{
    UploadRequest request;
    for (const RowDef& d : kRows)
        if (!readRow(rows_[static_cast<int>(d.section)], request.tick(d.section),
                     request.range(d.section)))
            return;
    request.salesByChangeDate = changedBox->isChecked();

    const QString caption = core::text(msg::uploadCaption);
    Upload upload(session().connection(), handle_);
    upload.log = [&](const QString& mark) {
        core::insertlog(caption, QString(), uploadButton->objectName(), mark, QString(), QString());
    };
    upload.progress = [this](const QString& text) {
        progress->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        upload.run(request, UploadSettings::current(session().connection()));
    } catch (const std::exception& e) {
        // A local read that failed: the run stops with the store's own message.
        core::msgbox(QStringLiteral("S") + framework::errorMessage(e));
    }
    progress->clear();
}

void registerUpdsys()
{
    framework::registerForm(
        QStringLiteral("updsys"),
        [](QWidget* parent, const QVariantList& args) { return new Updsys(parent, args); });
}

} // namespace memberpos::sync::forms
