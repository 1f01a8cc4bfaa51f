#include "sync/forms/downsys.h"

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
#include "sync/forms/settings_positions.h"
#include "sync/messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace memberpos::sync::forms {

namespace {

struct RowDef {
    DownloadSection section;
    const char* name;
    const char* caption; // empty: no range
    core::MarkPos allowed;
};

const RowDef kRows[] = {
    {DownloadSection::Members, "pchoice_x1", "會員資料 從", core::marks::download_members},
    {DownloadSection::Goods, "pchoice_x2", "品項資料 從", core::marks::download_goods},
    {DownloadSection::Cards, "pchoice_x3", "開卡資料 從", core::marks::download_cards},
    {DownloadSection::Staff, "staff", "", core::marks::download_staff},
};

} // namespace

Downsys::Downsys(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("downsys"), parent)
{
    setWindowTitle(core::text(msg::downloadCaption));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 860;
    masters::touchDialogTitle(this, core::text(msg::downloadCaption), width - 32);

    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    for (const RowDef& d : kRows)
        rows_[static_cast<int>(d.section)] =
            sectionRow(this, QString::fromLatin1(d.name), QString::fromUtf8(d.caption),
                       d.section == DownloadSection::Staff ? core::text(msg::staffBox) : QString(),
                       core::mark(d.allowed) == QLatin1String("1"), QDate(), today);
    changedBox = new framework::Chkbox(core::text(msg::changed), this);
    changedBox->setObjectName(QStringLiteral("changedbox"));
    waitText = new QLabel(this);
    waitText->setObjectName(QStringLiteral("waittext"));
    downloadButton = new QPushButton(core::text(msg::download) + QStringLiteral("(&C)"), this);
    downloadButton->setObjectName(QStringLiteral("Command1"));
    cancelButton = new QPushButton(core::text(msg::cancel), this);
    cancelButton->setObjectName(QStringLiteral("Command2"));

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
        const int top = y;
        y = placeRow(rows_[static_cast<int>(d.section)], x, y, rangeWidth);
        if (d.section == DownloadSection::Members) {
            const int side = x + 40 + rangeWidth + 8 + 124;
            changedBox->setGeometry(side, top, width - 16 - side, 48);
        }
    }
    y += 8;
    funbar->setGeometry(x, y, funbar->sizeHint().width(), 56);
    downloadButton->setGeometry(width - 16 - 2 * 120 - 8, y, 120, 56);
    cancelButton->setGeometry(width - 16 - 120, y, 120, 56);
    y += 60;
    waitText->setGeometry(x, y, width - 32, 28);
    y += 36;
    setFixedSize(width, y);

    connect(downloadButton, &QPushButton::clicked, this, &Downsys::runDownload);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    startAtOnce_ = args.size() == 1 && args.front().metaType().id() == QMetaType::Bool &&
                   args.front().toBool();
    start(startAtOnce_ ? QVariantList{} : args);
    funbar->sync();
    // The open takes the no-dialog default only: the run-wide time-outs are not applied.
    handle_ = core::openLinkBlock(core::links::downconn, false);
    if (handle_ <= 0)
        core::msgbox(core::text(msg::downloadNoLink));
}

void Downsys::showEvent(QShowEvent* e)
{
    Stdforms::showEvent(e);
    if (startAtOnce_) {
        startAtOnce_ = false;
        QTimer::singleShot(0, this, &Downsys::runDownload);
    }
}

void Downsys::runDownload()
{
    DownloadRequest request;
    for (const RowDef& d : kRows)
        if (!readRow(rows_[static_cast<int>(d.section)], request.tick(d.section),
                     request.range(d.section)))
            return;
    request.membersByChangeDate = changedBox->isChecked();

    const QString caption = core::text(msg::downloadCaption);
    Download download(session().connection(), handle_);
    download.log = [&](const QString& mark) {
        core::insertlog(caption, QString(), downloadButton->objectName(), mark, QString(),
                        QString());
    };
    download.wait = [this](const QString& text) {
        waitText->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        download.run(request, DownloadSettings::current());
    } catch (const std::exception& e) {
        core::msgbox(QStringLiteral("S") + framework::errorMessage(e));
    }
    waitText->clear();
}

void registerDownsys()
{
    framework::registerForm(
        QStringLiteral("downsys"),
        [](QWidget* parent, const QVariantList& args) { return new Downsys(parent, args); });
}

} // namespace memberpos::sync::forms
