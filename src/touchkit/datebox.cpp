/*
 * Fills and picks the record date of a form being edited. Both functions put an ISO date in the
 * box and then have the binder write it to the field.
 */
#include "touchkit/datebox.h"

#include "core/globals.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"

#include <QDate>
#include <QEvent>

namespace memberpos::touchkit {

void fillBusinessDateOnEntry(framework::Stdforms* form, framework::Stextbox* box,
                             const QObject* watched, const QEvent* e)
{
    // An event filter can pass every event here; a date already present is kept.
    if (watched == box && e->type() == QEvent::FocusIn && form->isEditable() &&
        framework::isEmptyValue(box->text(), framework::ValueKind::Date)) {
        box->setText(core::globals()._xtoday.toString(Qt::ISODate));
        form->binder().write();
    }
}

void pickRecordDate(framework::Stdforms* form, framework::Stextbox* box)
{
    if (!form->isEditable())
        return;
    // An empty or unreadable box gives an invalid date, which is handed to the calendar as it is.
    const QDate shown = QDate::fromString(box->text().trimmed(), Qt::ISODate);
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("calendar"), {shown}, form);
    if (!answer)
        return;
    const QDate chosen = QDate::fromString(answer->trimmed(), Qt::ISODate);
    // An answer that is no date changes nothing, like a cancel.
    if (!chosen.isValid())
        return;
    box->setText(chosen.toString(Qt::ISODate));
    form->binder().write();
    box->setFocus();
}

} // namespace memberpos::touchkit
