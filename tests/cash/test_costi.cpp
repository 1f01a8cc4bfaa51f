// The account-item form driven through its pictures, its list and its entry panel on both
// engines: the list saved as one document with costi3 rebuilt from the stored items.
#include "cash/cash_widgets.h"
#include "cash/costi_form.h"
#include "cash/register.h"
#include "cash_fixture.h"
#include "core/globals.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "support/failing_connection.h"
#include "support/layout_placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace memberpos;
using memberpos::cash::Costi;
using memberpos::test::click;
using memberpos::test::clickCell;
using memberpos::test::typeCell;
using memberpos::test::typeInto;

namespace {

class CostiTest : public test::CashTest {
protected:
    std::unique_ptr<Costi> openForm()
    {
        auto f = std::make_unique<Costi>(nullptr, QVariantList{});
        EXPECT_TRUE(test::showAndActivate(*f));
        return f;
    }
    static void panelEntry(Costi& f, const QString& code, const QString& name,
                           const QString& member = {})
    {
        typeInto(f.panelCode, code);
        typeInto(f.panelName, name);
        typeInto(f.panelMember->text1(), member);
        click(f.panelOk);
    }
    static QString cell(Costi& f, int row, int column)
    {
        const auto* cells = qobject_cast<cash::CashCells*>(f.list->grid()->itemDelegate());
        const QModelIndex at = f.list->model()->index(row, column);
        return cells ? cells->shownText(at) : at.data().toString();
    }
};

// An empty list takes one blank row as the focus comes in; saved, it stores nothing and
// leaves costi3 empty. A code cleared to blanks deletes its item.
TEST_P(CostiTest, BlankRowsAreNoItems)
{
    {
        auto f = openForm();
        click(f->editImage);
        ASSERT_EQ(f->pcondflag(), framework::kEditing);
        EXPECT_EQ(f->items->rowCount(), 1);
        click(f->saveImage);
        EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        EXPECT_TRUE(items().empty());
        EXPECT_TRUE(tiles().empty());
    }
    addItem("A01", "房租", 1);
    addItem("B01", "水電", 2);
    auto f = openForm();
    click(f->editImage);
    typeCell(f->list, 0, 0, QStringLiteral("   "));
    click(f->saveImage);
    EXPECT_EQ(items(), (std::vector<std::string>{"B01:水電::2"}));
    EXPECT_EQ(tiles(), (std::vector<std::string>{"1:B01,,"}));
}

// The panel: a blank code is refused and the panel keeps its name and member; 序 0 appends
// a new item with a new key even when its code is an existing item's; a 序 no row has
// clears the panel and changes nothing. Each save rebuilds costi3 in code order, equal
// codes side by side.
TEST_P(CostiTest, PanelOkAndTheRebuild)
{
    addMember("M01", "王小明");
    addItem("C01", "雜支", 1);
    addItem("A01", "房租", 2);
    auto f = openForm();
    click(f->detailImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("本功能須於修改功能下才能執行!"));
    EXPECT_FALSE(f->panelOpen());
    click(f->editImage);
    click(f->detailImage);
    ASSERT_TRUE(f->panelOpen());
    EXPECT_EQ(QApplication::focusWidget(), f->panelCode);

    panelEntry(*f, QString(), QStringLiteral("薪資"), QStringLiteral("M01"));
    EXPECT_EQ(msgs->last().text, QStringLiteral(" 科目代號不可為空白!").trimmed());
    EXPECT_EQ(QApplication::focusWidget(), f->panelCode);
    EXPECT_EQ(f->panelName->text(), QStringLiteral("薪資"));
    EXPECT_EQ(f->panelMember->text().trimmed(), QStringLiteral("M01"));
    EXPECT_EQ(f->panelMemberName->text(), QStringLiteral("王小明"));

    panelEntry(*f, QStringLiteral("B01"), QStringLiteral("薪資"), QStringLiteral("M01"));
    EXPECT_TRUE(f->panelCode->text().isEmpty());
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("0"));
    panelEntry(*f, QStringLiteral("A01"), QStringLiteral("押金"));
    ASSERT_EQ(f->items->rowCount(), 4);

    typeInto(f->panelCode, QStringLiteral("Z99"));
    typeInto(f->panelKey, QStringLiteral("77"));
    click(f->panelOk);
    EXPECT_TRUE(f->panelCode->text().isEmpty());
    EXPECT_EQ(f->items->rowCount(), 4);

    // A row loaded into the panel and changed there.
    clickCell(f->list, 0, 1);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("2"));
    typeInto(f->panelName, QStringLiteral("房租費"));
    click(f->panelOk);

    // The list shows a member's name beside the number.
    EXPECT_EQ(cell(*f, 2, 3), QStringLiteral("王小明"));
    EXPECT_EQ(cell(*f, 1, 3), QString());
    click(f->closePanelImage);
    click(f->saveImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
    EXPECT_EQ(items(), (std::vector<std::string>{"C01:雜支::1", "A01:房租費::2", "B01:薪資:M01:3",
                                                 "A01:押金::4"}));
    EXPECT_EQ(tiles(), (std::vector<std::string>{"1:A01,A01,B01", "2:C01,,"}));
    EXPECT_EQ(store->column("SELECT itemname2 || '/' || ctmno3 FROM costi3 WHERE pkno = 1"),
              (std::vector<std::string>{"押金/M01"}));
}

// A member whose number has a blank head is stored on the item, and on its tile row, as the
// member table holds it, whether typed into the panel as stored or as the screens show it,
// or picked from the member list.
TEST_P(CostiTest, PanelKeepsTheMemberNumberAsTheMemberTableHoldsIt)
{
    addMember(" 00001", "陳大同");
    addMember(" 00002", "林小美");
    addMember(" 00003", "張三");
    answerMemberList(" 00002");
    struct Case {
        const char* name;
        const char* code;
        std::function<void(Costi&)> member;
    };
    const Case cases[] = {
        {"typed", "A01",
         [](Costi& f) { typeInto(f.panelMember->text1(), QStringLiteral(" 00001")); }},
        {"picked", "B01", [](Costi& f) { click(f.memberSearch); }},
        {"typed as shown", "C01",
         [](Costi& f) { typeInto(f.panelMember->text1(), QStringLiteral("00003")); }},
    };
    auto f = openForm();
    click(f->editImage);
    click(f->detailImage);
    ASSERT_TRUE(f->panelOpen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(f->panelCode, QString::fromLatin1(c.code));
        typeInto(f->panelName, QStringLiteral("房租"));
        c.member(*f);
        const std::size_t before = msgs->shown().size();
        click(f->panelOk);
        EXPECT_EQ(msgs->shown().size(), before) << msgs->last().text.toStdString();
        EXPECT_TRUE(f->panelCode->text().isEmpty());
    }
    click(f->closePanelImage);
    click(f->saveImage);
    EXPECT_EQ(store->column("SELECT c.itemno || ':' || m.ctmname FROM costi c JOIN ctm m ON "
                            "m.ctmno = c.ctmno ORDER BY c.itemno"),
              (std::vector<std::string>{"A01:陳大同", "B01:林小美", "C01:張三"}));
    EXPECT_EQ(store->column("SELECT m.ctmname FROM costi3 c JOIN ctm m ON m.ctmno = c.ctmno1"),
              (std::vector<std::string>{"陳大同"}));
}

// A member number typed into the list as the screens show it ("00001") names the member
// stored with a blank head; the cell takes the number as the member table holds it. One on
// file neither way is still refused.
TEST_P(CostiTest, MemberCellFindsANumberTypedAsShown)
{
    addMember(" 00001", "陳大同");
    addItem("A01", "房租", 1);
    auto f = openForm();
    click(f->editImage);
    typeCell(f->list, 0, 2, QStringLiteral("0001"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    const std::size_t before = msgs->shown().size();
    typeCell(f->list, 0, 2, QStringLiteral("00001"));
    EXPECT_EQ(msgs->shown().size(), before);
    EXPECT_EQ(f->items->text("ctmno"), " 00001");
    EXPECT_EQ(cell(*f, 0, 3), QStringLiteral("陳大同"));
    click(f->saveImage);
    EXPECT_EQ(items(), (std::vector<std::string>{"A01:房租: 00001:1"}));
}

// A member number typed into the list must be a member's.
TEST_P(CostiTest, MemberCellTakesOnlyMembers)
{
    addMember("M01", "王小明");
    addItem("A01", "房租", 1);
    auto f = openForm();
    click(f->editImage);
    typeCell(f->list, 0, 2, QStringLiteral("M99"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    EXPECT_EQ(f->items->text("ctmno"), "");
    typeCell(f->list, 0, 2, QStringLiteral("M01"));
    EXPECT_EQ(cell(*f, 0, 3), QStringLiteral("王小明"));
    click(f->saveImage);
    EXPECT_EQ(items(), (std::vector<std::string>{"A01:房租:M01:1"}));
}

// Keys once handed out are not handed out again after an undo; the rebuild takes the items
// another workstation stored meanwhile, and a key that workstation took goes to the next
// one free on file.
TEST_P(CostiTest, KeysAfterUndoAndAnotherWorkstationsItems)
{
    addItem("B01", "水電", 1);
    auto f = openForm();
    EXPECT_EQ(f->pimaxno(), 1);
    click(f->editImage);
    click(f->detailImage);
    panelEntry(*f, QStringLiteral("X01"), QStringLiteral("甲"));
    panelEntry(*f, QStringLiteral("X02"), QStringLiteral("乙"));
    click(f->closePanelImage);
    click(f->abortImage);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(f->items->rowCount(), 1);

    click(f->editImage);
    click(f->detailImage);
    panelEntry(*f, QStringLiteral("C01"), QStringLiteral("雜支"));
    click(f->closePanelImage);
    // Another workstation stores two items meanwhile, one of them under the key just
    // handed out here.
    auto other = store->open();
    addItem(*other, "A01", "房租", 4);
    addItem(*other, "D01", "郵資", 9);
    click(f->saveImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
    EXPECT_EQ(items(), (std::vector<std::string>{"B01:水電::1", "A01:房租::4", "D01:郵資::9",
                                                 "C01:雜支::10"}));
    EXPECT_EQ(tiles(), (std::vector<std::string>{"1:A01,B01,C01", "2:D01,,"}));
    // The list shows what is stored, the other workstation's items included.
    EXPECT_EQ(f->items->rowCount(), 4);
}

// A write of the save failing anywhere, the rebuilt costi3's last write included, leaves
// both tables as they were and the edits on screen, still editing; then the save stores.
TEST_P(CostiTest, FailedSaveLeavesBothTablesAndTheEdits)
{
    addItem("A01", "房租", 1);
    addItem("B01", "水電", 2);
    {
        auto prime = std::make_unique<Costi>(nullptr, QVariantList{});
        click(prime->editImage);
        click(prime->saveImage);
    }
    const auto storedItems = items();
    const auto storedTiles = tiles();
    ASSERT_EQ(storedTiles, (std::vector<std::string>{"1:A01,B01,"}));
    auto owned = std::make_unique<test::FailingConnection>(store->open());
    test::FailingConnection* failing = owned.get();
    db::setDefaultConnection(std::move(owned));
    store->conn = failing;

    auto f = openForm();
    click(f->editImage);
    typeCell(f->list, 0, 1, QStringLiteral("租金"));
    int failedWrites = 0;
    for (int at = 1; at < 20; ++at) {
        failing->failAt = failing->writes + at;
        click(f->saveImage);
        failing->failAt = 0;
        if (f->pcondflag() != framework::kEditing)
            break;
        ++failedWrites;
        SCOPED_TRACE(at);
        EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功請重存!")))
            << msgs->last().text.toStdString();
        EXPECT_EQ(items(), storedItems);
        EXPECT_EQ(tiles(), storedTiles);
        EXPECT_EQ(cell(*f, 0, 1), QStringLiteral("租金"));
    }
    // The item's update, the clearing of costi3 and its row were each refused once.
    EXPECT_GE(failedWrites, 3);
    EXPECT_EQ(msgs->last().text, QStringLiteral("存檔完畢!"));
    EXPECT_EQ(items(), (std::vector<std::string>{"A01:租金::1", "B01:水電::2"}));
}

// A row another workstation changed since the list was read is not overwritten: the save
// is refused with the conflict, and the form stays editing with what was typed.
TEST_P(CostiTest, ConcurrentChangeIsRefused)
{
    addItem("A01", "房租", 1);
    auto f = openForm();
    click(f->editImage);
    auto other = store->open();
    other->exec("UPDATE costi SET itemname = '租金' WHERE pkno = 1");
    typeCell(f->list, 0, 1, QStringLiteral("房屋租金"));
    click(f->saveImage);
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功請重存!")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(f->pcondflag(), framework::kEditing);
    EXPECT_EQ(items(), (std::vector<std::string>{"A01:租金::1"}));
    EXPECT_EQ(cell(*f, 0, 1), QStringLiteral("房屋租金"));
    click(f->abortImage);
    EXPECT_EQ(cell(*f, 0, 1), QStringLiteral("租金"));
}

// The entry bar: delete moves to the row before, copy goes to the end with a new key and
// the same code, insert adds a blank row with a new key into the panel.
TEST_P(CostiTest, EntryBarRows)
{
    addItem("A01", "房租", 1);
    addItem("B01", "水電", 2);
    addItem("C01", "雜支", 3);
    auto f = openForm();
    click(f->editImage);
    click(f->detailImage);
    clickCell(f->list, 1, 0);
    click(f->copyImage);
    EXPECT_EQ(f->items->rowCount(), 4);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("4"));
    EXPECT_EQ(f->panelCode->text().trimmed(), QStringLiteral("B01"));
    click(f->insertImage);
    EXPECT_EQ(f->panelKey->text(), QStringLiteral("5"));
    EXPECT_TRUE(f->panelCode->text().trimmed().isEmpty());
    typeInto(f->panelCode, QStringLiteral("D01"));
    click(f->panelOk);
    clickCell(f->list, 2, 0);
    click(f->delImage);
    EXPECT_EQ(f->items->position(), 1);
    click(f->closePanelImage);
    click(f->saveImage);
    EXPECT_EQ(items(),
              (std::vector<std::string>{"A01:房租::1", "B01:水電::2", "B01:水電::4", "D01:::5"}));
}

// The rights of row 50 (opened with 50, 1 and rights per function) hide edit and adjust.
TEST_P(CostiTest, RightsHideEditAndAdjust)
{
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    core::globals()._xur.set(50, 1, QStringLiteral("1110110111"));
    {
        Costi f(nullptr, QVariantList{50, 1});
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_TRUE(f.editImage->isHidden());
        EXPECT_TRUE(f.showImage->isHidden());
        EXPECT_FALSE(f.closeImage->isHidden());
    }
    // Without arguments entry 1 holds, which grants everything here.
    Costi f(nullptr, QVariantList{});
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_FALSE(f.editImage->isHidden());
    EXPECT_FALSE(f.showImage->isHidden());
}

// The adjust picture opens the form's own adjust window, in any state.
TEST_P(CostiTest, AdjustPictureOpensScrCosti)
{
    cash::registerCashForms();
    QStringList opened;
    framework::setOpenObserver([&opened](framework::Stdforms& f) {
        opened << f.formName().toLower();
        QTimer::singleShot(0, &f, [&f] { f.reject(); });
    });
    auto f = openForm();
    click(f->showImage);
    click(f->editImage);
    click(f->showImage);
    framework::setOpenObserver({});
    EXPECT_EQ(opened, (QStringList{"scr_costi", "scr_costi"}));
}

// The screen with its panel open, at the three layouts.
// Opened at each touch layout, the form has the layout's size without a window frame and
// opens at the menu's remembered position, moved only as far as it must to lie on the screen
// (on a screen of the layout's size it covers it).
TEST_P(CostiTest, OpensAtTheLayoutsSizeOnTheScreenAtEveryLayout)
{
    addItem("A01", "房租", 1);
    test::expectOpensOnTheScreenAtEveryLayout(
        [] { return std::make_unique<Costi>(nullptr, QVariantList{}); },
        test::Placement::Remembered);
}

TEST_P(CostiTest, Screenshots)
{
    addMember("M01", "王小明");
    addItem("A01", "房租", 1, "M01");
    addItem("B01", "水電", 2);
    auto f = openForm();
    framework::takeShots(f.get(), QStringLiteral("costi"));
    click(f->editImage);
    click(f->detailImage);
    clickCell(f->list, 0, 0);
    framework::takeShots(f.get(), QStringLiteral("costi-panel"));
}

MEMBERPOS_BOTH_ENGINES(CostiTest);

} // namespace
