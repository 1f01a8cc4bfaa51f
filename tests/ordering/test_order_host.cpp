// The ordering screen's own order: its totals boxes, the quantity key on the current line,
// 結束 saving the header and the lines together, 放棄 leaving the stored order as it was,
// a save that fails keeping the screen's buffers, and a table's order. On both engines.
#include "core/msgbox.h"
#include "database/databases.h"
#include "database/definitions.h"
#include "database/library_databases.h"
#include "framework/detailgrid.h"
#include "framework/inputfields.h"
#include "framework/registered_factory.h"
#include "framework/stextbox.h"
#include "input/keypad.h"
#include "maintenance/maintenance_runs.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/tsorder.h"
#include "platform/db/locks.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

class OrderHostTest : public ::testing::TestWithParam<db::Engine>, protected test::FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "ordh");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        registerOrderingForms();
        input::registerKeypads();
        // The keypads are one form class: they go by the keypad's own name.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            auto* k = qobject_cast<input::Idnoadd*>(&f);
            const QString name = k ? input::keypadName(k->member()) : f.formName();
            opened << name;
            const auto it = drivers.find(name);
            if (it == drivers.end())
                return;
            auto drive = it->second;
            QTimer::singleShot(0, &f, [drive, &f] { drive(f); });
        });
        store->conn->exec("INSERT INTO toutp (tradeno, deskno, taxrate, imaxno, bmaxno) "
                          "VALUES ('T001', 'A01', 5, 3, 2)");
        store->conn->exec(
            "INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, pkno, "
            "bpkno, okind) VALUES ('T001', 1, 'Rice', 2, 60, 1, 1, ''), "
            "('T001', 2, '-Soup', 1, 0, 2, 1, '附'), ('T001', 3, 'Less', 1, -10, 3, 2, '折')");
    }
    void TearDown() override
    {
        stopDrivingForms();
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    std::unique_ptr<Tsorder> open(const QVariantList& args)
    {
        std::unique_ptr<Tsorder> f(qobject_cast<Tsorder*>(
            framework::registeredFactory(QStringLiteral("tsorder"))(nullptr, args)));
        f->show();
        return f;
    }
    static QString box(const Tsorder& f, const char* name)
    {
        if (auto* b = f.findChild<framework::Stextbox*>(QString::fromLatin1(name)))
            return b->text();
        return f.findChild<framework::Getkey*>(QString::fromLatin1(name))->text();
    }
    static void tapLine(Tsorder& f, int row)
    {
        auto* grid = f.xbrowse1->grid();
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The quantity keypad answers by its keys.
    void keypad(const QStringList& keys)
    {
        drivers[QStringLiteral("qtyadd")] = [keys](framework::Stdforms& k) {
            for (const QString& name : keys)
                test::click(k.findChild<QAbstractButton*>(name));
        };
    }
    QVariant stored(const std::string& sql)
    {
        auto v = store->conn->scalar(sql);
        if (!v)
            return {};
        if (const auto* t = std::get_if<std::string>(&*v))
            return QString::fromStdString(*t);
        return db::asDecimal(*v).toDouble();
    }

    std::unique_ptr<test::TestStore> store;
    core::ScopedScriptedMessages messages;
};

// The boxes count every line, leave the part and the discount line out of the quantity,
// and sum the discount lines apart; the keypad changes the tapped line only.
TEST_P(OrderHostTest, TheQuantityKeyChangesTheCurrentLineAndTheTotals)
{
    auto f = open({QStringLiteral("T001")});
    EXPECT_EQ(box(*f, "stextbox8"), QStringLiteral("3"));
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("2"));
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("110"));
    EXPECT_EQ(box(*f, "stextbox4"), QStringLiteral("-10"));
    EXPECT_EQ(box(*f, "stextbox3"), QStringLiteral("110"));

    keypad({QStringLiteral("key3"), QStringLiteral("keyOk")});
    tapLine(*f, 0);
    test::click(f->shape7);
    EXPECT_EQ(opened, QStringList{QStringLiteral("qtyadd")});
    EXPECT_EQ(f->lines().valueAt(0, f->lines().fieldIndex("tradeqty")), db::Value{db::Decimal(3)});
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("3"));
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("170"));
    EXPECT_EQ(box(*f, "stextbox10"), QStringLiteral("3"));

    // 取消 leaves the line as it is.
    keypad({QStringLiteral("key9"), QStringLiteral("keyCancel")});
    test::click(f->shape7);
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("170"));
    EXPECT_TRUE(messages->empty());
}

// 結束 stores the changed lines with the header; 放棄 stores nothing.
TEST_P(OrderHostTest, CloseSavesAndDiscardLeavesTheStoredOrder)
{
    for (const bool save : {false, true}) {
        keypad({QStringLiteral("key4"), QStringLiteral("keyOk")});
        auto f = open({QStringLiteral("T001")});
        tapLine(*f, 0);
        test::click(f->shape7);
        f->header().setValue("imaxno", db::Value{std::int64_t{7}});
        test::click(save ? f->closeButton : f->abandonButton);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(
            stored("SELECT tradeqty FROM topitem WHERE tradeno = 'T001' AND pkno = 1").toDouble(),
            save ? 4.0 : 2.0)
            << save;
        EXPECT_EQ(stored("SELECT imaxno FROM toutp WHERE tradeno = 'T001'").toInt(), save ? 7 : 3)
            << save;
    }
    EXPECT_TRUE(messages->empty());
}

// A save that fails (the line was taken away by another workstation meanwhile) names the
// reason, keeps the screen open with its buffers, and changes nothing stored.
TEST_P(OrderHostTest, AFailedSaveKeepsTheScreenAndItsBuffers)
{
    keypad({QStringLiteral("key5"), QStringLiteral("keyOk")});
    auto f = open({QStringLiteral("T001")});
    tapLine(*f, 0);
    test::click(f->shape7);
    f->header().setValue("imaxno", db::Value{std::int64_t{9}});
    auto other = store->open();
    ensureTsDatabase(*other);
    other->exec("DELETE FROM topitem WHERE tradeno = 'T001' AND pkno = 1");
    test::click(f->closeButton);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().text.startsWith(QStringLiteral("點餐資料無法儲存")));
    EXPECT_EQ(stored("SELECT imaxno FROM toutp WHERE tradeno = 'T001'").toInt(), 3);
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("290"));
    test::click(f->abandonButton);
    EXPECT_FALSE(f->isVisible());
}

// A table's order: the table's open one, or a new one for it that 結束 numbers and stores
// with the table and its time; the quantity key without a line says so.
TEST_P(OrderHostTest, ATablesOrderAndTheQuantityKeyWithoutALine)
{
    auto f = open(Tsorder::tableArgs({QStringLiteral("A01"), QStringLiteral("12:30"),
                                      QStringLiteral("1F"), QStringLiteral("amy"), false}));
    EXPECT_EQ(f->header().text("tradeno"), "T001");
    EXPECT_EQ(f->table().areano, QStringLiteral("1F"));
    test::click(f->abandonButton);

    // Seating a table asks its guests first.
    keypad({QStringLiteral("key2"), QStringLiteral("keyOk")});
    auto g = open(Tsorder::tableArgs(
        {QStringLiteral("B07"), QStringLiteral("18:05"), QStringLiteral("2F"), {}, true}));
    EXPECT_EQ(opened, QStringList{QStringLiteral("qtyadd")});
    opened.clear();
    drivers.clear();
    EXPECT_EQ(g->lines().rowCount(), 0);
    test::click(g->shape7);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("請先點選一筆點餐明細"));
    EXPECT_TRUE(opened.isEmpty());
    test::click(g->closeButton);
    EXPECT_EQ(stored("SELECT tradetime FROM toutp WHERE deskno = 'B07'").toString(),
              QStringLiteral("18:05"));
    // Its number is the counter's next.
    EXPECT_EQ(stored("SELECT tradeno FROM toutp WHERE deskno = 'B07'").toString(),
              QStringLiteral("0000000001"));
    EXPECT_EQ(g->header().text("tradeno"), "0000000001");
    EXPECT_EQ(stored("SELECT count(*) FROM toutp").toInt(), 2);
}

// The ordering database in the store's upkeep: the maintenance runs list every table of it
// after the four, and reindex and pack it keeping its rows (the order counter's among them).
class OrderingUpkeepTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
    }
};

class StatusTexts final : public db::StatusSink {
public:
    void displayStatus(const std::string& text) override { all += text + '|'; }
    std::string all;
};

TEST_P(OrderingUpkeepTest, TheMaintenanceRunsKeepTheOrderingDatabase)
{
    registerOrderingForms();
    registerOrderingForms(); // registered once, however often the screens are
    const auto lists = maintenance::maintenanceRunLists();
    int listed = 0;
    for (const auto& list : lists)
        if (list.database == "ts") {
            ++listed;
            EXPECT_EQ(list.tables.size(), tsDatabase().tables.size());
            EXPECT_NE(std::find(list.tables.begin(), list.tables.end(), "TSSEQNO"),
                      list.tables.end());
        }
    EXPECT_EQ(listed, 1);

    core::ScopedScriptedMessages messages;
    test::TestStore shop(GetParam(), "ordm");
    shop.copiesBeside = {"bak_"};
    shop.startWith([](db::Connection& c) { database::ensureDatabases(c); });
    db::locksFor(*shop.conn);
    ensureTsDatabase(*shop.conn);
    shop.conn->exec("INSERT INTO toutp (tradeno, deskno) VALUES ('0000000007', 'A1')");
    shop.conn->exec("UPDATE tsseqno SET lastno = 7");
    StatusTexts status;
    {
        maintenance::MaintenanceRunner runner(*shop.conn, db::locksFor(*shop.conn), status,
                                              shop.work.path());
        EXPECT_EQ(runner.maintain(QString()), maintenance::RunOutcome::Completed);
    }
    EXPECT_NE(status.all.find("TOUTP"), std::string::npos) << status.all;
    EXPECT_NE(status.all.find("TSSEQNO"), std::string::npos) << status.all;
    EXPECT_EQ(shop.conn->scalar("SELECT count(*) FROM toutp"), db::Value{std::int64_t{1}});
    EXPECT_EQ(shop.conn->scalar("SELECT lastno FROM tsseqno"), db::Value{std::int64_t{7}});
    db::releaseLocksFor(*shop.conn);
    if (GetParam() == db::Engine::Postgres)
        for (const char* schema : {"ts", "bak_ts"})
            shop.conn->exec("DROP SCHEMA IF EXISTS \"" + shop.config.schemaPrefix + schema +
                            "\" CASCADE");
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Postgres ? "Postgres" : "Sqlite";
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderHostTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, OrderingUpkeepTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), engineName);

} // namespace
