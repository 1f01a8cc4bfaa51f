// The five look-up modes of the counter's input box on both engines, driven by typing
// and Enter: who is found, which list the picker gets, the expiry rule on the card
// finally chosen, and what a load shows.
#include "counter/member_fixture.h"
#include "counter/messages.h"
#include "counter/settings_positions.h"
#include "members/cardsearch.h"
#include "members/chipcard.h"
#include "members/lookup_messages.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "sale/settings_positions.h"
#include "support/recorded_form.h"
#include "support/vpcd_card_fixture.h"

namespace memberpos::test {
namespace {

namespace cmsg = counter::msg;

// Drives the sale form of MemberTest by mode key, text and Enter. The cards and members named in
// the cases come from that fixture, so a change to its data shifts the expected lists here.
class Lookup : public MemberTest {
protected:
    // The program's card pickers (the counter's and the card forms').
    static void registerPickers()
    {
        // The tests that use this helper call it before they build PickerAnswers, which then
        // answers in place of the real pickers and records what they were given to list.
        members::registerMembersForms();
        members::registerDeskCardPickers();
    }
};

// One look-up and all it should leave behind. An empty vipno and ctmno mean that no member was
// loaded into the sale.
struct LookupCase {
    const char* name;
    const char* modeKey;
    QString typed;
    // As the cases show, "0" loads an ended card silently, "1" loads it with a warning and "2"
    // shows the same warning but loads nothing.
    const char* rule;                // expired_member_check
    const char* picker;              // the picker expected to open, "" none
    std::vector<std::string> listed; // the picker's list
    // Empty stands for a cancelled picker, and is also what cases without a picker carry.
    QString pick;                    // the picker's answer
    std::string vipno, ctmno;        // the sale afterwards
    // Compared as a whole, so an extra message fails the case just as a missing one does.
    std::vector<QString> messages;
};

TEST_P(Lookup, EachModeFindsItsCardsAndTestsTheChosenOne)
{
    const QString cardGone = boxText(cmsg::noSuchCard);
    // Written out: the message of the table once carried a typo (無止) that a text taken
    // from the same table could not see.
    const QString memberGone = QStringLiteral("無此會員卡號,請重新輸入");
    const QString nothing = boxText(cmsg::nothingFound);
    const QString cardEnded = boxText(cmsg::cardExpired);
    const QString memberEnded = boxText(cmsg::memberExpired);
    // D500 exists twice, once for M01 and once for M02. That is why typing it opens a picker with
    // two equal entries, and why the phone number shared by both members lists it twice, while a
    // search that reaches one member lists it once.
    const std::vector<LookupCase> cases = {
        {"card found", "sr1", "C100", "0", "", {}, {}, "C100", "M01", {}},
        {"card with blanks around it", "sr1", "  C100  ", "0", "", {}, {}, "C100", "M01", {}},
        {"card without member", "sr1", "C400", "0", "", {}, {}, "", "", {cardGone}},
        {"lost card", "sr1", "C300", "0", "", {}, {}, "", "", {cardGone}},
        {"card in another case", "sr1", "c100", "0", "", {}, {}, "", "", {cardGone}},
        {"two cards of one number",
         "sr1",
         "D500",
         "0",
         "lookcardsr",
         {"D500", "D500"},
         "D500",
         "D500",
         "M01",
         {}},
        {"ended card warned", "sr1", "A001", "1", "", {}, {}, "A001", "M01", {cardEnded}},
        {"ended card refused", "sr1", "A001", "2", "", {}, {}, "", "", {cardEnded}},
        {"member with only a lost card", "sr2", "M03", "0", "", {}, {}, "", "", {memberGone}},
        {"member without card", "sr2", "M04", "0", "", {}, {}, "", "", {memberGone}},
        {"member: ended card chosen, refused",
         "sr2",
         "M02",
         "2",
         "lookcardsr2",
         {"C200", "C299", "D500"},
         "C299",
         "",
         "",
         {memberEnded}},
        {"member: ended card chosen, warned",
         "sr2",
         "M02",
         "1",
         "lookcardsr2",
         {"C200", "C299", "D500"},
         "C299",
         "C299",
         "M02",
         {memberEnded}},
        {"member: ended card chosen, silent",
         "sr2",
         "M02",
         "0",
         "lookcardsr2",
         {"C200", "C299", "D500"},
         "C299",
         "C299",
         "M02",
         {}},
        {"member: picker cancelled",
         "sr2",
         "M02",
         "0",
         "lookcardsr2",
         {"C200", "C299", "D500"},
         "",
         "",
         "",
         {}},
        {"business number",
         "sr3",
         "12345675",
         "0",
         "lookcardsr",
         {"A001", "C100", "D500"},
         "C100",
         "C100",
         "M01",
         {}},
        {"business number unknown", "sr3", "99999999", "0", "", {}, {}, "", "", {nothing}},
        // The first card in order has ended, the one chosen has not: it is loaded.
        {"phone or mobile, running card chosen",
         "sr4",
         "0911000111",
         "2",
         "lookcardsr",
         {"A001", "C100", "C200", "C299", "D500", "D500"},
         "C100",
         "C100",
         "M01",
         {}},
        // The first card runs, the one chosen has ended: it is refused.
        {"address, ended card chosen",
         "sr5",
         "新竹",
         "2",
         "lookcardsr",
         {"C200", "C299", "D500"},
         "C299",
         "",
         "",
         {memberEnded}},
        {"address with _ as any one character",
         "sr5",
         "中_路",
         "0",
         "lookcardsr",
         {"A001", "C100", "D500"},
         "A001",
         "A001",
         "M01",
         {}},
        {"address with % as any text",
         "sr5",
         "台%1號",
         "0",
         "lookcardsr",
         {"A001", "C100", "D500"},
         "D500",
         "D500",
         "M01",
         {}},
        {"empty entry", "sr1", "   ", "2", "", {}, {}, "", "", {}},
    };
    registerPickers();
    PickerAnswers pickers;
    // One form serves all cases, and the rule is changed while it is open, so the form has to
    // follow the setting at each look-up and not just when it opens.
    openShown();
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(marks::expired_member_check, c.rule);
        // Starts a new sale, so that a member loaded by the previous case is gone. Without it
        // "card without member" would still find C100 in the head.
        form->newbtn();
        // Replacing the whole entry sets the answer and also drops the openings recorded so far,
        // so the counts below are those of this case alone.
        pickers["lookcardsr"] = pickers["lookcardsr2"] = {c.pick, {}};
        // Comes after newbtn and right before the entry, so that shown() holds only what the
        // look-up itself said.
        forget();
        enter(c.modeKey, c.typed);
        EXPECT_EQ(head("vipno"), c.vipno);
        EXPECT_EQ(head("ctmno"), c.ctmno);
        EXPECT_EQ(shown(), c.messages);
        const std::string picker = c.picker;
        // Both pickers are counted in every case: the expected one must open exactly once and the
        // other not at all, and where none is expected both counts must be 0.
        EXPECT_EQ(pickers["lookcardsr"].openings.size(), picker == "lookcardsr" ? 1u : 0u);
        EXPECT_EQ(pickers["lookcardsr2"].openings.size(), picker == "lookcardsr2" ? 1u : 0u);
        // With no picker expected this refers to lookcardsr2, which does no harm, because the
        // condition below then skips the list.
        const auto& opened =
            pickers[picker == "lookcardsr" ? "lookcardsr" : "lookcardsr2"].openings;
        // If the expected picker never opened, the count above has already failed the case;
        // front() on the empty list would be undefined behaviour.
        if (!picker.empty() && !opened.empty()) {
            EXPECT_EQ(opened.front(), c.listed);
        }
    }
}

// Crosses the five modes with the three rules, 15 look-ups in all, to show that the rule is
// applied to the card finally chosen, however it was found.
TEST_P(Lookup, AnEndedCardChosenInAnyModeFollowsTheRule)
{
    struct ModeCase {
        const char* modeKey;
        QString typed;
        // Left empty for sr1, where the typed number is the card itself and no choice is offered.
        QString pick; // an ended card
        std::string ctmno;
        // Differs by mode: a card typed directly is reported with cardExpired, one chosen from a
        // list with memberExpired.
        const core::Message* warning;
    };
    const ModeCase modes[] = {
        {"sr1", QStringLiteral("A001"), {}, "M01", &cmsg::cardExpired},
        {"sr2", QStringLiteral("M02"), QStringLiteral("C299"), "M02", &cmsg::memberExpired},
        {"sr3", QStringLiteral("12345675"), QStringLiteral("A001"), "M01", &cmsg::memberExpired},
        {"sr4", QStringLiteral("0911000111"), QStringLiteral("C299"), "M02", &cmsg::memberExpired},
        {"sr5", QStringLiteral("新竹"), QStringLiteral("C299"), "M02", &cmsg::memberExpired},
    };
    registerPickers();
    PickerAnswers pickers;
    openShown();
    for (const ModeCase& m : modes) {
        for (const char* rule : {"0", "1", "2"}) {
            SCOPED_TRACE(std::string(m.modeKey) + " rule " + rule);
            set(marks::expired_member_check, rule);
            form->newbtn();
            pickers["lookcardsr"] = pickers["lookcardsr2"] = {m.pick, {}};
            forget();
            enter(m.modeKey, m.typed);
            const bool refused = *rule == '2';
            // Without a pick the card expected in the sale is the typed one, A001. For sr4 under
            // rule "1" it is the pick, C299, and under "2" the head stays empty.
            const std::string card = m.pick.isEmpty() ? "A001" : m.pick.toStdString();
            EXPECT_EQ(head("vipno"), refused ? "" : card);
            EXPECT_EQ(head("ctmno"), refused ? "" : m.ctmno);
            // Rules "1" and "2" give the same single message; only the head tells them apart.
            EXPECT_EQ(shown(), *rule == '0' ? std::vector<QString>{}
                                            : std::vector<QString>{boxText(*m.warning)});
        }
    }
}

TEST_P(Lookup, ALoadShowsTheMemberThePointsAndTheTotals)
{
    addGoods({.goodno = "G1", .goodname = "茶", .listprice = "100"});
    openShown();
    // Puts one article of 100 into the sale before any member is looked up, so the checks further
    // down can show that loading a member leaves the amount alone.
    press("Container1");
    typeInto(form->inputBox(), QStringLiteral("G1"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    registerPickers();
    // Held by pointer so that it can be dropped and built anew when the test changes to chip-card
    // mode.
    auto pickers = std::make_unique<PickerAnswers>();
    {
        // Two cards and D500 of M02: the program's own card picker lists them; cancelled,
        // nothing is chosen.
        (*pickers)["lookcardsr"].answer.clear();
        enter("sr4", QStringLiteral("0222333444"));
        EXPECT_EQ((*pickers)["lookcardsr"].openings.size(), 1u);
    }
    // The cancelled picker must leave the sale without a member; otherwise the second look-up of
    // the same number would prove nothing.
    EXPECT_EQ(head("vipno"), "");
    (*pickers)["lookcardsr"].answer = QStringLiteral("C200");
    enter("sr4", QStringLiteral("0222333444"));
    EXPECT_EQ(head("vipno"), "C200");
    EXPECT_EQ(box("Fgetkey2"), QStringLiteral("M02"));
    EXPECT_EQ(box("Fgetkey3"), QStringLiteral("C200"));
    EXPECT_EQ(box("Getkey4"), QStringLiteral("李大華"));
    EXPECT_EQ(box("Getkey3"), QStringLiteral("0222333444"));
    EXPECT_EQ(box("Getkey16"), QStringLiteral("聯絡人"));
    EXPECT_EQ(box("Getkey20"), QStringLiteral("2025/12/31"));
    // The points box. The same box is read again in chip-card mode, where a typed member must show
    // 0 in it.
    EXPECT_EQ(box("Getkey19"), QStringLiteral("30"));
    // The amount stays; the tax and the total follow the sale's tax kind.
    EXPECT_EQ(decimalText(form->header(), "amount", 0), "100");
    // Compared with the header instead of a fixed figure, because the total depends on the tax
    // kind.
    EXPECT_EQ(box("Stextbox3"), QString::fromStdString(decimalText(form->header(), "tamount", 0)));
    EXPECT_TRUE(form->inputBox()->text().trimmed().isEmpty());

    // In chip-card mode a typed identification shows no points.
    set(marks::chip_card_wizard, "1");
    set(marks::counter_card_machine, "0");
    // Dropped first on purpose: assigning the new object directly would build it while the old one
    // still existed, and the two would overlap.
    pickers.reset();
    pickers = std::make_unique<PickerAnswers>();
    {
        // The chip-card mode's own card picker, cancelled.
        (*pickers)["lookcardsr2"].answer.clear();
        enter("sr2", QStringLiteral("M01"));
        EXPECT_EQ((*pickers)["lookcardsr2"].openings.size(), 1u);
    }
    (*pickers)["lookcardsr2"].answer = QStringLiteral("C100");
    enter("sr2", QStringLiteral("M01"));
    EXPECT_EQ(head("vipno"), "C100");
    // C100 is loaded into the sale, but its points are not shown: in this mode they come from the
    // card itself, as the next test shows with 77.
    EXPECT_EQ(box("Getkey19"), QStringLiteral("0"));
}

TEST_P(Lookup, TheChipCardKeyLoadsTheCardRead)
{
    // The program's own card reader dialog over a card of 77 points in the test's reader;
    // the card's UID gives the number 67305985, a card of M02.
    const QString shopKey = QStringLiteral("ShopKey-0001");
    core::setMark(marks::chip_card_key, shopKey);
    // The number needs a card row of its own; reading the chip only yields the number, and the
    // member M02 is found through this row.
    card("67305985", "M02", "0", "");
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    rig.putRecord(members::getmd5encry(text::Decimal(77), shopKey, QStringLiteral("01020304")));
    ASSERT_TRUE(rig.insert());
    members::registerMembersForms();
    RecordedForm reader(QStringLiteral("cardsearch"));
    PickerAnswers answers;
    // Plays the cashier in the reader dialog: read first, then OK, so that there is a card to hand
    // back. The cast to a reference throws if another form is opened under this name.
    answers.forms[QStringLiteral("cardsearch")] = [](framework::Stdforms& f) {
        auto& d = dynamic_cast<members::Cardsearch&>(f);
        click(d.readButton());
        click(d.okButton());
    };
    openShown();
    // Without chip-card mode the key only sets its mode.
    press("sr4");
    press("sr1");
    EXPECT_TRUE(reader.calls.isEmpty());
    EXPECT_EQ(form->inputMode(), core::text(members::msg::modeCardSearch));
    set(marks::chip_card_wizard, "1");
    set(marks::counter_card_machine, "0");
    press("sr4");
    press("sr1");
    // Exactly one call for two key presses: sr4 opens no reader even in chip-card mode. The test
    // stops here otherwise, since the checks below need the card that was read.
    ASSERT_EQ(reader.calls.size(), 1);
    EXPECT_EQ(head("vipno"), "67305985");
    EXPECT_EQ(head("ctmno"), "M02");
    EXPECT_EQ(box("Getkey19"), QStringLiteral("77"));
    EXPECT_EQ(form->inputMode(), core::text(members::msg::modeCardSearch));
    // After the dialog has closed, the focus must be back in the input box so that typing can go
    // on.
    EXPECT_EQ(form->focusWidget(), form->inputBox());
}

MEMBERPOS_BOTH_ENGINES(Lookup);

} // namespace
} // namespace memberpos::test
