/*
 * Builds the ordered table of settings controls for the 24 tabs and turns what those controls show
 * back into the fixed-position settings strings of sets 5 to 9. A Builder appends the specs of one
 * tab at a time, and the finished list is made once and shared by reference. For a save,
 * storedValue gives the field text of one control, and rebuildSet lays such texts over the loaded
 * string, run by run. The two meet by index: value i belongs to control i of the table.
 */
#include "settings/control_table.h"
#include "app/settings_positions.h"
#include "booking/settings_positions.h"
#include "cash/settings_positions.h"
#include "counter/settings_positions.h"
#include "courses/settings_positions.h"
#include "instalments/settings_positions.h"
#include "invoice/settings_positions.h"
#include "members/settings_positions.h"
#include "menu/settings_positions.h"
#include "points/settings_positions.h"
#include "reports/settings_positions.h"
#include "sale/settings_positions.h"
#include "settings/settings_positions.h"
#include "sync/forms/settings_positions.h"
#include "sync/settings_positions.h"

#include "core/settings_strings.h"
#include "settings/setmark_table.h"

#include <algorithm>
#include <map>
#include <string>

namespace memberpos::settingsforms {

namespace m = core::marks;

namespace {

// The builders, the captions and kRuns all cover tabs 1 to 24. rebuildSet skips the runs of a tab
// above this number, so the fields of an added tab stay as loaded until it is raised.
constexpr int kLastBuiltTab = 24;

// An option is saved through its place in the list, so index 0 is off and 1 is on. Reordering the
// words would change the meaning of settings already stored.
QStringList offOn()
{
    return {QStringLiteral("不使用"), QStringLiteral("啟動")};
}

QStringList noYes()
{
    return {QStringLiteral("否"), QStringLiteral("是")};
}

// The reverse of noYes: index 0 is yes here. Settings such as void_restores_chip on tab 3 and
// point_makeup_at_checkout on tab 12 depend on that order, so one list cannot stand in for the
// other.
QStringList yesNo()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

QString u8(const char* s)
{
    // Labels arrive as the UTF-8 bytes of the literals. Read as Latin-1, as the plain ASCII
    // control names are, a Chinese character would turn into three wrong ones.
    return QString::fromUtf8(s);
}

// The tab whose controls the builders below add.
struct Builder {
    std::vector<ControlSpec>& out;
    int tab;

    // Sets the tab over whatever the spec carried, which is why the helpers can pass 0. The
    // returned reference points into the vector and holds only until the next add, since push_back
    // may move the elements; callers therefore set before, typed or hidden at once.
    ControlSpec& add(ControlSpec c)
    {
        c.tab = tab;
        out.push_back(std::move(c));
        return out.back();
    }
    ControlSpec& option(const char* name, const char* label, core::MarkPos at, QStringList options,
                        const char* text = "")
    {
        return add({0, QString::fromLatin1(name), u8(label), Kind::Option, at, std::move(options),
                    u8(text)});
    }
    ControlSpec& check(const char* name, const char* label, core::MarkPos at, const char* text = "")
    {
        return add({0, QString::fromLatin1(name), u8(label), Kind::Check, at, {}, u8(text)});
    }
    ControlSpec& text(const char* name, const char* label, core::MarkPos at, const char* after = "")
    {
        // The same call gives a different kind by tab. The link boxes of tabs 9, 10 and 11 become
        // TypedText, which storedValue keeps as typed, while those of tabs 12 and 23 become Text
        // and go through textToStored.
        const Kind k = advmarkTabKeepsBlanks(tab) ? Kind::TypedText : Kind::Text;
        return add({0, QString::fromLatin1(name), u8(label), k, at, {}, u8(after)});
    }
    // link is set for the password of a link block; the two key fields, on tabs 3 and 14, leave it
    // null, so code that reads it must allow for that.
    ControlSpec& secret(const char* name, const char* label, core::MarkPos at, SecretKind kind,
                        const core::LinkBlock* link = nullptr, const char* after = "")
    {
        ControlSpec& c =
            add({0, QString::fromLatin1(name), u8(label), Kind::Secret, at, {}, u8(after)});
        c.secret = kind;
        c.link = link;
        return c;
    }
    // Headings and notes leave the position at its default and hold no setting.
    ControlSpec& heading(const char* name, const char* label)
    {
        return add({0, QString::fromLatin1(name), u8(label), Kind::Heading});
    }
    ControlSpec& note(const char* name, const char* words)
    {
        return add({0, QString::fromLatin1(name), u8(words), Kind::Note});
    }
    // The card-class picker beside the box `target`.
    ControlSpec& cardClassPicker(const char* target)
    {
        // The button is named after its box: timed_card_class gives timed_card_class_pick. Its
        // single argument tells the action which box it serves. The joined string is a temporary,
        // which is enough because button copies the name before the statement ends.
        return button((std::string(target) + "_pick").c_str(), "", "查詢", Action::PickCardClass,
                      {QString::fromLatin1(target)});
    }
    // One numbering row: its mode and start character, shown with the counter field.
    ControlSpec& counter(const char* table, const char* field, const char* mode, const char* prefix)
    {
        // The arguments stand in a fixed order: table, field, mode control, prefix control. The
        // last two are the names of other specs, so renaming one of those controls means changing
        // this call too. The spec gets no position in the settings strings, because the number is
        // kept in the counter table.
        ControlSpec& c = add({0, QString::fromLatin1(field), {}, Kind::Counter});
        c.args = {QString::fromLatin1(table), QString::fromLatin1(field), QString::fromLatin1(mode),
                  QString::fromLatin1(prefix)};
        return c;
    }
    ControlSpec& button(const char* name, const char* label, const char* caption, Action action,
                        QStringList args = {}, const core::LinkBlock* link = nullptr)
    {
        // args holds what the action needs: names of boxes, layouts or programs. They are plain
        // strings, so the compiler does not catch one that matches nothing.
        ControlSpec& c =
            add({0, QString::fromLatin1(name), u8(label), Kind::Button, {}, {}, u8(caption)});
        c.action = action;
        c.args = std::move(args);
        c.link = link;
        return c;
    }
    // Host, login, password and database of a link block, with the block's test button.
    void linkBoxes(const core::LinkBlock& b, const char* prefix, const char* serverLabel,
                   const char* loginLabel, const char* passwordLabel, const char* testCaption,
                   int databaseTyped = 0)
    {
        // Five specs are added, named from the prefix: upload gives upload_server, upload_login,
        // upload_password, upload_database and upload_test. The password and the button keep the
        // address of the block, so it must live as long as the table, which lasts until the
        // program ends.
        const QString p = QString::fromLatin1(prefix);
        // The returned byte array is a temporary that lives to the end of the statement calling
        // constData, and the helpers copy the name before that. Keeping the pointer in a variable
        // for a later statement would leave it dangling.
        auto name = [&p](const char* what) { return (p + QLatin1String(what)).toLatin1(); };
        text(name("_server").constData(), serverLabel, b.server);
        text(name("_login").constData(), loginLabel, b.login);
        secret(name("_password").constData(), passwordLabel, b.password, SecretKind::LinkPassword,
               &b);
        text(name("_database").constData(), "資料庫名稱", b.database).typed = databaseTyped;
        button(name("_test").constData(), "", testCaption, Action::TestLink, {}, &b);
    }
};

// The tabs append to one list through Builders of their own, so specs come out in tab order and,
// within a tab, in the order of the calls. That order fixes the index by which rebuildSet pairs a
// control with its value. A spec can be inserted anywhere, provided the values are made from this
// same table.
std::vector<ControlSpec> buildControls()
{
    std::vector<ControlSpec> out;

    // 1 發票精靈
    Builder{out, 1}.option("invoice_wizard", "[01]發票精靈", m::invoice_wizard, offOn());

    // 2 出勤精靈
    Builder{out, 2}.option("punch_wizard", "[01]出勤精靈", m::punch_wizard, offOn());

    // 3 晶片儲值
    {
        Builder b{out, 3};
        b.option("chip_card_wizard", "[01]晶片儲值精靈", m::chip_card_wizard, offOn());
        b.secret("chip_card_key", "[02]晶片儲值加密金鑰", m::chip_card_key, SecretKind::StringKey,
                 nullptr, "(長度12碼需為數字0~9/A~F)");
        b.option("card_no_len", "[03]讀取卡號編碼長度為", m::card_no_len,
                 {QStringLiteral("8"), QStringLiteral("10")}, "個字元");
        b.option("counter_card_machine", "[04]前台操作時,是否使用儲值卡機", m::counter_card_machine,
                 yesNo());
        b.option("auto_open_card", "[05]晶片讀取卡號若無開卡資料是否即時新增", m::auto_open_card,
                 noYes());
        b.text("unknown_card_ctmno", "[06]晶片讀卡時若無對應會員編號,自動預設編號",
               m::unknown_card_ctmno, "(長度為10碼)");
        b.text("walkin_card_no", "[07]前台一般消費卡號", m::walkin_card_no, "(長度最長10個字元)");
        b.option("void_restores_chip", "[08]發票作廢時,是否處理晶片卡還原", m::void_restores_chip,
                 yesNo());
        // Hidden but still in the table: storedValue gives the loaded text back for these two, so
        // a save leaves both fields as they were, whatever their boxes hold.
        b.text("card_reader_port", "", m::card_reader_port).hidden = true;
        b.text("card_reader_station", "", m::card_reader_station).hidden = true;
        b.button("reader_test", "", "測試連接", Action::TestReader);
    }

    // 4 照相精靈
    {
        Builder b{out, 4};
        b.option("photo_wizard", "[01]照相精靈", m::photo_wizard, offOn());
        b.text("photo_folder", "[02]照片存檔位置", m::photo_folder,
               "（ 路徑以英文為主，ex:C:\\Temp\\JPG\\ ）");
        b.option("photo_naming", "[03]照片命名方式", m::photo_naming,
                 {QStringLiteral("會員代號"), QStringLiteral("會員代號+拍攝日期")});
    }

    // 5 報表精靈
    {
        Builder b{out, 5};
        b.option("commission_report_wizard", "[01]員工佣金報表", m::commission_report_wizard,
                 offOn());
        b.option("commission_cost_basis", "成本計算方式依", m::commission_cost_basis,
                 {QStringLiteral("標準成本"), QStringLiteral("平均成本")});
        b.option("card_expiry_report_wizard", "[02]會員卡號到期明細表",
                 m::card_expiry_report_wizard, offOn());
    }

    // 6 預約精靈: the switch and one numbering row
    {
        Builder b{out, 6};
        b.option("booking_wizard", "[01]預約精靈", m::booking_wizard, offOn());
        b.option("booking_no_mode", "[01]預約單號", m::booking_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自定")});
        b.text("booking_no_prefix", "", m::booking_no_prefix);
        // Mode and prefix are ordinary settings inside the strings, while rsseqno is a field of
        // the table mpseqno. The same trio returns on tabs 16, 18, 19, 20 and 22; on 19 and 22 the
        // table is seqno.
        b.counter("mpseqno", "rsseqno", "booking_no_mode", "booking_no_prefix");
    }

    // 7 扣點前檯
    {
        Builder b{out, 7};
        b.option("point_counter_wizard", "[01]扣點前檯", m::point_counter_wizard, offOn());
        b.heading("point_items",
                  "[02]商品設定(以下須設定版面對應之貨號,長度可輸入20個字元,需建立貨品基本資料)");
        // Eight slots alike: slot n shows its button at 5/(111+n), its goods at 5/(100+20n).
        for (int n = 1; n <= 8; ++n) {
            // Slot 1 has its check at position 112 and its goods number at 120 to 139; slot 8 has
            // them at 119 and at 260 to 279. The checks end right before the first goods field, so
            // a ninth slot would put its check on the first character of slot 1's goods number.
            const QString label = QStringLiteral("(%1)").arg(n, 2, 10, QLatin1Char('0'));
            ControlSpec shown{7,
                              QStringLiteral("point_item%1_shown").arg(n),
                              label,
                              Kind::Check,
                              core::MarkPos{'5', 111 + n, 1},
                              {},
                              QStringLiteral("顯示")};
            b.add(std::move(shown));
            ControlSpec good{7,
                             QStringLiteral("point_item%1_goodno").arg(n),
                             {},
                             Kind::Text,
                             core::MarkPos{'5', 100 + 20 * n, 20}};
            b.add(std::move(good));
        }
        b.text("member_clear_secs", "[03]刷入會員資料設定", m::member_clear_secs, "(秒)自動清除");
        b.check("point_receipt_on", "[04]是否列印收據", m::point_receipt_on, "收據列表機");
        b.text("point_receipt_printer", "", m::point_receipt_printer);
        // Two arguments here, the printer box and the port box. The choosers on tabs 14 and 22
        // name a printer box alone, so the action cannot count on a second argument.
        b.button("point_receipt_choose", "", "...", Action::ChoosePrinter,
                 {QStringLiteral("point_receipt_printer"), QStringLiteral("point_receipt_port")});
        // Port has no helper in Builder, and neither have Spin on tab 14 and Format on tab 17, so
        // these specs go in through add directly.
        b.add({0, QStringLiteral("point_receipt_port"), {}, Kind::Port, m::point_receipt_port})
            .before = QStringLiteral("COM");
        b.text("point_receipt_copies", "", m::point_receipt_copies).before = QStringLiteral("份數");
        b.button("point_receipt_program", "", "程式", Action::EditProgram,
                 {QStringLiteral("rptset5")});
        b.button("point_receipt_layout", "", "格式", Action::EditLayouts,
                 {QStringLiteral("rpoutfmtg7")});
        b.option("point_counter_show_used", "[05]扣點前檯是否顯示已使用點數",
                 m::point_counter_show_used, noYes());
        b.option("sale_creates_card",
                 "[06]採貨品點數時,前台銷售加點時,是否自動產生發卡資料(有效日依貨品檔設定)",
                 m::sale_creates_card, noYes());
        b.option("card_point_source", "[07]前台輸入卡號後,點數資料來源依照", m::card_point_source,
                 {QStringLiteral("系統預設"), QStringLiteral("會員資料")});
    }

    // 8 跨夜精靈
    {
        Builder b{out, 8};
        b.option("overnight_wizard", "[01]跨夜精靈", m::overnight_wizard, offOn());
        b.option("overnight_on", "[02]營業時間是否有跨夜", m::overnight_on, noYes());
        b.option("overnight_mode", "跨夜方式", m::overnight_mode,
                 {QStringLiteral("當天"), QStringLiteral("隔天")});
        b.text("overnight_time", "設定時間", m::overnight_time);
    }

    // 9 上傳精靈
    {
        Builder b{out, 9};
        b.option("upload_wizard", "[01]上傳精靈", m::upload_wizard, offOn());
        b.linkBoxes(core::links::upconn, "upload", "[02]主機名稱", "連線帳號", "連線密碼",
                    "測試通道");
        b.text("dept_code", "部門代號", m::dept_code);
        b.text("machine_no", "機台編號", m::machine_no);
        b.option("upload_mode", "[03]資料上傳方式", m::upload_mode,
                 {QStringLiteral("取代"), QStringLiteral("忽略")});
        b.option("upload_at_exit", "[04]離開系統是否自動開啟上傳功能", m::upload_at_exit, noYes());
        // The eight checks read as one group: the first carries the label and the rest leave it
        // empty. Each is still a setting with a position of its own.
        b.check("upload_members", "[05]上傳限制預設", m::upload_members, "會員");
        b.check("upload_goods", "", m::upload_goods, "品項");
        b.check("upload_cards", "", m::upload_cards, "開卡");
        b.check("upload_staff", "", m::upload_staff, "員工");
        b.check("upload_sales", "", m::upload_sales, "銷售");
        b.check("upload_schedules", "", m::upload_schedules, "排課");
        b.check("upload_voids", "", m::upload_voids, "作廢");
        b.check("upload_point_changes", "", m::upload_point_changes, "點數異動");
        b.option("void_upload_mode", "[06]作廢上傳方式", m::void_upload_mode,
                 {QStringLiteral("更新作廢狀態"), QStringLiteral("刪除作廢交易")});
        b.option("upload_goods_points", "[07]無雲端點數時，上傳開卡資料是否一併上傳貨品點數檔",
                 m::upload_goods_points, noYes());
        b.text("warehouse_code", "庫別代號", m::warehouse_code);
    }

    // 10 下載精靈
    {
        Builder b{out, 10};
        b.option("download_wizard", "[01]下載精靈", m::download_wizard, offOn());
        b.linkBoxes(core::links::downconn, "download", "[02]主機名稱", "連線帳號", "連線密碼",
                    "測試通道");
        b.text("download_dept_code", "部門代號", m::download_dept_code);
        b.text("download_machine_no", "機台編號", m::download_machine_no);
        b.option("download_mode", "[03]資料下載方式", m::download_mode,
                 {QStringLiteral("取代"), QStringLiteral("忽略")});
        // The automatic choice is added after the two answers of noYes, so 0 and 1 mean the same
        // as in that list. cloud_member_send on tab 11 is built the same way.
        b.option("download_at_login", "[04]登入後是否自動開啟下載視窗", m::download_at_login,
                 {QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("自動")});
        b.check("download_members", "[05]下載限制預設", m::download_members, "會員");
        b.check("download_goods", "", m::download_goods, "品項");
        b.check("download_cards", "", m::download_cards, "開卡");
        b.check("download_staff", "", m::download_staff, "員工");
    }

    // 11 雲端會員
    {
        Builder b{out, 11};
        b.option("cloud_member_wizard", "[01]雲端會員", m::cloud_member_wizard, offOn());
        b.linkBoxes(core::links::cloudctmconn, "cloud_member", "[02]雲端主機名稱", "上傳帳號",
                    "上傳密碼", "通道測試");
        b.option("cloud_member_lookup", "[03]前檯無卡號、會員資料，由雲端下載",
                 m::cloud_member_lookup, noYes());
        b.option("cloud_member_send", "[04]發卡、會員基本資料，顯示傳送功能", m::cloud_member_send,
                 {QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("是(自動)")});
    }

    // 12 雲端點數
    {
        Builder b{out, 12};
        b.option("cloud_point_wizard", "[01]雲端點數", m::cloud_point_wizard, offOn());
        b.linkBoxes(core::links::cloudpointconn, "cloud_point", "[02]雲端主機名稱", "上傳帳號",
                    "上傳密碼", "通道測試");
        b.option("cloud_point_offline", "[03]雲端點數操作模式", m::cloud_point_offline,
                 {QStringLiteral("即時"), QStringLiteral("離線")});
        b.option("point_makeup_at_checkout", "[04]結帳是否執行補點", m::point_makeup_at_checkout,
                 yesNo());
        b.option("cloud_deduct_remind", "[05]雲端點數扣點累計是否提醒", m::cloud_deduct_remind,
                 noYes());
        b.text("cloud_deduct_threshold", "", m::cloud_deduct_threshold, "點");
        b.option("cloud_deduct_remind_mode", "", m::cloud_deduct_remind_mode,
                 {QStringLiteral("首次"), QStringLiteral("倍數")});
        b.option("gate_cloud_leave", "[06]入場前檯是否考慮雲端請假單", m::gate_cloud_leave,
                 noYes());
    }

    // 13 權限精靈
    {
        Builder b{out, 13};
        b.option("rights_wizard", "[01]權限精靈", m::rights_wizard,
                 {QStringLiteral("不啟動"), QStringLiteral("啟動")});
        b.option("rights_by_function", "[02] 後台權限控管方式", m::rights_by_function,
                 {QStringLiteral("標準"), QStringLiteral("可針對各功能設定")});
    }

    // 14 電子發票
    {
        Builder b{out, 14};
        b.option("einvoice_wizard", "[01]電子發票精靈", m::einvoice_wizard, offOn());
        b.option("einvoice_format", "[02]發票列印採", m::einvoice_format,
                 {QStringLiteral("傳統列印"), QStringLiteral("電子發票格式")});
        b.secret("einvoice_qr_key", "[03]QR Code金鑰(AESKey)", m::einvoice_qr_key,
                 SecretKind::QrKey, nullptr, "(最長50個字元)");
        b.text("einvoice_printer", "[04]電子發票輸出列表機", m::einvoice_printer);
        b.button("einvoice_choose", "", "...", Action::ChoosePrinter,
                 {QStringLiteral("einvoice_printer")});
        // Three layouts stand behind this one button, against a single name on the layout buttons
        // of tabs 7 and 22, so the action has to take a list of varying length.
        b.button(
            "einvoice_layouts", "", "格式", Action::EditLayouts,
            {QStringLiteral("rprecpe1"), QStringLiteral("rprecpe21"), QStringLiteral("rprecpe22")});
        b.option("einvoice_printer_model", "機型", m::einvoice_printer_model,
                 {QStringLiteral("標準"), QStringLiteral("自訂")});
        b.check("einvoice_drawer", "", m::einvoice_drawer, "錢櫃接電子發票列印機(USB)");
        b.option("einvoice_details", "列印電子發票時,是否列印明細", m::einvoice_details, noYes());
        b.add({0,
               QStringLiteral("tax_calc_decimals"),
               QStringLiteral("[05]單價遇二聯稅別反算時,小數取到"),
               Kind::Spin,
               m::tax_calc_decimals,
               {},
               QStringLiteral("位(0..4)")});
        b.option("einvoice_upload_wizard", "[06]電子發票傳輸精靈", m::einvoice_upload_wizard,
                 offOn());
        b.option("einvoice_upload_via", "[07]電子發票上傳介接方式", m::einvoice_upload_via,
                 {QStringLiteral("採財政部電子發票平台自行上傳"), QStringLiteral("鯨躍平台")});
        b.text("einvoice_upload_url", "[08]電子發票上傳網站位址", m::einvoice_upload_url,
               "(最長50個字元)(採鯨躍平台才需設定)");
        b.heading("einvoice_folders", "[09]電子發票採財政部格式匯出路徑");
        b.text("einvoice_issue_folder", "發票開立(C0401)", m::einvoice_issue_folder,
               "(最長40個字元)");
        b.text("einvoice_void_folder", "發票作廢(C0501)", m::einvoice_void_folder,
               "(最長40個字元)");
    }

    // 15 會員匯入
    {
        Builder b{out, 15};
        b.option("member_import_wizard", "[01]會員匯入精靈", m::member_import_wizard, offOn());
        b.option("import_with_cards", "[02]匯入時是否同時匯入開卡資料", m::import_with_cards,
                 noYes());
    }

    // 16 門禁扣點: the rule sentences are broken into rows where they would run too wide
    {
        Builder b{out, 16};
        b.option("access_wizard", "[01]門禁扣點精靈", m::access_wizard, offOn());
        b.heading("deduct_rules", "[02]扣點規則");
        b.text("timed_card_class", "計時：卡片類別", m::timed_card_class);
        b.cardClassPicker("timed_card_class");
        b.text("timed_points_std", "", m::timed_points_std, "點,").before =
            QStringLiteral("標準1分鐘扣");
        b.text("timed_points_peak", "", m::timed_points_peak, "點,").before =
            QStringLiteral("尖峰時段1分鐘扣");
        b.text("timed_base_minutes", "未滿", m::timed_base_minutes, "(分鐘),扣");
        b.text("timed_base_points", "", m::timed_base_points, "點");
        b.text("visit_card_class", "計次：卡片類別", m::visit_card_class);
        b.cardClassPicker("visit_card_class");
        b.text("visit_points", "", m::visit_points, "點").before = QStringLiteral(",1次扣");
        b.text("visit_free_minutes", "", m::visit_free_minutes, "分鐘內不再扣點").before =
            QStringLiteral("計次入場後");
        b.text("visit_exit_class", "入場即出場：卡片類別", m::visit_exit_class);
        b.cardClassPicker("visit_exit_class");
        b.note("deduct_note", "註：卡片為空白類別,或非計時及計次設定之類別,不扣點");
        b.option("temp_card_no_mode", "[01]臨時單號", m::temp_card_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自定")});
        b.text("temp_card_no_prefix", "", m::temp_card_no_prefix);
        b.counter("mpseqno", "tcseqno", "temp_card_no_mode", "temp_card_no_prefix");
        b.text("gate_folder", "[03]門禁接收目錄", m::gate_folder);
        b.text("gate_receive_secs", "", m::gate_receive_secs, "秒").before =
            QStringLiteral("[04]接收秒數");
        b.option("gate_receive_manual", "[05]門禁接收方式", m::gate_receive_manual,
                 {QStringLiteral("自動"), QStringLiteral("手動讀卡")});
        b.heading("gate_classes", "[06]卡片類別限制入場");
        // The three arrays are read with the same n, so entry n of each must belong to the same
        // class.
        const core::MarkPos classes[] = {m::gate_class1, m::gate_class2, m::gate_class3,
                                         m::gate_class4, m::gate_class5};
        const core::MarkPos from[] = {m::gate_class1_from, m::gate_class2_from, m::gate_class3_from,
                                      m::gate_class4_from, m::gate_class5_from};
        const core::MarkPos to[] = {m::gate_class1_to, m::gate_class2_to, m::gate_class3_to,
                                    m::gate_class4_to, m::gate_class5_to};
        // The first class with the example of a time, then two classes to a row.
        for (int n = 0; n < 5; ++n) {
            const std::string k = "gate_class" + std::to_string(n + 1);
            // True for n = 0, 1 and 3, which puts class 1 in a row alone, then classes 2 and 3,
            // then 4 and 5. A row start carries the word as its label; the second box of a row
            // carries it in before instead.
            const bool rowStart = n % 2 == 1 || n == 0;
            ControlSpec& box = b.text(k.c_str(), rowStart ? "類別" : "", classes[n]);
            // This has to come before the picker is added: the next add may move the list's
            // elements and leave box dangling.
            if (!rowStart)
                box.before = QStringLiteral("類別");
            b.cardClassPicker(k.c_str());
            b.text((k + "_from").c_str(), "", from[n], n == 0 ? "(例09:00)" : "").before =
                QStringLiteral("從");
            b.text((k + "_to").c_str(), "", to[n]).before = QStringLiteral("至");
        }
        b.option("exit_overnight", "[06]出場是否考慮跨夜", m::exit_overnight, noYes());
        b.option("gate_deduct_by", "[07]入出場扣點採", m::gate_deduct_by,
                 {QStringLiteral("卡號"), QStringLiteral("貨品")}, "計算");
        b.text("gate_deduct_goodno", "", m::gate_deduct_goodno).before = QStringLiteral("扣點貨號");
        b.text("no_exit_max_points", "[08]進場無出場扣點上限", m::no_exit_max_points, "點");
        b.option("gate_back_to_counter", "[09]門禁扣點離開是否回前檯", m::gate_back_to_counter,
                 noYes());
    }

    // 17 刷卡儲值: the format, length and zero-fill are the import program's own
    {
        Builder b{out, 17};
        b.option("card_topup_wizard", "[01]刷卡儲值", m::card_topup_wizard, offOn());
        // The setting holds a short code but is shown by name; formatShown and formatToStored
        // translate between the two.
        b.add({0, QStringLiteral("topup_import_format"), QStringLiteral("[02]整批儲值匯入卡機格式"),
               Kind::Format, m::topup_import_format});
        b.button("topup_import_program", "", "程式調整", Action::EditSearchedProgram,
                 {QStringLiteral("getimpfile")});
        b.text("topup_card_no_len", "匯入卡號長度", m::topup_card_no_len,
               "碼,是否自動補零,啟動符號");
        b.text("topup_zero_fill", "", m::topup_zero_fill, "[!]表啟動");
        b.option("topup_one_per_day", "[03]匯入時同一天只算一筆", m::topup_one_per_day, noYes());
    }

    // 18 分期精靈
    {
        Builder b{out, 18};
        b.option("installment_wizard", "[01]分期精靈", m::installment_wizard, offOn());
        b.option("installment_no_mode", "[01] 分期單號", m::installment_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自定")});
        b.text("installment_no_prefix", "", m::installment_no_prefix);
        b.counter("mpseqno", "instseqno", "installment_no_mode", "installment_no_prefix");
        b.option("counter_course_class", "[02]前台結帳是否處理課程類別", m::counter_course_class,
                 noYes());
        b.note("course_class_note", "(僅針對前台扣點單據及扣點前台進行處理)");
        b.option("daily_installment", "[03]日銷統計表是否呈現分期沖帳", m::daily_installment,
                 noYes());
        b.option("counter_installment_input", "[04]前台結帳是否開啟輸入分期資訊",
                 m::counter_installment_input, noYes());
        b.option("installment_single_item", "[05]刷卡分期品項設定", m::installment_single_item,
                 {QStringLiteral("多品項"), QStringLiteral("單一")});
    }

    // 19 收支精靈
    {
        Builder b{out, 19};
        b.option("cash_wizard", "[01]收支精靈", m::cash_wizard, offOn());
        b.option("cash_no_mode", "[01]收支單號", m::cash_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自定")});
        b.text("cash_no_prefix", "", m::cash_no_prefix);
        b.counter("seqno", "casseqno", "cash_no_mode", "cash_no_prefix");
        b.option("cash_counter_income", "[02]收支明細統計是否考慮前檯收入", m::cash_counter_income,
                 noYes());
        b.text("cash_income_account", "對應之費用科目", m::cash_income_account).typed = 20;
        b.check("cash_income_cash", "[03]收支明細統計前檯銷售收入考慮", m::cash_income_cash,
                "現金");
        b.check("cash_income_voucher", "", m::cash_income_voucher, "禮券");
        b.check("cash_income_card", "", m::cash_income_card, "刷卡");
        b.check("cash_income_other1", "", m::cash_income_other1, "其它一");
        b.check("cash_income_other2", "", m::cash_income_other2, "其它二");
        b.check("cash_income_other3", "", m::cash_income_other3, "其它三");
    }

    // 20 排課精靈
    {
        Builder b{out, 20};
        b.option("schedule_wizard", "[01]排課精靈", m::schedule_wizard, offOn());
        b.option("schedule_no_mode", "[01]排課單號", m::schedule_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自定")});
        b.text("schedule_no_prefix", "", m::schedule_no_prefix);
        b.counter("mpseqno", "schcseqno", "schedule_no_mode", "schedule_no_prefix");
        b.text("class_hide_minutes", "[02]課程時間設定大於實際時間", m::class_hide_minutes,
               "分鐘不顯示")
            .typed = 2;
        b.text("class_overtime_minutes", "[03]存檔時判斷課程時間超過", m::class_overtime_minutes,
               "分鐘，提示逾時訊息")
            .typed = 2;
        b.text("course_exempt_class", "[04]選課排除扣點類別", m::course_exempt_class);
        b.cardClassPicker("course_exempt_class");
        b.heading("sched_captions", "[05]排課課程自訂欄位");
        b.text("sched_udf1_caption", "(01)自訂一", m::sched_udf1_caption);
        b.text("sched_udf2_caption", "(02)自訂二", m::sched_udf2_caption);
    }

    // 21 佣金精靈
    {
        Builder b{out, 21};
        b.option("commission_wizard", "[01]佣金精靈", m::commission_wizard, offOn());
        b.option("operator_not_preset", "[02]操作人員是否不預設", m::operator_not_preset, noYes());
        b.option("operator_required", "[03]前台結帳時無操作人員是否不能結帳", m::operator_required,
                 noYes());
    }

    // 22 預收精靈
    {
        Builder b{out, 22};
        b.option("prepaid_wizard", "[01]預收精靈", m::prepaid_wizard,
                 {QStringLiteral("不啟動"), QStringLiteral("啟動")});
        // Hidden like the two reader settings of tab 3: storedValue ignores what the control shows
        // and returns the loaded answer.
        b.option("prepaid_no_invoice", "[06]前檯收款沖預收是否不計發票", m::prepaid_no_invoice,
                 noYes())
            .hidden = true;
        b.option("prepaid_fill_balance", "[02]前檯收款沖預收時是否自動帶餘額",
                 m::prepaid_fill_balance, noYes());
        // Three modes, where the other numbering rows have two. Index 2, the short code, is the
        // one that the counter row below names in its fifth argument, so the option's place and
        // that argument must change together.
        b.option("prepaid_no_mode", "[01]預收單號", m::prepaid_no_mode,
                 {QStringLiteral("流水號"), QStringLiteral("自行輸入"), QStringLiteral("簡碼")});
        b.text("prepaid_no_prefix", "", m::prepaid_no_prefix);
        // Short-code mode ('2'): a two-character head and seven digits.
        b.counter("seqno", "preoseqno", "prepaid_no_mode", "prepaid_no_prefix")
            .args.append(QStringLiteral("2"));
        b.text("prepaid_short_code", "簡碼", m::prepaid_short_code, "(長度2碼)");
        b.text("prepaid_invoice_item", "[03]預收發票品名", m::prepaid_invoice_item,
               "(長度限24個字元)");
        b.option("prepaid_receipt_balance", "[04]結帳單是否列出預收餘額",
                 m::prepaid_receipt_balance, noYes());
        b.option("prepaid_verify_code", "[05]輸入預收金額時,是否做驗證碼檢查",
                 m::prepaid_verify_code, noYes());
        b.text("prepaid_receipt_printer", "[06]預收收據列表機", m::prepaid_receipt_printer);
        b.button("prepaid_receipt_choose", "", "...", Action::ChoosePrinter,
                 {QStringLiteral("prepaid_receipt_printer")});
        b.button("prepaid_receipt_layout", "", "格式", Action::EditLayouts,
                 {QStringLiteral("rppreout")});
    }

    // 23 雲端預收
    {
        Builder b{out, 23};
        b.option("cloud_prepaid_wizard", "[01]雲端預收", m::cloud_prepaid_wizard, offOn());
        // The last argument sets typed to 15 on the database box alone; the other four link tabs
        // leave it at 0.
        b.linkBoxes(core::links::cloudpreconn, "cloud_prepaid", "[02]雲端主機名稱", "上傳帳號",
                    "上傳密碼", "通道測試", 15);
    }

    // 24 結轉精靈: the switches only; the carry-forward itself is a form of its own
    {
        Builder b{out, 24};
        b.option("carry_forward_wizard", "[01]結轉精靈", m::carry_forward_wizard, offOn());
        b.option("carry_forward_mode", "[02]結轉方式", m::carry_forward_mode,
                 {QStringLiteral("考慮點數餘額"), QStringLiteral("不考慮點數,清除資料")});
        // The label again stands on the first check and covers all four.
        b.check("carry_delete_members", "[03]結轉方式採不考慮點數時,針對勾選項目刪除資料",
                m::carry_delete_members, "會員");
        b.check("carry_delete_cards", "", m::carry_delete_cards, "開卡");
        b.check("carry_delete_sales", "", m::carry_delete_sales, "交易");
        b.check("carry_delete_changes", "", m::carry_delete_changes, "異動");
    }
    return out;
}

// A run is set, first position, last position and tab, with positions counted from 1 and both ends
// included. Within a set the runs follow one another without gap or overlap and stop at the extent
// in kSets, so a position has exactly one owning tab. A tab may own runs in several sets, as tab 9
// does in sets 6 to 9. rebuildSet writes a control only from inside a run of its own tab, so a new
// field needs its position covered here.
constexpr MarkRun kRuns[] = {
    {'5', 1, 1, 1},      {'5', 2, 2, 2},      {'5', 3, 43, 3},     {'5', 44, 105, 4},
    {'5', 106, 107, 5},  {'5', 108, 110, 6},  {'5', 111, 327, 7},  {'5', 328, 335, 8},
    {'5', 336, 395, 20}, {'5', 396, 396, 5},  {'5', 397, 397, 24}, {'6', 1, 137, 9},
    {'6', 138, 279, 10}, {'6', 280, 397, 11}, {'6', 398, 399, 13}, {'7', 1, 117, 12},
    {'7', 118, 345, 14}, {'7', 346, 346, 12}, {'7', 347, 347, 15}, {'7', 348, 348, 7},
    {'7', 349, 355, 17}, {'7', 356, 358, 18}, {'7', 359, 378, 19}, {'7', 379, 381, 20},
    {'7', 382, 384, 21}, {'7', 385, 390, 20}, {'7', 391, 398, 9},  {'7', 399, 399, 18},
    {'8', 1, 311, 16},   {'8', 312, 384, 22}, {'8', 385, 385, 9},  {'8', 386, 392, 12},
    {'8', 393, 393, 9},  {'8', 394, 394, 12}, {'8', 395, 396, 7},  {'8', 397, 397, 9},
    {'8', 398, 400, 18}, {'9', 1, 151, 23},   {'9', 152, 177, 16}, {'9', 178, 187, 9},
    {'9', 188, 192, 24}, {'9', 193, 193, 15},
};

// The number is the last position the runs cover, and the flag says whether text beyond it is
// carried over. A loaded set 7 of 420 characters stays at 420 with its last 21 untouched, while a
// set 8 of 420 comes back as 400.
constexpr SetExtent kSets[] = {
    {'5', 397, true}, {'6', 399, true}, {'7', 399, true}, {'8', 400, false}, {'9', 193, true},
};

} // namespace

QStringList advmarkTabCaptions()
{
    // The caption at index i, counted from 0, belongs to tab i + 1. Moving one here without the
    // same change in the builders and in kRuns would put a name over another tab's controls.
    return {QStringLiteral("發票精靈"), QStringLiteral("出勤精靈"), QStringLiteral("晶片儲值"),
            QStringLiteral("照相精靈"), QStringLiteral("報表精靈"), QStringLiteral("預約精靈"),
            QStringLiteral("扣點前檯"), QStringLiteral("跨夜精靈"), QStringLiteral("上傳精靈"),
            QStringLiteral("下載精靈"), QStringLiteral("雲端會員"), QStringLiteral("雲端點數"),
            QStringLiteral("權限精靈"), QStringLiteral("電子發票"), QStringLiteral("會員匯入"),
            QStringLiteral("門禁扣點"), QStringLiteral("刷卡儲值"), QStringLiteral("分期精靈"),
            QStringLiteral("收支精靈"), QStringLiteral("排課精靈"), QStringLiteral("佣金精靈"),
            QStringLiteral("預收精靈"), QStringLiteral("雲端預收"), QStringLiteral("結轉精靈")};
}

bool advmarkTabBuilt(int tab)
{
    // Tabs count from 1, so 0 is no tab. rebuildSet asks this before it touches a run.
    return tab >= 1 && tab <= kLastBuiltTab;
}

bool advmarkTabKeepsBlanks(int tab)
{
    // Builder::text asks this while the table is being built, so the answer ends up fixed in the
    // kind of each text box. Boxes of other kinds are not affected.
    return tab == 3 || tab == 9 || tab == 10 || tab == 11;
}

const std::vector<ControlSpec>& advmarkControls()
{
    // Built at the first call and not changed afterwards, so pointers to its specs, such as those
    // findAdvmarkControl returns, stay good for the rest of the run. The language makes sure the
    // building happens once, even if two threads get here together.
    static const std::vector<ControlSpec> controls = buildControls();
    return controls;
}

std::span<const MarkRun> advmarkRuns()
{
    // The span looks at a constant array that exists for the whole run, so it can be kept without
    // a copy. The same holds for advmarkSets.
    return kRuns;
}

std::span<const SetExtent> advmarkSets()
{
    return kSets;
}

const ControlSpec* findAdvmarkControl(const QString& name)
{
    // The first match wins, so a name must be unique over all tabs and not just within its own.
    // Counter rows are found under their field name, such as rsseqno.
    for (const ControlSpec& c : advmarkControls())
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {
// Both directions use this one table: the code is what the setting holds, the name what the user
// sees. Codes and names must each be unique, or a format could come back from a save as another
// one.
struct FormatName {
    const char16_t* code;
    const char16_t* name;
};
constexpr FormatName kFormats[] = {
    {u"11", u"T1+"}, {u"12", u"T2+"}, {u"13", u"T3+"}, {u"14", u"T7+"}, {u"15", u"CSV"},
};
} // namespace

QString formatShown(const QString& stored)
{
    // The match is exact, blanks included. A code that is not in the table is shown as it stands,
    // so a stored 21 appears as 21 and, in a field of two, formatToStored writes 21 back.
    for (const FormatName& f : kFormats)
        if (stored == QStringView(f.code))
            return QString::fromUtf16(f.name);
    return stored;
}

QString formatToStored(const QString& shown, int width)
{
    // Blanks around the text are dropped first, so T7+ with a blank after it still gives 14. Case
    // counts, however: t7+ matches no name, is taken as free text, and in a field of two would be
    // stored as t7.
    const QString t = shown.trimmed();
    for (const FormatName& f : kFormats)
        if (t == QStringView(f.name))
            return QString::fromUtf16(f.code);
    return cutToBig5(t, width).leftJustified(width, u' ');
}

QStringList formatChoices()
{
    // The list offers this name alone; the others are shown by name when they are stored.
    return {QStringLiteral("T7+")};
}

// Gives the field text of one control, and returns the loaded text where the control does not
// decide the value. For an option, shown is the chosen index written as a number. The result need
// not have the exact field length in each branch, because rebuildSet pads or cuts it.
QString storedValue(const ControlSpec& c, const QString& shown, const QString& loaded)
{
    const int width = c.at.len;
    // Tested before the kind, since a hidden option or text would otherwise be rewritten from a
    // control the user cannot see.
    if (c.hidden)
        return loaded;
    switch (c.kind) {
    case Kind::Option:
        return optionToStored(shown.toInt(), loaded);
    case Kind::Check:
        // Nothing but the exact text 1 counts as ticked; an empty text is unticked.
        return checkToStored(shown == u"1");
    case Kind::Spin:
        // The clamp keeps the range that the table's label promises: 7 becomes 4, -1 becomes 0,
        // and text that is no number becomes 0 through toInt.
        return spinToStored(std::clamp(shown.toInt(), 0, 4));
    case Kind::Text:
        return textToStored(shown, width);
    case Kind::TypedText:
        // The width serves in two units: the cut limits the text to that many Big5 bytes, the
        // padding fills it to that many characters. Twelve Chinese characters in a field of 20
        // make 24 bytes, so ten are kept and ten blanks follow. Leading blanks stay, as nothing is
        // trimmed here.
        return cutToBig5(shown, width).leftJustified(width, u' ', true);
    case Kind::Port:
        return portToStored(shown.toInt());
    case Kind::Format:
        return formatToStored(shown, width);
    // A secret comes back as loaded, so one that was not retyped passes through unaltered; a newly
    // typed one is not converted to its stored form here. The four kinds after it have no field in
    // the strings.
    case Kind::Secret:
    case Kind::Counter:
    case Kind::Heading:
    case Kind::Note:
    case Kind::Button:
        break;
    }
    return loaded;
}

// Starts from the loaded string and overwrites just the fields that have a value, so positions
// without a control and controls whose value is nullopt keep what was loaded. values runs parallel
// to advmarkControls() and may be shorter, which leaves the later controls alone. It may cover all
// the sets at once, because a call picks out the fields of its own set.
QString rebuildSet(char set, const QString& loaded,
                   const std::vector<std::optional<QString>>& values)
{
    const SetExtent* extent = nullptr;
    for (const SetExtent& e : kSets)
        if (e.set == set)
            extent = &e;
    // A set without an extent has no layout here, so its string goes back whole.
    if (!extent)
        return loaded;
    // What was loaded stands for every run of a tab still to come.
    QString out = loaded.left(extent->end).leftJustified(extent->end, u' ');
    const auto& controls = advmarkControls();
    for (const MarkRun& run : kRuns) {
        if (run.set != set || !advmarkTabBuilt(run.tab))
            continue;
        // If two controls of a run shared a position, the later one in the table would replace the
        // earlier one's value.
        std::map<int, QString> fields; // by position: the run's fields joined in order
        for (std::size_t i = 0; i < controls.size() && i < values.size(); ++i) {
            const ControlSpec& c = controls[i];
            // Tab and position must both agree with the run. Only the start of the field is
            // compared, so its whole length has to lie inside the run; a longer one would write
            // into the next tab's positions.
            if (!values[i] || c.tab != run.tab || c.at.set != set || c.at.pos < run.first ||
                c.at.pos > run.last)
                continue;
            // Forcing the exact length, by blanks or by cutting, keeps the replacement below from
            // leaving old characters behind or spilling into the next field.
            fields[c.at.pos] = values[i]->leftJustified(c.at.len, u' ', true);
        }
        // Positions count from 1 and string indexes from 0: the field at 120 with length 20
        // replaces indexes 119 to 138. The string was padded to the full extent first, so these
        // indexes exist even when a short one was loaded; 150 characters of set 9 become 193
        // before any field is written.
        for (const auto& [pos, text] : fields)
            out.replace(pos - 1, text.size(), text);
    }
    // mid gives an empty text when the loaded string ends at or before the extent, so nothing is
    // added then.
    if (extent->keepTail)
        out += loaded.mid(extent->end);
    return out;
}

bool holdsNoSecret(const QString& stored)
{
    // Blanks and zeros in any mix count as an unused field, and an empty text does too, since the
    // loop is not entered. One other character decides it: 00A0 gives false at the third.
    for (QChar ch : stored)
        if (ch != u' ' && ch != u'0')
            return false;
    return true;
}

} // namespace memberpos::settingsforms
