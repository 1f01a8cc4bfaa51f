// The front-counter and devices pages of the general settings write whole blocks of the
// settings strings: every position of those blocks must belong to exactly one catalogued
// setting, or OK would write a position no control holds.
#include "core/settings_catalogue.h"
#include "sale/settings_positions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

using namespace memberpos::core;

namespace {

TEST(CataloguePages, FrontCounterAndDevicesBlocksAreCoveredOnceWithoutGap)
{
    const struct {
        char set;
        int from;
        int to;
    } blocks[] = {{'M', 333, 338}, {'M', 345, 348}, {'2', 205, 299},
                  {'3', 90, 98},   {'3', 203, 203}, {'4', 1, 321}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(std::string(1, b.set) + "/" + std::to_string(b.from) + "-" +
                     std::to_string(b.to));
        std::map<int, std::string_view> owner;
        for (const auto& e : settingsCatalogue()) {
            // The login's picture name reads positions of set 4 that these pages own.
            if (e.at.set != b.set || e.name == "login_side_picture")
                continue;
            for (int p = e.at.pos; p < e.at.pos + e.at.len; ++p) {
                if (p < b.from || p > b.to)
                    continue;
                EXPECT_TRUE(owner.emplace(p, e.name).second)
                    << p << " held by " << owner[p] << " and " << e.name;
            }
            // A setting of the block lies wholly inside it.
            if (e.at.pos <= b.to && e.at.pos + e.at.len - 1 >= b.from) {
                EXPECT_GE(e.at.pos, b.from) << e.name;
                EXPECT_LE(e.at.pos + e.at.len - 1, b.to) << e.name;
            }
        }
        for (int p = b.from; p <= b.to; ++p)
            EXPECT_TRUE(owner.count(p)) << "no setting at " << p;
    }
    EXPECT_EQ(marks::inv2_probe_code.pos, 5);
    EXPECT_EQ(marks::inv2_probe_code.len, 2);
    EXPECT_EQ(marks::label_printer.pos + marks::label_printer.len - 1, 321);
}

} // namespace
