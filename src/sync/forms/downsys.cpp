/*
 * Builds the download form from a table of sections and turns its ticks and date ranges into one
 * DownloadRequest. The constructor places the rows and opens the link to the server, whose handle
 * is kept for the runs. A click on the button, or the first showing of a form opened with true,
 * leads to runDownload(), which reads the rows and hands the work to a Download object.
 */
#include "sync/forms/downsys.h"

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
#include "sync/forms/settings_positions.h"
#include "sync/messages.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace memberpos::sync::forms {

namespace {

// The section value, not the place in this table, is the index into rows_ and into the request's
// arrays. A new section therefore needs its enum value, a larger kDownloadSections and a row here.
const SectionDef<DownloadSection> kRows[] = {
    {DownloadSection::Members, "pchoice_x1", "會員資料 從", core::marks::download_members},
    {DownloadSection::Goods, "pchoice_x2", "品項資料 從", core::marks::download_goods},
    {DownloadSection::Cards, "pchoice_x3", "開卡資料 從", core::marks::download_cards},
    {DownloadSection::Staff, "staff", "", core::marks::download_staff},
};

} // namespace

Downsys::Downsys(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("downsys"), parent)
{
    constexpr int width = 860;
    frameSectionForm(this, core::text(msg::downloadCaption), width);

    buildSectionRows(this, rows_, kRows, core::text(msg::staffBox));
    changedBox = new framework::Chkbox(core::text(msg::changed), this);
    changedBox->setObjectName(QStringLiteral("changedbox"));
    waitText = new QLabel(this);
    waitText->setObjectName(QStringLiteral("waittext"));
    downloadButton = new QPushButton(core::text(msg::download) + QStringLiteral("(&C)"), this);
    downloadButton->setObjectName(QStringLiteral("Command1"));
    cancelButton = new QPushButton(core::text(msg::cancel), this);
    cancelButton->setObjectName(QStringLiteral("Command2"));

    funbar = sectionFunbar(this, cmd_);

    constexpr int x = 16;
    constexpr int rangeWidth = 480;
    // The callback gets the top of each row as it is placed; only the members row has a further
    // box beside it. The returned y is where the keys go on.
    int y = placeSectionRows<DownloadSection>(
        rows_, kRows, x, 64, rangeWidth, [&](DownloadSection section, int top) {
            if (section == DownloadSection::Members)
                changedBox->setGeometry(besideRow(x, top, rangeWidth, width));
        });
    y += 8;
    y = placeSectionKeys(funbar, downloadButton, cancelButton, x, y, width);
    waitText->setGeometry(x, y, width - 32, 28);
    y += 36;
    setFixedSize(width, y);

    connect(downloadButton, &QPushButton::clicked, this, &Downsys::runDownload);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The type is tested as well as the value, because toBool() is also true for the number 1. So
    // (true) starts at once, while (1) and (37, 1) are ordinary arguments for start().
    startAtOnce_ = args.size() == 1 && args.front().metaType().id() == QMetaType::Bool &&
                   args.front().toBool();
    start(startAtOnce_ ? QVariantList{} : args);
    funbar->sync();
    // The open takes the no-dialog default only: the run-wide time-outs are not applied.
    handle_ = core::openLinkBlock(core::links::downconn, false);
    // A failed link does not close the form; the user sees the message and leaves by cancel.
    if (handle_ <= 0)
        core::msgbox(core::text(msg::downloadNoLink));
}

void Downsys::showEvent(QShowEvent* e)
{
    Stdforms::showEvent(e);
    // A window can be shown more than once, so the flag is cleared before the start is queued. The
    // zero timer lets this event finish first and runs the download from the event loop; with the
    // form as its context, it is dropped if the form is gone by then.
    if (startAtOnce_) {
        startAtOnce_ = false;
        QTimer::singleShot(0, this, &Downsys::runDownload);
    }
}

void Downsys::runDownload()
{
    DownloadRequest request;
    // readRow() fills the tick and range through references into the request. One row it refuses
    // stops everything before any section is downloaded, including rows already read.
    for (const auto& d : kRows)
        if (!readRow(rows_[static_cast<int>(d.section)], request.tick(d.section),
                     request.range(d.section)))
            return;
    request.membersByChangeDate = changedBox->isChecked();

    // The object lives only for this call and the lambda refers to it and to the request, so the
    // transfer has to be over when runSectionTransfer() returns. The settings are fetched inside
    // the lambda, at the time of the run. The result of run() is not needed here, since Download
    // shows its own closing message.
    Download download(session().connection(), handle_);
    runSectionTransfer(download.log, download.wait, core::text(msg::downloadCaption),
                       downloadButton, waitText,
                       [&] { download.run(request, DownloadSettings::current()); });
}

void registerDownsys()
{
    framework::registerFormClass<Downsys>(QStringLiteral("downsys"));
}

} // namespace memberpos::sync::forms
