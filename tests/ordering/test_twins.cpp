// The ordering database and its server twins come from one definition: every table of
// `ts` but the local-only ones has a twin of the same columns under its prefixed name;
// the order counter's twin is made with its one row.
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"

#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

TEST(OrderingTwins, NamesPrefixesAndTheLocalOnlyTables)
{
    const struct {
        const char* local;
        const char* twin;
    } cases[] = {
        {"tsmenu", "ts_tsmenu"},    {"tststgi", "ts_tststgi"}, {"psusermark", "ts_usermark"},
        {"tstable2", "ts_tstable"}, {"tstable", "st_tstable"}, {"tsarea", "st_tsarea"},
        {"toutp", "st_toutp"},      {"holitem", "sa_holitem"}, {"goods", "st_goods"},
        {"flavor", nullptr},        {"promo", nullptr},        {"topitem", "st_topitem"},
        {"tsseqno", "st_tsseqno"},
    };
    for (const auto& c : cases) {
        const auto twin = twinName(c.local);
        EXPECT_EQ(twin.has_value(), c.twin != nullptr) << c.local;
        if (twin && c.twin) {
            EXPECT_EQ(*twin, c.twin);
        }
    }
}

TEST(OrderingTwins, TheTwinCarriesTheLocalColumnsInTheServersTypes)
{
    const db::TableDef* menu = nullptr;
    const db::TableDef* tables = nullptr;
    for (const db::TableDef& t : tsDatabase().tables) {
        if (t.name == "tsmenu")
            menu = &t;
        if (t.name == "tstable")
            tables = &t;
    }
    ASSERT_TRUE(menu && tables);
    const QStringList sqlServer = twinDdl(*menu, odbc::ServerKind::SqlServer);
    ASSERT_EQ(sqlServer.size(), 2);
    EXPECT_TRUE(
        sqlServer[0].startsWith(QStringLiteral("CREATE TABLE ts_tsmenu (tsmno nvarchar(10), ")));
    EXPECT_TRUE(sqlServer[0].contains(QStringLiteral("tsmfont nvarchar(60)")));
    EXPECT_EQ(sqlServer[1], QStringLiteral("CREATE INDEX ts_tsmenu_key ON ts_tsmenu (tsmno)"));
    const QStringList older = twinDdl(*menu, odbc::ServerKind::PostgreSql, {"tsmfont"});
    EXPECT_FALSE(older[0].contains(QStringLiteral("tsmfont")));
    EXPECT_TRUE(older[0].contains(QStringLiteral("tsmno varchar(10)")));
    // The first layout's checkout lock lives on the server alone; dates travel as yyyymmdd.
    EXPECT_TRUE(
        twinDdl(*tables, odbc::ServerKind::SqlServer)[0].contains(QStringLiteral("paylock int")));
    for (const db::TableDef& t : tsDatabase().tables) {
        if (t.name == "tsseqno") {
            const QStringList counter = twinDdl(t, odbc::ServerKind::PostgreSql);
            EXPECT_EQ(counter.value(1),
                      QStringLiteral("CREATE UNIQUE INDEX st_tsseqno_key ON st_tsseqno (seqkey)"));
            EXPECT_EQ(counter.value(2),
                      QStringLiteral("INSERT INTO st_tsseqno (seqkey, lastno) VALUES (1, 0)"));
        }
        if (t.name == "holitem") {
            EXPECT_TRUE(twinDdl(t, odbc::ServerKind::SqlServer)[0].contains(
                QStringLiteral("holdate char(8)")));
        }
    }
}
