#pragma once
// A kind field's picker over the distinct values one column of a table holds.
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QLineEdit>
#include <QString>

namespace memberpos::reports {

// Opens `picker` over the distinct values of `table`.`column` (with the blank one when
// `keepBlank`); a choice goes into `field`, trimmed, and the focus with it.
inline void pickDistinctInto(framework::Stdforms* form, QLineEdit* field, const QString& table,
                             const QString& column, const QString& picker, bool keepBlank = false)
{
    if (auto answer = framework::pickDistinctValue(form->session(), table, column, picker, form, 0,
                                                   keepBlank)) {
        field->setText(answer->trimmed());
        field->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace memberpos::reports
