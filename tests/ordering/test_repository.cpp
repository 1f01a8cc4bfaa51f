// The ordering screens' local reads: what they keep between reads (each read's text by
// its shape, the rows' column index) follows the tables and the query.
#include "ordering/repository.h"
#include "ordering/ts_tables.h"
#include "support/store.h"

#include <gtest/gtest.h>

namespace memberpos::test {
namespace {

class OrderingReads : public StoreTest {};

TEST_P(OrderingReads, KeptReadsFollowTheirTableAndTheirQuery)
{
    ordering::ensureTsDatabase(*conn);
    conn->exec("INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('A', 1, 'Rice', 1)");
    conn->exec("INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('A', 2, 'Soup', 2)");
    conn->exec("INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('B', 1, 'Tea', 1)");
    auto repo = ordering::localRepository(*conn);
    const auto names = [&](const ordering::ListQuery& q) {
        const ordering::ReadResult r = repo->read(q);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QStringList out;
        for (const ordering::OrderingRow& row : r.rows)
            out << row.text("mkdname");
        return out.join(u',');
    };
    // One shape, other values; then the same fields in another order and with a limit.
    EXPECT_EQ(names({"tsmmk", {{"tsmno", std::string("A   ")}}, {"line_no"}, -1}),
              QStringLiteral("Rice,Soup"));
    EXPECT_EQ(names({"tsmmk", {{"tsmno", std::string("B")}}, {"line_no"}, -1}),
              QStringLiteral("Tea"));
    EXPECT_EQ(names({"tsmmk", {{"tsmno", std::string("A")}}, {"line_no"}, 1}),
              QStringLiteral("Rice"));
    EXPECT_EQ(names({"tsmmk", {{"pkno", db::Value{std::int64_t{1}}}}, {"tsmno"}, -1}),
              QStringLiteral("Rice,Tea"));
    EXPECT_EQ(repo->count({"tsmmk", {{"tsmno", std::string("A")}}, {"line_no"}, 1}, "pkno").count,
              2);
    // A column another workstation adds is in the rows of the next read of the same text.
    EXPECT_EQ(names({"tsmmk", {{"tsmno", std::string("B")}}, {}, -1}), QStringLiteral("Tea"));
    {
        auto other = openAgain();
        ordering::ensureTsDatabase(*other);
        other->exec("ALTER TABLE tsmmk ADD COLUMN mknote CHAR(10) DEFAULT 'x'");
    }
    const ordering::ReadResult r = repo->read({"tsmmk", {{"tsmno", std::string("B")}}, {}, -1});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1U);
    EXPECT_TRUE(r.rows.front().has("mknote"));
    EXPECT_EQ(r.rows.front().text("mknote"), QStringLiteral("x"));
    EXPECT_EQ(r.rows.front().text("mkdname"), QStringLiteral("Tea"));
}

MEMBERPOS_BOTH_ENGINES(OrderingReads);

} // namespace
} // namespace memberpos::test
