#pragma once
// The SQL that differs between the embedded store (SQLite) and the shared store
// (PostgreSQL): column types, the MACHINE order key, quoting and qualified names.
#include "platform/db/connection.h"

namespace memberpos::db {

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    // The MACHINE collation is registered with the connection and set on every text
    // column; an explicit COLLATE keeps expressions in the same order.
    std::string machineOrder(const std::string& expr) const override;
    // TEXT, REAL(w,d) (REAL affinity; the declared width tells readers the decimals),
    // INTEGER.
    std::string columnType(const FieldDef& field) const override;
    std::string quoteIdent(const std::string& name) const override;
    std::string qualifiedName(const std::string& database, const std::string& name) const override;
};

class PostgresDialect final : public Dialect {
public:
    explicit PostgresDialect(std::string schemaPrefix) : prefix_(std::move(schemaPrefix)) {}
    Engine engine() const override { return Engine::Postgres; }
    // mp_machine(text): the Big5 bytes of the text (trailing blanks removed) as bytea.
    std::string machineOrder(const std::string& expr) const override;
    std::string columnType(const FieldDef& field) const override;
    std::string quoteIdent(const std::string& name) const override;
    std::string qualifiedName(const std::string& database, const std::string& name) const override;

    const std::string& prefix() const { return prefix_; }
    std::string schemaOf(const std::string& database) const { return prefix_ + database; }

private:
    std::string prefix_;
};

// An SQL identifier in double quotes, an inner quote doubled (both engines read it so).
std::string doubleQuoted(const std::string& name);

// The DDL literal of a type's empty value ('' or 0).
std::string emptyLiteral(FieldType type);

} // namespace memberpos::db
