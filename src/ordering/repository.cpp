/*
 * Reads the ordering lists either from the local database or from a server over ODBC, so that
 * callers get the same kind of rows from both. Each side turns a ListQuery into SQL through
 * readStatement, binds the values and fills OrderingRow objects. The local side keeps the texts
 * and column indexes it has made; the server side uses the table's twin name and converts
 * parameters and results by the local field definitions. A server failure comes back as ok false
 * with an error text, while a where field that is no plain identifier throws.
 */
#include "ordering/repository.h"

#include "core/blanks.h"
#include "database/databases.h"
#include "ordering/helpers.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "platform/db/schema_registry.h"
#include "platform/odbc/link.h"

#include <QDate>
#include <QSqlField>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <unordered_map>

namespace memberpos::ordering {

namespace {

// The local definition of a table the ordering classes read: `ts`, or this system's own.
const db::TableDef* localTable(const std::string& name)
{
    // A table of ts wins over one of the same name in the other databases.
    if (const db::TableDef* t = tsTable(name))
        return t;
    for (const db::DatabaseDef& d : database::allDatabases())
        for (const db::TableDef& t : d.tables)
            if (t.name == name)
                return &t;
    return nullptr;
}

class LocalRepository final : public OrderingRepository {
public:
    explicit LocalRepository(db::Connection& c) : c_(c) {}

    ReadResult read(const ListQuery& query) override
    {
        const Statement st = statement(query, {});
        ReadResult r;
        // Not const because columnsOf may move the text into its map; it must not be read after
        // that call.
        std::string sql = st.sql.toStdString();
        auto cur = c_.query(sql, st.values);
        std::shared_ptr<OrderingRow::Columns> columns;
        while (cur->next()) {
            if (!columns)
                columns = columnsOf(sql, *cur);
            OrderingRow row(columns);
            for (int i = 0; i < cur->columnCount(); ++i)
                row.setAt(std::size_t(i), cur->value(i));
            r.rows.push_back(std::move(row));
        }
        return r;
    }

    CountResult count(const ListQuery& query, const std::string& column) override
    {
        const Statement st = statement(query, column);
        CountResult r;
        r.count = db::asInt(c_.scalar(st.sql.toStdString(), st.values).value_or(db::Value{}));
        return r;
    }

private:
    // The rows' column index of a read: worked out once for as long as the engine hands out
    // the same list of names for the statement (its columns have not changed).
    std::shared_ptr<OrderingRow::Columns> columnsOf(std::string& sql, const db::Cursor& cur)
    {
        std::shared_ptr<const std::vector<std::string>> names = cur.columnNames();
        auto it = columns_.find(sql);
        // Compares the pointers, not the names. The kept entry holds its list alive, so another
        // list cannot turn up at the same address and pass for it.
        if (it != columns_.end() && it->second.names == names)
            return it->second.columns;
        // Everything is dropped at once when 64 are kept; rows already handed out keep their index
        // through their own shared pointer.
        if (columns_.size() >= kKept)
            columns_.clear();
        auto columns = std::make_shared<OrderingRow::Columns>(*names);
        columns_[std::move(sql)] = {std::move(names), columns};
        return columns;
    }

    static constexpr std::size_t kKept = 64; // texts and column indexes kept at most
    struct KeptColumns {
        std::shared_ptr<const std::vector<std::string>> names;
        std::shared_ptr<OrderingRow::Columns> columns;
    };
    std::unordered_map<std::string, KeptColumns> columns_; // by the read's SQL
    mutable std::unordered_map<std::string, QString> sqlByShape_;

    Statement statement(const ListQuery& query, const std::string& countColumn) const
    {
        // The text of a read depends on its table, fields, order, limit and count only; the
        // ones made are kept by that shape (the values are bound).
        std::string shape = query.table;
        // The separators keep apart shapes that would otherwise run together: one field ab and two
        // fields a and b give different keys. The limit belongs to the key because its number
        // stands in the text.
        for (const auto& [field, value] : query.where)
            shape.append(1, '\x1f').append(field);
        shape += '\x1e';
        for (const std::string& f : query.order)
            shape.append(1, '\x1f').append(f);
        shape.append(1, '\x1e').append(std::to_string(query.limit)).append(1, '\x1e');
        shape += countColumn;
        if (const auto it = sqlByShape_.find(shape); it != sqlByShape_.end()) {
            // The check of the where names in readStatement is not repeated: they passed it when
            // the text was made, as a text that threw was not kept. The values follow the order of
            // where, which is that of the question marks.
            Statement st;
            st.sql = it->second;
            st.values.reserve(query.where.size());
            for (const auto& [field, value] : query.where) {
                const auto* s = std::get_if<std::string>(&value);
                st.values.push_back(s ? db::Value{core::rightTrimmed(*s)} : value);
            }
            return st;
        }
        Statement st = makeStatement(query, countColumn);
        if (sqlByShape_.size() >= kKept)
            sqlByShape_.clear();
        sqlByShape_.emplace(std::move(shape), st.sql);
        return st;
    }

    Statement makeStatement(const ListQuery& query, const std::string& countColumn) const
    {
        const db::TableDef* t = localTable(query.table);
        ListQuery local = query;
        for (auto& [field, value] : local.where)
            if (const auto* s = std::get_if<std::string>(&value))
                value = core::rightTrimmed(*s);
        // The count covers the whole list whatever page the query asks for; a limit would act on
        // the single row of the count, not on the rows counted.
        if (!countColumn.empty()) {
            local.order.clear();
            local.limit = -1;
        }
        Statement st =
            readStatement(local, QString::fromStdString(query.table), RowLimit::Limit,
                          [this, t](const std::string& f) {
                              const db::FieldDef* def = fieldOf(t, f);
                              return QString::fromStdString(def && def->type == db::FieldType::Char
                                                                ? c_.dialect().machineOrder(f)
                                                                : f);
                          });
        if (!countColumn.empty())
            st.sql.replace(
                QStringLiteral("SELECT *"),
                QStringLiteral("SELECT COUNT(%1)").arg(QString::fromStdString(countColumn)));
        return st;
    }

    db::Connection& c_;
};

// A value of the server as the local field of that name holds it.
db::Value fromServer(const QVariant& v, const db::FieldDef* field)
{
    // Tested before the conversions, which would turn a null into 0 or empty text.
    if (v.isNull())
        return {};
    const db::FieldType type = field ? field->type : db::FieldType::Memo;
    if (!field) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return std::int64_t{v.toLongLong()};
        case QMetaType::Double:
            return db::Decimal::fromDouble(v.toDouble());
        default:
            return core::rightTrimmed(v.toString().toStdString());
        }
    }
    switch (type) {
    case db::FieldType::Numeric:
        // Goes through the text; text that is no number gives a default Decimal instead of an
        // error.
        return db::Decimal::parse(v.toString().trimmed().toStdString()).value_or(db::Decimal());
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        return std::int64_t{v.toLongLong()};
    case db::FieldType::Date: {
        const QString s = v.toString().trimmed();
        // Turns yyyymmdd into the ISO form with dashes; anything else, blanks included, becomes
        // empty text.
        const QDate d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
    }
    default:
        return core::rightTrimmed(v.toString().toStdString());
    }
}

// A parameter of a server statement: a code filled to its field's width, a date as
// 'yyyymmdd', a number as a number.
QVariant toServer(const db::Value& v, const db::FieldDef* field)
{
    if (const auto* s = std::get_if<std::string>(&v)) {
        const QString text = QString::fromStdString(*s);
        if (field && field->type == db::FieldType::Date)
            return QDate::fromString(text, Qt::ISODate).toString(QStringLiteral("yyyyMMdd"));
        // Codes can arrive without their trailing blanks, so they are filled up again here. Fields
        // wider than kGoodsCodeWidth go as they are.
        if (field && field->type == db::FieldType::Char && field->width <= kGoodsCodeWidth)
            return fixedCode(text, field->width);
        return text;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return qlonglong{*i};
    if (const auto* d = std::get_if<db::Decimal>(&v)) {
        // raw counts in units of one kOne-th: 3.0 leaves no remainder and is sent as the integer
        // 3, while 2.5 goes as a double.
        if (d->raw() % db::Decimal::kOne == 0)
            return qlonglong{d->raw() / db::Decimal::kOne};
        return d->toDouble();
    }
    return {};
}

class ServerRepository final : public OrderingRepository {
public:
    explicit ServerRepository(std::optional<int> handle) : handle_(handle.value_or(odbc::kNoLink))
    {
    }

    ReadResult read(const ListQuery& query) override
    {
        ReadResult r;
        const db::TableDef* t = localTable(query.table);
        QVariantList params;
        const QString sql = prepare(query, t, {}, params);
        // prepare gives empty text for a table without a twin name; otherwise its text starts with
        // SELECT.
        if (sql.isEmpty()) {
            r.ok = false;
            r.error =
                QStringLiteral("no server twin of %1").arg(QString::fromStdString(query.table));
            return r;
        }
        const odbc::StatementResult res = odbc::runStatement(handle_, sql, params);
        if (!res.ok || !res.isSelect) {
            r.ok = false;
            r.error = res.error.isEmpty() ? QStringLiteral("no result") : res.error;
            return r;
        }
        // names and fields run in step by column number. Names are put in lower case so that
        // lookups do not depend on the case the server answers in.
        std::vector<std::string> names;
        std::vector<const db::FieldDef*> fields;
        for (int i = 0; i < res.record.count(); ++i) {
            names.push_back(res.record.fieldName(i).toLower().toStdString());
            fields.push_back(fieldOf(t, names.back()));
        }
        const auto columns = std::make_shared<OrderingRow::Columns>(names);
        for (const QVariantList& values : res.rows) {
            // With 5 names and 3 values the row is built by name and has 3 columns, so find gives
            // null for the other two. Values beyond the names are dropped.
            const int n = std::min(static_cast<int>(names.size()), int(values.size()));
            // A short row has only the columns it brought.
            OrderingRow row =
                n == static_cast<int>(names.size()) ? OrderingRow(columns) : OrderingRow();
            for (int i = 0; i < n; ++i) {
                if (n == static_cast<int>(names.size()))
                    row.setAt(std::size_t(i), fromServer(values.at(i), fields[i]));
                else
                    row.set(names[i], fromServer(values.at(i), fields[i]));
            }
            r.rows.push_back(std::move(row));
        }
        return r;
    }

    CountResult count(const ListQuery& query, const std::string& column) override
    {
        CountResult r;
        QVariantList params;
        const QString sql = prepare(query, localTable(query.table), column, params);
        const odbc::StatementResult res =
            sql.isEmpty() ? odbc::StatementResult{} : odbc::runStatement(handle_, sql, params);
        if (!res.ok || res.rows.empty()) {
            r.ok = false;
            r.error = res.error.isEmpty() ? QStringLiteral("no result") : res.error;
            return r;
        }
        r.count = res.rows.front().value(0).toLongLong();
        return r;
    }

private:
    QString prepare(const ListQuery& query, const db::TableDef* t, const std::string& countColumn,
                    QVariantList& params) const
    {
        const auto twin = twinName(query.table);
        if (!twin)
            return {};
        ListQuery s = query;
        // The limit of -1 also keeps TOP out of the text: with SELECT TOP n * the replacement
        // below would find no SELECT * and the statement would return rows instead of a count.
        if (!countColumn.empty()) {
            s.order.clear();
            s.limit = -1;
        }
        const RowLimit limit = odbc::serverKind(handle_) == odbc::ServerKind::SqlServer
                                   ? RowLimit::Top
                                   : RowLimit::Limit;
        Statement st =
            readStatement(s, QString::fromStdString(*twin), limit,
                          [](const std::string& f) { return QString::fromStdString(f); });
        // Value i belongs to where entry i, as readStatement adds one value for each entry; the
        // field's local definition decides how it is sent.
        for (std::size_t i = 0; i < st.values.size(); ++i)
            params << toServer(st.values[i], fieldOf(t, s.where[i].first));
        if (!countColumn.empty())
            st.sql.replace(
                QStringLiteral("SELECT *"),
                QStringLiteral("SELECT COUNT(%1)").arg(QString::fromStdString(countColumn)));
        return st.sql;
    }

    int handle_;
};

} // namespace

OrderingRow::Columns::Columns(std::vector<std::string> n) : names(std::move(n))
{
    // emplace keeps an existing entry, so of two columns with the same name a lookup finds the
    // first.
    for (std::size_t i = 0; i < names.size(); ++i)
        index.emplace(names[i], int(i));
}

// The values are sized from the member, as the parameter has been moved from by then. They start
// out empty, ready for setAt by position; the pointer passed in must not be null.
OrderingRow::OrderingRow(std::shared_ptr<Columns> columns)
    : columns_(std::move(columns)), values_(columns_->names.size())
{
}

// The pointer goes into values_ and may no longer be valid once set adds a column. Null means
// there is no such column, also for a row without any columns.
const db::Value* OrderingRow::find(const std::string& column) const
{
    if (!columns_)
        return nullptr;
    const auto it = columns_->index.find(column);
    return it == columns_->index.end() ? nullptr : &values_[std::size_t(it->second)];
}

void OrderingRow::set(const std::string& column, db::Value value)
{
    if (columns_) {
        const auto it = columns_->index.find(column);
        if (it != columns_->index.end()) {
            values_[std::size_t(it->second)] = std::move(value);
            return;
        }
    }
    // A column the row does not have yet: the row's own column list grows (a list still
    // shared with other rows is copied first).
    if (!columns_)
        columns_ = std::make_shared<Columns>(std::vector<std::string>{});
    else if (columns_.use_count() > 1)
        columns_ = std::make_shared<Columns>(*columns_);
    // By now the list belongs to this row alone. An index kept by LocalRepository counts as shared
    // too, so a column added to one row does not show up in later reads. Name, index and value are
    // added together because the position links them.
    columns_->index.emplace(column, int(columns_->names.size()));
    columns_->names.push_back(column);
    values_.push_back(std::move(value));
}

QString OrderingRow::text(const std::string& column) const
{
    const db::Value* v = find(column);
    return v ? QString::fromStdString(core::rightTrimmed(db::asText(*v))) : QString();
}

db::Decimal OrderingRow::number(const std::string& column) const
{
    const db::Value* v = find(column);
    // A missing column reads as 0 here and in integer, so a caller that must tell it from a stored
    // 0 has to ask for the column itself.
    if (!v)
        return {};
    if (const auto* i = std::get_if<std::int64_t>(v))
        return db::Decimal(*i);
    return db::asDecimal(*v);
}

long long OrderingRow::integer(const std::string& column) const
{
    const db::Value* v = find(column);
    if (!v)
        return 0;
    // The whole part, cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (const auto* d = std::get_if<db::Decimal>(v))
        return d->raw() / db::Decimal::kOne;
    return db::asInt(*v);
}

// For table t, where field a, order b and limit 5, Top gives SELECT TOP 5 * FROM t WHERE a = ?
// ORDER BY b, and Limit gives SELECT * FROM t WHERE a = ? ORDER BY b LIMIT 5. A negative limit is
// left out of the text; 0 is written and asks for no rows.
Statement readStatement(const ListQuery& query, const QString& tableName, RowLimit limit,
                        const std::function<QString(const std::string& orderField)>& orderTerm)
{
    Statement st;
    // Names cannot be bound like values, so each where name is checked before it goes into the
    // text.
    for (const auto& [field, value] : query.where)
        if (!db::isPlainIdentifier(field))
            throw db::DbError(db::DbError::Kind::NotFound, "not a field name: " + field);
    QString sql = QStringLiteral("SELECT ");
    if (limit == RowLimit::Top && query.limit >= 0)
        sql += QStringLiteral("TOP %1 ").arg(query.limit);
    sql += QStringLiteral("* FROM ") + tableName;
    QStringList where;
    for (const auto& [field, value] : query.where) {
        where << QString::fromStdString(field) + QStringLiteral(" = ?");
        st.values.push_back(value);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList order;
    for (const std::string& f : query.order)
        order << orderTerm(f);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (limit == RowLimit::Limit && query.limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(query.limit);
    st.sql = sql;
    return st;
}

// The repository keeps a reference to the connection, which must therefore outlive it.
std::unique_ptr<OrderingRepository> localRepository(db::Connection& connection)
{
    return std::make_unique<LocalRepository>(connection);
}

std::unique_ptr<OrderingRepository> serverRepository(std::optional<int> handle)
{
    return std::make_unique<ServerRepository>(handle);
}

} // namespace memberpos::ordering
