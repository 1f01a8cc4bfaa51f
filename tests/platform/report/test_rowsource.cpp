/*
 * Checks that PagedRows, which keeps a small part of its rows in memory, behaves like the same
 * rows held whole. The helper wraps a VectorRows in a function that opens a fresh reader from the
 * first row, the way a query is run again. One test counts those openings for different reading
 * orders, one reads outside the data, and the last compares the printed pages of both kinds of
 * source.
 */
#include "platform/report/output.h"
#include "platform/report/renderer.h"
#include "platform/report/rowsource.h"
#include "support/report.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace memberpos;
using namespace memberpos::report;

namespace {

// Rows read a page at a time from `from` (as a query would give them), `pageRows` a page.
PagedRows pagedCopy(VectorRows& from, int pageRows, int rowsGiven = -1)
{
    // A negative rowsGiven means that the reader delivers everything. A smaller number imitates a
    // source that ends early, while the row count passed to PagedRows below still claims the full
    // number.
    const int given = rowsGiven < 0 ? from.rowCount() : rowsGiven;
    const int width = int(from.fields().size());
    // The source is captured by reference, so it must outlive the PagedRows made from it.
    auto open = [&from, given, width]() -> PagedRows::Reader {
        // The position is created anew for each opened reader, which makes it start at row 0.
        // Sharing it by pointer keeps copies of one reader at the same place.
        auto next = std::make_shared<int>(0);
        return [&from, given, width, next](QVariant* row) {
            if (*next >= given)
                return false;
            for (int f = 0; f < width; ++f)
                row[f] = from.value(*next, f);
            ++*next;
            return true;
        };
    };
    return PagedRows(from.fields(), from.rowCount(), open, pageRows);
}

VectorRows numbered(int n)
{
    VectorRows rows({"n", "text"});
    for (int i = 0; i < n; ++i)
        rows.append({i, QStringLiteral("row %1").arg(i)});
    return rows;
}

TEST(PagedRows, GiveEveryRowReadingTheSourceAgainOnlyForARowBehindWhatTheyHold)
{
    // The page in use and the one before it stay in memory. In the second case, row 2 is still
    // held after row 4 and row 3 after row 6, so one opening is enough. In the last, row 7 leaves
    // rows 3 to 8 held; row 1 lies behind them and the source is opened a second time.
    struct Case {
        const char* name;
        std::vector<int> reads;
        int opened;
    };
    // 10 rows, pages of 3: rows 0-2, 3-5, 6-8, 9.
    const Case cases[] = {
        {"forward over every row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
        {"a look back into the page before", {0, 3, 4, 2, 5, 6, 3, 9, 8}, 1},
        {"pages skipped ahead", {9, 8, 6}, 1},
        {"two runs from the first row", {0, 5, 9, 0, 5, 9}, 2},
        {"back past the page before", {7, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorRows source = numbered(10);
        PagedRows rows = pagedCopy(source, 3);
        EXPECT_EQ(rows.rowCount(), 10);
        for (const int r : c.reads) {
            EXPECT_EQ(rows.value(r, 0), QVariant(r)) << r;
            EXPECT_EQ(rows.value(r, 1), QVariant(QStringLiteral("row %1").arg(r))) << r;
        }
        // Counted before rowMap(4) is called: after a run up to row 9 that row is no longer held,
        // and fetching it opens the source again.
        EXPECT_EQ(rows.opened(), c.opened);
        EXPECT_EQ(rows.rowMap(4).value(QStringLiteral("text")), QVariant(QStringLiteral("row 4")));
    }
}

TEST(PagedRows, RowsOutsideWhatTheSourceGaveAreEmpty)
{
    VectorRows source = numbered(10);
    PagedRows rows = pagedCopy(source, 4, 6); // the reader ends after 6 of its 10 rows
    EXPECT_EQ(rows.value(5, 1), QVariant(QStringLiteral("row 5")));
    // Rows 6 and 9 are within the claimed count of 10 but were not delivered; 10 and -1 are
    // outside it. They give an invalid QVariant alike, and row 0 can still be read afterwards.
    for (const int r : {6, 9, 10, -1})
        EXPECT_FALSE(rows.value(r, 0).isValid()) << r;
    EXPECT_FALSE(rows.value(2, 2).isValid()) << "no such field";
    EXPECT_EQ(rows.value(0, 0), QVariant(0));
}

// The pages a layout makes of rows read a page at a time are those of the same rows held
// whole: groups that end on a page boundary, page totals and the page count.
TEST(PagedRows, PrintTheSamePagesAsTheRowsHeldWhole)
{
    test::TempWorkdir wd;
    ReportError err;
    auto layout = parseLayout(test::kSalesLayout, "sales.json", &err);
    ASSERT_TRUE(layout) << err.detail.toStdString();
    // Renders twice, first to learn the page total and then to print it. The second run starts
    // again at the first row, so a paged source also has to go back to its beginning.
    const auto pagesOf = [&](RowSource& rows, const QString& file) {
        RenderOptions o;
        o.values = {{"_xtitle", "測試商店"}, {"nTotpage", 0}};
        const int total = render(*layout, rows, o, &err).pageCount();
        o.values.insert(QStringLiteral("nTotpage"), total);
        const Document doc = render(*layout, rows, o, &err);
        EXPECT_FALSE(err) << err.detail.toStdString();
        EXPECT_TRUE(writePdf(doc, wd.file(file), &err));
        return test::pdfPages(wd.file(file));
    };
    VectorRows whole = test::salesRows({"A", "B", "C"}, 30);
    const QStringList expected = pagesOf(whole, QStringLiteral("whole.pdf"));
    ASSERT_GT(expected.size(), 2);
    // With 1, every row is a page of its own, so each group change falls on a page boundary. 7
    // does not divide the 30 rows of a group, so groups end inside pages, and 256 holds the 90
    // rows in a single page.
    for (const int pageRows : {1, 7, 256}) {
        SCOPED_TRACE(pageRows);
        PagedRows paged = pagedCopy(whole, pageRows);
        EXPECT_EQ(pagesOf(paged, QStringLiteral("paged.pdf")), expected);
    }
}

} // namespace
