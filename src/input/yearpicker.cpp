#include "input/yearpicker.h"

#include "input/messages.h"

namespace memberpos::input {

namespace {
PicklistSpec yearSpec()
{
    PicklistSpec s;
    s.formName = QStringLiteral("lookyear");
    s.caption = core::text(msg::yearPickTitle);
    s.field = QStringLiteral("yearno");
    s.header = core::text(msg::yearColumn);
    s.rowHeight = 44;
    // A year list that paints its current row looks as if a year were already chosen.
    s.markCurrent = false;
    return s;
}
} // namespace

Yearpicker::Yearpicker(db::TableSet* areas, QWidget* parent) : Picklist(yearSpec(), areas, parent)
{
}

} // namespace memberpos::input
