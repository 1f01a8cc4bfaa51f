#pragma once
// The rows a report is filled from: a small cursor interface so a buffered view, a
// query's result or a list built in code can feed the same layouts.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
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

} // namespace memberpos::report
