// The catalogue page form, its query and its picker, driven through their widgets on both
// engines: add, edit (the unshown slots kept), delete, undo, the number and slot checks,
// the query, the picker, the rights and the counter's next tab touch.
#include "counter/messages.h"
#include "counter/posgset_form.h"
#include "counter_fixture.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "support/picker_driver.h"

#include <functional>

namespace memberpos::test {
namespace {

using counter::Posgset;

// Holds one form in page and a table of drivers, keyed by form name, that act on the dialogs the
// form opens. The counter's own form belongs to the base fixture, so a test can have both up at
// once over the same store.
class PosgsetTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        core::globals()._xtouchmode = QStringLiteral("!");
        counter::registerPosgsetForms();
        // The table goes over while still empty; tests fill or replace its entries just before the
        // click or key that opens the dialog.
        driveOpenedForms(drivers, false);
    }
    void TearDown() override
    {
        // The observer goes first, then the form, and the base fixture last, so the form is
        // destroyed before what it was opened on is torn down.
        framework::setOpenObserver({});
        page.reset();
        CounterTest::TearDown();
    }
    Posgset& openForm(const QVariantList& args = {})
    {
        // The new form is built before the assignment destroys the previous one, so a test that
        // must not have two at once resets page itself. The reference returned is valid until page
        // is reset or filled again.
        page = std::make_unique<Posgset>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*page));
        return *page;
    }
    // Types into a field and leaves it with Tab, as a user does.
    void typeAndLeave(QLineEdit* box, const QString& text)
    {
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    std::vector<std::string> stored(const std::string& fields) const
    {
        return store->column("SELECT " + fields + " FROM posgset ORDER BY thno");
    }

    std::unique_ptr<Posgset> page;
    FormDrivers drivers;
};

TEST_P(PosgsetTest, AddsAPageCheckingItsNumberAndSlots)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    // The goods with the stop mark go into slot 1 below and are stored, so the stop mark does not
    // bar goods from a page.
    addGoods({.goodno = "S1", .goodname = "停售", .listprice = "10", .stopmark = 1});
    addPage("P1", "0001", "飲料");
    Posgset& f = openForm();
    click(f.toolbar1->newbtn);
    ASSERT_EQ(f.pcondflag(), framework::kAdding);
    EXPECT_EQ(f.focusWidget(), f.thno->text1());

    typeAndLeave(f.thno->text1(), QStringLiteral("P1"));
    EXPECT_EQ(shown(), std::vector<QString>{QStringLiteral("此編號已存在檔內")});
    EXPECT_EQ(f.thno->text(), QString()) << "a stored number is refused";
    forget();
    // A blank number is refused at the save.
    click(f.toolbar1->savebtn);
    EXPECT_EQ(shown(), std::vector<QString>{boxText(counter::msg::thnoMissing)});
    forget();

    typeAndLeave(f.thno->text1(), QStringLiteral("P2"));
    typeAndLeave(f.thname->text1(), QStringLiteral("熱飲"));
    typeAndLeave(f.tindex->text1(), QStringLiteral("0002"));
    typeAndLeave(f.slotFields[0]->text1(), QStringLiteral("S1"));
    // slotFields counts from 0 and the columns from 1, so index 19 is goodno20. An unknown goods
    // code is reported on leaving the field and blanked, after which the same slot takes G1.
    typeAndLeave(f.slotFields[19]->text1(), QStringLiteral("NONE"));
    EXPECT_EQ(shown(), std::vector<QString>{QStringLiteral("此資料不在檔內")});
    EXPECT_EQ(f.slotFields[19]->text(), QString());
    typeAndLeave(f.slotFields[19]->text1(), QStringLiteral("G1"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
    EXPECT_EQ(stored("thno"), (std::vector<std::string>{"P1", "P2"}));
    // In SQL a NULL operand makes the whole || chain NULL, so the match also shows that goodno21,
    // which was not typed, is stored as blank and not as NULL.
    auto row = store->column("SELECT thname || '|' || tindex || '|' || goodno1 || '|' || "
                             "goodno20 || '|' || goodno21 FROM posgset WHERE thno = 'P2'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(QString::fromStdString(row[0]).remove(u' '), QStringLiteral("熱飲|0002|S1|G1|"));
}

TEST_P(PosgsetTest, APickedNumberIsCheckedAndACancelledPickerKeepsTheField)
{
    addPage("P1", "0001", "飲料");
    addPage("P3", "0003", "茶類");
    Posgset& f = openForm();
    click(f.toolbar1->newbtn);
    typeInto(f.thno->text1(), QStringLiteral("P9"));
    // The picker lists pages from the typed number on. With P1 and P3 stored, P9 gives no row and
    // P2 gives one, P3.
    drivers["seekposgset"] = [](framework::Stdforms& s) {
        auto& p = static_cast<framework::Pickerform&>(s);
        EXPECT_EQ(p.showgrid1()->model()->rowCount(), 0) << "nothing from P9 on";
        pickerAct(p, PickAct::CancelButton, 0, 0);
    };
    QTest::keyClick(f.thno->text1(), Qt::Key_F2);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P9")) << "a cancel keeps the number";

    typeInto(f.thno->text1(), QStringLiteral("P2"));
    drivers["seekposgset"] = [](framework::Stdforms& s) {
        auto& p = static_cast<framework::Pickerform&>(s);
        EXPECT_EQ(p.showgrid1()->model()->rowCount(), 1) << "from P2 on";
        pickerAct(p, PickAct::TapCell, 0, 1);
    };
    QTest::keyClick(f.thno->text1(), Qt::Key_F2);
    EXPECT_EQ(f.thno->text().trimmed(), QStringLiteral("P3"));
    // A picked number passes the field once; the save refuses it.
    QTest::keyClick(f.thno->text1(), Qt::Key_Tab);
    // Leaving the field let P3 through, so the save is the last guard against a duplicate: the
    // form stays in adding and the table still has its two rows.
    click(f.toolbar1->savebtn);
    EXPECT_FALSE(shown().empty());
    EXPECT_EQ(f.pcondflag(), framework::kAdding);
    EXPECT_EQ(stored("thno"), (std::vector<std::string>{"P1", "P3"}));
}

TEST_P(PosgsetTest, EditUndoDeleteAndQuery)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P1", "0001", "飲料", {"G1"});
    addPage("P2", "0002", "熱飲");
    addPage("P3", "0003", "茶類");
    // Slots 21 and 30 are written straight to the table. A save that wrote blanks for fields the
    // form does not show would lose them, and the joined text 冷飲X21X30 would not come back.
    store->conn->exec("UPDATE posgset SET goodno21 = 'X21', goodno30 = 'X30' WHERE thno = 'P1'");
    Posgset& f = openForm();
    EXPECT_EQ(f.thno->text(), QStringLiteral("P1"));

    click(f.toolbar1->editbtn);
    ASSERT_EQ(f.pcondflag(), framework::kEditing);
    typeAndLeave(f.thname->text1(), QStringLiteral("冷飲"));
    click(f.toolbar1->undobtn);
    EXPECT_EQ(f.thname->text(), QStringLiteral("飲料")) << "undo shows the stored values";
    click(f.toolbar1->editbtn);
    typeAndLeave(f.thname->text1(), QStringLiteral("冷飲"));
    click(f.toolbar1->savebtn);
    EXPECT_EQ(store->column("SELECT thname || goodno21 || goodno30 FROM posgset WHERE thno = 'P1'"),
              std::vector<std::string>{"冷飲X21X30"})
        << "the unshown slots are kept";

    // Undo after new shows the last page.
    click(f.toolbar1->newbtn);
    click(f.toolbar1->undobtn);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P3"));

    // The query: a number that no page has, a cancel, and a stored number.
    const auto query = [&](const QString& typed, bool ok) {
        // typed and ok are copied into the driver because it stays in the table after this lambda
        // has returned; references to the parameters would dangle.
        drivers["posgsetsfmt"] = [typed, ok](framework::Stdforms& s) {
            auto& q = static_cast<counter::Posgsetsfmt&>(s);
            typeInto(q.thno->text1(), typed);
            QTest::keyClick(q.thno->text1(), Qt::Key_Tab);
            click(ok ? q.okImage : q.cancelImage);
        };
        click(f.toolbar1->seabtn);
    };
    query(QStringLiteral("P2"), true);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P2"));
    // P2 is showing when the query is cancelled, so landing on P1 proves that a cancel neither
    // stays on the current page nor goes to the typed P3.
    query(QStringLiteral("P3"), false);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P1")) << "a cancel shows the first page";
    // Moves off P1 first; otherwise the next query's return to P1 could not be told from no move
    // at all.
    query(QStringLiteral("P2"), true);
    query(QStringLiteral("P7"), true);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P1")) << "a number no page has";

    // Deleting the last page shows the new last; deleting them all leaves blank fields.
    click(f.toolbar1->endbtn);
    // Each confirmed delete needs its own queued yes. The order is P3, P2, P1: after P3 goes the
    // form shows P2.
    messages->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    EXPECT_EQ(f.thno->text(), QStringLiteral("P2"));
    messages->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    messages->answer(core::kAnswerYes);
    click(f.toolbar1->delbtn);
    EXPECT_EQ(stored("thno"), std::vector<std::string>{});
    EXPECT_EQ(f.thno->text(), QString());
    // Drops what the deletes reported, so the two clicks on the empty table are judged alone:
    // together they give one message.
    forget();
    click(f.toolbar1->delbtn);
    click(f.toolbar1->editbtn);
    EXPECT_EQ(shown(), std::vector<QString>{QStringLiteral("無資料可修改，請點選新增功能")});
}

TEST_P(PosgsetTest, RightsHideThePictures)
{
    struct Case {
        const char* name;
        const char* wizard;
        const char* byFunction;
        QVariantList args;
        bool newHidden;
    };
    // Row 1 has 0 as its second character and row 6 as its third. The New button is expected
    // hidden just in the cases that go by row 1, so the button tells which row was read.
    core::globals()._xur.set(1, 1, QStringLiteral("1011111111"));
    core::globals()._xur.set(6, 1, QStringLiteral("1101111111"));
    const std::vector<Case> cases = {
        {"rights off", "0", "1", {6, 1}, false},
        {"row 6 when opened with its numbers", "1", "1", {6, 1}, false},
        {"row 1 without numbers", "1", "1", {}, true},
        {"row 1 when rights are not per function", "1", "0", {6, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::rights_wizard, c.wizard);
        set(marks::rights_by_function, c.byFunction);
        Posgset& f = openForm(c.args);
        EXPECT_EQ(f.toolbar1->newbtn->isHidden(), c.newHidden);
        EXPECT_TRUE(f.funbar->prnbtn->isHidden());
        page.reset();
    }
}

TEST_P(PosgsetTest, TheCounterShowsASavedPageAtItsNextTabTouch)
{
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addGoods({.goodno = "G2", .goodname = "綠茶", .listprice = "30"});
    addPage("P1", "0001", "飲料", {"G1"});
    open();
    EXPECT_EQ(form->tile(1)->pgoodno, QStringLiteral("G1"));
    Posgset& f = openForm();
    click(f.toolbar1->editbtn);
    typeAndLeave(f.slotFields[0]->text1(), QStringLiteral("G2"));
    click(f.toolbar1->savebtn);
    // The counter was opened before the edit, when tile 1 carried G1; pressing M1 is what makes it
    // show the stored G2.
    press("M1");
    EXPECT_EQ(form->tile(1)->pgoodno, QStringLiteral("G2"));
}

TEST_P(PosgsetTest, Screenshots)
{
    // Runs for SQLite alone and when a folder is set, so the second engine does not write the same
    // pictures again.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    addGoods({.goodno = "G1", .goodname = "可樂", .listprice = "25"});
    addPage("P0001", "0001", "飲料", {"G1", "G1", "", "G1", "G1"});
    addPage("P0002", "0002", "熱飲");
    Posgset& f = openForm();
    framework::takeShots(&f, QStringLiteral("posgset"),
                         [&f](int w, int h) { f.placeControls(w, h); });
    counter::Posgsetsfmt q(nullptr, {});
    framework::takeShots(&q, QStringLiteral("posgsetsfmt"));
    framework::Pickerform seek(counter::seekposgsetSpec(), {QString(10, ' '), 5, 20});
    framework::takeShots(&seek, QStringLiteral("seekposgset"));
}

// A TEST_P body runs only for an instantiated suite, and GetParam gives it the engine.
MEMBERPOS_BOTH_ENGINES(PosgsetTest);

} // namespace
} // namespace memberpos::test
