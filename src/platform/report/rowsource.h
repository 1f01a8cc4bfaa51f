#pragma once
// The rows a report is filled from: a small cursor interface so a buffered view, a
// query's result or a list built in code can feed the same layouts.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace memberpos::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QStringList fields() const = 0;
    virtual int rowCount() = 0;
    // Value of field `field` (index into fields()) in row `row`.
    virtual QVariant value(int row, int field) = 0;
    // The current record: reports start at the first record and leave the cursor
    // there; export programs see the record the cursor stands on.
    virtual int position() const { return position_; }
    virtual void setPosition(int row) { position_ = row; }

    // The row as field name -> value.
    QVariantMap rowMap(int row);

private:
    int position_ = 0;
};

// Rows held in memory.
class VectorRows : public RowSource {
public:
    VectorRows() = default;
    explicit VectorRows(QStringList fields) : fields_(std::move(fields)) {}
    VectorRows(QStringList fields, std::vector<QVariantList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows))
    {
    }

    void append(QVariantList row) { rows_.push_back(std::move(row)); }
    void clear() { rows_.clear(); }

    QStringList fields() const override { return fields_; }
    int rowCount() override { return int(rows_.size()); }
    QVariant value(int row, int field) override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// Rows read forward from a query a page at a time. Only the page being read and the one
// before it are held (the renderer looks back at the row it placed last), so an output of
// a million rows holds a few hundred of them. A row before those pages opens the rows
// again from their first and reads forward to it: the counting run and the output run
// each read the rows once.
class PagedRows : public RowSource {
public:
    // Reads the next row into `row` (one value per field, fields().size() of them); false
    // after the last.
    using Reader = std::function<bool(QVariant* row)>;
    // The rows from their first, read anew.
    using Opener = std::function<Reader()>;

    // `rowCount`: how many rows the reader gives; a reader that ends early leaves the
    // rest empty.
    PagedRows(QStringList fields, int rowCount, Opener open, int pageRows = 512);

    QStringList fields() const override { return fields_; }
    int rowCount() override { return count_; }
    QVariant value(int row, int field) override;

    // How often the rows were opened so far.
    int opened() const { return opened_; }

private:
    // A page: its rows' values one row after the other.
    struct Page {
        int start = 0; // its first row
        int rows = 0;
        std::vector<QVariant> values;
        bool holds(int row) const { return row >= start && row - start < rows; }
    };

    const QVariant* rowAt(int row);
    bool readPage();

    QStringList fields_;
    int count_ = 0;
    Opener open_;
    Reader read_;
    int pageRows_ = 512;
    int opened_ = 0;
    bool ended_ = true; // the reader gave its last row (or none is open)
    Page page_;
    Page previous_;
};

} // namespace memberpos::report
