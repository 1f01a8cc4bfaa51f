// Finding plans: the criteria rule over stored plans on both engines (codes typed short or
// chosen at full width, card numbers compared in clear through their encryption), the
// search dialog's outcomes, the found-plans list and the plan picker, and the plan form's
// search button.
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalment_fixture.h"
#include "instalments/instpay_form.h"
#include "instalments/instpaysfmt.h"
#include "platform/db/view.h"
#include "support/picker_driver.h"

#include <QTableView>

using namespace memberpos;
using memberpos::instalments::Instpaysfmt;
using memberpos::instalments::PlanCriteria;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

// Checks the plan search from the query up: findPlans on its own, then the Instpaysfmt dialog,
// then the plan form that opens this dialog, and last the seekinst picker. The tests store plans
// through the fixture's addPlan and work the windows by simulated typing and clicks. A nested
// window opens inside the call that asks for it, so its handler has to be in drivers, under the
// form's name, before that call. A test that wants another outcome from the same form assigns a
// new handler first.
class InstpaysfmtTest : public test::InstalmentFixture {
protected:
    // C1 and C10 share a beginning, so a short code and a full-width one give different results.
    // P4 shares its member with P1 but has no card number, so a card criterion has a plan to leave
    // out.
    void addPlans()
    {
        addPlan("P1", "C1", "G1", 0, QStringLiteral("4111222233331111"));
        addPlan("P2", "C10", "G1", 0, QStringLiteral("4111999933332222"));
        addPlan("P3", "C2", "G2", 0, QStringLiteral("5500000000003333"));
        addPlan("P4", "C1", "G2", 0);
    }
    // What the dialog answers after `fill` typed into it and OK was pressed.
    QString searchWith(const std::function<void(Instpaysfmt&)>& fill)
    {
        // The answer is read from pkeyvalue while the dialog still lives; an empty string means no
        // plan, whether none was found or the list was cancelled. Showing is checked with EXPECT
        // because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
        Instpaysfmt d(nullptr, {});
        EXPECT_TRUE(test::showAndActivate(d));
        fill(d);
        click(d.okImage);
        return d.pkeyvalue;
    }
};

TEST_P(InstpaysfmtTest, CriteriaOverTheShorterLength)
{
    addPlans();
    struct Case {
        const char* name;
        PlanCriteria criteria;
        std::vector<const char*> found;
    };
    // The criteria are goods, member and card number, in that order, and an empty one does not
    // restrict. Codes are ten characters wide: C1 typed short compares two characters and so takes
    // in C10 (P2), while C1 with eight blanks also compares the third character, blank against 0,
    // and leaves P2 out.
    const Case cases[] = {
        {"no criterion finds every plan", {}, {"P1", "P2", "P3", "P4"}},
        {"a member code typed short finds the codes it begins",
         {{}, QStringLiteral("C1"), {}},
         {"P1", "P2", "P4"}},
        {"a member code at its full width finds that member alone",
         {{}, QStringLiteral("C1        "), {}},
         {"P1", "P4"}},
        {"criteria together", {QStringLiteral("G1"), QStringLiteral("C1"), {}}, {"P1", "P2"}},
        {"a card-number prefix found through the encrypted numbers",
         {{}, {}, QStringLiteral("4111")},
         {"P1", "P2"}},
        {"a card number and a member",
         {{}, QStringLiteral("C10       "), QStringLiteral("4111")},
         {"P2"}},
        {"a whole card number", {{}, {}, QStringLiteral("5500000000003333")}, {"P3"}},
        {"nothing matches", {{}, QStringLiteral("C3"), {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList want;
        for (const char* t : c.found)
            want << QString::fromLatin1(t);
        // Comparing whole lists checks the order and the number of plans too, and the plan numbers
        // have to come back without padding.
        EXPECT_EQ(instalments::findPlans(*store->conn, c.criteria), want);
    }
}

// A typed number wins unsearched; without criteria one plan is answered, several go through
// the list (whose cancel answers nothing), none says so.
TEST_P(InstpaysfmtTest, OutcomesOfTheSearch)
{
    // No plan has been added yet, so this search meets none; the later ones meet one and then
    // three. The steps depend on this order.
    EXPECT_EQ(searchWith([](Instpaysfmt&) {}), QString());
    EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料"));

    addPlan("P1", "C1", "G1", 0, QStringLiteral("4111222233331111"));
    EXPECT_EQ(searchWith([](Instpaysfmt&) {}), QStringLiteral("P1"));

    addPlan("P2", "C10", "G1", 0, QStringLiteral("4111999933332222"));
    addPlan("P3", "C2", "G2", 0);
    // P3 belongs to C2, so a search that still applied the member C1 would not answer it.
    EXPECT_EQ(searchWith([](Instpaysfmt& d) {
                  typeInto(d.tradeno->text1(), QStringLiteral("P3"));
                  typeInto(d.ctmno->text1(), QStringLiteral("C1"));
              }),
              QStringLiteral("P3"));

    QStringList listed;
    // Runs inside the click on OK. It copies the number and card columns before the tap, because
    // the tap ends the list.
    drivers[QStringLiteral("lookinst")] = [&listed](framework::Stdforms& s) {
        auto& p = static_cast<framework::Pickerform&>(s);
        auto* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->cellText(r, 0).trimmed() + QLatin1Char('/') + m->cellText(r, 3).trimmed();
        test::pickerAct(p, test::PickAct::TapCell, 1, 2);
    };
    // P3 was stored without a card here, so 4111 leaves P1 and P2. Two matches bring up the list,
    // and the tap on row 1, counted from 0, answers P2.
    EXPECT_EQ(
        searchWith([](Instpaysfmt& d) { typeInto(d.cardno->text1(), QStringLiteral("4111")); }),
        QStringLiteral("P2"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("P1/************1111"),
                                   QStringLiteral("P2/************2222")}));

    // Replaces the tapping handler. With no criteria all three plans match, so the list opens
    // again and is cancelled.
    drivers[QStringLiteral("lookinst")] = [](framework::Stdforms& s) {
        test::pickerAct(static_cast<framework::Pickerform&>(s), test::PickAct::CancelImage, 0, 0);
    };
    EXPECT_EQ(searchWith([](Instpaysfmt&) {}), QString());
}

// The plan form's search shows the plan found; a search that answers nothing leaves the
// plan shown.
TEST_P(InstpaysfmtTest, ThePlanFormShowsThePlanFound)
{
    addPlans();
    instalments::InstpayForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    ASSERT_EQ(f.head->text("tradeno"), "P1");
    // C2 has a single plan, so the dialog answers P3 directly and no handler for the found-plans
    // list is needed.
    drivers[QStringLiteral("instpaysfmt")] = [](framework::Stdforms& s) {
        auto& d = static_cast<Instpaysfmt&>(s);
        typeInto(d.ctmno->text1(), QStringLiteral("C2"));
        click(d.okImage);
    };
    click(f.toolbar1->seabtn);
    EXPECT_EQ(f.head->text("tradeno"), "P3");
    EXPECT_EQ(f.cardno->text(), QStringLiteral("************3333"));
    drivers[QStringLiteral("instpaysfmt")] = [](framework::Stdforms& s) {
        click(static_cast<Instpaysfmt&>(s).cancelImage);
    };
    // Cancelling is tried while P3 is shown, so a form that fell back to its first plan, or went
    // empty, would be noticed.
    click(f.toolbar1->seabtn);
    EXPECT_EQ(f.head->text("tradeno"), "P3");
}

// The plan picker lists the plans from its start number on, with the member's name and the
// card number masked; a tap answers the row's number.
TEST_P(InstpaysfmtTest, PlanPickerFromTheStartNumber)
{
    addPlans();
    QStringList rows;
    drivers[QStringLiteral("seekinst")] = [&rows](framework::Stdforms& s) {
        auto& p = static_cast<framework::Pickerform&>(s);
        auto* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << m->cellText(r, c).trimmed();
            rows << cells.join(u'|');
        }
        // The tap lands on the card cell, yet the answer is still that row's plan number.
        test::pickerAct(p, test::PickAct::TapCell, 1, 3);
    };
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seekinst"), {QStringLiteral("P2"), 5, 20});
    // P1 sorts before the start number and is left out, while P2 itself is included. P4 has no
    // card number and shows an empty cell, not asterisks.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("P2|C10|李大同|************2222"),
                                 QStringLiteral("P3|C2|陳美玲|************3333"),
                                 QStringLiteral("P4|C1|王小明|")}));
    // Guards the dereference below: a picker left without a choice may give no value.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->trimmed(), QStringLiteral("P3"));
}

TEST_P(InstpaysfmtTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    addPlans();
    {
        Instpaysfmt d(nullptr, {});
        ASSERT_TRUE(test::showAndActivate(d));
        // C1 typed short matches P1, P2 and P4, enough for the list to open on OK. Its handler
        // rejects it after the shot so that the click can return.
        typeInto(d.ctmno->text1(), QStringLiteral("C1"));
        framework::takeShots(&d, QStringLiteral("instpaysfmt"));
        drivers[QStringLiteral("lookinst")] = [](framework::Stdforms& s) {
            framework::takeShots(&s, QStringLiteral("lookinst"));
            s.reject();
        };
        click(d.okImage);
    }
    drivers[QStringLiteral("seekinst")] = [](framework::Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("seekinst"));
        s.reject();
    };
    framework::openForm(QStringLiteral("seekinst"), {QString(), 5, 20});
}

// TEST_P bodies run only when the suite is instantiated; this does it for both engines.
MEMBERPOS_BOTH_ENGINES(InstpaysfmtTest);

} // namespace
