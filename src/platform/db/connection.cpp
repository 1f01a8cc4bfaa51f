/*
 * Holds the engine-neutral part of the storage layer: value conversions, column lookup by name,
 * single-value queries and the choice of engine. Cursor's name lookups rest on the virtual
 * columnCount and columnName that each engine supplies.
 */
#include "platform/db/connection.h"

#include "platform/db/postgres_engine.h"
#include "platform/db/sqlite_engine.h"

#include <cctype>

namespace memberpos::db {

// Logical shares the integer zero; the text, date and memo types leave the switch and get an empty
// string.
Value emptyValue(FieldType type)
{
    switch (type) {
    case FieldType::Numeric:
        return Decimal{};
    case FieldType::Integer:
    case FieldType::Logical:
        return std::int64_t{0};
    case FieldType::Char:
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Memo:
        break;
    }
    return std::string{};
}

// Numbers are not formatted: an integer 5 gives an empty string, as null does.
std::string asText(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

// Integers are widened, but text is not parsed, so the string "12" gives zero.
Decimal asDecimal(const Value& v)
{
    if (const auto* d = std::get_if<Decimal>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return Decimal{*i};
    return {};
}

std::int64_t asInt(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<Decimal>(&v))
        return d->toInt();
    return 0;
}

static bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because tolower is undefined for negative char values, which UTF-8
        // bytes can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::shared_ptr<const std::vector<std::string>> Cursor::columnNames() const
{
    auto names = std::make_shared<std::vector<std::string>>();
    const int n = columnCount();
    names->reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        names->push_back(columnName(i));
    return names;
}

// Scans from the left, so of two columns with the same name the first is found.
int Cursor::column(std::string_view name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (sameName(columnName(i), name))
            return i;
    }
    return -1;
}

Value Cursor::value(std::string_view name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(DbError::Kind::NotFound, "no column " + std::string(name) + " in the result");
    return value(c);
}

std::optional<Value> Connection::scalar(std::string_view sql, const std::vector<Value>& params)
{
    auto cursor = query(sql, params);
    // No row gives nullopt, but a null in the first column comes back as a null Value: SUM over no
    // rows yields one row holding null.
    if (!cursor->next() || cursor->columnCount() < 1)
        return std::nullopt;
    return cursor->value(0);
}

std::unique_ptr<Connection> openStore(const StoreConfig& config)
{
    if (config.engine == Engine::Postgres)
        return openPostgresStore(config);
    return openSqliteStore(config);
}

} // namespace memberpos::db
