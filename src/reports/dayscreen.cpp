#include "reports/dayscreen.h"

#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "reports/keyrange.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace memberpos::reports {

namespace {
constexpr int kShiftWidth = 10; // outp.schno

// Moves `icon` from the filters' icon column to just after `field` in the field's own row,
// so the two read as one input on the narrow day screens.
void besideField(QWidget* form, QLineEdit* field, QWidget* icon)
{
    auto* row = qobject_cast<QHBoxLayout*>(field->parentWidget()->layout());
    if (!row || !form->layout())
        return;
    form->layout()->removeWidget(icon); // searches the nested layouts too
    row->insertWidget(row->indexOf(field) + 1, icon);
}
} // namespace

DayScreen::DayScreen(const ReportSetup& setup, QWidget* parent) : ReportScreen(setup, parent)
{
    date = addDate("pdate", QStringLiteral("營業日期"), &dateCalendar);
    shift = addText("pschno", QStringLiteral("班別"), 20, &shiftPick);
    // A shift name is short: its field as wide as the date's, each icon beside its field.
    shift->setMaximumWidth(date->maximumWidth());
    besideField(this, date, dateCalendar);
    besideField(this, shift, shiftPick);
    if (auto* row = qobject_cast<QHBoxLayout*>(shift->parentWidget()->layout()))
        row->addStretch(1);
    connect(shiftPick, &QToolButton::clicked, this, [this] {
        const QString answer =
            framework::openForm(QStringLiteral("seekpossch"), {shift->text()}, this)
                .value_or(QString())
                .trimmed();
        if (!answer.isEmpty())
            shift->setText(answer);
        shift->setFocus(Qt::OtherFocusReason);
    });
}

void DayScreen::openDay(const QVariantList& args, bool dateLocked)
{
    open(args);
    if (dateLocked) {
        date->setEnabled(false);
        dateCalendar->hide();
    }
}

std::string DayScreen::shiftKey() const
{
    if (shift->text().trimmed().isEmpty())
        return {};
    return boundText(shift->text(), kShiftWidth, Bound::Padded);
}

std::string DayScreen::billFilter(std::vector<db::Value>& params) const
{
    std::string where = "o.tradedate = ? AND coalesce(o.outmark, 0) = 0";
    params.emplace_back(isoDate(date));
    if (!shift->text().trimmed().isEmpty()) {
        where += " AND o.schno = ?";
        params.emplace_back(shiftKey());
    }
    return where;
}

} // namespace memberpos::reports
