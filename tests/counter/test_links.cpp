// The three cloud links at the counter's start against a central server of its own: up
// with the server there, one message per failed link with the port closed, the points
// link left offline without a try when set so, and the members icon taking its link
// offline.
#include "cloud_fixture.h"
#include "counter_fixture.h"
#include "sync/messages.h"
#include "sync/settings_positions.h"

namespace memberpos::test {
namespace {

class CounterLinks : public WithCloud<CounterTest> {
protected:
    bool visible(const char* name) const
    {
        return !form->findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
    }
};

struct LinkCase {
    const char* name;
    bool serverUp;
    const char* pointsOffline; // cloud_point_offline
    int messages;
    bool members, points, prepaid;  // links up
    std::vector<const char*> icons; // shown
};

TEST_P(CounterLinks, TheThreeLinksAtTheStart)
{
    const std::vector<LinkCase> cases = {
        {"server up", true, "0", 0, true, true, true, {"Image9", "Image6", "Image8"}},
        {"server down", false, "0", 3, false, false, false, {"Image10", "Image5", "Image11"}},
        {"points set offline",
         false,
         "1",
         2,
         false,
         false,
         false,
         {"Image10", "Image5", "Image11"}},
        {"points offline, server up",
         true,
         "1",
         0,
         true,
         false,
         true,
         {"Image9", "Image5", "Image8"}},
    };
    const char* all[] = {"Image9", "Image10", "Image6", "Image5", "Image8", "Image11"};
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetSettingsStrings();
        // A closed port stands for a server that is not there.
        server->writeInstallation(store->work.path(), c.serverUp ? QString() : QStringLiteral("1"));
        server->pointBlock(core::links::cloudctmconn);
        server->pointBlock(core::links::cloudpointconn);
        server->pointBlock(core::links::cloudpreconn);
        set(core::marks::cloud_point_offline, c.pointsOffline);
        forget();
        open();
        EXPECT_EQ(shown(),
                  std::vector<QString>(std::size_t(c.messages), boxText(sync::msg::linkOffline)));
        EXPECT_EQ(form->pctmconnchk(), c.members);
        EXPECT_EQ(form->pconnectpmk(), c.points);
        EXPECT_EQ(form->pcpreconnmk(), c.prepaid);
        EXPECT_EQ(core::globals()._xctmconnchk, c.members);
        EXPECT_EQ(core::globals()._xpointconnchk, c.points);
        for (const char* icon : all) {
            const bool want = std::find_if(c.icons.begin(), c.icons.end(), [&](const char* i) {
                                  return QByteArray(i) == icon;
                              }) != c.icons.end();
            EXPECT_EQ(visible(icon), want) << icon;
        }
        form.reset();
    }
}

TEST_P(CounterLinks, TheMembersIconTakesTheLinkOffline)
{
    server->writeInstallation(store->work.path());
    server->pointBlock(core::links::cloudctmconn);
    open();
    ASSERT_TRUE(form->pctmconnchk());
    EXPECT_EQ(server->sessions(), 1);
    press("Image9");
    EXPECT_FALSE(form->pctmconnchk());
    EXPECT_TRUE(visible("Image10"));
    EXPECT_FALSE(visible("Image9"));
    EXPECT_EQ(server->sessions(), 0);
    EXPECT_TRUE(shown().empty());
}

MEMBERPOS_BOTH_ENGINES(CounterLinks);

} // namespace
} // namespace memberpos::test
