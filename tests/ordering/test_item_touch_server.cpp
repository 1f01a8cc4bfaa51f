// The item touch on the central server's twins through psqlODBC: the same order line as
// on the store, and a failure at each statement of the touch leaving the order as it was
// (the keys a touch took after it had begun to write stay taken).
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/inputfields.h"
#include "framework/registered_factory.h"
#include "ordering/buttons.h"
#include "ordering/gmenubtns.h"
#include "ordering/helpers.h"
#include "ordering/look.h"
#include "ordering/ordering_marks.h"
#include "ordering/picker_context.h"
#include "ordering/promotions.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "ordering/tsbomadd.h"
#include "ordering/tsorder.h"
#include "platform/odbc/link.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

namespace om = ordering::marks;

// Pins the ordering code's time to 30 December 2026, 12:00, a Wednesday. The promotion window, the
// weekday flag and the holiday row used below are all chosen to fit this instant, so moving it
// means moving them too.
class FixedClock : public OrderClock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 30), QTime(12, 0)); }
};

// Joins two databases: a local SQLite store holding the order T1, and a PostgreSQL server holding
// the twins, reached through the link kept in the globals. SetUp builds the store, server, form
// registry and link; the twins exist only after a test calls seed().
class ItemTouchServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        store = std::make_unique<test::TestStore>(db::Engine::Sqlite, "its");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        server = std::make_unique<test::CloudServer>();
        registerOrderingForms();
        setOrderClock(&clock);
        registerTsbomadd();
        // The set-meal picker: its first item chosen, then what the case does before 確定.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            // The zero timer defers the clicks until the form's event loop runs, since the
            // observer fires while the form is still opening. Passing the form as context drops
            // the call if the form is destroyed first.
            QTimer::singleShot(0, &f, [this, &f] {
                auto* p = qobject_cast<Tsbomadd*>(&f);
                if (!p) {
                    // A form that is not the picker is accepted at once, so that it cannot hold up
                    // the test waiting for a user.
                    f.accept();
                    return;
                }
                test::click(p->choices(PickGrid::MealItems)[0]->shape());
                if (beforeConfirm)
                    beforeConfirm();
                test::click(p->okButton);
            });
        });
        ASSERT_TRUE(
            writeOrderingSettings(store->work.path(), {{QStringLiteral("psqlquery"), true}}));
        core::globals()._xconnectionid = odbc::openLink(server->params());
        store->conn->exec("INSERT INTO toutp (tradeno) VALUES ('T1')");
    }
    // GoogleTest runs this even when SetUp stopped early, hence the check before closing the link.
    // The observer captures this fixture and the clock is one of its members, so both
    // registrations must be cleared before the fixture is destroyed.
    void TearDown() override
    {
        framework::setOpenObserver({});
        setOrderClock(nullptr);
        if (core::globals()._xconnectionid)
            odbc::closeLink(*core::globals()._xconnectionid);
        core::globals()._xconnectionid.reset();
        store.reset();
    }

    // Every twin afresh, with a menu of a plain dish and a set meal.
    void seed()
    {
        // Dropped with IF EXISTS because a previous case may already have removed one of them.
        // These two are created by the server helper, so the loop below skips goods and ctm.
        for (const char* t : {"st_goods", "st_ctm"})
            server->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(t)));
        server->createTables({"st_goods", "st_ctm"});
        for (const db::TableDef& t : tsDatabase().tables) {
            const auto twin = twinName(t.name);
            // A table without a twin name has nothing on the server to rebuild.
            if (!twin || t.name == "goods" || t.name == "ctm")
                continue;
            server->exec(
                QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromStdString(*twin)));
            for (const QString& sql : twinDdl(t, odbc::ServerKind::PostgreSql))
                server->exec(sql);
        }
        // Keys are padded with blanks to a fixed width, 10 characters for the menu and 20 for
        // goods and set parts, and every row that refers to one uses the same padded form.
        const QString a = QStringLiteral("A").leftJustified(10);
        server->exec(QStringLiteral("INSERT INTO ts_tsmenu (tsmno, tsmname) VALUES (?, 'Lunch')"),
                     {a});
        server->exec(QStringLiteral("INSERT INTO ts_tsmmk (tsmno, pkno, mkdname, line_no) "
                                    "VALUES (?, 1, 'Rice', 1)"),
                     {a});
        // Tea is listed here at 30 while its st_goods row says 35, so a line priced 35 shows which
        // of the two was used. Set has no goods number; its pkno 2 leads through gpkno 2 in
        // ts_tsmmgp to part list G, whose one choice is Egg.
        server->exec(
            QStringLiteral("INSERT INTO ts_tsmmg (tsmno, kpkno, pkno, goodname2, line_no, "
                           "listprice, goodno, pakmark, pakqty) VALUES "
                           "(?, 1, 1, 'Tea', 1, 30, ?, 0, 0), (?, 1, 2, 'Set', 2, 99, '', 1, 1)"),
            {a, QStringLiteral("G1").leftJustified(20), a});
        server->exec(QStringLiteral("INSERT INTO ts_tsmmgp (tsmno, kpkno, gpkno, gtstno, line_no) "
                                    "VALUES (?, 1, 2, ?, 1)"),
                     {a, QStringLiteral("G").leftJustified(20)});
        server->exec(QStringLiteral("INSERT INTO ts_tststgi (gtstno, pkno, pkgoodname, line_no) "
                                    "VALUES (?, 1, 'Egg', 1)"),
                     {QStringLiteral("G").leftJustified(20)});
        server->exec(
            QStringLiteral("INSERT INTO st_goods (goodno, listprice, cost) VALUES (?, 35, 10)"),
            {QStringLiteral("G1").leftJustified(20)});
        // The row targets Tea (gpkno 1) and covers the fixed date and hour, but sets only day8 and
        // no weekday. As seeded it therefore leaves Tea at 35 on the fixed Wednesday, despite its
        // promprice of 0.
        server->exec(QStringLiteral("INSERT INTO ts_promotion1 (tsmno, gpkno, begdate, enddate, "
                                    "endhour, promprice, day8) VALUES (?, 1, '20260101', "
                                    "'20261231', 23, 0, 1)"),
                     {a});
    }

    // The form has to be shown, because touch() looks for visible buttons and a Qt child is not
    // visible until its parents are. Clicking the first menu button then brings up that menu's
    // items.
    std::unique_ptr<Tsorder> open()
    {
        std::unique_ptr<Tsorder> f(qobject_cast<Tsorder*>(framework::registeredFactory(
            QStringLiteral("tsorder"))(nullptr, {QStringLiteral("T1")})));
        f->show();
        test::click(f->buttons(Grid::Menu)[0]->shape1());
        return f;
    }
    // Clicks the first visible item button with this caption. A missing button is recorded as a
    // non-fatal failure, so the caller runs on and its later row counts may fail as well.
    static void touch(Tsorder& f, const char* name)
    {
        for (Ordbtn* b : f.buttons(Grid::Item))
            if (b->isVisible() && b->caption() == QString::fromLatin1(name)) {
                test::click(b->shape1());
                return;
            }
        ADD_FAILURE() << "no button " << name;
    }

    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<test::CloudServer> server;
    core::ScopedScriptedMessages messages;
    FixedClock clock;
    // Run by the open observer between choosing the first part and confirming the picker; empty
    // means nothing happens there.
    std::function<void()> beforeConfirm;
};

TEST_F(ItemTouchServerTest, AFailureAtEachStatementLeavesTheOrderAsItWas)
{
    core::setMark(om::member_line_discount, QStringLiteral("1"));
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    const struct {
        const char* dropped;
        const char* button;
        const char* message;
        // Added to the header's imaxno as it stood after the first, successful touch. A failure on
        // ts_tsmmg expects the counter unchanged, one on st_ctm expects it one higher although no
        // line was added.
        int keysTaken; // by the failing touch
    } cases[] = {
        {"ts_tsmmg", "Tea", "通道無法建立,請重新進入系統", 0},
        {"ts_tsmmk", "Tea", "通道無法建立,請重新進入系統", 0},
        {"st_goods", "Tea", "無法建立通道,請重新進入系統", 0},
        {"ts_tststgi", "Set", "無法建立通道,請重新進入系統", 0},
        {"st_ctm", "Tea", "無法建立通道,請重新進入系統", 1},
        {"ts_promotion1", "Tea", "無法建立通道,請重新進入系統", 1},
        {"sa_holitem", "Tea", "無法建立通道,請重新進入系統", 1},
        {"ts_promotion3", "Tea", nullptr, 1}, // switched off: never read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        // Each case destroys a table, so the twins are rebuilt before the next one.
        seed();
        auto f = open();
        touch(*f, "Tea"); // a line the failure must leave alone
        ASSERT_EQ(f->lines().rowCount(), 1);
        EXPECT_EQ(db::asDecimal(f->lines().valueAt(0, f->lines().fieldIndex("saleprice"))),
                  db::Decimal(35)); // the goods' list price
        const std::size_t before = messages->shown().size();
        const auto keys = db::asInt(f->header().value("imaxno"));
        // The set meal's parts table goes once the picker has read it.
        const auto drop = [this, &c] {
            server->exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(c.dropped)));
        };
        // Cleared so that a drop left by an earlier case cannot run in a later picker.
        beforeConfirm = {};
        if (std::string(c.dropped) == "ts_tststgi")
            beforeConfirm = drop;
        else
            drop();
        touch(*f, c.button);
        if (c.message) {
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(f->lines().rowCount(), 1);
            // The field still shows the single Tea line's 35, so the failed touch must leave the
            // displayed figure alone as well as the rows.
            EXPECT_EQ(f->findChild<framework::Getkey*>(QStringLiteral("getkey6"))->text(),
                      QStringLiteral("35"));
        } else {
            EXPECT_EQ(messages->shown().size(), before);
            EXPECT_EQ(f->lines().rowCount(), 2);
        }
        EXPECT_EQ(db::asInt(f->header().value("imaxno")), keys + c.keysTaken);
        // Every case opens the same order T1, so this one is abandoned before the next begins.
        test::click(f->abandonButton);
    }
}

} // namespace

namespace {

// The twins keep their days as YYYYMMDD: a promotion in its window there prices the line,
// a holiday of today from sa_holitem stops one marked so.
TEST_F(ItemTouchServerTest, PromotionsReadTheServersDays)
{
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    seed();
    // Only the price and the Wednesday flag change; day8 stays 1 from seed(), which the holiday
    // step below relies on.
    server->exec(QStringLiteral("UPDATE ts_promotion1 SET promprice = 20, day3 = 1")); // Wednesdays
    auto f = open();
    touch(*f, "Tea");
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(db::asDecimal(f->lines().valueAt(0, f->lines().fieldIndex("saleprice"))),
              db::Decimal(20));
    // The date equals the fixed clock's day. With day8 set, the promotion no longer applies, so
    // the second Tea costs 35 where the first cost 20. The form stays open between the touches, so
    // the holiday must be read at the touch itself.
    server->exec(QStringLiteral("INSERT INTO sa_holitem (holdate) VALUES ('20261230')"));
    touch(*f, "Tea");
    ASSERT_EQ(f->lines().rowCount(), 2);
    EXPECT_EQ(db::asDecimal(f->lines().valueAt(1, f->lines().fieldIndex("saleprice"))),
              db::Decimal(35));
    EXPECT_TRUE(messages->empty());
    test::click(f->abandonButton);
}

} // namespace
