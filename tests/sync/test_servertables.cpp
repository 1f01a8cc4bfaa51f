// The forms that local values take on their way to the central server: dates as
// 'yyyymmdd', whether stored as 'YYYY-MM-DD' or typed some other way, and padded texts,
// blank ones among them, filled to their width.
#include "sync/servertables.h"

#include <gtest/gtest.h>

using namespace memberpos;

namespace {

TEST(ServerValues, DatesGoAsYyyymmddAndNoDateAsEmpty)
{
    const struct {
        const char* local;
        const char* server;
    } cases[] = {
        {"2024-02-29", "20240229"},
        {"0999-12-31", "09991231"},
        {"9999-12-31", "99991231"},
        {"2023-02-29", ""}, // no such day
        {"2024-04-31", ""},
        {"2024-13-01", ""},
        {"2024-00-10", ""},
        {"0000-01-01", ""}, // no year 0
        {"2024-03-0x", ""},
        {"2024-3-05", ""},
        {"20240305", ""},
        {"", ""},
        {"          ", ""},
        {" 2024-03-05 ", "20240305"},
        {"2024-03-05 10:20:30", "20240305"},
        {"2024/03/05", "20240305"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sync::yyyymmdd(c.local), QString::fromLatin1(c.server)) << c.local;
}

TEST(ServerValues, PaddedTextsFillTheirWidthBlankOrNot)
{
    sync::ServerTable t;
    t.name = "t";
    const auto padded = [&](int width, const db::Value& v) {
        sync::ServerColumn c;
        c.name = "c";
        c.form = sync::ValueForm::Padded;
        c.width = width;
        return sync::serverValue(t, c, v).toString();
    };
    const struct {
        int width;
        db::Value local;
        QString server;
    } cases[] = {
        {4, db::Value{std::string()}, QStringLiteral("    ")},
        {4, db::Value{}, QStringLiteral("    ")},
        {4, db::Value{std::string("   ")}, QStringLiteral("    ")},
        {4, db::Value{std::string("      ")}, QStringLiteral("    ")},
        {4, db::Value{std::string("M1  ")}, QStringLiteral("M1  ")},
        {4, db::Value{std::string(" M1")}, QStringLiteral(" M1 ")},
        {4, db::Value{std::string("會員")}, QStringLiteral("會員  ")},
        {2, db::Value{std::string("M1234 ")}, QStringLiteral("M1234")},
        {300, db::Value{std::string()}, QString(300, u' ')},
        {300, db::Value{std::string("A")}, QStringLiteral("A") + QString(299, u' ')},
        {0, db::Value{std::string("AB  ")}, QStringLiteral("AB")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padded(c.width, c.local), c.server) << c.width << " " << db::asText(c.local);
}

} // namespace
