// The counter's cloud member look-up against a central server of its own (the test
// PostgreSQL through psqlODBC): the copy of server cards and members with their NULLs, two
// cards of one member, a card without member, a lost card, a failure between the cards and
// the members, nothing on the server; then the balance refresh and the link icons.
#include "cloud_fixture.h"
#include "counter/register.h"
#include "counter/settings_positions.h"
#include "member_fixture.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "sale/settings_positions.h"
#include "support/recorded_form.h"
#include "sync/messages.h"

#include <algorithm>

namespace memberpos::test {
namespace {

namespace cmsg = counter::msg;

class Cloud : public WithCloud<MemberTest> {
protected:
    void SetUp() override
    {
        WithCloud::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server->writeInstallation(store->work.path());
        server->createTables({"st_vipcnast", "st_ctm", "mp_ctmdata", "st_cprepay"});
        server->pointBlock(core::links::cloudctmconn);
        set(marks::cloud_member_lookup, "1");
    }
    void serverCard(const char* vipno, const QVariant& ctmno, int lost = 0,
                    const QVariant& end = QVariant())
    {
        server->exec(QStringLiteral("INSERT INTO st_vipcnast (vipno, ctmno, losemark, eatvdate, "
                                    "pointqty) VALUES (?, ?, ?, ?, NULL)"),
                     {QString::fromLatin1(vipno), ctmno, lost, end});
    }
    // A row of the central goods-points ledger of member M01.
    void ledger(const char* vipno, const char* goodno, int points)
    {
        server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) "
                                    "VALUES (?, 'M01', ?, ?)"),
                     {QString::fromLatin1(vipno), points, QString::fromLatin1(goodno)});
    }
    void serverMember(const char* ctmno, const QVariant& name)
    {
        server->exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname, tel1, addressc, "
                                    "atvdate, cardno, udcname1) VALUES (?, ?, NULL, '雲端路', "
                                    "NULL, 'S1', '大學')"),
                     {QString::fromLatin1(ctmno), name});
    }
    // The local rows of a table for a key, as "field=value" texts.
    std::vector<std::string> local(const std::string& sql, const std::vector<db::Value>& params)
    {
        std::vector<std::string> out;
        auto cur = store->conn->query(sql, params);
        while (cur->next()) {
            std::string row;
            for (int i = 0; i < cur->columnCount(); ++i) {
                const db::Value v = cur->value(i);
                std::string t = db::asText(v);
                if (const auto* n = std::get_if<std::int64_t>(&v))
                    t = std::to_string(*n);
                else if (const auto* d = std::get_if<text::Decimal>(&v))
                    t = d->toString(0);
                row += (i ? "|" : "") + t;
            }
            out.push_back(row);
        }
        return out;
    }
    bool visible(const char* name) const
    {
        return !form->findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
    }
};

TEST_P(Cloud, CardsAndMembersAreCopiedThenIdentified)
{
    serverCard("S900", QStringLiteral("M09"), 1); // lost on the server
    serverCard("S901", QVariant());               // no member
    serverCard("S801", QStringLiteral("M08"));
    serverCard("S802", QStringLiteral("M08"), 0, QStringLiteral("20300101"));
    serverCard("S700", QStringLiteral("M07")); // its member is not on the server
    serverMember("M09", QVariant());
    serverMember("M08", QStringLiteral("雲端會員"));
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('M07', '本地會員')");
    members::registerMembersForms();
    PickerAnswers pickers;
    pickers["lookcardsr"].answer = QStringLiteral("S802");
    openShown();
    ASSERT_TRUE(form->pctmconnchk());
    const QString ask = boxText(cmsg::askCloudCard);

    // A lost server card is copied (the copy mirrors the server) but not identified.
    forget();
    enter("sr1", QStringLiteral("S900"));
    EXPECT_EQ(shown(), (std::vector<QString>{ask, boxText(cmsg::noSuchCard)}));
    EXPECT_EQ(head("vipno"), "");
    EXPECT_EQ(local("SELECT vipno, ctmno, losemark, pointqty, eatvdate FROM vipcnast WHERE "
                    "vipno = 'S900'",
                    {}),
              std::vector<std::string>{"S900|M09|1|0|"});
    // The member's NULLs became empty values; the three renamed columns came along.
    EXPECT_EQ(local("SELECT ctmname, tel1, addressc, enddate, vipno, eundem FROM ctm WHERE ctmno "
                    "= 'M09'",
                    {}),
              std::vector<std::string>{"||雲端路||S1|大學"});

    // A server card without member: identified, the sale without member.
    enter("sr1", QStringLiteral("S901"));
    EXPECT_EQ(head("vipno"), "S901");
    EXPECT_EQ(head("ctmno"), "");

    // Two cards of one member: the member read once per card, one row of it stays.
    form->newbtn();
    enter("sr2", QStringLiteral("M08"));
    ASSERT_EQ(pickers["lookcardsr"].openings.size(), 1u);
    EXPECT_EQ(pickers["lookcardsr"].openings.front(), (std::vector<std::string>{"S801", "S802"}));
    EXPECT_EQ(head("vipno"), "S802");
    EXPECT_EQ(head("ctmno"), "M08");
    EXPECT_EQ(box("Getkey4"), QStringLiteral("雲端會員"));
    EXPECT_EQ(local("SELECT ctmname FROM ctm WHERE ctmno = 'M08'", {}),
              std::vector<std::string>{"雲端會員"});

    // A member the server does not have keeps its local row.
    enter("sr1", QStringLiteral("S700"));
    EXPECT_EQ(head("vipno"), "S700");
    EXPECT_EQ(local("SELECT ctmname FROM ctm WHERE ctmno = 'M07'", {}),
              std::vector<std::string>{"本地會員"});

    // Nothing on the server; and a No to the question asks nothing more.
    forget();
    enter("sr1", QStringLiteral("S999"));
    EXPECT_EQ(shown(), (std::vector<QString>{ask, boxText(cmsg::noCloudData)}));
    messages->answer(core::kAnswerNo);
    enter("sr1", QStringLiteral("S999"));
    EXPECT_EQ(shown(), (std::vector<QString>{ask, boxText(cmsg::noCloudData), ask}));
}

// A card and a member the server keeps with a blank head (" 00001") are found there typed
// as the screens show them, by card and by member, and copied and identified as stored; a
// number on the server neither way still finds nothing.
TEST_P(Cloud, ServerNumbersTypedAsShownAreFound)
{
    serverCard(" 00001", QStringLiteral(" 00002"));
    serverMember(" 00002", QStringLiteral("雲端會員"));
    openShown();
    ASSERT_TRUE(form->pctmconnchk());
    const QString ask = boxText(cmsg::askCloudCard);
    struct Case {
        const char* mode;
        const char* typed;
    };
    for (const Case& c : {Case{"sr1", "00001"}, Case{"sr2", "00002"}}) {
        SCOPED_TRACE(c.mode);
        store->conn->exec("DELETE FROM vipcnast");
        store->conn->exec("DELETE FROM ctm");
        form->newbtn();
        forget();
        enter(c.mode, QString::fromLatin1(c.typed));
        EXPECT_EQ(head("vipno"), " 00001");
        EXPECT_EQ(head("ctmno"), " 00002");
        EXPECT_EQ(local("SELECT vipno, ctmno FROM vipcnast", {}),
                  std::vector<std::string>{" 00001| 00002"});
        EXPECT_EQ(local("SELECT ctmno, ctmname FROM ctm", {}),
                  std::vector<std::string>{" 00002|雲端會員"});
    }
    form->newbtn();
    forget();
    enter("sr1", QStringLiteral("0001"));
    EXPECT_EQ(shown(), (std::vector<QString>{ask, boxText(cmsg::noCloudData)}));
}

TEST_P(Cloud, AFailureBetweenCardsAndMembersLeavesTheLocalTablesAsTheyWere)
{
    serverCard("C100", QStringLiteral("M01"), 0, QStringLiteral("20300101"));
    serverCard("S500", QStringLiteral("M05"));
    serverMember("M01", QStringLiteral("改名"));
    // The member query asks for a column this server no longer has; the card query does not.
    server->exec(QStringLiteral("ALTER TABLE st_ctm DROP COLUMN udcname1"));
    openShown();
    const auto members = local("SELECT ctmno, ctmname FROM ctm ORDER BY ctmno", {});
    // The expired local card offers the server: the same card number there.
    store->conn->exec("UPDATE vipcnast SET eatvdate = '2024-01-01' WHERE vipno = 'C100'");
    const auto expired = local("SELECT vipno, ctmno, pointqty, eatvdate FROM vipcnast ORDER BY "
                               "vipno, ctmno",
                               {});
    forget();
    enter("sr1", QStringLiteral("C100"));
    EXPECT_EQ(shown(), (std::vector<QString>{boxText(cmsg::askCloudExpired),
                                             boxText(sync::msg::channelFailed)}));
    EXPECT_EQ(
        local("SELECT vipno, ctmno, pointqty, eatvdate FROM vipcnast ORDER BY vipno, ctmno", {}),
        expired);
    EXPECT_EQ(local("SELECT ctmno, ctmname FROM ctm ORDER BY ctmno", {}), members);
    EXPECT_EQ(head("vipno"), "");
}

TEST_P(Cloud, WithTheMembersLinkDownNothingFoundIsSaid)
{
    openShown();
    press("Image9");
    ASSERT_FALSE(form->pctmconnchk());
    forget();
    enter("sr1", QStringLiteral("S999"));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::noSuchCard)});
}

TEST_P(Cloud, BalancesFollowTheServerAfterEveryEntry)
{
    server->pointBlock(core::links::cloudpointconn);
    server->pointBlock(core::links::cloudpreconn);
    const QString currency = core::mark(marks::base_currency).trimmed();
    server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) VALUES "
                                "('C100', 'M01', 123, '')"));
    // The prepaid table keeps its member codes blank-padded, as the system writes them.
    server->exec(QStringLiteral("INSERT INTO st_cprepay (ctmno, curtype, prepay) VALUES (?, ?, "
                                "500)"),
                 {QStringLiteral("M01").leftJustified(10), currency});
    openShown();
    enter("sr1", QStringLiteral("C100"));
    EXPECT_EQ(box("Getkey19"), QStringLiteral("123"));
    EXPECT_EQ(box("Getkey24"), QStringLiteral("500"));
    server->exec(QStringLiteral("UPDATE mp_ctmdata SET pointqty = 50"));
    server->exec(QStringLiteral("UPDATE st_cprepay SET prepay = 900"));
    // Any entry refreshes them, an item entry too.
    press("Container1");
    typeInto(form->inputBox(), QStringLiteral("NOSUCH"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    EXPECT_EQ(box("Getkey19"), QStringLiteral("50"));
    EXPECT_EQ(box("Getkey24"), QStringLiteral("900"));
    // Offline links show 0.
    press("Image6");
    press("Image8");
    typeInto(form->inputBox(), QStringLiteral("NOSUCH"));
    QTest::keyClick(form->inputBox(), Qt::Key_Return);
    EXPECT_EQ(box("Getkey19"), QStringLiteral("0"));
    EXPECT_EQ(box("Getkey24"), QStringLiteral("0"));
    EXPECT_TRUE(visible("Image5"));
    EXPECT_TRUE(visible("Image11"));
}

TEST_P(Cloud, TheIconsReconnectAndGoOffline)
{
    server->pointBlock(core::links::cloudpointconn);
    server->pointBlock(core::links::cloudpreconn);
    // A closed port: every link is down at the start.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    forget();
    openShown();
    ASSERT_EQ(shown().size(), 3u);
    forget();
    press("Image5");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sync::msg::linkOffline)});
    EXPECT_FALSE(form->pconnectpmk());
    EXPECT_TRUE(visible("Image5"));
    server->writeInstallation(store->work.path());
    struct Icon {
        const char* down;
        const char* up;
        bool (counter::Output4::*state)() const;
    };
    const Icon icons[] = {{"Image10", "Image9", &counter::Output4::pctmconnchk},
                          {"Image5", "Image6", &counter::Output4::pconnectpmk},
                          {"Image11", "Image8", &counter::Output4::pcpreconnmk}};
    for (const Icon& i : icons) {
        SCOPED_TRACE(i.down);
        forget();
        press(i.down);
        EXPECT_TRUE(shown().empty());
        EXPECT_TRUE((form.get()->*i.state)());
        EXPECT_TRUE(visible(i.up));
        EXPECT_FALSE(visible(i.down));
    }
    EXPECT_TRUE(core::globals()._xpointconnchk);
    const int open = server->sessions();
    for (const Icon& i : icons) {
        SCOPED_TRACE(i.up);
        press(i.up);
        EXPECT_FALSE((form.get()->*i.state)());
        EXPECT_TRUE(visible(i.down));
    }
    EXPECT_FALSE(core::globals()._xpointconnchk);
    // Going offline closes the connection each link held.
    EXPECT_LT(server->sessions(), open);
}

TEST_P(Cloud, EachEntryRetestsTheMembersAndPointsLinks)
{
    server->pointBlock(core::links::cloudpointconn);
    openShown();
    ASSERT_TRUE(form->pctmconnchk());
    ASSERT_TRUE(form->pconnectpmk());
    const int atStart = server->sessions();
    // Each entry opens both anew and closes what they held.
    for (int i = 0; i < 3; ++i)
        enter("sr1", QStringLiteral("C100"));
    EXPECT_EQ(server->sessions(), atStart);
    // The server gone: both links go down without a word; only the members icons switch.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    forget();
    enter("sr1", QStringLiteral("C100"));
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(form->pctmconnchk());
    EXPECT_FALSE(form->pconnectpmk());
    EXPECT_TRUE(visible("Image10"));
    EXPECT_FALSE(visible("Image9"));
    EXPECT_TRUE(visible("Image6"));
    EXPECT_EQ(server->sessions(), 0);
}

TEST_P(Cloud, TheGoodsPointsFromTheCloudLedger)
{
    server->pointBlock(core::links::cloudpointconn);
    set(marks::cloud_point_wizard, "1");
    set(marks::point_balance_by, "1");
    ledger("C100", "P1", 7);
    ledger("A001", "P1", 3);
    ledger("D500", "P2", 4);
    serverCard("C100", QStringLiteral("M01"));                                // no end date
    serverCard("A001", QStringLiteral("M01"), 0, QStringLiteral("20240101")); // ended
    serverCard("D500", QStringLiteral("M01"), 0, QStringLiteral("20300101"));
    counter::registerCounterForms();
    GoodsPointList list({"vipno", "goodno", "pointqty", "eatvdate"});
    std::vector<std::string>& rows = list.rows;
    openShown();
    enter("sr1", QStringLiteral("C100"));
    ASSERT_EQ(head("vipno"), "C100");
    // B1: the card's ledger rows.
    press("Scmdbtn3");
    EXPECT_EQ(rows, std::vector<std::string>{"C100:P1:7:"});
    // A1: the member's, with each card's end date from the server; ended cards go.
    set(marks::point_counter_wizard, "1");
    set(marks::card_point_source, "1");
    rows.clear();
    press("Scmdbtn3");
    EXPECT_EQ(rows, (std::vector<std::string>{"C100:P1:7:", "D500:P2:4:2030-01-01"}));

    // A failed card query, a ledger without rows, a link taken offline: nothing is listed.
    server->exec(QStringLiteral("ALTER TABLE st_vipcnast RENAME TO st_gone"));
    rows.clear();
    forget();
    press("Scmdbtn3");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::cardQueryFailed)});
    server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
    forget();
    press("Scmdbtn3");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::noCloudPoints)});
    press("Image6");
    forget();
    press("Scmdbtn3");
    EXPECT_EQ(shown(), std::vector<QString>{boxText(cmsg::cloudDown)});
    EXPECT_TRUE(rows.empty());
}

// A card number with a blank head (a generated number with no head set) is the card's as
// the server stores it: its end date is found by it, and the list shows it so.
TEST_P(Cloud, TheGoodsPointsOfCardsWithABlankHead)
{
    server->pointBlock(core::links::cloudpointconn);
    set(marks::cloud_point_wizard, "1");
    set(marks::point_balance_by, "1");
    set(marks::point_counter_wizard, "1");
    set(marks::card_point_source, "1");
    ledger("C100", "P1", 7);
    ledger(" 00007", "P2", 4);
    ledger(" 00008", "P3", 2);
    serverCard("C100", QStringLiteral("M01"));
    serverCard(" 00007", QStringLiteral("M01"), 0, QStringLiteral("20300101"));
    serverCard(" 00008", QStringLiteral("M01"), 0, QStringLiteral("20240101")); // ended
    counter::registerCounterForms();
    GoodsPointList list({"vipno", "goodno", "pointqty", "eatvdate"});
    std::vector<std::string>& rows = list.rows;
    openShown();
    enter("sr1", QStringLiteral("C100"));
    ASSERT_EQ(head("vipno"), "C100");
    press("Scmdbtn3");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{" 00007:P2:4:2030-01-01", "C100:P1:7:"}));
}

MEMBERPOS_BOTH_ENGINES(Cloud);

} // namespace
} // namespace memberpos::test
