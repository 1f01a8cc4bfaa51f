/*
 * Builds the upload form from one table of sections and turns what the user ticked into an
 * UploadRequest. The constructor lays the form out from top to bottom and then opens the upload
 * link, whose handle stays in handle_ until the destructor closes it. Each press of the upload key
 * reads the rows afresh and runs a new Upload over that same handle.
 */
#include "sync/forms/updsys.h"

#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/cmdmenu.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/simplecontrols.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "sync/forms/settings_positions.h"
#include "sync/messages.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace memberpos::sync::forms {

namespace {

// Table order is the order on screen and the order in which runUpload checks the rows. A row's
// place in rows_ comes from its section's value instead, so entries may be reordered. The empty
// caption of the staff entry makes it a box without dates.
const SectionDef<UploadSection> kRows[] = {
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
    constexpr int width = 860;
    frameSectionForm(this, core::text(msg::uploadCaption), width);

    buildSectionRows(this, rows_, kRows, core::text(msg::staffBox));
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

    funbar = sectionFunbar(this, cmd_);

    constexpr int x = 16;
    constexpr int rangeWidth = 480;
    // The callback gets each row's own top, so the box beside the sales and the note beside the
    // schedules stay with their rows if kRows is reordered.
    int y = placeSectionRows<UploadSection>(
        rows_, kRows, x, 64, rangeWidth, [&](UploadSection section, int top) {
            if (section == UploadSection::Sales)
                changedBox->setGeometry(besideRow(x, top, rangeWidth, width));
            if (section == UploadSection::Schedules)
                scheduleNote->setGeometry(besideRow(x, top, rangeWidth, width));
        });
    y += 8;
    y = placeSectionKeys(funbar, uploadButton, cancelButton, x, y, width);
    // A height of 28 in a step of 36 leaves 8 free under the status line as the form's bottom
    // margin.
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
    for (const auto& d : kRows) {
        const SectionRow& row = rows_[static_cast<int>(d.section)];
        // One bad date ends the run before anything is sent, even when earlier sections were read
        // well.
        if (!readRow(row, request.tick(d.section), request.range(d.section)))
            return;
        // Kept apart from the tick, which is also false for an enabled box the user cleared.
        request.allowed[static_cast<int>(d.section)] = row.box->isEnabled();
    }
    request.salesByChangeDate = changedBox->isChecked();

    Upload upload(session().connection(), handle_);
    // The settings are read inside the callback, so they are those of this run, and an error in
    // reading them is reported like one of the transfer. The callback refers to locals and must
    // not be kept beyond this call.
    runSectionTransfer(
        upload.log, upload.progress, core::text(msg::uploadCaption), uploadButton, progress,
        [&] { upload.run(request, UploadSettings::current(session().connection())); });
}

void registerUpdsys()
{
    framework::registerFormClass<Updsys>(QStringLiteral("updsys"));
}

} // namespace memberpos::sync::forms
