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
    // A row may be shorter than fields(); its missing tail reads as an invalid QVariant.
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
    const QVariant* r = rowAt(row);
    return r && field >= 0 && field < fields_.size() ? r[field] : QVariant();
}

const QVariant* PagedRows::rowAt(int row)
{
    if (row < 0 || row >= count_)
        return nullptr;
    const auto at = [this, row](const Page& p) {
        return p.values.data() + std::size_t(row - p.start) * std::size_t(fields_.size());
    };
    if (page_.holds(row))
        return at(page_);
    if (previous_.holds(row))
        return at(previous_);
    if (!read_ || row < page_.start) {
        // Behind what is held (or nothing read yet): from the first row again. The reader
        // before lets go of its rows first, so a store does not keep what it left unread.
        read_ = Reader{};
        read_ = open_ ? open_() : Reader{};
        ++opened_;
        ended_ = !read_;
        page_ = Page{};
        previous_ = Page{};
    }
    while (!page_.holds(row)) {
        if (!readPage())
            return nullptr;
    }
    return at(page_);
}

bool PagedRows::readPage()
{
    if (ended_)
        return false;
    const int next = page_.start + page_.rows;
    std::swap(previous_, page_);
    page_.start = next;
    page_.rows = 0;
    const auto width = std::size_t(fields_.size());
    // The values of a page are kept for the next one: a read assigns over them.
    page_.values.resize(std::size_t(pageRows_) * width);
    while (page_.rows < pageRows_) {
        if (!read_(page_.values.data() + std::size_t(page_.rows) * width)) {
            ended_ = true;
            break;
        }
        ++page_.rows;
    }
    return page_.rows > 0;
}

} // namespace memberpos::report
