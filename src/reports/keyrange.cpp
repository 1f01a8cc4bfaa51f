#include "reports/keyrange.h"

#include "core/blanks.h"
#include "platform/text/big5.h"

namespace memberpos::reports {

namespace {

// A character without a Big5 code of the highest code point: the MACHINE order puts it
// after every character a code can hold.
constexpr char kAfterEveryCharacter[] = "\xF4\x8F\xBF\xBF"; // U+10FFFF

bool isAscii(const std::string& s)
{
    for (const unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string boundText(const QString& typed, int width, Bound bound)
{
    if (bound == Bound::Trimmed)
        return typed.trimmed().toStdString();
    return core::rightTrimmed(text::big5Cut(typed.toStdString(), std::size_t(width)));
}

SqlCondition keyRange(const db::Dialect& dialect, const std::string& column, int width,
                      const QString& from, const QString& to, Bound bound)
{
    SqlCondition out;
    const std::string low = boundText(from, width, bound);
    const std::string high = boundText(to, width, bound);
    // The shared store keeps text columns in byte order, which is the MACHINE order
    // whenever the bounds are plain ASCII: the column's own index then serves the range.
    // Other bounds compare by the MACHINE key.
    const bool plain = dialect.engine() == db::Engine::Postgres && isAscii(low) && isAscii(high);
    const std::string key = plain ? column : dialect.machineOrder(column);
    const std::string value = plain ? std::string("?") : dialect.machineOrder("?");
    // The stored code is never below the empty text: an empty from-value sets no limit
    // whether it was trimmed or padded.
    if (!low.empty()) {
        out.sql = key + " >= " + value;
        out.params.emplace_back(low);
    }
    // A padded to-value compares whole, an empty one then admits the blank code only. A
    // trimmed one admits every code that begins with it: those lie below the value
    // followed by a character above all others.
    if (bound == Bound::Padded || !high.empty()) {
        if (!out.sql.empty())
            out.sql += " AND ";
        out.sql += key + " <= " + value;
        const bool prefix = bound == Bound::Trimmed && text::big5Width(high) < std::size_t(width);
        out.params.emplace_back(prefix ? high + kAfterEveryCharacter : high);
    }
    return out;
}

void andWhere(std::string& where, std::vector<db::Value>& params, const SqlCondition& condition)
{
    if (condition.sql.empty())
        return;
    where += " AND " + condition.sql;
    params.insert(params.end(), condition.params.begin(), condition.params.end());
}

std::string exactProduct(const db::Dialect& dialect, const std::string& a, const std::string& b,
                         int decimals)
{
    if (dialect.engine() == db::Engine::Sqlite)
        return "mp_dmul(" + a + ", " + b + ", " + std::to_string(decimals) + ")";
    return "ROUND((" + a + ") * (" + b + "), " + std::to_string(decimals) + ")";
}

std::string exactRound(const db::Dialect& dialect, const std::string& x, int decimals)
{
    if (dialect.engine() == db::Engine::Sqlite)
        return "mp_dround(" + x + ", " + std::to_string(decimals) + ")";
    return "ROUND(" + x + ", " + std::to_string(decimals) + ")";
}

std::string exactSum(const db::Dialect& dialect, const std::string& x)
{
    if (dialect.engine() == db::Engine::Sqlite)
        return "mp_dsum(" + x + ")";
    return "SUM(" + x + ")";
}

} // namespace memberpos::reports
