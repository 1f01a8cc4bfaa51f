/*
 * Turns query rows into tab-separated chart text, a heading line and then one line per row in
 * query order, and compares the whole string.
 */
#include "core/chartdata.h"

#include "platform/db/connection.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace memberpos::core;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(Charts, ChartDataFromTheRowsInOrder)
{
    memberpos::test::TempWorkdir dir;
    memberpos::db::StoreConfig config;
    config.workDir = dir.stdPath();
    config.dataDir = dir.stdPath() + "/data";
    QDir().mkpath(QString::fromStdString(config.dataDir));
    auto store = memberpos::db::openStore(config);
    auto rows = store->query("SELECT '一月' AS month, 1234.5 AS sales, 10 AS qty, 7 AS other "
                             "UNION ALL SELECT '二月', -2.5, 0, 8 "
                             "UNION ALL SELECT '三月', 99.4, 3, 9");
    // With a count of 2, the third listed field stays out. Halves round away from zero: 1234.5
    // gives 1235 and -2.5 gives -3.
    const QString data = gengraphData(*rows, 2, u8("月份"), QStringLiteral("month"),
                                      QStringLiteral("sales, qty,other"));
    EXPECT_EQ(data, u8(" \t月份\r\n"
                       "一月\t1235\t10\r\n"
                       "二月\t-3\t0\r\n"
                       "三月\t99\t3\r\n"));
}
