/*
 * Fills a whole month with one peak window. The constructor takes the month key and pointers to
 * two views of the calling form, builds the two time boxes and wires the pictures; fill() then
 * checks the times, asks before replacing dated lines, empties the line view and appends one line
 * per day. The work is done on the caller's buffers, so those views must outlive this dialog.
 */
#include "booking/rhtimein.h"

#include "booking/messages.h"
#include "booking/rhtime_rules.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/touchform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::booking {

namespace {

input::PictureButton* picture(QWidget* parent, const char* name, const char* file,
                              const QString& caption)
{
    return input::pictureKey(parent, name, file, caption, QSize(72, 52));
}

} // namespace

Rhtimein::Rhtimein(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("rhtimein"), parent)
{
    // A missing or wrongly typed view argument leaves a null pointer here, which fill() tests
    // before it does anything.
    monthno_ = args.value(0).toString();
    head_ = args.value(1).value<db::View*>();
    lines_ = args.value(2).value<db::View*>();
    setWindowTitle(core::text(msg::rhtimeinTitle));
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::rhtimeinTitle));
    btime = new framework::Stextbox(this);
    btime->setObjectName(QStringLiteral("btime"));
    btime->setMaxLength(kPeakTimeWidth);
    btime->setMaximumWidth(120);
    etime = new framework::Stextbox(this);
    etime->setObjectName(QStringLiteral("etime"));
    etime->setMaxLength(kPeakTimeWidth);
    etime->setMaximumWidth(120);
    okImage = picture(this, "okimage", "okbtn.jpg", QStringLiteral("確定"));
    cancelImage = picture(this, "cancelimage", "exitbtn.jpg", QStringLiteral("取消"));

    auto* top = touchkit::dialogColumn(this, title);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("時段起時"), this));
    row->addWidget(btime);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("迄時"), this));
    row->addWidget(etime);
    row->addStretch(1);
    top->addLayout(row);
    top->addStretch(1);
    touchkit::addOkCancel(top, okImage, cancelImage);

    connect(okImage, &QToolButton::clicked, this, [this] { fill(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    resize(460, 220);
    touchkit::startTyping(this);
    btime->setFocus();
}

void Rhtimein::fill()
{
    if (!head_ || !lines_ || !head_->hasRow())
        return;
    const QString from = framework::trimBlanks(btime->text()).left(kPeakTimeWidth);
    const QString to = framework::trimBlanks(etime->text()).left(kPeakTimeWidth);
    // Both times are checked before any line is touched, so an unreadable one leaves the month as
    // it was and the dialog open.
    for (const QString& t : {from, to})
        if (!storablePeakTime(t)) {
            core::msgbox(core::text(msg::unreadableFillTime).arg(t));
            return;
        }
    // Just the first line is looked at: if it carries a date the user is asked, while a first line
    // with no date counts as unused and is replaced without a question.
    if (!lines_->empty() &&
        !db::asText(lines_->valueAt(0, lines_->fieldIndex("datadate"))).empty() &&
        core::msgbox(core::text(msg::replaceMonthLines)) != core::kAnswerYes)
        return;
    // Lines go from the last upwards, and a failed move ends the loop instead of removing some
    // other row.
    while (lines_->rowCount() > 0 && lines_->moveTo(lines_->rowCount() - 1))
        lines_->remove();
    const std::vector<QDate> days = peakMonthDays(monthno_, core::markChar(core::marks::date_type));
    const std::string month = monthno_.toStdString();
    std::int64_t n = 0;
    for (const QDate& d : days) {
        ++n;
        lines_->append();
        lines_->setValue("monthno", db::Value{month}, db::Fit::Cut);
        lines_->setValue("line_no", db::Value{text::Decimal(int(n))});
        lines_->setValue("pkno", db::Value{n});
        lines_->setValue("datadate", d.toString(Qt::ISODate).toStdString(), db::Fit::Cut);
        lines_->setValue("btime", from.toStdString(), db::Fit::Cut);
        lines_->setValue("etime", to.toStdString(), db::Fit::Cut);
    }
    // n is the last line number given and also the number of days, so a key for April puts 30 in
    // both imaxno and day.
    head_->setValue("imaxno", db::Value{n});
    head_->setValue("day", db::Value{text::Decimal(int(n))});
    lines_->first();
    accept();
}

void registerRhtimein()
{
    framework::registerFormClass<Rhtimein>(QStringLiteral("rhtimein"));
}

} // namespace memberpos::booking
