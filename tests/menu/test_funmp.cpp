// The back-office menu driven through its tiles, page buttons and group tiles on both
// engines: what every main tile opens in each rights mode, the point tiles under cloud
// points and chip cards, the counter's end signal, the two builders group by group with
// their switches, the page buttons, the carry-forward request, the user page and the
// adjust button.
#include "app/placeholders.h"
#include "counter/dateopt.h"
#include "framework/screenshots.h"
#include "members/settings_positions.h"
#include "menu/messages.h"
#include "menu/settings_positions.h"
#include "menu_fixture.h"
#include "points/desk.h"
#include "support/captionfit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace memberpos;
using namespace memberpos::test;
using menu::Funmp;
using Page = menu::Funmp::Page;
namespace marks = core::marks;

namespace {

// Ten blanks stand in for the member number when tile 12 opens "ctm". Argument lists are compared
// whole, so the length counts as much as the blanks do.
const QString kBlankMember(10, QLatin1Char(' '));

// The menu's message as a scripted box records it: the first character of the stored text is
// dropped and the blanks around the rest are trimmed. Comparing with the untrimmed text would fail
// on every box.
QString shown(const core::Message& m)
{
    return core::text(m).mid(1).trimmed();
}

// The refusal for a module that is switched off, cut the same way as in shown(). `module` is the
// module's display name, which the message carries, so a case must spell it exactly as the menu
// does.
QString switchOn(const char* module)
{
    return menu::switchOnMessage(module).mid(1).trimmed();
}

// Overwrites every row, so a test calls it first and takes single rows away with setRight()
// afterwards; the other way round the refusal would be lost.
void allRights(const QString& value)
{
    // The highest row these tests expect a tile to use is 54, so 60 covers them all. A tile with a
    // row above 60 would need a higher limit here.
    for (int row = 1; row <= 60; ++row)
        setRight(row, value);
}

// Adds nothing to MenuTest; the separate name gives these tests their own parameterised suite.
class MainTiles : public MenuTest {};

// One tile of the main page. `row` serves twice: it is the rights row a test takes away, and in
// per-function mode the first number handed to the form.
struct MainTile {
    int cell;
    const char* form;
    int row; // the rights row, 0: none
};
// The counter has to stay first. The standard-mode test taps all tiles on a single menu, and tile
// 11 must be tapped while that menu still has its opening size of 1366 by 768.
const MainTile kMainTiles[] = {
    {11, "output4", 0},   {12, "ctm", 2},        {13, "sales", 3},      {14, "goods", 4},
    {15, "pmebcard", 5},  {21, "posgset", 6},    {22, "chgpoint", 7},   {23, "tranpoint", 8},
    {24, "plabelg2", 9},  {25, "plabelctm", 10}, {26, "plabelc", 11},   {31, "vipcnast", 12},
    {32, "vipset", 13},   {33, "lose", 14},      {34, "badrecp", 15},   {35, "possch", 16},
    {36, "ptotctmp", 17}, {41, "addredit", 18},  {42, "usermark", 19},  {43, "phrase", 20},
    {44, "setmark", 21},  {45, "advmark", 22},   {46, "backupcld", 23},
};

// With rights by function off, the rights strings must not be read at all. Every row is set to
// zeros, so a tile that did look would be refused and show a box.
TEST_P(MainTiles, StandardRightsOpenEveryTileWithoutNumbers)
{
    setMark(marks::rights_by_function, "0");
    allRights(QStringLiteral("0000000000")); // the account's strings are not the menu's business
    open();
    for (const MainTile& t : kMainTiles) {
        recorder.clear();
        tapMain(t.cell);
        ASSERT_EQ(recorder.opened.size(), 1u) << t.form;
        EXPECT_EQ(recorder.opened[0].form, QString::fromLatin1(t.form));
        // Only two tiles pass arguments in this mode: the counter gets the screen size, and "ctm"
        // gets 1, 2 and the blank member. In per-function mode the same tile passes 2, 1 and the
        // blank member.
        const QVariantList expected = t.cell == 11   ? QVariantList{1366, 768}
                                      : t.cell == 12 ? QVariantList{1, 2, kBlankMember}
                                                     : QVariantList{};
        EXPECT_EQ(recorder.opened[0].args, expected) << t.form;
    }
    // Boxes raised by the opened forms are answered and counted apart by the recorder, so anything
    // found here would come from the menu itself.
    EXPECT_TRUE(boxes->empty());
}

// With rights by function on, each tile must read its own row, open on a leading 1, and refuse on
// a leading 0 or on a row without a string.
TEST_P(MainTiles, PerFunctionRightsAllowRefuseAndFailClosed)
{
    setMark(marks::rights_by_function, "1");
    open();
    struct State {
        std::optional<QString> right;
        bool opens;
    };
    // The first character alone has to decide. The granting string has zeros right after its
    // leading 1, and the refusing string has ones everywhere after its leading 0, so a check of
    // the second character would give the opposite result.
    const State states[] = {{QStringLiteral("1000000111"), true},
                            {QStringLiteral("0111111111"), false},
                            {std::nullopt, false}};
    for (const State& s : states) {
        for (const MainTile& t : kMainTiles) {
            // All rows are granted again before the tile's own row is changed. A refusal then
            // proves that the tile reads that row and not a neighbour's.
            allRights(QStringLiteral("1111111111"));
            if (t.row)
                setRight(t.row, s.right);
            setRight(1, s.right); // the counter tile never looks
            // The counter leaves the menu at the size of its own screen: a fresh menu
            // for it.
            if (t.cell == 11)
                open();
            recorder.clear();
            // Boxes pile up over the whole test, so each tap is judged by how much the count
            // grows, not by its total.
            const size_t before = boxes->shown().size();
            tapMain(t.cell);
            const bool opens = s.opens || t.cell == 11;
            ASSERT_EQ(recorder.opened.size(), opens ? 1u : 0u) << t.form;
            if (!opens) {
                ASSERT_EQ(boxes->shown().size(), before + 1) << t.form;
                EXPECT_EQ(boxes->last().text, shown(menu::msg::noRight));
                EXPECT_EQ(boxes->last().kind, core::MessageKind::Info);
                // After a refusal nothing was recorded, so there is no opened[0] whose arguments
                // could be read.
                continue;
            }
            EXPECT_EQ(boxes->shown().size(), before) << t.form;
            // Tile 13 has row 3 and so passes {3, 1}. "ctm" adds the blank member after its two
            // numbers, and tile 46 passes nothing although it does have a rights row, 23.
            const QVariantList expected = t.cell == 11   ? QVariantList{1366, 768}
                                          : t.cell == 12 ? QVariantList{2, 1, kBlankMember}
                                          : t.cell == 46 ? QVariantList{}
                                                         : QVariantList{t.row, 1};
            EXPECT_EQ(recorder.opened[0].args, expected) << t.form;
        }
    }
}

// Checks which test wins on tiles 22 and 23 when cloud points, chip cards and rights by function
// are combined.
TEST_P(MainTiles, PointTilesUnderCloudPointsAndChipCards)
{
    struct Case {
        const char* cloud;
        const char* chip;
        const char* mode;
        const char* right;
        const char* s22; // form opened, or "cloud" / "rights"
        const char* s23; // the same, or "" for a tap that does nothing
    };
    // In the third case both switches are on: tile 22 answers with the cloud message while tile 23
    // does nothing, so chip cards silence tile 23 before cloud points are looked at. In the second
    // case the rights are all zeros but the mode is "0", and the cloud message still appears.
    const Case cases[] = {
        {"1", "0", "1", "1111111111", "cloud", "cloud"},
        {"1", "0", "0", "0000000000", "cloud", "cloud"},
        {"1", "1", "1", "1111111111", "cloud", ""},
        {"0", "1", "1", "1111111111", "chgpoint", ""},
        {"0", "0", "1", "0111111111", "rights", "rights"},
        {"0", "0", "0", "0000000000", "chgpoint", "tranpoint"},
    };
    for (const Case& c : cases) {
        setMark(marks::cloud_point_wizard, c.cloud);
        setMark(marks::chip_card_wizard, c.chip);
        setMark(marks::rights_by_function, c.mode);
        allRights(QString::fromLatin1(c.right));
        open();
        // Under chip cards tile 23 does not show its face. The tap further down proves that it is
        // also dead, not merely blank.
        EXPECT_EQ(menu->mainTile(23)->faceShown(), c.chip[0] != '1');
        for (const auto& [cell, outcome] : {std::pair{22, c.s22}, std::pair{23, c.s23}}) {
            recorder.clear();
            const size_t before = boxes->shown().size();
            tapMain(cell);
            const QString what = QString::fromLatin1(outcome);
            SCOPED_TRACE(QStringLiteral("cloud %1 chip %2 mode %3 S%4")
                             .arg(c.cloud, c.chip, c.mode)
                             .arg(cell)
                             .toStdString());
            // "cloud" and "rights" name a message and not a form, so they must be sorted out
            // before the last branch compares the outcome with the opened form.
            if (what == u"cloud" || what == u"rights") {
                EXPECT_TRUE(recorder.opened.empty());
                ASSERT_EQ(boxes->shown().size(), before + 1);
                EXPECT_EQ(boxes->last().text,
                          shown(what == u"cloud" ? menu::msg::cloudPoints : menu::msg::noRight));
            } else if (what.isEmpty()) {
                EXPECT_TRUE(recorder.opened.empty());
                EXPECT_EQ(boxes->shown().size(), before);
            } else {
                ASSERT_EQ(recorder.opened.size(), 1u);
                EXPECT_EQ(recorder.opened[0].form, what);
            }
        }
    }
}

// Opens the counter twice, once left by its end path and once by its plain exit key, and checks
// what the menu makes of each return.
TEST_P(MainTiles, CounterEndSignalLogsOut)
{
    // The points desk's end key ends the counter and signals the end to the menu; the
    // counter's own exit key leaves it without a signal.
    setMark(marks::point_counter_wizard, "1");
    // The lambda returns nothing because ASSERT_NE needs a void function. If the button were
    // missing, only this drive would end, and the recorder's five-second timer would then reject
    // the form.
    auto clickNamed = [](framework::Stdforms& f, const char* name) {
        auto* key = f.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(key, nullptr) << name;
        QTest::mouseClick(key, Qt::LeftButton);
    };
    // The drives for "dateopt" and "counter" are set once and serve both passes; each runs only
    // when its form opens. Driven forms get no message script of their own, so their boxes go to
    // the fixture's `boxes`.
    recorder.real(QStringLiteral("dateopt"), [](framework::Stdforms& f) {
        QTest::mouseClick(dynamic_cast<counter::Dateopt&>(f).button(7), Qt::LeftButton);
    });
    recorder.real(QStringLiteral("counter"), [](framework::Stdforms& f) {
        QTest::mouseClick(dynamic_cast<points::Counter&>(f).quitButton, Qt::LeftButton);
    });
    // The signal is both the choice of key and the value expected in lcquitmk afterwards: "1"
    // clicks Shape45 and must close the menu, "0" clicks Shape1 and must leave it open.
    for (const char* signal : {"1", "0"}) {
        // Raised beforehand so that the check after a logout means something: the logout has to
        // clear the flag, not just find it clear.
        core::globals()._xclearmk = true;
        const bool ends = signal[0] == '1';
        // Registering "output4" again in the second pass is fine: record() unwraps its earlier
        // recording first, so an opening is still recorded once, and the new drive replaces the
        // old one.
        recorder.real(QStringLiteral("output4"), [ends, clickNamed](framework::Stdforms& f) {
            clickNamed(f, ends ? "Shape45" : "Shape1");
        });
        open();
        recorder.clear();
        tapMain(11);
        // More forms may open from within the counter, so the test asks for at least one opening
        // and looks only at the first, which must be the counter itself.
        ASSERT_FALSE(recorder.opened.empty());
        EXPECT_EQ(recorder.opened[0].form, QStringLiteral("output4"));
        EXPECT_EQ(core::globals().lcquitmk, QString::fromLatin1(signal));
        EXPECT_EQ(menu->isVisible(), !ends) << signal;
        if (ends) {
            EXPECT_FALSE(core::globals()._xclearmk) << "a logout never carries forward";
        }
        // SetUp runs once for both passes, so the end signal has to be taken back here, or the
        // second pass would start with the first one's value.
        core::globals().lcquitmk = QStringLiteral("0");
    }
}

// No tile, page or button of the menu opens a form the program does not register, so none
// reaches the not-yet-open screen; that screen, for a name nothing registers, shows under
// the caption the menu hands it, or else under the name.
TEST_P(MainTiles, AFormNotBuiltYetOpensThePlaceholderUnderTheTilesCaption)
{
    // Both form names of a tile are checked, since a setting can make the tile open its other
    // form.
    for (const menu::TileSpec& t : menu::mainTiles())
        for (const char* f : {t.form, t.otherForm})
            if (f) {
                EXPECT_TRUE(framework::formExists(QString::fromUtf8(f))) << f;
            }
    app::registerPlaceholderScreens();
    QString title;
    bool placeholder = false;
    // This replaces the recorder's observer, so no form is left by Esc from here on. The title is
    // read at once, while accept() is queued with a zero timer so that the form closes itself and
    // the call that showed it can return.
    framework::setOpenObserver([&](framework::Stdforms& form) {
        placeholder = qobject_cast<app::NotYetAvailable*>(&form) != nullptr;
        title = form.windowTitle();
        QTimer::singleShot(0, &form, [&form] { form.accept(); });
    });
    open();
    // The caption of tile 15 is passed as the title, so the screen must show that caption and not
    // the unknown form name.
    framework::showNotYetAvailable(QStringLiteral("nosuchform"), menu->mainTile(15)->caption(),
                                   menu.get());
    EXPECT_TRUE(placeholder);
    EXPECT_EQ(title, QStringLiteral("會員列印"));
    // Cleared so that the second opening has to set it again; otherwise the first one's result
    // would satisfy the check below.
    placeholder = false;
    EXPECT_FALSE(framework::formExists(QStringLiteral("nosuchform")));
    // openForm() has no caption to offer, so the form name becomes the title, and the result is
    // nullopt because no registered form ran.
    EXPECT_EQ(framework::openForm(QStringLiteral("nosuchform"), {}, menu.get()), std::nullopt);
    EXPECT_TRUE(placeholder);
    EXPECT_EQ(title, QStringLiteral("nosuchform"));
    EXPECT_TRUE(menu->isVisible());
    // The recorder unregisters only the names it recorded itself, so the placeholder registered in
    // this test has to be removed by hand or it would stay for the tests that follow.
    framework::unregisterForm(QString::fromLatin1(app::kPlaceholderScreen));
}

// A TEST_P suite runs only once it is instantiated; this line runs each test above on both
// engines. A new fixture class needs its own.
MEMBERPOS_BOTH_ENGINES(MainTiles);

// Shared steps for the function and module pages. A test first calls everythingOn(), then changes
// the settings it is about, opens the menu, shows a page with pressImage() and picks a group with
// group().
class Builders : public MenuTest {
protected:
    // Every module and hiding switch on, every right granted.
    void everythingOn()
    {
        // These marks share one meaning: "1" makes the tiles of a module usable or visible.
        for (const core::MarkPos at :
             {marks::member_import_wizard, marks::carry_forward_wizard,
              marks::commission_report_wizard, marks::card_expiry_report_wizard,
              marks::booking_wizard, marks::upload_wizard, marks::download_wizard,
              marks::einvoice_wizard, marks::access_wizard, marks::card_topup_wizard,
              marks::installment_wizard, marks::counter_course_class, marks::cash_wizard,
              marks::schedule_wizard})
            core::setMark(at, QStringLiteral("1"));
        // For these two marks "1" does not switch a module on. Cloud points would refuse the point
        // reports, and the other mark would make the tiles open "ppointio2" and "pctmpoint2", so
        // the plain state is "0".
        setMark(marks::cloud_point_wizard, "0");
        setMark(marks::point_balance_by, "0");
        // Chooses between two forms: "1" opens "erecpup", "0" opens "erecpupt".
        setMark(marks::einvoice_upload_wizard, "1");
        allRights(QStringLiteral("1111111111"));
    }
    // Taps the tile of group `g`, counted from 1, so group 7 is entry 6 of the list. The page has
    // to be showing already, because the tap is a real mouse click on the tile.
    void group(Page page, int g)
    {
        const auto groups = page == Page::Function ? menu::functionGroups() : menu::moduleGroups();
        tap(cell(page, groups[size_t(g - 1)].cell));
    }
};

// One group as it must look with everything on. A number of 0 in a tile means that its form gets
// no arguments even in per-function mode.
struct Walk {
    Page page;
    int group;
    // slot, caption, form ("" for the close command), numbers passed in the per-function mode
    std::vector<std::tuple<int, const char*, const char*, int>> tiles;
};
// Slots are listed in the order of menu::kSlots, because the list is compared with shownSlots()
// including its order. The close command must stay last in its group: tapping it hides the menu,
// and the loop does not reopen the menu between tiles.
const Walk kWalks[] = {
    {Page::Function,
     1,
     {{22, "點數檢核", "chkctmpoint", 24},
      {23, "點數整批處理", "retpoint", 25},
      {24, "會員匯入精靈", "ctmimport", 26},
      {25, "銷貨調整", "outpadj", 0},
      {26, "點數結轉", "", 0}}},
    {Page::Function,
     2,
     {{22, "點數異動表", "ppointio", 27},
      {23, "點數餘額表", "pctmpoint", 28},
      {24, "交易明細", "chkgoods", 29},
      {25, "發票明細", "chkrecp", 30},
      {26, "出勤明細", "chkpunch", 31},
      {32, "商品統計表", "pctmgtot", 0}}},
    {Page::Function,
     3,
     {{22, "員工佣金表", "psaleshare", 32}, {23, "卡號到期明細", "pdayvexpire", 0}}},
    {Page::Function,
     4,
     {{22, "時段建立", "mttime", 33},
      {23, "會員預約單", "rsalc", 34},
      {24, "預約明細表", "pdayrsalc", 35}}},
    {Page::Function, 5, {{22, "上傳精靈", "updsys", 36}, {23, "下載精靈", "downsys", 0}}},
    {Page::Function,
     6,
     {{22, "電子發票傳輸", "erecpup", 38}, {23, "愛心碼匯入", "loveimport", 39}}},
    {Page::Function,
     7,
     {{22, "尖峰時段", "rhtime", 40},
      {23, "臨時卡", "tcard", 41},
      {24, "門禁接收", "inmonitor", 42},
      {25, "入出場表", "pdaymin", 43},
      {26, "儲值扣款表", "pdaypoint", 44}}},
    {Page::Function, 8, {{22, "整批匯入", "cardimport", 45}, {23, "貨品點數統計", "pctmptot", 46}}},
    {Page::Function,
     9,
     {{22, "刷卡分期", "instpay", 47},
      {23, "會員刷卡明細", "pdayinst", 48},
      {24, "課程類別統計", "pdgclsstot", 49}}},
    {Page::Module,
     1,
     {{22, "科目檔", "costi", 50}, {23, "收支檔", "cashio", 51}, {24, "收支明細", "pcashd", 52}}},
    {Page::Module, 2, {{22, "排課模組", "schclass", 53}, {23, "課程上課明細", "pdschclass", 54}}},
};

// Walks each group of both pages in standard and per-function mode, checking the slots shown,
// their captions, the forms and the numbers passed.
TEST_P(Builders, EveryGroupInBothRightsModes)
{
    // The carry-forward tile closes the menu: the carry-forward form is there.
    ASSERT_TRUE(framework::formExists(QStringLiteral("clstran")));
    for (const char* mode : {"0", "1"}) {
        everythingOn();
        setMark(marks::rights_by_function, mode);
        for (const Walk& w : kWalks) {
            // A fresh menu for each group, since the carry-forward tile of the first group leaves
            // the previous one closed.
            open();
            pressImage(w.page == Page::Function ? "Image6" : "Image3");
            group(w.page, w.group);
            SCOPED_TRACE(QStringLiteral("mode %1 group %2").arg(mode).arg(w.group).toStdString());
            QList<int> expected;
            for (const auto& [slot, caption, form, numbers] : w.tiles)
                expected << slot;
            // The whole list is compared, so a leftover or additional tile fails just as a missing
            // one does.
            EXPECT_EQ(shownSlots(w.page), expected);
            // Groups are numbered from 1 on each page, so the first module group gives 1 again,
            // not 10.
            EXPECT_EQ(menu->pmainid, w.group);
            for (const auto& [slot, caption, form, numbers] : w.tiles) {
                EXPECT_EQ(cell(w.page, slot)->caption(), QString::fromUtf8(caption));
                recorder.clear();
                tap(cell(w.page, slot));
                // The close command opens no form. It is judged by the closed menu and by the
                // request it leaves in _xclearmk.
                if (QString::fromLatin1(form).isEmpty()) {
                    EXPECT_FALSE(menu->isVisible()) << "the carry-forward tile closes the menu";
                    EXPECT_TRUE(core::globals()._xclearmk);
                    continue;
                }
                ASSERT_EQ(recorder.opened.size(), 1u) << caption;
                EXPECT_EQ(recorder.opened[0].form, QString::fromLatin1(form));
                // Slot 22 of the first function group passes {24, 1} in mode "1" and nothing in
                // mode "0"; "outpadj" has number 0 and passes nothing in either.
                const QVariantList args =
                    mode[0] == '1' && numbers ? QVariantList{numbers, 1} : QVariantList{};
                EXPECT_EQ(recorder.opened[0].args, args) << caption;
            }
            // Choosing the first function group raises this flag and its last tile leaves it
            // raised. Without the reset the next menu would start with a request that nobody made
            // in it.
            core::globals()._xclearmk = false;
        }
    }
    EXPECT_TRUE(boxes->empty());
}

// One departure from the everything-on state and the single tile it affects. With `hidden` set,
// the tile is not tapped, so `form` and `message` are not looked at.
struct GateCase {
    const char* what;
    std::vector<std::pair<core::MarkPos, const char*>> settings;
    int rightsRow; // set to "0111111111" (0: none); -1 leaves the row without a string
    Page page;
    int group;
    int slot;
    const char* form; // the form opened; nullptr when not
    QString message;  // the message shown; empty when none
    bool hidden = false;
};

// Each case runs in per-function mode first and then in standard mode, so the switches are shown
// to work the same whether or not rights are read.
TEST_P(Builders, GatesChoicesAndRefusals)
{
    // Some cases fix an order of checks. Cloud points answer before a refused row 28, and a module
    // switched off answers before a refused row 41, but a refused row 48 answers before the course
    // class setting, although that tile itself passes number 49. A blank setting is not the same
    // everywhere: it hides the member import and leaves booking on.
    const GateCase cases[] = {
        {"member import off hides",
         {{marks::member_import_wizard, "0"}},
         0,
         Page::Function,
         1,
         24,
         nullptr,
         {},
         true},
        {"member import blank hides",
         {{marks::member_import_wizard, " "}},
         0,
         Page::Function,
         1,
         24,
         nullptr,
         {},
         true},
        {"carry-forward off hides",
         {{marks::carry_forward_wizard, "0"}},
         0,
         Page::Function,
         1,
         26,
         nullptr,
         {},
         true},
        {"commission off",
         {{marks::commission_report_wizard, "0"}},
         0,
         Page::Function,
         3,
         22,
         nullptr,
         switchOn("員工佣金報表")},
        {"card expiry off",
         {{marks::card_expiry_report_wizard, "0"}},
         0,
         Page::Function,
         3,
         23,
         nullptr,
         switchOn("會員卡號到期明細表")},
        {"booking off",
         {{marks::booking_wizard, "0"}},
         0,
         Page::Function,
         4,
         24,
         nullptr,
         switchOn("預約精靈")},
        {"booking blank is on",
         {{marks::booking_wizard, " "}},
         0,
         Page::Function,
         4,
         23,
         "rsalc",
         {}},
        {"upload off",
         {{marks::upload_wizard, "0"}},
         0,
         Page::Function,
         5,
         22,
         nullptr,
         switchOn("上傳精靈")},
        {"download off",
         {{marks::download_wizard, "0"}},
         0,
         Page::Function,
         5,
         23,
         nullptr,
         switchOn("下載精靈")},
        {"e-invoice off",
         {{marks::einvoice_wizard, "0"}},
         0,
         Page::Function,
         6,
         23,
         nullptr,
         switchOn("電子發票傳輸精靈")},
        {"7/214 picks the export",
         {{marks::einvoice_upload_wizard, "0"}},
         0,
         Page::Function,
         6,
         22,
         "erecpupt",
         {}},
        {"access off",
         {{marks::access_wizard, "0"}},
         0,
         Page::Function,
         7,
         26,
         nullptr,
         switchOn("門禁扣點精靈")},
        {"top-up off",
         {{marks::card_topup_wizard, "0"}},
         0,
         Page::Function,
         8,
         23,
         nullptr,
         switchOn("刷卡儲值精靈")},
        {"instalments off",
         {{marks::installment_wizard, "0"}},
         0,
         Page::Function,
         9,
         24,
         nullptr,
         switchOn("刷卡分期精靈")},
        {"cash off",
         {{marks::cash_wizard, "0"}},
         0,
         Page::Module,
         1,
         24,
         nullptr,
         switchOn("收支精靈")},
        {"schedule off",
         {{marks::schedule_wizard, "0"}},
         0,
         Page::Module,
         2,
         23,
         nullptr,
         switchOn("排課精靈")},
        {"M/344 picks per goods",
         {{marks::point_balance_by, "1"}},
         0,
         Page::Function,
         2,
         22,
         "ppointio2",
         {}},
        {"M/344 picks per goods balance",
         {{marks::point_balance_by, "1"}},
         0,
         Page::Function,
         2,
         23,
         "pctmpoint2",
         {}},
        {"cloud refuses movements",
         {{marks::cloud_point_wizard, "1"}, {marks::point_balance_by, "1"}},
         0,
         Page::Function,
         2,
         22,
         nullptr,
         shown(menu::msg::cloudPoints)},
        {"cloud wins over rights",
         {{marks::cloud_point_wizard, "1"}},
         28,
         Page::Function,
         2,
         23,
         nullptr,
         shown(menu::msg::cloudPoints)},
        {"cloud leaves the others",
         {{marks::cloud_point_wizard, "1"}},
         0,
         Page::Function,
         2,
         24,
         "chkgoods",
         {}},
        {"row 29 refused", {}, 29, Page::Function, 2, 24, nullptr, shown(menu::msg::noRight)},
        {"row without a string", {}, -1, Page::Function, 7, 23, nullptr, shown(menu::msg::noRight)},
        {"course class: row 48 wins",
         {{marks::counter_course_class, "0"}},
         48,
         Page::Function,
         9,
         24,
         nullptr,
         shown(menu::msg::noRight)},
        {"course class off",
         {{marks::counter_course_class, "0"}},
         0,
         Page::Function,
         9,
         24,
         nullptr,
         shown(menu::msg::noCourseClass)},
        {"module switch before rights",
         {{marks::access_wizard, "0"}},
         41,
         Page::Function,
         7,
         23,
         nullptr,
         switchOn("門禁扣點精靈")},
    };
    for (const char* mode : {"1", "0"}) {
        for (const GateCase& c : cases) {
            // Restores all settings and rights that the previous case changed, so each case
            // differs from the full state only by its own entries.
            everythingOn();
            setMark(marks::rights_by_function, mode);
            for (const auto& [at, value] : c.settings)
                setMark(at, value);
            // The marker -1 stands for row 41, the row of the tile in group 7, slot 23. Its string
            // is removed altogether, which must refuse just as a leading 0 does.
            const int row = c.rightsRow == -1 ? 41 : c.rightsRow;
            if (row)
                setRight(row, c.rightsRow == -1 ? std::nullopt
                                                : std::optional(QStringLiteral("0111111111")));
            // Rights cases are recognised by the message they expect. Three are skipped in mode
            // "0"; the two that refuse a row but expect another message still run, because that
            // message comes in both modes.
            const bool rightsCase = c.message == shown(menu::msg::noRight);
            // The standard mode reads no rights: a rights refusal there opens the form.
            if (mode[0] == '0' && rightsCase)
                continue;
            open();
            SCOPED_TRACE(std::string(c.what) + " mode " + mode);
            pressImage(c.page == Page::Function ? "Image6" : "Image3");
            group(c.page, c.group);
            menu::MenuTile* tile = cell(c.page, c.slot);
            // A hidden slot must also have lost its caption and its command, so nothing of it
            // remains behind the invisible tile.
            if (c.hidden) {
                EXPECT_FALSE(tile->isVisibleTo(menu.get()));
                EXPECT_TRUE(tile->caption().isEmpty());
                EXPECT_TRUE(menu->pfun(c.slot).empty());
                continue;
            }
            // A refused tile, unlike a hidden one, stays visible and tells its reason only when
            // tapped.
            ASSERT_TRUE(tile->isVisibleTo(menu.get()));
            EXPECT_FALSE(tile->caption().isEmpty()) << "a refusal keeps its caption";
            recorder.clear();
            const size_t before = boxes->shown().size();
            tap(tile);
            if (c.form) {
                ASSERT_EQ(recorder.opened.size(), 1u);
                EXPECT_EQ(recorder.opened[0].form, QString::fromLatin1(c.form));
            } else {
                EXPECT_TRUE(recorder.opened.empty());
                ASSERT_EQ(boxes->shown().size(), before + 1);
                EXPECT_EQ(boxes->last().text, c.message);
                EXPECT_EQ(shownSlots(c.page).contains(c.slot), true) << "the page stays";
            }
        }
    }
}

// Follows one menu through page changes and group changes, to show that nothing built for one
// group survives into the next.
TEST_P(Builders, PageButtonsClearAndGroupsReplaceEachOther)
{
    everythingOn();
    setMark(marks::rights_by_function, "1");
    open();
    pressImage("Image6");
    group(Page::Function, 7);
    EXPECT_EQ(shownSlots(Page::Function), (QList<int>{22, 23, 24, 25, 26}));
    pressImage("Image4");
    // Passing through the main page drops the tiles built for group 7, yet pmainid still says 7. A
    // remembered group number is therefore no sign that its tiles are showing.
    EXPECT_EQ(menu->pageShown(), Page::Main);
    pressImage("Image6");
    EXPECT_TRUE(shownSlots(Page::Function).isEmpty()) << "the page opens without funtiles";
    for (const int slot : menu::kSlots)
        EXPECT_TRUE(menu->pfun(slot).empty()) << slot;
    EXPECT_EQ(menu->pmainid, 7) << "the group chosen is kept";
    for (const auto& g : menu::functionGroups())
        EXPECT_TRUE(cell(Page::Function, g.cell)->isVisibleTo(menu.get()));

    group(Page::Function, 1);
    // The first group fills five slots and the third only two, so slots 24 to 26 show whether the
    // surplus is emptied and not just covered.
    group(Page::Function, 3);
    EXPECT_EQ(shownSlots(Page::Function), (QList<int>{22, 23}));
    for (const int slot : {24, 25, 26}) {
        EXPECT_TRUE(menu->pfun(slot).empty()) << slot;
        EXPECT_TRUE(cell(Page::Function, slot)->caption().isEmpty()) << slot;
    }
    EXPECT_EQ(menu->pfun(22).form, QStringLiteral("psaleshare"));

    // The same group again is built from the settings of this moment.
    group(Page::Function, 4);
    recorder.clear();
    tap(cell(Page::Function, 22));
    ASSERT_EQ(recorder.opened.size(), 1u);
    setMark(marks::booking_wizard, "0");
    group(Page::Function, 4);
    recorder.clear();
    tap(cell(Page::Function, 22));
    // The tile opened its form a moment ago; once the group is chosen again with booking off, the
    // same slot refuses.
    EXPECT_TRUE(recorder.opened.empty());
    EXPECT_EQ(boxes->last().text, switchOn("預約精靈"));

    // The module page drops what the function page built.
    pressImage("Image3");
    EXPECT_TRUE(shownSlots(Page::Module).isEmpty());
    EXPECT_TRUE(menu->pfun(22).empty());
    // Collects every visible cell of the module page, so it also proves that no empty slot shows
    // beside the two group tiles.
    QList<int> groups;
    for (const auto& [rc, tile] : menu->page(Page::Module)->cells().asKeyValueRange())
        if (tile->isVisibleTo(menu.get()))
            groups << rc;
    EXPECT_EQ(groups, (QList<int>{11, 12}));
    group(Page::Module, 1);
    group(Page::Module, 2);
    EXPECT_EQ(shownSlots(Page::Module), (QList<int>{22, 23}));
    EXPECT_EQ(cell(Page::Module, 22)->caption(), QStringLiteral("排課模組"));
    EXPECT_FALSE(cell(Page::Function, 22)->isVisibleTo(menu.get()));
}

// The carry-forward request is raised as soon as the first function group is built, before
// anything is tapped. Every way out except the tile itself must therefore withdraw it.
TEST_P(Builders, OnlyTheCarryForwardTileLeavesTheRequest)
{
    ASSERT_TRUE(framework::formExists(QStringLiteral("clstran")));
    everythingOn();
    struct Exit {
        const char* how;
        bool carries;
    };
    // The names are button names for the two logout cases and plain labels for the other two,
    // which the branches below pick out first.
    for (const Exit& e : {Exit{"tile", true}, Exit{"logoutArea", false}, Exit{"cmdLogout", false},
                          Exit{"other group", false}}) {
        open();
        pressImage("Image6");
        group(Page::Function, 1);
        EXPECT_TRUE(core::globals()._xclearmk) << "set as the group is built";
        const QString how = QString::fromLatin1(e.how);
        if (how == u"tile") {
            tap(cell(Page::Function, 26));
        } else if (how == u"other group") {
            // Replaces the tiles of the first group before logging out, so the request must not
            // outlive the group that raised it.
            group(Page::Function, 3);
            pressImage("cmdLogout");
        } else {
            pressImage(e.how);
        }
        EXPECT_FALSE(menu->isVisible()) << e.how;
        EXPECT_EQ(core::globals()._xclearmk, e.carries) << e.how;
        // The "tile" exit leaves the flag raised on purpose; it is lowered here for the next way
        // out.
        core::globals()._xclearmk = false;
    }
}

// The carry-forward tile's caption on the not-yet-open screen (for a name nothing
// registers) says the screen is not open yet; the menu stays, and leaving it afterwards
// carries nothing forward.
TEST_P(Builders, TheCarryForwardTileWithoutItsFormSaysSoAndTheMenuStays)
{
    // Carry-forward has to be on, otherwise slot 26 would be hidden and have no caption to hand
    // over.
    everythingOn();
    QString said;
    // Takes the recorder's place for this test. The message is copied while the screen exists, and
    // the click on its back button is queued so that it arrives once the screen is up.
    framework::setOpenObserver([&said](framework::Stdforms& form) {
        if (auto* label = form.findChild<QLabel*>(QStringLiteral("message")))
            said = label->text();
        QTimer::singleShot(0, &form, [&form] {
            if (auto* back = form.findChild<QPushButton*>(QStringLiteral("cmdBack")))
                QTest::mouseClick(back, Qt::LeftButton);
        });
    });
    open();
    pressImage("Image6");
    group(Page::Function, 1);
    EXPECT_TRUE(core::globals()._xclearmk) << "set as the group is built";
    recorder.clear();
    // Called directly with a name nothing registers, as the carry-forward form itself is
    // registered and the tile would simply close the menu.
    framework::showNotYetAvailable(QStringLiteral("nosuchform"),
                                   cell(Page::Function, 26)->caption(), menu.get());
    EXPECT_EQ(said, QStringLiteral("點數結轉\n此畫面尚未開放使用"));
    EXPECT_TRUE(menu->isVisible()) << "the menu stays";
    // The placeholder is not among the names the recorder wraps, so showing it counts as no
    // opening.
    EXPECT_TRUE(recorder.opened.empty());
    // The request raised with the group is still pending at this point; the ordinary logout must
    // drop it.
    pressImage("cmdLogout");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(core::globals()._xclearmk);
}

MEMBERPOS_BOTH_ENGINES(Builders);

// The page that appears only when the adjust program in the store's work folder enables it.
class UserPage : public MenuTest {};

// Opens the menu without the program and then with it, since the difference shows only in a newly
// built menu.
TEST_P(UserPage, TheAdjustProgramOffersTheUserPage)
{
    open();
    EXPECT_EQ(menu->pageShown(), Page::Main);
    EXPECT_FALSE(menu->findChild<QWidget*>(QStringLiteral("Image7"))->isVisibleTo(menu.get()));
    // The first menu goes before the program is written, so that the second check cannot be met by
    // the old one.
    menu.reset();

    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    QFile program(store->work.file(QStringLiteral("prg/scr_funmp.js")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("ooKey.pudfpage.Enabled = true;\n");
    // Closing flushes the line to disk; the menu opened next has to find it there.
    program.close();
    open();
    EXPECT_TRUE(menu->pudfpage);
    EXPECT_EQ(menu->pageShown(), Page::User);
    EXPECT_TRUE(menu->page(Page::User)->isVisible());
    EXPECT_TRUE(menu->findChild<QWidget*>(QStringLiteral("Image7"))->isVisibleTo(menu.get()));
    EXPECT_TRUE(boxes->empty());
}

// The tiles of the user page follow the same rules as their counterparts elsewhere: module switch
// first, then rights, and the same arguments.
TEST_P(UserPage, TilesTestSwitchesThenRights)
{
    // Every case sets exactly one mark. Where the tile has no switch of its own, the case just
    // puts the upload mark to "1", which also undoes an earlier "0".
    struct Case {
        const char* mode;
        std::pair<core::MarkPos, const char*> setting;
        int refusedRow;
        int cell;
        const char* form;
        QVariantList args;
        QString message;
    };
    // Cell 44 has both upload off and row 36 refused and must give the switch message, so the
    // switch is tested first. Cell 45 passes no numbers even in per-function mode, and cell 26
    // neither opens a form nor says anything.
    const Case cases[] = {
        {"1", {marks::schedule_wizard, "0"}, 0, 31, nullptr, {}, switchOn("排課精靈")},
        {"1", {marks::schedule_wizard, "1"}, 0, 31, "schclass", {53, 1}, {}},
        {"1", {marks::schedule_wizard, "1"}, 54, 32, nullptr, {}, shown(menu::msg::noRight)},
        {"1", {marks::download_wizard, "1"}, 0, 45, "downsys", {}, {}},
        {"1", {marks::upload_wizard, "0"}, 36, 44, nullptr, {}, switchOn("上傳精靈")},
        {"1", {marks::upload_wizard, "1"}, 0, 13, "chkgoods", {29, 1}, {}},
        {"1", {marks::upload_wizard, "1"}, 0, 14, "outpadj", {}, {}},
        {"1", {marks::upload_wizard, "1"}, 2, 12, nullptr, {}, shown(menu::msg::noRight)},
        {"0", {marks::upload_wizard, "1"}, 0, 12, "ctm", {1, 2, kBlankMember}, {}},
        {"1", {marks::upload_wizard, "1"}, 0, 26, nullptr, {}, {}},
    };
    // Written once before the loop: each menu the loop opens finds the program and starts on the
    // user page, where the tiles must be visible to be tapped.
    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    QFile program(store->work.file(QStringLiteral("prg/scr_funmp.js")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("ooKey.pudfpage.Enabled = true;\n");
    program.close();
    for (const Case& c : cases) {
        setMark(marks::rights_by_function, c.mode);
        allRights(QStringLiteral("1111111111"));
        if (c.refusedRow)
            setRight(c.refusedRow, QStringLiteral("0111111111"));
        core::setMark(c.setting.first, QString::fromLatin1(c.setting.second));
        open();
        SCOPED_TRACE(c.cell);
        recorder.clear();
        const size_t before = boxes->shown().size();
        tap(cell(Page::User, c.cell));
        if (c.form) {
            ASSERT_EQ(recorder.opened.size(), 1u);
            EXPECT_EQ(recorder.opened[0].form, QString::fromLatin1(c.form));
            EXPECT_EQ(recorder.opened[0].args, c.args);
        } else {
            EXPECT_TRUE(recorder.opened.empty());
            // An expected message means exactly one new box; no message means none, so a tile that
            // does nothing must also stay silent.
            EXPECT_EQ(boxes->shown().size(), before + (c.message.isEmpty() ? 0 : 1));
            if (!c.message.isEmpty()) {
                EXPECT_EQ(boxes->last().text, c.message);
            }
        }
        EXPECT_TRUE(menu->isVisible());
    }
}

// The adjust button depends on a file being present in the work folder, and what it does depends
// on a second file, the adjust program.
TEST_P(UserPage, AdjustButtonFollowsTheMarkerFile)
{
    open();
    EXPECT_FALSE(menu->findChild<QWidget*>(QStringLiteral("Scmdbtn1"))->isVisibleTo(menu.get()));
    menu.reset();
    QFile marker(store->work.file(QStringLiteral("sysinit.set")));
    // Opening for writing and closing again creates an empty file; its presence alone brings the
    // button out.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    open();
    ASSERT_TRUE(menu->findChild<QWidget*>(QStringLiteral("Scmdbtn1"))->isVisibleTo(menu.get()));
    pressImage("Scmdbtn1");
    EXPECT_TRUE(recorder.opened.empty());
    // A total is enough here, as no other box has been shown in this test before the press.
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->last().text,
              QStringLiteral("欄位名稱調整檔(%1),不存在")
                  .arg(QDir::toNativeSeparators(QStringLiteral("prg/scr_funmp.js"))));
    // Pressing the button must only report the missing program, not create it.
    EXPECT_FALSE(QFile::exists(store->work.file(QStringLiteral("prg/scr_funmp.js"))));

    QDir(store->work.path()).mkpath(QStringLiteral("prg"));
    QFile program(store->work.file(QStringLiteral("prg/scr_funmp.js")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("var x = 1;\n");
    program.close();
    // The same menu is used again, so the program is looked for at each press and not only when
    // the menu is built.
    pressImage("Scmdbtn1");
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0].form, QStringLiteral("editfile"));
    // The editor receives the full path of the program, while the message about the missing file
    // named only the relative one.
    EXPECT_EQ(recorder.opened[0].args.value(0).toString(), program.fileName());
    // The editor is left at once by the recorder and its own boxes are counted apart, so this last
    // box is the menu's.
    EXPECT_EQ(boxes->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));
}

MEMBERPOS_BOTH_ENGINES(UserPage);

// Geometry and captions at the three screen sizes, each size going with its own check mode: 1 for
// 1366, 4 for 1280 and 3 for 1024.
class Layouts : public MenuTest {};

// Measures the 1366 layout first and states the two narrower ones as differences from it.
TEST_P(Layouts, NarrowLayoutsFollowTheirRules)
{
    open(1);
    // The rectangles are copied by value because the next open() destroys this menu along with its
    // tiles.
    const QRect s11 = menu->mainTile(11)->geometry();
    const QRect s21 = menu->mainTile(21)->geometry();
    const QRect s12 = menu->mainTile(12)->geometry();
    const QRect s23 = menu->mainTile(23)->geometry();
    const QRect box = menu->searchBox()->geometry();
    const QRect search = menu->findChild<QWidget*>(QStringLiteral("cmdSearch"))->geometry();
    EXPECT_TRUE(menu->staffPanel()->isVisible());

    open(4, 1280, 800);
    const QRect n11 = menu->mainTile(11)->geometry();
    // Tile 11 takes its new width from tile 21 of the wide layout, not from its own old width.
    EXPECT_EQ(n11.width(), s21.width() + 153);
    EXPECT_EQ(n11.left(), s11.left());
    EXPECT_EQ(menu->mainTile(12)->width(), s12.width() - 14);
    // QRect::right() is the last pixel inside the rectangle, so 1 leads to the edge and 5 is the
    // gap. A tile at 10 with width 100 ends at 109, and its neighbour starts at 115.
    EXPECT_EQ(menu->mainTile(12)->x(), n11.right() + 1 + 5);
    // Two tiles share the width of tile 11: were that 300, tile 21 would get 148. The right edge
    // of tile 22 must still line up with the tile above.
    EXPECT_EQ(menu->mainTile(21)->width(), n11.width() / 2 - 2);
    EXPECT_EQ(menu->mainTile(22)->geometry().right(), n11.right());
    EXPECT_EQ(menu->mainTile(23)->x(), menu->mainTile(12)->x());
    EXPECT_EQ(menu->searchBox()->width(), box.width() - 80);
    EXPECT_EQ(menu->findChild<QWidget*>(QStringLiteral("cmdSearch"))->x(), search.x() - 82);
    menu::MenuTile* p12 = cell(Page::Function, 12);
    EXPECT_EQ(p12->width(), menu->mainTile(23)->width() + 2);
    // The same gap of 5 on the function page; the final 1 corrects for right() being the last
    // pixel inside.
    EXPECT_EQ(p12->x() - cell(Page::Function, 11)->geometry().right() - 1, 5);
    // Tiles sit inside page widgets, so their right edges are mapped to the menu's coordinates
    // first. Tiles of pages not showing are included.
    for (auto* tile : menu->findChildren<menu::MenuTile*>())
        EXPECT_LE(tile->mapTo(menu.get(), QPoint(tile->width(), 0)).x(), 1280)
            << tile->objectName().toStdString();

    open(3, 1024, 768);
    EXPECT_EQ(menu->mainTile(23)->x(), s23.x() - 340);
    // A cell's position is relative to its page, so the page's own x is added before it is
    // compared with the main tile.
    EXPECT_EQ(menu->page(Page::Function)->x() + cell(Page::Function, 11)->x(), s11.x() - 340);
    EXPECT_EQ(menu->searchBox()->width(), box.width() - 328);
    EXPECT_EQ(menu->findChild<QWidget*>(QStringLiteral("cmdSearch"))->x(), search.x() - 330);
    EXPECT_FALSE(menu->staffPanel()->isVisible());
    EXPECT_FALSE(menu->memberPanel()->isVisible());
    // Only direct children of the menu are measured, because geometry() is given in the parent's
    // coordinates and would mislead for deeper widgets.
    for (auto* w : menu->findChildren<QWidget*>())
        if (w->isVisibleTo(menu.get()) && w->parentWidget() == menu.get()) {
            EXPECT_LE(w->geometry().right(), 1024) << w->objectName().toStdString();
        }
}

// Takes pictures of the main page and of every group at each size; it does nothing unless a folder
// for screenshots is set.
TEST_P(Layouts, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    for (const auto& layout : {std::tuple{1, 1366, 768}, {4, 1280, 800}, {3, 1024, 768}}) {
        const auto [mode, w, h] = layout;
        setMark(marks::rights_by_function, "0");
        open(mode, w, h);
        menu->resize(w, h);
        framework::takeShot(menu.get(), QStringLiteral("funmp-%1").arg(w));
        for (const auto& [page, button, groups] :
             {std::tuple{Page::Function, "Image6", 9}, {Page::Module, "Image3", 2}}) {
            for (int g = 1; g <= groups; ++g) {
                // Pressing the page button before each group empties the page, so no picture
                // carries tiles of the group before.
                pressImage(button);
                const auto specs =
                    page == Page::Function ? menu::functionGroups() : menu::moduleGroups();
                tap(cell(page, specs[size_t(g - 1)].cell));
                // Gives names such as funmp-function-1366-group1, unique for each page, width and
                // group.
                framework::takeShot(menu.get(),
                                    QStringLiteral("funmp-%1-%2-group%3")
                                        .arg(page == Page::Function ? "function" : "module")
                                        .arg(w)
                                        .arg(g));
            }
        }
        // Building function groups can leave a carry-forward request behind; it is cleared before
        // the menu for the next size opens.
        core::globals()._xclearmk = false;
    }
}

// In English the bar's captions are longer ("Log out"): each stays on one line inside its
// button, the buttons keep their order without overlapping, and the bar stays on the screen,
// at every layout; the staff panel's captions fit too.
TEST_P(Layouts, EnglishCaptionsFitOnOneLine)
{
    // Set before any menu is opened, so that each one is built with English captions.
    setMark(marks::english_ui, "!");
    // Holds a pointer to the message and not its text, so that core::text() resolves it inside the
    // loop, in the language then in force.
    struct Shown {
        const char* name;
        const core::Message* caption;
    };
    // Listed from left to right as the buttons stand in the bar. The overlap check below compares
    // each button with the one before it, so a new button must be entered at its place.
    const Shown bar[] = {{"cmdSearch", &menu::msg::search},  {"cmdLogout", &menu::msg::logout},
                         {"cmdHelp", &menu::msg::help},      {"cmdReindex", &menu::msg::reindex},
                         {"Image1", &menu::msg::keyboard},   {"Image2", &menu::msg::clearMember},
                         {"Image4", &menu::msg::mainPage},   {"Image6", &menu::msg::functionPage},
                         {"Image3", &menu::msg::modulePage}, {"Image5", &menu::msg::companyHeader}};
    for (const auto& [mode, w, h] : {std::tuple{1, 1366, 768}, {4, 1280, 800}, {3, 1024, 768}}) {
        SCOPED_TRACE(w);
        open(mode, w, h);
        // The first free x after the buttons checked so far. A button at 10 with width 80 sets it
        // to 90, and the next one may start at 90 but not before.
        int right = 0;
        for (const Shown& s : bar) {
            auto* b = menu->findChild<QAbstractButton*>(QString::fromLatin1(s.name));
            ASSERT_NE(b, nullptr) << s.name;
            EXPECT_EQ(b->text(), core::text(*s.caption)) << s.name;
            const captions::Room room = captions::roomOfButton(*b);
            EXPECT_LE(room.need, room.have) << s.name;
            EXPECT_GE(b->x(), right) << s.name << " overlaps the button before it";
            right = b->geometry().right() + 1;
        }
        // After the loop this is the end of the last button, which must still lie on the screen.
        EXPECT_LE(right, w);
        std::vector<captions::Cut> cuts;
        // Covers the remaining captions of the menu, among them the staff panel's, and collects
        // those that do not fit so that one failure names them all.
        captions::checkCaptions(*menu, QStringLiteral("funmp"), cuts);
        EXPECT_EQ(captions::report(cuts), QString());
        framework::takeShot(menu.get(), QStringLiteral("funmp-english-%1").arg(w));
    }
    // Puts the language back, so that nothing after this test meets English texts.
    setMark(marks::english_ui, "0");
}

// Runs the three layout tests on both engines as well.
MEMBERPOS_BOTH_ENGINES(Layouts);

} // namespace
