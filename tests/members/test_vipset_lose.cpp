// Card issue and card loss driven through their widgets on both engines: the proposed
// validity dates, the checks of an issue in their order, the member's current card by
// card_issue_fill_ctm, the cards that are not issued again, the losses of a card, and a
// cloud link that cannot be opened leaving the stored change and the form open.
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "members/chipcard.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "support/card_fixture.h"
#include "support/cloud_server.h"
#include "support/failing_connection.h"
#include "support/vpcd_card_fixture.h"

using namespace memberpos;
using namespace memberpos::test;
using members::Lose;
using members::Vipset;

namespace {

class CardIssue : public CardFixture {
public:
    std::unique_ptr<Vipset> openIssue(const QVariantList& args = {})
    {
        auto f = std::make_unique<Vipset>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    std::unique_ptr<Lose> openLoss()
    {
        auto f = std::make_unique<Lose>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    void cardWith(const std::string& vipno, const std::string& batvdate,
                  const std::string& eatvdate, int effday)
    {
        store->conn->exec("INSERT INTO vipcnast (vipno, batvdate, eatvdate, effday) VALUES (?, "
                          "?, ?, ?)",
                          {vipno, batvdate, eatvdate, std::int64_t{effday}});
    }
    void memberWith(const std::string& ctmno, const std::string& vipno, int baspoint = 0)
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, vipno, baspoint) VALUES (?, ?, ?, ?)",
                          {ctmno, "會員" + ctmno, vipno, std::int64_t{baspoint}});
    }
    void linkDown()
    {
        core::setMark(core::marks::cloud_member_wizard, QStringLiteral("1"));
        core::setMark(core::marks::cloud_member_send, QStringLiteral("2"));
    }
};

// The dates proposed for the card entered: its own, the business date for a blank start,
// the start plus its days for a blank end.
TEST_P(CardIssue, ProposedDates)
{
    struct Case {
        const char* from;
        const char* to;
        int days;
        const char* shownFrom;
        const char* shownTo;
    };
    const Case cases[] = {{"", "", 365, "2024-03-01", "2025-03-01"},
                          {"2024-01-10", "", 30, "2024-01-10", "2024-02-09"},
                          {"", "", 0, "2024-03-01", "2024-03-01"},
                          {"2024-01-10", "2024-06-30", 30, "2024-01-10", "2024-06-30"}};
    core::globals()._xtoday = QDate(2024, 3, 1);
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "P" + std::to_string(++n);
        SCOPED_TRACE(number);
        cardWith(number, c.from, c.to, c.days);
        auto f = openIssue();
        typeAndEnter(f->vipno->text1(), QString::fromStdString(number));
        EXPECT_EQ(f->batvdate->text().trimmed(), QString::fromLatin1(c.shownFrom));
        EXPECT_EQ(f->eatvdate->text().trimmed(), QString::fromLatin1(c.shownTo));
    }
}

// The checks in their order; the first that fails is told and nothing is stored. A card
// already issued or lost is refused however its number came in.
TEST_P(CardIssue, ChecksInOrderStoreNothing)
{
    cardWith("C1", "", "", 0);
    cardWith("C9", "", "", 0);
    addCard("ISSUED", "M7", "", "", "2024-01-01");
    addCard("LOST", "", "", "", "", 1);
    memberWith("M1", "");
    memberWith("M2", "OLD");
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("0"));
    struct Case {
        const char* member;
        const char* card;
        std::function<void(CardIssue&)> meanwhile;
        QString message;
    };
    const QString notIssuable = boxText(members::msg::cardNotIssuable);
    const Case cases[] = {
        {"M1", "", {}, boxText(members::msg::enterVipno)},
        {"", "C1", {}, boxText(members::msg::enterCtmno)},
        {"M1", "C9",
         [](CardIssue& t) { t.store->conn->exec("DELETE FROM vipcnast WHERE vipno = 'C9'"); },
         boxText(members::msg::cardNotOpenedYet)},
        {"M1", "ISSUED", {}, notIssuable.arg(QStringLiteral("ISSUED"))},
        {"M1", "LOST", {}, notIssuable.arg(QStringLiteral("LOST"))},
        {"M2", "C1", {}, boxText(members::msg::memberHasCard)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + "/" + c.card);
        auto f = openIssue();
        if (*c.member)
            typeAndEnter(f->ctmno->text1(), QString::fromLatin1(c.member));
        if (*c.card)
            typeAndEnter(f->vipno->text1(), QString::fromLatin1(c.card));
        if (c.meanwhile)
            c.meanwhile(*this);
        click(f->okImage);
        EXPECT_EQ(shown().last(), c.message);
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(rows("SELECT vipno, ctmno, issueday, losemark FROM vipcnast WHERE vipno <> 'C9' "
                   "ORDER BY vipno") +
                  "/" + rows("SELECT ctmno, vipno FROM ctm ORDER BY ctmno"),
              "C1|||0;ISSUED|M7|2024-01-01|0;LOST|||1/M1|;M2|OLD");
}

// An issue stores the owner, the issue date, the member's base points and the dates on
// screen; the member gets the card only with card_issue_fill_ctm '0', and with '1' a
// member holding a card gets another.
TEST_P(CardIssue, IssueFillsTheMemberBySetting)
{
    for (const char* fill : {"0", "1"}) {
        SCOPED_TRACE(fill);
        for (const char* t : {"vipcnast", "ctm"})
            store->conn->exec(std::string("DELETE FROM ") + t);
        core::setMark(core::marks::card_issue_fill_ctm, QString::fromLatin1(fill));
        cardWith("C1", "", "", 30);
        memberWith("M1", *fill == '1' ? "OLD" : "", 12);
        auto f = openIssue({1, 2, QStringLiteral("M1")});
        EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("會員M1"));
        typeAndEnter(f->vipno->text1(), QStringLiteral("C1"));
        typeInto(f->eatvdate->text1(), QStringLiteral("2024-12-31"));
        click(f->okImage);
        EXPECT_EQ(shown().last(), boxText(members::msg::issueDone));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(rows("SELECT ctmno, issueday, baspoint, batvdate, eatvdate FROM vipcnast"),
                  "M1|2024-05-20|12|2024-05-20|2024-12-31");
        EXPECT_EQ(column("SELECT vipno FROM ctm"),
                  std::vector<std::string>{*fill == '0' ? "C1" : "OLD"});
    }
}

// With the cloud link down the issue stays stored, the form stays open, and a second OK
// is refused: the card is issued now.
TEST_P(CardIssue, IssueWithTheLinkDownStaysOpen)
{
    linkDown();
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("0"));
    cardWith("C1", "", "", 0);
    memberWith("M1", "");
    auto f = openIssue({1, 2, QStringLiteral("M1")});
    typeAndEnter(f->vipno->text1(), QStringLiteral("C1"));
    click(f->okImage);
    EXPECT_TRUE(shown().contains(boxText(members::msg::issueDone)));
    EXPECT_EQ(shown().last(), boxText(members::msg::cloudUnreachable));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(rows("SELECT ctmno FROM vipcnast"), "M1");
    click(f->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::cardNotIssuable).arg(QStringLiteral("C1")));
}

// A loss marks the card lost on the business date and clears the member's current card
// only when it is the lost card; a lost card is not lost again; a card never issued can
// be lost.
TEST_P(CardIssue, LossOfACard)
{
    struct Case {
        const char* name;
        std::function<void(CardIssue&)> setup;
        const char* member; // typed after the card; nullptr: as the card filled it
        QString message;
        const char* cards;   // vipno|ctmno|losemark|loseday after
        const char* members; // ctmno|vipno after
    };
    const Case cases[] = {
        {"owner's current card",
         [](CardIssue& t) {
             t.addCard("X", "M1", "", "", "2024-01-01");
             t.memberWith("M1", "X");
         },
         nullptr, boxText(members::msg::loseDone), "X|M1|1|2024-05-20", "M1|"},
        {"blank member",
         [](CardIssue& t) {
             t.addCard("X", "M1", "", "", "2024-01-01");
             t.memberWith("M1", "X");
         },
         "", boxText(members::msg::loseDone), "X|M1|1|2024-05-20", "M1|X"},
        {"member holding another card",
         [](CardIssue& t) {
             t.addCard("X", "M1", "", "", "2024-01-01");
             t.memberWith("M1", "X");
             t.memberWith("M2", "Y");
         },
         "M2", boxText(members::msg::loseDone), "X|M1|1|2024-05-20", "M1|X;M2|Y"},
        {"already lost",
         [](CardIssue& t) {
             t.addCard("X", "M1", "", "", "2024-01-01", 1);
             t.store->conn->exec("UPDATE vipcnast SET loseday = '2024-02-02'");
             t.memberWith("M1", "");
         },
         nullptr, boxText(members::msg::alreadyLost), "X|M1|1|2024-02-02", "M1|"},
        {"never issued", [](CardIssue& t) { t.addCard("X"); }, nullptr,
         boxText(members::msg::loseDone), "X||1|2024-05-20", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"vipcnast", "ctm"})
            store->conn->exec(std::string("DELETE FROM ") + t);
        c.setup(*this);
        auto f = openLoss();
        typeAndEnter(f->vipno->text1(), QStringLiteral("X"));
        if (c.member) {
            f->ctmno->setText(QString());
            if (*c.member)
                typeAndEnter(f->ctmno->text1(), QString::fromLatin1(c.member));
        }
        click(f->okImage);
        EXPECT_EQ(shown().last(), c.message);
        EXPECT_EQ(f->isVisible(), c.message != boxText(members::msg::loseDone));
        EXPECT_EQ(rows("SELECT vipno, ctmno, losemark, loseday FROM vipcnast"), c.cards);
        EXPECT_EQ(rows("SELECT ctmno, vipno FROM ctm ORDER BY ctmno"), c.members);
    }
}

// A member and a card whose numbers keep a blank head (" 00001") are found typed as the
// screens show them: the issue and then the loss store and match the numbers as their
// masters hold them.
TEST_P(CardIssue, IssueAndLossTakeNumbersTypedAsShown)
{
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("0"));
    cardWith(" 00002", "", "", 30);
    memberWith(" 00001", "", 5);
    {
        auto f = openIssue();
        typeAndEnter(f->ctmno->text1(), QStringLiteral("00001"));
        typeAndEnter(f->vipno->text1(), QStringLiteral("00002"));
        click(f->okImage);
        EXPECT_EQ(shown().last(), boxText(members::msg::issueDone));
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(rows("SELECT vipno, ctmno, issueday, baspoint FROM vipcnast"),
              " 00002| 00001|2024-05-20|5");
    EXPECT_EQ(rows("SELECT ctmno, vipno FROM ctm"), " 00001| 00002");
    {
        auto f = openLoss();
        typeAndEnter(f->vipno->text1(), QStringLiteral("00002"));
        EXPECT_EQ(f->ctmno->text(), QStringLiteral(" 00001"));
        click(f->okImage);
        EXPECT_EQ(shown().last(), boxText(members::msg::loseDone));
    }
    EXPECT_EQ(rows("SELECT vipno, losemark, loseday FROM vipcnast"), " 00002|1|2024-05-20");
    EXPECT_EQ(rows("SELECT ctmno, vipno FROM ctm"), " 00001|");
}

// Entering the card shows its owner; with the cloud link down the loss stays stored and
// the form open, and a second OK finds the card lost.
TEST_P(CardIssue, LossWithTheLinkDownStaysOpen)
{
    linkDown();
    addCard("X", "M1", "", "", "2024-01-01");
    memberWith("M1", "X");
    auto f = openLoss();
    typeAndEnter(f->vipno->text1(), QStringLiteral("X"));
    EXPECT_EQ(f->ctmno->text().trimmed(), QStringLiteral("M1"));
    EXPECT_EQ(f->ctmname->text().trimmed(), QStringLiteral("會員M1"));
    click(f->okImage);
    EXPECT_TRUE(shown().contains(boxText(members::msg::loseDone)));
    EXPECT_EQ(shown().last(), boxText(members::msg::cloudUnreachable));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(rows("SELECT losemark FROM vipcnast"), "1");
    click(f->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::alreadyLost));
}

// The three callers' copies reach the central server on the test PostgreSQL through
// psqlODBC: the card form's upload picture sends the card kind and a blank end date as
// NULL; an issue and a loss, after their committed saves, send the card without its kind.
TEST_P(CardIssue, CopiesReachTheCentralServer)
{
    MEMBERPOS_REQUIRE_ODBC();
    CloudServer server;
    server.writeInstallation(store->work.path());
    server.pointBlock(core::links::cloudctmconn);
    server.createTables({"st_vipcnast"});
    core::setMark(core::marks::cloud_member_wizard, QStringLiteral("1"));
    core::setMark(core::marks::cloud_member_send, QStringLiteral("1"));
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("0"));
    store->conn->exec("INSERT INTO vipcnast (vipno, vipname, datadate, vipkind, effday) VALUES "
                      "('C1', '王''s 卡', '2024-05-01', '金卡', 30)");
    memberWith("M1", "");
    const auto serverRow = [&server] {
        return server.column(QStringLiteral(
            "SELECT trim(vipno) || '|' || trim(vipname) || '|' || coalesce(trim(vipkind), "
            "'NULL') || '|' || coalesce(eatvdate, 'NULL') || '|' || coalesce(trim(ctmno), '') "
            "|| '|' || losemark FROM st_vipcnast"));
    };
    {
        members::Vipcnast f(nullptr, {});
        ASSERT_TRUE(showAndActivate(f));
        click(f.uploadImage);
        EXPECT_EQ(shown().last(), boxText(members::msg::vipcnastUploadOk));
    }
    EXPECT_EQ(serverRow(), QStringList{QStringLiteral("C1|王's 卡|金卡|NULL||0")});
    server.exec(QStringLiteral("UPDATE st_vipcnast SET vipkind = '伺服器'"));

    core::setMark(core::marks::cloud_member_send, QStringLiteral("2"));
    auto issue = openIssue({1, 2, QStringLiteral("M1")});
    typeAndEnter(issue->vipno->text1(), QStringLiteral("C1"));
    click(issue->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::cardUploadOk));
    EXPECT_FALSE(issue->isVisible());
    EXPECT_EQ(serverRow(), QStringList{QStringLiteral("C1|王's 卡|伺服器|20240619|M1|0")});

    auto loss = openLoss();
    typeAndEnter(loss->vipno->text1(), QStringLiteral("C1"));
    click(loss->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::loseUploadOk));
    EXPECT_EQ(serverRow(), QStringList{QStringLiteral("C1|王's 卡|伺服器|20240619|M1|1")});
}

// A store whose updates fail, everything else going through.
class UpdatesFail : public FailingConnection {
public:
    using FailingConnection::FailingConnection;
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        if (sql.find("UPDATE") != std::string_view::npos)
            throw db::DbError(db::DbError::Kind::Other, "update refused (test)");
        return FailingConnection::exec(sql, params);
    }
};

// An issue or a loss whose save fails stores nothing, says so, closes and copies nothing:
// the copy would otherwise have met the unreachable link.
TEST_P(CardIssue, FailedSavesCopyNothing)
{
    linkDown();
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("0"));
    cardWith("C1", "", "", 0);
    addCard("X", "M1", "", "", "2024-01-01");
    memberWith("M1", "X");
    auto failing = std::make_unique<UpdatesFail>(store->open());
    store->conn = failing.get();
    db::setDefaultConnection(std::move(failing));
    auto issue = openIssue({1, 2, QStringLiteral("M1")});
    core::setMark(core::marks::card_issue_fill_ctm, QStringLiteral("1"));
    typeAndEnter(issue->vipno->text1(), QStringLiteral("C1"));
    click(issue->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::issueFailed));
    EXPECT_FALSE(issue->isVisible());
    auto loss = openLoss();
    typeAndEnter(loss->vipno->text1(), QStringLiteral("X"));
    click(loss->okImage);
    EXPECT_EQ(shown().last(), boxText(members::msg::loseFailed));
    EXPECT_FALSE(loss->isVisible());
    EXPECT_FALSE(shown().contains(boxText(members::msg::cloudUnreachable)));
    EXPECT_EQ(rows("SELECT vipno, ctmno, issueday, losemark FROM vipcnast ORDER BY vipno"),
              "C1|||0;X|M1|2024-01-01|0");
}

// The chip read fills the card field with an opened card and proposes its dates; a card
// issued or lost is refused with its number and the field keeps its value.
TEST_P(CardIssue, ChipReadTakesOnlyIssuableCards)
{
    core::setMark(core::marks::chip_card_wizard, QStringLiteral("1"));
    core::setMark(core::marks::counter_card_machine, QStringLiteral("0"));
    const QString uid = QStringLiteral("01020304");
    const std::string number = members::cardNumberOfUid(uid).toStdString();
    ChipReaderRig rig;
    rig.keyRecordSector(members::kDefaultMifareKey);
    ASSERT_TRUE(rig.insert());
    cardWith("KEEP", "", "", 0);
    struct Case {
        const char* name;
        int losemark;
        const char* issueday;
        bool taken;
    };
    const Case cases[] = {
        {"opened", 0, "", true}, {"issued", 0, "2024-01-01", false}, {"lost", 1, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->conn->exec("DELETE FROM vipcnast WHERE vipno <> 'KEEP'");
        addCard(number, "", "", "", c.issueday, c.losemark);
        store->conn->exec("UPDATE vipcnast SET effday = 10 WHERE vipno = ?", {number});
        auto f = openIssue();
        EXPECT_TRUE(f->chipRead->isVisibleTo(f.get()));
        typeAndEnter(f->vipno->text1(), QStringLiteral("KEEP"));
        click(f->chipRead);
        if (c.taken) {
            EXPECT_EQ(f->vipno->text().trimmed().toStdString(), number);
            EXPECT_EQ(f->eatvdate->text().trimmed(), QStringLiteral("2024-05-30"));
        } else {
            EXPECT_EQ(f->vipno->text().trimmed(), QStringLiteral("KEEP"));
            EXPECT_EQ(shown().last(),
                      boxText(members::msg::cardNotIssuable).arg(QString::fromStdString(number)));
        }
    }
}

MEMBERPOS_BOTH_ENGINES(CardIssue);

} // namespace
