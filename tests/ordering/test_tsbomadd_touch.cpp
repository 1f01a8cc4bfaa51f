// The choice pickers opened by an item touch on the ordering screen and driven through
// their buttons, on both engines: what the confirmed choice writes into the order line,
// and that a cancelled picker adds nothing.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "input/keypad.h"
#include "ordering/buttons.h"
#include "ordering/gmenubtno.h"
#include "ordering/gmenubtns.h"
#include "ordering/helpers.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/tsbomadd.h"
#include "ordering/tsorder.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/store.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

// The fixture seeds one menu holding a dish with sizes and tastes and a set meal, opens the
// ordering screen on order T1 and lets a test drive the picker. Touching an item opens a Tsbomadd;
// the open observer logs its name and queues drive, so the test's steps run before touchItem
// returns and the assertions after it see the finished order lines.
class PickerTouchTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "pkt");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        registerOrderingForms();
        registerTsbomadd();
        input::registerKeypads();
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened << f.formName();
            // Other forms are logged but not driven. The zero timer runs the steps from the event
            // loop instead of inside the observer call, and passing p as its context drops the
            // call if the picker is destroyed first.
            if (auto* p = qobject_cast<Tsbomadd*>(&f))
                QTimer::singleShot(0, p, [this, p] {
                    // Calling an empty std::function throws, so a test that sets no drive skips
                    // this step.
                    if (drive)
                        drive(*p);
                    // A picker that drive left open is rejected here, so the touch that opened it
                    // can return instead of waiting for a user.
                    if (p->isVisible())
                        p->reject();
                });
        });
        exec("INSERT INTO toutp (tradeno, imaxno, bmaxno) VALUES ('T1', 0, 0)");
        exec("INSERT INTO tsmenu (tsmno, tsmname) VALUES ('A', 'Lunch')");
        exec("INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('A', 1, 'Rice', 1)");
        // Noodles: two sizes and two taste groups of its own.
        exec("INSERT INTO tsmmg (tsmno, kpkno, pkno, goodname2, line_no, listprice, sizeqty, "
             "tstqty) VALUES ('A', 1, 7, 'Noodles', 1, 90, 2, 2)");
        // gpkno 7 ties both sizes to the Noodles row, whose pkno is 7. Key 2 is Large, the value
        // later expected in smemo.
        exec("INSERT INTO tsmmgs (tsmno, kpkno, gpkno, pkno, sizename, listprice, line_no) "
             "VALUES ('A', 1, 7, 1, 'Small', 100, 1), ('A', 1, 7, 2, 'Large', 120, 2)");
        exec("INSERT INTO tsmmgt (tsmno, kpkno, gpkno, gtstno, line_no) VALUES "
             "('A', 1, 7, 'HOT', 1), ('A', 1, 7, 'ICE', 2)");
        exec("INSERT INTO tstst (gtstno, gtstname) VALUES ('HOT', 'Heat'), ('ICE', 'Ice')");
        // A non-zero addprice ends up in the line's text: Fiery with 15 becomes "Fiery(+15)".
        exec("INSERT INTO tststm (gtstno, pkno, tstname, addprice, line_no) VALUES "
             "('HOT', 1, 'Mild', 0, 1), ('HOT', 2, 'Fiery', 15, 2), ('ICE', 1, 'No ice', 5, 1)");
        // Set: two parts to choose from two groups.
        exec("INSERT INTO tsmmg (tsmno, kpkno, pkno, goodname2, line_no, listprice, pakmark, "
             "pakqty) VALUES ('A', 1, 8, 'Set', 2, 150, 1, 2)");
        exec("INSERT INTO tsmmgp (tsmno, kpkno, gpkno, gtstno, pkname, line_no) VALUES "
             "('A', 1, 8, 'MAIN', 'Main', 1), ('A', 1, 8, 'DRINK', 'Drink', 2)");
        exec("INSERT INTO tststg (gtstno, addmark, taddpri) VALUES ('MAIN', 0, 0), "
             "('DRINK', 0, 0)");
        // One part per group, so choice 1 means Pork under MAIN and Tea under DRINK. Pork's 10 is
        // printed as "(+10)", Tea's 0 is not printed.
        exec("INSERT INTO tststgi (gtstno, pkno, pkgoodname, goodno, addprice, line_no) VALUES "
             "('MAIN', 1, 'Pork', 'P1', 10, 1), ('DRINK', 1, 'Tea', 'T1', 0, 1)");
    }
    void TearDown() override
    {
        // The observer captured this fixture; left in place it would be called with a dead pointer
        // by a form opened later.
        framework::setOpenObserver({});
        // store is null when SetUp stopped before creating it, since TearDown still runs then. The
        // schema has to go while the connection exists, hence before the reset.
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }
    void exec(const char* sql) { store->conn->exec(sql); }

    std::unique_ptr<Tsorder> open()
    {
        std::unique_ptr<Tsorder> f(qobject_cast<Tsorder*>(framework::registeredFactory(
            QStringLiteral("tsorder"))(nullptr, {QStringLiteral("T1")})));
        f->show();
        // Menu A is the one menu seeded, so it sits on button 0; touching it fills the item
        // buttons that touchItem searches.
        test::click(f->buttons(Grid::Menu)[0]->shape1());
        return f;
    }
    static void touchItem(Tsorder& f, const QString& name)
    {
        for (Ordbtn* b : f.buttons(Grid::Item))
            if (b->isVisible() && b->caption() == name) {
                test::click(b->shape1());
                return;
            }
        // This failure does not stop the test; the caller's next checks still run.
        ADD_FAILURE() << "no button " << name.toStdString();
    }
    static QString cell(Tsorder& f, int row, const char* field)
    {
        return QString::fromStdString(
            db::asText(f.lines().valueAt(row, f.lines().fieldIndex(field))));
    }
    // n counts from 1: n = 2 clicks index 1. It must lie between 1 and the number of buttons, as
    // the index is not checked.
    static void choose(Tsbomadd& p, PickGrid g, int n)
    {
        test::click(p.choices(g)[static_cast<std::size_t>(n - 1)]->shape());
    }
    static void group(Tsbomadd& p, PickGrid g, int n)
    {
        test::click(p.groups(g)[static_cast<std::size_t>(n - 1)]->shape());
    }

    std::unique_ptr<test::TestStore> store;
    core::ScopedScriptedMessages messages;
    std::function<void(Tsbomadd&)> drive;
    QStringList opened;
};

TEST_P(PickerTouchTest, AConfirmedSizeAndTastesGoIntoTheLine)
{
    drive = [](Tsbomadd& p) {
        choose(p, PickGrid::Sizes, 2);
        choose(p, PickGrid::TasteDetails, 2); // Fiery
        group(p, PickGrid::TasteGroups, 2);
        choose(p, PickGrid::TasteDetails, 1); // No ice
        test::click(p.okButton);
    };
    auto f = open();
    touchItem(*f, QStringLiteral("Noodles"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsbomadd1")});
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(cell(*f, 0, "smemo"), QStringLiteral("         2"));
    EXPECT_EQ(cell(*f, 0, "sizerem"), QStringLiteral("Large"));
    // The two entries follow each other in group order with nothing between them.
    EXPECT_EQ(cell(*f, 0, "omemo"),
              tasteMemoEntry(QStringLiteral("HOT"), 2) + tasteMemoEntry(QStringLiteral("ICE"), 1));
    EXPECT_EQ(cell(*f, 0, "orem"), QStringLiteral("Fiery(+15),No ice(+5)"));
    // The full remark is the size, a slash, then the same taste text as in orem.
    EXPECT_EQ(cell(*f, 0, "rem"), QStringLiteral("Large/Fiery(+15),No ice(+5)"));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_P(PickerTouchTest, ACancelledPickerAddsNothing)
{
    drive = [](Tsbomadd& p) {
        // A size is picked first, so the cancel has a real choice to throw away.
        choose(p, PickGrid::Sizes, 1);
        test::click(p.cancelButton);
    };
    auto f = open();
    touchItem(*f, QStringLiteral("Noodles"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsbomadd1")});
    EXPECT_EQ(f->lines().rowCount(), 0);
}

TEST_P(PickerTouchTest, AConfirmedSetMealGivesItsParts)
{
    drive = [](Tsbomadd& p) {
        choose(p, PickGrid::MealItems, 1); // Pork
        group(p, PickGrid::MealGroups, 2);
        choose(p, PickGrid::MealItems, 1); // Tea
        test::click(p.okButton);
    };
    auto f = open();
    touchItem(*f, QStringLiteral("Set"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tsbomadd2")});
    // One row for the set itself, then one for each of the two chosen parts.
    ASSERT_EQ(f->lines().rowCount(), 3);
    EXPECT_EQ(cell(*f, 0, "pmemo"), setMealMemoEntry(QStringLiteral("MAIN"), 1, 1) +
                                        setMealMemoEntry(QStringLiteral("DRINK"), 1, 1));
    EXPECT_EQ(cell(*f, 0, "pgrem"), QStringLiteral("Pork(+10),Tea"));
    EXPECT_EQ(cell(*f, 1, "goodname2"), QStringLiteral("-Pork"));
    // A part's row holds just the key of its own selection, while the set's row above holds the
    // joined entries of both groups.
    EXPECT_EQ(cell(*f, 1, "pmemo"), selectionKey(QStringLiteral("MAIN"), 1));
    EXPECT_EQ(cell(*f, 2, "goodname2"), QStringLiteral("-Tea"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PickerTouchTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
