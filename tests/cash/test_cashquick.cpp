// The quick entry driven through its tiles, the amount keypad, its panel and the voucher
// form's toolbar on both engines: from a tile to the saved voucher, the keys from imaxno,
// the member kept, the refusals, the side changed on a loaded line (and the question
// before a side is cleared), the delete's renumbering and the voucher form's undo.
#include "cash/cashio_form.h"
#include "cash/cashquick.h"
#include "cash/settings_positions.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keypad.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"

#include "cash_fixture.h"
#include "support/form_driver.h"

#include <QLabel>

#include <deque>

using namespace memberpos;
using memberpos::cash::Cashio;
using memberpos::cash::Cashquick;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

namespace marks = core::marks;

// An option button is hit on its round mark, at its left.
void choose(QAbstractButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

void tap(QTableView* view, int row, int column)
{
    const QModelIndex at = view->model()->index(row, column);
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    QApplication::processEvents();
}

class CashquickTest : public test::CashTest, public test::FormDriver {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::setMark(marks::cash_no_prefix, QStringLiteral("C"));
        core::setMark(marks::amount_decimals, QStringLiteral("2"));
        input::registerKeypads();
        addMember("M01", "王小明");
        addMember("M02", "李大華");
        addItem("A01", "房租", 1, "M02");
        addItem("B01", "水電", 2);
        addItem("C01", "文具", 3);
        addItem("D01", "雜支", 4);
        // The tiles: three a row, the last row with two empty tiles.
        store->conn->exec("INSERT INTO costi3 (itemno1, itemname1, ctmno1, itemno2, itemname2, "
                          "itemno3, itemname3, pkno) VALUES ('A01', '房租', 'M02', 'B01', "
                          "'水電', 'C01', '文具', 1)");
        store->conn->exec(
            "INSERT INTO costi3 (itemno1, itemname1, pkno) VALUES ('D01', '雜支', 2)");
        // The amount keypad (every member of the keypads is the form idnoadd) answers the
        // amounts queued, "" cancelling.
        drivers["idnoadd"] = [this](framework::Stdforms& s) {
            auto& k = static_cast<input::Idnoadd&>(s);
            const QString typed = keyed.empty() ? QString() : keyed.front();
            if (!keyed.empty())
                keyed.pop_front();
            if (typed.isEmpty()) {
                click(k.key(QStringLiteral("keyCancel")));
                return;
            }
            for (const QChar ch : typed)
                click(k.key(QStringLiteral("key") + ch));
            click(k.key(QStringLiteral("keyOk")));
        };
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        for (const char* n :
             {"priceadd", "priceadd2", "priceadd3", "priceadd4", "qtyadd", "idnoadd", "idnoadd3"})
            framework::unregisterForm(QString::fromLatin1(n));
        CashTest::TearDown();
    }
    // A stored voucher with `lines` lines (A01, 10 x n income; pkno and line_no 1..n).
    void addVoucher(const std::string& number, std::int64_t imaxno, int lines)
    {
        store->conn->exec(
            "INSERT INTO cash (tradeno, datadate, imaxno) VALUES (?, '2024-05-01', ?)",
            {number, imaxno});
        for (int i = 1; i <= lines; ++i)
            store->conn->exec("INSERT INTO cashi (tradeno, line_no, itemno, tpricea, pkno, "
                              "datadate) VALUES (?, ?, 'A01', ?, ?, '2024-05-01')",
                              {number, db::Decimal(i), db::Decimal(10 * i), std::int64_t{i}});
    }
    // The lines of a voucher as "line_no:item:pkno:member:income:expense" in line order.
    std::vector<std::string> stored(const std::string& number)
    {
        return store->column(
            "SELECT CAST(CAST(line_no AS INTEGER) AS TEXT) || ':' || itemno || ':' || "
            "CAST(pkno AS TEXT) || ':' || ctmno || ':' || CAST(CAST(tpricea AS INTEGER) AS "
            "TEXT) || ':' || CAST(CAST(tpriceb AS INTEGER) AS TEXT) FROM cashi WHERE tradeno = "
            "'" +
            number + "' ORDER BY line_no");
    }
    // The buffered lines as the same strings, in their order.
    static std::vector<std::string> buffered(Cashio& f)
    {
        std::vector<std::string> out;
        db::View& v = *f.lines;
        for (int i = 0; i < v.rowCount(); ++i) {
            const auto at = [&](const char* field) { return v.valueAt(i, v.fieldIndex(field)); };
            out.push_back(std::to_string(db::asDecimal(at("line_no")).round(0).toInt()) + ":" +
                          db::asText(at("itemno")) + ":" + std::to_string(db::asInt(at("pkno"))) +
                          ":" + db::asText(at("ctmno")) + ":" +
                          std::to_string(db::asDecimal(at("tpricea")).round(0).toInt()) + ":" +
                          std::to_string(db::asDecimal(at("tpriceb")).round(0).toInt()));
        }
        return out;
    }
    // The voucher form on the stored voucher, editing, with the quick entry over it.
    std::unique_ptr<Cashio> editVoucher()
    {
        auto f = std::make_unique<Cashio>(nullptr, QVariantList{});
        EXPECT_TRUE(test::showAndActivate(*f));
        click(f->toolbar1->editbtn);
        EXPECT_EQ(f->pcondflag(), framework::kEditing);
        return f;
    }
    std::unique_ptr<Cashquick> quickOver(Cashio& f)
    {
        auto q = std::make_unique<Cashquick>(&f, QVariantList{});
        EXPECT_TRUE(test::showAndActivate(*q));
        return q;
    }
    void tapTile(Cashquick& q, int row, int column, const QString& amount)
    {
        keyed.push_back(amount);
        tap(q.tiles, row, column);
        // The keypad gone, the quick entry is the active window again.
        EXPECT_TRUE(test::showAndActivate(q));
    }

    std::deque<QString> keyed;
};

// From the tiles to the saved voucher: a tile without a default member keeps the member
// typed, one with a default member replaces it; keys 6, 7, 8 after imaxno 5; the keypad's
// cancel and an empty tile are refused at the confirm; choice 1 on a loaded expense line
// makes it income with the totals following; the voucher form's save stores it all.
TEST_P(CashquickTest, TilesToSavedVoucher)
{
    addVoucher("C00001", 5, 0);
    auto f = editVoucher();
    auto q = quickOver(*f);
    EXPECT_EQ(q->choice->value(), 2);
    EXPECT_EQ(q->tiles->model()->rowCount(), 2);
    EXPECT_EQ(q->tiles->model()->index(0, 1).data().toString(), QStringLiteral("水電"));

    tapTile(*q, 0, 1, QStringLiteral("100"));
    EXPECT_EQ(q->item->text().trimmed(), QStringLiteral("B01"));
    EXPECT_EQ(q->itemName->text(), QStringLiteral("水電"));
    EXPECT_EQ(q->amount->text(), QStringLiteral("100"));
    typeInto(q->member->text1(), QStringLiteral("M01"));
    typeInto(q->rem, QStringLiteral("五月"));
    EXPECT_EQ(q->memberName->text(), QStringLiteral("王小明"));
    click(q->confirmImage);
    EXPECT_EQ(q->member->text().trimmed(), QStringLiteral("M01")) << "the member stays";
    EXPECT_EQ(q->memberName->text(), QStringLiteral("王小明"));
    EXPECT_TRUE(q->item->text().trimmed().isEmpty());
    EXPECT_EQ(q->choice->value(), 2);

    tapTile(*q, 0, 2, QStringLiteral("30")); // 文具: no default member
    EXPECT_EQ(q->member->text().trimmed(), QStringLiteral("M01"));
    click(q->confirmImage);
    tapTile(*q, 0, 0, QStringLiteral("250")); // 房租: its default member M02
    EXPECT_EQ(q->member->text().trimmed(), QStringLiteral("M02"));
    EXPECT_EQ(q->memberName->text(), QStringLiteral("李大華"));
    click(q->confirmImage);
    EXPECT_EQ(buffered(*f), (std::vector<std::string>{"1:B01:6:M01:0:100", "2:C01:7:M01:0:30",
                                                      "3:A01:8:M02:0:250"}));
    EXPECT_EQ(db::asInt(f->head->value("imaxno")), 8);
    EXPECT_EQ(q->totalExpense->text(), QStringLiteral("380.00"));

    // Refusals change nothing: the keypad cancelled, then an empty tile of the last row.
    const auto before = buffered(*f);
    tapTile(*q, 0, 2, QString());
    EXPECT_EQ(q->amount->text(), QStringLiteral("0"));
    click(q->confirmImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("金額不可為空白!"));
    tapTile(*q, 1, 1, QStringLiteral("5"));
    EXPECT_TRUE(q->item->text().trimmed().isEmpty());
    click(q->confirmImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("科目代號不可為空白!"));
    EXPECT_EQ(buffered(*f), before);
    EXPECT_EQ(db::asInt(f->head->value("imaxno")), 8);

    // Line 2 loaded and confirmed as income.
    click(q->clearImage);
    tap(q->lines->grid(), 1, 3);
    EXPECT_EQ(q->lineKey(), 7);
    EXPECT_EQ(q->item->text().trimmed(), QStringLiteral("C01"));
    EXPECT_EQ(q->amount->text(), QStringLiteral("30"));
    choose(q->choice->button(1));
    ASSERT_EQ(q->choice->value(), 1);
    click(q->confirmImage);
    EXPECT_EQ(buffered(*f)[1], "2:C01:7:M01:30:0");
    EXPECT_EQ(q->totalIncome->text(), QStringLiteral("30.00"));
    EXPECT_EQ(q->totalExpense->text(), QStringLiteral("350.00"));

    // Closed with a line in the panel unconfirmed: no line is added.
    tapTile(*q, 0, 1, QStringLiteral("77"));
    click(q->iclosebtn);
    EXPECT_EQ(buffered(*f).size(), 3u);
    q.reset();
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(stored("C00001"), (std::vector<std::string>{"1:B01:6:M01:0:100", "2:C01:7:M01:30:0",
                                                          "3:A01:8:M02:0:250"}));
    EXPECT_EQ(store->column("SELECT CAST(imaxno AS TEXT) || ':' || CAST(CAST(tpricea AS INTEGER) "
                            "AS TEXT) || ':' || CAST(CAST(tpriceb AS INTEGER) AS TEXT) FROM cash"),
              (std::vector<std::string>{"8:30:350"}));
}

// A member whose number has a blank head is stored on the quick entry's lines as the
// member table holds it, typed or picked from the member list.
TEST_P(CashquickTest, LinesKeepTheMemberNumberAsTheMemberTableHoldsIt)
{
    addMember(" 00001", "陳大同");
    addMember(" 00002", "林小美");
    members::registerMembersForms();
    drivers["seekctm"] = [](framework::Stdforms& s) {
        auto& p = static_cast<framework::Pickerform&>(s);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->cellText(r, 0).trimmed() == u"00002") {
                test::pickerAct(p, test::PickAct::OkButton, r, 0);
                return;
            }
        test::pickerAct(p, test::PickAct::CancelButton, 0, 0);
    };
    addVoucher("C00001", 0, 0);
    auto f = editVoucher();
    auto q = quickOver(*f);
    tapTile(*q, 0, 1, QStringLiteral("100"));
    typeInto(q->member->text1(), QStringLiteral(" 00001"));
    click(q->confirmImage);
    tapTile(*q, 0, 2, QStringLiteral("30"));
    click(q->pickMember);
    click(q->confirmImage);
    q.reset();
    click(f->toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT i.itemno || ':' || m.ctmname FROM cashi i JOIN ctm m ON "
                            "m.ctmno = i.ctmno ORDER BY i.pkno"),
              (std::vector<std::string>{"B01:陳大同", "C01:林小美"}));
}

// A line loaded with both sides filled loads as expense; the confirm asks before it
// clears the income (No preselected): No changes nothing, Yes keeps the expense only.
TEST_P(CashquickTest, BothSidesAskedBeforeOneGoes)
{
    addVoucher("C00001", 3, 3);
    store->conn->exec("UPDATE cashi SET tpriceb = 60 WHERE pkno = 2");
    auto f = editVoucher();
    auto q = quickOver(*f);
    tap(q->lines->grid(), 1, 3);
    EXPECT_EQ(q->choice->value(), 2);
    EXPECT_EQ(q->amount->text(), QStringLiteral("60"));
    msgs->answer(7); // No
    click(q->confirmImage);
    EXPECT_EQ(msgs->last().defaultAnswer, 7);
    EXPECT_EQ(buffered(*f)[1], "2:A01:2::20:60");
    EXPECT_EQ(q->lineKey(), 2) << "the panel keeps the line";
    msgs->answer(6); // Yes
    click(q->confirmImage);
    EXPECT_EQ(buffered(*f)[1], "2:A01:2::0:60");
    EXPECT_EQ(q->lineKey(), 0);
    // A line with one side only is confirmed without a word.
    const std::size_t shown = msgs->shown().size();
    tap(q->lines->grid(), 0, 3);
    click(q->confirmImage);
    EXPECT_EQ(msgs->shown().size(), shown);
}

// The delete renumbers the lines left only when renumber_lines is '0' (the confirm always
// does), makes the line before current, and the voucher form's undo drops every line the
// quick entry added.
TEST_P(CashquickTest, DeleteRenumberingAndUndo)
{
    struct Case {
        const char* renumber;
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{"0", {"1:A01:1::10:0", "2:A01:3::30:0"}},
                          Case{"1", {"1:A01:1::10:0", "3:A01:3::30:0"}}}) {
        SCOPED_TRACE(c.renumber);
        store->conn->exec("DELETE FROM cash");
        store->conn->exec("DELETE FROM cashi");
        addVoucher("C00001", 3, 3);
        core::setMark(marks::renumber_lines, QString::fromLatin1(c.renumber));
        auto f = editVoucher();
        auto q = quickOver(*f);
        tap(q->lines->grid(), 1, 3);
        click(q->deleteImage);
        EXPECT_EQ(buffered(*f), c.after);
        EXPECT_EQ(f->lines->position(), 0);
        EXPECT_EQ(q->totalIncome->text(), QStringLiteral("40.00"));
        EXPECT_TRUE(q->member->text().trimmed().isEmpty());

        // The tile keeps the choice the loaded income line left.
        tapTile(*q, 0, 1, QStringLiteral("15"));
        click(q->confirmImage);
        EXPECT_EQ(buffered(*f).back(), "3:B01:4::15:0");
        click(q->iclosebtn);
        q.reset();
        click(f->toolbar1->undobtn);
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        EXPECT_EQ(buffered(*f),
                  (std::vector<std::string>{"1:A01:1::10:0", "2:A01:2::20:0", "3:A01:3::30:0"}));
        EXPECT_EQ(stored("C00001"), buffered(*f));
    }
}

// The voucher form's quick-entry picture opens the quick entry the program registers.
TEST_P(CashquickTest, OpenedByTheVoucherForm)
{
    addVoucher("C00001", 0, 0);
    auto f = editVoucher();
    cash::registerCashquick();
    Cashquick* seen = nullptr;
    drivers["cashquick"] = [&seen](framework::Stdforms& s) {
        seen = dynamic_cast<Cashquick*>(&s);
        if (seen)
            click(seen->iclosebtn);
    };
    click(f->quickImage);
    EXPECT_TRUE(opened.contains(QStringLiteral("cashquick")));
    EXPECT_NE(seen, nullptr);
    framework::unregisterForm(QStringLiteral("cashquick"));
}

TEST_P(CashquickTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    addVoucher("C00001", 3, 3);
    auto f = editVoucher();
    auto q = quickOver(*f);
    framework::takeShots(q.get(), QStringLiteral("cashquick"));
}

MEMBERPOS_BOTH_ENGINES(CashquickTest);

} // namespace
