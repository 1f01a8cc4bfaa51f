// The chip card search and the card choice driven through their widgets on both engines:
// a card with its member, without one, lost or expired as not found, the instant creation
// answered Yes and No and refused beside a row of the same number; the choice of one card
// among several, its cancel and the balance column under cloud points.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/screenshots.h"
#include "members/cardsearch.h"
#include "members/chip_messages.h"
#include "members/chipcard.h"
#include "members/lookcardsr.h"
#include "members/lookups.h"
#include "members/settings_positions.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using text::Decimal;

namespace {

const QString kShopKey = QStringLiteral("ShopKey-0001");
const QString kUid = QStringLiteral("01020304");
// The UID bytes 01 02 03 04 are read with the first byte least significant: 0x04030201 is
// 67305985. The cards added to the tables below must carry this number, or the emulated card would
// match no row.
const std::string kNumber = "67305985";

// Expected texts go through the same trimming as the shown ones, so a message compares equal only
// when both lose their first character and outer blanks alike.
QString shown(const core::Message& m)
{
    return boxText(m);
}

// The helpers are public because the case tables call them through a CardsearchTest reference from
// lambdas inside the derived test classes, and C++ refuses protected access through a base
// reference.
class CardsearchTest : public ::testing::TestWithParam<db::Engine> {
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "cs");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::setMark(core::marks::chip_card_key, kShopKey);
        // The expiry and creation cases are counted from this fixed day, so 2024-05-31 is expired,
        // 2024-06-01 still valid, and a row created by the form bears 2024-06-01.
        core::globals()._xtoday = QDate(2024, 6, 1);
        rig = std::make_unique<ChipReaderRig>();
        rig->keyRecordSector(members::kDefaultMifareKey);
        // The record holds a balance of 70 bound to this shop key and UID, but the card is not
        // inserted yet. Each test decides that itself, and one leaves the reader empty on purpose.
        rig->putRecord(members::getmd5encry(Decimal(70), kShopKey, kUid));
    }
    void TearDown() override
    {
        // The rig goes first and the store last, the reverse of the order in SetUp.
        rig.reset();
        store.reset();
    }

    void addCard(const std::string& ctmno, int losemark = 0, const std::string& eatvdate = {})
    {
        // datadate and issueday are left out, so a row added here can be told from one the form
        // created, which has both dates filled.
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, losemark, eatvdate) VALUES (?, ?, "
                          "?, ?)",
                          {kNumber, ctmno, std::int64_t{losemark}, eatvdate});
    }
    void addMember(const std::string& ctmno, const std::string& password)
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, password) VALUES (?, 'Lin', ?)",
                          {ctmno, password});
    }
    std::vector<std::string> cardRows() const
    {
        // Each row becomes one string, ctmno/datadate/issueday/losemark. A lost card from addCard
        // reads "M001///1", with the two dates blank between the slashes.
        return store->column("SELECT ctmno || '/' || datadate || '/' || issueday || '/' || "
                             "losemark FROM vipcnast ORDER BY ctmno");
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<ChipReaderRig> rig;
    // Built with the fixture object, before SetUp runs, and destroyed after TearDown, so boxes
    // raised in either are caught too. The list of shown messages grows through a whole test.
    core::ScopedScriptedMessages messages;
};

// The dialog's four fields as plain text, taken in one go so that a case can state them as a row.
struct Fields {
    QString vipno, point, ctmno, password;
};

Fields fieldsOf(const members::Cardsearch& f)
{
    return {f.vipnoField()->text(), f.pointField()->text(), f.ctmnoField()->text(),
            f.passwordField()->text()};
}

TEST_P(CardsearchTest, AReadShowsTheCardsMemberOrSaysWhyNot)
{
    struct Case {
        const char* name;
        std::function<void(CardsearchTest&)> rows;
        Fields fields;
        QString message; // empty: none
    };
    // A refused read is expected to leave the balance at "0" and not blank, while the other three
    // fields are empty.
    const Fields cleared{QString(), QStringLiteral("0"), QString(), QString()};
    // Lost and expired cards share this text with the number filled in: the user is told the card
    // is not found, not why.
    const QString notOpened =
        shown(members::msg::cardNotOpened).arg(QString::fromStdString(kNumber));
    // The tables are emptied before each case, so a case without addMember has no ctm row. The
    // member number then still comes from the card row and only the pass code stays blank, as for
    // M404 and for the card valid through today.
    const Case cases[] = {
        {"a card with its member",
         [](CardsearchTest& t) {
             t.addCard("M001");
             t.addMember("M001", "pw12");
         },
         {QString::fromStdString(kNumber), QStringLiteral("70"), QStringLiteral("M001"),
          QStringLiteral("pw12")},
         {}},
        {"the pass code as the member form keeps it, encrypted",
         [](CardsearchTest& t) {
             t.addCard("M001");
             // The same field must show a pass code stored plainly, as in the case above, and one
             // stored through protectPassCode. Here the row holds the protected form and the
             // dialog is expected to show pw34.
             t.addMember("M001", members::protectPassCode(QStringLiteral("pw34")).toStdString());
         },
         {QString::fromStdString(kNumber), QStringLiteral("70"), QStringLiteral("M001"),
          QStringLiteral("pw34")},
         {}},
        {"a member not on file still counts",
         [](CardsearchTest& t) { t.addCard("M404"); },
         {QString::fromStdString(kNumber), QStringLiteral("70"), QStringLiteral("M404"), {}},
         {}},
        {"a card without member", [](CardsearchTest& t) { t.addCard(""); }, cleared,
         shown(members::msg::cardNotIssued)},
        {"a lost card is not found", [](CardsearchTest& t) { t.addCard("M001", 1); }, cleared,
         notOpened},
        {"an expired card is not found",
         [](CardsearchTest& t) { t.addCard("M001", 0, "2024-05-31"); }, cleared, notOpened},
        {"valid through today",
         [](CardsearchTest& t) { t.addCard("M001", 0, "2024-06-01"); },
         {QString::fromStdString(kNumber), QStringLiteral("70"), QStringLiteral("M001"), {}},
         {}},
    };
    // One insertion serves all cases: the card and its record stay the same and only the database
    // rows change.
    ASSERT_TRUE(rig->insert());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses the same card number, so rows left by the case before would decide the
        // next one's result.
        store->conn->exec("DELETE FROM vipcnast");
        store->conn->exec("DELETE FROM ctm");
        c.rows(*this);
        members::CardsearchVars vars;
        // The form gets a pointer to vars and answers through it. vars is declared first so that
        // it is destroyed after the form.
        members::Cardsearch form(nullptr, {QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(form));
        // Messages add up over the loop, so a case can only check how many it added: none, or
        // exactly one.
        const size_t before = messages->shown().size();
        click(form.readButton());
        const Fields f = fieldsOf(form);
        EXPECT_EQ(f.vipno, c.fields.vipno);
        EXPECT_EQ(f.point, c.fields.point);
        EXPECT_EQ(f.ctmno.trimmed(), c.fields.ctmno);
        EXPECT_EQ(f.password.trimmed(), c.fields.password);
        ASSERT_EQ(messages->shown().size(), before + (c.message.isEmpty() ? 0 : 1));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages->last().text, c.message);
        }
        click(form.okButton());
        // An empty expected card number marks the refused reads. For these OK must neither close
        // the dialog nor fill the answer; for the others it closes and hands over number, balance
        // and member.
        if (c.fields.vipno.isEmpty()) {
            // Nothing read: OK refuses and the dialog stays.
            EXPECT_EQ(messages->last().text, shown(members::msg::noCardNumber));
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(vars.cRetvipno.isEmpty());
        } else {
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(vars.cRetvipno, QString::fromStdString(kNumber));
            EXPECT_EQ(vars.nRetpoint, Decimal(70));
            EXPECT_EQ(vars.cCtmno.trimmed(), c.fields.ctmno);
        }
        if (std::string(c.name) == "a card with its member")
            framework::takeShots(&form, QStringLiteral("cardsearch"));
    }
}

TEST_P(CardsearchTest, AnUnreadableCardGivesTheReadersMessageThenItsOwn)
{
    members::CardsearchVars vars;
    // Values from an earlier use are planted so that the checks at the end prove they are cleared.
    // Without them, an answer that was never touched would pass as well.
    vars.cRetvipno = QStringLiteral("stale");
    vars.nRetpoint = Decimal(9);
    members::Cardsearch form(nullptr, {QVariant::fromValue(&vars)});
    ASSERT_TRUE(showAndActivate(form));
    click(form.readButton());
    // With no card inserted, two boxes come in a fixed order: first the reader's own, then the
    // dialog's. The test looks at both by position, since the last one alone would hide the first.
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].text, shown(members::msg::noCardData));
    EXPECT_EQ(messages->shown()[1].text, shown(members::msg::cannotReadCard));
    click(form.cancelButton());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(vars.cRetvipno.isEmpty());
    EXPECT_TRUE(vars.cCtmno.isEmpty());
    EXPECT_EQ(vars.nRetpoint, Decimal());
}

TEST_P(CardsearchTest, AnUnknownCardIsAddedAtOnceOnlyWhenNoRowHoldsItsNumber)
{
    // Both settings are needed: the first turns on the offer to create a card, the second is the
    // member number given to the new row, UNKNOWN01 here.
    core::setMark(core::marks::auto_open_card, QStringLiteral("1"));
    core::setMark(core::marks::unknown_card_ctmno, QStringLiteral("UNKNOWN01"));
    ASSERT_TRUE(rig->insert());
    struct Case {
        const char* name;
        int answer;
        std::function<void(CardsearchTest&)> rows;
        std::vector<std::string> after;
        QString ctmno;   // shown after the read
        QString message; // the last message
    };
    const QString refused = shown(members::msg::cardRowExists).arg(QString::fromStdString(kNumber));
    // A lost or expired row counts as unknown for the search but still holds the number. Yes must
    // then leave that row unchanged and end with the refusal, so no second row of 67305985 comes
    // into being and no blocked card is revived.
    const Case cases[] = {
        {"Yes adds the row",
         core::kAnswerYes,
         [](CardsearchTest&) {},
         {"UNKNOWN01/2024-06-01/2024-06-01/0"},
         QStringLiteral("UNKNOWN01"),
         shown(members::msg::askCreateCard)},
        {"No adds nothing",
         core::kAnswerNo,
         [](CardsearchTest&) {},
         {},
         {},
         shown(members::msg::askCreateCard)},
        {"a lost row of the number is not revived",
         core::kAnswerYes,
         [](CardsearchTest& t) { t.addCard("M001", 1); },
         {"M001///1"},
         {},
         refused},
        {"nor an expired one",
         core::kAnswerYes,
         [](CardsearchTest& t) { t.addCard("M001", 0, "2024-01-01"); },
         {"M001///0"},
         {},
         refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM vipcnast");
        c.rows(*this);
        members::CardsearchVars vars;
        members::Cardsearch form(nullptr, {QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(form));
        // The answer is set before the click, because the question is asked while the click is
        // still being handled.
        messages->answer(c.answer);
        click(form.readButton());
        // After Yes or No the question itself is still the last message, so a successful creation
        // is expected to pass without a further box.
        EXPECT_EQ(messages->last().text, c.message);
        EXPECT_EQ(cardRows(), c.after);
        EXPECT_EQ(form.ctmnoField()->text().trimmed(), c.ctmno);
        click(form.okButton());
        if (!c.ctmno.isEmpty()) {
            EXPECT_EQ(vars.cCtmno.trimmed(), c.ctmno);
            EXPECT_EQ(vars.cRetvipno, QString::fromStdString(kNumber));
            EXPECT_EQ(vars.nRetpoint, Decimal(70));
        } else {
            // Nothing was taken over from the read, so OK has no card to return and the dialog
            // stays open.
            EXPECT_TRUE(form.isVisible());
        }
    }
}

// --- the card choice ------------------------------------------------------------------

class LookcardsrTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "lc");
        store->start({database::stDatabase(), database::mpDatabase()});
        scratch = std::make_unique<db::Session>();
        const std::vector<db::FieldDef> fields{
            {"vipno", db::FieldType::Char, 40, 0},       {"ctmno", db::FieldType::Char, 10, 0},
            {"ctmname", db::FieldType::Char, 50, 0},     {"eatvdate", db::FieldType::Date, 0, 0},
            {"pointqty", db::FieldType::Numeric, 13, 3}, {"tel1", db::FieldType::Char, 20, 0},
            {"addressc", db::FieldType::Char, 60, 0}};
        // The cursor's name is kept because it is both the target of the inserts and the first
        // argument of the form. The field order gives the column numbers used below: 0 vipno, 1
        // ctmno, 2 ctmname, 3 eatvdate, 4 pointqty, 5 tel1, 6 addressc.
        list = scratch->createTempCursor("cards", fields);
        for (const char* v : {"C100", "C200", "C300"})
            store->conn->exec("INSERT INTO " + list +
                                  " (vipno, ctmno, ctmname, eatvdate, pointqty, tel1, addressc) "
                                  "VALUES (?, 'M1', '王小明', '2025-01-01', 12, '0912', 'Taipei')",
                              {std::string(v)});
    }
    void TearDown() override
    {
        // The session owning the temporary cursor is released before the store, in reverse order
        // of creation.
        scratch.reset();
        store.reset();
    }

    QPoint cell(members::Lookcardsr& f, int row, int column)
    {
        QTableView* g = f.showgrid1()->grid1();
        // visualRect answers in viewport coordinates, so the point is only right for events sent
        // to the grid's viewport, and only once the form is shown and laid out.
        return g->visualRect(g->model()->index(row, column)).center();
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<db::Session> scratch;
    std::string list;
};

TEST_P(LookcardsrTest, ADoubleClickEnterOrOkChoosesAndPhoneOrAddressDoNot)
{
    enum class Act { DoubleClick, Enter, Ok, Cancel };
    struct Case {
        const char* name;
        Act act;
        int row, column;
        QString chosen; // lcVipno afterwards, trimmed; "open": still open
    };
    // Rows follow the inserts, so row 1 is C200. Phone and address are the two columns where a
    // double-click must not choose, and the dialog has to remain open there.
    const Case cases[] = {
        {"double-click on the card number", Act::DoubleClick, 1, 0, QStringLiteral("C200")},
        {"double-click on the member name", Act::DoubleClick, 2, 2, QStringLiteral("C300")},
        {"double-click on the balance", Act::DoubleClick, 0, 4, QStringLiteral("C100")},
        {"double-click on the phone", Act::DoubleClick, 1, 5, QStringLiteral("open")},
        {"double-click on the address", Act::DoubleClick, 1, 6, QStringLiteral("open")},
        {"Enter on the card number", Act::Enter, 2, 0, QStringLiteral("C300")},
        {"OK", Act::Ok, 1, 1, QStringLiteral("C200")},
        {"cancel", Act::Cancel, 1, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        members::LookcardsrVars vars;
        members::Lookcardsr form(nullptr,
                                 {QString::fromStdString(list), QVariant::fromValue(&vars)});
        ASSERT_TRUE(showAndActivate(form));
        QTableView* g = form.showgrid1()->grid1();
        EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 40);
        // A single click first makes the row current. Enter and OK carry no position of their own
        // and act on that row.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(form, c.row, c.column));
        switch (c.act) {
        case Act::DoubleClick:
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(form, c.row, c.column));
            break;
        case Act::Enter:
            QTest::keyClick(g, Qt::Key_Return);
            break;
        case Act::Ok:
            click(form.image("okimage"));
            break;
        case Act::Cancel:
            click(form.image("cancelimage"));
            break;
        }
        if (c.chosen == u"open") {
            EXPECT_TRUE(form.isVisible());
            // Without a choice the answer still holds its initial 40 blanks, the width of vipno,
            // and not an empty string.
            EXPECT_EQ(vars.lcVipno, QString(40, u' '));
            continue;
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(vars.lcVipno.trimmed(), c.chosen);
        if (!c.chosen.isEmpty()) {
            // The chosen number keeps the full column width: C200 comes back with 36 trailing
            // blanks, which is why the comparisons trim.
            EXPECT_EQ(vars.lcVipno.size(), 40);
        }
        EXPECT_EQ(form.result().trimmed(), c.chosen);
    }
}

TEST_P(LookcardsrTest, TheBalanceColumnIsHiddenWithCloudPoints)
{
    for (const char* cloud : {"0", "1"}) {
        SCOPED_TRACE(cloud);
        core::setMark(core::marks::cloud_point_wizard, QLatin1String(cloud));
        // No answer object is passed this time: the form must also open with the list name alone.
        members::Lookcardsr form(nullptr, {QString::fromStdString(list)});
        ASSERT_TRUE(showAndActivate(form));
        QTableView* g = form.showgrid1()->grid1();
        // Hiding is checked on the view. The model keeps its columns, so header 3 and cell 5 are
        // found at the same indexes in both rounds.
        EXPECT_EQ(g->isColumnHidden(4), *cloud == '1');
        EXPECT_EQ(g->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("有效止日"));
        EXPECT_EQ(form.showgrid1()->model()->cellText(0, 5), QStringLiteral(" 0912"));
        if (*cloud == '0')
            framework::takeShots(&form, QStringLiteral("lookcardsr"));
        click(form.image("cancelimage"));
    }
}

// A TEST_P suite runs only once it is instantiated, so a further suite in this file needs a line
// of its own here.
MEMBERPOS_BOTH_ENGINES(CardsearchTest);
MEMBERPOS_BOTH_ENGINES(LookcardsrTest);

} // namespace
