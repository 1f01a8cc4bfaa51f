// The counter's card pickers driven through their grids and images, and the side buttons
// that open the forms of other subsystems (stand-ins here), with the six sources of the
// goods-point balances that need no central server.
#include "counter/chocomm.h"
#include "counter/member_fixture.h"
#include "counter/register.h"
#include "counter/settings_positions.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "invoice/settings_positions.h"
#include "masters/member_pickers.h"
#include "masters/register.h"
#include "members/ctm_form.h"
#include "members/desk_card_pickers.h"
#include "members/lookup_messages.h"
#include "members/member_lookup.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "platform/db/ddl.h"
#include "platform/db/search.h"
#include "sale/settings_positions.h"
#include "support/recorded_form.h"

#include "input/touchwidgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace memberpos::test {
namespace {

using Pickers = MemberTest;
namespace cmsg = counter::msg;
using db::FieldType;

// visualRect answers in viewport coordinates, so the point fits only events sent to g->viewport().
// Nothing is scrolled here: the row must already be in view, or the click lands outside the grid.
QPoint cell(QTableView* g, int row, int column)
{
    return g->visualRect(g->model()->index(row, column)).center();
}

// Opens the picker eight times, for both settings of the cloud mark and four ways of closing it,
// and checks what each way leaves in the caller's variable. The two cancels differ: the image
// blanks the card number, the grid's own cancel does not touch it.
TEST_P(Pickers, TheCardListsAnswerInTheCallersVariables)
{
    db::Connection& c = *store->conn;
    // The form gets only a pointer to this, wrapped in a QVariant, and writes its answer through
    // it, so the variables must outlive each form.
    members::CardPickVars vars;
    std::vector<members::CardCandidate> cards(2);
    cards[0].vipno = "C100";
    cards[0].eatvdate = "2025-01-31";
    cards[1].vipno = "C200";
    // The name given here is the one each form receives as its first argument, which is how the
    // picker finds its rows. The second card has no end date.
    members::fillCardList(c, "_cards", cards);
    enum class Act { DoubleClick, Ok, CancelImage, GridCancel };
    struct Case {
        const char* name;
        Act act;
        int row;
        QString lcVipno; // preset "X"
    };
    // The expected card follows from the row clicked: row 1 is C200, row 0 is C100. Qt compares a
    // null string equal to an empty one, so QString() stands for an answer that is blank after
    // trimming.
    const Case cases[] = {
        {"double click", Act::DoubleClick, 1, QStringLiteral("C200")},
        {"OK", Act::Ok, 0, QStringLiteral("C100")},
        {"cancel image", Act::CancelImage, 0, QString()},
        {"the grid's cancel keeps the caller's card", Act::GridCancel, 0, QStringLiteral("X")},
    };
    for (const char* cloud : {"0", "1"}) {
        set(marks::cloud_point_wizard, cloud);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " cloud " + cloud);
            // Preset again for each case. Otherwise the blank written by the cancel image would
            // still be there for the grid's cancel, which must be seen to leave a value alone.
            vars.lcVipno = QStringLiteral("X");
            members::CardPicker form(members::lookcardsr2Spec(), nullptr,
                                     {QStringLiteral("_cards"), QVariant::fromValue(&vars)});
            ASSERT_TRUE(showAndActivate(form));
            QTableView* g = form.showgrid1()->grid1();
            EXPECT_EQ(g->isColumnHidden(4), *cloud == '1');
            // Only the year is looked for, so the check does not depend on the order or separators
            // in which the date is shown.
            EXPECT_TRUE(form.showgrid1()->model()->cellText(0, 3).contains(u"2025"));
            if (*cloud == '0' && k.act == Act::Ok)
                framework::takeShots(&form, QStringLiteral("lookcardsr2"));
            // A single click only makes the row current and leaves the form open; the action that
            // follows then answers for that row.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(g, k.row, 2));
            switch (k.act) {
            case Act::DoubleClick:
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(g, k.row, 2));
                break;
            case Act::Ok:
                click(form.image("okimage"));
                break;
            case Act::CancelImage:
                click(form.image("cancelimage"));
                break;
            case Act::GridCancel:
                click(form.showgrid1()->command2());
                break;
            }
            EXPECT_FALSE(form.isVisible());
            // Trimmed because the check is about which card was answered, not about blanks that
            // fill the number up to its field width.
            EXPECT_EQ(vars.lcVipno.trimmed(), k.lcVipno);
        }
    }
}

// Both rows carry card C100, so the card number alone cannot tell the caller which one was chosen.
// The row's pkno, answered in lnPkno, does.
TEST_P(Pickers, OneCardWithTwoPointsGoodsIsToldApartByItsRowNumber)
{
    // Only P1 is put into the goods table. The rows below hold goods numbers and no names, so the
    // name expected in column 5 must have been looked up from here.
    addGoods({.goodno = "P1", .goodname = "點數甲", .listprice = "0"});
    db::Connection& c = *store->conn;
    db::createTempTable(c, "_rows",
                        {{"vipno", FieldType::Char, 40},
                         {"ctmno", FieldType::Char, 10},
                         {"ctmname", FieldType::Char, 50},
                         {"eatvdate", FieldType::Date},
                         {"goodno", FieldType::Char, 20},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"tel1", FieldType::Char, 20},
                         {"addressc", FieldType::Char, 60},
                         {"pkno", FieldType::Integer}});
    // Gives (P1, pkno 1) and (P2, pkno 2), alike in everything else. The end date is not filled
    // and stays NULL.
    for (int i = 1; i <= 2; ++i)
        c.exec("INSERT INTO _rows (vipno, ctmno, ctmname, goodno, pointqty, tel1, pkno) VALUES "
               "('C100', 'M01', '王小明', ?, 5, '0911', ?)",
               {i == 1 ? "P1" : "P2", std::int64_t(i)});
    members::CardPickVars vars;
    members::CardPicker form(members::lookcardsr3Spec(), nullptr,
                             {QStringLiteral("_rows"), QVariant::fromValue(&vars)});
    ASSERT_TRUE(showAndActivate(form));
    QTableView* g = form.showgrid1()->grid1();
    EXPECT_EQ(form.showgrid1()->model()->cellText(0, 5), QStringLiteral("點數甲"));
    framework::takeShots(&form, QStringLiteral("lookcardsr3"));
    // The phone does not choose; the member name does.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(g, 1, 7));
    // A double click on column 7 must leave the form open; the same gesture on column 2 of the
    // same row closes it below, so it is the column that decides.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(g, 1, 7));
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(g, 1, 2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(g, 1, 2));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(vars.lcVipno.trimmed(), QStringLiteral("C100"));
    // The second grid row was chosen, and that is the row inserted with pkno 2; an answer of 1
    // would mean the first row of the same card was taken.
    EXPECT_EQ(vars.lnPkno, 2);
}

// Columns 0 and 4 are hidden while the points desk mark is "0" and shown while it is "1". Choosing
// a goods number works the same in both.
TEST_P(Pickers, TheGoodsPointListShowsCardAndEndWithThePointsDeskOnly)
{
    db::Connection& c = *store->conn;
    db::createTempTable(c, "_gp",
                        {{"goodno", FieldType::Char, 20},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"vipno", FieldType::Char, 40},
                         {"eatvdate", FieldType::Date}});
    // The end date is left out and so NULL; its cell must come out empty below instead of showing
    // some default date.
    c.exec("INSERT INTO _gp (goodno, pointqty, vipno) VALUES ('P1', 12, 'C100')");
    for (const char* desk : {"0", "1"}) {
        SCOPED_TRACE(desk);
        set(marks::point_counter_wizard, desk);
        // Made anew in each pass, so the goods number found at the end was written by this pass
        // and not left by the one before.
        members::CardPickVars vars;
        members::CardPicker form(members::lookgoodpointSpec(), nullptr,
                                 {QStringLiteral("_gp"), QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(form));
        QTableView* g = form.showgrid1()->grid1();
        EXPECT_EQ(g->isColumnHidden(0), *desk == '0');
        EXPECT_EQ(g->isColumnHidden(4), *desk == '0');
        // This picker has no OK image, so the test chooses by double click.
        EXPECT_EQ(form.image("okimage"), nullptr);
        // The model is asked directly and numbers its columns whether or not the grid hides them,
        // so column 4 can be read with the desk off too.
        EXPECT_TRUE(form.showgrid1()->model()->cellText(0, 4).trimmed().isEmpty());
        if (*desk == '1')
            framework::takeShots(&form, QStringLiteral("lookgoodpoint"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(g, 0, 3));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(g, 0, 3));
        EXPECT_EQ(vars.cGoodno.trimmed(), QStringLiteral("P1"));
    }
}

// A search without an indexed phone reads the cards in number order up to the bound and
// says when it stopped there.
TEST_P(Pickers, TheCourseCardPickerSaysWhenItsListStopsAtTheBound)
{
    // The numbers run E0000, E0001 and so on, padded to four digits so that text order is number
    // order. They come on top of the fixture's cards, so there are more cards than the bound. The
    // temporary byte array behind constData() lives until the call to card() has returned.
    for (int i = 0; i < db::kShortSearchLimit; ++i)
        card(QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(), "M04",
             "1", "");
    members::CardPickVars vars;
    members::Delivery2 form(nullptr, {QVariant::fromValue(&vars)});
    ASSERT_TRUE(showAndActivate(form));
    typeInto(form.phoneField, QStringLiteral("04"));
    // Called after the typing and just before the click, so that shown() holds only what the
    // search itself says.
    forget();
    click(form.searchButton);
    EXPECT_EQ(shown(), std::vector<QString>{
                           boxText(members::msg::shortSearchCut).arg(db::kShortSearchLimit)});
    form.reject();
}

// Each case opens a fresh picker, searches and compares the list and the messages, then taps the
// second row, or presses OK when the list is empty. Here a single tap already chooses, unlike the
// double click of the pickers above.
TEST_P(Pickers, TheCourseCardPickerSearchesByKindAndPhone)
{
    // Two kinds that differ from the other members' are needed: VIPGOLD is found by its beginnings
    // VIP and VIPG, while NORMAL belongs to a member none of whose cards is listed, which gives
    // the case that finds nothing.
    store->conn->exec("UPDATE ctm SET ctmkname = 'VIPGOLD' WHERE ctmno = 'M02'");
    store->conn->exec("UPDATE ctm SET ctmkname = 'NORMAL' WHERE ctmno = 'M03'");
    struct Case {
        const char* name;
        QString kind, phone;
        std::vector<QString> cards;
        std::vector<QString> messages;
    };
    // D500 is listed as two rows. With VIPG and 0911 together one of them remains, so the criteria
    // are applied to each row and not to the card as a whole. C400 drops out as soon as either
    // criterion is typed.
    const Case cases[] = {
        {"no criterion: every card not lost, also one without member",
         {},
         {},
         {"A001", "C100", "C200", "C299", "C400", "D500", "D500"},
         {}},
        {"a kind lists the longer kinds it begins",
         QStringLiteral("VIP"),
         {},
         {"A001", "C100", "C200", "C299", "D500", "D500"},
         {}},
        {"the phone within phone or mobile",
         {},
         QStringLiteral("0911"),
         {"A001", "C100", "C200", "C299", "D500", "D500"},
         {}},
        {"both", QStringLiteral("VIPG"), QStringLiteral("0911"), {"C200", "C299", "D500"}, {}},
        {"nothing found keeps the list",
         QStringLiteral("NORMAL"),
         {},
         {},
         {boxText(members::msg::noData)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        members::CardPickVars vars;
        members::Delivery2 form(nullptr, {QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(form));
        typeInto(form.kindField, k.kind);
        typeInto(form.phoneField, k.phone);
        forget();
        click(form.searchButton);
        EXPECT_EQ(shown(), k.messages);
        std::vector<QString> listed;
        for (int r = 0; r < form.list->model()->rowCount(); ++r)
            listed.push_back(form.list->model()->cellText(r, 0).trimmed());
        EXPECT_EQ(listed, k.cards);
        if (k.kind.isEmpty() && k.phone.isEmpty())
            framework::takeShots(&form, QStringLiteral("delivery2"));
        if (listed.empty()) {
            // OK before any card is listed answers blanks.
            click(form.okImage);
            // The caller's variable is null before this, so the comparison shows that OK did
            // write, and wrote the full width of 40.
            EXPECT_EQ(vars.lcVipno, QString(40, u' '));
            continue;
        }
        QTableView* g = form.list->grid1();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(g, 1, 0));
        EXPECT_FALSE(form.isVisible());
        // Row 1 was tapped, so with both criteria the answer is C299, the second of C200, C299 and
        // D500.
        EXPECT_EQ(vars.lcVipno.trimmed(), listed[1]);
        // The number comes back filled with blanks to 40 characters, the width of vipno in the
        // tables above; callers that compare it must trim or pad.
        EXPECT_EQ(vars.lcVipno.size(), 40);
    }
}

// One sale runs through all the steps, and each step builds on the state left by the one before:
// the line added for the staff split, operator S07, then member M02. Their order matters.
TEST_P(Pickers, TheSideButtonsOpenTheirFormsAndWriteTheSale)
{
    addGoods({.goodno = "G1", .goodname = "茶", .listprice = "100", .kindno = "DRINK"});
    // Puts one card on two members, which the step with the shared card needs: entering D500 shows
    // M01 first, and the choice can then move to M02.
    store->conn->exec("UPDATE ctm SET vipno = 'D500' WHERE ctmno IN ('M01', 'M02')");
    // The program's own staff split, operator picker and member master, each opening's
    // arguments recorded.
    masters::registerMemberPickers();
    masters::registerMastersForms();
    members::registerMembersForms();
    counter::registerStaffSplitForms();
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S02', '乙'), ('S07', '丁')");
    // Holds two kinds of answer: a value under "answer" for a picker that only has to return
    // something, and under "forms" a function that drives the real form's widgets.
    PickerAnswers pickers;
    pickers["chooctm"].answer = QStringLiteral("M02");
    pickers["lookcardsr"].answer = QStringLiteral("D500");
    RecordedForm chocomm(QStringLiteral("chocomm"));
    RecordedForm seeksales(QStringLiteral("seeksales"));
    RecordedForm ctm(QStringLiteral("ctm"));
    // The staff split: the operator and the bonus kind typed, then OK (the sale without
    // lines has nothing to split); once the sale has a line, cancel.
    pickers.forms[QStringLiteral("chocomm")] = [&chocomm](framework::Stdforms& f) {
        // A cast to a reference throws if another class of form was opened, so the drivers also
        // check that the name leads to the program's own form.
        auto& d = dynamic_cast<counter::Chocomm&>(f);
        if (chocomm.calls.size() > 1) {
            click(d.cancelbtn);
            return;
        }
        QTest::mouseClick(d.salesno->text1(), Qt::LeftButton);
        typeInto(d.salesno->text1(), QStringLiteral("S02"));
        QTest::mouseClick(d.bonkind->text1(), Qt::LeftButton);
        typeInto(d.bonkind->text1(), QStringLiteral("分紅"));
        click(d.okbtn);
    };
    // The driver captures this by reference; clearing it later in the test turns the next opening
    // into a cancel without a second driver.
    QString operatorPick = QStringLiteral("S07");
    pickers.forms[QStringLiteral("seeksales")] = [&operatorPick](framework::Stdforms& f) {
        auto& p = dynamic_cast<framework::Pickerform&>(f);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (!operatorPick.isEmpty() && model->cellText(r, 0).trimmed() == operatorPick) {
                pickerAct(p, PickAct::TapCell, r, 0);
                return;
            }
        // Reached when the pick is empty or no row holds it. Some control has to be pressed here,
        // as the form would otherwise stay open and the test would wait on it.
        pickerAct(p, PickAct::CancelButton, 0, 0);
    };
    pickers.forms[QStringLiteral("ctm")] = [](framework::Stdforms& f) {
        click(dynamic_cast<members::Ctm&>(f).funbar->closebtn);
    };
    openShown();

    // Staff split: the default kind of a sale without lines is empty.
    press("Image7");
    ASSERT_EQ(chocomm.calls.size(), 1);
    EXPECT_EQ(chocomm.calls[0].value(0).toString(), QString());
    EXPECT_EQ(head("salesno"), "S02");
    EXPECT_EQ(head("bonkind"), "分紅");
    press("Container1");
    // The sale now has a line, and G1 is of kind DRINK, so the next opening of the staff split
    // must receive DRINK as its default where the first received an empty text.
    typeInto(form->inputBox(), QStringLiteral("G1"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    press("Image7");
    ASSERT_EQ(chocomm.calls.size(), 2);
    EXPECT_EQ(chocomm.calls[1].value(0).toString(), QStringLiteral("DRINK"));

    // Operator: the picker starts at 20 blanks.
    press("Shape10");
    ASSERT_EQ(seeksales.calls.size(), 1);
    EXPECT_EQ(seeksales.calls[0].value(0).toString(), QString(20, u' '));
    EXPECT_EQ(head("salesno"), "S07");
    // The operator must reach both the sale's header and the box on the form.
    EXPECT_EQ(box("Getkey9"), QStringLiteral("S07"));
    operatorPick.clear();
    press("Shape10");
    // The second opening was cancelled, so S07 from the first must stand.
    EXPECT_EQ(head("salesno"), "S07");

    // The member of a shared card: the members carrying it, a cancel keeps the one shown.
    enter("sr1", QStringLiteral("D500"));
    ASSERT_EQ(head("ctmno"), "M01");
    press("Image4");
    // Must hold before openings[0] is read; ASSERT ends the test here instead of reading past the
    // end.
    ASSERT_EQ(pickers["chooctm"].openings.size(), 1u);
    EXPECT_EQ(pickers["chooctm"].openings[0], (std::vector<std::string>{"M01", "M02"}));
    EXPECT_EQ(head("ctmno"), "M02");
    EXPECT_EQ(box("Getkey4"), QStringLiteral("李大華"));
    pickers["chooctm"].answer.clear();
    press("Image4");
    EXPECT_EQ(head("ctmno"), "M02");
    // Choosing among a card's members changes the member only; the card on the sale stays the
    // same.
    EXPECT_EQ(head("vipno"), "D500");
    // Nobody carries the card: nothing opens and nothing is said.
    store->conn->exec("UPDATE ctm SET vipno = ''");
    forget();
    press("Image4");
    // The two openings are the choice of M02 and the cancelled one. A count still at 2 after the
    // third press proves that no picker was opened.
    EXPECT_EQ(pickers["chooctm"].openings.size(), 2u);
    EXPECT_TRUE(shown().empty());

    // The member master at the member shown, in front-counter mode.
    press("openctm");
    ASSERT_EQ(ctm.calls.size(), 1);
    // The member number is passed at its field width of 10, so M02 is followed by seven blanks.
    EXPECT_EQ(ctm.calls[0], (QVariantList{1, 2, QStringLiteral("M02").leftJustified(10), 1}));
}

// Follows the course-card key from the picker to the sale's header: which cards are offered,
// whether the chosen one passes the check for ended cards, and what loading it does to tax and
// total.
TEST_P(Pickers, TheCourseCardKeyLoadsNeitherALostNorARefusedCard)
{
    addGoods({.goodno = "G1", .goodname = "茶", .listprice = "100"});
    // The program's own course-card picker: every card it offers listed, the chosen one
    // tapped, or its cancel key when it does not offer that card.
    counter::registerCounterForms();
    PickerAnswers pickers;
    // The driver reads chosen and fills offered by reference, so each case sets its card before
    // the key is pressed and inspects the list afterwards.
    QString chosen;
    std::vector<QString> offered;
    pickers.forms[QStringLiteral("delivery2")] = [&chosen, &offered](framework::Stdforms& f) {
        auto& d = dynamic_cast<members::Delivery2&>(f);
        click(d.searchButton);
        offered.clear();
        framework::ViewRowsModel* model = d.list->model();
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            offered.push_back(model->cellText(r, 0).trimmed());
            // The first matching row is kept, since one card can be listed more than once. A
            // chosen text of blanks never matches, so "nothing chosen" ends at the cancel key just
            // as a card that is not offered does.
            if (row < 0 && !chosen.trimmed().isEmpty() && offered.back() == chosen)
                row = r;
        }
        if (row < 0) {
            click(d.cancelImage);
            return;
        }
        QTableView* grid = d.list->grid1();
        const QModelIndex at = model->index(row, 0);
        // A row below the visible part has its rectangle outside the viewport, and a click there
        // would not reach it.
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    };
    openShown();
    press("Container1");
    typeInto(form->inputBox(), QStringLiteral("G1"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    struct Case {
        const char* name;
        QString chosen;
        const char* rule;
        const char* kind; // the tax kind shown
        std::string vipno, tax, total;
        std::vector<QString> messages;
    };
    const QString ended = boxText(cmsg::cardExpired);
    // With rule "2" the ended card A001 is refused and the header stays as reset; with "1" the
    // same message comes but the card is loaded. In a three-part sale loading a card works out the
    // tax on 100 as 5 and the total as 105; in a two-part sale the tax stays 0 and the total 100.
    const Case cases[] = {
        {"a lost card", QStringLiteral("C300"), "0", "三聯", "", "0", "100", {}},
        {"nothing chosen", QString(40, u' '), "0", "三聯", "", "0", "100", {}},
        {"an ended card refused", QStringLiteral("A001"), "2", "三聯", "", "0", "100", {ended}},
        {"an ended card warned", QStringLiteral("A001"), "1", "三聯", "A001", "5", "105", {ended}},
        {"three-part: tax and total", QStringLiteral("C200"), "2", "三聯", "C200", "5", "105", {}},
        {"two-part: the tax stays", QStringLiteral("C100"), "2", "二聯", "C100", "0", "100", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        set(marks::expired_member_check, k.rule);
        form->sale().taxKind =
            QString::fromUtf8(k.kind) == u"三聯" ? sale::TaxKind::Added : sale::TaxKind::Included;
        // Card, tax and total are put back for each case. Otherwise the 5 and 105 of a loaded card
        // would remain in the next one and hide whether that case changed anything.
        form->header().setValue("vipno", std::string());
        form->header().setValue("tax", text::Decimal());
        form->header().setValue("tamount", text::Decimal(100));
        chosen = k.chosen;
        forget();
        press("Image12");
        EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("C300")), 0)
            << "a lost card is never offered";
        EXPECT_EQ(head("vipno"), k.vipno);
        EXPECT_EQ(decimalText(form->header(), "tax", 0), k.tax);
        EXPECT_EQ(decimalText(form->header(), "tamount", 0), k.total);
        EXPECT_EQ(shown(), k.messages);
    }
}

// One setting of the two marks with the balances expected from it. Each expected row joins goods
// number, quantity and card with colons, in the order the list shows them.
struct PointSource {
    const char* name;
    const char *desk, *source; // point_counter_wizard, card_point_source
    bool lines;
    std::vector<std::string> rows; // goodno:pointqty:vipno
};

// The same balances are read under four settings. With lines in the sale the rows name the goods
// sold, one row for each line; without lines they name the points goods.
TEST_P(Pickers, TheGoodsPointsComeFromTheirSource)
{
    addGoods({.goodno = "G1", .goodname = "茶", .listprice = "100"});
    addGoods({.goodno = "G2", .goodname = "咖啡", .listprice = "80"});
    // pgoodno links a goods to the points goods that pays for it. G1 leads to P1, of which C100
    // holds 7; G2 leads to P9, of which nobody holds any, so its line shows 0 and is not left out.
    store->conn->exec("UPDATE goods SET pgoodno = 'P1' WHERE goodno = 'G1'");
    store->conn->exec("UPDATE goods SET pgoodno = 'P9' WHERE goodno = 'G2'");
    const auto points = [this](const char* vipno, const char* goodno, int qty) {
        store->conn->exec("INSERT INTO goodpoint (vipno, goodno, pointqty) VALUES (?, ?, ?)",
                          {vipno, goodno, text::Decimal(qty)});
    };
    // The rows are chosen so that each rule leaves a trace: D500 appears only in the member-wide
    // list without lines, while A001 and C200 must appear in none.
    points("C100", "P1", 7);
    points("C100", "P2", 8);
    points("A001", "P1", 3); // its card has ended
    points("D500", "P3", 4); // its card does not end
    points("C200", "P1", 9); // another member's
    // G1 is sold twice and listed twice with the full 7 each time: lines are neither merged nor is
    // the balance shared out between them.
    const std::vector<PointSource> cases = {
        {"A2: member-wide, the sale's lines",
         "1",
         "1",
         true,
         {"G1:7:C100", "G2:0:C100", "G1:7:C100"}},
        {"A3: member-wide, every running card",
         "1",
         "1",
         false,
         {"P1:7:C100", "P2:8:C100", "P3:4:D500"}},
        {"B2: the card, the sale's lines", "0", "0", true, {"G1:7:C100", "G2:0:C100", "G1:7:C100"}},
        {"B3: the card's points goods", "0", "1", false, {"P1:7:C100", "P2:8:C100"}},
    };
    counter::registerCounterForms();
    GoodsPointList list({"goodno", "pointqty", "vipno"});
    // A reference into the list object, so clearing it below empties the list that the next
    // opening fills.
    std::vector<std::string>& rows = list.rows;
    set(marks::point_balance_by, "1");
    // Opened once, after point_balance_by is set, because that mark decides whether Scmdbtn3 is
    // shown. The two marks set in the loop take effect while the form stays open.
    openShown();
    for (const PointSource& k : cases) {
        SCOPED_TRACE(k.name);
        set(marks::point_counter_wizard, k.desk);
        set(marks::card_point_source, k.source);
        // Starts each case on a new sale. The three lines of the first case would otherwise turn
        // the second, which needs a sale without lines, into the same case again.
        form->newbtn();
        enter("sr1", QStringLiteral("C100"));
        if (k.lines) {
            press("Container1");
            for (const char* g : {"G1", "G2", "G1"}) {
                typeInto(form->inputBox(), QString::fromLatin1(g));
                QTest::keyClick(form->inputBox(), Qt::Key_Return);
            }
        }
        rows.clear();
        press("Scmdbtn3");
        EXPECT_EQ(rows, k.rows);
    }
}

TEST_P(Pickers, TheSideButtonsShowByTheirSettings)
{
    struct Case {
        const char* name;
        core::MarkPos mark;
        const char* key;
    };
    const Case cases[] = {{"course card", marks::schedule_wizard, "Image12"},
                          {"staff split", marks::commission_wizard, "Image7"},
                          {"goods points", marks::point_balance_by, "Scmdbtn3"}};
    for (const Case& c : cases) {
        for (const char* value : {"0", "1"}) {
            SCOPED_TRACE(std::string(c.name) + " " + value);
            set(c.mark, value);
            // The form is opened anew for each value, after the mark is set, and destroyed at the
            // end of the pass, so no key keeps the state of an earlier setting.
            open();
            // isHidden tells whether the key itself was hidden, whatever the state of its parents;
            // isVisible would also be false while the window is not shown.
            EXPECT_EQ(!key(c.key)->isHidden(), *value == '1');
            form.reset();
        }
    }
}

// TEST_P only defines the tests; they run through the parameters instantiated here, so each one
// above has to hold on both database engines.
MEMBERPOS_BOTH_ENGINES(Pickers);

} // namespace
} // namespace memberpos::test
