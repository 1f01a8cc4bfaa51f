// The counter's link state against a central server of its own: a re-test replaces the
// handle's connection instead of adding one, a failure turns the link offline, and the
// start and the icon tell the user once per link that failed.
#include "core/msgbox.h"
#include "support/box_text.h"
#include "support/cloud_server.h"
#include "support/store.h"
#include "sync/cloudlink.h"
#include "sync/messages.h"
#include "sync/settings_positions.h"

namespace memberpos::test {
namespace {

// What the box shows of a message: its text without the kind letter.
class CloudLinkTest : public ::testing::Test {
protected:
    // GoogleTest calls TearDown even when SetUp returns early, so the server pointer may still be
    // null there; resetting an empty unique_ptr does nothing.
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        qputenv("MEMBERPOS_KEY_FILE", work.file("key/install.key").toUtf8());
        resetSettings(work.path());
        server = std::make_unique<CloudServer>();
        server->writeInstallation(work.path());
    }
    void TearDown() override
    {
        server.reset();
        // The link handles sit in process-wide globals that outlive the fixture. Without these
        // resets the next test in the process would start with the ids of connections to a server
        // that is gone.
        auto& g = core::globals();
        g._xclooudctmconnid.reset();
        g._xcloudpointconnid.reset();
        g._xcloudcpreconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }
    // The list grows over the whole test and is not emptied by reading it, so a caller compares it
    // whole or subtracts a count taken earlier.
    std::vector<QString> shown()
    {
        std::vector<QString> out;
        for (const auto& m : messages->shown())
            out.push_back(m.text);
        return out;
    }

    TempWorkdir work;
    core::ScopedScriptedMessages messages;
    std::unique_ptr<CloudServer> server;
};

TEST_F(CloudLinkTest, RetestReplacesTheConnectionOfItsHandle)
{
    server->pointBlock(core::links::cloudpointconn);
    sync::CloudLink link(core::links::cloudpointconn);
    int ups = 0;
    link.setOnUp([&] { ++ups; });
    ASSERT_TRUE(link.open());
    const int first = link.handle();
    EXPECT_EQ(server->sessions(), 1);

    ASSERT_TRUE(link.retest());
    ASSERT_TRUE(link.retest());
    // The replacement is checked from both ends: the first handle is closed and one link is open
    // on the client, while the server counts one session. Two re-tests that each added a
    // connection would give 3.
    EXPECT_NE(link.handle(), first);
    EXPECT_FALSE(odbc::isLinkOpen(first));
    EXPECT_EQ(odbc::openLinkCount(), 1);
    EXPECT_EQ(server->sessions(), 1) << "a re-test left the old connection on the server";
    EXPECT_EQ(ups, 1) << "only the first open brings the link up";
    // The global has to follow each replacement, or code reading it would go on using the closed
    // handle.
    EXPECT_EQ(core::globals()._xcloudpointconnid, core::ConnectionHandle(link.handle()));

    link.goOffline();
    EXPECT_FALSE(link.isUp());
    EXPECT_FALSE(link.retest()) << "an offline link is not opened by a re-test";
    // This count is taken after the refused re-test, so it covers both the closing by goOffline
    // and a re-test that might have connected anyway.
    EXPECT_EQ(server->sessions(), 0);
    EXPECT_TRUE(shown().empty());
}

TEST_F(CloudLinkTest, FailedRetestGoesOfflineSilentlyAndTheIconBringsItBack)
{
    server->pointBlock(core::links::cloudctmconn);
    sync::CounterLinks links;
    int ups = 0;
    links.members.setOnUp([&] { ++ups; });
    links.start();
    ASSERT_TRUE(links.members.isUp());
    EXPECT_FALSE(links.points.isUp()) << "switched off, never opened";
    EXPECT_LE(links.handleFor(QStringLiteral("points")), 0);

    // The server keeps running; only the written settings now name a loopback port where nothing
    // listens, so the next connection attempt fails. Writing them again without a port makes it
    // reachable.
    server->writeInstallation(work.path(), QString::number(freeLoopbackPort()));
    EXPECT_FALSE(links.members.retest());
    EXPECT_FALSE(links.members.isUp());
    EXPECT_TRUE(shown().empty()) << "a checkout re-test shows nothing";

    // The port is still dead, so this attempt fails too, but here the user asked for it and gets
    // the one message.
    EXPECT_FALSE(links.reconnect(links.members));
    EXPECT_EQ(shown(), std::vector<QString>{boxText(sync::msg::linkOffline)});

    server->writeInstallation(work.path());
    EXPECT_TRUE(links.reconnect(links.members));
    // One call came from start and one from this reconnect; the failed re-test and the failed
    // reconnect add none.
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(server->sessions(), 1);
}

// Which links the start opens, and the message for each that fails.
TEST_F(CloudLinkTest, StartOpensTheSwitchedOnLinksAndReportsEachFailure)
{
    // The inputs come first, then the expected state of each link and the number of new messages.
    // A link that is deliberately left closed counts as down but adds no message, as in the kiosk
    // row.
    struct Case {
        const char* name;
        bool members, points, prepaid; // switched on
        char pointsOffline;            // cloud_point_offline
        bool reachable;
        bool pointsOnly;
        bool membersUp, pointsUp, prepaidUp;
        std::size_t messages;
    };
    const Case cases[] = {
        {"all reachable", true, true, true, '0', true, false, true, true, true, 0},
        {"points start offline", true, true, true, '1', true, false, true, false, true, 0},
        {"all unreachable", true, true, true, '0', false, false, false, false, false, 3},
        {"points unreachable but set offline", false, true, false, '1', false, false, false, false,
         false, 0},
        {"kiosk: points alone", true, true, true, '0', true, true, false, true, false, 0},
        {"nothing switched on", false, false, false, '0', false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks written for one row would otherwise stay switched on in the next, and the last
        // row needs all three off.
        resetSettings(work.path());
        odbc::closeAllLinks();
        // Messages pile up across rows: after "all unreachable" the list holds 3, so the next row
        // expects 3 - 3 = 0 new ones.
        const std::size_t before = shown().size();
        server->writeInstallation(work.path(),
                                  c.reachable ? QString() : QString::number(freeLoopbackPort()));
        const std::pair<bool, const core::LinkBlock*> blocks[] = {
            {c.members, &core::links::cloudctmconn},
            {c.points, &core::links::cloudpointconn},
            {c.prepaid, &core::links::cloudpreconn}};
        for (const auto& [on, block] : blocks)
            if (on)
                server->pointBlock(*block);
        core::setMark(core::marks::cloud_point_offline,
                      QString(QChar::fromLatin1(c.pointsOffline)));
        sync::CounterLinks links;
        links.start(c.pointsOnly);
        EXPECT_EQ(links.members.isUp(), c.membersUp);
        EXPECT_EQ(links.points.isUp(), c.pointsUp);
        EXPECT_EQ(links.prepaid.isUp(), c.prepaidUp);
        const std::vector<QString> now = shown();
        EXPECT_EQ(now.size() - before, c.messages);
        for (std::size_t i = before; i < now.size(); ++i)
            EXPECT_EQ(now[i], boxText(sync::msg::linkOffline));
    }
}

} // namespace
} // namespace memberpos::test
