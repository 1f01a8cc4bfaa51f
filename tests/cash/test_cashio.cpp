// The voucher form driven through its pictures, its lines grid, its entry panel and its
// line bar on both engines: numbers, lines, totals and the voucher's delete and undo.
#include "cash/cash_widgets.h"
#include "cash/cashio_form.h"
#include "cash/settings_positions.h"
#include "core/docnumbers.h"
#include "core/settings_catalogue.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/register.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"

#include "cash_fixture.h"
#include "support/failing_connection.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

using namespace memberpos;
using memberpos::cash::Cashio;
using memberpos::test::click;
using memberpos::test::clickCell;
using memberpos::test::typeCell;
using memberpos::test::typeInto;

namespace {

namespace marks = core::marks;

class CashioTest : public test::CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::setMark(marks::cash_no_prefix, QStringLiteral("C"));
        core::setMark(marks::amount_decimals, QStringLiteral("2"));
        addItem("A01", "房租", 1);
        addItem("B01", "水電", 2);
        addMember("M01", "王小明");
    }
    void setCounter(const std::string& value)
    {
        store->conn->exec("INSERT INTO seqno (casseqno) VALUES (?)", {value});
    }
    std::string counter()
    {
        const auto v = store->column("SELECT casseqno FROM seqno");
        return v.empty() ? std::string("(no row)") : v.front();
    }
    // cash as "number:date:income:expense:imaxno" in number order.
    std::vector<std::string> vouchers()
    {
        std::vector<std::string> out;
        auto cur = store->conn->query(
            "SELECT tradeno, datadate, tpricea, tpriceb, imaxno FROM cash ORDER BY tradeno");
        while (cur->next())
            out.push_back(db::asText(cur->value(0)) + ":" + db::asText(cur->value(1)) + ":" +
                          db::asDecimal(cur->value(2)).toString() + ":" +
                          db::asDecimal(cur->value(3)).toString() + ":" +
                          std::to_string(db::asInt(cur->value(4))));
        return out;
    }
    // The lines of a voucher as "line_no:item:pkno:income:expense" in line order.
    std::vector<std::string> linesOf(const std::string& number)
    {
        std::vector<std::string> out;
        auto cur = store->conn->query("SELECT line_no, itemno, pkno, tpricea, tpriceb, tradeno, "
                                      "datadate FROM cashi WHERE tradeno = ? ORDER BY line_no",
                                      {number});
        while (cur->next())
            out.push_back(db::asDecimal(cur->value(0)).toString() + ":" +
                          db::asText(cur->value(1)) + ":" +
                          std::to_string(db::asInt(cur->value(2))) + ":" +
                          db::asDecimal(cur->value(3)).toString() + ":" +
                          db::asDecimal(cur->value(4)).toString());
        return out;
    }
    void addVoucher(const std::string& number, const std::string& date, int lines)
    {
        store->conn->exec(
            "INSERT INTO cash (tradeno, datadate, tpricea, imaxno) VALUES (?, ?, ?, ?)",
            {number, date, db::Decimal(5 * lines * (lines + 1)), std::int64_t{lines}});
        for (int i = 1; i <= lines; ++i)
            store->conn->exec("INSERT INTO cashi (tradeno, line_no, itemno, rem, tpricea, pkno, "
                              "datadate) VALUES (?, ?, 'A01', ?, ?, ?, ?)",
                              {number, db::Decimal(i), "第" + std::to_string(i) + "筆",
                               db::Decimal(10 * i), std::int64_t{i}, date});
    }
    std::unique_ptr<Cashio> openForm()
    {
        auto f = std::make_unique<Cashio>(nullptr, QVariantList{});
        EXPECT_TRUE(test::showAndActivate(*f));
        return f;
    }
    static void panelLine(Cashio& f, const QString& item, const QString& income,
                          const QString& expense = QStringLiteral("0"), const QString& rem = {})
    {
        typeInto(f.panelItem->text1(), item);
        typeInto(f.panelRem, rem);
        typeInto(f.panelIncome, income);
        typeInto(f.panelExpense, expense);
        click(f.panelOk);
    }
    // A new voucher with lines A01 100, B01 200, A01 300 through the panel.
    static void threeLines(Cashio& f)
    {
        click(f.detailImage);
        panelLine(f, QStringLiteral("A01"), QStringLiteral("100"));
        panelLine(f, QStringLiteral("B01"), QStringLiteral("200"));
        panelLine(f, QStringLiteral("A01"), QStringLiteral("300"));
    }
};

// Serial numbers: 新增 shows the counter's next number without taking it and the save
// takes it; a number another process took meanwhile moves the saved one on, and a number
// a typed voucher holds is passed over. An empty counter starts at 1.
TEST_P(CashioTest, SerialNumbersPreviewedAndTaken)
{
    setCounter("C00041");
    auto f = openForm();
    click(f->toolbar1->newbtn);
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00042"));
    EXPECT_EQ(f->datadate->text(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(counter(), "C00041");
    click(f->detailImage);
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("100"));
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(counter(), "C00042");
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00042:2024-05-01:100:0:1"}));

    // Another process takes C00043 between 新增 and 存檔; a typed voucher holds C00044.
    click(f->toolbar1->newbtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00043"));
    auto other = store->open();
    EXPECT_EQ(core::getbotno2(*other, QStringLiteral("seqno"), QStringLiteral("casseqno"),
                              QStringLiteral("C"), QLatin1Char('1')),
              QStringLiteral("C00043"));
    addVoucher("C00044", "2024-04-30", 0);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00045"));
    EXPECT_EQ(counter(), "C00045");
    EXPECT_EQ(vouchers(),
              (std::vector<std::string>{"C00042:2024-05-01:100:0:1", "C00044:2024-04-30:0:0:0",
                                        "C00045:2024-05-01:0:0:0"}));
    EXPECT_TRUE(linesOf("C00045").empty());
}

// A member whose number has a blank head is stored on the voucher's lines as the member
// table holds it, typed into the panel or picked from the member list.
TEST_P(CashioTest, LinesKeepTheMemberNumberAsTheMemberTableHoldsIt)
{
    addMember(" 00001", "陳大同");
    addMember(" 00002", "林小美");
    answerMemberList(" 00002");
    setCounter("C00041");
    auto f = openForm();
    click(f->toolbar1->newbtn);
    click(f->detailImage);
    typeInto(f->panelMember->text1(), QStringLiteral(" 00001"));
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("100"));
    click(f->memberSearch);
    panelLine(*f, QStringLiteral("B01"), QStringLiteral("200"));
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT i.itemno || ':' || m.ctmname FROM cashi i JOIN ctm m ON "
                            "m.ctmno = i.ctmno ORDER BY i.pkno"),
              (std::vector<std::string>{"A01:陳大同", "B01:林小美"}));
}

// A save that fails after its number was taken keeps what was entered, still adding; the
// next save stores the voucher under that number without taking another.
TEST_P(CashioTest, FailedSaveKeepsTheEntriesAndItsNumber)
{
    setCounter("C00041");
    auto owned = std::make_unique<test::FailingConnection>(store->open());
    test::FailingConnection* failing = owned.get();
    db::setDefaultConnection(std::move(owned));
    store->conn = failing;
    // The writes of one take of the counter.
    const int before = failing->writes;
    core::getbotno2(*failing, QStringLiteral("seqno"), QStringLiteral("casseqno"),
                    QStringLiteral("C"), QLatin1Char('1'));
    const int take = failing->writes - before;
    failing->exec("UPDATE seqno SET casseqno = 'C00041'", {});

    auto f = openForm();
    click(f->toolbar1->newbtn);
    click(f->detailImage);
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("100"));
    click(f->closePanelImage);
    failing->failAt = failing->writes + take + 1;
    click(f->toolbar1->savebtn);
    failing->failAt = 0;
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(counter(), "C00042");
    EXPECT_TRUE(vouchers().empty());
    EXPECT_EQ(f->lines->rowCount(), 1);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(counter(), "C00042");
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00042:2024-05-01:100:0:1"}));
    EXPECT_EQ(linesOf("C00042"), (std::vector<std::string>{"1:A01:1:100:0"}));
}

TEST_P(CashioTest, EmptyCounterStartsAtOneAndUndoTakesNoNumber)
{
    addVoucher("C00007", "2024-04-01", 1);
    auto f = openForm();
    click(f->toolbar1->newbtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00001"));
    click(f->toolbar1->undobtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(counter(), "(no row)");
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00007"));
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00007:2024-04-01:10:0:1"}));
    click(f->toolbar1->newbtn);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(counter(), "C00001");
}

// Typed numbers: a blank number and one another voucher holds are refused at the save,
// also when the other voucher was stored after the field was left; nothing is overwritten.
TEST_P(CashioTest, TypedNumbersBlankOrTakenRefused)
{
    core::setMark(marks::cash_no_mode, QStringLiteral("1"));
    addVoucher("T001", "2024-04-01", 2);
    auto f = openForm();
    click(f->toolbar1->newbtn);
    click(f->detailImage);
    panelLine(*f, QStringLiteral("B01"), QStringLiteral("5"));
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("收支單號不可為空白!"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);

    typeInto(f->tradeno->text1(), QStringLiteral("T002"));
    f->datadate->setFocus();
    auto other = store->open();
    other->exec("INSERT INTO cash (tradeno, datadate) VALUES ('T002', '2024-04-02')");
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_TRUE(linesOf("T002").empty());

    typeInto(f->tradeno->text1(), QStringLiteral("T003"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(linesOf("T003"), (std::vector<std::string>{"1:B01:1:5:0"}));
    EXPECT_EQ(linesOf("T001").size(), 2u);
}

// Lines typed into the grid: a line whose 項次 reads 0 is kept and numbered after the
// last, a line without an item goes with its amounts; the totals are those of the lines
// kept; every line carries the voucher's number and date.
TEST_P(CashioTest, SaveKeepsUnnumberedLinesDropsItemlessOnes)
{
    setCounter("C00001");
    auto f = openForm();
    click(f->toolbar1->newbtn);
    auto* grid = f->xbrowse1->grid();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(f->lines->rowCount(), 1);
    typeCell(f->xbrowse1, 0, 1, QStringLiteral("A01"));
    typeCell(f->xbrowse1, 0, 4, QStringLiteral("100"));
    EXPECT_EQ(f->totalIncome->text(), QStringLiteral("100.00"));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(f->lines->rowCount(), 2);
    typeCell(f->xbrowse1, 1, 1, QStringLiteral("B01"));
    typeCell(f->xbrowse1, 1, 5, QStringLiteral("20.5"));
    typeCell(f->xbrowse1, 1, 0, QStringLiteral("0"));
    EXPECT_EQ(f->xbrowse1->model()->index(1, 0).data().toString(), QStringLiteral("0.0"));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(f->lines->rowCount(), 3);
    typeCell(f->xbrowse1, 2, 4, QStringLiteral("99"));
    // An item code not on file is refused in its cell.
    typeCell(f->xbrowse1, 2, 1, QStringLiteral("Z99"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00002:2024-05-01:100:20.5:3"}));
    EXPECT_EQ(linesOf("C00002"), (std::vector<std::string>{"1:A01:1:100:0", "2:B01:2:0:20.5"}));
    EXPECT_EQ(store->column("SELECT DISTINCT datadate FROM cashi"),
              (std::vector<std::string>{"2024-05-01"}));
    EXPECT_EQ(f->totalExpense->text(), QStringLiteral("20.50"));
}

// The panel refuses a blank item and a line without amounts; its OK numbers the lines.
// The line bar: delete keeps the numbers unless renumber_lines is '0', insert renumbers
// every line, copy goes to the end with the next key and the number after the last.
TEST_P(CashioTest, LineBarFollowsTheRenumberSetting)
{
    core::setMark(marks::renumber_lines, QStringLiteral("1"));
    setCounter("C00001");
    auto f = openForm();
    click(f->toolbar1->newbtn);
    click(f->detailImage);
    panelLine(*f, QString(), QStringLiteral("100"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("科目代號不可為空白!"));
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("0"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("金額不可為空白!"));
    EXPECT_EQ(QApplication::focusWidget(), f->panelIncome);
    EXPECT_EQ(f->lines->rowCount(), 0);
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("100"));
    panelLine(*f, QStringLiteral("B01"), QStringLiteral("200"));
    panelLine(*f, QStringLiteral("A01"), QStringLiteral("300"));
    ASSERT_EQ(f->lines->rowCount(), 3);
    clickCell(f->xbrowse1, 1, 1);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("2"));
    click(f->delLineImage);
    EXPECT_EQ(f->lines->position(), 0);
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(linesOf("C00002"), (std::vector<std::string>{"1:A01:1:100:0", "3:A01:3:300:0"}));
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00002:2024-05-01:400:0:3"}));

    // Editing: copy the first line (to the end, number 4, key 4), insert after the last
    // (every line numbered again, the new line keyed 5), delete with renumbering on.
    click(f->toolbar1->editbtn);
    click(f->detailImage);
    clickCell(f->xbrowse1, 0, 1);
    click(f->copyLineImage);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("4"));
    EXPECT_EQ(f->xbrowse1->model()->index(2, 0).data().toString(), QStringLiteral("4.0"));
    clickCell(f->xbrowse1, 2, 1);
    click(f->insLineImage);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("5"));
    EXPECT_EQ(f->lines->rowCount(), 4);
    typeInto(f->panelItem->text1(), QStringLiteral("B01"));
    typeInto(f->panelExpense, QStringLiteral("7"));
    click(f->panelOk);
    core::setMark(marks::renumber_lines, QStringLiteral("0"));
    clickCell(f->xbrowse1, 0, 1);
    click(f->delLineImage);
    EXPECT_EQ(f->lines->position(), 0);
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(linesOf("C00002"),
              (std::vector<std::string>{"1:A01:3:300:0", "2:A01:4:100:0", "3:B01:5:0:7"}));
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00002:2024-05-01:400:7:5"}));
}

// 刪除 asks with No preselected; Yes removes the voucher with its lines and shows the next.
TEST_P(CashioTest, DeleteAsksWithNoPreselected)
{
    addVoucher("C00001", "2024-04-01", 2);
    addVoucher("C00002", "2024-04-02", 1);
    auto f = openForm();
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00001"));
    EXPECT_EQ(f->lines->rowCount(), 2);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(msgs->last().defaultAnswer, core::kAnswerNo);
    EXPECT_EQ(vouchers().size(), 2u);
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00002:2024-04-02:10:0:1"}));
    EXPECT_TRUE(linesOf("C00001").empty());
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00002"));
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
}

// Line entry outside adding and editing is refused; editing keeps the number and the keys.
TEST_P(CashioTest, EditingAVoucher)
{
    addVoucher("C00001", "2024-04-01", 2);
    auto f = openForm();
    EXPECT_EQ(f->totalIncome->text(), QStringLiteral("30.00"));
    click(f->detailImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("本功能須於修改功能下才能執行!"));
    click(f->toolbar1->editbtn);
    EXPECT_EQ(QApplication::focusWidget(), f->datadate);
    click(f->detailImage);
    panelLine(*f, QStringLiteral("B01"), QStringLiteral("0"), QStringLiteral("12.5"),
              QStringLiteral("郵票"));
    EXPECT_EQ(f->totalExpense->text(), QStringLiteral("12.50"));
    click(f->closePanelImage);
    click(f->toolbar1->savebtn);
    EXPECT_EQ(linesOf("C00001"),
              (std::vector<std::string>{"1:A01:1:10:0", "2:A01:2:20:0", "3:B01:3:0:12.5"}));
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"C00001:2024-04-01:30:12.5:3"}));
}

// The rights of row 51 (opened with 51, 1 and rights per function), else of entry 1, hide
// the pictures of what they refuse.
TEST_P(CashioTest, RightsHideThePictures)
{
    core::setMark(marks::rights_wizard, QStringLiteral("1"));
    core::setMark(marks::rights_by_function, QStringLiteral("1"));
    core::globals()._xur.set(1, 1, QStringLiteral("1111011111"));
    core::globals()._xur.set(51, 1, QStringLiteral("1011101111"));
    {
        Cashio f(nullptr, QVariantList{51, 1});
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_TRUE(f.toolbar1->newbtn->isHidden());
        EXPECT_FALSE(f.toolbar1->delbtn->isHidden());
        EXPECT_TRUE(f.funbar->prnbtn->isHidden());
        EXPECT_FALSE(f.funbar->adjbtn->isHidden());
    }
    Cashio f(nullptr, QVariantList{});
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_FALSE(f.toolbar1->newbtn->isHidden());
    EXPECT_TRUE(f.toolbar1->delbtn->isHidden());
    EXPECT_FALSE(f.funbar->prnbtn->isHidden());
}

// The voucher form has no adjust window of its own: 調整 opens the standard one on the
// form's program, which is edited there and checked, and which the form runs from then on.
TEST_P(CashioTest, AdjustOpensTheStandardWindowOnTheFormsProgram)
{
    input::registerInputForms();
    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    const QString program = store->work.file(QStringLiteral("prg/Scr_cashio.js"));
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("// the shop's own\n");
    }
    QStringList opened;
    framework::setOpenObserver([&opened](framework::Stdforms& w) {
        opened << w.formName();
        QTimer::singleShot(0, &w, [&w] {
            if (w.formName() == QLatin1String("editfile")) {
                auto* text = w.findChild<QPlainTextEdit*>(QStringLiteral("Edit1"));
                text->selectAll();
                QTest::keyClick(text, Qt::Key_Delete);
                QTest::keyClicks(text, QStringLiteral("ooKey.Caption = 'Cash';"));
                click(w.findChild<QAbstractButton*>(QStringLiteral("Save")));
                click(w.findChild<QAbstractButton*>(QStringLiteral("Close")));
                return;
            }
            click(w.findChild<QAbstractButton*>(QStringLiteral("Image1")));
            click(w.findChild<QAbstractButton*>(QStringLiteral("Image2")));
        });
    });
    {
        auto f = openForm();
        click(f->funbar->adjbtn);
    }
    framework::setOpenObserver({});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("scr_stdadj"), QStringLiteral("editfile")}));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ooKey.Caption = 'Cash';"));
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));
}

TEST_P(CashioTest, Screenshots)
{
    addVoucher("C00001", "2024-04-01", 3);
    auto f = openForm();
    framework::takeShots(f.get(), QStringLiteral("cashio"));
    click(f->toolbar1->editbtn);
    click(f->detailImage);
    clickCell(f->xbrowse1, 1, 1);
    framework::takeShots(f.get(), QStringLiteral("cashio-panel"));
}

MEMBERPOS_BOTH_ENGINES(CashioTest);

} // namespace
