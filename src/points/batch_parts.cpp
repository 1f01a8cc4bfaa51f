/*
 * Reads the decimals setting and supplies the captioned touch buttons and grid row moves that the
 * points screens share.
 */
#include "points/batch_parts.h"

#include "core/settings_catalogue.h"

#include "platform/db/connection.h"
#include "platform/text/big5.h"

#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace memberpos::points {

int qtyDecimals()
{
    // A mark that is no digit gives digitValue -1 and clamps to 0.
    return std::clamp(core::markChar(core::marks::qty_decimals).digitValue(), 0, 6);
}

QPushButton* captionedButton(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}

void moveGridRow(QTableView* grid, int rows, int to, int column)
{
    if (rows == 0)
        return;
    // A 430-pixel viewport holds 10 rows of 40, so a page is 9; it is at least 1.
    const int page = std::max(1, grid->viewport()->height() / 40 - 1);
    const int now = std::max(0, grid->currentIndex().row());
    const int row = to == 0   ? 0
                    : to == 3 ? rows - 1
                              : std::clamp(now + (to == 1 ? -page : page), 0, rows - 1);
    grid->setCurrentIndex(grid->model()->index(row, column));
}

} // namespace memberpos::points
