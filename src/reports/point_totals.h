#pragma once
// The statement of the point totals: per goods item or per member, the points that live
// bills' lines added and used and the amount sold, within a card range, a member range
// and a period, one row per code in code order.
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>

#include <string>

namespace memberpos::reports {

struct PointTotalsFilter {
    QString cardFrom, cardTo;     // the bill's card, trimmed bounds
    QString memberFrom, memberTo; // the line's member, trimmed bounds
    std::string dateFrom, dateTo; // the line's date, both ends included ('' from: open)
    bool byMember = false;        // else by the goods item sold
};

// The work table's fields: goodno, goodname, addpoint, usepoint, amount, pointqty.
const QStringList& pointTotalsFields();

// Inserts the totals into `table` (named for SQL, with pointTotalsFields()). A line's
// points are its quantity without the sign times its signed points per unit, rounded to
// 3 places; its amount price × quantity rounded to 4; sums are exact.
void fillPointTotals(db::Connection& connection, const std::string& table,
                     const PointTotalsFilter& filter);

} // namespace memberpos::reports
