/*
 * Turns fixed tile tables into menu commands, judged by the settings and rights at the moment of
 * the call. A tile first passes its gates in order, then its form is chosen, and its rule sends it
 * through rightsCommand or past it. The sub-page builders lay one group's tiles over the fixed
 * slots, while the main and user pages hand out their tables for tileCommand to resolve tile by
 * tile. Nothing is cached, so a page built before a setting changes keeps its old commands until
 * it is built again.
 */
#include "menu/commands.h"
#include "menu/settings_positions.h"

#include "core/globals.h"
#include "core/messages.h"
#include "menu/messages.h"

namespace memberpos::menu {

namespace marks = core::marks;

namespace {

// Fills the unused places of a tile's two gates; tileCommand steps over it.
constexpr Gate none{};
// The gate keeps only the pointer, so the name must live as long as the table, as a string literal
// does.
constexpr Gate module(core::MarkPos at, const char* name)
{
    return {GateKind::Module, at, name};
}
// Carries no module name, because a tile stopped here vanishes without a message.
constexpr Gate hiding(core::MarkPos at)
{
    return {GateKind::Hiding, at, nullptr};
}
// Passes only at '0'; a blank or any other character refuses the function with a message.
constexpr Gate cloud{GateKind::Cloud, marks::cloud_point_wizard, nullptr};
// Stops only at '1', the opposite sense to a hiding gate, which passes only at '1'.
constexpr Gate chip{GateKind::Chip, marks::chip_card_wizard, nullptr};

using enum FormChoice;
using enum OpenRule;

// clang-format off
constexpr TileSpec kMainTiles[] = {
    {11, "櫃檯作業", "t0101.png", "output4", nullptr, None, Counter, 0, 0, {none, none}},
    {12, "會員檔", "t0102.png", "ctm", nullptr, None, Member, 2, 2, {none, none}},
    {13, "員工建立", "t0103.png", "sales", nullptr, None, Rights, 3, 3, {none, none}},
    {14, "品項檔", "t0104.png", "goods", nullptr, None, Rights, 4, 4, {none, none}},
    {15, "會員列印", "t0105.png", "pmebcard", nullptr, None, Rights, 5, 5, {none, none}},
    {21, "商品目錄", "t0201.png", "posgset", nullptr, None, Rights, 6, 6, {none, none}},
    {22, "點數異動", "t0202.png", "chgpoint", nullptr, None, Rights, 7, 7, {cloud, none}},
    {23, "點數移轉", "t0203.png", "tranpoint", nullptr, None, Rights, 8, 8, {chip, cloud}},
    {24, "商品條碼", "t0204.png", "plabelg2", nullptr, None, Rights, 9, 9, {none, none}},
    {25, "會員條碼", "t0205.png", "plabelctm", nullptr, None, Rights, 10, 10, {none, none}},
    {26, "郵寄標籤", "t0206.png", "plabelc", nullptr, None, Rights, 11, 11, {none, none}},
    {31, "開卡作業", "t0301.png", "vipcnast", nullptr, None, Rights, 12, 12, {none, none}},
    {32, "發卡作業", "t0302.png", "vipset", nullptr, None, Rights, 13, 13, {none, none}},
    {33, "掛失作業", "t0303.png", "lose", nullptr, None, Rights, 14, 14, {none, none}},
    {34, "發票作廢", "t0304.png", "badrecp", nullptr, None, Rights, 15, 15, {none, none}},
    {35, "班別建立", "t0305.png", "possch", nullptr, None, Rights, 16, 16, {none, none}},
    {36, "點數交易表", "t0306.png", "ptotctmp", nullptr, None, Rights, 17, 17, {none, none}},
    {41, "地址建立", "t0401.png", "addredit", nullptr, None, Rights, 18, 18, {none, none}},
    {42, "密碼建立", "t0402.png", "usermark", nullptr, None, Rights, 19, 19, {none, none}},
    {43, "片語建立", "t0403.png", "phrase", nullptr, None, Rights, 20, 20, {none, none}},
    {44, "一般參數", "t0404.png", "setmark", nullptr, None, Rights, 21, 21, {none, none}},
    {45, "進階參數", "t0405.png", "advmark", nullptr, None, Rights, 22, 22, {none, none}},
    {46, "雲端備份", "t0406.png", "backupcld", nullptr, None, Procedure, 23, 0, {none, none}},
};

// The user page's two course tiles take the rows of the course functions of the rights
// list (53 and 54), the same rows as the module page's course tiles.
constexpr TileSpec kUserTiles[] = {
    {11, "櫃檯作業", "t0101.png", "output4", nullptr, None, Counter, 0, 0, {none, none}},
    {12, "會員檔", "t0102.png", "ctm", nullptr, None, Member, 2, 2, {none, none}},
    {13, "交易明細", "t0306.png", "chkgoods", nullptr, None, Rights, 29, 29, {none, none}},
    {14, "銷貨調整", "t0405.png", "outpadj", nullptr, None, Plain, 0, 0, {none, none}},
    {15, "發票作廢", "t0304.png", "badrecp", nullptr, None, Rights, 15, 15, {none, none}},
    {21, "開卡作業", "t0301.png", "vipcnast", nullptr, None, Rights, 12, 12, {none, none}},
    {22, "發卡作業", "t0302.png", "vipset", nullptr, None, Rights, 13, 13, {none, none}},
    {23, "掛失作業", "t0303.png", "lose", nullptr, None, Rights, 14, 14, {none, none}},
    {24, "品項檔", "t0104.png", "goods", nullptr, None, Rights, 4, 4, {none, none}},
    {25, "商品目錄", "t0201.png", "posgset", nullptr, None, Rights, 6, 6, {none, none}},
    {31, "排課模組", "t0305.png", "schclass", nullptr, None, Rights, 53, 53,
     {module(marks::schedule_wizard, "排課精靈"), none}},
    {32, "課表上課明細", "t0612.png", "pdschclass", nullptr, None, Rights, 54, 54,
     {module(marks::schedule_wizard, "排課精靈"), none}},
    {44, "上傳精靈", "upload.png", "updsys", nullptr, None, Rights, 36, 36,
     {module(marks::upload_wizard, "上傳精靈"), none}},
    {45, "下載精靈", "download.png", "downsys", nullptr, None, Rights, 37, 0,
     {module(marks::download_wizard, "下載精靈"), none}},
};

// The order is that of kFunctionSlots: the seventh entry, cell 21, belongs to kGroup7. The cell
// only places the tile on the page, so a group inserted here must go into the same place there.
constexpr GroupSpec kFunctionGroups[] = {
    {11, "系統維護", "t0405.png"}, {12, "各式報表", "t0502.png"}, {13, "報表精靈", "t0503.png"},
    {14, "預約精靈", "t0504.png"}, {15, "傳輸模組", "t0105.png"}, {16, "電子發票", "t0501.png"},
    {21, "門禁扣點", "t0405.png"}, {31, "刷卡儲值", "t0302.png"}, {41, "分期精靈", "t0701.png"},
};
// Kept in the order of kModuleSlots, as the function groups are with theirs.
constexpr GroupSpec kModuleGroups[] = {
    {11, "收支模組", "t0301.png"},
    {12, "排課模組", "t0305.png"},
};

// These two gates make their tile disappear when the wizard is off. The module gates below keep
// the tile and answer a tap with the message naming the module.
constexpr Gate memberImport = hiding(marks::member_import_wizard);
constexpr Gate carryForward = hiding(marks::carry_forward_wizard);
constexpr Gate booking = module(marks::booking_wizard, "預約精靈");
constexpr Gate einvoice = module(marks::einvoice_wizard, "電子發票傳輸精靈");
constexpr Gate access = module(marks::access_wizard, "門禁扣點精靈");
constexpr Gate topup = module(marks::card_topup_wizard, "刷卡儲值精靈");
constexpr Gate instalment = module(marks::installment_wizard, "刷卡分期精靈");
constexpr Gate cash = module(marks::cash_wizard, "收支精靈");
constexpr Gate schedule = module(marks::schedule_wizard, "排課精靈");

// From here on the cells are slot numbers out of kSlots, not places on a page. The last tile has
// no form because its rule closes the menu.
constexpr TileSpec kGroup1[] = {
    {22, "點數檢核", "t0405.png", "chkctmpoint", nullptr, None, Rights, 24, 24, {none, none}},
    {23, "點數整批處理", "t0105.png", "retpoint", nullptr, None, Rights, 25, 25, {none, none}},
    {24, "會員匯入精靈", "t0505.png", "ctmimport", nullptr, None, Rights, 26, 26, {memberImport, none}},
    {25, "銷貨調整", "t0405.png", "outpadj", nullptr, None, Plain, 0, 0, {none, none}},
    {26, "點數結轉", "t0203.png", nullptr, nullptr, None, Close, 0, 0, {carryForward, none}},
};
// The numbers go from 26 to 32 because kSlots has nothing between them; a tile given 27 would be
// dropped by build(). The first two tiles name two forms each, and both get the same rights row.
constexpr TileSpec kGroup2[] = {
    {22, "點數異動表", "t0501.png", "ppointio", "ppointio2", BalanceBy, Rights, 27, 27, {cloud, none}},
    {23, "點數餘額表", "t0502.png", "pctmpoint", "pctmpoint2", BalanceBy, Rights, 28, 28, {cloud, none}},
    {24, "交易明細", "t0503.png", "chkgoods", nullptr, None, Rights, 29, 29, {none, none}},
    {25, "發票明細", "t0504.png", "chkrecp", nullptr, None, Rights, 30, 30, {none, none}},
    {26, "出勤明細", "t0505.png", "chkpunch", nullptr, None, Rights, 31, 31, {none, none}},
    {32, "商品統計表", "t0609.png", "pctmgtot", nullptr, None, Plain, 0, 0, {none, none}},
};
// The second tile is held back by its module setting alone: the Plain rule tests no right in
// either mode.
constexpr TileSpec kGroup3[] = {
    {22, "員工佣金表", "t0503.png", "psaleshare", nullptr, None, Rights, 32, 32,
     {module(marks::commission_report_wizard, "員工佣金報表"), none}},
    {23, "卡號到期明細", "t0302.png", "pdayvexpire", nullptr, None, Plain, 0, 0,
     {module(marks::card_expiry_report_wizard, "會員卡號到期明細表"), none}},
};
constexpr TileSpec kGroup4[] = {
    {22, "時段建立", "t0305.png", "mttime", nullptr, None, Rights, 33, 33, {booking, none}},
    {23, "會員預約單", "t0201.png", "rsalc", nullptr, None, Rights, 34, 34, {booking, none}},
    {24, "預約明細表", "t0306.png", "pdayrsalc", nullptr, None, Rights, 35, 35, {booking, none}},
};
constexpr TileSpec kGroup5[] = {
    {22, "上傳精靈", "upload.png", "updsys", nullptr, None, Rights, 36, 36,
     {module(marks::upload_wizard, "上傳精靈"), none}},
    // The download form's first argument is its automatic-start flag, so it never gets the
    // rights numbers.
    {23, "下載精靈", "download.png", "downsys", nullptr, None, Rights, 37, 0,
     {module(marks::download_wizard, "下載精靈"), none}},
};
// The first tile reads two settings: einvoice_wizard decides whether it opens at all, and
// einvoice_upload_wizard then picks between erecpup and erecpupt.
constexpr TileSpec kGroup6[] = {
    {22, "電子發票傳輸", "t0501.png", "erecpup", "erecpupt", EinvoiceUpload, Rights, 38, 38, {einvoice, none}},
    {23, "愛心碼匯入", "t0615.png", "loveimport", nullptr, None, Rights, 39, 39, {einvoice, none}},
};
constexpr TileSpec kGroup7[] = {
    {22, "尖峰時段", "t0103.png", "rhtime", nullptr, None, Rights, 40, 40, {access, none}},
    {23, "臨時卡", "t0302.png", "tcard", nullptr, None, Rights, 41, 41, {access, none}},
    {24, "門禁接收", "t0202.png", "inmonitor", nullptr, None, Rights, 42, 42, {access, none}},
    {25, "入出場表", "t0205.png", "pdaymin", nullptr, None, Rights, 43, 43, {access, none}},
    {26, "儲值扣款表", "t0206.png", "pdaypoint", nullptr, None, Rights, 44, 44, {access, none}},
};
constexpr TileSpec kGroup8[] = {
    {22, "整批匯入", "t0501.png", "cardimport", nullptr, None, Rights, 45, 45, {topup, none}},
    {23, "貨品點數統計", "t0503.png", "pctmptot", nullptr, None, Rights, 46, 46, {topup, none}},
};
// The course-class statistics test the rights of the instalment report's row and pass
// their own.
constexpr TileSpec kGroup9[] = {
    {22, "刷卡分期", "t0501.png", "instpay", nullptr, None, Rights, 47, 47, {instalment, none}},
    {23, "會員刷卡明細", "t0503.png", "pdayinst", nullptr, None, Rights, 48, 48, {instalment, none}},
    {24, "課程類別統計", "t0505.png", "pdgclsstot", nullptr, None, CourseClass, 48, 49, {instalment, none}},
};
constexpr TileSpec kModule1[] = {
    {22, "科目檔", "t0301.png", "costi", nullptr, None, Rights, 50, 50, {cash, none}},
    {23, "收支檔", "t0403.png", "cashio", nullptr, None, Rights, 51, 51, {cash, none}},
    {24, "收支明細", "t0206.png", "pcashd", nullptr, None, Rights, 52, 52, {cash, none}},
};
constexpr TileSpec kModule2[] = {
    {22, "排課模組", "t0305.png", "schclass", nullptr, None, Rights, 53, 53, {schedule, none}},
    {23, "課程上課明細", "t0612.png", "pdschclass", nullptr, None, Rights, 54, 54, {schedule, none}},
};
// clang-format on

constexpr std::span<const TileSpec> kFunctionSlots[] = {kGroup1, kGroup2, kGroup3, kGroup4, kGroup5,
                                                        kGroup6, kGroup7, kGroup8, kGroup9};
// moduleSlots() checks the group against a literal 2, and functionSlots() against 9; a group added
// to either array stays out of reach until that bound is raised too.
constexpr std::span<const TileSpec> kModuleSlots[] = {kModule1, kModule2};

// Null becomes an empty string, which the closing tile relies on, since it has no form name.
QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QChar at(core::MarkPos pos)
{
    return core::markChar(pos);
}

// A tile with a choice other than None needs both names; a null otherForm would give an open
// command with an empty form name.
QString chosenForm(const TileSpec& tile)
{
    switch (tile.choice) {
    case FormChoice::BalanceBy:
        return utf8(at(marks::point_balance_by) == u'0' ? tile.form : tile.otherForm);
    case FormChoice::EinvoiceUpload:
        return utf8(at(marks::einvoice_upload_wizard) == u'1' ? tile.form : tile.otherForm);
    case FormChoice::None:
        break;
    }
    return utf8(tile.form);
}

PageBuild build(std::span<const TileSpec> tiles)
{
    PageBuild page;
    // Each slot gets its number before any tile is placed, so the page reports all fifteen even
    // for an empty group.
    for (size_t i = 0; i < kSlots.size(); ++i)
        page.fills[i].slot = kSlots[i];
    for (const TileSpec& tile : tiles) {
        SlotFill* fill = nullptr;
        // Looks the slot up by number, not by position: cell 32 lands in the sixth fill. The
        // numbers in kSlots are distinct, so at most one slot matches.
        for (SlotFill& s : page.fills)
            if (s.slot == tile.cell)
                fill = &s;
        if (!fill)
            continue;
        const MenuCommand command = tileCommand(tile);
        // A hidden tile leaves its slot without picture and caption. A refused one gives a Message
        // command, so it is placed as usual and explains itself when tapped.
        if (command.kind == MenuCommand::Kind::Empty)
            continue;
        fill->command = command;
        fill->picture = utf8(tile.picture);
        fill->caption = utf8(tile.caption);
        // Reached only when the carry-forward gate let the tile through, so the flag stays false
        // while that wizard is off.
        if (command.kind == MenuCommand::Kind::Close)
            page.requestsCarryForward = true;
    }
    return page;
}

} // namespace

bool rightsPerFunction()
{
    return at(marks::rights_by_function) != u'0';
}

bool mayOpen(int row)
{
    // Only the first character counts: "1000" may open, "0111" may not, and an empty string is
    // refused like a missing one.
    const auto& element = core::globals()._xur.at(row, 1);
    return element.has_value() && element->startsWith(QLatin1Char('1'));
}

// In the per-function mode a permitted ("vipset", 13, 13) opens with the arguments 13 and 1, and
// ("downsys", 37, 0) opens with none although row 37 was tested. In the standard mode the row is
// not looked at.
MenuCommand rightsCommand(const QString& form, int row, int numbers)
{
    if (!rightsPerFunction())
        return MenuCommand::open(form);
    if (!mayOpen(row))
        return MenuCommand::message(core::text(msg::noRight));
    return numbers > 0 ? MenuCommand::openRights(form, numbers) : MenuCommand::open(form);
}

QString switchOnMessage(const char* module)
{
    return core::text(msg::switchModuleOn).arg(utf8(module));
}

MenuCommand tileCommand(const TileSpec& tile)
{
    // The first gate that stops the tile decides the result, so their order matters: tranpoint
    // lists chip before cloud and is hidden at chip '1' even when the cloud gate would have given
    // a message. Gates also come before rights, so a user without the right still sees the gate's
    // answer.
    for (const Gate& gate : tile.gates) {
        switch (gate.kind) {
        case GateKind::None:
            break;
        case GateKind::Module:
            // A blank or unknown character counts as on here, while the hiding gate below takes
            // the same character as off.
            if (at(gate.at) == u'0')
                return MenuCommand::message(switchOnMessage(gate.module));
            break;
        case GateKind::Hiding:
            if (at(gate.at) != u'1')
                return {};
            break;
        case GateKind::Cloud:
            if (at(gate.at) != u'0')
                return MenuCommand::message(core::text(msg::cloudPoints));
            break;
        case GateKind::Chip:
            if (at(gate.at) == u'1')
                return {};
            break;
        }
    }
    const QString form = chosenForm(tile);
    switch (tile.rule) {
    case OpenRule::Plain:
    case OpenRule::Counter:
        return MenuCommand::open(form);
    case OpenRule::Close:
        return MenuCommand::close();
    case OpenRule::Member:
    case OpenRule::Procedure:
        // The 0 keeps the rights numbers out of the command even where the tile's own numbers
        // field is set, as it is for the member tile with 2.
        return rightsCommand(form, tile.row, 0);
    case OpenRule::Rights:
        return rightsCommand(form, tile.row, tile.numbers);
    case OpenRule::CourseClass: {
        MenuCommand command = rightsCommand(form, tile.row, tile.numbers);
        // A rights refusal is returned as it is; the course-class setting is asked only when the
        // form could otherwise open, and anything but '1' refuses it.
        if (command.kind != MenuCommand::Kind::Message && at(marks::counter_course_class) != u'1')
            return MenuCommand::message(core::text(msg::noCourseClass));
        return command;
    }
    }
    // Each rule above returns, so this is reached only by a value outside the enum and gives a
    // hidden tile.
    return {};
}

// This and the accessors below return views of constant tables that live as long as the program,
// so callers may keep them.
std::span<const TileSpec> mainTiles()
{
    return kMainTiles;
}
std::span<const TileSpec> userTiles()
{
    return kUserTiles;
}
std::span<const GroupSpec> functionGroups()
{
    return kFunctionGroups;
}
std::span<const GroupSpec> moduleGroups()
{
    return kModuleGroups;
}
std::span<const TileSpec> functionSlots(int group)
{
    // Groups count from 1, so group 1 is index 0. A number outside the range gives an empty span,
    // from which setfmodule builds fifteen empty slots instead of failing.
    return group >= 1 && group <= 9 ? kFunctionSlots[group - 1] : std::span<const TileSpec>{};
}
std::span<const TileSpec> moduleSlots(int group)
{
    return group >= 1 && group <= 2 ? kModuleSlots[group - 1] : std::span<const TileSpec>{};
}

PageBuild setfmodule(int group)
{
    return build(functionSlots(group));
}
// Group numbers here are separate from those of setfmodule: 2 means kModule2 here and kGroup2
// there.
PageBuild setfmodule2(int group)
{
    return build(moduleSlots(group));
}

} // namespace memberpos::menu
