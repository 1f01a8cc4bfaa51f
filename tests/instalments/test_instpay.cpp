// The instalment plan form driven through its pictures, fields, grid, line panel and the
// split dialog on both engines: numbering, the save's rules, the optimistic save, delete,
// copy, the split with its refusals and its question, and the card data kept encrypted.
#include "core/globals.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalment_fixture.h"
#include "instalments/install.h"
#include "instalments/instpay_form.h"
#include "instalments/settings_positions.h"
#include "platform/db/view.h"
#include "support/layout_placement.h"
#include "support/picker_driver.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <cstdlib>

using namespace memberpos;
using memberpos::instalments::Install;
using memberpos::instalments::InstpayForm;
using memberpos::test::click;
using memberpos::test::clickCell;
using memberpos::test::typeCell;
using memberpos::test::typeInto;

namespace {

class InstpayTest : public test::InstalmentFixture {
protected:
    static std::vector<std::string> shownLines(InstpayForm& f)
    {
        std::vector<std::string> out;
        for (int i = 0; i < f.items->rowCount(); ++i) {
            const auto v = [&](const char* field) {
                return db::asText(f.items->valueAt(i, f.items->fieldIndex(field)));
            };
            out.push_back(
                std::to_string(db::asInt(f.items->valueAt(i, f.items->fieldIndex("pkno")))) + ":" +
                v("tradedate") + ":" + v("month") + ":" +
                db::asDecimal(f.items->valueAt(i, f.items->fieldIndex("amount"))).toString());
        }
        return out;
    }
    // Drives the split dialog: each count in turn is typed and confirmed.
    void splitWith(const QString& start, const QStringList& counts)
    {
        drivers[QStringLiteral("install")] = [start, counts](framework::Stdforms& s) {
            auto& d = static_cast<Install&>(s);
            typeInto(d.fromDate, start);
            for (const QString& c : counts) {
                if (!d.isVisible())
                    break;
                typeInto(d.count, c);
                click(d.okImage);
            }
            if (d.isVisible())
                click(d.cancelImage);
        };
    }
    std::string counter() const
    {
        const auto v = column("SELECT instseqno FROM mpseqno");
        return v.empty() ? std::string("(no row)") : v.front();
    }
};

// Serial numbers follow the counter's digits under the head set now; New shows the next
// number without taking it, the save takes it and stores it in plan and counter.
TEST_P(InstpayTest, SerialNumbersFromTheCounter)
{
    struct Case {
        const char* stored; // nullptr: the counter has no row
        const char* shown;
    };
    const Case cases[] = {{"A00957", "700958"}, {nullptr, "700001"}, {"700041", "700042"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        exec("DELETE FROM mpseqno");
        exec("DELETE FROM instpay");
        if (c.stored)
            exec("INSERT INTO mpseqno (instseqno) VALUES (?)", {std::string(c.stored)});
        InstpayForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->newbtn);
        ASSERT_EQ(f.pcondflag(), framework::kAdding);
        EXPECT_EQ(f.tradeno->text().trimmed().toStdString(), c.shown);
        EXPECT_EQ(counter(), c.stored ? std::string(c.stored) : std::string("(no row)"));
        typeInto(f.tamount->text1(), QStringLiteral("1200"));
        click(f.toolbar1->savebtn);
        EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
        EXPECT_EQ(column("SELECT tradeno FROM instpay"), (std::vector<std::string>{c.shown}));
        EXPECT_EQ(counter(), c.shown);
    }
}

// Custom numbers: a blank number and a number already stored are refused, the latter also
// when another workstation stores it after it was typed.
TEST_P(InstpayTest, CustomNumbersBlankOrKnownRefused)
{
    core::setMark(test::marks::installment_no_mode, QStringLiteral("1"));
    addPlan("P1", "C1", "G1", 0);
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    ASSERT_EQ(f.pcondflag(), framework::kAdding);
    EXPECT_TRUE(f.tradeno->text().trimmed().isEmpty());
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("分期單號不可空白,請輸入!"));
    EXPECT_EQ(f.pcondflag(), framework::kAdding);

    typeInto(f.tradeno->text1(), QStringLiteral("P1"));
    f.tamount->text1()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f.tradeno->text().trimmed().isEmpty());

    typeInto(f.tradeno->text1(), QStringLiteral("P2"));
    f.tamount->text1()->setFocus();
    QApplication::processEvents();
    // Another workstation stores P2 meanwhile.
    auto other = store->open();
    other->exec("INSERT INTO instpay (tradeno, ctmno) VALUES ('P2', 'C2')");
    const std::size_t before = msgs->shown().size();
    click(f.toolbar1->savebtn);
    EXPECT_GT(msgs->shown().size(), before);
    EXPECT_EQ(f.pcondflag(), framework::kAdding);
    EXPECT_EQ(column("SELECT ctmno FROM instpay WHERE tradeno = 'P2'"),
              (std::vector<std::string>{"C2"}));
    EXPECT_EQ(column("SELECT count(*) FROM mpseqno"), (std::vector<std::string>{"0"}));
}

// The save drops dateless lines, keeps a settlement date, dates a newly settled line today
// and clears the date of a line no longer settled; with single-item plans every line takes
// the plan's goods.
TEST_P(InstpayTest, SaveRulesOfTheLines)
{
    core::setMark(test::marks::installment_single_item, QStringLiteral("1"));
    addPlan("P1", "C1", "G1", 3);
    addLine("P1", "2024-03-01", "01", "100", 1, 1, "2024-03-05", "G2");
    addLine("P1", "2024-04-01", "02", "100", 2, 0, "", "G2");
    addLine("P1", "2024-05-01", "03", "100", 3, 1, "2024-05-02", "G1");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), framework::kEditing);
    // Period 2 settled now, period 3 no longer; a line added in the panel without a date.
    typeCell(f.xbrowse1, 1, 6, QStringLiteral("1"));
    typeCell(f.xbrowse1, 2, 6, QStringLiteral("0"));
    click(f.detailbtn);
    ASSERT_TRUE(f.panelOpen());
    typeInto(f.panelAmount, QStringLiteral("50"));
    click(f.panelOk);
    ASSERT_EQ(f.items->rowCount(), 4);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(lines("P1"), (std::vector<std::string>{"1:2024-03-01:01:1:2024-03-05:G1",
                                                     "2:2024-04-01:02:1:2024-05-20:G1",
                                                     "3:2024-05-01:03:0::G1"}));
    EXPECT_EQ(column("SELECT DISTINCT ctmno FROM instpitem"), (std::vector<std::string>{"C1"}));
}

// A period loaded into the panel and confirmed keeps a goods number with a blank head as
// the goods table holds it, and shows its name.
TEST_P(InstpayTest, ThePanelKeepsTheGoodsNumberAsTheGoodsTableHoldsIt)
{
    exec("INSERT INTO goods (goodno, goodname) VALUES (' 00005', '划船機')");
    addPlan("P1", "C1", " 00005", 1);
    addLine("P1", "2024-03-01", "01", "100", 1, 0, "", " 00005");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    click(f.detailbtn);
    ASSERT_TRUE(f.panelOpen());
    clickCell(f.xbrowse1, 0, 0);
    EXPECT_EQ(f.panelGood->text(), QStringLiteral(" 00005"));
    EXPECT_EQ(f.panelGoodName->text(), QStringLiteral("划船機"));
    typeInto(f.panelAmount, QStringLiteral("90"));
    click(f.panelOk);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(column("SELECT g.goodname || ':' || CAST(CAST(i.amount AS INTEGER) AS TEXT) FROM "
                     "instpitem i JOIN goods g ON g.goodno = i.goodno"),
              (std::vector<std::string>{"划船機:90"}));
}

// The lines grid names each line's goods beside its code, never takes typing there, and
// refuses a typed code that is not on file with the line's code left as it was. A code
// whose goods keep a blank head is found typed as the screens show it and kept as stored.
TEST_P(InstpayTest, TheLinesGridNamesTheGoodsAndRefusesAnUnknownCode)
{
    exec("INSERT INTO goods (goodno, goodname) VALUES (' 00005', '划船機')");
    addPlan("P1", "C1", "G1", 2);
    addLine("P1", "2024-03-01", "01", "100", 1, 0, "", "G1");
    addLine("P1", "2024-04-01", "02", "100", 2, 0, "", "NOTTHERE");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    QStringList headers;
    for (int c = 0; c < f.xbrowse1->model()->columnCount(); ++c)
        headers << f.xbrowse1->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{"付款日期", "期數", "品項代號", "品項名稱", "金額", "備註",
                                    "已付", "沖帳日期", "序"}));
    EXPECT_EQ(f.lineGoodsName(0), QStringLiteral("跑步機"));
    EXPECT_EQ(f.lineGoodsName(1), QString()) << "a code no longer on file has no name";

    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), framework::kEditing);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(f.xbrowse1->columnEditable(c), c != 3 && c != 7 && c != 8) << c;
    struct Case {
        const char* typed;
        const char* stored; // the line's code afterwards
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"G2", "G2", "按摩椅", false},
        {"G9", "G2", "按摩椅", true},
        {" 00005", " 00005", "划船機", false}, // the blank head kept, as the goods hold it
        {"G2", "G2", "按摩椅", false},
        {"00005", " 00005", "划船機", false}, // typed as the screens show it
        {"0005", " 00005", "划船機", true},   // on file neither way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = msgs->shown().size();
        test::typeIntoCell(f.xbrowse1, 0, 2, QString::fromUtf8(c.typed));
        EXPECT_EQ(db::asText(f.items->valueAt(0, f.items->fieldIndex("goodno"))), c.stored);
        EXPECT_EQ(f.lineGoodsName(0), QString::fromUtf8(c.name));
        if (c.refused) {
            ASSERT_EQ(msgs->shown().size(), before + 1);
            EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
        } else {
            EXPECT_EQ(msgs->shown().size(), before);
        }
    }
    click(f.toolbar1->savebtn);
    ASSERT_EQ(f.pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(lines("P1"), (std::vector<std::string>{"1:2024-03-01:01:0:: 00005",
                                                     "2:2024-04-01:02:0::NOTTHERE"}));
}

// The goods code cell looks its goods up as the header's field does: a double-click on
// it, F2 on it and F2 while it is typed in open seekgood; the code picked goes into the
// cell and its name follows, a picker closed without a choice leaves the cell as typed.
// Browsing, nothing opens.
TEST_P(InstpayTest, TheGoodsCodeCellOpensTheGoodsPicker)
{
    addPlan("P1", "C1", "G1", 1);
    addLine("P1", "2024-03-01", "01", "100", 1, 0, "", "G1");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    QTableView* grid = f.xbrowse1->grid();
    const QPoint at = grid->visualRect(f.xbrowse1->model()->index(0, 2)).center();
    const auto doubleClick = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    const auto openings = [&] { return standIns[QStringLiteral("seekgood")].calls.size(); };
    const auto code = [&] {
        return db::asText(f.items->valueAt(0, f.items->fieldIndex("goodno")));
    };

    doubleClick();
    clickCell(f.xbrowse1, 0, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(openings(), 0) << "browsing";

    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), framework::kEditing);
    // The picker lists G1 and G2; each case taps a row or closes by the cancel picture.
    struct Case {
        const char* how;    // "dclick", "f2" on the cell, or the text typed before F2
        int pick;           // the row tapped, -1 to cancel
        const char* stored; // the line's code afterwards
        const char* name;
    };
    const Case cases[] = {
        {"dclick", 1, "G2", "按摩椅"},
        {"f2", -1, "G2", "按摩椅"},
        {"f2", 0, "G1", "跑步機"},
        {"dclick", -1, "G1", "跑步機"},
        {"G", 1, "G2", "按摩椅"},   // typed, then picked: the pick
                                    // replaces the typing
        {"G1", -1, "G1", "跑步機"}, // typed, then cancelled: the typing stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.pick));
        drivers[QStringLiteral("seekgood")] = [pick = c.pick](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            test::pickerAct(p, pick < 0 ? test::PickAct::CancelImage : test::PickAct::TapCell,
                            std::max(pick, 0), 0);
        };
        // A picker closed hands the focus back to the form as a window manager does.
        ASSERT_TRUE(test::showAndActivate(f));
        const qsizetype before = openings();
        const std::string how = c.how;
        if (how == "dclick") {
            doubleClick();
        } else if (how == "f2") {
            clickCell(f.xbrowse1, 0, 2);
            QTest::keyClick(grid, Qt::Key_F2);
        } else {
            clickCell(f.xbrowse1, 0, 1); // so that the typing opens the cell at once
            test::typeIntoCellLeftOpen(f.xbrowse1, 0, 2, QString::fromLatin1(c.how));
            ASSERT_FALSE(HasFatalFailure());
            const QPointer<QWidget> editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor->parentWidget() == grid->viewport());
            QTest::keyClick(editor, Qt::Key_F2);
            ASSERT_TRUE(editor) << "the editor closed under the picker";
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // An edit put off by a click on the current cell never opens under or after the
        // picker.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
        EXPECT_TRUE(std::none_of(editors.begin(), editors.end(),
                                 [](QLineEdit* e) { return e->isVisible(); }));
        EXPECT_EQ(openings(), before + 1);
        EXPECT_EQ(code(), c.stored);
        EXPECT_EQ(f.lineGoodsName(0), QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(msgs->shown().empty()) << msgs->last().text.toStdString();
    click(f.toolbar1->savebtn);
    ASSERT_EQ(f.pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(lines("P1"), (std::vector<std::string>{"1:2024-03-01:01:0::G1"}));
}

// The line panel's calendar picture puts the picked day into the panel's date, which OK
// gives the line; browsing, the picture does nothing.
TEST_P(InstpayTest, ThePanelsCalendarPicturePicksTheDueDate)
{
    addPlan("P1", "C1", "G1", 1);
    addLine("P1", "2024-03-01", "01", "100", 1);
    int opened = 0;
    drivers[QStringLiteral("calendar")] = [&opened](framework::Stdforms& s) {
        ++opened;
        auto& cal = dynamic_cast<input::Calendar&>(s);
        EXPECT_EQ(cal.polddate, QDate(2024, 3, 1)) << "opened on the panel's date";
        for (int n = 1; n <= input::Calendar::kCells; ++n)
            if (cal.cellText(n) == QStringLiteral("15")) {
                QTest::mouseClick(cal.cell(n)->shape(), Qt::LeftButton, {},
                                  cal.cell(n)->shape()->rect().center());
                break;
            }
        QTest::mouseClick(cal.findChild<QWidget*>(QStringLiteral("Image4")), Qt::LeftButton);
    };
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.panelCalendar);
    EXPECT_EQ(opened, 0);
    click(f.toolbar1->editbtn);
    click(f.detailbtn);
    ASSERT_TRUE(f.panelOpen());
    EXPECT_TRUE(f.panelCalendar->isVisible());
    EXPECT_TRUE(f.panelCalendar->isEnabled());
    clickCell(f.xbrowse1, 0, 0);
    ASSERT_EQ(f.panelDate->text(), QStringLiteral("2024-03-01"));
    click(f.panelCalendar);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.panelDate->text(), QStringLiteral("2024-03-15"));
    click(f.panelOk);
    click(f.closePanelBtn);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lines("P1"), (std::vector<std::string>{"1:2024-03-15:01:0::G1"}));
}

// A plan another workstation changed since it was shown is not overwritten: the save is
// refused and what was typed stays for another try or an undo.
TEST_P(InstpayTest, ChangedElsewhereIsRefusedAndTheTypingStays)
{
    addPlan("P1", "C1", "G1", 1, {}, "900");
    addLine("P1", "2024-03-01", "01", "900", 1);
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->editbtn);
    typeInto(f.tamount->text1(), QStringLiteral("1000"));
    auto other = store->open();
    other->exec("UPDATE instpay SET tamount = 950 WHERE tradeno = 'P1'");
    click(f.toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功!")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), framework::kEditing);
    EXPECT_EQ(f.tamount->text().trimmed().toDouble(), 1000.0);
    EXPECT_EQ(column("SELECT tamount FROM instpay"), (std::vector<std::string>{"950"}));
}

// Deleting a plan removes its settled periods with the rest; copying a settled line gives a
// second settled line with the same date and the next key.
TEST_P(InstpayTest, DeleteWithSettledPeriodsAndCopyOfASettledLine)
{
    addPlan("P1", "C1", "G1", 2);
    addLine("P1", "2024-03-01", "01", "100", 1, 1, "2024-03-05");
    addLine("P1", "2024-04-01", "02", "100", 2);
    addPlan("P2", "C2", "G2", 1);
    addLine("P2", "2024-03-01", "01", "70", 1, 1, "2024-03-09");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    msgs->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    EXPECT_EQ(column("SELECT tradeno FROM instpay"), (std::vector<std::string>{"P2"}));
    EXPECT_TRUE(lines("P1").empty());
    EXPECT_EQ(f.head->text("tradeno"), "P2");

    click(f.toolbar1->editbtn);
    click(f.detailbtn);
    clickCell(f.xbrowse1, 0, 0);
    click(f.copyLineBtn);
    EXPECT_EQ(f.panelKey->text(), QStringLiteral("2"));
    click(f.closePanelBtn);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lines("P2"), (std::vector<std::string>{"1:2024-03-01:01:1:2024-03-09:G1",
                                                     "2:2024-03-01:01:1:2024-03-09:G1"}));
    EXPECT_EQ(column("SELECT imaxno FROM instpay"), (std::vector<std::string>{"2"}));
}

// The split: counts outside 1 to 999 refused with the range, settled periods replaced only
// after Yes, the periods of the rule in the grid, a line added afterwards keyed n + 1; an
// undo brings the old lines back.
TEST_P(InstpayTest, SplitIntoPeriods)
{
    addPlan("P1", "C1", "G2", 1, {}, "1000");
    addLine("P1", "2024-01-05", "01", "500", 1, 1, "2024-01-05");
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));

    click(f.splitbtn); // only while adding or editing
    EXPECT_EQ(msgs->last().text, QStringLiteral("此功能必須在新增或修改狀態下才可執行!"));
    click(f.toolbar1->editbtn);

    // No to the question changes nothing; the refusals before it say why.
    msgs->answer(core::kAnswerNo);
    splitWith(QStringLiteral("2024-01-31"),
              {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("2.5"),
               QStringLiteral("1000"), QStringLiteral("3")});
    click(f.splitbtn);
    std::vector<QString> said;
    for (const auto& m : msgs->shown())
        said.push_back(m.text);
    ASSERT_GE(said.size(), 6u);
    EXPECT_EQ(said[said.size() - 5], QStringLiteral("分期期數為0，無法分期"));
    for (std::size_t i = said.size() - 4; i < said.size() - 1; ++i)
        EXPECT_EQ(said[i], QStringLiteral("分期期數須為1至999的整數，請重新輸入"));
    EXPECT_EQ(said.back(),
              QStringLiteral("本分期已有 1 期已沖帳，重新分期將刪除這些已沖帳的期數，是否確定?"));
    EXPECT_EQ(msgs->last().defaultAnswer, core::kAnswerNo);
    EXPECT_EQ(shownLines(f), (std::vector<std::string>{"1:2024-01-05:01:500"}));

    msgs->answer(core::kAnswerYes);
    splitWith(QStringLiteral("2024-01-31"), {QStringLiteral("3")});
    click(f.splitbtn);
    EXPECT_EQ(shownLines(f), (std::vector<std::string>{"1:2024-01-31:01:334", "2:2024-02-29:02:333",
                                                       "3:2024-03-31:03:333"}));
    // A line added by hand takes the next key.
    click(f.detailbtn);
    typeInto(f.panelDate, QStringLiteral("2024-04-30"));
    typeInto(f.panelAmount, QStringLiteral("1"));
    click(f.panelOk);
    EXPECT_EQ(db::asInt(f.items->value("pkno")), 4);
    click(f.closePanelBtn);

    // Undone: the stored lines are as they were.
    click(f.toolbar1->undobtn);
    EXPECT_EQ(lines("P1"), (std::vector<std::string>{"1:2024-01-05:01:1:2024-01-05:G1"}));
    EXPECT_EQ(shownLines(f), (std::vector<std::string>{"1:2024-01-05:01:500"}));

    click(f.toolbar1->editbtn);
    msgs->answer(core::kAnswerYes);
    splitWith(QStringLiteral("2024-01-31"), {QStringLiteral("3")});
    click(f.splitbtn);
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lines("P1"),
              (std::vector<std::string>{"1:2024-01-31:01:0::G2", "2:2024-02-29:02:0::G2",
                                        "3:2024-03-31:03:0::G2"}));
    EXPECT_EQ(column("SELECT imaxno FROM instpay"), (std::vector<std::string>{"3"}));
}

// Card data are stored encrypted and shown masked; the security code may be typed but is
// never stored; no clear value reaches a file of the working folder.
TEST_P(InstpayTest, CardDataEncryptedMaskedAndNoSecurityCode)
{
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    typeInto(f.tamount->text1(), QStringLiteral("3000"));
    typeInto(f.ctmno->text1(), QStringLiteral("C1"));
    typeInto(f.cardno->text1(), QStringLiteral("4111222233334444"));
    typeInto(f.validay->text1(), QStringLiteral("12/27"));
    typeInto(f.pincode->text1(), QStringLiteral("987"));
    click(f.detailbtn);
    typeInto(f.panelDate, QStringLiteral("2024-06-01"));
    typeInto(f.panelAmount, QStringLiteral("3000"));
    click(f.panelOk);
    click(f.closePanelBtn);
    click(f.toolbar1->savebtn);
    ASSERT_EQ(f.pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();

    const auto stored = column("SELECT cardno || '|' || validay || '|' || pincode FROM instpay");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().find("4111222233334444"), std::string::npos);
    EXPECT_EQ(stored.front().rfind("enc1:", 0), 0u);
    EXPECT_EQ(stored.front().substr(stored.front().size() - 1), "|"); // no security code
    const auto lineCard = column("SELECT cardno FROM instpitem");
    ASSERT_EQ(lineCard.size(), 1u);
    EXPECT_EQ(instalments::clearCardData(QString::fromStdString(lineCard.front())),
              QStringLiteral("4111222233334444"));
    EXPECT_EQ(f.cardno->text(), QStringLiteral("************4444"));
    EXPECT_EQ(f.validay->text(), QStringLiteral("*****"));
    EXPECT_TRUE(f.pincode->text().isEmpty());

    // Editing shows empty boxes over the masked values; a save without typing keeps them.
    click(f.toolbar1->editbtn);
    EXPECT_TRUE(f.cardno->text().isEmpty());
    EXPECT_EQ(f.cardno->text1()->placeholderText(), QStringLiteral("************4444"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(instalments::clearCardData(
                  QString::fromStdString(column("SELECT cardno FROM instpay").front())),
              QStringLiteral("4111222233334444"));
    f.close();
    expectNoClearText({"4111222233334444", "12/27"});
}

// Opened at each touch layout, the form has the layout's size without a window frame and lies
// on the screen: at the menu's remembered position on the widest layout and centred on the
// others, but never with a part off the screen that the screen has room for.
TEST_P(InstpayTest, OpensAtTheLayoutsSizeOnTheScreenAtEveryLayout)
{
    addPlan("700001", "C1", "G1", 1, QStringLiteral("4111222233334444"), "1000");
    test::expectOpensOnTheScreenAtEveryLayout(
        [] {
            return std::make_unique<InstpayForm>(nullptr, QVariantList{47, 1});
        },
        test::Placement::CentredBelowTheWidest);
}

TEST_P(InstpayTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    addPlan("700001", "C1", "G1", 3, QStringLiteral("4111222233334444"), "1000");
    addLine("700001", "2024-01-31", "01", "334", 1, 1, "2024-02-01");
    addLine("700001", "2024-02-29", "02", "333", 2);
    addLine("700001", "2024-03-31", "03", "333", 3);
    InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    framework::takeShots(&f, QStringLiteral("instpay"));
    click(f.toolbar1->editbtn);
    click(f.detailbtn);
    clickCell(f.xbrowse1, 1, 0);
    framework::takeShots(&f, QStringLiteral("instpay-panel"));
    click(f.closePanelBtn);
    drivers[QStringLiteral("install")] = [](framework::Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("install"));
        s.reject();
    };
    click(f.splitbtn);
    // The adjust window, as the adjust picture opens it.
    bool adjusted = false;
    drivers[QStringLiteral("scr_instpay")] = [&adjusted](framework::Stdforms& s) {
        adjusted = true;
        framework::takeShots(&s, QStringLiteral("scr_instpay"));
        s.reject();
    };
    click(f.funbar->adjbtn);
    EXPECT_TRUE(adjusted);
}

} // namespace

namespace {

// Opened by name over a caller, as the menu opens it: the record toolbar and the navigator
// stay out of sight behind the pictures that drive them.
TEST_P(InstpayTest, OpenedByNameTheRecordBarsStayOutOfSight)
{
    QWidget host;
    host.resize(1366, 768);
    host.show();
    int cmdBottom = 0;
    int navBottom = 0;
    drivers[QStringLiteral("instpay")] = [&](framework::Stdforms& s) {
        auto& f = static_cast<InstpayForm&>(s);
        QApplication::processEvents();
        cmdBottom = f.cmd->geometry().bottom();
        navBottom = f.nav->geometry().bottom();
        f.reject();
    };
    framework::openForm(QStringLiteral("instpay"), {}, &host);
    EXPECT_LT(cmdBottom, 0);
    EXPECT_LT(navBottom, 0);
}

} // namespace

namespace {

// A new plan is split before it was ever saved, and saved with its periods; the plan form
// opened over another form (the menu) as the program opens it.
TEST_P(InstpayTest, ANewPlanSplitAndSaved)
{
    framework::Stdforms menu(QStringLiteral("funmp"));
    InstpayForm f(&menu);
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.toolbar1->newbtn);
    typeInto(f.tamount->text1(), QStringLiteral("1000"));
    drivers[QStringLiteral("install")] = [](framework::Stdforms& s) {
        auto& d = static_cast<Install&>(s);
        typeInto(d.fromDate, QStringLiteral("2024-01-31"));
        typeInto(d.count, QStringLiteral("3"));
        click(d.okImage);
        if (d.isVisible())
            d.reject();
    };
    click(f.splitbtn);
    EXPECT_EQ(f.items->rowCount(), 3)
        << (msgs->empty() ? std::string() : msgs->last().text.toStdString());
    click(f.toolbar1->savebtn);
    EXPECT_EQ(lines("700001"),
              (std::vector<std::string>{
                  "1:2024-01-31:01:0::", "2:2024-02-29:02:0::", "3:2024-03-31:03:0::"}));
}

} // namespace

MEMBERPOS_BOTH_ENGINES(InstpayTest);
