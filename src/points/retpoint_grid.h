#pragma once
// The grids of the batch screens: a scratch table of the form's session (made at the path
// the temp-name helper gives, dropped when the form closes) whose rows the grid shows and
// edits in place. The scratch table keeps one field more than the screen's own list,
// `recno`, the row's place: the rows come back in the order they were added, on either
// engine, and an edited cell finds its row by it.
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"
#include "platform/db/schema.h"
#include "platform/text/decimal.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace memberpos::points {

class GridTable {
public:
    GridTable(db::Session& session, std::vector<db::FieldDef> fields);
    ~GridTable();
    GridTable(const GridTable&) = delete;
    GridTable& operator=(const GridTable&) = delete;

    QString pgridtfile; // the scratch table's path
    QString pgridalias; // its alias (the name part of the path)

    db::Connection& connection() const { return connection_; }
    const std::string& table() const { return table_; } // quoted, for SQL
    const std::string& name() const { return name_; }   // as the store names it
    const std::vector<db::FieldDef>& fields() const { return fields_; }
    int fieldIndex(std::string_view name) const; // -1 when none

    // Reads the rows anew from the table, in the order they were added.
    void reload();
    int rows() const { return static_cast<int>(rows_.size()); }
    const db::Value& value(int row, std::string_view field) const;
    QString text(int row, std::string_view field) const; // trailing blanks dropped
    text::Decimal number(int row, std::string_view field) const;
    // One field of one row, in the table and in the rows held.
    void set(int row, std::string_view field, const db::Value& value);
    void removeAll();
    // The next place number for a row added by SQL.
    std::int64_t nextRecno();
    // Appends a row, one value per field in order, after the last.
    void append(const std::vector<db::Value>& values);

private:
    db::Session& session_;
    db::Connection& connection_;
    std::vector<db::FieldDef> fields_;
    std::string name_;
    std::string table_;
    std::vector<std::int64_t> recnos_;
    std::vector<std::vector<db::Value>> rows_;
};

// One column of a grid over a GridTable.
struct GridTableColumn {
    QString field;
    QString header;
    int width = 0;
    bool tick = false;     // a tick box on a 0/1 number
    bool editable = false; // typed into in the grid
};

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    GridTableModel(GridTable& table, std::vector<GridTableColumn> columns, int decimals,
                   QObject* parent = nullptr);

    // After the table's rows changed as a whole.
    void refresh();
    void rowChanged(int row);
    const GridTableColumn& column(int c) const { return columns_.at(c); }
    // Called after a cell was stored by editing, with its row and field.
    std::function<void(int row, const QString& field)> edited;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GridTable& table_;
    std::vector<GridTableColumn> columns_;
    int decimals_;
};

QString pointsText(const text::Decimal& d);

} // namespace memberpos::points
