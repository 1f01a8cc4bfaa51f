// The choice pickers driven through their buttons over seeded sizes, tastes and set meals:
// on the embedded store, on the shared store and on the central server's twins through
// psqlODBC, each with the same results.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keypad.h"
#include "ordering/gmenubtno.h"
#include "ordering/gmenubtns.h"
#include "ordering/helpers.h"
#include "ordering/look.h"
#include "ordering/messages.h"
#include "ordering/ordering_marks.h"
#include "ordering/pointbtns.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "ordering/tsbomadd.h"
#include "platform/odbc/link.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

// Sqlite and Postgres pick the engine of the local store that the picker reads. Server keeps a
// Sqlite store for the table definitions and puts the rows in the twins, so there the picker must
// go over the link to find them.
enum class Path { Sqlite, Postgres, Server };

// googletest puts this text into the test's name, so it must be unique within the suite and hold
// only letters, digits or underscores. The last branch takes whatever is neither Sqlite nor
// Postgres; a new Path value needs its own branch or it would share the name Server.
std::string pathName(const ::testing::TestParamInfo<Path>& info)
{
    return info.param == Path::Sqlite     ? "Sqlite"
           : info.param == Path::Postgres ? "Postgres"
                                          : "Server";
}

// The QVariant lets one braced list mix text, whole numbers and prices written as text. row()
// converts each value by the column's declared type, not by the type it was written in.
struct Cell {
    const char* column;
    QVariant value;
};

// Expected memos are put together with the selectionKey that the ordering code declares, so the
// tests don't repeat its layout. A key is 30 characters long: with its comma a taste entry takes
// 31.
QString key(const char* group, int pkno)
{
    return selectionKey(QString::fromLatin1(group), pkno);
}

// The usual course of a test: seed rows with the helpers, fill settings, call open(), touch
// buttons, then read ctx, the boxes and the messages. The picker works on ctx through a pointer,
// so a test sees each choice at once. Rows for the first page must be seeded before open().
class PickerTest : public ::testing::TestWithParam<Path> {
protected:
    // The checks for an outside database come first, before anything is made. The store must be
    // started and the ts tables ensured before the twins, and the forms registered before open()
    // looks one up by name.
    void SetUp() override
    {
        if (GetParam() == Path::Postgres)
            MEMBERPOS_REQUIRE_PG();
        if (GetParam() == Path::Server)
            MEMBERPOS_REQUIRE_ODBC();
        // Only Path::Postgres gets a Postgres store. The Server path also falls to Sqlite here, as
        // its Postgres side is the separate CloudServer.
        store = std::make_unique<test::TestStore>(
            GetParam() == Path::Postgres ? db::Engine::Postgres : db::Engine::Sqlite, "pik");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        if (onServer()) {
            server = std::make_unique<test::CloudServer>();
            // Tables without a twin name are passed over, so row() on the server path can only
            // seed tables that have one.
            for (const db::TableDef& t : tsDatabase().tables)
                if (twinName(t.name))
                    for (const QString& sql : twinDdl(t, odbc::ServerKind::PostgreSql, {}))
                        server->exec(sql);
            // This goes into the map and not to disk: open() writes it out with whatever the test
            // adds.
            settings[QStringLiteral("psqlquery")] = true;
        }
        input::registerKeypads();
        registerTsbomadd();
        // Marks are set globally and the size test ends with this one at "!", so each test starts
        // again from "0", which its NT$ faces depend on.
        core::setMark(marks::currency_label_on, QStringLiteral("0"));
    }
    // googletest runs this even when SetUp stopped early, so both the link and the store are
    // tested before use.
    void TearDown() override
    {
        // The observer set by keypadAnswers holds this fixture's pointer. It must go before the
        // fixture does, or a later form would call into a dead object.
        framework::setOpenObserver({});
        // The link is closed through the global's value, so closing comes before the reset that
        // drops it. After the reset the next test's open() makes a new link to its own server.
        if (core::globals()._xconnectionid)
            odbc::closeLink(*core::globals()._xconnectionid);
        core::globals()._xconnectionid.reset();
        // Dropping the schema needs the live connection, so it comes before store.reset().
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    bool onServer() const { return GetParam() == Path::Server; }

    // One row where the path reads it: the local table, or its twin with its codes filled.
    void row(const std::string& table, const std::vector<Cell>& cells)
    {
        const db::TableDef* def = store->conn->table(table);
        // An ASSERT in a helper leaves only the helper: the failure is recorded and the test goes
        // on without the row. Later mismatches may then be mere consequences of this one.
        ASSERT_NE(def, nullptr) << table;
        QStringList names, marks;
        std::vector<db::Value> local;
        QVariantList remote;
        for (const Cell& c : cells) {
            // names, marks and the two value lists grow together, one entry per cell, because the
            // values are bound by position to the question marks.
            names << QString::fromLatin1(c.column);
            marks << QStringLiteral("?");
            const db::FieldDef* f = nullptr;
            for (const auto& field : def->fields)
                if (field.name == c.column)
                    f = &field;
            ASSERT_NE(f, nullptr) << c.column;
            // The server copy is filled with blanks to the column's width: "HOT" in a column of 5
            // becomes "HOT" and two blanks. The local copy stays as written. The picker must give
            // the same results from both, so its key comparisons have to cope with the filling.
            if (f->type == db::FieldType::Char) {
                local.emplace_back(c.value.toString().toStdString());
                remote << (f->width <= 20 ? c.value.toString().leftJustified(f->width, u' ')
                                          : c.value.toString());
            } else if (f->type == db::FieldType::Numeric) {
                // The parse result is dereferenced straight away, so a price must be written as
                // number text such as "2.75". The local table gets the exact decimal, the server a
                // double.
                local.emplace_back(*db::Decimal::parse(c.value.toString().toStdString()));
                remote << c.value.toDouble();
            } else {
                // Each type other than Char and Numeric is bound as a whole number. The explicit
                // std::int64_t fixes which kind of db::Value is built, as qlonglong may be a
                // different type of the same size.
                local.emplace_back(std::int64_t{c.value.toLongLong()});
                remote << c.value.toLongLong();
            }
        }
        // Only table and column names are pasted into the statement; the values are bound.
        // twinName is dereferenced, so the table must have a twin.
        if (onServer())
            server->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(QString::fromStdString(*twinName(table)), names.join(u','),
                                  marks.join(u',')),
                         remote);
        else
            store->conn->exec("INSERT INTO " + table + " (" + names.join(u',').toStdString() +
                                  ") VALUES (" + marks.join(u',').toStdString() + ")",
                              local);
    }

    // The item A/1/7 and its lists.
    void size(int pkno, const char* name, const char* price, int line)
    {
        // The price is passed as text and turned into a number by row(). line_no is given apart
        // from pkno, so a test can order sizes differently from their numbers.
        row("tsmmgs", {{"tsmno", "A"},
                       {"kpkno", 1},
                       {"gpkno", 7},
                       {"pkno", pkno},
                       {"sizename", name},
                       {"listprice", price},
                       {"line_no", line}});
    }
    void tasteGroup(const char* code, const char* name, int line)
    {
        // A taste group needs two rows: this one ties the code to the item A/1/7, the next gives
        // the code its name. The tastes hang on the code alone.
        row("tsmmgt",
            {{"tsmno", "A"}, {"kpkno", 1}, {"gpkno", 7}, {"gtstno", code}, {"line_no", line}});
        row("tstst", {{"gtstno", code}, {"gtstname", name}});
    }
    // pkno also serves as line_no, so tastes list in the order of their numbers. The defaults make
    // a plain taste: no added price, no single choice, no limit, no style of its own.
    void taste(const char* group, int pkno, const char* name, const char* add = "0", int one = 0,
               int most = 0, long long back = 0, const char* font = "", long long fore = 0)
    {
        row("tststm", {{"gtstno", group},
                       {"pkno", pkno},
                       {"tstname", name},
                       {"addprice", add},
                       {"line_no", pkno},
                       {"oneflag", one},
                       {"maxflag", most},
                       {"bbackcolor", back},
                       {"gfontname", font},
                       {"gfontcolor", fore}});
    }
    void mealGroup(const char* code, const char* name, int line, int addmark = 0,
                   const char* taddpri = "0")
    {
        // Unlike a taste group, a set-meal group has its name in the row that ties it to the item.
        // Its second row holds the price rules instead.
        row("tsmmgp", {{"tsmno", "A"},
                       {"kpkno", 1},
                       {"gpkno", 7},
                       {"gtstno", code},
                       {"pkname", name},
                       {"line_no", line}});
        row("tststg", {{"gtstno", code}, {"addmark", addmark}, {"taddpri", taddpri}});
    }
    // qtyflag 1 makes a touch ask for a quantity on the keypad. With the default 0 the item is
    // ticked at once, so a test needs no keypad answers.
    void mealItem(const char* group, int pkno, const char* name, const char* add = "0",
                  int qtyflag = 0, int one = 0, int most = 0)
    {
        row("tststgi", {{"gtstno", group},
                        {"pkno", pkno},
                        {"pkgoodname", name},
                        {"addprice", add},
                        {"line_no", pkno},
                        {"qtyflag", qtyflag},
                        {"oneflag", one},
                        {"maxflag", most}});
    }

    // The picker as an item touch opens it, by its name, on the context.
    std::unique_ptr<Tsbomadd> open(const char* name)
    {
        // The link is opened on first use and kept, so a test that opens several pickers runs them
        // over one link.
        if (onServer() && !core::globals()._xconnectionid)
            core::globals()._xconnectionid = odbc::openLink(server->params());
        // The settings are written anew at each open, so a change to the map between two opens
        // reaches the second picker.
        EXPECT_TRUE(writeOrderingSettings(store->work.path(), settings));
        const auto factory = framework::registeredFactory(QString::fromLatin1(name));
        EXPECT_TRUE(factory);
        // No parent is passed, which leaves the unique_ptr as the only owner. 1, 7 and "A" are the
        // kpkno, gpkno and tsmno the helpers seed under; the closing "0" is the taste source, the
        // item's own groups.
        std::unique_ptr<Tsbomadd> f(qobject_cast<Tsbomadd*>(
            factory(nullptr, {QVariant::fromValue(&ctx), 113, 447, 1, 7, QStringLiteral("A"), 1,
                              QStringLiteral("0")})));
        // EXPECT and not ASSERT, which can't be used in a function that returns a value. Hence the
        // separate test before show().
        EXPECT_NE(f, nullptr);
        if (f)
            f->show();
        return f;
    }

    // Buttons without a row are hidden but stay in the grid's list, so only visible ones count as
    // shown.
    static QStringList captions(const Tsbomadd& f, PickGrid g)
    {
        QStringList out;
        // Group buttons and choice buttons are different classes held in different lists, so each
        // kind needs its own loop.
        if (g == PickGrid::TasteGroups || g == PickGrid::MealGroups) {
            for (const Gmenubtno* b : f.groups(g))
                if (b->isVisible())
                    out << b->caption();
        } else {
            for (const Gmenubtns* b : f.choices(g))
                if (b->isVisible())
                    out << b->caption();
        }
        return out;
    }
    static QStringList ticked(const Tsbomadd& f, PickGrid g)
    {
        QStringList out;
        for (const Gmenubtns* b : f.choices(g))
            if (b->isVisible() && b->chkbox1()->isChecked())
                out << b->caption();
        return out;
    }
    // n counts slots on the page shown, from 1, and is not the row's pkno: with two tastes a page,
    // slot 1 on page 2 is taste 3.
    static Gmenubtns* choice(const Tsbomadd& f, PickGrid g, int n)
    {
        return f.choices(g)[static_cast<std::size_t>(n - 1)];
    }
    static void touch(const Tsbomadd& f, PickGrid g, int n)
    {
        test::click(choice(f, g, n)->shape());
    }
    static void group(const Tsbomadd& f, PickGrid g, int n)
    {
        test::click(f.groups(g)[static_cast<std::size_t>(n - 1)]->shape());
    }
    // The click is sent whatever page is shown; the walk test relies on this to press next on the
    // last page.
    static void next(const Tsbomadd& f, PickGrid g) { test::click(f.pager(g)->nextbtn()); }
    static void back(const Tsbomadd& f, PickGrid g) { test::click(f.pager(g)->backbtn()); }

    // The quantity keypad answers with these keys.
    void keypadAnswers(const QStringList& keys)
    {
        // The answers stay in force until the next call replaces them. keys is captured by value
        // because the observer outlives the caller's list.
        framework::setOpenObserver([keys, this](framework::Stdforms& f) {
            keypads << f.formName();
            // The clicks are queued for the event loop and not made inside the observer, so the
            // keypad can finish opening first. With the form as context object, Qt drops them if
            // the form is destroyed before they run.
            QTimer::singleShot(0, &f, [&f, keys] {
                for (const QString& k : keys)
                    test::click(f.findChild<QAbstractButton*>(k));
            });
        });
    }

    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<test::CloudServer> server;
    // Changes take effect at the next open(), not in a picker already showing.
    std::map<QString, QVariant> settings;
    // Messages are collected here in place of dialogs. The count runs on through a test, so a
    // second refusal is checked as size 2.
    core::ScopedScriptedMessages messages;
    // Pickers are handed this object's address. They are locals of the test body and so are gone
    // before it is.
    PickerContext ctx;
    // Names of the forms opened while an observer is set, in order; this shows that a touch did
    // bring up the keypad.
    QStringList keypads;
};

// Sizes: one ticked at a time, its name and price in the boxes; the ticked one touched
// again unticks it and empties the choice. The price face by the currency settings.
TEST_P(PickerTest, ASizeTogglesAndItsPriceShows)
{
    size(1, "Small", "100", 1);
    size(2, "Large", "120", 2);
    auto f = open("tsbomadd1");
    ASSERT_EQ(captions(*f, PickGrid::Sizes), (QStringList{"Small", "Large"}));
    // The button's face carries the currency, while the box checked below holds the bare number
    // 120.
    EXPECT_EQ(choice(*f, PickGrid::Sizes, 2)->gprice()->text(), QStringLiteral("NT$120"));
    touch(*f, PickGrid::Sizes, 1);
    // The second touch moves the tick, so one size at most is chosen: the memo then holds 2 alone.
    touch(*f, PickGrid::Sizes, 2);
    EXPECT_EQ(ticked(*f, PickGrid::Sizes), QStringList{"Large"});
    // The size's number stands right-aligned in ten characters: nine blanks and the 2.
    EXPECT_EQ(ctx.lcSmemo, QStringLiteral("         2"));
    EXPECT_EQ(ctx.lcSmemon, QStringLiteral("Large"));
    EXPECT_EQ(f->stextbox1->text(), QStringLiteral("Large"));
    EXPECT_EQ(f->stextbox3->text(), QStringLiteral("120"));
    EXPECT_EQ(ctx.lnSizeprice, text::Decimal(120));
    touch(*f, PickGrid::Sizes, 2);
    EXPECT_TRUE(ticked(*f, PickGrid::Sizes).isEmpty());
    EXPECT_TRUE(ctx.lcSmemo.isEmpty());
    EXPECT_TRUE(ctx.lcSmemon.isEmpty());
    EXPECT_EQ(f->stextbox3->text(), QStringLiteral("0"));
    EXPECT_EQ(ctx.lnSizeprice, text::Decimal());

    // 確定 hands the choice on.
    touch(*f, PickGrid::Sizes, 1);
    // Small is touched first, as the touch before had emptied the choice. lRet is what tells the
    // caller that the choice was confirmed.
    test::click(f->okButton);
    EXPECT_TRUE(ctx.lRet);
    EXPECT_EQ(ctx.lcSmemon, QStringLiteral("Small"));

    // "0" gives NT$ and leaves the label out. "!" takes the label with its blanks trimmed: "US "
    // and 120 give US$120. A price of 0 leaves the face empty, with no currency standing alone.
    const struct {
        const char* on;
        const char* label;
        const char* price;
        const char* face;
    } cases[] = {
        {"0", "   ", "120", "NT$120"}, {"!", "US ", "120", "US$120"}, {"!", "US ", "0", ""}};
    for (const auto& c : cases) {
        core::setMark(marks::currency_label_on, QString::fromLatin1(c.on));
        core::setMark(marks::currency_label, QString::fromLatin1(c.label));
        Gmenubtns* b = choice(*f, PickGrid::Sizes, 1);
        b->pprice = *text::Decimal::parse(c.price);
        // The marks and pprice are set behind the button's back, so it has to be told to work its
        // face out again.
        b->refreshFace();
        EXPECT_EQ(b->gprice()->text(), QString::fromLatin1(c.face)) << c.on << c.price;
    }
}

// The taste rules: one of a group on the page shown, the most of a group, the added
// prices, the choices of other groups carried along.
TEST_P(PickerTest, TasteRulesAndTexts)
{
    settings[QStringLiteral("pmtotbtnoi")] = 3; // two tastes a page
    tasteGroup("HOT", "Heat", 1);
    tasteGroup("ICE", "Ice", 2);
    taste("HOT", 1, "Mild", "0", 1);
    taste("HOT", 2, "Medium", "0", 1);
    taste("HOT", 3, "Fiery", "0", 1);
    taste("ICE", 1, "No ice", "15");
    taste("ICE", 2, "Less ice", "2.75");
    auto f = open("tsbomadd1");
    ASSERT_EQ(captions(*f, PickGrid::TasteGroups), (QStringList{"Heat", "Ice"}));
    ASSERT_EQ(captions(*f, PickGrid::TasteDetails), (QStringList{"Mild", "Medium"}));

    // Single choice unticks only the page shown: Fiery (page 2) stays in the memo.
    next(*f, PickGrid::TasteDetails);
    touch(*f, PickGrid::TasteDetails, 1); // Fiery
    back(*f, PickGrid::TasteDetails);
    touch(*f, PickGrid::TasteDetails, 1); // Mild
    touch(*f, PickGrid::TasteDetails, 2); // Medium unticks Mild
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), QStringList{"Medium"});
    // The memo keeps the order of touching. Fiery went in first, Mild was added and then removed
    // when Medium took its place, which leaves Fiery, Medium.
    EXPECT_EQ(ctx.lcOmemo, u',' + key("HOT", 3) + u',' + key("HOT", 2));
    next(*f, PickGrid::TasteDetails);
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), QStringList{"Fiery"}); // ticked again on return

    // Added prices: +15 on the button, (+15) in the text; 2.75 shows (+3), sums 2.75.
    group(*f, PickGrid::TasteGroups, 2);
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), QStringList{}); // HOT's keys tick no ICE detail
    EXPECT_EQ(choice(*f, PickGrid::TasteDetails, 1)->gprice()->text(), QStringLiteral("+15"));
    touch(*f, PickGrid::TasteDetails, 2);
    // The text follows the lists' order and not the memo's: Medium comes before Fiery here though
    // the memo has them the other way round. Likewise No ice goes ahead of Less ice below, though
    // touched later.
    EXPECT_EQ(ctx.lcOmemon, QStringLiteral("Medium,Fiery,Less ice(+3)"));
    // Rounding is for the text only. Adding up the shown (+3) would overcharge by 0.25.
    EXPECT_EQ(ctx.lnOaddprice, *text::Decimal::parse("2.75"));
    EXPECT_EQ(f->stextbox4->text(), QStringLiteral("2.75"));
    touch(*f, PickGrid::TasteDetails, 1);
    EXPECT_EQ(ctx.lcOmemon, QStringLiteral("Medium,Fiery,No ice(+15),Less ice(+3)"));
    EXPECT_EQ(f->stextbox2->text(), ctx.lcOmemon);

    // Cancel leaves the item with the choice it came with.
    test::click(f->cancelButton);
    EXPECT_FALSE(ctx.lRet);
    // The choice is empty because it was empty when the picker opened; the set-meal pager test
    // cancels with a choice already there.
    EXPECT_TRUE(ctx.lcOmemo.isEmpty());
}

// A group's most: with two of the page ticked a third is refused with the message and
// nothing changes; unticking one is allowed.
TEST_P(PickerTest, TheMostOfAGroupRefusesAThird)
{
    tasteGroup("TOP", "Toppings", 1);
    // The limit of 2 stands on every taste row of the group, not on the group's own row.
    for (int i = 1; i <= 3; ++i)
        taste("TOP", i, i == 1 ? "Beans" : i == 2 ? "Jelly" : "Pearls", "0", 0, 2);
    auto f = open("tsbomadd1");
    touch(*f, PickGrid::TasteDetails, 1);
    touch(*f, PickGrid::TasteDetails, 2);
    const QString memo = ctx.lcOmemo;
    touch(*f, PickGrid::TasteDetails, 3);
    // ASSERT, since last() below needs a message to be there.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("最多只能選2項"));
    EXPECT_EQ(ctx.lcOmemo, memo);
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), (QStringList{"Beans", "Jelly"}));
    // Unticking Jelly brings the count from 2 to 1, so Pearls fits and the message count stays at
    // 1.
    touch(*f, PickGrid::TasteDetails, 2);
    touch(*f, PickGrid::TasteDetails, 3);
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), (QStringList{"Beans", "Pearls"}));
    EXPECT_EQ(messages->shown().size(), 1u);
}

// Set meals: the keypad's quantity, the group's add mark and its fixed added price, the
// same key in another group not ticked.
TEST_P(PickerTest, SetMealQuantitiesAndAddedPrices)
{
    // MAIN multiplies its added price by the quantity, SIDE does not, and DRINK has a fixed added
    // price. Chicken and Fries share key 1 and price 10, so a mix-up between groups would show.
    mealGroup("MAIN", "Main", 1, 1);
    mealGroup("SIDE", "Side", 2, 0);
    mealGroup("DRINK", "Drink", 3, 0, "50");
    mealItem("MAIN", 1, "Chicken", "10", 1);
    mealItem("SIDE", 1, "Fries", "10", 1);
    mealItem("DRINK", 1, "Tea");
    auto f = open("tsbomadd2");
    ASSERT_EQ(captions(*f, PickGrid::MealGroups), (QStringList{"Main", "Side", "Drink"}));
    ASSERT_EQ(captions(*f, PickGrid::MealItems), QStringList{"Chicken"});

    // The answers must be set before the touch, as the keypad opens and closes within it.
    keypadAnswers({QStringLiteral("key3"), QStringLiteral("keyOk")});
    touch(*f, PickGrid::MealItems, 1);
    EXPECT_EQ(keypads, QStringList{QStringLiteral("idnoadd")});
    EXPECT_EQ(choice(*f, PickGrid::MealItems, 1)->gnote()->text(), QStringLiteral("X3"));
    // A set-meal entry is the key followed by the quantity in five characters: four blanks and the
    // 3. With the comma that makes 36 characters.
    EXPECT_EQ(ctx.lcPmemo, u',' + key("MAIN", 1) + QStringLiteral("    3"));
    // addmark 1 on the touched group: 10 x 3.
    EXPECT_EQ(ctx.lcPmemon, QStringLiteral("Chicken(+30)"));
    EXPECT_EQ(ctx.lnPaddprice, text::Decimal(30));

    group(*f, PickGrid::MealGroups, 2);
    EXPECT_TRUE(ticked(*f, PickGrid::MealItems).isEmpty()); // MAIN's key 1 is not SIDE's
    // Cancelling the keypad does not cancel the choice: Fries is ticked with quantity 0, and the
    // note stays empty in place of X0.
    keypadAnswers({QStringLiteral("keyCancel")});           // quantity 0
    touch(*f, PickGrid::MealItems, 1);
    EXPECT_EQ(ticked(*f, PickGrid::MealItems), QStringList{"Fries"});
    EXPECT_TRUE(choice(*f, PickGrid::MealItems, 1)->gnote()->text().isEmpty());
    // addmark 0 on the touched group: every item at its plain added price.
    EXPECT_EQ(ctx.lcPmemon, QStringLiteral("Chicken(+10),Fries(+10)"));
    // 10 + 10, though Chicken still has quantity 3: the add mark of the group touched last decides
    // for all chosen items, not each item's own group.
    EXPECT_EQ(ctx.lnPaddprice, text::Decimal(20));

    group(*f, PickGrid::MealGroups, 1);
    EXPECT_EQ(ticked(*f, PickGrid::MealItems), QStringList{"Chicken"});
    // The quantity comes back from the memo's entry, since the slot showed another group's item in
    // between.
    EXPECT_EQ(choice(*f, PickGrid::MealItems, 1)->gnote()->text(), QStringLiteral("X3"));
    // The keypad takes no more digits than a memo quantity holds.
    touch(*f, PickGrid::MealItems, 1); // unticked
    // Six digits are typed but the memo has room for five, so the 6 is not taken and the entry
    // keeps its length. A longer one would shift every entry read after it.
    keypadAnswers({QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("key3"),
                   QStringLiteral("key4"), QStringLiteral("key5"), QStringLiteral("key6"),
                   QStringLiteral("keyOk")});
    touch(*f, PickGrid::MealItems, 1);
    EXPECT_EQ(choice(*f, PickGrid::MealItems, 1)->gnote()->text(), QStringLiteral("X12345"));
    EXPECT_TRUE(ctx.lcPmemo.contains(key("MAIN", 1) + QStringLiteral("12345")));
    touch(*f, PickGrid::MealItems, 1); // unticked
    keypadAnswers({QStringLiteral("key3"), QStringLiteral("keyOk")});
    touch(*f, PickGrid::MealItems, 1);

    // taddpri 50: the added price whatever is chosen, also with nothing chosen there.
    group(*f, PickGrid::MealGroups, 3);
    touch(*f, PickGrid::MealItems, 1);
    // The fixed 50 replaces the sum of the items' prices: Chicken and Fries would make 20. The
    // item texts checked at the end still show their own (+10).
    EXPECT_EQ(ctx.lnPaddprice, text::Decimal(50));
    touch(*f, PickGrid::MealItems, 1);
    EXPECT_EQ(ctx.lnPaddprice, text::Decimal(50));
    EXPECT_EQ(f->stextbox3->text(), QStringLiteral("50"));
    EXPECT_EQ(f->stextbox1->text(), QStringLiteral("Chicken(+10),Fries(+10)"));
}

// The pagers over 6-slot and 5-slot grids: n - 1 a page, back on page 1 and next on the
// last page read that page again; a ticked item shows ticked with its quantity anywhere.
TEST_P(PickerTest, PagersWalkTheirGrids)
{
    // Six slots give five rows a page, so six groups make 2 pages and twelve tastes make 3.
    settings[QStringLiteral("pmtotbtno")] = 6;
    settings[QStringLiteral("pmtotbtnoi")] = 6;
    const char* groups[] = {"G1", "G2", "G3", "G4", "G5", "G6"};
    for (int i = 0; i < 6; ++i)
        tasteGroup(groups[i], groups[i], i + 1);
    for (int i = 1; i <= 12; ++i)
        taste("G1", i, qPrintable(QStringLiteral("T%1").arg(i)));
    auto f = open("tsbomadd1");
    // Each step names the button pressed, the page number and the captions expected after it.
    // Steps two and four press against an end and must change nothing.
    const struct {
        bool forward;
        int page;
        QStringList shown;
    } walk[] = {{true, 2, {"G6"}},
                {true, 2, {"G6"}},
                {false, 1, {"G1", "G2", "G3", "G4", "G5"}},
                {false, 1, {"G1", "G2", "G3", "G4", "G5"}}};
    EXPECT_EQ(f->ptsmpageo, 2);
    EXPECT_TRUE(f->pager(PickGrid::TasteGroups)->isVisible());
    for (const auto& w : walk) {
        w.forward ? next(*f, PickGrid::TasteGroups) : back(*f, PickGrid::TasteGroups);
        EXPECT_EQ(captions(*f, PickGrid::TasteGroups), w.shown);
        EXPECT_EQ(f->ptsmpageon, w.page);
    }
    // Twelve tastes on six slots: 1-5, 6-10, 11-12; slot 6 never shows a row.
    EXPECT_EQ(f->ptsmpageoi, 3);
    next(*f, PickGrid::TasteDetails);
    next(*f, PickGrid::TasteDetails);
    EXPECT_EQ(captions(*f, PickGrid::TasteDetails), (QStringList{"T11", "T12"}));
    EXPECT_FALSE(choice(*f, PickGrid::TasteDetails, 6)->isVisible());
    // Another group shows its page 1 and counts from 1 again.
    group(*f, PickGrid::TasteGroups, 2);
    // The group before was on page 3. Without the reset, the new group would be read from a page
    // it may not have.
    EXPECT_EQ(f->ptsmpageoin, 1);
    EXPECT_TRUE(captions(*f, PickGrid::TasteDetails).isEmpty());
    // No rows means 0 pages, not 1, and the pager is hidden as well.
    EXPECT_EQ(f->ptsmpageoi, 0);
    EXPECT_FALSE(f->pager(PickGrid::TasteDetails)->isVisible());

    // A group of n - 1 tastes fills one page without the pager.
    for (int i = 1; i <= 5; ++i)
        taste("G3", i, qPrintable(QStringLiteral("U%1").arg(i)));
    // These tastes were added after the picker opened and still show, because a group touch reads
    // the rows afresh.
    group(*f, PickGrid::TasteGroups, 3);
    EXPECT_EQ(captions(*f, PickGrid::TasteDetails).size(), 5);
    // Five rows on six slots are exactly one page. A sixth row would need a second page, and with
    // it the pager.
    EXPECT_EQ(f->ptsmpageoi, 1);
    EXPECT_FALSE(f->pager(PickGrid::TasteDetails)->isVisible());

    // Group buttons: next gives the default look again, back keeps theirs.
    Gmenubtno* first = f->groups(PickGrid::TasteGroups)[0];
    // Red serves as a marker: whether it survives shows which pager button gives the look again.
    first->setBackColour(Qt::red);
    next(*f, PickGrid::TasteGroups);
    back(*f, PickGrid::TasteGroups);
    EXPECT_EQ(first->backColour(), rgbColor(f->look().lnTkbtn_default_color, Qt::white));
    // The walk is on page 1 again, so this back rereads the page already shown; the red must
    // outlast that.
    first->setBackColour(Qt::red);
    back(*f, PickGrid::TasteGroups);
    EXPECT_EQ(first->backColour(), QColor(Qt::red));
}

TEST_P(PickerTest, TheSetMealPagerMarksQuantities)
{
    // Five slots give four items a page, so nine items fall into pages of 4, 4 and 1.
    settings[QStringLiteral("pmtotbtnpi")] = 5;
    mealGroup("MAIN", "Main", 1);
    mealGroup("SIDE", "Side", 2);
    for (int i = 1; i <= 9; ++i)
        mealItem("MAIN", i, qPrintable(QStringLiteral("M%1").arg(i)));
    // It has the same pkno as M9, which is in the memo. Only the group code in the key keeps it
    // from being ticked.
    mealItem("SIDE", 9, "Other nine");
    // The choice is put in before open(), as when an item is changed later. Its entries stand in
    // no list order and lie on pages 2 and 3, so each must be found when its page is read.
    ctx.lcPmemo = u',' + key("MAIN", 9) + QStringLiteral("    3") + u',' + key("MAIN", 6) +
                  QStringLiteral("    0");
    auto f = open("tsbomadd2");
    EXPECT_EQ(f->ptsmpagepi, 3);
    EXPECT_EQ(captions(*f, PickGrid::MealItems), (QStringList{"M1", "M2", "M3", "M4"}));
    next(*f, PickGrid::MealItems);
    EXPECT_EQ(captions(*f, PickGrid::MealItems), (QStringList{"M5", "M6", "M7", "M8"}));
    EXPECT_EQ(ticked(*f, PickGrid::MealItems), QStringList{"M6"}); // quantity 0: ticked
    EXPECT_TRUE(choice(*f, PickGrid::MealItems, 2)->gnote()->text().isEmpty());
    next(*f, PickGrid::MealItems);
    EXPECT_EQ(captions(*f, PickGrid::MealItems), QStringList{"M9"});
    EXPECT_TRUE(f->pager(PickGrid::MealItems)->isVisible());
    EXPECT_EQ(choice(*f, PickGrid::MealItems, 1)->gnote()->text(), QStringLiteral("X3"));
    group(*f, PickGrid::MealGroups, 2);
    EXPECT_TRUE(ticked(*f, PickGrid::MealItems).isEmpty());
    // Cancel puts the set meal back as it came.
    const QString opened = ctx.lcPmemo;
    group(*f, PickGrid::MealGroups, 1);
    // M1 has qtyflag 0, so this touch changes the memo without a keypad.
    touch(*f, PickGrid::MealItems, 1);
    EXPECT_NE(ctx.lcPmemo, opened);
    test::click(f->cancelButton);
    EXPECT_EQ(ctx.lcPmemo, opened);
}

// The taste source: '0' lists the item's own taste groups, anything else the category's
// whatever the item.
TEST_P(PickerTest, TheTasteSourcePicksTheGroups)
{
    // This group belongs to item 7, so it must show for neither source when item 99 is opened.
    tasteGroup("OWN", "Own", 1);
    // A category's group is tied by tsmno and kpkno alone, with no item number in the row.
    row("tsmmkt", {{"tsmno", "A"}, {"kpkno", 1}, {"gtstno", "CAT"}, {"line_no", 1}});
    row("tstst", {{"gtstno", "CAT"}, {"gtstname", "Category"}});
    taste("CAT", 1, "Salt", "5");
    for (const char* source : {"0", "1"}) {
        // The loop shares one context, so what the first source left must not reach the second.
        ctx.clear();
        if (onServer() && !core::globals()._xconnectionid)
            core::globals()._xconnectionid = odbc::openLink(server->params());
        EXPECT_TRUE(writeOrderingSettings(store->work.path(), settings));
        // The form is made here and not through open(), which fixes item 7 and source "0". The
        // link and the settings are therefore seen to in the same way just above.
        std::unique_ptr<framework::Stdforms> f(framework::registeredFactory(QStringLiteral(
            "tsbomadd1"))(nullptr, {QVariant::fromValue(&ctx), 113, 447, 1, 99, QStringLiteral("A"),
                                    1, QString::fromLatin1(source)}));
        auto* p = qobject_cast<Tsbomadd*>(f.get());
        ASSERT_NE(p, nullptr);
        p->show();
        // Item 99 has no groups of its own; its category has one.
        EXPECT_EQ(captions(*p, PickGrid::TasteGroups),
                  source[0] == '0' ? QStringList{} : QStringList{QStringLiteral("Category")})
            << source;
        // With source '0' there is no group, and so no taste to touch.
        if (source[0] == '1') {
            touch(*p, PickGrid::TasteDetails, 1);
            EXPECT_EQ(ctx.lcOmemon, QStringLiteral("Salt(+5)"));
        }
    }
}

// A choice whose memo entry would not fit the line's 250 characters is refused.
TEST_P(PickerTest, AFullMemoRefusesAFurtherChoice)
{
    // Twelve slots put all nine tastes on one page, so no paging comes between the touches.
    settings[QStringLiteral("pmtotbtnoi")] = 12;
    tasteGroup("TOP", "Toppings", 1);
    for (int i = 1; i <= 9; ++i)
        taste("TOP", i, qPrintable(QStringLiteral("T%1").arg(i)));
    auto f = open("tsbomadd1");
    for (int i = 1; i <= 8; ++i)
        touch(*f, PickGrid::TasteDetails, i);
    // Eight entries of 31 make 248 characters. A ninth would make 279, past the 250.
    EXPECT_EQ(ctx.lcOmemo.size(), 8 * 31);
    EXPECT_TRUE(messages->shown().empty());
    const QString memo = ctx.lcOmemo;
    touch(*f, PickGrid::TasteDetails, 9);
    ASSERT_EQ(messages->shown().size(), 1u);
    // The number in the message is how many whole entries fit: 250 / 31 gives 8, and for set meals
    // 250 / 36 gives 6.
    EXPECT_EQ(messages->last().text, QStringLiteral("此品項最多只能選8項,無法再加選"));
    EXPECT_EQ(ctx.lcOmemo, memo);
    EXPECT_FALSE(choice(*f, PickGrid::TasteDetails, 9)->chkbox1()->isChecked());

    // Six set-meal items fill the memo (36 characters each): a seventh is refused.
    settings[QStringLiteral("pmtotbtnpi")] = 12;
    mealGroup("ALL", "All", 1);
    for (int i = 1; i <= 7; ++i)
        mealItem("ALL", i, qPrintable(QStringLiteral("P%1").arg(i)));
    auto m = open("tsbomadd2");
    for (int i = 1; i <= 6; ++i)
        touch(*m, PickGrid::MealItems, i);
    // Six entries of 36 make 216; a seventh would make 252, just over the limit. Tastes and set
    // meals have separate memos, so the full taste memo takes no room here.
    EXPECT_EQ(ctx.lcPmemo.size(), 6 * 36);
    const QString parts = ctx.lcPmemo;
    touch(*m, PickGrid::MealItems, 7);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此品項最多只能選6項,無法再加選"));
    EXPECT_EQ(ctx.lcPmemo, parts);
    EXPECT_EQ(ticked(*m, PickGrid::MealItems).size(), 6);
}

// The detail style of the rows when the setting asks for it.
TEST_P(PickerTest, DetailStyleFollowsTheSetting)
{
    tasteGroup("G", "G", 1);
    // Colours are whole numbers with red in the lowest byte: 255 is pure red and 0xFF00 pure
    // green, as the checks below expect. The font text gives family, size and style, parted by
    // commas.
    taste("G", 1, "Styled", "0", 0, 0, 255, "Arial,14,B", 0xFF00);
    taste("G", 2, "Plain");
    // The same rows are opened under both settings, so a difference can come only from the
    // setting.
    for (const char* style : {"1", "0"}) {
        settings[QStringLiteral("detail_button_table_style")] = QString::fromLatin1(style);
        auto f = open("tsbomadd1");
        Gmenubtns* styled = choice(*f, PickGrid::TasteDetails, 1);
        Gmenubtns* plain = choice(*f, PickGrid::TasteDetails, 2);
        const QColor standard = rgbColor(f->look().lnTsmbtn_default_color, Qt::white);
        // Plain has 0 as its background and still gets the standard colour with the style on: 0
        // counts as no colour of its own, not as black.
        EXPECT_EQ(plain->backColour(), standard) << style;
        EXPECT_EQ(plain->captionColour(), QColor(Qt::black)) << style;
        if (style[0] == '1') {
            EXPECT_EQ(styled->backColour(), QColor(255, 0, 0));
            EXPECT_EQ(styled->captionColour(), QColor(0, 255, 0));
            EXPECT_EQ(styled->captionFamily(), QStringLiteral("Arial"));
            EXPECT_EQ(styled->captionSize(), 14);
        } else {
            EXPECT_EQ(styled->backColour(), standard);
            EXPECT_EQ(styled->captionColour(), QColor(Qt::black));
        }
    }
}

// Each TEST_P above runs once per path with the same expectations; that is how the three ways of
// reading are held to the same results.
INSTANTIATE_TEST_SUITE_P(Paths, PickerTest,
                         ::testing::Values(Path::Sqlite, Path::Postgres, Path::Server), pathName);

// The server path's faults: the link lost in a taste touch and in a page turn.
class PickerServerTest : public PickerTest {};

// The class adds nothing to PickerTest; it exists so that these tests can be run on the server
// path alone.
TEST_P(PickerServerTest, ALostLinkKeepsTheChoiceAndThePage)
{
    settings[QStringLiteral("pmtotbtnoi")] = 3;
    tasteGroup("G", "Heat", 1);
    for (int i = 1; i <= 4; ++i)
        taste("G", i, qPrintable(QStringLiteral("T%1").arg(i)), "5");
    auto f = open("tsbomadd1");
    touch(*f, PickGrid::TasteDetails, 1);
    // A copy by value, as the picker goes on changing ctx itself.
    const PickerContext before = ctx;
    // The link is closed but the global still holds it, so the picker meets a link that fails, not
    // one that was never opened.
    odbc::closeLink(*core::globals()._xconnectionid); // the link is gone
    touch(*f, PickGrid::TasteDetails, 2);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_EQ(ctx.lcOmemo, before.lcOmemo); // the tick and the memo as before the touch
    EXPECT_EQ(ctx.lcOmemon, before.lcOmemon);
    // T2 had to be taken back: a tick left on the button without its memo entry would show a
    // choice that is not in the order.
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), QStringList{"T1"});
    next(*f, PickGrid::TasteDetails);
    EXPECT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(captions(*f, PickGrid::TasteDetails), (QStringList{"T1", "T2"})); // page kept
    // The page number must not move on when the read fails, or the next press after the link
    // returns would go past T3 and T4.
    EXPECT_EQ(f->ptsmpageoin, 1);
    EXPECT_TRUE(f->pager(PickGrid::TasteDetails)->isVisible());

    // The open picker is not made again. It goes on with the new link, which shows that it looks
    // the link up in the global at each use.
    core::globals()._xconnectionid = odbc::openLink(server->params()); // back again
    next(*f, PickGrid::TasteDetails);
    EXPECT_EQ(captions(*f, PickGrid::TasteDetails), (QStringList{"T3", "T4"}));
    EXPECT_EQ(f->ptsmpageoin, 2);
    touch(*f, PickGrid::TasteDetails, 1);
    // T1 was chosen before the fault and T3 after it; each appears once, so the failed touch left
    // nothing behind.
    EXPECT_EQ(ctx.lcOmemon, QStringLiteral("T1(+5),T3(+5)"));
    EXPECT_EQ(messages->shown().size(), 2u);

    // A group touch on a lost link: the message, the tastes grid left empty, the choice kept.
    odbc::closeLink(*core::globals()._xconnectionid);
    // Here the old tastes cannot stay on show as in a page turn, so the grid is emptied, while
    // memo and text are left alone.
    group(*f, PickGrid::TasteGroups, 1);
    EXPECT_EQ(messages->shown().size(), 3u);
    EXPECT_TRUE(captions(*f, PickGrid::TasteDetails).isEmpty());
    EXPECT_FALSE(f->pager(PickGrid::TasteDetails)->isVisible());
    EXPECT_EQ(ctx.lcOmemon, QStringLiteral("T1(+5),T3(+5)"));
    core::globals()._xconnectionid = odbc::openLink(server->params());
    group(*f, PickGrid::TasteGroups, 1);
    // T3 is still chosen but lies on page 2; the group touch begins at page 1, where only T1 is
    // ticked.
    EXPECT_EQ(ticked(*f, PickGrid::TasteDetails), QStringList{"T1"});
}

// Closing the link has no bearing on a local store, so the other two paths are left out.
INSTANTIATE_TEST_SUITE_P(Paths, PickerServerTest, ::testing::Values(Path::Server), pathName);

// The four pickers' pictures.
class PickerShotsTest : public PickerTest {};

TEST_P(PickerShotsTest, Screenshots)
{
    size(1, "小份", "100", 1);
    size(2, "大份", "120", 2);
    tasteGroup("HOT", "辣度", 1);
    tasteGroup("ICE", "冰塊", 2);
    taste("HOT", 1, "小辣", "0", 1);
    taste("HOT", 2, "中辣", "0", 1);
    taste("HOT", 3, "大辣", "15", 1);
    mealGroup("MAIN", "主餐", 1);
    mealGroup("SIDE", "副餐", 2);
    mealItem("MAIN", 1, "炸雞", "10");
    mealItem("MAIN", 2, "牛排", "50");
    mealItem("SIDE", 1, "薯條");
    for (int i = 4; i <= 13; ++i) // a second page of tastes: the pager shows
        taste("HOT", i, qPrintable(QStringLiteral("口味%1").arg(i)));
    for (const char* name : {"tsbomadd1", "mtsbomadd1", "tsbomadd2", "mtsbomadd2"}) {
        // All four pickers share ctx. Without this the choice from one would show ticked in the
        // next one's picture.
        ctx.clear();
        auto f = open(name);
        // Names ending in 1 are the size and taste pickers, the others the set-meal ones. The
        // touch puts a ticked choice into each picture.
        touch(*f,
              QString::fromLatin1(name).endsWith(u'1') ? PickGrid::TasteDetails
                                                       : PickGrid::MealItems,
              1);
        framework::takeShots(f.get(), QString::fromLatin1(name));
    }
}

// The pictures are taken on one path only, which keeps a second run from taking shots under the
// same names.
INSTANTIATE_TEST_SUITE_P(Engines, PickerShotsTest, ::testing::Values(Path::Sqlite), pathName);

} // namespace
