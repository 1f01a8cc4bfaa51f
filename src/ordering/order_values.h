#pragma once
// The values the ordering touches write into the order's views and pass to the reads, and
// the line of a key in the order's lines.
#include "ordering/helpers.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QString>

namespace memberpos::db {
class View;
}

namespace memberpos::ordering {

inline const text::Decimal kPercent = *text::Decimal::parse("0.01");

inline db::Value code(const QString& s)
{
    return db::Value{s.toStdString()};
}

inline db::Value number(long long n)
{
    return db::Value{std::int64_t{n}};
}

// A code zero-filled to its field's width.
inline db::Value codeValue(const QString& c, int width)
{
    return fixedCode(c, width).toStdString();
}

// The position of the line of that key (`pkno`), or -1.
int positionOf(db::View& lines, long long pkno);

} // namespace memberpos::ordering
