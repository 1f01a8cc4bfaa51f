// Building a database from its definition, and the structure update that rebuilds it
// and pours the old rows back by field name; on both engines.
#include "platform/db/creation.h"
#include "platform/db/sqlite_engine.h"
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace memberpos;
using db::Decimal;
using db::Value;
using Kind = db::DbError::Kind;

namespace {

// Creation starts from an open store without any tables; each test builds its database itself, so
// that the building can be watched as well.
class Creation : public test::StoreTest {
protected:
    std::int64_t count(const std::string& table)
    {
        return db::asInt(*conn->scalar("SELECT count(*) FROM " + table));
    }

    // The rows are chosen for changedSample: the name of G2 has 12 bytes, which fits C(20) but not
    // C(10), and T1 holds G1 on two lines, which opitempk allows but a candidate tag on goodno
    // does not.
    void fillSample()
    {
        conn->exec("INSERT INTO goods (goodno, goodname, price, qty, note) VALUES "
                   "('G1', '王小明', 12.5, 3, 'n1'), ('G2', 'ABCDEFGHIJKL', 7.25, 4, 'n2'), "
                   "('G3', 'x', 1.255, 5, 'n3')");
        conn->exec("INSERT INTO opitem (tradeno, pkno, goodno) VALUES ('T1', 1, 'G1'), "
                   "('T1', 2, 'G1'), ('T2', 1, 'G2')");
    }

    // The sample with goods changed: `note` dropped, `unit` new, `goodname` C(10),
    // `price` N(8,1); opitem gets a candidate tag on goodno that its old rows break.
    static db::DatabaseDef changedSample()
    {
        db::DatabaseDef def = test::sampleDatabase();
        db::TableDef& goods = def.tables[0];
        // The order changes too: `unit` now stands where `goodname` was. Pouring back by position
        // would put names into `unit`, so only a match by field name gives the expected rows.
        goods.fields = {{"goodno", db::FieldType::Char, 10, 0},
                        {"unit", db::FieldType::Char, 4, 0},
                        {"goodname", db::FieldType::Char, 10, 0},
                        {"price", db::FieldType::Numeric, 8, 1},
                        {"qty", db::FieldType::Integer, 0, 0}};
        db::TableDef& opitem = def.tables[1];
        opitem.tags.push_back({"opitemg", {{"goodno"}}, true, false});
        return def;
    }

    // Shared by both structure update tests, so a rebuild from the live tables and one from a
    // backup must give the same result. It expects the rows of fillSample and the definition of
    // changedSample.
    void expectChangedRows(const db::StructureUpdateResult& r)
    {
        // Three goods less G2 leave 2 rows, and three bill lines less the second one with G1 leave
        // 2 as well. A row that doesn't fit is left out and reported, and the rest still go in.
        EXPECT_EQ(r.rowsPoured.at("goods"), 2);
        EXPECT_EQ(r.rowsPoured.at("opitem"), 2);
        ASSERT_EQ(r.problems.size(), 2u);
        // The 12-byte name does not fit C(10); the second line of G1 breaks the new tag.
        EXPECT_EQ(r.problems[0].table, "goods");
        // Rows are counted from 1, and G2 was the second one inserted.
        EXPECT_EQ(r.problems[0].row, 2);
        EXPECT_EQ(r.problems[0].field, "goodname");
        EXPECT_EQ(r.problems[1].table, "opitem");
        // A broken tag concerns the whole row, so the check looks for the tag's name in the reason
        // instead of a field.
        EXPECT_NE(r.problems[1].reason.find("opitemg"), std::string::npos);

        auto c = conn->query("SELECT * FROM goods ORDER BY goodno");
        ASSERT_TRUE(c->next());
        // column() answers -1 for a name the cursor doesn't have, which shows that the dropped
        // field is really gone.
        EXPECT_EQ(c->column("note"), -1);
        // A field without an old counterpart gets the empty value of its type, not a null.
        EXPECT_EQ(c->value("unit"), Value{std::string{}});
        EXPECT_EQ(db::asText(c->value("goodname")), "王小明");
        EXPECT_EQ(db::asDecimal(c->value("price")), *Decimal::parse("12.5"));
        EXPECT_EQ(db::asInt(c->value("qty")), 3);
        ASSERT_TRUE(c->next());
        // G3 comes straight after G1, so G2 was dropped whole and not stored with a shortened
        // name.
        EXPECT_EQ(db::asText(c->value("goodno")), "G3");
        EXPECT_EQ(db::asDecimal(c->value("price")), *Decimal::parse("1.3")); // rounded
        EXPECT_FALSE(c->next());
        // The new candidate tag holds.
        EXPECT_THROW(
            conn->exec("INSERT INTO opitem (tradeno, pkno, goodno) VALUES ('T9', 1, 'G2')"),
            db::DbError);
    }
};

TEST_P(Creation, ShowsTheStatusTextsInOrder)
{
    db::StatusLog log;
    db::createDatabase(*conn, test::sampleDatabase(), log);
    // The whole list is compared, so a missing, extra or reordered text fails. Tables come before
    // views, each in the order of the definition, with names in capitals.
    EXPECT_EQ(log.texts,
              (std::vector<std::string>{"Creating database...", "Creating table GOODS...",
                                        "Creating table OPITEM...", "Creating view GOODS_SV...",
                                        "Creating view OPITEM_UV...", "Finished."}));
    // View names are found in either case, and the definition keeps its own lower-case spelling.
    ASSERT_NE(conn->view("GOODS_SV"), nullptr);
    EXPECT_EQ(conn->view("goods_sv")->baseTable, "goods");
    EXPECT_EQ(conn->databaseOf("goods"), "st");
}

TEST_P(Creation, OverAnExistingDatabaseEveryTableIsEmptyAndOtherTablesStay)
{
    db::createDatabase(*conn, test::sampleDatabase());
    fillSample();
    // This table is not part of the definition. Creating the database again must empty the defined
    // tables without clearing out everything else in st.
    conn->exec("CREATE TABLE " + conn->dialect().qualifiedName("st", "keepme") +
               " (a integer NOT NULL DEFAULT 0)");
    conn->exec("INSERT INTO keepme (a) VALUES (1)");

    db::createDatabase(*conn, test::sampleDatabase());
    EXPECT_EQ(count("goods"), 0);
    EXPECT_EQ(count("opitem"), 0);
    EXPECT_EQ(count("keepme"), 1);

    // A second connection (another process) sees the same empty tables.
    auto other = openAgain();
    EXPECT_EQ(db::asInt(*other->scalar("SELECT count(*) FROM goods")), 0);
}

TEST_P(Creation, ABadViewIsRefusedAndLeavesTheDatabaseAsItWas)
{
    db::createDatabase(*conn, test::sampleDatabase());
    fillSample();
    struct Case {
        const char* what;
        // Each lambda captures nothing, so it converts to a plain function pointer; it damages one
        // part of an otherwise good view.
        void (*spoil)(db::ViewDef&);
        Kind kind;
    };
    const std::vector<Case> cases{
        {"base table", [](db::ViewDef& v) { v.baseTable = "nosuch"; }, Kind::NotFound},
        {"filter field", [](db::ViewDef& v) { v.filterField = "nosuch"; }, Kind::NotFound},
        {"order field",
         [](db::ViewDef& v) {
             v.order = {"goodno", "nosuch"};
         },
         Kind::NotFound},
        {"key field",
         [](db::ViewDef& v) {
             v.sendUpdates = true;
             v.keyFields = {"nosuch"};
         },
         Kind::NotFound},
        {"condition field",
         [](db::ViewDef& v) {
             v.moreFixed.push_back({"nosuch", "=", "1"});
         },
         Kind::NotFound},
        {"header view",
         [](db::ViewDef& v) {
             v.filter = db::ViewFilter::EqualsParent;
             v.parentView = "nosuch_v";
             v.parentField = "goodno";
         },
         Kind::NotFound},
        {"updates without key",
         [](db::ViewDef& v) {
             // Here every named field exists, but updates could not find their row without a key,
             // hence another kind of error than NotFound.
             v.sendUpdates = true;
             v.keyFields.clear();
         },
         Kind::Other},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh definition for each case keeps the damage of one case out of the next. views[0]
        // is goods_sv, the name the message must contain.
        db::DatabaseDef def = test::sampleDatabase();
        k.spoil(def.views[0]);
        db::StatusLog log;
        try {
            db::createDatabase(*conn, def, log);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(static_cast<int>(e.kind()), static_cast<int>(k.kind)) << e.what();
            EXPECT_NE(std::string(e.what()).find("goods_sv"), std::string::npos) << e.what();
        }
        // The log stops at the view's own text, so the refusal comes after the steps for both
        // tables. The three goods must be there all the same.
        EXPECT_EQ(log.texts.back(), "Creating view GOODS_SV...");
        EXPECT_EQ(count("goods"), 3);
    }
}

TEST_P(Creation, StructureUpdatePoursRowsBackByFieldName)
{
    db::createDatabase(*conn, test::sampleDatabase());
    fillSample();
    db::StatusLog log;
    // The empty third argument names no backup, so the rows come from the live tables that are
    // being rebuilt.
    const auto result = db::structureUpdate(*conn, {changedSample()}, {}, log);
    expectChangedRows(result);
    EXPECT_EQ(log.texts.front(), "Creating database...");
    EXPECT_EQ(log.texts.back(), "Finished.");
    // No helper table may stay behind, and the connection must come back with no transaction open.
    EXPECT_FALSE(conn->tableExists("mp_old_goods"));
    EXPECT_EQ(conn->transactionDepth(), 0);
}

TEST_P(Creation, StructureUpdateFromABackupCopy)
{
    db::createDatabase(*conn, test::sampleDatabase());
    fillSample();
    db::PourBackSource source;
    source.kind = db::PourBackSource::Kind::Backup;
    std::unique_ptr<db::Connection> backupStore;
    db::StoreConfig backupConfig = config;
    if (GetParam() == db::Engine::Sqlite) {
        // The copy of the data folder taken before the rebuild.
        conn.reset();
        const QString data = QString::fromStdString(db::effectiveDataDir(config));
        const QString bak = work.file("bak");
        QDir().mkpath(bak);
        for (const QString& f : QDir(data).entryList({"*.db"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(data + "/" + f, bak + "/" + f));
        conn = db::openStore(config);
        source.backupDataDir = bak.toStdString();
        // The live tables are emptied first: the rows must come from the copy.
        conn->registerDatabase(test::sampleDatabase());
        conn->exec("DELETE FROM goods");
    } else {
        // The longer prefix gives the backup a store of its own on the same server, apart from the
        // live tables.
        backupConfig.schemaPrefix = config.schemaPrefix + "bak_";
        backupStore = db::openStore(backupConfig);
        db::createDatabase(*backupStore, test::sampleDatabase());
        // fillSample writes through conn, so the backup connection takes its place for that one
        // call and the second swap puts the live one back.
        std::swap(conn, backupStore);
        fillSample();
        std::swap(conn, backupStore);
        // With the live goods emptied, the two rows expected there can only come from the backup.
        conn->exec("DELETE FROM goods");
        source.backupSchemaPrefix = backupConfig.schemaPrefix;
    }
    expectChangedRows(db::structureUpdate(*conn, {changedSample()}, source));
    if (backupStore) {
        // TearDown drops only the store of config, so this extra one is dropped here, after its
        // connection has been closed.
        backupStore.reset();
        db::dropPostgresStore(backupConfig);
    }
}

TEST_P(Creation, PackAndReindexKeepTheRows)
{
    db::createDatabase(*conn, test::sampleDatabase());
    fillSample();
    // The delete gives pack a removed row to deal with; G1 and G3 must remain.
    conn->exec("DELETE FROM goods WHERE goodno = 'G2'");
    db::pack(*conn, "st");
    db::reindex(*conn, "st");
    EXPECT_EQ(count("goods"), 2);
    // After the rebuild of the indexes the candidate tag must still refuse a second G1.
    EXPECT_THROW(conn->exec("INSERT INTO goods (goodno) VALUES ('G1')"), db::DbError);
    // pack must refuse to run inside an open transaction. The rollback that follows also needs the
    // transaction to be still open after the refusal, since rollback without one throws.
    conn->begin();
    EXPECT_THROW(db::pack(*conn, "st"), db::DbError);
    conn->rollback();
}

TEST_P(Creation, TheLocalWorkDatabaseIsRegisteredOnDemand)
{
    db::DatabaseDef sys;
    sys.name = "sys";
    db::TableDef log;
    log.name = "syskvlog";
    log.fields = {{"logdate", db::FieldType::Date, 0, 0}, {"note", db::FieldType::Char, 40, 0}};
    sys.tables = {log};
    db::createDatabase(*conn, sys);
    // logdate is left out and takes its empty value, so the insert passes although no field may
    // hold a null.
    conn->exec("INSERT INTO syskvlog (note) VALUES ('start')");
    EXPECT_EQ(count("syskvlog"), 1);
    EXPECT_EQ(conn->databaseOf("syskvlog"), "sys");
    // On the embedded store the database is a file of its own, named after the definition and
    // lying in the work folder. The shared store has no such file to look for.
    if (GetParam() == db::Engine::Sqlite) {
        EXPECT_TRUE(QFile::exists(work.file("sys.db")));
    }
}

MEMBERPOS_BOTH_ENGINES(Creation);

} // namespace
