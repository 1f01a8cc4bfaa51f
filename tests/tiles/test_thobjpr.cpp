// The process tile driven through the test counter on both engines: a process good
// through either picker with steps chosen, none chosen and a cancel; its keys and block,
// the line numbers after it; ordinary goods and their accumulation; the quantity that
// leaves the steps out; the English tax kind; and the pickers' screenshots.
#include "promo_fixture.h"

#include "framework/screenshots.h"
#include "tiles/thobjpr.h"

#include <QComboBox>
#include <QHeaderView>

namespace memberpos::test {
namespace {

using tiles::TileClass;
namespace tm = tiles::marks;

// SetUp seeds one ordinary good, O1, and one process good, R1, with three steps. A test first
// installs a picker driver under the form's name, then opens the counter through host(); the
// driver runs when R1 is touched.
class Thobjpr : public PromoTest {
protected:
    void SetUp() override
    {
        PromoTest::SetUp();
        // A skip or a fatal failure in googletest only leaves the function it happens in, so the
        // base SetUp returns here either way. Without this check the seeding below would go on
        // after a failed or skipped start.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each mark starts at "0", so a test that needs accumulation or the touch keys picker
        // turns it on itself, after this.
        for (core::MarkPos at : {tm::thobjpr_pricing, tm::thobjpr_accumulate, tm::thobjpr_picker,
                                 tm::thobjpr_invoice, tm::thobjpr_pole, tm::thobjpr_keypad})
            tiles::setTilemark(at, QStringLiteral("0"));
        goods("O1", "一般品", "100");
        goods("R1", "加工品", "300");
        // Only R1 gets a goodsext row; O1 has none, and its touches add a line without a picker.
        insert("goodsext", {{"goodno", std::string("R1")}, {"prmark", num("1")}});
        // The steps cover both option separators, a comma and 、, and K02 covers a step with no
        // options at all.
        const std::vector<std::tuple<int, const char*, const char*>> steps = {
            {11, "K01", "薄,厚"}, {12, "K02", ""}, {13, "K03", "大、小"}};
        for (const auto& [pkno, mkno, spec] : steps)
            insert("prbitem", {{"goodno", std::string("R1")},
                               {"pkno", std::int64_t{pkno}},
                               {"mkno", std::string(mkno)},
                               {"mkspec", std::string(spec)}});
        // K02 is left without a makei row, so the picker gets an empty name for it and its sale
        // line shows a bare "-".
        insert("makei", {{"mkno", std::string("K01")}, {"mkname", std::string("切片")}});
        insert("makei", {{"mkno", std::string("K03")}, {"mkname", std::string("包裝")}});
    }
    void host(const std::function<void(tiles::Tilehost&)>& body)
    {
        withHost([&](tiles::Tilehost& h) {
            chooseClass(h, TileClass::Process);
            body(h);
        });
    }
    // prbom1 answers through its grid: the rows (0-based) ticked with the option
    // index chosen in their box (0: none), then the quantity typed and 確定, or 取消.
    void answerList(std::vector<std::pair<int, int>> ticks, const char* qty, bool ok = true)
    {
        // The captures are by value because the driver runs long after answerList has returned.
        drivers[QStringLiteral("prbom1")] = [this, ticks, qty, ok](framework::Stdforms& f) {
            auto& p = static_cast<tiles::Prbom1&>(f);
            // Copied before the first click, so picked holds what the touch handed over, and it is
            // filled on the cancel path too.
            picked = p.vars();
            if (!ok) {
                QTest::mouseClick(p.key(QStringLiteral("keyCancel")), Qt::LeftButton);
                return;
            }
            QTableWidget* g = p.grid();
            for (const auto& [row, spec] : ticks) {
                // A table item is not a widget, so the click goes to the viewport at the middle of
                // the row's first cell.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                  g->visualItemRect(g->item(row, 0)).center());
                if (spec > 0) {
                    auto* box = qobject_cast<QComboBox*>(g->cellWidget(row, 3));
                    ASSERT_NE(box, nullptr);
                    box->setFocus();
                    // Each Down moves the box one entry. Two of them on 薄,厚 end at 厚, so the box
                    // starts on an entry ahead of the options and index 0 means no option.
                    for (int i = 0; i < spec; ++i)
                        QTest::keyClick(box, Qt::Key_Down);
                }
            }
            typeInto(p.qtyBox(), QString::fromLatin1(qty));
            QTest::mouseClick(p.key(QStringLiteral("keyOk")), Qt::LeftButton);
        };
    }
    // Joins one field of all the lines with commas, in line order. Text is trimmed and other
    // values are printed as decimals. An empty value still leaves its comma, so ",,厚,大" is four
    // lines with the first two blank.
    static std::string column(db::View& v, const char* field)
    {
        std::string out;
        for (int i = 0; i < v.rowCount(); ++i) {
            const db::Value x = v.valueAt(i, v.fieldIndex(field));
            out += (i ? "," : "") +
                   (std::holds_alternative<std::string>(x)
                        ? QString::fromStdString(db::asText(x)).trimmed().toStdString()
                        : db::asDecimal(x).toString());
        }
        return out;
    }

    tiles::PrbomVars picked;
};

TEST_P(Thobjpr, AProcessGoodWithTwoStepsAddsItsLineAndTheStepsInOneBlock)
{
    // Row 0 is K01 with its second option, 厚; row 2 is K03 with its first, 大. K02 stays unticked.
    answerList({{0, 2}, {2, 1}}, "2");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "O1");
        touchCode(h, "R1");
        // What the touch handed the picker.
        ASSERT_EQ(picked.rows.size(), 3u);
        EXPECT_EQ(picked.rows[0].mkname, QStringLiteral("切片"));
        EXPECT_EQ(picked.rows[1].mkname, QString());
        // K01 has 薄,厚 stored, yet mkspec arrives empty; the options on offer are read through
        // specs(), as for K03 below.
        EXPECT_EQ(picked.rows[0].mkspec, QString());
        EXPECT_EQ(picked.rows[2].specs(),
                  QStringList({QStringLiteral("大"), QStringLiteral("小")}));
        EXPECT_EQ(picked.lnCancelmk, 0);
        EXPECT_EQ(picked.lnTradeqty.toString(), "1");

        db::View& lines = h.sale().lines();
        EXPECT_EQ(linesText(lines), "1 O1 1 100 | 2 R1 2 300 | 3  2 0 附 | 4  2 0 附");
        EXPECT_EQ(column(lines, "pkno"), "1,2,3,4");
        // Every line has its own pkno, while the good and its two steps share block 2.
        EXPECT_EQ(column(lines, "bpkno"), "1,2,2,2");
        EXPECT_EQ(column(lines, "goodname2"), ",,-切片,-包裝");
        EXPECT_EQ(column(lines, "rem"), ",,厚,大");
        // The list itself ends in a comma. O1 gives an empty value, then R1 and both its steps
        // each give "11,13,".
        EXPECT_EQ(column(lines, "pklist1"), ",11,13,,11,13,,11,13,");
        EXPECT_EQ(h.sale().headerNumber("imaxno").toString(), "4");
        EXPECT_EQ(h.sale().headerNumber("bmaxno").toString(), "2");
        // The steps leave the quantity; the amount is the good's.
        EXPECT_EQ(box(h, "stextbox9"), QStringLiteral("3.00"));
        EXPECT_EQ(box(h, "stextbox8"), QStringLiteral("4"));
        // 100 + 2 × 300.
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("700"));
        EXPECT_EQ(box(h, "stextbox2"), QStringLiteral("2"));
    });
}

TEST_P(Thobjpr, NoStepCancelAndTheLineNumbersAfterAProcessGood)
{
    // No step chosen: the good's own line only, with no keys listed.
    answerList({}, "1");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "R1");
        db::View& lines = h.sale().lines();
        EXPECT_EQ(linesText(lines), "1 R1 1 300");
        EXPECT_EQ(column(lines, "pklist1"), "");
        EXPECT_EQ(h.sale().headerNumber("bmaxno").toString(), "1");
    });
    // A cancel adds nothing and leaves the boxes and the counters.
    answerList({{0, 0}}, "1", false);
    host([&](tiles::Tilehost& h) {
        touchCode(h, "O1");
        const QString amount = box(h, "getkey6");
        touchCode(h, "R1");
        EXPECT_EQ(linesText(h.sale().lines()), "1 O1 1 100");
        EXPECT_EQ(h.sale().headerNumber("imaxno").toString(), "1");
        EXPECT_EQ(h.sale().headerNumber("bmaxno").toString(), "1");
        EXPECT_EQ(box(h, "getkey6"), amount);
    });
    // Lines whose numbers left a gap are numbered again without one.
    answerList({{1, 0}}, "1");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "O1");
        // With accumulation off the second touch adds a line of its own, which gives the test a
        // second line to renumber.
        touchCode(h, "O1");
        db::View& lines = h.sale().lines();
        lines.moveTo(1);
        lines.setValue("line_no", num("7"), db::Fit::Cut);
        touchCode(h, "R1");
        // The 7 goes back to 2, and R1 and its one step take 3 and 4.
        EXPECT_EQ(column(lines, "line_no"), "1,2,3,4");
        EXPECT_EQ(column(lines, "pkno"), "1,2,3,4");
    });
}

TEST_P(Thobjpr, OrdinaryGoodsAccumulateAndAProcessGoodNever)
{
    tileSet(tm::thobjpr_accumulate, "1");
    answerList({}, "1");
    host([&](tiles::Tilehost& h) {
        touchCode(h, "O1");
        touchCode(h, "O1");
        EXPECT_EQ(linesText(h.sale().lines()), "1 O1 2 100");
        EXPECT_EQ(h.sale().headerNumber("imaxno").toString(), "1");
        EXPECT_EQ(h.sale().headerNumber("bmaxno").toString(), "1");
        touchCode(h, "R1");
        touchCode(h, "R1");
        // Same good, same price and no steps, yet the second touch of R1 adds a line with its own
        // block.
        EXPECT_EQ(linesText(h.sale().lines()), "1 O1 2 100 | 2 R1 1 300 | 3 R1 1 300");
        EXPECT_EQ(column(h.sale().lines(), "bpkno"), "1,2,3");
    });
}

TEST_P(Thobjpr, TheTouchKeysPickerChoosesByKeysAndStepsTheQuantity)
{
    tileSet(tm::thobjpr_picker, "1");
    drivers[QStringLiteral("prbom1k")] = [](framework::Stdforms& f) {
        auto& p = static_cast<tiles::Prbom1&>(f);
        // spec1_1 picks 薄 and step 1 with it, and step3 pressed twice cancels out. The quantity
        // goes from 1 to 2, 3 and back to 2.
        for (const char* k :
             {"spec1_1", "step2", "step3", "step3", "keyPlus", "keyPlus", "keyMinus"})
            QTest::mouseClick(p.key(QString::fromLatin1(k)), Qt::LeftButton);
        framework::takeShots(&p, QStringLiteral("prbom1k"));
        QTest::mouseClick(p.key(QStringLiteral("keyOk")), Qt::LeftButton);
    };
    host([&](tiles::Tilehost& h) {
        touchCode(h, "R1");
        db::View& lines = h.sale().lines();
        // The option chose its step; step 3 was chosen and taken back.
        EXPECT_EQ(linesText(lines), "1 R1 2 300 | 2  2 0 附 | 3  2 0 附");
        EXPECT_EQ(column(lines, "goodname2"), ",-切片,-");
        EXPECT_EQ(column(lines, "rem"), ",薄,");
        EXPECT_EQ(column(lines, "pklist1"), "11,12,,11,12,,11,12,");
    });
}

TEST_P(Thobjpr, TheListPickerRefusesNoQuantityAndTakesTheUnitPrice)
{
    drivers[QStringLiteral("prbom1")] = [](framework::Stdforms& f) {
        auto& p = static_cast<tiles::Prbom1&>(f);
        EXPECT_EQ(p.priceBox()->text(), QStringLiteral("300.00"));
        typeInto(p.qtyBox(), QStringLiteral("0"));
        QTest::mouseClick(p.key(QStringLiteral("keyOk")), Qt::LeftButton);
        // Still being open shows that 確定 with quantity 0 was refused; the message is checked at
        // the end of the test.
        EXPECT_TRUE(p.isVisible());
        typeInto(p.qtyBox(), QStringLiteral("3"));
        typeInto(p.priceBox(), QStringLiteral("250"));
        framework::takeShots(&p, QStringLiteral("prbom1"));
        QTest::mouseClick(p.key(QStringLiteral("keyOk")), Qt::LeftButton);
    };
    host([&](tiles::Tilehost& h) {
        touchCode(h, "R1");
        // The typed 250 replaces the list price of 300, so the amount is 3 × 250 = 750.
        EXPECT_EQ(linesText(h.sale().lines()), "1 R1 3 250");
        EXPECT_EQ(box(h, "getkey6"), QStringLiteral("750"));
    });
    EXPECT_EQ(shown().front(), QStringLiteral("請輸入數量"));
}

TEST_P(Thobjpr, InEnglishModePlusTaxCarriesTaxAndTheThreePartKindNone)
{
    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    struct Case {
        const char* kind;
        const char* tax;
    };
    // On O1 at 100, Plus_tax adds 5 and 三聯 adds nothing while the English mark is on.
    for (const Case& c : {Case{"三聯", "0"}, Case{"Plus_tax", "5"}}) {
        host([&](tiles::Tilehost& h) {
            chooseText(h, "getkey11", QString::fromUtf8(c.kind));
            touchCode(h, "O1");
            EXPECT_EQ(box(h, "getkey7"), QString::fromUtf8(c.tax)) << c.kind;
        });
    }
    host([&](tiles::Tilehost& h) {
        // The good is deleted with the counter already open, so it is the touch that finds it
        // gone.
        store->conn->exec("DELETE FROM goods WHERE goodno = 'O1'");
        touchCode(h, "O1");
        EXPECT_EQ(shown().back(), QStringLiteral("The absence of such goods, please re-enter"));
    });
    // SetUp above resets only tile marks, so this one is put back here.
    core::setMark(core::marks::english_ui, QStringLiteral("0"));
}

MEMBERPOS_BOTH_ENGINES(Thobjpr);

} // namespace
} // namespace memberpos::test
