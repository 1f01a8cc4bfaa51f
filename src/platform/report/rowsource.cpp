#include "platform/report/rowsource.h"

#include <algorithm>

namespace memberpos::report {

QVariantMap RowSource::rowMap(int row)
{
    QVariantMap m;
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        m.insert(names.at(i), value(row, i));
    return m;
}

QVariant VectorRows::value(int row, int field)
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const QVariantList& r = rows_[size_t(row)];
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

PagedRows::PagedRows(QStringList fields, int rowCount, Opener open, int pageRows)
    : fields_(std::move(fields)), count_(std::max(0, rowCount)), open_(std::move(open)),
      pageRows_(std::max(1, pageRows))
{
}

QVariant PagedRows::value(int row, int field)
{
    const QVariantList* r = rowAt(row);
    return r && field >= 0 && field < r->size() ? r->at(field) : QVariant();
}

const QVariantList* PagedRows::rowAt(int row)
{
    if (row < 0 || row >= count_)
        return nullptr;
    const auto in = [row](int start, const std::vector<QVariantList>& rows) {
        return row >= start && row - start < int(rows.size());
    };
    if (in(pageStart_, page_))
        return &page_[std::size_t(row - pageStart_)];
    if (in(previousStart_, previous_))
        return &previous_[std::size_t(row - previousStart_)];
    if (!read_ || row < pageStart_) {
        // Behind what is held (or nothing read yet): from the first row again.
        read_ = open_ ? open_() : Reader{};
        ++opened_;
        ended_ = !read_;
        page_.clear();
        previous_.clear();
        pageStart_ = 0;
        previousStart_ = 0;
    }
    while (!in(pageStart_, page_)) {
        if (!readPage())
            return nullptr;
    }
    return &page_[std::size_t(row - pageStart_)];
}

bool PagedRows::readPage()
{
    if (ended_)
        return false;
    const int next = pageStart_ + int(page_.size());
    previousStart_ = pageStart_;
    std::swap(previous_, page_);
    page_.clear();
    pageStart_ = next;
    page_.reserve(std::size_t(pageRows_));
    QVariantList row;
    while (int(page_.size()) < pageRows_) {
        row.clear();
        if (!read_(row)) {
            ended_ = true;
            break;
        }
        page_.push_back(std::move(row));
        row = QVariantList();
    }
    return !page_.empty();
}

} // namespace memberpos::report
