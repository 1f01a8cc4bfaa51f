// The two balance-write dialogs driven through their widgets on both engines: the sale's
// total written, a negative total refused, the wrong card, a card swapped between the
// refresh and OK, cancel answered No and Yes (the bill's or the note's failure mark), and
// a void's cancel that marks nothing.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/screenshots.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/disppoint.h"
#include "members/settings_positions.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace memberpos;
using namespace memberpos::test;
using text::Decimal;

namespace {

// Serves twice: as the chip card key setting and as the key the test records are made with. Both
// uses must agree, or the dialogs could not decode the card's record.
const QString kShopKey = QStringLiteral("ShopKey-0001");
// The UID as hex text, the form getmd5encry takes; the reader rig wants raw bytes, so tests
// convert it with fromHex.
const QString kUid = QStringLiteral("01020304");
const QByteArray kOtherUid = QByteArray::fromHex("05060708");
// The card number that belongs to kUid: its bytes read lowest first, 0x04030201 = 67305985. The
// bill and the note carry this number, which is how a dialog can tell the right card from
// kOtherUid.
const std::string kNumber = "67305985";

// Gives a message the form it has in the recorded box, so that it can be compared with
// messages->last().text.
QString shown(const core::Message& m)
{
    return boxText(m);
}

// Each test starts with a fresh store and a card of 100 points outside the reader; the test
// decides when to insert it and under which UID.
class DisppointTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "dp");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::setMark(core::marks::chip_card_key, kShopKey);
        rig = std::make_unique<ChipReaderRig>();
        rig->keyRecordSector(members::kDefaultMifareKey);
        // The record is bound to the UID as well as the key. A test that changes the card's UID
        // has to put a new record too if that card is to count as a good one.
        rig->putRecord(members::getmd5encry(Decimal(100), kShopKey, kUid));
        // With the 100 points on the card this bill comes to 100 - 30 = 70.
        addBill("B000000001", -30);
        store->conn->exec("INSERT INTO chgpoint (tradeno, vipno, pointqty) VALUES ('N000000001', "
                          "?, 25)",
                          {kNumber});
    }
    void TearDown() override
    {
        rig.reset();
        store.reset();
    }

    // Leaves sfailmk out of the insert; the tests expect such a bill to read "0" until a cancel
    // marks it.
    void addBill(const std::string& tradeno, int addpoint)
    {
        store->conn->exec("INSERT INTO outp (tradeno, vipno, ctmno, addpoint, retcash) VALUES (?, "
                          "?, 'M001', ?, 15)",
                          {tradeno, kNumber, std::int64_t{addpoint}});
    }
    // The balance the card holds for its own UID; nullopt when its record does not pass.
    std::optional<Decimal> cardBalance() const
    {
        // Decodes with the UID of the card now in the rig, not with kUid, so after a swap the
        // answer is about the swapped card.
        const auto d = members::decodeRecord(
            rig->record(), kShopKey, QString::fromLatin1(rig->card.uid().toHex().toUpper()));
        // An unreadable record gives nullopt, which compares unequal to any Decimal, so the
        // caller's EXPECT_EQ fails instead of passing on a stray balance.
        if (d.mark != u"1")
            return std::nullopt;
        return d.balance();
    }
    std::vector<std::string> marks(const char* table) const
    {
        // Yields strings such as "B000000001:0", sorted so that both engines give the same order.
        // The table name is pasted into the SQL, so pass literals only.
        return store->column(std::string("SELECT tradeno || ':' || sfailmk FROM ") + table +
                             " ORDER BY tradeno");
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<ChipReaderRig> rig;
    core::ScopedScriptedMessages messages;
};

TEST_P(DisppointTest, TheSalesTotalIsWrittenToTheCardOfTheSale)
{
    // The card goes in before the form is shown, because the dialog reads it on opening: the 100
    // points appear below without a click on refresh.
    ASSERT_TRUE(rig->insert());
    members::Disppoint form(nullptr, {QStringLiteral("B000000001")});
    ASSERT_TRUE(showAndActivate(form));
    EXPECT_EQ(form.vipnoField()->text(), QString::fromStdString(kNumber));
    EXPECT_EQ(form.ctmnoField()->text(), QStringLiteral("M001"));
    EXPECT_EQ(form.retcashField()->text(), QStringLiteral("15"));
    EXPECT_EQ(form.changeField()->text(), QStringLiteral("-30"));
    EXPECT_EQ(form.cardPointField()->text(), QStringLiteral("100"));
    EXPECT_EQ(form.totalField()->text(), QStringLiteral("70"));
    EXPECT_TRUE(messages->empty());
    // The pictures are taken before OK, which closes the form.
    framework::takeShots(&form, QStringLiteral("disppoint"));
    click(form.okButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::saleWriteOk));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(cardBalance(), Decimal(70));
    EXPECT_EQ(marks("outp"), std::vector<std::string>{"B000000001:0"});
}

TEST_P(DisppointTest, ANegativeTotalIsRefusedAndOnlyACancelWithYesLeavesMarkingTheBill)
{
    // A second bill beside the one from SetUp, so that the marks below also show that a cancel
    // touches its own bill only. Its total is 100 - 130 = -30.
    addBill("B000000002", -130);
    ASSERT_TRUE(rig->insert());
    members::Disppoint form(nullptr, {QStringLiteral("B000000002")});
    ASSERT_TRUE(showAndActivate(form));
    EXPECT_EQ(form.totalField()->text(), QStringLiteral("-30"));
    click(form.okButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::negativeTotal));
    EXPECT_TRUE(form.isVisible());
    // The answer is scripted before the click, since the question is asked and answered while the
    // click is being handled.
    messages->answer(core::kAnswerNo);
    click(form.cancelButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::askCancelWrite));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(marks("outp"), (std::vector<std::string>{"B000000001:0", "B000000002:0"}));
    messages->answer(core::kAnswerYes);
    click(form.cancelButton());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(marks("outp"), (std::vector<std::string>{"B000000001:0", "B000000002:1"}));
    // Neither the refused OK nor the two cancels reached the card.
    EXPECT_EQ(rig->card.writes(), 0);
}

TEST_P(DisppointTest, TheWrongCardIsRefusedUntilRefreshReadsTheRightOne)
{
    rig->card.setUid(kOtherUid);
    ASSERT_TRUE(rig->insert());
    members::Disppoint form(nullptr, {QStringLiteral("B000000001")});
    ASSERT_TRUE(showAndActivate(form));
    // The other card carries a good record of its own.
    rig->putRecord(members::getmd5encry(Decimal(100), kShopKey, QStringLiteral("05060708")));
    click(form.refreshButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::otherCardThanSale));
    // The other card's 100 points are not taken over: they show as 0, and the total is 0 - 30 =
    // -30.
    EXPECT_EQ(form.cardPointField()->text(), QStringLiteral("0"));
    EXPECT_EQ(form.totalField()->text(), QStringLiteral("-30"));
    click(form.okButton());
    // The total is negative here too, yet the message is about the card: that check comes before
    // the one for a negative total.
    EXPECT_EQ(messages->last().text, shown(members::msg::placeRightCard));
    EXPECT_EQ(rig->card.writes(), 0);
    rig->putRecord(members::getmd5encry(Decimal(100), kShopKey, kUid));
    ASSERT_TRUE(rig->swapTo(QByteArray::fromHex(kUid.toLatin1())));
    click(form.refreshButton());
    EXPECT_EQ(form.totalField()->text(), QStringLiteral("70"));
    click(form.okButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::saleWriteOk));
    EXPECT_EQ(cardBalance(), Decimal(70));
}

TEST_P(DisppointTest, ACardSwappedAfterTheRefreshIsNotWritten)
{
    ASSERT_TRUE(rig->insert());
    members::Disppoint form(nullptr, {QStringLiteral("B000000001")});
    ASSERT_TRUE(showAndActivate(form));
    // Opening the form has accepted the card, so the refusal below can only come from OK looking
    // at the card again.
    ASSERT_TRUE(form.pokmark());
    ASSERT_TRUE(rig->swapTo(kOtherUid));
    click(form.okButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::otherCardThanSale));
    EXPECT_TRUE(form.isVisible());
    // The failed OK withdraws the earlier acceptance, so the next click asks for the right card
    // instead of trying to write.
    EXPECT_FALSE(form.pokmark());
    EXPECT_EQ(rig->card.writes(), 0);
    click(form.okButton());
    EXPECT_EQ(messages->last().text, shown(members::msg::placeRightCard));
}

TEST_P(DisppointTest, TheNoteDialogWritesAndItsCancelMarksTheNoteButNotAVoid)
{
    ASSERT_TRUE(rig->insert());
    {
        // The arguments are the points, the card number and the note number, in that order. 100 +
        // 25 = 125 is then written, and the cases below start from that balance.
        members::Disppoint2 form(nullptr, {QStringLiteral("25"), QString::fromStdString(kNumber),
                                           QStringLiteral("N000000001")});
        ASSERT_TRUE(showAndActivate(form));
        EXPECT_EQ(form.vipnoField()->text(), QString::fromStdString(kNumber));
        EXPECT_EQ(form.totalField()->text(), QStringLiteral("125"));
        framework::takeShots(&form, QStringLiteral("disppoint2"));
        click(form.okButton());
        EXPECT_EQ(messages->last().text, shown(members::msg::noteWriteOk));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(cardBalance(), Decimal(125));
    }
    struct Case {
        const char* name;
        QString note;
        std::vector<std::string> after;
    };
    // The void has to come first: both cases look at the same note, and once it is marked it would
    // read "1" for the void as well.
    const Case cases[] = {
        {"a void marks nothing", QString(), {"N000000001:0"}},
        {"the note is marked", QStringLiteral("N000000001"), {"N000000001:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        members::Disppoint2 form(nullptr,
                                 {QStringLiteral("-10"), QString::fromStdString(kNumber), c.note});
        ASSERT_TRUE(showAndActivate(form));
        // 125 - 10 = 115 is only shown; the cancel leaves 125 on the card, as the last check
        // confirms.
        EXPECT_EQ(form.totalField()->text(), QStringLiteral("115"));
        messages->answer(core::kAnswerYes);
        click(form.cancelButton());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(marks("chgpoint"), c.after);
    }
    EXPECT_EQ(cardBalance(), Decimal(125));
}

MEMBERPOS_BOTH_ENGINES(DisppointTest);

} // namespace
