// The second table map (an area's row of 25 slots) driven through its buttons on each
// path: the slots painted, the holder mark taken and given back, a merged slot handing
// over its main table, the change of slot between two areas, and the clear list.
#include "core/settings_catalogue.h"
#include "framework/screenshots.h"
#include "ordering/tsorder.h"
#include "test_tablemap_fixture.h"

using namespace memberpos;
using namespace memberpos::ordering;
using namespace memberpos::test;

namespace {

// Each test writes table rows with areaRow, opens the map, touches slots and command keys, then
// reads the stored row back with area, so both the painted buttons and the saved values are
// checked. The map path comes from the test parameter through TableMapTest.
class Tsmap2Test : public TableMapTest {
protected:
    void TearDown() override
    {
        // The language mark lives outside the fixture, so it is put back even when a test fails
        // after switching to English.
        core::setMark(core::marks::english_ui, QStringLiteral("0"));
        TableMapTest::TearDown();
    }
    // The area's row: slot n holds the number and the values given.
    void areaRow(const QString& area, const std::vector<std::pair<int, Cells>>& slotList,
                 long long usetime = 90)
    {
        Cells c{{"areano", txt(area)}, {"usetime", num(usetime)}};
        // A slot's columns carry its number as a suffix: the cell "ttime" given for slot 2 is
        // written to ttime2.
        for (const auto& [n, cells] : slotList)
            for (const auto& cell : cells)
                c.push_back({cell.first + std::to_string(n), cell.second});
        write(insert("tstable2", c));
    }
    OrderingRow area(const QString& a)
    {
        const auto r = readAreaRow(rows(), a);
        EXPECT_EQ(r.rows.size(), 1u);
        // The check above does not stop the helper, so an empty result returns a blank row rather
        // than calling front() on an empty vector.
        return r.rows.empty() ? OrderingRow{} : r.rows.front();
    }
};

// Slot 1 has no start time and keeps its own colour. Slot 2 has one and takes the in-use colour.
// Slot 3 also has one, but its btrem names A2 and the merged colour wins. Slot 4 has no table
// number and stays hidden.
TEST_P(Tsmap2Test, SlotsPaintDiningMergedAndEmptyTables)
{
    areaRow(QStringLiteral("A"),
            {{1, {{"tabno", txt("A1")}, {"tabcolor", num(0x00AA00)}}},
             {2,
              {{"tabno", txt("A2")},
               {"ttime", txt("12:45")},
               {"tmqty", num(4)},
               {"tamo", dec("250.5")}}},
             {3, {{"tabno", txt("A3")}, {"ttime", txt("12:45")}, {"btrem", txt("A2")}}}});
    auto m = open<Tsmap2>("tsmap2");
    EXPECT_TRUE(m->slot(1)->isVisible());
    EXPECT_FALSE(m->slot(4)->isVisible());
    EXPECT_EQ(m->slot(1)->tableform->colour(), 0x00AA00);
    EXPECT_EQ(m->slot(1)->tbnowcond->text(), QString());
    Kvtablebtn* a2 = m->slot(2);
    EXPECT_EQ(a2->tbnowcond->text(), QStringLiteral("用餐中"));
    // The amount is rounded to whole dollars: 250.5 shows as 251.
    EXPECT_EQ(a2->tbinpno->text(), QStringLiteral("4人$251"));
    EXPECT_EQ(a2->tableform->colour(), m->look()._xUseColor);
    EXPECT_EQ(a2->barWidth(), a2->tableform->width() / 2); // 45 of 90 minutes
    EXPECT_EQ(m->slot(3)->tableform->colour(), m->look()._xCombcolor);
    EXPECT_EQ(m->slot(3)->pbtrem, QStringLiteral("A2"));

    // The language changes while the map is open; the tick repaints the slots, so the same button
    // now reads in English.
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    tick(*m);
    EXPECT_EQ(a2->tbnowcond->text(), QStringLiteral("Dine In"));
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
}

TEST_P(Tsmap2Test, OpeningMarksTheSlotAndGivesItBack)
{
    areaRow(QStringLiteral("A"),
            {{1, {{"tabno", txt("A1")}}},
             {2, {{"tabno", txt("A2")}, {"ttime", txt("12:00")}}},
             {3, {{"tabno", txt("A3")}, {"ttime", txt("12:00")}, {"btrem", txt("A2")}}},
             {4, {{"tabno", txt("A4")}, {"opuser", txt("POS2")}, {"opmach", txt("pos2")}}}});
    const QString id = secondDesignId(thisWorkstation());
    std::optional<TableOpening> handed;
    QString holder;
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        handed = static_cast<Tsorder&>(f).table();
        // Read while the ordering form is open, because the mark is gone once it closes. The
        // column is opuser3, for the slot touched, although the order goes to A2.
        holder = area(QStringLiteral("A")).text("opuser3");
        // Closing the form lets the touch that opened it return.
        f.reject();
    };
    auto m = open<Tsmap2>("tsmap2");
    // A merged slot orders its group's main table; its own slot carries the mark.
    touch(m->slot(3)->execbtn);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->tableno, QStringLiteral("A2"));
    EXPECT_EQ(handed->areano, QStringLiteral("A"));
    EXPECT_EQ(handed->opuser, QStringLiteral("M01"));
    EXPECT_EQ(holder, id);
    // The mark goes when the ordering form closes.
    EXPECT_EQ(area(QStringLiteral("A")).text("opuser3"), QString());

    // Slot 4 was seeded as held by POS2, so no second form opens and the count stays at 1.
    touch(m->slot(4)->execbtn);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S 目前此桌POS2已在點餐中")));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(m->timer1()->isActive());

    // With the holder check off nobody is refused and no holder is written.
    m.reset();
    settings[QStringLiteral("table_holder_check")] = QStringLiteral("!");
    m = open<Tsmap2>("tsmap2");
    // The "?" cannot come from the store, so an empty holder at the end proves the callback ran
    // and read an empty column.
    holder = QStringLiteral("?");
    drive[QStringLiteral("tsorder")] = [&](framework::Stdforms& f) {
        holder = area(QStringLiteral("A")).text("opuser1");
        f.reject();
    };
    // Slot 1 comes last because the callback reads opuser1 and the last value stands. One earlier
    // opening plus these two makes 3.
    touch(m->slot(4)->execbtn);
    touch(m->slot(1)->execbtn);
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(holder, QString());
}

TEST_P(Tsmap2Test, ChangingMovesTimeGuestsAndAmountToAnotherArea)
{
    areaRow(QStringLiteral("A"), {{1,
                                   {{"tabno", txt("A1")},
                                    {"ttime", txt("12:00")},
                                    {"tmqty", num(3)},
                                    {"tamo", dec("99.5")}}},
                                  {2, {{"tabno", txt("A2")}}},
                                  {3, {{"tabno", txt("B7")}}}});
    areaRow(QStringLiteral("B"), {{1, {{"tabno", txt("B6")}}}, {2, {{"tabno", txt("B7")}}}});
    order(QStringLiteral("T0009"), QStringLiteral("A1"));
    auto m = open<Tsmap2>("tsmap2");
    // A change takes the command key, the table to leave, then the table to go to. Slot 2 has no
    // start time and is refused at the first step.
    touch(m->commandKey(3));
    touch(m->slot(2)->execbtn);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌無點餐資料,不須執行換桌作業!")));
    // The key is touched again to start a new change after the refusal.
    touch(m->commandKey(3));
    touch(m->slot(1)->execbtn);
    // The blue frame marks the table being left while the target is still awaited.
    EXPECT_EQ(m->slot(1)->frame(), Frame::Blue);
    // The answer must be queued before the target is touched, since that touch asks the question.
    msgs->answer(core::kAnswerYes);
    touch(m->slot(3)->execbtn);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("S換桌完成!")));
    EXPECT_EQ(deskOf(QStringLiteral("T0009")), QStringLiteral("B7"));
    const OrderingRow a = area(QStringLiteral("A")), b = area(QStringLiteral("B"));
    EXPECT_EQ(a.text("ttime1"), QString());
    EXPECT_EQ(a.integer("tmqty1"), 0);
    EXPECT_EQ(b.text("ttime3"), QStringLiteral("12:00"));
    EXPECT_EQ(b.integer("tmqty3"), 3);
    EXPECT_EQ(b.number("tamo3"), *db::Decimal::parse("99.5"));
    // Both back at 0: no command is pending and no source slot is remembered.
    EXPECT_EQ(m->pcmdtype, 0);
    EXPECT_EQ(m->poldpkno, 0);
}

TEST_P(Tsmap2Test, TheClearListKeepsOpenOrders)
{
    // Both tables look occupied; the one difference that counts is the open order, which is added
    // for A1 alone.
    areaRow(QStringLiteral("A"),
            {{1, {{"tabno", txt("A1")}, {"ttime", txt("12:00")}, {"tmqty", num(2)}}},
             {2, {{"tabno", txt("A2")}, {"ttime", txt("11:00")}, {"tmqty", num(5)}}}});
    order(QStringLiteral("T0010"), QStringLiteral("A1"));
    auto m = open<Tsmap2>("tsmap2");
    touch(m->commandKey(1));
    touch(m->slot(1)->execbtn);
    touch(m->slot(1)->execbtn);
    EXPECT_EQ(shownTexts().last(), said(QStringLiteral("W本桌已選入,不必重覆選取")));
    touch(m->slot(2)->execbtn);
    // Each accepted slot adds a comma and its number, so the list starts with a comma. The
    // repeated touch of slot 1 added nothing.
    EXPECT_EQ(m->pPklist, QStringLiteral(",1,2"));
    // Done works through the list: A2 has no open order and loses its time, A1 keeps its own and
    // is named in the message.
    touch(m->donebtn);
    EXPECT_EQ(area(QStringLiteral("A")).text("ttime1"), QStringLiteral("12:00"));
    EXPECT_EQ(area(QStringLiteral("A")).text("ttime2"), QString());
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("A1")));
    EXPECT_EQ(m->slot(1)->frame(), Frame::None);
}

TEST_P(Tsmap2Test, Screenshots)
{
    std::vector<std::pair<int, Cells>> slotList;
    for (int n = 1; n <= 18; ++n) {
        Cells c{{"tabno", txt(QStringLiteral("A%1").arg(n))}};
        // Slots 1, 4, 7, 10, 13 and 16 are occupied. Guests run from 1 to 4: slot 7 gives 7 % 4 +
        // 1 = 4.
        if (n % 3 == 1) {
            c.push_back({"ttime", txt("12:20")});
            c.push_back({"tmqty", num(n % 4 + 1)});
            c.push_back({"tamo", dec("480")});
        }
        slotList.emplace_back(n, c);
    }
    areaRow(QStringLiteral("A"), slotList);
    auto m = open<Tsmap2>("tsmap2");
    framework::takeShots(m.get(), QStringLiteral("tsmap2"));
}

INSTANTIATE_TEST_SUITE_P(Paths, Tsmap2Test,
                         ::testing::Values(MapPath::Sqlite, MapPath::Postgres, MapPath::Server),
                         mapPathName);

} // namespace
