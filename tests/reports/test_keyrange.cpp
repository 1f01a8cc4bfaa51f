// The range rule of the report filters on both engines, as one table: a from and a to
// bound, trimmed or padded, over the member codes of a store (A1 against A10, empty
// bounds, the blank code, a padded bound, a Chinese prefix).
#include "reports/keyrange.h"

#include "database/definitions.h"
#include "support/store.h"

#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::test;
using reports::Bound;

namespace {

class KeyRange : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "kr");
        store->start({database::stDatabase()});
        for (const char* code : {"", "A", "A1", "A10", "A2", "B", "甲1", "甲乙"})
            store->conn->exec("INSERT INTO ctm (ctmno) VALUES (?)", {std::string(code)});
    }
    std::vector<std::string> within(const char* from, const char* to, Bound bound)
    {
        db::Connection& c = *store->conn;
        const reports::SqlCondition r = reports::keyRange(
            c.dialect(), "ctmno", 10, QString::fromUtf8(from), QString::fromUtf8(to), bound);
        std::string where = "1 = 1";
        std::vector<db::Value> params;
        reports::andWhere(where, params, r);
        std::vector<std::string> out;
        auto cur = c.query("SELECT ctmno FROM ctm WHERE " + where + " ORDER BY " +
                               c.dialect().machineOrder("ctmno"),
                           params);
        while (cur->next())
            out.push_back("[" + db::asText(cur->value(0)) + "]");
        return out;
    }
    std::unique_ptr<TestStore> store;
};

TEST_P(KeyRange, Table)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* from;
        const char* to;
        Bound bound;
        V codes;
    };
    const V all{"[]", "[A]", "[A1]", "[A10]", "[A2]", "[B]", "[甲1]", "[甲乙]"};
    const Case cases[] = {
        // A trimmed to-value admits the codes that begin with it; A1 never admits A2.
        {"A1", "A1", Bound::Trimmed, {"[A1]", "[A10]"}},
        {"A1 ", " A2", Bound::Trimmed, {"[A1]", "[A10]", "[A2]"}},
        // Empty bounds leave their side open; the blank code is below any from-value.
        {"", "", Bound::Trimmed, all},
        {"", "A1", Bound::Trimmed, {"[]", "[A]", "[A1]", "[A10]"}},
        {"A", "", Bound::Trimmed, {"[A]", "[A1]", "[A10]", "[A2]", "[B]", "[甲1]", "[甲乙]"}},
        {"A10", "B", Bound::Trimmed, {"[A10]", "[A2]", "[B]"}},
        // A prefix of Chinese characters.
        {"甲", "甲", Bound::Trimmed, {"[甲1]", "[甲乙]"}},
        // Padded bounds compare whole: an empty to-value admits the blank code alone.
        {"A1", "A1", Bound::Padded, {"[A1]"}},
        {"", "", Bound::Padded, {"[]"}},
        {"A", "A2", Bound::Padded, {"[A]", "[A1]", "[A10]", "[A2]"}},
        // The padded to-value A1 stops at A1 itself, where the trimmed one takes A10.
        {"", "A1", Bound::Padded, {"[]", "[A]", "[A1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        EXPECT_EQ(within(c.from, c.to, c.bound), c.codes);
    }
}

MEMBERPOS_BOTH_ENGINES(KeyRange);

} // namespace
