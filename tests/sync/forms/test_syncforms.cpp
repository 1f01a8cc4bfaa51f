// The upload and download forms driven through their widgets on both storage engines,
// over the links of the settings to a central server of its own: the boxes the settings
// allow, a run through the buttons, a link that cannot be made, and the screenshots.
#include "core/central_settings.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "platform/db/insertrow.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"
#include "sync/forms/downsys.h"
#include "sync/forms/register.h"
#include "sync/forms/settings_positions.h"
#include "sync/forms/updsys.h"
#include "sync/messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace memberpos::test {
namespace {

using sync::DownloadSection;
using sync::UploadSection;
using sync::forms::Downsys;
using sync::forms::Updsys;
namespace marks = core::marks;

// Clicks a check box on its tick square: a box without a caption answers only there.
void clickTick(QCheckBox* box)
{
    // The option takes over the box's present size and state, so the rectangle comes out in the
    // box's own coordinates, which mouseClick expects.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, tick.center());
}

// Gives each test a local store on the engine of its parameter and a central server, with the
// upload and the download link both pointing at that server. The sections start from the settings
// of the new store, so each test sets the marks it needs before it makes a form.
class SyncForms : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        MEMBERPOS_REQUIRE_ODBC();
        store = std::make_unique<TestStore>(GetParam());
        // The key file lies in the store's work folder, so each test has its own. The variable is
        // set before the store starts and the installation is written.
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        store->start({database::stDatabase(), database::mpDatabase(), database::gaDatabase()});
        // A fixed today keeps the ranges stable: rows dated December 1 lie inside them and January
        // 5 of the next year lies after their end.
        core::globals()._xtoday = QDate(2026, 12, 30);
        server = std::make_unique<CloudServer>();
        server->writeInstallation(store->work.path());
        server->createTables({"st_ctm", "st_vipcnast", "st_goods", "st_sales", "st_outp",
                              "st_opitem", "st_opitems"});
        server->pointBlock(core::links::upconn);
        server->pointBlock(core::links::downconn);
        sync::forms::registerSyncForms();
    }
    // Undoes what would outlive the fixture: the registered forms, the link settings and the
    // environment variable. Resetting an empty pointer does nothing, so this also works when SetUp
    // ended early.
    void TearDown() override
    {
        framework::unregisterForm(QStringLiteral("updsys"));
        framework::unregisterForm(QStringLiteral("downsys"));
        core::globals()._xdownconnid.reset();
        core::resetLinkDefaults();
        server.reset();
        store.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }
    // Lists every message of the test so far, oldest first. A test with several runs must
    // therefore compare the last entry or the growth of the list.
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : messages->shown())
            out << m.text;
        return out;
    }
    // The date decides whether the member falls into the range of the members row.
    void addMember(const char* ctmno, const char* date)
    {
        db::insertRow(
            *store->conn, "ctm",
            {{"ctmno", db::Value{std::string(ctmno)}}, {"datadate", db::Value{std::string(date)}}});
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<CloudServer> server;
    core::ScopedScriptedMessages messages;
};

// Only members and staff are allowed. Member C1 lies in the range and C2 after it, and the sale E1
// exists to show that a refused section sends nothing even when it has a row.
TEST_P(SyncForms, UploadOffersTheSectionsTheSettingsAllowAndRunsThem)
{
    core::setMark(marks::upload_members, QStringLiteral("1"));
    core::setMark(marks::upload_staff, QStringLiteral("1"));
    addMember("C1", "2026-12-01");
    addMember("C2", "2027-01-05"); // after the end of the range
    db::insertRow(*store->conn, "sales", {{"salesno", db::Value{std::string("E1")}}});
    Updsys form(nullptr, {});
    ASSERT_TRUE(showAndActivate(form));
    framework::takeShots(&form, QStringLiteral("updsys"));

    // The sales row opens on today, the others from a blank date; a section the settings
    // refuse stays unticked whatever the user does.
    const auto& sales = form.row(UploadSection::Sales);
    // Equal texts at both ends make the sales range a single day.
    EXPECT_EQ(sales.range->xbeginno()->text(), sales.range->xendno()->text());
    EXPECT_FALSE(sales.range->xbeginno()->text().trimmed().isEmpty());
    EXPECT_TRUE(form.row(UploadSection::Members).range->xbeginno()->text().trimmed().isEmpty());
    click(sales.box);
    EXPECT_FALSE(sales.box->isChecked());
    EXPECT_TRUE(form.row(UploadSection::Members).box->isChecked());
    EXPECT_TRUE(form.row(UploadSection::Staff).box->isChecked());
    EXPECT_FALSE(form.row(UploadSection::Cards).box->isEnabled());
    EXPECT_FALSE(form.changedBox->isChecked());

    // The user leaves the staff out.
    click(form.row(UploadSection::Staff).box);
    click(form.uploadButton);
    // Comparing the whole list also proves that no other message was shown on the way.
    EXPECT_EQ(shown(), QStringList{boxText(sync::msg::uploadDone)});
    // C2 is absent because its date lies past the range's end. The trim lets the key compare equal
    // even when the column pads it with blanks.
    EXPECT_EQ(server->column(QStringLiteral("SELECT trim(ctmno) FROM st_ctm")), QStringList{"C1"});
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_sales")), QStringList{"0"});
    EXPECT_TRUE(form.isVisible()) << "the form stays open for another run";

    // With no box ticked the closing message says that nothing was sent, and why.
    clickTick(form.row(UploadSection::Members).box);
    EXPECT_FALSE(form.row(UploadSection::Members).box->isChecked());
    click(form.uploadButton);
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(
        shown().back(),
        core::shownText(
            core::text(sync::msg::uploadNothingSent).arg(core::text(sync::msg::uploadNoneTicked))));
    // The link is still open after both runs, as it belongs to the form and not to a single run.
    const int handle = form.linkHandle();
    EXPECT_TRUE(odbc::isLinkOpen(handle));
    form.close();
}

// A run that sends nothing says so and why: the settings allow no section (every row
// disabled), the user ticked none, or the ranges hold no row; the server is left as it was.
TEST_P(SyncForms, AnUploadThatSendsNothingSaysWhy)
{
    addMember("C2", "2027-01-05"); // after the end of every range
    // All of these are switched off at the start of each case, since a mark set by one case would
    // otherwise still be on in the next.
    const core::MarkPos switches[] = {marks::upload_sales, marks::upload_members,
                                      marks::upload_cards, marks::upload_goods,
                                      marks::upload_staff, marks::upload_schedules,
                                      marks::upload_voids, marks::upload_point_changes};
    struct Case {
        const char* what;
        std::vector<core::MarkPos> allowed;
        bool untick; // the user unticks every box
        // A reference, so the message must outlive the table; the ones used here are the named
        // constants of sync::msg.
        const core::Message& why;
    };
    const Case cases[] = {
        {"no section allowed", {}, false, sync::msg::uploadNoneAllowed},
        {"none ticked",
         {marks::upload_members, marks::upload_goods},
         true,
         sync::msg::uploadNoneTicked},
        {"no row in the range", {marks::upload_members}, false, sync::msg::uploadNoRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const core::MarkPos& at : switches)
            core::setMark(at, QStringLiteral("0"));
        for (const core::MarkPos& at : c.allowed)
            core::setMark(at, QStringLiteral("1"));
        // Made anew for each case and after the marks are set, so that its rows open with the
        // settings of this case.
        Updsys form(nullptr, {});
        ASSERT_TRUE(showAndActivate(form));
        int enabled = 0;
        for (int s = 0; s < sync::kUploadSections; ++s) {
            framework::Chkbox* box = form.row(static_cast<UploadSection>(s)).box;
            enabled += box->isEnabled() ? 1 : 0;
            if (c.untick && box->isEnabled())
                clickTick(box);
            // An allowed box opens ticked and a refused one unticked. In the second case two boxes
            // are enabled and, after the clicks, none is ticked.
            EXPECT_EQ(box->isChecked(), box->isEnabled() && !c.untick) << s;
        }
        EXPECT_EQ(enabled, int(c.allowed.size()));
        // Messages pile up over the cases, so each run is judged by the one it adds: the count
        // goes from 0 to 1, then 2, then 3.
        const std::size_t before = messages->shown().size();
        click(form.uploadButton);
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->last().kind, core::MessageKind::Info);
        EXPECT_EQ(shown().back(),
                  core::shownText(core::text(sync::msg::uploadNothingSent).arg(core::text(c.why))));
        // This holds in the last case too, where the members section does run but C2 is dated
        // after its range.
        EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_ctm")), QStringList{"0"});
    }
    // The first case's message is compared with its literal wording. The check in the loop builds
    // its expected text from the same constants as the form and would not notice a changed text.
    EXPECT_EQ(
        shown().front(),
        QStringLiteral("上傳處理結束,未上傳任何資料:上傳精靈的[05]上傳限制預設未開放任何項目"));
}

// A date the user typed that is no date stops the run before anything is sent.
TEST_P(SyncForms, AnImpossibleDateIsRefusedBeforeTheRun)
{
    core::setMark(marks::upload_members, QStringLiteral("1"));
    addMember("C1", "2026-12-01");
    Updsys form(nullptr, {});
    ASSERT_TRUE(showAndActivate(form));
    QLineEdit* from = form.row(UploadSection::Members).range->xbeginno();
    // Month 13 and day 45 do not exist. C1 would otherwise be sent, so the empty table below shows
    // that the check came first.
    typeInto(from, QStringLiteral("2026.13.45"));
    click(form.uploadButton);
    EXPECT_EQ(shown(), QStringList{boxText(sync::msg::dateInvalid)});
    EXPECT_EQ(server->column(QStringLiteral("SELECT count(*) FROM st_ctm")), QStringList{"0"});
    // The same form can be used again after the refusal. C1 is dated exactly on this day, so the
    // start of the range is inclusive.
    typeInto(from, QStringLiteral("2026.12.01"));
    click(form.uploadButton);
    EXPECT_EQ(shown().back(), boxText(sync::msg::uploadDone));
    EXPECT_EQ(server->column(QStringLiteral("SELECT trim(ctmno) FROM st_ctm")), QStringList{"C1"});
}

TEST_P(SyncForms, AnUploadLinkNotMadeStopsTheRunAtItsFirstQuery)
{
    // Replaces the installation written in SetUp with one whose link cannot be made. This has to
    // happen before the form exists.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    core::setMark(marks::upload_members, QStringLiteral("1"));
    // A second allowed section shows that the run stops: only the failure of the first query, on
    // CTM, is reported, and none for the cards.
    core::setMark(marks::upload_cards, QStringLiteral("1"));
    addMember("C1", "2026-12-01");
    // Held by pointer so that the test can destroy the form and then count the server's sessions.
    auto form = std::make_unique<Updsys>(nullptr, QVariantList{});
    ASSERT_TRUE(showAndActivate(*form));
    EXPECT_TRUE(shown().isEmpty()) << "opening shows nothing";
    click(form->uploadButton);
    EXPECT_EQ(shown(), QStringList{core::shownText(core::text(sync::msg::channelFailed) + "CTM")});
    form.reset();
    EXPECT_EQ(server->sessions(), 0) << "the link closes with the form";
}

TEST_P(SyncForms, DownloadRunsFromItsButtonWithTheRangeTyped)
{
    core::setMark(marks::download_members, QStringLiteral("1"));
    core::setMark(marks::download_goods, QStringLiteral("1"));
    // Both rows are dated before the fixed today of December 30, so a range of that day alone
    // misses them.
    server->exec(QStringLiteral("INSERT INTO st_ctm (ctmno, ctmname, datadate) VALUES "
                                "('C1        ', '雲端一', '20261201'), ('C2        ', '雲端二', "
                                "'20261215')"));
    Downsys form(nullptr, {});
    ASSERT_TRUE(showAndActivate(form));
    framework::takeShots(&form, QStringLiteral("downsys"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(form.row(DownloadSection::Members).box->isChecked());
    EXPECT_FALSE(form.row(DownloadSection::Cards).box->isEnabled());
    clickTick(form.row(DownloadSection::Goods).box); // left out by the user
    EXPECT_FALSE(form.row(DownloadSection::Goods).box->isChecked());
    const auto& members = form.row(DownloadSection::Members);
    // Copying the end of the range into its start narrows it to one day.
    typeInto(members.range->xbeginno(), members.range->xendno()->text());
    click(form.downloadButton);
    // A run that finds no row still ends with the usual closing message.
    EXPECT_EQ(shown(), QStringList{boxText(sync::msg::downloadDone)});
    EXPECT_TRUE(store->column("SELECT ctmno FROM ctm").empty()) << "nothing dated today";
    // A blank start removes the lower bound, and both members arrive.
    typeInto(members.range->xbeginno(), QString());
    click(form.downloadButton);
    EXPECT_EQ(store->column("SELECT ctmno FROM ctm ORDER BY ctmno"),
              (std::vector<std::string>{"C1", "C2"}));
}

// Opened with true against a server that does not answer: the open's message, then the
// download started by itself stops at its first query.
TEST_P(SyncForms, DownloadStartedAtOnceAgainstAClosedPort)
{
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    core::setMark(marks::download_members, QStringLiteral("1"));
    // The argument true asks for a download without a click. The failed link is reported while the
    // form is being made, before it is shown.
    Downsys form(nullptr, {true});
    EXPECT_EQ(shown(), QStringList{boxText(sync::msg::downloadNoLink)});
    ASSERT_TRUE(showAndActivate(form));
    // The download starts by itself later, from the event loop, so its message has to be waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown().size() == 2; }, 5000));
    // value() gives an empty string when the second message never came, where indexing would go
    // out of range.
    EXPECT_EQ(shown().value(1), core::shownText(core::text(sync::msg::channelFailed) + "CTM"));
}

// Runs every test of the fixture once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, SyncForms,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), engineName);

} // namespace
} // namespace memberpos::test
