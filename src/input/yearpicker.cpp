#include "input/yearpicker.h"

namespace memberpos::input {

namespace {
PicklistSpec yearSpec()
{
    PicklistSpec s;
    s.formName = QStringLiteral("lookyear");
    s.caption = framework::tr2(QStringLiteral("年份選擇視窗"), QStringLiteral("Select a year"));
    s.field = QStringLiteral("yearno");
    s.header = framework::tr2(QStringLiteral("年　　份"), QStringLiteral("Year"));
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
