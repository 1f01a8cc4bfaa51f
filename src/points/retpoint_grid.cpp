/*
 * Keeps a grid's rows twice, in a temporary SQL table and in memory, and lets a Qt model show and
 * edit the memory copy. Reads come from memory alone; set(), append() and removeAll() run their
 * SQL first and touch memory after it, so a statement that throws leaves the held rows as they
 * were. Rows put in by other SQL appear only after reload(), and the view learns of whole-table
 * changes only through refresh(). A cell edit runs from setData() through set() to the repaint and
 * then the `edited` callback.
 */
#include "points/retpoint_grid.h"

#include "core/blanks.h"
#include "points/batch_parts.h"

#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"

#include <QDate>

#include <algorithm>
#include <stdexcept>

namespace memberpos::points {

// Rounds and prints with the same number of decimals, so trailing zeros stay: with two decimals,
// 3.5 reads 3.50.
QString pointsText(const text::Decimal& d)
{
    return QString::fromStdString(d.round(qtyDecimals()).toString(qtyDecimals()));
}

GridTable::GridTable(db::Session& session, std::vector<db::FieldDef> fields)
    : session_(session), connection_(session.connection()), fields_(std::move(fields))
{
    pgridtfile = core::tempfile(QStringLiteral("F"));
    pgridalias = pgridtfile.section(u'/', -1);
    name_ = pgridalias.toStdString();
    // The extra field goes into a copy, so `fields_` stays the screen's own list and fieldIndex()
    // does not find `recno`.
    std::vector<db::FieldDef> stored = fields_;
    stored.push_back({"recno", db::FieldType::Integer, 0, 0});
    table_ = connection_.dialect().quoteIdent(session.createTempCursor(name_, stored));
}

GridTable::~GridTable()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
        session_.close(name_);
    } catch (...) {
        // The session drops what is left of it when the form closes.
    }
}

int GridTable::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void GridTable::reload()
{
    std::string columns;
    for (const db::FieldDef& f : fields_)
        columns += f.name + ", ";
    // `recno` is selected last, which puts it at index n, right behind the screen's fields.
    auto r = connection_.query("SELECT " + columns + "recno FROM " + table_ + " ORDER BY recno");
    // Cleared only after the query has answered. From here `rows_` and `recnos_` must grow
    // together, since one row index serves both.
    rows_.clear();
    recnos_.clear();
    const int n = static_cast<int>(fields_.size());
    while (r->next()) {
        std::vector<db::Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(r->value(i));
        rows_.push_back(std::move(row));
        recnos_.push_back(db::asInt(r->value(n)));
    }
}

// An unknown field or a row outside the held ones throws std::out_of_range. The reference points
// into the held rows, so it must not be kept across reload() or removeAll().
const db::Value& GridTable::value(int row, std::string_view field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw std::out_of_range("grid field " + std::string(field));
    return rows_.at(row).at(i);
}

QString GridTable::text(int row, std::string_view field) const
{
    QString s = core::rightTrimmed(QString::fromStdString(db::asText(value(row, field))));
    return s;
}

text::Decimal GridTable::number(int row, std::string_view field) const
{
    return db::asDecimal(value(row, field));
}

void GridTable::set(int row, std::string_view field, const db::Value& value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw std::out_of_range("grid field " + std::string(field));
    // The column name comes from `fields_`, not from the caller's text, and both values are bound
    // as parameters.
    connection_.exec("UPDATE " + table_ + " SET " + fields_[i].name + " = ? WHERE recno = ?",
                     {value, recnos_.at(row)});
    rows_.at(row).at(i) = value;
}

void GridTable::removeAll()
{
    connection_.exec("DELETE FROM " + table_);
    rows_.clear();
    recnos_.clear();
}

// Asks the table, not the held rows, so rows not yet loaded count too: a highest number of 7 gives
// 8, and no answer gives 1.
std::int64_t GridTable::nextRecno()
{
    const auto v = connection_.scalar("SELECT MAX(recno) FROM " + table_);
    return (v ? db::asInt(*v) : 0) + 1;
}

void GridTable::append(const std::vector<db::Value>& values)
{
    std::vector<db::Value> params = values;
    // A list longer than the fields is cut, a shorter one is filled up with default values.
    params.resize(fields_.size());
    db::RowValues row;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Unset values become the empty value of the field's type, in the table and in the held
        // row alike.
        if (std::holds_alternative<std::monostate>(params[i]))
            params[i] = db::emptyValue(fields_[i].type);
        row.emplace_back(fields_[i].name, params[i]);
    }
    // With rows held, the number follows the last held one without asking the table: after 1, 2, 3
    // comes 4. Rows added by SQL therefore need a reload() before the next append.
    const std::int64_t recno = (recnos_.empty() ? nextRecno() : recnos_.back() + 1);
    row.emplace_back("recno", recno);
    db::insertRow(connection_, name_, row);
    rows_.push_back(std::move(params));
    recnos_.push_back(recno);
}

GridTableModel::GridTableModel(GridTable& table, std::vector<GridTableColumn> columns, int decimals,
                               QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)), decimals_(decimals)
{
}

// The model holds no copy of the rows, so an empty reset is enough to make the views read
// everything again.
void GridTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void GridTableModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// A valid parent has no children here, as Qt expects of a flat table.
int GridTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.rows();
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    // An index from before the table shrank can still arrive; it gets an empty answer instead of
    // an exception.
    if (!index.isValid() || index.row() >= table_.rows())
        return {};
    const GridTableColumn& c = columns_.at(index.column());
    const std::string field = c.field.toStdString();
    const int fi = table_.fieldIndex(field);
    if (fi < 0)
        return {};
    const db::FieldDef& def = table_.fields().at(fi);
    // A tick column answers the check state alone, so no 0 or 1 is printed beside the box. Exactly
    // 1 is ticked, other numbers are not.
    if (c.tick) {
        if (role == Qt::CheckStateRole)
            return db::asInt(table_.value(index.row(), field)) == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    const bool number = def.type == db::FieldType::Numeric || def.type == db::FieldType::Integer;
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Uses the grid's decimals, not the field's: 1.2345 shows as 1.23 in a grid of two decimals,
    // while setData() rounds to the field's own.
    if (def.type == db::FieldType::Numeric)
        return QString::fromStdString(
            table_.number(index.row(), field).round(decimals_).toString(decimals_));
    // Dates are held as ISO text and shown in the format the setting chooses; an empty or
    // unreadable one shows blank.
    if (def.type == db::FieldType::Date) {
        const QDate d = QDate::fromString(table_.text(index.row(), field), Qt::ISODate);
        return d.isValid() ? text::formatDate(d, core::markChar(core::marks::date_type))
                           : QString();
    }
    return table_.text(index.row(), field);
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= table_.rows())
        return false;
    const GridTableColumn& c = columns_.at(index.column());
    const std::string field = c.field.toStdString();
    const int fi = table_.fieldIndex(field);
    if (fi < 0)
        return false;
    const db::FieldDef& def = table_.fields().at(fi);
    db::Value v;
    if (c.tick) {
        if (role != Qt::CheckStateRole)
            return false;
        v = std::int64_t{value.toInt() == Qt::Checked ? 1 : 0};
    } else {
        if (role != Qt::EditRole)
            return false;
        const QString typed = value.toString().trimmed();
        switch (def.type) {
        case db::FieldType::Numeric: {
            const auto d = text::Decimal::parse(typed.toStdString());
            // Text that is no number is refused and the old value stays; a blank cell stores zero.
            if (!d && !typed.isEmpty())
                return false;
            v = d.value_or(text::Decimal()).round(def.decimals);
            break;
        }
        case db::FieldType::Integer:
            v = std::int64_t{typed.toLongLong()};
            break;
        case db::FieldType::Date: {
            // ISO is tried first, then the format of the setting. A blank cell stores an empty
            // string, which data() shows as blank again.
            QDate d = QDate::fromString(typed, Qt::ISODate);
            if (!d.isValid() && !typed.isEmpty()) {
                const auto parsed = text::parseDate(typed, core::markChar(core::marks::date_type));
                if (!parsed)
                    return false;
                d = *parsed;
            }
            v = d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
            break;
        }
        default:
            v = text::big5Cut(typed.toStdString(), static_cast<std::size_t>(def.width));
            break;
        }
    }
    // The value is stored before the repaint and the callback, so both find the new one in the
    // table.
    table_.set(index.row(), field, v);
    rowChanged(index.row());
    if (edited)
        edited(index.row(), c.field);
    return true;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridTableColumn& c = columns_.at(index.column());
    // The tick box wins over `editable`: such a column can be ticked without that flag and never
    // opens a text editor.
    if (c.tick)
        f |= Qt::ItemIsUserCheckable;
    else if (c.editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columns_.at(section).header;
    // Row headers count from 1, so row 0 is labelled 1.
    return section + 1;
}

} // namespace memberpos::points
