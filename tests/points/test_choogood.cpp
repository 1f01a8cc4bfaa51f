// The amount keypad and the goods multi-select, driven through their keys and pictures on
// both engines: the keypad's reading of what was keyed and typed, and the goods list's
// answer in list order with each of its ways out.
#include "points_fixture.h"

#include "framework/screenshots.h"
#include "input/keypad.h"
#include "input/touchwidgets.h"
#include "points/choogood.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using input::Idnoadd;
using input::KeypadMember;
using input::KeypadVars;
using points::Choogood;
using points::GoodsChoiceVars;
using text::Decimal;

namespace {

class SmallDialogs : public PointsFixture {
public:
    void TearDown() override
    {
        framework::unregisterForm(QStringLiteral("choogood"));
        PointsFixture::TearDown();
    }
    // The goods list a caller builds: every goods unticked, in code order.
    std::unique_ptr<points::GridTable> goodsList(db::Session& s)
    {
        auto list = std::make_unique<points::GridTable>(
            s, std::vector<db::FieldDef>{{"chkmk", db::FieldType::Numeric, 1, 0},
                                         {"goodno", db::FieldType::Char, 20, 0},
                                         {"goodname", db::FieldType::Char, 98, 0},
                                         {"kindno", db::FieldType::Char, 25, 0}});
        store->conn->exec("INSERT INTO " + list->table() +
                          " (chkmk, goodno, goodname, kindno, recno) SELECT 0, goodno, goodname, "
                          "kindno, ROW_NUMBER() OVER (ORDER BY goodno) FROM goods");
        list->reload();
        return list;
    }
    static void tick(Choogood& d, int row)
    {
        d.grid->setFocus();
        d.grid->setCurrentIndex(d.grid->model()->index(row, 0));
        QTest::keyClick(d.grid, Qt::Key_Space);
    }
};

// 確定 reads the number the text begins with; empty and "0" give 0, as 取消 does; Backspace
// on an empty box leaves it empty; keys continue a typed text, so 12.5 then 0 is 12.50.
TEST_P(SmallDialogs, AmountKeypad)
{
    struct Case {
        const char* name;
        const char* typed; // from the keyboard first
        const char* keys;  // digit keys, 'B' for Backspace
        bool ok;
        const char* box;
        Decimal price;
    };
    const Case cases[] = {
        {"empty", "", "", true, "", Decimal()},
        {"zero", "", "0", true, "0", Decimal()},
        {"backspace on empty", "", "B", true, "", Decimal()},
        {"digits and backspace", "", "125B7", true, "127", Decimal(127)},
        {"typed then keyed", "12.5", "0", true, "12.50", *Decimal::parse("12.5")},
        {"not a number", "x1", "", true, "x1", Decimal()},
        {"cancel", "", "45", false, "45", Decimal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadVars vars;
        vars.nPrice = Decimal(99);
        Idnoadd k(KeypadMember::Priceadd3, {QVariant::fromValue(&vars), 110, 515});
        ASSERT_TRUE(showAndActivate(k));
        EXPECT_EQ(k.windowTitle(), "輸入價格視窗");
        EXPECT_EQ(k.formName(), "idnoadd");
        EXPECT_EQ(k.key(QStringLiteral("keyAdd1")), nullptr);
        if (*c.typed)
            typeInto(k.box(), QString::fromLatin1(c.typed));
        for (const char* p = c.keys; *p; ++p)
            click(k.key(*p == 'B' ? QStringLiteral("keyBack") : QStringLiteral("key") + *p));
        EXPECT_EQ(k.box()->text(), c.box);
        click(k.key(c.ok ? QStringLiteral("keyOk") : QStringLiteral("keyCancel")));
        EXPECT_FALSE(k.isVisible());
        EXPECT_EQ(vars.nPrice, c.price);
    }
}

// The OK picture answers the ticked codes in list order whatever the order of ticking;
// none ticked answers ''; the close picture answers '' over a preset; the panel's OK and
// cancel and a double-click on a code keep the preset. The ticks stay in the list.
TEST_P(SmallDialogs, GoodsMultiSelect)
{
    store->conn->exec("DELETE FROM goods");
    for (const char* g : {"B02", "A01", "C03"})
        store->conn->exec("INSERT INTO goods (goodno, goodname, kindno) VALUES (?, ?, 'K')",
                          {std::string(g), std::string("品") + g});
    struct Case {
        const char* name;
        std::vector<int> ticks; // rows, in the order ticked (rows: A01, B02, C03)
        const char* way;        // ok, del, panelOk, panelCancel, double, all, none
        const char* answer;
    };
    const Case cases[] = {
        {"two, ticked backwards", {1, 0}, "ok", "A01,B02"},
        {"none ticked", {}, "ok", ""},
        {"all, then one off", {1}, "all", "A01,C03"},
        {"untick all", {0, 2}, "none", ""},
        {"close picture", {0}, "del", ""},
        {"panel ok", {0}, "panelOk", "PRESET"},
        {"panel cancel", {0}, "panelCancel", "PRESET"},
        {"double-click on a code", {0}, "double", "PRESET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Session s(*store->conn);
        auto list = goodsList(s);
        GoodsChoiceVars vars{list.get(), QStringLiteral("PRESET")};
        Choogood d(nullptr, {QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(d));
        EXPECT_EQ(d.windowTitle(), "客戶資料瀏覽視窗");
        EXPECT_EQ(d.formName(), "stdforms");
        const std::string way = c.way;
        if (way == "all")
            click(d.allChoice);
        for (int r : c.ticks)
            tick(d, r);
        if (way == "all" || way == "none") {
            if (way == "none")
                click(d.allCancel);
            click(d.okImage);
        } else if (way == "ok") {
            click(d.okImage);
        } else if (way == "del") {
            click(d.delImage);
        } else if (way == "panelOk") {
            click(d.panelOk);
        } else if (way == "panelCancel") {
            click(d.panelCancel);
        } else {
            const QRect cell = d.grid->visualRect(d.grid->model()->index(1, 1));
            QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(d.grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(vars.lcGoodlist, QString::fromLatin1(c.answer));
        if (way == "panelOk") {
            EXPECT_EQ(points::tickedGoods(*list), "A01");
        }
    }
}

TEST_P(SmallDialogs, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    KeypadVars vars;
    Idnoadd k(KeypadMember::Priceadd3, {QVariant::fromValue(&vars), 110, 515});
    ASSERT_TRUE(showAndActivate(k));
    click(k.key(QStringLiteral("key1")));
    click(k.key(QStringLiteral("key5")));
    framework::takeShots(&k, QStringLiteral("priceadd3"));
    click(k.key(QStringLiteral("keyCancel")));
    db::Session s(*store->conn);
    auto list = goodsList(s);
    GoodsChoiceVars choice{list.get(), QString()};
    Choogood d(nullptr, {QVariant::fromValue(&choice)});
    ASSERT_TRUE(showAndActivate(d));
    tick(d, 1);
    framework::takeShots(&d, QStringLiteral("choogood"));
}

MEMBERPOS_BOTH_ENGINES(SmallDialogs);

} // namespace
