// The item button's touch driven on the ordering screen over a seeded menu, on both
// engines: the order line and its parts, the pickers' choices (the real pickers, given each
// case's choice and closed through their keys), the member's discount, the promotions, the
// boxes, and the pole display read at the far end of a socat pty pair.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/inputfields.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/keypad.h"
#include "ordering/buttons.h"
#include "ordering/gettsmenui2.h"
#include "ordering/helpers.h"
#include "ordering/look.h"
#include "ordering/ordering_marks.h"
#include "ordering/picker_context.h"
#include "ordering/promotions.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/tsbomadd.h"
#include "ordering/tsorder.h"
#include "platform/db/tablehelpers.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "support/forms.h"
#include "support/ptypair.h"
#include "support/store.h"
#include "tiles/getitemg.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

namespace om = ordering::marks;

class FixedClock : public OrderClock {
public:
    QDateTime at = QDateTime(QDate(2026, 12, 30), QTime(12, 0)); // a Wednesday
    QDateTime now() const override { return at; }
};

class ItemTouchTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "itm");
        store->start({database::stDatabase()});
        ensureTsDatabase(*store->conn);
        registerOrderingForms();
        registerTsbomadd();
        input::registerKeypads();
        tiles::registerGetitemg();
        setOrderClock(&clock);
        for (const char* name : {"tsbomadd1", "tsbomadd2", "mtsbomadd1", "mtsbomadd2"})
            picker(QString::fromLatin1(name));
        framework::setOpenObserver([this](framework::Stdforms& f) {
            auto* k = qobject_cast<input::Idnoadd*>(&f);
            const QString name = k ? input::keypadName(k->member()) : f.formName();
            opened << name;
            // A picker takes the choice the case scripts, then its 確定 (取消 for a size and
            // taste choice the case leaves unconfirmed).
            if (auto* p = qobject_cast<Tsbomadd*>(&f)) {
                QTimer::singleShot(0, p, [this, p] {
                    if (choose) {
                        choose(p->context());
                        p->mirror();
                    }
                    const bool confirm = !cancelPickers && (p->context().lRet ||
                                                            p->kind() == Tsbomadd::Kind::SetMeal);
                    test::click(confirm ? p->okButton : p->cancelButton);
                });
                return;
            }
            if (const auto d = drives.find(name); d != drives.end()) {
                QTimer::singleShot(0, &f, [&f, drive = d->second] {
                    drive(f);
                    if (f.isVisible())
                        f.reject();
                });
                return;
            }
            const auto it = keys.find(name);
            QTimer::singleShot(0, &f, [&f, list = it == keys.end() ? QStringList{} : it->second] {
                for (const QString& n : list)
                    test::click(f.findChild<QAbstractButton*>(n));
                if (f.isVisible())
                    f.reject();
            });
        });
        store->conn->exec("INSERT INTO toutp (tradeno, imaxno, bmaxno) VALUES ('T1', 0, 0)");
        store->conn->exec("INSERT INTO tsmenu (tsmno, tsmname) VALUES ('A', 'Lunch')");
        store->conn->exec(
            "INSERT INTO tsmmk (tsmno, pkno, mkdname, line_no) VALUES ('A', 1, 'Rice', 1)");
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        setOrderClock(nullptr);
        for (const char* name : {"tsbomadd1", "tsbomadd2", "mtsbomadd1", "mtsbomadd2"})
            framework::unregisterForm(QString::fromLatin1(name));
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    // The real picker under its name, its opening arguments recorded on the way.
    void picker(const QString& name)
    {
        const framework::FormFactory real = framework::registeredFactory(name);
        ASSERT_TRUE(real) << name.toStdString();
        framework::registerForm(name,
                                [this, name, real](QWidget* parent, const QVariantList& args) {
                                    pickerArgs[name] = args;
                                    return real(parent, args);
                                });
    }

    struct Item {
        int key;
        const char* name;
        const char* price = "0";
        const char* goodno = "";
        int pakmark = 0, tstqty = 0, sizeqty = 0, pakqty = 0, stopmark = 0, kbmark = 0;
        const char* cost = "0";
    };
    void item(const Item& i)
    {
        store->conn->exec(
            "INSERT INTO tsmmg (tsmno, kpkno, pkno, goodname2, line_no, listprice, goodno, "
            "pakmark, "
            "tstqty, sizeqty, pakqty, stopmark, kbmark, cost) VALUES ('A', 1, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)",
            {std::int64_t{i.key}, std::string(i.name), std::int64_t{i.key},
             *db::Decimal::parse(i.price), std::string(i.goodno), std::int64_t{i.pakmark},
             std::int64_t{i.tstqty}, std::int64_t{i.sizeqty}, std::int64_t{i.pakqty},
             std::int64_t{i.stopmark}, std::int64_t{i.kbmark}, *db::Decimal::parse(i.cost)});
    }

    std::unique_ptr<Tsorder> open()
    {
        std::unique_ptr<Tsorder> f(qobject_cast<Tsorder*>(framework::registeredFactory(
            QStringLiteral("tsorder"))(nullptr, {QStringLiteral("T1")})));
        f->show();
        test::click(f->buttons(Grid::Menu)[0]->shape1());
        return f;
    }
    // Touches the item button showing `name`.
    static void touch(Tsorder& f, const QString& name)
    {
        for (Ordbtn* b : f.buttons(Grid::Item))
            if (b->isVisible() && b->caption() == name) {
                test::click(b->shape1());
                return;
            }
        ADD_FAILURE() << "no button " << name.toStdString();
    }
    static QString cell(Tsorder& f, int row, const char* field)
    {
        return QString::fromStdString(
            db::asText(f.lines().valueAt(row, f.lines().fieldIndex(field))));
    }
    static db::Decimal amount(Tsorder& f, int row, const char* field)
    {
        return db::asDecimal(f.lines().valueAt(row, f.lines().fieldIndex(field)));
    }
    static QString box(const Tsorder& f, const char* name)
    {
        if (auto* b = f.findChild<framework::Stextbox*>(QString::fromLatin1(name)))
            return b->text();
        return f.findChild<framework::Getkey*>(QString::fromLatin1(name))->text();
    }
    static db::Decimal dec(const char* s) { return *db::Decimal::parse(s); }
    // The parts' work table of the last set meal touched is erased, whichever way the touch
    // ended.
    void workTableGone()
    {
        const std::string alias = core::globals()._xalias.toLower().toStdString();
        ASSERT_FALSE(alias.empty());
        EXPECT_THROW(db::resolveTable(*store->conn, alias), db::DbError) << alias;
    }

    std::unique_ptr<test::TestStore> store;
    core::ScopedScriptedMessages messages;
    FixedClock clock;
    std::function<void(PickerContext&)> choose;
    bool cancelPickers = false; // every picker left by its 取消, a set meal's too
    std::map<QString, QVariantList> pickerArgs;
    std::map<QString, QStringList> keys;
    std::map<QString, std::function<void(framework::Stdforms&)>> drives;
    QStringList opened;
};

// One touch per case: what the line carries, or that nothing was added and why.
TEST_P(ItemTouchTest, TheItemLineAsTheButtonAndThePickersGiveIt)
{
    store->conn->exec("INSERT INTO goods (goodno, goodname, listprice, cost) VALUES "
                      "('G1', 'G1', 120, 50)");
    item({.key = 1, .name = "Plain", .price = "0", .goodno = "G1", .cost = "40"});
    item({.key = 2, .name = "Free", .price = "0", .goodno = "NONE"});
    item({.key = 3, .name = "Stopped", .price = "50", .stopmark = 1});
    item({.key = 4, .name = "Tea", .price = "30", .tstqty = 2});
    item({.key = 5, .name = "Soup", .price = "60", .sizeqty = 2});
    item({.key = 6, .name = "Box", .price = "90", .pakmark = 1, .pakqty = 0});
    const QString tea = QStringLiteral("Tea");
    struct Case {
        const char* what;
        const char* button;
        std::function<void(PickerContext&)> choice;
        bool added;
        const char* saleprice;
        const char* rem;
        const char* message;
    } cases[] = {
        {"goods' list price, the menu's cost", "Plain", {}, true, "120", "", nullptr},
        {"price 0 without goods", "Free", {}, true, "0", "", nullptr},
        {"stopped", "Stopped", {}, false, nullptr, nullptr, "此商品已停售"},
        {"picker cancelled", "Tea", [](PickerContext& c) { c.lcOmemo = QStringLiteral(",x"); },
         false, nullptr, nullptr, nullptr},
        {"picker confirmed empty", "Tea", [](PickerContext& c) { c.lRet = true; }, true, "30", "",
         nullptr},
        {"tastes without a size", "Tea",
         [](PickerContext& c) {
             c.lRet = true;
             c.lcOmemo = tasteMemoEntry(QStringLiteral("T"), 1);
             c.lcOmemon = QStringLiteral("Sweet(+5)");
             c.lnOaddprice = 5;
         },
         true, "35", "/Sweet(+5)", nullptr},
        {"a remark longer than its field, cut by characters", "Tea",
         [](PickerContext& c) {
             c.lRet = true;
             c.lcOmemo = tasteMemoEntry(QStringLiteral("T"), 1);
             c.lcOmemon = QString(25, QChar(0x8FA3)); // 25 double-byte characters
         },
         true, "30", nullptr, nullptr},
        {"a size's price", "Soup",
         [](PickerContext& c) {
             c.lRet = true;
             c.lcSmemo = sizeMemo(2);
             c.lcSmemon = QStringLiteral("Large");
             c.lnSizeprice = 80;
         },
         true, "80", "Large", nullptr},
        {"set meal without parts", "Box", {}, false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        auto f = open();
        choose = c.choice;
        const std::size_t before = messages->shown().size();
        touch(*f, QString::fromLatin1(c.button));
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f->lines().rowCount(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(cell(*f, 0, "goodname2"), QString::fromLatin1(c.button));
            EXPECT_EQ(amount(*f, 0, "saleprice"), dec(c.saleprice));
            // 40 bytes: the "/" and 19 of the 25 characters.
            EXPECT_EQ(cell(*f, 0, "rem"),
                      c.rem ? QString::fromLatin1(c.rem) : u'/' + QString(19, QChar(0x8FA3)));
            EXPECT_EQ(amount(*f, 0, "pkno"), db::Decimal(1));
            EXPECT_EQ(amount(*f, 0, "line_no"), db::Decimal(1));
            EXPECT_EQ(box(*f, "stextbox1"), QString::fromLatin1(c.button));
            EXPECT_EQ(box(*f, "stextbox8"), QStringLiteral("1"));
            EXPECT_EQ(box(*f, "getkey6"), QString::fromLatin1(c.saleprice));
        }
        if (c.message) {
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(messages->shown().size(), before);
        }
        if (std::string(c.button) == "Plain") {
            EXPECT_EQ(amount(*f, 0, "cost"), dec("40"));
        }
        test::click(f->abandonButton);
    }
    // The last picker (the soup's sizes) had the item's keys, the menu and, the item having no
    // tastes of its own, the category's as the taste source.
    const QVariantList args = pickerArgs[QStringLiteral("tsbomadd1")];
    ASSERT_EQ(args.size(), 8);
    QStringList shown;
    for (const QVariant& v : args.mid(1))
        shown << v.toString();
    EXPECT_EQ(shown, QStringList({"113", "447", "1", "5", "A         ", "1", "1"}));
    EXPECT_EQ(pickerArgs.count(QStringLiteral("tsbomadd2")), 0u); // no parts: no picker
}

// A set meal: its parts follow the menu's group and item order whatever the order chosen,
// a part of quantity 0 counts 1; the parts share the item's group, the combo's partner has a
// group of its own and the number after the item, the parts the numbers after it.
TEST_P(ItemTouchTest, ASetMealsPartsKeysGroupsAndNumbers)
{
    item({.key = 7, .name = "Set", .price = "150", .pakmark = 1, .tstqty = 1, .pakqty = 2});
    item({.key = 8, .name = "Cola", .price = "30"});
    core::setMark(om::promo_combo_on, QStringLiteral("1"));
    store->conn->exec(
        "INSERT INTO promotion5 (tsmno, gpkno, begdate, enddate, endhour, promno, line_no, "
        "tsmno2, gpkno2, tradeqty, tradeqty2, promprice) VALUES "
        "('A', 7, '2026-01-01', '2026-12-31', 23, 'P7', 1, 'A', 8, 1, 1, 10)");
    drives[QStringLiteral("gettsmenui2")] = [](framework::Stdforms& f) {
        auto* p = qobject_cast<Gettsmenui2*>(&f);
        QTest::mouseClick(p->rows()->viewport(), Qt::LeftButton, {},
                          p->rows()->visualItemRect(p->rows()->item(0, 1)).center());
        test::click(p->key(QStringLiteral("keyOk")));
    };
    store->conn->exec("INSERT INTO tsmmgp (tsmno, kpkno, gpkno, gtstno, line_no) VALUES "
                      "('A', 1, 7, 'MAIN', 1), ('A', 1, 7, 'DRINK', 2)");
    store->conn->exec("INSERT INTO tststgi (gtstno, pkno, pkgoodname, goodno, line_no) VALUES "
                      "('MAIN', 1, 'Pork', 'P1', 1), ('MAIN', 2, 'Fish', 'F1', 2), "
                      "('DRINK', 1, 'Tea', 'T1', 1)");
    choose = [](PickerContext& c) {
        c.lcPmemo = setMealMemoEntry(QStringLiteral("DRINK"), 1, 0) +
                    setMealMemoEntry(QStringLiteral("MAIN"), 2, 2);
        c.lcPmemon = QStringLiteral("Tea,Fish");
        c.lnPaddprice = 10;
    };
    auto f = open();
    touch(*f, QStringLiteral("Set"));
    workTableGone();
    // Only the set-meal picker, then the partners.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("tsbomadd2"), QStringLiteral("gettsmenui2")}));
    ASSERT_EQ(f->lines().rowCount(), 4);
    const struct {
        const char* name;
        const char* qty;
        const char* okind;
        int pkno, bpkno;
        const char* price;
    } want[] = {{"Set", "1", "", 1, 1, "160"},
                {"Cola", "1", "促", 2, 2, "10"},
                {"-Fish", "2", "附", 3, 1, "0"},
                {"-Tea", "1", "附", 4, 1, "0"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(*f, i, "goodname2"), QString::fromUtf8(want[i].name));
        EXPECT_EQ(amount(*f, i, "tradeqty"), dec(want[i].qty));
        EXPECT_EQ(cell(*f, i, "okind"), QString::fromUtf8(want[i].okind));
        EXPECT_EQ(amount(*f, i, "pkno"), db::Decimal(want[i].pkno));
        EXPECT_EQ(amount(*f, i, "bpkno"), db::Decimal(want[i].bpkno));
        EXPECT_EQ(amount(*f, i, "line_no"), db::Decimal(i + 1));
        EXPECT_EQ(amount(*f, i, "saleprice"), dec(want[i].price));
    }
    EXPECT_EQ(box(*f, "stextbox8"), QStringLiteral("4"));
    EXPECT_EQ(box(*f, "stextbox5"), QStringLiteral("2")); // the parts do not count
    EXPECT_EQ(f->header().value("imaxno"), db::Value{std::int64_t{4}});
    EXPECT_EQ(f->header().value("bmaxno"), db::Value{std::int64_t{2}});

    // Refused outside its hours after its parts were gathered: no part joins, and the work
    // table goes on that way out too.
    core::setMark(om::promo_timed_sale_on, QStringLiteral("1"));
    store->conn->exec("INSERT INTO promotion3 (tsmno, gpkno, begdate, enddate, beghour, endhour) "
                      "VALUES ('A', 7, '2026-01-01', '2026-12-31', 18, 20)");
    const QString first = core::globals()._xalias;
    touch(*f, QStringLiteral("Set"));
    EXPECT_NE(core::globals()._xalias, first);
    workTableGone();
    EXPECT_EQ(messages->last().text, QStringLiteral("此商品為限時銷售"));
    EXPECT_EQ(f->lines().rowCount(), 4);
    test::click(f->closeButton);
    EXPECT_EQ(db::asInt(*store->conn->scalar("SELECT count(*) FROM topitem")), 4);
}

// The member's rate prices the line; a timed promotion then starts again from the list
// price; outside a timed sale's window the item is refused and nothing else runs.
TEST_P(ItemTouchTest, MemberDiscountTimedPromotionAndTimedSale)
{
    core::setMark(om::member_line_discount, QStringLiteral("1"));
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    core::setMark(om::promo_timed_sale_on, QStringLiteral("1"));
    store->conn->exec("INSERT INTO ctm (ctmno, discrate) VALUES ('M1', 90)");
    item({.key = 1, .name = "Rice", .price = "100"});
    item({.key = 2, .name = "Noodle", .price = "100"});
    item({.key = 3, .name = "Lunch", .price = "100"});
    store->conn->exec(
        "INSERT INTO promotion1 (tsmno, gpkno, begdate, enddate, beghour, endhour, endmin, "
        "promprice) VALUES ('A', 2, '2026-12-01', '2026-12-31', 0, 23, 59, 80)");
    store->conn->exec(
        "INSERT INTO promotion3 (tsmno, gpkno, begdate, enddate, beghour, endhour, promdis) "
        "VALUES ('A', 3, '2026-12-01', '2026-12-31', 11, 13, 50)");
    auto f = open();
    f->findChild<framework::Getkey*>(QStringLiteral("fgetkey2"))->setText(QStringLiteral("M1"));
    touch(*f, QStringLiteral("Rice"));
    touch(*f, QStringLiteral("Noodle"));
    touch(*f, QStringLiteral("Lunch")); // 12:00, inside 11:00-13:00: half price
    ASSERT_EQ(f->lines().rowCount(), 3);
    EXPECT_EQ(amount(*f, 0, "saleprice"), dec("90"));
    EXPECT_EQ(cell(*f, 0, "okind"), QString());
    EXPECT_EQ(amount(*f, 1, "saleprice"), dec("80"));
    EXPECT_EQ(cell(*f, 1, "okind"), QStringLiteral("促"));
    EXPECT_EQ(amount(*f, 2, "saleprice"), dec("50"));
    EXPECT_TRUE(messages->empty());

    clock.at = QDateTime(QDate(2026, 12, 30), QTime(13, 1));
    touch(*f, QStringLiteral("Lunch"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此商品為限時銷售"));
    EXPECT_EQ(f->lines().rowCount(), 3);
    EXPECT_EQ(f->header().value("imaxno"), db::Value{std::int64_t{4}}); // the key stays taken
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("220"));
    test::click(f->abandonButton);
}

// A member whose number has a blank head gets its rate as the member table holds it.
TEST_P(ItemTouchTest, TheMemberRateOfANumberWithABlankHead)
{
    core::setMark(om::member_line_discount, QStringLiteral("1"));
    store->conn->exec("INSERT INTO ctm (ctmno, discrate) VALUES (' 00001', 90)");
    item({.key = 1, .name = "Rice", .price = "100"});
    auto f = open();
    f->findChild<framework::Getkey*>(QStringLiteral("fgetkey2"))->setText(QStringLiteral(" 00001"));
    touch(*f, QStringLiteral("Rice"));
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(amount(*f, 0, "saleprice"), dec("90"));
    test::click(f->abandonButton);
}

// The quantity promotion's add-on through the add-on picker; the used marks; the keypad of
// an item that asks for it.
TEST_P(ItemTouchTest, QuantityPromotionAddsTheAddOnAndMarksTheLines)
{
    core::setMark(om::promo_qty_on, QStringLiteral("1"));
    item({.key = 1, .name = "Dumpling", .price = "10"});
    item({.key = 2, .name = "Soup", .price = "40", .goodno = "S1"});
    store->conn->exec("INSERT INTO goods (goodno, goodname, cost) VALUES ('S1', 'S1', 12)");
    store->conn->exec(
        "INSERT INTO promotion2 (tsmno, gpkno, begdate, enddate, endhour, tsmno2, gpkno2, "
        "tradeqty, tradeqty2, promdis) VALUES ('A', 1, '2026-01-01', '2026-12-31', 23, 'A', 2, "
        "2, 1, 50)");
    drives[QStringLiteral("getitemg")] = [](framework::Stdforms& f) {
        test::click(f.findChild<QAbstractButton*>(QStringLiteral("key1")));
        framework::takeShots(&f, QStringLiteral("getitemg-ordering"));
        test::click(f.findChild<QAbstractButton*>(QStringLiteral("keyOk")));
    };
    auto f = open();
    touch(*f, QStringLiteral("Dumpling"));
    EXPECT_TRUE(opened.isEmpty()); // one is not enough
    touch(*f, QStringLiteral("Dumpling"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("getitemg")});
    ASSERT_EQ(f->lines().rowCount(), 3);
    EXPECT_EQ(cell(*f, 2, "goodname2"), QStringLiteral("Soup"));
    EXPECT_EQ(cell(*f, 2, "okind"), QStringLiteral("促"));
    EXPECT_EQ(amount(*f, 2, "saleprice"), dec("20"));
    EXPECT_EQ(amount(*f, 2, "cost"), dec("12"));
    EXPECT_EQ(amount(*f, 2, "line_no"), dec("3"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cell(*f, i, "gnote15"), QStringLiteral("Y")) << i;
    // The next touch counts only itself: no picker.
    touch(*f, QStringLiteral("Dumpling"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("50"));
    test::click(f->abandonButton);
}

// A combo promotion: the partner picker offers the promotion's rows in their order; the
// rows ticked join the order at their promotion price (from the discount when the row has
// no price) with the quantity chosen, and the item's lines are used.
TEST_P(ItemTouchTest, ComboPromotionAddsThePartnersTicked)
{
    core::setMark(om::promo_combo_on, QStringLiteral("1"));
    item({.key = 1, .name = "Burger", .price = "100"});
    item({.key = 2, .name = "Cola", .price = "30", .goodno = "C1"});
    item({.key = 3, .name = "Fries", .price = "40"});
    store->conn->exec("INSERT INTO goods (goodno, goodname, cost) VALUES ('C1', 'C1', 9)");
    store->conn->exec(
        "INSERT INTO promotion5 (tsmno, gpkno, begdate, enddate, endhour, promno, line_no, "
        "tsmno2, gpkno2, tradeqty, tradeqty2, promprice, promdis) VALUES "
        "('A', 1, '2026-01-01', '2026-12-31', 23, 'P1', 2, 'A', 3, 1, 1, 25, 0), "
        "('A', 1, '2026-01-01', '2026-12-31', 23, 'P1', 1, 'A', 2, 1, 1, 0, 50)");
    QStringList shownRows;
    drives[QStringLiteral("gettsmenui2")] = [&shownRows](framework::Stdforms& f) {
        auto* p = qobject_cast<Gettsmenui2*>(&f);
        ASSERT_NE(p, nullptr);
        for (int r = 0; r < p->rows()->rowCount(); ++r)
            shownRows << p->rows()->item(r, 1)->text();
        const QRect cell = p->rows()->visualItemRect(p->rows()->item(0, 1));
        QTest::mouseClick(p->rows()->viewport(), Qt::LeftButton, {}, cell.center());
        test::click(p->key(QStringLiteral("keyPlus")));
        framework::takeShots(p, QStringLiteral("gettsmenui2"));
        test::click(p->key(QStringLiteral("keyOk")));
    };
    auto f = open();
    touch(*f, QStringLiteral("Burger"));
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("Cola"), QStringLiteral("Fries")}));
    ASSERT_EQ(f->lines().rowCount(), 2);
    EXPECT_EQ(cell(*f, 1, "goodname2"), QStringLiteral("Cola"));
    EXPECT_EQ(amount(*f, 1, "tradeqty"), dec("2"));
    EXPECT_EQ(amount(*f, 1, "saleprice"), dec("15"));
    EXPECT_EQ(amount(*f, 1, "cost"), dec("9"));
    EXPECT_EQ(cell(*f, 1, "okind"), QStringLiteral("促"));
    EXPECT_EQ(cell(*f, 0, "gnote15"), QStringLiteral("Y"));
    EXPECT_EQ(amount(*f, 1, "bpkno"), db::Decimal(2)); // a group of its own
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("130"));

    // Cancelled: nothing joins.
    drives[QStringLiteral("gettsmenui2")] = [](framework::Stdforms& f) {
        auto* p = qobject_cast<Gettsmenui2*>(&f);
        QTest::mouseClick(p->rows()->viewport(), Qt::LeftButton, {},
                          p->rows()->visualItemRect(p->rows()->item(1, 1)).center());
        test::click(p->key(QStringLiteral("keyCancel")));
    };
    touch(*f, QStringLiteral("Burger"));
    EXPECT_EQ(f->lines().rowCount(), 3);
    test::click(f->abandonButton);
}

// A timed promotion refused by day10 lets the combo run in the same touch; its lines then
// go with the refused item, and so do the used marks.
TEST_P(ItemTouchTest, ADayTenRefusalTakesThePromotionLinesAlong)
{
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    core::setMark(om::promo_combo_on, QStringLiteral("1"));
    item({.key = 1, .name = "Burger", .price = "100"});
    item({.key = 2, .name = "Cola", .price = "30"});
    store->conn->exec(
        "INSERT INTO promotion1 (tsmno, gpkno, begdate, enddate, endhour, promprice, day10) "
        "VALUES ('A', 1, '2026-01-01', '2026-12-31', 23, 80, 1)");
    store->conn->exec(
        "INSERT INTO promotion5 (tsmno, gpkno, begdate, enddate, endhour, promno, line_no, "
        "tsmno2, gpkno2, tradeqty, tradeqty2, promprice) VALUES "
        "('A', 1, '2026-01-01', '2026-12-31', 23, 'P1', 1, 'A', 2, 1, 1, 10)");
    drives[QStringLiteral("gettsmenui2")] = [](framework::Stdforms& f) {
        auto* p = qobject_cast<Gettsmenui2*>(&f);
        QTest::mouseClick(p->rows()->viewport(), Qt::LeftButton, {},
                          p->rows()->visualItemRect(p->rows()->item(0, 1)).center());
        test::click(p->key(QStringLiteral("keyOk")));
    };
    store->conn->exec(
        "INSERT INTO topitem (tradeno, line_no, goodname2, tradeqty, saleprice, "
        "pkno, bpkno, tsmno, tsgno) VALUES ('T1', 1, 'Burger', 1, 100, 9, 9, 'A', 1)");
    auto f = open();
    touch(*f, QStringLiteral("Burger"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("gettsmenui2")});
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last().text, QStringLiteral("此商品為限時促銷"));
    ASSERT_EQ(f->lines().rowCount(), 1); // only the line that was there
    EXPECT_EQ(cell(*f, 0, "gnote15"), QString());
    EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("100"));
    test::click(f->abandonButton);
}

// The amount promotion counts the rest of the order without the touch's own lines; a
// promotion row of price and discount 0 changes nothing.
TEST_P(ItemTouchTest, AmountPromotionNeedsTheRestOfTheOrder)
{
    core::setMark(om::promo_amount_on, QStringLiteral("1"));
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    item({.key = 1, .name = "Steak", .price = "300"});
    item({.key = 2, .name = "Wine", .price = "200"});
    store->conn->exec(
        "INSERT INTO promotion4 (tsmno, gpkno, begdate, enddate, endhour, dstype, setamo, "
        "promdis) VALUES ('A', 2, '2026-01-01', '2026-12-31', 23, 2, 250, 50)");
    store->conn->exec("INSERT INTO promotion1 (tsmno, gpkno, begdate, enddate, endhour) VALUES "
                      "('A', 1, '2026-01-01', '2026-12-31', 23)");
    auto f = open();
    touch(*f, QStringLiteral("Wine")); // its own 200 does not count
    EXPECT_EQ(amount(*f, 0, "saleprice"), dec("200"));
    EXPECT_EQ(cell(*f, 0, "okind"), QString());
    touch(*f, QStringLiteral("Steak")); // price and discount 0: unchanged
    EXPECT_EQ(amount(*f, 1, "saleprice"), dec("300"));
    EXPECT_EQ(cell(*f, 1, "okind"), QString());
    touch(*f, QStringLiteral("Wine")); // the rest is 500 now
    EXPECT_EQ(amount(*f, 2, "saleprice"), dec("100"));
    EXPECT_EQ(cell(*f, 2, "okind"), QStringLiteral("促"));
    test::click(f->abandonButton);
}

// The pole display read at the far end of a pty pair: the text lines of mode 0 with the
// width "00" (30 columns), the PRICE/TOTAL lines, a pole port that cannot be had (nothing,
// no word), and the eight-digit display, which needs no port test.
TEST_P(ItemTouchTest, PoleAndEightDigitDisplays)
{
    test::PtyPair pole, disp8;
    if (!pole.ready() || !disp8.ready())
        GTEST_SKIP() << "socat could not make a pty pair";
    QFile ini(store->work.file(QStringLiteral("install.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\n2=" + pole.a().toUtf8() + "\n3=" + disp8.a().toUtf8() + "\n");
    ini.close();
    test::Peer polePeer(pole.b(), {}, {}), disp8Peer(disp8.b(), {}, {});
    ASSERT_TRUE(polePeer.open() && disp8Peer.open());
    ASSERT_TRUE(writeOrderingSettings(
        store->work.path(), {{QStringLiteral("pdispport"), 2}, {QStringLiteral("disp8port"), 3}}));
    core::setMark(om::order_display_kind, QStringLiteral("1"));
    core::setMark(om::pole_display_width, QStringLiteral("00"));
    item({.key = 1, .name = "Tea", .price = "30"});
    auto f = open();
    auto big5 = [](const char* utf8) { return QByteArray::fromStdString(text::toBig5(utf8)); };
    auto take = [](test::Peer& p, qsizetype n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.received().size() >= n; }, 5000));
        return p.received();
    };

    core::setMark(om::pole_display_kind, QStringLiteral("0"));
    core::setMark(om::pole_text_mode, QStringLiteral("0"));
    touch(*f, QStringLiteral("Tea"));
    QByteArray want =
        "\x0C" + big5("Tea             X    1      30") + big5("小計:                       30");
    EXPECT_EQ(take(polePeer, want.size()), want);

    core::setMark(om::pole_display_kind, QStringLiteral("1"));
    core::setMark(om::pole_display_width, QStringLiteral("20"));
    touch(*f, QStringLiteral("Tea"));
    want += "\x0C"
            "PRICE:            30"
            "TOTAL:            60";
    EXPECT_EQ(take(polePeer, want.size()), want);

    f->pdispport = 7; // no such port: the test fails, nothing goes out
    touch(*f, QStringLiteral("Tea"));
    core::setMark(om::pole_display_kind, QStringLiteral("2"));
    core::setMark(om::disp2_show_total, QStringLiteral("0"));
    touch(*f, QStringLiteral("Tea"));
    core::setMark(om::disp2_show_total, QStringLiteral("1"));
    touch(*f, QStringLiteral("Tea"));
    const QByteArray frames = "\x1BQA30\r\x1Bs1\x1BQA150\r\x1Bs2";
    EXPECT_EQ(take(disp8Peer, frames.size()), frames);
    EXPECT_EQ(polePeer.received(), want);
    EXPECT_TRUE(messages->empty());
    test::click(f->abandonButton);
}

// The second screen's file: a row per line while the lines are added, the item's row
// priced again after the promotions, a refused item's row marked gone, and the summary
// with its cash reset; without the line list only the summary is written.
TEST_P(ItemTouchTest, SecondScreenRowsAndSummary)
{
    core::setMark(om::order_display_kind, QStringLiteral("2"));
    core::setMark(om::scr2_detail_on, QStringLiteral("1"));
    core::setMark(om::promo_timed_on, QStringLiteral("1"));
    core::setMark(om::promo_timed_sale_on, QStringLiteral("1"));
    item({.key = 1, .name = "Tea", .price = "30"});
    item({.key = 2, .name = "Late", .price = "50"});
    store->conn->exec(
        "INSERT INTO promotion1 (tsmno, gpkno, begdate, enddate, endhour, promprice) VALUES "
        "('A', 1, '2026-01-01', '2026-12-31', 23, 25)");
    store->conn->exec(
        "INSERT INTO promotion3 (tsmno, gpkno, begdate, enddate, beghour, endhour) VALUES "
        "('A', 2, '2026-01-01', '2026-12-31', 20, 23)");
    device::SecondScreen screen(store->work.path());
    device::SecondScreen::Summary before;
    before.cashpay = 500;
    before.retcash = 100;
    ASSERT_TRUE(screen.writeSummary(before));
    auto f = open();
    touch(*f, QStringLiteral("Tea"));
    touch(*f, QStringLiteral("Late")); // refused: outside its hours
    const auto shown = screen.read();
    ASSERT_EQ(shown.lines.size(), 2u);
    EXPECT_EQ(shown.lines[0].first.goodname2, QStringLiteral("Tea"));
    EXPECT_EQ(shown.lines[0].first.saleprice, dec("25"));
    EXPECT_EQ(shown.lines[0].first.okind, QStringLiteral("促"));
    EXPECT_EQ(shown.lines[0].second, 0);
    EXPECT_EQ(shown.lines[1].first.goodname2, QStringLiteral("Late"));
    EXPECT_EQ(shown.lines[1].second, 1); // gone
    EXPECT_EQ(shown.summary.line1, QStringLiteral("Tea"));
    EXPECT_EQ(shown.summary.line2, QStringLiteral("1 X 25=25"));
    EXPECT_EQ(shown.summary.itemcount, 1);
    EXPECT_EQ(shown.summary.tamount, dec("25"));
    EXPECT_EQ(shown.summary.cashpay, db::Decimal());
    EXPECT_EQ(shown.summary.retcash, db::Decimal());

    core::setMark(om::scr2_detail_on, QStringLiteral("0"));
    touch(*f, QStringLiteral("Tea"));
    EXPECT_EQ(screen.read().lines.size(), 2u);
    EXPECT_EQ(screen.read().summary.itemcount, 2);
    test::click(f->abandonButton);
}

// The add-on picker is offered the most the counted quantity earns: one add-on for every
// whole promotion quantity counted (two at four counted of two each), not less as more is
// counted.
TEST_P(ItemTouchTest, TheAddOnMostGrowsWithTheCountedQuantity)
{
    core::setMark(om::promo_qty_on, QStringLiteral("1"));
    item({.key = 1, .name = "Dumpling", .price = "10"});
    item({.key = 2, .name = "Soup", .price = "40"});
    store->conn->exec(
        "INSERT INTO promotion2 (tsmno, gpkno, begdate, enddate, endhour, tsmno2, gpkno2, "
        "tradeqty, tradeqty2, promprice) VALUES ('A', 1, '2026-01-01', '2026-12-31', 23, 'A', 2, "
        "2, 1, 5)");
    std::vector<db::Decimal> most;
    drives[QStringLiteral("getitemg")] = [&most](framework::Stdforms& f) {
        most.push_back(qobject_cast<tiles::Getitemg*>(&f)->vars().lnMaxqty);
        test::click(f.findChild<QAbstractButton*>(QStringLiteral("keyCancel")));
    };
    auto f = open();
    for (int i = 0; i < 4; ++i)
        touch(*f, QStringLiteral("Dumpling"));
    EXPECT_EQ(most, (std::vector<db::Decimal>{1, 1, 2}));
    EXPECT_EQ(f->lines().rowCount(), 4); // cancelled: no add-on, no marks
    EXPECT_EQ(cell(*f, 0, "gnote15"), QString());
    test::click(f->abandonButton);
}

// The keypad of an item that asks for it: on the counter it opens on the item line; on the
// mobile layout it does not, and the mobile picker opens at the top left. The three-part
// invoice works its tax out of the rate; another kind keeps the tax shown.
TEST_P(ItemTouchTest, KeypadMobileLayoutAndTheInvoiceKind)
{
    item({.key = 1, .name = "Rice", .price = "100", .kbmark = 1});
    item({.key = 2, .name = "Tea", .price = "30", .tstqty = 1, .kbmark = 1});
    keys[QStringLiteral("qtyadd")] = {QStringLiteral("key2"), QStringLiteral("keyOk")};
    {
        auto f = open();
        f->findChild<framework::Getkey*>(QStringLiteral("getkey11"))
            ->setText(QStringLiteral("三聯"));
        touch(*f, QStringLiteral("Rice"));
        EXPECT_EQ(opened, QStringList{QStringLiteral("qtyadd")});
        EXPECT_EQ(amount(*f, 0, "tradeqty"), dec("2"));
        EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("200"));
        EXPECT_EQ(box(*f, "getkey7"), QStringLiteral("10"));
        EXPECT_EQ(box(*f, "stextbox3"), QStringLiteral("210"));
        f->findChild<framework::Getkey*>(QStringLiteral("getkey11"))
            ->setText(QStringLiteral("二聯"));
        f->findChild<framework::Getkey*>(QStringLiteral("getkey7"))->setText(QStringLiteral("7"));
        choose = [](PickerContext& c) { c.lRet = true; };
        touch(*f, QStringLiteral("Tea"));
        EXPECT_EQ(box(*f, "getkey6"), QStringLiteral("260"));
        EXPECT_EQ(box(*f, "stextbox3"), QStringLiteral("267"));
        test::click(f->abandonButton);
    }
    opened.clear();
    ASSERT_TRUE(writeOrderingSettings(store->work.path(), {{QStringLiteral("_xmobilemark"), 1}}));
    auto f = open();
    touch(*f, QStringLiteral("Tea"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("mtsbomadd1")});
    EXPECT_EQ(pickerArgs[QStringLiteral("mtsbomadd1")].value(1), QVariant(0));
    ASSERT_EQ(f->lines().rowCount(), 1);
    EXPECT_EQ(f->lines().position(), 0); // the item line stays current
    test::click(f->abandonButton);
}

// The touch of a dish with tastes and of a set meal opens the program's own picker of each
// (never the not-yet screen); a picker left by its 取消 adds nothing and says nothing.
TEST_P(ItemTouchTest, ThePickersCancelledAddNothing)
{
    item({.key = 1, .name = "Tea", .price = "30", .tstqty = 1});
    item({.key = 2, .name = "Set", .price = "99", .pakmark = 1, .pakqty = 1});
    cancelPickers = true;
    auto f = open();
    touch(*f, QStringLiteral("Tea"));
    touch(*f, QStringLiteral("Set"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("tsbomadd1"), QStringLiteral("tsbomadd2")}));
    // Made by the pickers' own factories, not the not-yet screen under their names.
    EXPECT_TRUE(pickerArgs.contains(QStringLiteral("tsbomadd1")));
    EXPECT_TRUE(pickerArgs.contains(QStringLiteral("tsbomadd2")));
    EXPECT_EQ(f->lines().rowCount(), 0);
    EXPECT_TRUE(messages->empty());
    test::click(f->abandonButton);
}

// The screenshot run of the screen with an order.
TEST_P(ItemTouchTest, Screenshots)
{
    const char* names[] = {"招牌滷肉飯", "雞腿飯", "排骨飯", "牛肉麵", "貢丸湯", "燙青菜"};
    int k = 0;
    for (const char* n : names) {
        ++k;
        item({.key = k, .name = n, .price = k % 2 ? "85" : "120"});
    }
    auto f = open();
    for (const char* n : {"招牌滷肉飯", "牛肉麵", "貢丸湯"})
        touch(*f, QString::fromUtf8(n));
    EXPECT_EQ(f->lines().rowCount(), 3);
    framework::takeShots(f.get(), QStringLiteral("tsorder-order"));
    test::click(f->abandonButton);
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Postgres ? "Postgres" : "Sqlite";
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemTouchTest,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), engineName);

} // namespace
