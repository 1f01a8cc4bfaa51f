/*
 * Splits the total of an instalment plan into periods and puts them in place of the plan's lines.
 * The constructor fills the boxes and remembers the form that opened the dialog; confirm() checks
 * the entries, finds that form's two views through its session and rewrites the line view. The
 * views belong to the caller, so the new lines show up there once its grid is refreshed. Nothing
 * in the views changes until every check has passed and the user has agreed to lose settled
 * periods.
 */
#include "instalments/install.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "instalments/messages.h"
#include "instalments/period_split.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/form_parts.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace memberpos::instalments {

Install::Install(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("install"), parent)
{
    // The window caption is the dialog's name in the operation log.
    setWindowTitle(QStringLiteral("貨品查詢視窗"));
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    // The plan form opens the dialog over itself; formOf() would answer the form that
    // opened the plan form.
    caller_ = qobject_cast<Stdforms*>(parent);
    if (!caller_)
        caller_ = framework::formOf(parent);
    setPcondflag(framework::kEditing);

    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::splitTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    top->addWidget(title);
    auto* grid = new QGridLayout;
    total = new QLineEdit(this);
    total->setObjectName(QStringLiteral("total"));
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    // A total that cannot be parsed shows as zero, which confirm() then refuses.
    const std::optional<text::Decimal> amount =
        text::Decimal::parse(args.value(0).toString().trimmed().toStdString());
    total->setText(QString::fromStdString(amount.value_or(text::Decimal()).toString()));
    count = new framework::Stextbox(this);
    count->setObjectName(QStringLiteral("count"));
    count->setMaxLength(6);
    count->setText(QStringLiteral("0"));
    fromDate = new framework::Stextbox(this);
    fromDate->setObjectName(QStringLiteral("start"));
    fromDate->setValueKind(framework::ValueKind::Date);
    fromDate->setText(core::globals()._xtoday.toString(Qt::ISODate));
    calendarImage = touchkit::image(this, "calendarimage", "calendar.png", msg::calendar);
    // Closing the calendar without an answer, or an answer that is no date, keeps the date already
    // in the box.
    connect(calendarImage, &QToolButton::clicked, this, [this] {
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("calendar"),
                                {QDate::fromString(fromDate->text().trimmed(), Qt::ISODate)}, this);
        if (!answer)
            return;
        const QDate d = QDate::fromString(answer->trimmed(), Qt::ISODate);
        if (d.isValid())
            fromDate->setText(d.toString(Qt::ISODate));
        fromDate->setFocus();
    });
    grid->addWidget(new QLabel(QStringLiteral("總 金 額"), this), 0, 0);
    grid->addWidget(total, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("期　　數"), this), 1, 0);
    grid->addWidget(count, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("開始日期"), this), 2, 0);
    grid->addWidget(fromDate, 2, 1);
    calendarImage->setFixedSize(64, 44);
    grid->addWidget(calendarImage, 2, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{total, count, fromDate})
        w->setMinimumSize(200, 40);
    top->addLayout(grid);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    okImage = touchkit::image(this, "okimage", "ok.png", msg::ok);
    cancelImage = touchkit::image(this, "cancelimage", "del.png", msg::cancel);
    buttons->addStretch(1);
    for (input::PictureButton* b : {okImage, cancelImage}) {
        b->setFixedSize(96, 52);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(okImage, &QToolButton::clicked, this, [this] { confirm(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    setFixedSize(440, 300);
    Stdforms::start({});
    count->setFocus();
}

// Checks the date, the total and the number of periods in this order, and stays open at the first
// that fails. Replacing the lines comes last, so an early return leaves the caller's lines as they
// were.
void Install::confirm()
{
    const QDate from = QDate::fromString(fromDate->text().trimmed(), Qt::ISODate);
    if (!from.isValid()) {
        core::msgbox(core::text(msg::startDateMissing));
        fromDate->setFocus();
        return;
    }
    const text::Decimal amount =
        text::Decimal::parse(total->text().trimmed().toStdString()).value_or(text::Decimal());
    if (amount.isZero()) {
        core::msgbox(core::text(msg::totalZero));
        return;
    }
    const QString typed = count->text().trimmed();
    const std::optional<text::Decimal> typedNumber = text::Decimal::parse(typed.toStdString());
    // A blank box and zero in any spelling, such as "0" or "0.0", get the message about zero. Text
    // that is no number passes this test and is left to periodCount().
    if (typed.isEmpty() || (typedNumber && typedNumber->isZero())) {
        core::msgbox(core::text(msg::periodsZero));
        count->setFocus();
        return;
    }
    const std::optional<int> n = periodCount(typed);
    if (!n) {
        core::msgbox(core::text(msg::periodsOutOfRange));
        count->setFocus();
        return;
    }
    // Without a caller, its session, both views and a current plan row there is nowhere to put the
    // periods; the dialog then stays open and changes nothing.
    if (!caller_ || !caller_->hasSession())
        return;
    auto* lines = caller_->session().get<db::View>("instpitem_v");
    auto* plan = caller_->session().get<db::View>("instpay_v");
    if (!lines || !plan || !plan->hasRow())
        return;
    // Settled periods are money already taken in: replacing them changes past days'
    // takings once the plan is saved, so the user says so first.
    int settled = 0;
    // The column index is looked up once for the loop, which reads by row number and so does not
    // move the view's current line.
    const int mark = lines->fieldIndex("paymark");
    for (int i = 0; i < lines->rowCount(); ++i)
        if (db::asInt(lines->valueAt(i, mark)) == 1)
            ++settled;
    // Any answer but yes leaves the old lines alone. With no settled period the question is
    // skipped.
    if (settled > 0 &&
        core::msgboxDefaultNo(core::text(msg::settledPeriodsReplaced).arg(settled)) !=
            core::kAnswerYes)
        return;

    // The periods are worked out in full before the first old line is removed.
    const std::vector<Period> periods = splitPeriods(amount, *n, from);
    // Each pass removes the first line, so the loop ends when the view is empty and needs no row
    // numbers that shift.
    while (!lines->empty()) {
        lines->first();
        lines->remove();
    }
    const std::string goods = plan->text("goodno");
    // Plan number, member and card are not set here: InstpayForm::prepareSave() copies them from
    // the header into each line when the plan is saved.
    for (const Period& p : periods) {
        lines->append();
        lines->setValue("tradedate", db::Value{p.due.toString(Qt::ISODate).toStdString()});
        lines->setValue("month", db::Value{p.month.toStdString()});
        lines->setValue("amount", db::Value{p.amount});
        lines->setValue("goodno", db::Value{goods});
        lines->setValue("pkno", db::Value{p.pkno});
    }
    // The plan's imaxno becomes the number of periods, 12 for twelve; the plan form starts it at 0
    // for a new plan.
    plan->setValue("imaxno", db::Value{std::int64_t{*n}});
    // The appending left the last line current; the caller gets the view back at the first.
    lines->first();
    accept();
}

void registerInstall()
{
    framework::registerFormClass<Install>(QStringLiteral("install"));
}

} // namespace memberpos::instalments
