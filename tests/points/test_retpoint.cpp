// The batch point processing driven through its screen on both engines: the grid a fill
// builds (batch amounts, base points, both), the ranges and the category filter, the save
// (ticked non-zero rows only, the numbers, the refill, an empty grid), refused writes, the
// member's balance over all its cards, the whole-balance deduction against a balance
// changed by another process, typed note numbers, and the row dialog with its keypad.
#include "points/settings_positions.h"
#include "points_fixture.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/keypad.h"
#include "input/touchwidgets.h"
#include "points/messages.h"
#include "points/retpoint.h"
#include "points/retpoint_grid.h"

#include <QCheckBox>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using points::Retpoint;
using points::Retpoint2;
namespace pmsg = points::msg;

namespace {

class Batch : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        if (IsSkipped())
            return;
        input::registerKeypads();
        // M1 holds A and C, M2 holds B; X belongs to a member who is not on file, below the
        // lowest member number.
        store->conn->exec("UPDATE ctm SET ctmkname = 'VIP' WHERE ctmno = 'M1'");
        store->conn->exec("UPDATE ctm SET ctmkname = '一般' WHERE ctmno = 'M2'");
        addCard("C", "M1");
        addCard("X", "M0");
        setBalance("A", 100);
        setBalance("B", 20);
        setBalance("C", 7);
        setBalance("X", 1);
        store->conn->exec("UPDATE vipcnast SET baspoint = 3 WHERE vipno = 'A'");
        store->conn->exec("UPDATE vipcnast SET baspoint = 4 WHERE vipno = 'B'");
        setCounter("A00041");
        core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("A"));
        core::setMark(core::marks::chgpoint_no_mode, QStringLiteral("0"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
    }
    void TearDown() override
    {
        for (const char* n : {"retpoint", "retpoint2", "priceadd", "priceadd2", "priceadd3",
                              "priceadd4", "qtyadd", "idnoadd", "idnoadd3"})
            framework::unregisterForm(QString::fromLatin1(n));
        PointsFixture::TearDown();
    }
    std::unique_ptr<Retpoint> openBatch()
    {
        auto f = std::make_unique<Retpoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The grid as "card|member|name|balance|add|use|new|tick" rows.
    static std::string grid(Retpoint& f)
    {
        points::GridTable& t = f.table();
        std::string out;
        for (int r = 0; r < t.rows(); ++r) {
            if (!out.empty())
                out += ';';
            for (const char* field : {"vipno", "ctmno", "ctmname"})
                out += t.text(r, field).toStdString() + '|';
            for (const char* field : {"pointqty", "addpoint", "usepoint", "pointchg"})
                out += t.number(r, field).toString() + '|';
            out += std::to_string(db::asInt(t.value(r, "chkmk")));
        }
        return out;
    }
    static void tick(Retpoint& f, int row)
    {
        f.grid->setFocus();
        f.grid->setCurrentIndex(f.grid->model()->index(row, 0));
        QTest::keyClick(f.grid, Qt::Key_Space);
    }
    QString lastShown() { return msgs->shown().empty() ? QString() : shown().last(); }
    std::string batchNotes()
    {
        return rows("SELECT tradeno, vipno, ctmno, pointqty, pgoodno, source, sfailmk FROM "
                    "chgpoint ORDER BY tradeno");
    }
    std::string members() { return rows("SELECT ctmno, pointqty FROM ctm ORDER BY ctmno"); }
};

// A fill over the whole range: the cards in member then card order, a card whose member is
// missing with an empty name; the batch amounts for every row, the base points only when
// both are 0, and the batch fields back at 0 with the tick kept.
TEST_P(Batch, FillTakesBatchAmountsOrBasePoints)
{
    struct Case {
        const char* name;
        const char* add;
        const char* use;
        bool defaults;
        const char* grid;
    };
    const Case cases[] = {
        {"nothing", "0", "0", false,
         "X|M0||1|0|0|1|0;A|M1|王小明|100|0|0|100|0;C|M1|王小明|7|0|0|7|0;"
         "B|M2|李大華|20|0|0|20|0"},
        {"batch add", "5", "0", false,
         "X|M0||1|5|0|6|0;A|M1|王小明|100|5|0|105|0;C|M1|王小明|7|5|0|12|0;"
         "B|M2|李大華|20|5|0|25|0"},
        {"batch deduct", "0", "8", false,
         "X|M0||1|0|8|-7|0;A|M1|王小明|100|0|8|92|0;C|M1|王小明|7|0|8|-1|0;"
         "B|M2|李大華|20|0|8|12|0"},
        {"base points", "0", "0", true,
         "X|M0||1|0|0|1|0;A|M1|王小明|100|3|0|103|0;C|M1|王小明|7|0|0|7|0;"
         "B|M2|李大華|20|4|0|24|0"},
        {"batch amounts win over base points", "2", "1", true,
         "X|M0||1|2|1|2|0;A|M1|王小明|100|2|1|101|0;C|M1|王小明|7|2|1|8|0;"
         "B|M2|李大華|20|2|1|21|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = openBatch();
        typeAndEnter(f->members->xbeginno(), QString());
        typeInto(f->batchAdd->text1(), QString::fromLatin1(c.add));
        typeInto(f->batchUse->text1(), QString::fromLatin1(c.use));
        if (c.defaults)
            click(f->defaults);
        click(f->readImage);
        EXPECT_EQ(grid(*f), c.grid);
        EXPECT_EQ(f->batchAdd->text().trimmed(), "0");
        EXPECT_EQ(f->batchUse->text().trimmed(), "0");
        EXPECT_EQ(f->defaults->isChecked(), c.defaults);
    }
}

// An empty upper bound finds only blank keys, so nothing; an empty lower bound sets no
// lower limit; the category keeps its members' cards and the card without a member.
TEST_P(Batch, RangesAndCategory)
{
    struct Case {
        const char* name;
        const char* cardFrom;
        const char* cardTo;
        const char* kind;
        const char* cards; // "" when nothing is found
    };
    const Case cases[] = {
        {"empty upper bound", "A", "", "", ""},
        {"empty lower bound", "", "B", "", "A;B"},
        {"one card", "C", "C", "", "C"},
        {"category", "", "X", "VIP", "X;A;C"},
        {"other category", "", "X", "一般", "X;B"},
        {"unknown category", "A", "C", "無", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = msgs->shown().size();
        auto f = openBatch();
        typeAndEnter(f->members->xbeginno(), QString());
        typeAndEnter(f->cards->xbeginno(), QString::fromUtf8(c.cardFrom));
        typeAndEnter(f->cards->xendno(), QString::fromUtf8(c.cardTo));
        typeInto(f->category, QString::fromUtf8(c.kind));
        click(f->readImage);
        std::string cards;
        for (int r = 0; r < f->table().rows(); ++r)
            cards += (r ? ";" : "") + f->table().text(r, "vipno").toStdString();
        EXPECT_EQ(cards, c.cards);
        if (!*c.cards) {
            ASSERT_GT(msgs->shown().size(), before);
            EXPECT_EQ(lastShown(), boxText(pmsg::noDataBare));
        }
    }
}

// A second fill asks first; any answer but Yes keeps the grid with its entries.
TEST_P(Batch, RefillAsksFirst)
{
    auto f = openBatch();
    typeAndEnter(f->members->xbeginno(), QString());
    typeInto(f->batchAdd->text1(), QStringLiteral("5"));
    click(f->readImage);
    const std::string first = grid(*f);
    msgs->answer(core::kAnswerNo);
    click(f->readImage);
    EXPECT_EQ(lastShown(), boxText(pmsg::reloadAsk));
    EXPECT_EQ(grid(*f), first);
    msgs->answer(core::kAnswerYes);
    click(f->readImage);
    EXPECT_NE(grid(*f), first);
}

// The category picker lists the categories on file and fills 類別.
TEST_P(Batch, CategoryPicker)
{
    drivePicker("lookctmkname", PickAct::TapCell, 1, 0, [](framework::Pickerform& p) {
        EXPECT_EQ(firstColumn(p), (QStringList{"VIP", "一般"}));
    });
    auto f = openBatch();
    click(f->categoryPick);
    EXPECT_EQ(f->category->text(), "一般");
}

// One note per ticked row with points, numbered in grid order; nothing for unticked or
// zero rows; the balances move and each member gets the total of all its cards; the grid
// is refilled without entries.
TEST_P(Batch, SaveWritesTickedRows)
{
    auto f = openBatch();
    typeAndEnter(f->members->xbeginno(), QString());
    typeInto(f->batchAdd->text1(), QStringLiteral("10"));
    typeInto(f->batchUse->text1(), QStringLiteral("4"));
    click(f->readImage);
    // Rows: X, A, C, B. B is set to 0 through its dialog; X, A and B are ticked.
    drivers["retpoint2"] = [](framework::Stdforms& s) {
        auto& d = static_cast<Retpoint2&>(s);
        typeInto(d.addpoint->text1(), QStringLiteral("0"));
        typeInto(d.usepoint->text1(), QStringLiteral("0"));
        click(d.okImage);
    };
    QTest::mouseClick(f->grid->viewport(), Qt::LeftButton, {},
                      f->grid->visualRect(f->grid->model()->index(3, 3)).center());
    tick(*f, 0);
    tick(*f, 1);
    tick(*f, 3);
    click(f->saveImage);
    EXPECT_EQ(lastShown(), boxText(pmsg::batchSaved));
    EXPECT_EQ(batchNotes(), "A00042|X|M0|6|||0;A00043|A|M1|6|||0");
    // Dated by the computer's day, not by the business date of the login.
    EXPECT_EQ(rows("SELECT DISTINCT datadate FROM chgpoint"),
              QDate::currentDate().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(balances(), "A|106;B|20;C|7;X|7");
    EXPECT_EQ(members(), "M1|113;M2|0");
    EXPECT_EQ(counter(), "A00043");
    EXPECT_EQ(grid(*f), "X|M0||7|0|0|7|0;A|M1|王小明|106|0|0|106|0;C|M1|王小明|7|0|0|7|0;"
                        "B|M2|李大華|20|0|0|20|0");
}

// With no tick, or with an empty grid, the save writes nothing and still succeeds.
TEST_P(Batch, EmptySavesSucceed)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        auto f = openBatch();
        if (filled) {
            typeInto(f->batchAdd->text1(), QStringLiteral("10"));
            click(f->readImage);
        }
        click(f->saveImage);
        EXPECT_EQ(lastShown(), boxText(pmsg::batchSaved));
        click(f->deductAllImage);
        EXPECT_EQ(lastShown(), boxText(pmsg::batchSaved));
        EXPECT_EQ(batchNotes(), "");
        EXPECT_EQ(counter(), "A00041");
        // The refill after the save shows the cards of the range.
        EXPECT_EQ(f->table().rows(), 3);
    }
}

// The member's balance is the sum over all its cards after the save, not the new balance
// of one card: M1 holds A and C, only A is saved.
TEST_P(Batch, MemberGetsTheTotalOfItsCards)
{
    auto f = openBatch();
    typeAndEnter(f->cards->xendno(), QStringLiteral("A"));
    typeInto(f->batchAdd->text1(), QStringLiteral("10"));
    click(f->readImage);
    tick(*f, 0);
    click(f->saveImage);
    EXPECT_EQ(balances(), "A|110;B|20;C|7;X|1");
    EXPECT_EQ(members(), "M1|117;M2|0");
}

// The whole-balance deduction takes the balance as stored at the save: a card that earned
// points after the fill ends at 0 all the same, and its note says what was taken.
TEST_P(Batch, DeductWholeBalanceMeetsTheStoredBalance)
{
    auto f = openBatch();
    typeAndEnter(f->members->xendno(), QStringLiteral("M2"));
    click(f->readImage);
    tick(*f, 0);
    tick(*f, 2);
    {
        auto other = store->open();
        other->exec("UPDATE vipcnast SET pointqty = pointqty + 15 WHERE vipno = 'A'");
        other->exec("UPDATE vipcnast SET pointqty = pointqty - 5 WHERE vipno = 'B'");
    }
    click(f->deductAllImage);
    EXPECT_EQ(lastShown(), boxText(pmsg::batchSaved));
    EXPECT_EQ(balances(), "A|0;B|0;C|7;X|1");
    EXPECT_EQ(batchNotes(), "A00042|A|M1|-115|||0;A00043|B|M2|-15|||0");
    EXPECT_EQ(members(), "M1|7;M2|0");
}

// Typed note numbers stop the save before anything is taken or written.
TEST_P(Batch, SerialNumbersOnly)
{
    core::setMark(core::marks::chgpoint_no_mode, QStringLiteral("1"));
    auto f = openBatch();
    typeInto(f->batchAdd->text1(), QStringLiteral("10"));
    click(f->readImage);
    tick(*f, 0);
    click(f->saveImage);
    EXPECT_EQ(lastShown(), boxText(pmsg::batchSerialOnly));
    EXPECT_EQ(batchNotes(), "");
    EXPECT_EQ(counter(), "A00041");
    EXPECT_EQ(db::asInt(f->table().value(0, "chkmk")), 1);
}

// A refused write of the notes, the card balances or the members leaves everything as it
// was but the numbers taken; the grid is refilled.
TEST_P(Batch, RefusedWritesLeaveNothing)
{
    RefusingWrites* c = refuseWrites();
    for (const char* failing : {"INSERT INTO chgpoint", "UPDATE vipcnast", "UPDATE ctm"}) {
        SCOPED_TRACE(failing);
        setCounter("A00041");
        auto f = openBatch();
        typeInto(f->batchAdd->text1(), QStringLiteral("10"));
        click(f->readImage);
        tick(*f, 0);
        tick(*f, 1);
        c->failing = failing;
        click(f->saveImage);
        c->failing.clear();
        EXPECT_EQ(lastShown(), boxText(pmsg::batchSaveFailed));
        EXPECT_EQ(batchNotes(), "");
        EXPECT_EQ(balances(), "A|100;B|20;C|7;X|1");
        EXPECT_EQ(members(), "M1|0;M2|0");
        EXPECT_EQ(counter(), "A00043");
        EXPECT_EQ(grid(*f),
                  "A|M1|王小明|100|0|0|100|0;C|M1|王小明|7|0|0|7|0;B|M2|李大華|20|0|0|20|0");
    }
}

// The row dialog: 剩餘點數 follows 加點 and 扣點 on leaving them and after a keypad entry;
// a keypad answer of 0 changes nothing; OK hands the three back, the close picture nothing.
TEST_P(Batch, RowDialogAndKeypad)
{
    points::PointAdjustVars vars{5, 0, 105};
    Retpoint2 d(nullptr, {QVariant::fromValue(&vars), "M1", "王小明", "A", "100", "5", "0", "105"});
    ASSERT_TRUE(showAndActivate(d));
    EXPECT_EQ(d.pointchg->text().trimmed(), "105");
    typeInto(d.usepoint->text1(), QStringLiteral("30"));
    QTest::keyClick(d.usepoint->text1(), Qt::Key_Tab);
    EXPECT_EQ(d.pointchg->text().trimmed(), "75");
    const auto keypadAnswers = [this](const QString& digits) {
        drivers["idnoadd"] = [digits](framework::Stdforms& s) {
            auto& k = static_cast<input::Idnoadd&>(s);
            for (QChar ch : digits)
                click(k.key(QStringLiteral("key") + ch));
            click(k.key(QStringLiteral("keyOk")));
        };
    };
    keypadAnswers(QStringLiteral("12"));
    click(d.addKeypad);
    EXPECT_EQ(d.addpoint->text().trimmed(), "12");
    EXPECT_EQ(d.pointchg->text().trimmed(), "82");
    keypadAnswers(QStringLiteral("0"));
    click(d.useKeypad);
    EXPECT_EQ(d.usepoint->text().trimmed(), "30");
    click(d.okImage);
    EXPECT_EQ(vars.nAddpoint, text::Decimal(12));
    EXPECT_EQ(vars.nUsepoint, text::Decimal(30));
    EXPECT_EQ(vars.nPointchg, text::Decimal(82));

    points::PointAdjustVars kept{1, 2, 3};
    Retpoint2 closed(nullptr, {QVariant::fromValue(&kept), "M1", "", "A", "100", "1", "2", "99"});
    ASSERT_TRUE(showAndActivate(closed));
    typeInto(closed.addpoint->text1(), QStringLiteral("50"));
    click(closed.closeImage);
    EXPECT_EQ(kept.nAddpoint, text::Decimal(1));
    EXPECT_EQ(kept.nPointchg, text::Decimal(3));
}

TEST_P(Batch, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openBatch();
    typeAndEnter(f->members->xbeginno(), QString());
    typeInto(f->batchAdd->text1(), QStringLiteral("10"));
    click(f->readImage);
    tick(*f, 0);
    framework::takeShots(f.get(), QStringLiteral("retpoint"));
    points::PointAdjustVars vars{10, 0, 110};
    Retpoint2 d(nullptr,
                {QVariant::fromValue(&vars), "M1", "王小明", "A", "100", "10", "0", "110"});
    ASSERT_TRUE(showAndActivate(d));
    framework::takeShots(&d, QStringLiteral("retpoint2"));
}

MEMBERPOS_BOTH_ENGINES(Batch);

} // namespace
