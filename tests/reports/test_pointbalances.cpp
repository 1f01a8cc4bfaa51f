// The point balance lists on both engines, through their icons: by card and points item
// (pctmpoint2) and by card (pctmpoint). A balance row of a card that is not on file, a
// card without its member, a card without an owner, a kind that begins another (VIP and
// VIP1), the kind picker over the members' kinds, the sorts, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "reports/pctmpoint.h"
#include "reports/pctmpoint2.h"
#include "support/picker_driver.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QTest>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pctmpoint;
using reports::Pctmpoint2;

namespace {

class Balances : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1", "王小明", "VIP");
        member("M2", "李大華", "VIP1");
        member("M3", "陳一", "一般");
        exec("UPDATE ctm SET addressc = '台北市', tel1 = '02-1234', mobtel = '0912' WHERE "
             "ctmno = 'M1'");
        card("C1", "M1", "15");
        card("C2", "M2", "-3");
        card("C3", "M1", "7");
        card("C4", "M9", "2"); // its member is not on file
        card("C5", "", "1");   // no owner
        for (const char* g : {"P1", "P2"})
            goods(g);
        pointBalance("C1", "P2", "5");
        pointBalance("C1", "P1", "10");
        pointBalance("C2", "P1", "-3");
        pointBalance("C3", "P1", "0");
        pointBalance("C4", "P1", "2");
        pointBalance("C5", "P1", "1");
        pointBalance("C8", "P1", "99"); // a card that is not on file
    }
};

const QStringList kItemColumns{"ctmno", "ctmname", "vipno", "ctmkname", "goodno", "pointqty"};
const QStringList kCardColumns{"ctmno",    "ctmname", "vipno",  "ctmkname",
                               "addressc", "tel1",    "mobtel", "pointqty"};

TEST_P(Balances, ByCardAndItem)
{
    auto f = openScreen<Pctmpoint2>();
    EXPECT_EQ(queried(*f, kItemColumns),
              (QStringList{"M1|王小明|C1|VIP|P1|10", "M1|王小明|C1|VIP|P2|5",
                           "M2|李大華|C2|VIP1|P1|-3", "M1|王小明|C3|VIP|P1|0"}));
    // By member a member's cards mix, ordered by item.
    click(f->sort->button(2));
    EXPECT_EQ(queried(*f, kItemColumns),
              (QStringList{"M1|王小明|C1|VIP|P1|10", "M1|王小明|C3|VIP|P1|0",
                           "M1|王小明|C1|VIP|P2|5", "M2|李大華|C2|VIP1|P1|-3"}));
    // The whole kind: VIP never takes VIP1; a card without its member has none.
    typeInto(f->kind, QStringLiteral(" VIP "));
    EXPECT_EQ(
        queried(*f, kItemColumns),
        (QStringList{"M1|王小明|C1|VIP|P1|10", "M1|王小明|C3|VIP|P1|0", "M1|王小明|C1|VIP|P2|5"}));
    // Open ranges take the card without an owner and the one whose member is gone, never
    // the card that is not on file.
    typeInto(f->kind, QString());
    for (QLineEdit* e : {static_cast<QLineEdit*>(f->cards->xbeginno()),
                         static_cast<QLineEdit*>(f->cards->xendno()),
                         static_cast<QLineEdit*>(f->members->xbeginno()),
                         static_cast<QLineEdit*>(f->members->xendno())})
        typeInto(e, QString());
    click(f->sort->button(1));
    const QStringList all = queried(*f, kItemColumns);
    EXPECT_EQ(all.size(), 6);
    EXPECT_TRUE(all.contains("||C5||P1|1"));
    EXPECT_TRUE(all.contains("M9||C4||P1|2"));
    EXPECT_EQ(all.filter(QStringLiteral("C8")), QStringList{});
}

TEST_P(Balances, TheKindPickerListsTheMembersKinds)
{
    auto f = openScreen<Pctmpoint2>();
    QStringList listed;
    drivers[QStringLiteral("lookctmkname")] = [&listed](framework::Stdforms& s) {
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
            listed << p.showgrid1()->model()->cellText(r, 0);
        pickerAct(p, PickAct::DoubleClickCell, 2, 0);
    };
    click(f->kindPick);
    EXPECT_EQ(listed, (QStringList{"VIP", "VIP1", "一般"}));
    EXPECT_EQ(f->kind->text(), QStringLiteral("一般"));
    EXPECT_EQ(f->focusWidget(), f->kind);
    // Without any member the picker does not open.
    exec("DELETE FROM ctm");
    listed.clear();
    click(f->kindPick);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
}

TEST_P(Balances, ByCard)
{
    auto f = openScreen<Pctmpoint>();
    EXPECT_EQ(queried(*f, kCardColumns),
              (QStringList{"M1|王小明|C1|VIP|台北市|02-1234|0912|15", "M2|李大華|C2|VIP1||||-3",
                           "M1|王小明|C3|VIP|台北市|02-1234|0912|7"}));
    click(f->sort->button(2));
    EXPECT_EQ(queried(*f, kCardColumns),
              (QStringList{"M1|王小明|C1|VIP|台北市|02-1234|0912|15",
                           "M1|王小明|C3|VIP|台北市|02-1234|0912|7", "M2|李大華|C2|VIP1||||-3"}));
    // A card whose member is gone is listed with blanks once the member range is open.
    typeInto(f->members->xendno(), QString());
    EXPECT_EQ(queried(*f, kCardColumns).last(), QStringLiteral("M9||C4|||||2"));
    typeInto(f->kind, QStringLiteral("VIP1"));
    EXPECT_EQ(queried(*f, kCardColumns), (QStringList{"M2|李大華|C2|VIP1||||-3"}));
    // A kind no member has: nothing found, the grid keeps what it showed.
    typeInto(f->kind, QStringLiteral("VI"));
    click(f->queryImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));
    EXPECT_EQ(f->rows(), 1);
}

TEST_P(Balances, PrintedPages)
{
    auto f = openScreen<Pctmpoint2>();
    typeInto(f->kind, QStringLiteral("VIP"));
    const QString items = printed(*f);
    EXPECT_TRUE(items.contains(QStringLiteral("客戶商品點數餘額查詢系統"))) << items.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("會員類別: VIP"))) << items.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("王小明"))) << items.toStdString();
    auto g = openScreen<Pctmpoint>();
    const QString cards = printed(*g);
    EXPECT_TRUE(cards.contains(QStringLiteral("台北市"))) << cards.toStdString();
    EXPECT_TRUE(cards.contains(QStringLiteral("李大華"))) << cards.toStdString();
}

TEST_P(Balances, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openScreen<Pctmpoint2>();
    click(f->queryImage);
    framework::takeShots(f.get(), QStringLiteral("pctmpoint2"));
    auto g = openScreen<Pctmpoint>();
    click(g->queryImage);
    framework::takeShots(g.get(), QStringLiteral("pctmpoint"));
}

MEMBERPOS_BOTH_ENGINES(Balances);

} // namespace
