// The ordering host driven through its buttons over seeded menus: on the embedded store,
// on the shared store and on the central server's twins through psqlODBC, each with the
// same results.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "framework/udfbtn.h"
#include "ordering/buttons.h"
#include "ordering/look.h"
#include "ordering/ordering_marks.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "ordering/tsorder.h"
#include "platform/odbc/link.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/not_yet_available.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

// Sqlite and Postgres read the local store's tables; Server reads their twins over ODBC and keeps
// an Sqlite store beside them.
enum class Path { Sqlite, Postgres, Server };

// Gives the suffix of the generated test names, which must be unique and made of plain letters and
// digits.
std::string pathName(const ::testing::TestParamInfo<Path>& info)
{
    return info.param == Path::Sqlite     ? "Sqlite"
           : info.param == Path::Postgres ? "Postgres"
                                          : "Server";
}

// The value is kept loosely typed; row() converts it by the type of the column it names, so a
// caller may pass a number for a numeric column.
struct Cell {
    const char* column;
    QVariant value;
};

// Shared fixture for the host's tests. A test fills settings and seeds rows through menu,
// category, item and goods, which all send them to the place the current path reads; open() then
// writes the settings and builds the form. The order matters: on the server path the twins must
// exist before rows are inserted, and settings changed after open() reach just the next form.
class TsorderTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        // The requirements are checked before anything is created, so a path whose server is
        // absent leaves nothing behind.
        if (GetParam() == Path::Postgres)
            MEMBERPOS_REQUIRE_PG();
        if (GetParam() == Path::Server)
            MEMBERPOS_REQUIRE_ODBC();
        store = std::make_unique<test::TestStore>(
            GetParam() == Path::Postgres ? db::Engine::Postgres : db::Engine::Sqlite, "ord");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        if (GetParam() == Path::Server) {
            server = std::make_unique<test::CloudServer>();
            // st_goods is made here because goods() fills it; the menu tables' twins are left to
            // each test, which may want them without some columns.
            server->createTables({"st_goods"});
            // Only takes effect once open() has written the settings file; it turns the host's
            // reads to the server.
            settings[QStringLiteral("psqlquery")] = true;
        }
    }
    void TearDown() override
    {
        // The link is held in a global, so it is closed and cleared here; otherwise the next
        // test's open() would find it set and not connect.
        if (core::globals()._xconnectionid)
            odbc::closeLink(*core::globals()._xconnectionid);
        core::globals()._xconnectionid.reset();
        // Dropping the schema needs the connection, so it comes before the store is released. The
        // store may be null after a skipped SetUp.
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    bool onServer() const { return GetParam() == Path::Server; }

    // The server's twins of these tables (leaving out the columns named).
    void twins(const std::vector<std::string>& tables,
               const std::vector<std::string>& leaveOut = {})
    {
        // Does nothing on the local paths, so tests can call it without asking which path they run
        // on.
        if (!onServer())
            return;
        // Goes through the database definition and picks the named tables; a name that is not
        // defined there is passed over without an error. One table may need several statements.
        for (const db::TableDef& t : tsDatabase().tables)
            if (std::find(tables.begin(), tables.end(), t.name) != tables.end())
                for (const QString& sql : twinDdl(t, odbc::ServerKind::PostgreSql, leaveOut))
                    server->exec(sql);
    }
    // Creates the three tables behind the menu, category and item grids. Naming a column in
    // leaveOut drops it from whichever of them has it.
    void menuTwins(const std::vector<std::string>& leaveOut = {})
    {
        twins({"tsmenu", "tsmmk", "tsmmg"}, leaveOut);
    }

    // One row where the path reads it: the local table, or its twin with its codes filled
    // to their widths.
    void row(const std::string& table, const std::vector<Cell>& cells)
    {
        const db::TableDef* def = store->conn->table(table);
        // An ASSERT here ends this helper, not the test that called it.
        ASSERT_NE(def, nullptr) << table;
        QStringList names, marks;
        std::vector<db::Value> local;
        QVariantList remote;
        for (const Cell& c : cells) {
            names << QString::fromLatin1(c.column);
            marks << QStringLiteral("?");
            // The column's definition decides how the value is stored, and an unknown column name
            // fails before any SQL is run.
            const db::FieldDef* f = nullptr;
            for (const auto& field : def->fields)
                if (field.name == c.column)
                    f = &field;
            ASSERT_NE(f, nullptr) << c.column;
            if (f->type == db::FieldType::Char) {
                local.emplace_back(c.value.toString().toStdString());
                // A code such as "G1" in a column 20 wide is sent with 18 blanks after it, while
                // the local store gets it bare. Columns wider than 20 hold names and fonts and go
                // unpadded.
                remote << (f->width <= 20 ? c.value.toString().leftJustified(f->width, u' ')
                                          : c.value.toString());
            } else if (f->type == db::FieldType::Numeric) {
                // The text must be a valid number, since the parsed result is used unchecked. The
                // local store keeps it as a decimal; the server is sent a double.
                local.emplace_back(*db::Decimal::parse(c.value.toString().toStdString()));
                remote << c.value.toDouble();
            } else {
                // Column types other than Char and Numeric are treated as whole numbers.
                local.emplace_back(std::int64_t{c.value.toLongLong()});
                remote << c.value.toLongLong();
            }
        }
        if (onServer()) {
            // The table must have a twin; the name is used without a check.
            const std::string twin = *twinName(table);
            // Table and column names go into the statement text, the values are bound to the marks
            // in the same order.
            server->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(QString::fromStdString(twin), names.join(u','), marks.join(u',')),
                         remote);
        } else {
            store->conn->exec("INSERT INTO " + table + " (" + names.join(u',').toStdString() +
                                  ") VALUES (" + marks.join(u',').toStdString() + ")",
                              local);
        }
    }

    // The defaults, back colour 0 and an empty font, stand for a menu without a style of its own.
    void menu(const QString& code, const QString& name, long long back = 0,
              const QString& font = {})
    {
        row("tsmenu", {{"tsmno", code}, {"tsmname", name}, {"tsmbcolor", back}, {"tsmfont", font}});
    }
    // key identifies the category within its menu and line gives its place in the grid; the two
    // may differ, and one test below relies on that.
    void category(const QString& menu, int key, const QString& name, int line, long long colour = 0,
                  long long back = 0, const QString& font = {})
    {
        row("tsmmk", {{"tsmno", menu},
                      {"pkno", key},
                      {"mkdname", name},
                      {"line_no", line},
                      {"tskcolor", colour},
                      {"tskbcolor", back},
                      {"tskfont", font}});
    }
    // The category argument is a key and is not checked against the category rows, so an item can
    // be stored under a category its menu lacks.
    void item(const QString& menu, int category, int key, const QString& name, int line,
              const QString& goodno = {}, const QString& price = QStringLiteral("0"),
              long long colour = 0, long long back = 0, const QString& font = {})
    {
        row("tsmmg", {{"tsmno", menu},
                      {"kpkno", category},
                      {"pkno", key},
                      {"goodname2", name},
                      {"line_no", line},
                      {"goodno", goodno},
                      {"listprice", price},
                      {"tsgcolor", colour},
                      {"tsgbcolor", back},
                      {"tsgfont", font}});
    }
    // The server branch pads the code to 20 as row() does, so it can match the item's goodno
    // there. The local row also needs a name and gets the code for it.
    void goods(const QString& goodno, const QString& listprice)
    {
        if (onServer())
            server->exec(QStringLiteral("INSERT INTO st_goods (goodno, listprice) VALUES (?, ?)"),
                         {goodno.leftJustified(20, u' '), listprice.toDouble()});
        else
            store->conn->exec("INSERT INTO goods (goodno, goodname, listprice) VALUES (?, ?, ?)",
                              {goodno.toStdString(), goodno.toStdString(),
                               *db::Decimal::parse(listprice.toStdString())});
    }

    // The host as the program opens it, by its name: ordering.ovl written, the server's
    // link open.
    std::unique_ptr<Tsorder> open(const QVariantList& args = {}, bool writeSettings = true)
    {
        // A link that is already set is left alone, which lets a test put in a broken one before
        // opening the host.
        if (onServer() && !core::globals()._xconnectionid)
            core::globals()._xconnectionid = odbc::openLink(server->params());
        // Passing false keeps a settings file the test has written itself; otherwise it would be
        // overwritten here.
        if (writeSettings) {
            EXPECT_TRUE(writeOrderingSettings(store->work.path(), settings));
        }
        registerOrderingForms();
        const auto factory = framework::registeredFactory(QStringLiteral("tsorder"));
        EXPECT_TRUE(factory);
        // A missing factory or a form of another class ends as a null pointer and fails the check
        // below instead of crashing here.
        std::unique_ptr<Tsorder> f(factory ? qobject_cast<Tsorder*>(factory(nullptr, args))
                                           : nullptr);
        EXPECT_NE(f, nullptr);
        if (f)
            f->show();
        return f;
    }

    // Hidden buttons are left out, so the list is the page as seen, in button order, and an empty
    // grid gives an empty list.
    static QStringList captions(const Tsorder& f, Grid g)
    {
        QStringList out;
        for (Ordbtn* b : f.buttons(g))
            if (b->isVisible())
                out << b->caption();
        return out;
    }
    static bool pagerShown(const Tsorder& f, Grid g) { return f.pager(g)->isVisible(); }
    // number counts from 1 like the places on the screen: 1 touches index 0. It must not exceed
    // the grid's button count.
    static void touch(Tsorder& f, Grid g, int number)
    {
        test::click(f.buttons(g)[static_cast<std::size_t>(number - 1)]->shape1());
    }
    static void next(Tsorder& f, Grid g) { test::click(f.pager(g)->nextbtn()); }
    static void back(Tsorder& f, Grid g) { test::click(f.pager(g)->backbtn()); }

    std::unique_ptr<test::TestStore> store;
    std::unique_ptr<test::CloudServer> server;
    // Keyed by setting name; written out by open(), so entries have to be in place before it is
    // called.
    std::map<QString, QVariant> settings;
    // Collects the message boxes so a test can count and read them without anyone closing them.
    core::ScopedScriptedMessages messages;
};

// Builds the expected captions with two-digit numbers: stem "Menu" from 1 to 5 gives Menu01 to
// Menu05. The zero keeps text order and number order the same.
QStringList names(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2")
                   .arg(QString::fromLatin1(stem))
                   .arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Six buttons and thirteen menus: three pages of five, five and three, in menu-code order;
// back on page 1 and next on the last page read the same page again.
TEST_P(TsorderTest, TheMenuPagerWalksThirteenMenusOnSixButtons)
{
    menuTwins();
    for (int i = 13; i >= 1; --i) // stored out of order: the grid orders by code
        menu(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
             QStringLiteral("Menu%1").arg(i, 2, 10, QLatin1Char('0')));
    // With more menus than fit, one of the six buttons' places goes to the pager and five remain,
    // so 13 menus need 3 pages.
    settings[QStringLiteral("pmtotbtn")] = 6;
    auto f = open();
    EXPECT_EQ(f->ptsmpage, 3);
    const struct {
        bool forward;
        int from, to, page;
    } steps[] = {
        {false, 1, 5, 1},                                        // back on page 1
        {true, 6, 10, 2},  {true, 11, 13, 3}, {true, 11, 13, 3}, // next on the last page
        {false, 6, 10, 2}, {false, 1, 5, 1},
    };
    EXPECT_EQ(captions(*f, Grid::Menu), names("Menu", 1, 5));
    EXPECT_TRUE(pagerShown(*f, Grid::Menu));
    for (const auto& s : steps) {
        s.forward ? next(*f, Grid::Menu) : back(*f, Grid::Menu);
        EXPECT_EQ(captions(*f, Grid::Menu), names("Menu", s.from, s.to)) << s.page;
        EXPECT_EQ(f->ptsmpagen, s.page);
        EXPECT_TRUE(pagerShown(*f, Grid::Menu));
    }
    // The walk ended on page 1, so the first button must carry the first code again, not just the
    // first caption.
    EXPECT_EQ(f->buttons(Grid::Menu)[0]->ptsmenuno, QStringLiteral("M01"));
    EXPECT_TRUE(messages->empty());
}

// n - 1 categories fit one page without the pager; n make two pages with the pager in
// mode 2. A touch fills the first category's items; a category touch while the items
// show page 3 of another category shows page 1 of the new one.
TEST_P(TsorderTest, MenuAndCategoryTouchesFillTheirGridsFirstPages)
{
    menuTwins();
    menu(QStringLiteral("A"), QStringLiteral("Lunch"));
    menu(QStringLiteral("B"), QStringLiteral("Dinner"));
    menu(QStringLiteral("C"), QStringLiteral("Empty"));
    for (int k = 1; k <= 3; ++k)
        category(QStringLiteral("A"), k, QStringLiteral("A-cat%1").arg(k), 4 - k); // by line_no
    for (int k = 1; k <= 4; ++k)
        category(QStringLiteral("B"), k, QStringLiteral("B-cat%1").arg(k), k);
    // Seven items on three buttons leave two per page: 4 pages, the last with a single item.
    for (int i = 1; i <= 7; ++i)
        item(QStringLiteral("B"), 1, i, QStringLiteral("B1-%1").arg(i), i);
    item(QStringLiteral("B"), 2, 20, QStringLiteral("B2-only"), 1);
    // Menu C has no category row at all, yet this item belongs to key 2 in it; the last step of
    // the test depends on that.
    item(QStringLiteral("C"), 2, 30, QStringLiteral("C2-orphan"), 1);
    settings[QStringLiteral("pktotbtn")] = 4;
    settings[QStringLiteral("pgtotbtn")] = 3;
    auto f = open();

    touch(*f, Grid::Menu, 1); // Lunch: three categories on four buttons
    EXPECT_EQ(f->ptsmenuno, QStringLiteral("A"));
    EXPECT_EQ(captions(*f, Grid::Category),
              (QStringList{QStringLiteral("A-cat3"), QStringLiteral("A-cat2"),
                           QStringLiteral("A-cat1")}));
    EXPECT_EQ(f->ptskpage, 1);
    EXPECT_FALSE(pagerShown(*f, Grid::Category));
    // The current category is the key of the first one shown, here 3, not its position.
    EXPECT_EQ(f->ptskno, 3);
    EXPECT_EQ(f->ptsgpage, 0); // A's first category has no items
    EXPECT_TRUE(captions(*f, Grid::Item).isEmpty());

    // B has four categories for four buttons, so the pager takes a place and three are shown.
    touch(*f, Grid::Menu, 2); // Dinner: four categories make two pages
    EXPECT_EQ(captions(*f, Grid::Category),
              (QStringList{QStringLiteral("B-cat1"), QStringLiteral("B-cat2"),
                           QStringLiteral("B-cat3")}));
    EXPECT_EQ(f->ptskpage, 2);
    EXPECT_TRUE(pagerShown(*f, Grid::Category));
    EXPECT_EQ(f->pager(Grid::Category)->ppmode, 2);
    EXPECT_EQ(f->ptskno, 1);
    EXPECT_EQ(captions(*f, Grid::Item),
              (QStringList{QStringLiteral("B1-1"), QStringLiteral("B1-2")}));
    EXPECT_EQ(f->ptsgpage, 4);
    EXPECT_EQ(f->ptsgno, 1);
    // Two turns lead to page 3, items 5 and 6. The category touch that follows must not carry this
    // page number over.
    next(*f, Grid::Item);
    next(*f, Grid::Item);
    EXPECT_EQ(f->ptsgpagen, 3);
    EXPECT_EQ(captions(*f, Grid::Item),
              (QStringList{QStringLiteral("B1-5"), QStringLiteral("B1-6")}));

    touch(*f, Grid::Category, 2);
    // B2-only sits alone in category 2, so a grid still on page 3 would come up empty.
    EXPECT_EQ(f->ptskno, 2);
    EXPECT_EQ(f->ptsgpagen, 1);
    EXPECT_EQ(f->ptsgpage, 1);
    EXPECT_EQ(captions(*f, Grid::Item), QStringList{QStringLiteral("B2-only")});
    EXPECT_FALSE(pagerShown(*f, Grid::Item));

    // Turning the category page changes just the buttons; the current category is still 2, as the
    // next step shows.
    next(*f, Grid::Category); // the category pager's second page
    EXPECT_EQ(captions(*f, Grid::Category), QStringList{QStringLiteral("B-cat4")});
    EXPECT_EQ(f->ptskpagen, 2);

    // A menu without categories: its grid stays empty, the current category stays, and the
    // items are those of that key within the new menu.
    touch(*f, Grid::Menu, 3);
    // No categories means page count 0. With key 2 still current, the items read are those of key
    // 2 in menu C, which is the orphan.
    EXPECT_TRUE(captions(*f, Grid::Category).isEmpty());
    EXPECT_EQ(f->ptskpage, 0);
    EXPECT_EQ(f->ptskno, 2);
    EXPECT_EQ(captions(*f, Grid::Item), QStringList{QStringLiteral("C2-orphan")});
    EXPECT_TRUE(messages->empty());
}

// A dish charges the goods' list price, or the menu's own when that is 0 or the goods row
// is missing, on the first page and on every later one alike.
TEST_P(TsorderTest, ADishIsPricedAlikeOnEveryPage)
{
    menuTwins();
    menu(QStringLiteral("A"), QStringLiteral("Lunch"));
    category(QStringLiteral("A"), 1, QStringLiteral("Rice"), 1);
    goods(QStringLiteral("G1"), QStringLiteral("120"));
    // A goods row with price 0 has to behave like no price, so the menu's own price decides: 80
    // for Beef, nothing for Free.
    goods(QStringLiteral("G0"), QStringLiteral("0"));
    item(QStringLiteral("A"), 1, 1, QStringLiteral("Pork"), 1, QStringLiteral("G1"),
         QStringLiteral("100"));
    item(QStringLiteral("A"), 1, 2, QStringLiteral("Free"), 2, QStringLiteral("G0"),
         QStringLiteral("0"));
    item(QStringLiteral("A"), 1, 3, QStringLiteral("Beef"), 3, QStringLiteral("G0"),
         QStringLiteral("80"));
    // Pork2 uses the same goods as Pork with another menu price, 90; 120 must win on page 2 as
    // well.
    item(QStringLiteral("A"), 1, 4, QStringLiteral("Pork2"), 4, QStringLiteral("G1"),
         QStringLiteral("90"));
    item(QStringLiteral("A"), 1, 5, QStringLiteral("Fish"), 5, QStringLiteral("NONE"),
         QStringLiteral("70"));
    // Four buttons and five dishes give three per page: Pork, Free and Beef, then Pork2 and Fish.
    settings[QStringLiteral("pgtotbtn")] = 4;
    auto f = open();
    touch(*f, Grid::Menu, 1);
    // Reads the price labels of the visible item buttons. The cast relies on the item grid holding
    // Gmenubtn objects. A dish whose price is 0 on both sides has an empty label.
    auto prices = [&f] {
        QStringList out;
        for (Ordbtn* b : f->buttons(Grid::Item))
            if (b->isVisible())
                out << static_cast<Gmenubtn*>(b)->gprice()->text();
        return out;
    };
    EXPECT_EQ(prices(),
              (QStringList{QStringLiteral("NT$120"), QString(), QStringLiteral("NT$80")}));
    next(*f, Grid::Item);
    EXPECT_EQ(captions(*f, Grid::Item),
              (QStringList{QStringLiteral("Pork2"), QStringLiteral("Fish")}));
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("NT$120"), QStringLiteral("NT$70")}));
    // Checks the amount stored on the button as well as its label.
    EXPECT_EQ(f->buttons(Grid::Item)[0]->pprice, db::Decimal(120));
    // Going back fills page 1 through the pager, so this compares it with the first fill made by
    // the menu touch.
    back(*f, Grid::Item);
    EXPECT_EQ(prices(),
              (QStringList{QStringLiteral("NT$120"), QString(), QStringLiteral("NT$80")}));
    // The shop's own currency letters.
    core::setMark(marks::currency_label_on, QStringLiteral("!"));
    core::setMark(marks::currency_label, QStringLiteral("US"));
    // Labels are written when a page is filled, so a page turn is needed before the new letters
    // show.
    next(*f, Grid::Item);
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("US$120"), QStringLiteral("US$70")}));
}

// The rows' colours and fonts, their fallbacks, and the defaults alone when the host says
// so; the same on the first fill and after a page turn.
TEST_P(TsorderTest, ButtonStylesFallBackAsTheRowsSay)
{
    menuTwins();
    // Colours are whole numbers with red in the lowest byte, then green, then blue: 65536 * 255 is
    // pure blue and 256 * 200 is QColor(0, 200, 0).
    const long long red = 255, blue = 65536 * 255, green = 256 * 200, grey = 0x808080;
    menu(QStringLiteral("A"), QStringLiteral("Lunch"), green, QStringLiteral("Serif,20,B"));
    // A font text without commas cannot be split into family, size and style, so this menu is
    // expected in the default font.
    menu(QStringLiteral("B"), QStringLiteral("Plain"), 0, QStringLiteral("NoComma"));
    // This category's red and its Mono font of 18 are what items without their own take over. Its
    // grey back colour is not passed on: such items show the item grid's default.
    category(QStringLiteral("A"), 1, QStringLiteral("Red"), 1, red, grey,
             QStringLiteral("Mono,18,N"));
    const struct {
        const char* name;
        long long colour, back;
        const char* font;
        QColor wantColour, wantBack;
        const char* wantFamily;
        int wantSize;
    } cases[] = {
        {"inherits", 0, 0, "", QColor(255, 0, 0), QColor(0xF8, 0xF0, 0xE0), "Mono", 18},
        {"own", blue, green, "Sans,16,I", QColor(0, 0, 255), QColor(0, 200, 0), "Sans", 16},
        {"nocomma", 0, 0, "Courier", QColor(255, 0, 0), QColor(0xF8, 0xF0, 0xE0),
         "Noto Sans CJK TC", 14},
    };
    int key = 0;
    for (const auto& c : cases) {
        // The key doubles as line number, so case i lands on item button i.
        ++key;
        item(QStringLiteral("A"), 1, key, QString::fromLatin1(c.name), key, {}, QStringLiteral("0"),
             c.colour, c.back, QString::fromLatin1(c.font));
    }
    settings[QStringLiteral("pgtotbtn")] = 4;
    // The mark "1" lets the rows' styles through, "0" leaves the defaults. Each turn opens a new
    // form, because the setting is handed over in the file written by open().
    for (const char* mark : {"1", "0"}) {
        settings[QStringLiteral("lcfont_default_mark")] = QString::fromLatin1(mark);
        auto f = open();
        const bool rows = *mark == '1';
        Ordbtn* lunch = f->buttons(Grid::Menu)[0];
        EXPECT_EQ(lunch->backColour(), rows ? QColor(0, 200, 0) : QColor(0xC0, 0xE0, 0xFF)) << mark;
        EXPECT_EQ(lunch->gname()->font().family(),
                  rows ? QStringLiteral("Serif") : QStringLiteral("Noto Sans CJK TC"));
        // The same font is expected for both marks: once because the row's font is unusable, once
        // because row styles are off.
        EXPECT_EQ(f->buttons(Grid::Menu)[1]->gname()->font().family(),
                  QStringLiteral("Noto Sans CJK TC"));
        touch(*f, Grid::Menu, 1);
        Ordbtn* cat = f->buttons(Grid::Category)[0];
        EXPECT_EQ(cat->captionColour(), rows ? QColor(255, 0, 0) : QColor(Qt::black)) << mark;
        EXPECT_EQ(cat->backColour(), rows ? QColor(0x80, 0x80, 0x80) : QColor(0xD8, 0xF0, 0xD8))
            << mark;
        // page counts passes, not pages: pass 0 checks the fill from the menu touch, pass 1 the
        // fill made by the pager's back button, which stays on page 1.
        for (int page = 0; page < 2; ++page) {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const auto& c = cases[i];
                auto* b = static_cast<Gmenubtn*>(f->buttons(Grid::Item)[i]);
                const std::string where =
                    std::string(c.name) + " mark " + mark + " page " + std::to_string(page);
                EXPECT_EQ(b->captionColour(), rows ? c.wantColour : QColor(Qt::black)) << where;
                // The price label is checked in the palette's Disabled group, so a colour set for
                // the active state alone would not pass.
                EXPECT_EQ(b->gprice()->palette().color(QPalette::Disabled, QPalette::WindowText),
                          rows ? c.wantColour : QColor(Qt::black))
                    << where;
                EXPECT_EQ(b->backColour(), rows ? c.wantBack : QColor(0xF8, 0xF0, 0xE0)) << where;
                EXPECT_EQ(b->gname()->font().family(), rows ? QString::fromLatin1(c.wantFamily)
                                                            : QStringLiteral("Noto Sans CJK TC"))
                    << where;
                // The nocomma case gets size 14 and the default family, not the category's Mono
                // 18: an item font that is present but unusable does not fall back to the
                // category's.
                EXPECT_EQ(b->gname()->font().pixelSize(), rows ? c.wantSize : 14) << where;
            }
            back(*f, Grid::Item); // pager path: the same faces
        }
    }
    EXPECT_TRUE(messages->empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, TsorderTest,
                         ::testing::Values(Path::Sqlite, Path::Postgres, Path::Server), pathName);

// The server path's faults: a link that cannot be had, a link lost part way, and twins
// made before the style columns.
class TsorderServerTest : public TsorderTest {};

// Eight menus on four buttons show three per page. The link is closed between two page turns, so
// the first turn must leave buttons, pager and counter as they were and the second must go on from
// there.
TEST_P(TsorderServerTest, AFailedReadKeepsThePageShownAndTheCounter)
{
    menuTwins();
    for (int i = 1; i <= 8; ++i)
        menu(QStringLiteral("M%1").arg(i), QStringLiteral("Menu%1").arg(i));
    settings[QStringLiteral("pmtotbtn")] = 4;
    auto f = open();
    // The test needs a full first page before the link goes, or the comparison afterwards would
    // prove nothing.
    ASSERT_EQ(captions(*f, Grid::Menu).size(), 3);
    // The global still holds the number of the closed link, so the host tries to read through it
    // and fails.
    odbc::closeLink(*core::globals()._xconnectionid); // the link is gone
    next(*f, Grid::Menu);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_EQ(
        captions(*f, Grid::Menu),
        (QStringList{QStringLiteral("Menu1"), QStringLiteral("Menu2"), QStringLiteral("Menu3")}));
    // Had the counter moved to 2 in spite of the failure, the retry below would ask for page 3.
    EXPECT_EQ(f->ptsmpagen, 1);
    EXPECT_TRUE(pagerShown(*f, Grid::Menu));
    touch(*f, Grid::Menu, 1); // a touch on a dead link ends with the same message
    EXPECT_EQ(messages->shown().size(), 2u);

    // The form stays open and finds the new link through the global, so it recovers without being
    // opened again.
    core::globals()._xconnectionid = odbc::openLink(server->params()); // back again
    next(*f, Grid::Menu);
    EXPECT_EQ(
        captions(*f, Grid::Menu),
        (QStringList{QStringLiteral("Menu4"), QStringLiteral("Menu5"), QStringLiteral("Menu6")}));
    EXPECT_EQ(f->ptsmpagen, 2);
    // Still two messages: the successful read adds none.
    EXPECT_EQ(messages->shown().size(), 2u);
}

// Two separate cases share one test: first a link whose port nobody listens on, then a working
// link to tables without font columns. The message count runs on from one to the other.
TEST_P(TsorderServerTest, AClosedPortOrTwinsWithoutStyleColumns)
{
    {
        odbc::LinkParams p = server->params();
        // Only the port of the copied parameters is changed, matched without regard to case;
        // server->params() stays usable for the second case.
        for (auto& a : p.extra)
            if (a.key.compare(QStringLiteral("port"), Qt::CaseInsensitive) == 0)
                a.value = QString::number(test::freeLoopbackPort());
        core::globals()._xconnectionid = odbc::openLink(p);
        auto f = open();
        ASSERT_EQ(messages->shown().size(), 1u);
        EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
        EXPECT_TRUE(captions(*f, Grid::Menu).isEmpty());
        // Cleared so that the next open() connects with the proper parameters.
        core::globals()._xconnectionid.reset();
    }
    menuTwins({"tsmfont", "tskfont", "tsgfont"});
    // Written with row() directly, since menu() would also insert tsmfont, a column these twins do
    // not have.
    row("tsmenu",
        {{"tsmno", QStringLiteral("A")}, {"tsmname", QStringLiteral("Lunch")}, {"tsmbcolor", 255}});
    auto f = open();
    EXPECT_EQ(captions(*f, Grid::Menu), QStringList{QStringLiteral("Lunch")});
    // No font column: no row style at all, the default back colour.
    EXPECT_EQ(f->buttons(Grid::Menu)[0]->backColour(), QColor(0xC0, 0xE0, 0xFF));
    // The one message is from the closed port; reading twins without font columns raises none.
    EXPECT_EQ(messages->shown().size(), 1u);
}

// Server alone, as these cases break the link or alter the twins, which the local paths do not
// have.
INSTANTIATE_TEST_SUITE_P(Paths, TsorderServerTest, ::testing::Values(Path::Server), pathName);

// The host's user-defined buttons run their own programs with the host as ooKey; a
// missing one and a failing one are told apart. An item touch orders the dish.
class TsorderButtonsTest : public TsorderTest {};

TEST_P(TsorderButtonsTest, UserDefinedButtonsAndTheItemTouch)
{
    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    QFile program(store->work.file(QStringLiteral("prg/udfbtn2_click.js")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The first statement succeeds and the second fails on an unknown name, which shows how far a
    // failing program got.
    program.write("ooKey.closebtn.Caption = 'half';\nnoSuch.go();");
    // Closing writes the text to disk before the button's click reads the file.
    program.close();
    menu(QStringLiteral("A"), QStringLiteral("Lunch"));
    category(QStringLiteral("A"), 1, QStringLiteral("Rice"), 1);
    item(QStringLiteral("A"), 1, 1, QStringLiteral("Pork"), 1);
    auto f = open();
    // No file was written for this button, so it gives the message for a missing program.
    test::click(f->udfbtn1);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("程式檔udfbtn1_click未建立,請先建立!"));
    test::click(f->udfbtn2);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_TRUE(messages->last().text.startsWith(QStringLiteral("程式檔udfbtn2_click執行有誤")));
    EXPECT_TRUE(messages->last().text.contains(QStringLiteral("noSuch")));
    // The caption set before the error stays: a failing program is not undone.
    EXPECT_EQ(f->closeButton->text(), QStringLiteral("half"));

    // Created after the two program buttons, so it watches the menu and item touches alone.
    test::NotYetAvailableWatcher watcher;
    touch(*f, Grid::Menu, 1);
    touch(*f, Grid::Item, 1);
    EXPECT_TRUE(watcher.shown.isEmpty());
    // Pork has no sizes, tastes or parts, so the touch adds the line with no choice to confirm.
    EXPECT_EQ(f->lines().rowCount(), 1);
}

// The host's open sale is the table's open order: its lines in their order. A settings file
// that cannot be read is named and the defaults serve; in English the pagers say so.
TEST_P(TsorderButtonsTest, TheOpenOrderSettingsAndLanguage)
{
    store->conn->exec("INSERT INTO toutp (tradeno, deskno, imaxno) VALUES ('T001', 'A01', 2)");
    // Tea is stored before Rice and T002 has a line of its own, so the test sees both the sorting
    // by line_no and the limit to one order.
    store->conn->exec(
        "INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, pkno) "
        "VALUES ('T001', 2, 'Tea', 1, 30, 2), ('T001', 1, 'Rice', 2, 60, 1), "
        "('T002', 1, 'Other', 1, 10, 1)");
    QFile bad(store->work.file(QStringLiteral("ordering.ovl")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings file\x01\x02");
    bad.close();
    // Set before the form is built, so the pagers are created with the English texts.
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    // T001 is the order to show. The false keeps open() from replacing the damaged settings file.
    auto f = open({QStringLiteral("T001")}, false);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->last().text.contains(QStringLiteral("ordering.ovl")));
    EXPECT_EQ(f->pmtotbtn, 6); // the defaults
    EXPECT_EQ(f->pager(Grid::Menu)->nextbtn()->text(), QStringLiteral("Next"));
    EXPECT_EQ(f->pager(Grid::Menu)->backbtn()->text(), QStringLiteral("Back"));
    // Reads the grid's own model, so the check covers what is displayed and not just what was
    // loaded.
    const auto* model = f->xbrowse1->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Rice"));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Tea"));
}

// The screenshot run: the host with a menu touched, at each layout.
TEST_P(TsorderButtonsTest, Screenshots)
{
    // Seven menus against the default of six buttons, so the picture includes the menu pager.
    const char* menus[] = {"午餐", "晚餐", "飲料", "甜點", "套餐", "宵夜", "外帶"};
    int m = 0;
    for (const char* name : menus)
        menu(QStringLiteral("M%1").arg(++m), QString::fromUtf8(name));
    const char* cats[] = {"飯類", "麵類", "湯品", "小菜", "炸物", "燒烤", "素食", "海鮮", "火鍋"};
    int k = 0;
    for (const char* name : cats) {
        ++k;
        // The first category alone has a colour, 0x0000C0, a dark red since red is the lowest
        // byte; the others show the default.
        category(QStringLiteral("M1"), k, QString::fromUtf8(name), k, k == 1 ? 0x0000C0 : 0);
    }
    goods(QStringLiteral("G1"), QStringLiteral("95"));
    // Dish 1 has a menu price of 65 but is tied to G1, so 95 is its price; the others run from 70
    // to 150.
    for (int i = 1; i <= 18; ++i)
        item(QStringLiteral("M1"), 1, i, QStringLiteral("招牌滷肉飯 %1").arg(i), i,
             i == 1 ? QStringLiteral("G1") : QString(), QString::number(60 + 5 * i));
    auto f = open();
    touch(*f, Grid::Menu, 1);
    // 15 of the 18 dishes fit on the first page, the rest wait behind the pager.
    EXPECT_EQ(captions(*f, Grid::Item).size(), 15);
    framework::takeShots(f.get(), QStringLiteral("tsorder"));
    EXPECT_TRUE(messages->empty());
}

// The server path is left out, which is why these tests seed rows without making twins first.
// Tests of the base fixture are not run again here, as they are registered under its own name.
INSTANTIATE_TEST_SUITE_P(Engines, TsorderButtonsTest,
                         ::testing::Values(Path::Sqlite, Path::Postgres), pathName);

} // namespace
