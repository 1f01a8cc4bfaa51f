/*
 * Builds the description of the settings form as a table, turns stored characters into control
 * values and back, and writes edited values into the settings strings. Small factory functions
 * make one control each, modifier functions wrap a control to add layout or buttons, and the
 * resulting list is built once and then shared read-only. The position of a control in that list
 * is also the index of its new text when the blocks are rebuilt, so the list order is a contract
 * with the caller. Saving goes block by block: the stored span is read, the fields of the owning
 * page are laid over it, and the span is written back. The numbering counters are a separate table
 * tied to the controls through the same mark positions.
 */
#include "settings/setmark_table.h"
#include "app/settings_positions.h"
#include "cash/settings_positions.h"
#include "counter/settings_positions.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "masters/settings_positions.h"
#include "members/settings_positions.h"
#include "points/settings_positions.h"
#include "reports/settings_positions.h"
#include "sale/settings_positions.h"
#include "settings/settings_positions.h"
#include "users/settings_positions.h"

#include "core/settings_strings.h"
#include "input/messages.h"
#include "platform/text/big5.h"

#include <algorithm>
#include <map>
#include <string>

namespace memberpos::settingsforms {

namespace m = core::marks;

namespace {

// The order fixes what is stored: 否 is option 1 and is saved as "0", 是 is option 2 and is saved as
// "1". Some groups in the table spell out 是 first and so store the opposite digits; swapping this
// list in for theirs would invert settings already saved.
QStringList noYes()
{
    return {QStringLiteral("否"), QStringLiteral("是")};
}

// The numbering rows that offer just these two modes share this list. The sale number row starts
// with the same two and adds further modes after them, which leaves digits "0" and "1" with the
// same meaning on both kinds of row.
QStringList serialTyped()
{
    return {QStringLiteral("流水號"), QStringLiteral("自定")};
}

// Makes a group of options whose stored form is a single digit taken from the list order. New
// options therefore belong at the end: inserting one in the middle shifts the digit of each option
// after it, and values already stored would select something else.
SettingControl option(int page, const char* name, const char* caption, core::MarkPos at,
                      QStringList options, bool hidden = false, const char* note = "")
{
    // The braces fill the members of SettingControl by position, so this list has to follow the
    // order in which the struct declares them. Object names are plain ASCII and go through
    // Latin-1, while captions and notes hold Chinese text and must be decoded as UTF-8 to stay
    // readable.
    return {page,
            QString::fromLatin1(name),
            QString::fromUtf8(caption),
            ControlKind::Option,
            at,
            std::move(options),
            hidden,
            GlobalSlot::None,
            QString::fromUtf8(note)};
}

// Besides plain text boxes, this is the base for check, port and store controls, which take its
// result and change the kind. A change to the defaults here reaches those three as well.
SettingControl textBox(int page, const char* name, const char* caption, core::MarkPos at,
                       bool hidden = false, const char* note = "")
{
    return {
        page,   QString::fromLatin1(name), QString::fromUtf8(caption), ControlKind::Text, at, {},
        hidden, GlobalSlot::None,          QString::fromUtf8(note)};
}

// The page and the note with the range are fixed, so a spin control made here can be placed only
// on the system page.
SettingControl spin(const char* name, const char* caption, core::MarkPos at)
{
    return {kSystemPage,
            QString::fromLatin1(name),
            QString::fromUtf8(caption),
            ControlKind::Spin,
            at,
            {},
            false,
            GlobalSlot::None,
            QStringLiteral("位(0..4)")};
}

// A global has no place in the settings strings: its mark position stays default and `slot` says
// what it edits. Rebuilding the blocks skips this kind by name, which is why the empty position
// does no harm there.
SettingControl global(const char* name, const char* caption, GlobalSlot slot, const char* note = "")
{
    return {kSystemPage,
            QString::fromLatin1(name),
            QString::fromUtf8(caption),
            ControlKind::Global,
            {},
            {},
            false,
            slot,
            QString::fromUtf8(note)};
}

// The caption given here serves as the text of the box itself unless the control is wrapped in
// titled(), which splits the two.
SettingControl check(int page, const char* name, const char* caption, core::MarkPos at,
                     bool hidden = false)
{
    SettingControl c = textBox(page, name, caption, at, hidden);
    c.kind = ControlKind::Check;
    return c;
}

// The caption is the same for each port list, so they are told apart by object name. That name is
// also what a printer or probe button refers to in its `port` member.
SettingControl port(int page, const char* name, core::MarkPos at)
{
    SettingControl c = textBox(page, name, "COM", at);
    c.kind = ControlKind::Port;
    return c;
}

// Describes a box bound to a column of the store record, not to a mark position, so the position
// is left default. `field` is the column and `width` its limit in Big5 bytes; for instance a width
// of 10 leaves room for five double-byte characters.
SettingControl store(const char* name, const char* caption, const char* field, int width)
{
    SettingControl c = textBox(kCounterPage, name, caption, {});
    c.kind = ControlKind::Store;
    c.field = QString::fromLatin1(field);
    c.width = width;
    return c;
}

// Modifiers of a control made above.
SettingControl joined(SettingControl c)
{
    // The parameter is a copy, so the flag is set on it and handed back. That lets the modifiers
    // nest in one expression, as in joined(with(textBox(...), ...)). The flag refers to whichever
    // control precedes this one in the list, so moving a joined control changes the row it lands
    // in.
    c.joinsRow = true;
    return c;
}

// The heading belongs to one control's row, so for a group it goes on the first control. If
// another control is inserted ahead of that one, the heading no longer opens the group.
SettingControl headed(const char* heading, SettingControl c)
{
    c.heading = QString::fromUtf8(heading);
    return c;
}

// Controls carrying the same grid name are rows of one grid. The first row can also be wrapped in
// headed(), as the label length rows do, to give the grid its title.
SettingControl inGrid(const char* grid, SettingControl c)
{
    c.grid = QString::fromLatin1(grid);
    return c;
}

// Separates the text of a check box from the caption of its row. With titled("找零", check(...)),
// the long "[07]" caption labels the row and the first box reads 找零, followed by the joined boxes
// with their own texts.
SettingControl titled(const char* text, SettingControl c)
{
    c.text = QString::fromUtf8(text);
    return c;
}

// Replaces the whole list of actions, so buttons that a control already has are lost; pass all of
// them in one call. The order given is the order in the list.
SettingControl with(SettingControl c, std::vector<ControlAction> actions)
{
    c.actions = std::move(actions);
    return c;
}

// `port` names the port list that choosing a printer clears. Printers without such a list, such as
// the label printer, leave it empty.
ControlAction printerButton(const char* name, const char* port = "")
{
    return {ActionKind::Printer, QString::fromLatin1(name), QString::fromLatin1(port)};
}

// The empty braces hold the place of `port`, because the members are filled by position and
// `layout` comes after it.
ControlAction layoutButton(const char* name, const char* layout)
{
    return {ActionKind::Layout, QString::fromLatin1(name), {}, QString::fromLatin1(layout)};
}

// This action also carries the message for a program that is not there, passed as a pointer to the
// shared message object and not as a copy of its text.
ControlAction programButton(const char* name, const char* program)
{
    return {ActionKind::Program,          QString::fromLatin1(name),         {}, {},
            QString::fromLatin1(program), &input::msg::startupProgramMissing};
}

// A receipt row: on, printer with its "...", port, copies, layout and program.
void receiptRow(std::vector<SettingControl>& c, int k, core::MarkPos on, core::MarkPos printer,
                core::MarkPos portAt, core::MarkPos copies, const char* layout)
{
    // Each object name of the row grows from this stem. For k = 2 they are receipt2_on,
    // receipt2_printer, receipt2_choose, receipt2_port and so on, and the printer button finds its
    // port list by that same spelling.
    const std::string n = "receipt" + std::to_string(k);
    // arg() replaces both occurrences of %1, so k = 3 gives "[03]是否列印收據3". The single zero in the
    // pattern suits one-digit row numbers. The text is a QString, which is why it is assigned
    // after the call instead of passed as the caption.
    const QString caption = QStringLiteral("[0%1]是否列印收據%1").arg(k);
    const QString printerCaption = QStringLiteral("收據列表機%1").arg(k);
    // The c_str() pointer comes from a temporary string that lives until the end of this
    // statement. The factory copies the characters into a QString before then, so the pointer must
    // not be kept in a variable.
    SettingControl onBox = check(kDevicesPage2, (n + "_on").c_str(), "", on);
    onBox.caption = caption;
    c.push_back(onBox);
    SettingControl box = textBox(kDevicesPage2, (n + "_printer").c_str(), "", printer);
    box.caption = printerCaption;
    box.joinsRow = true;
    box.actions = {printerButton((n + "_choose").c_str(), (n + "_port").c_str())};
    c.push_back(box);
    c.push_back(joined(port(kDevicesPage2, (n + "_port").c_str(), portAt)));
    c.push_back(joined(textBox(kDevicesPage2, (n + "_copies").c_str(), "份數", copies)));
    // back() is the copies box pushed just above, so the layout and program buttons end the row
    // after it. A control pushed in between would receive the buttons instead. The program name
    // carries the row number too, as in rptset2 for the second row.
    c.back().actions = {
        layoutButton((n + "_layout").c_str(), layout),
        programButton((n + "_program").c_str(), ("rptset" + std::to_string(k)).c_str())};
}

// Assembles the list in three steps: the literal table for the first five pages, the links between
// controls set by name, then the rows of the last page added by code. Pages follow one another,
// and within a page the order is the layout order.
std::vector<SettingControl> makeControls()
{
    // Joined controls depend on their neighbour, and callers pass values by index, so moving an
    // entry changes both the layout and the index of what follows. Hidden entries are still full
    // controls: they take an index and their values are written when blocks are rebuilt, so the
    // value list must cover them too.
    std::vector<SettingControl> c{
        // 系統設定
        option(kSystemPage, "date_type", "[01]日期型態", m::date_type,
               {"台灣年", "月日年", "年月日", "日月年"}),
        option(kSystemPage, "rights_check", "[02]密碼檢查", m::rights_check,
               {"不使用", "啟動密碼"}),
        option(
            kSystemPage, "screen_mode", "[02]系統操作解析度", m::screen_mode,
            {"自動判斷", "1366x768(圖片大小:331*793)", "1280x800(圖片大小:245*793)", "1024x768"}),
        global("temp_path", "[03]暫存目錄", GlobalSlot::TempPath),
        spin("qty_decimals", "[04]數量小數", m::qty_decimals),
        spin("price_decimals", "[05]單價小數", m::price_decimals),
        spin("amount_decimals", "[06]總價小數", m::amount_decimals),
        option(kSystemPage, "oplog_on", "[07]異動記錄", m::oplog_on, {"不使用", "啟動記錄"}),
        global("backup_disk", "[08]備份磁碟", GlobalSlot::BackupDisk, "[例如 C ]"),
        global("backup_dir", "備份目錄", GlobalSlot::BackupDir, "[例如 KV_BACK ]"),
        textBox(kSystemPage, "redeem_points", "[09]前檯作業點數折扣方式  點數", m::redeem_points),
        textBox(kSystemPage, "redeem_amount", "可扣抵金額", m::redeem_amount, false, "元"),
        option(kSystemPage, "picture_zoom", "[10]圖片放大檢視採", m::picture_zoom,
               {"等比例", "不等比例填充"}),
        option(kSystemPage, "card_change_member", "[11]前檯會員代號若一卡多用時,是否可更換會員",
               m::card_change_member, noYes()),
        option(kSystemPage, "expired_member_check", "[12]前檯輸入會員過期時是否提示",
               m::expired_member_check, {"不提示", "提醒", "限制"}),
        option(kSystemPage, "new_ctm_opens_card", "[14]會員新增時是否同時開卡及發卡",
               m::new_ctm_opens_card, noYes()),
        option(kSystemPage, "point_calc_mode", "[16]點數及紅利點數計算模式", m::point_calc_mode,
               {"自行輸入", "依公式自動計算", "依貨品點數自動計算"}, true),
        option(kSystemPage, "point_short_check", "[17]前檯點數依貨品計算不足是否提示",
               m::point_short_check, {"不提示", "限制出貨", "提示警示訊息"}),
        option(kSystemPage, "receipt_merge_same", "[18]前台結帳列印時，同商品名稱",
               m::receipt_merge_same, {"加總", "不加總"}),
        option(kSystemPage, "card_issue_fill_ctm", "[19]發卡作業是否回填客戶檔卡號",
               m::card_issue_fill_ctm, {"是", "否"}),
        option(kSystemPage, "windowed", "[20]系統是否視窗化", m::windowed, noYes()),
        option(kSystemPage, "point_balance_by", "[21]點數餘額計算採", m::point_balance_by,
               {"卡號", "貨品"}, false, "計算"),
        option(kSystemPage, "repeat_buy_warn", "[22]貨品重複購買是否提示", m::repeat_buy_warn,
               noYes()),
        textBox(kSystemPage, "counter_picture", "圖片路徑", m::counter_picture, false,
                "(長度50個字元)"),
        option(kSystemPage, "backup_on_exit", "結束系統時是否詢問備份", m::backup_on_exit, noYes()),
        option(kSystemPage, "ctm_edit_updates_card", "修改會員時，是否同時更新開卡有效日",
               m::ctm_edit_updates_card, noYes()),

        // 單號設定: the mode and start character of each row (the current numbers are
        // bound to the counter tables, see numberingCounters)
        option(kNumberingPage, "ctm_no_mode", "[01]客戶代號", m::ctm_no_mode, serialTyped()),
        textBox(kNumberingPage, "ctm_no_prefix", "[01]客戶代號", m::ctm_no_prefix),
        option(kNumberingPage, "sale_no_mode", "[02]消費單號", m::sale_no_mode,
               {"流水號", "自定", "年月日", "年月"}),
        textBox(kNumberingPage, "sale_no_prefix", "[02]消費單號", m::sale_no_prefix),
        option(kNumberingPage, "invoice_serial_mode", "[03]發票設定序號", m::invoice_serial_mode,
               {"流水號", "自行輸入"}),
        textBox(kNumberingPage, "invoice_serial_prefix", "[03]發票設定序號",
                m::invoice_serial_prefix),
        option(kNumberingPage, "chgpoint_no_mode", "[04]點數異動單號", m::chgpoint_no_mode,
               serialTyped()),
        textBox(kNumberingPage, "chgpoint_no_prefix", "[04]點數異動單號", m::chgpoint_no_prefix),
        option(kNumberingPage, "sup_no_mode", "[02]廠商代號", m::sup_no_mode, serialTyped(), true),
        textBox(kNumberingPage, "sup_no_prefix", "[02]廠商代號", m::sup_no_prefix, true),
        option(kNumberingPage, "mispoint_no_mode", "[04]點數消費單號", m::mispoint_no_mode,
               serialTyped(), true),
        textBox(kNumberingPage, "mispoint_no_prefix", "[04]點數消費單號", m::mispoint_no_prefix,
                true),
        option(kNumberingPage, "tpoint_no_mode", "[05]點數移轉單號", m::tpoint_no_mode,
               serialTyped(), true),
        textBox(kNumberingPage, "tpoint_no_prefix", "[05]點數移轉單號", m::tpoint_no_prefix, true),

        // 列印設定
        option(kPrintingPage, "barcode_content", "[01]條碼列印採", m::barcode_content,
               {"會員代號", "識別卡號"}),
        option(kPrintingPage, "label_prog_source", "[02]條碼列印程序檔", m::label_prog_source,
               {"系統預設", "外部修改"}),
        option(kPrintingPage, "label_driver", "[03]服務程式採", m::label_driver,
               {"條碼字型", "LabelView", "Sato(cx400)", "Argox(os-214)", "Godex(ez1000)", "CSV",
                "TSC(TTP)", "Brother QL500"},
               false,
               "(服務程式因原廠提版本(型號)不同,產生不同列印結果,非本公司軟體問題,須洽原廠)"),
        headed("[04]條碼內容輸出長度設定",
               inGrid("label_lengths",
                      textBox(kPrintingPage, "label_barcode_len", "條碼編號", m::label_barcode_len,
                              false, "最長可設25個字元,至少5個字元"))),
        inGrid("label_lengths", textBox(kPrintingPage, "label_name_len", "會員名稱",
                                        m::label_name_len, false, "最長可設40個字元,至少10個字元")),
        inGrid("label_lengths", textBox(kPrintingPage, "label_code_len", "會員代號或卡號",
                                        m::label_code_len, false, "最長可設40個字元,至少10個字元")),
        textBox(kPrintingPage, "barcode_printer", "[05]條碼列印機安裝名稱", m::barcode_printer,
                false, "(適用:Godex/Tsc)"),
        option(kPrintingPage, "ctm_barcode_export", "[06]會員資料是否匯出條碼",
               m::ctm_barcode_export, noYes()),
        option(kPrintingPage, "ctm_barcode_export_by", "[07]會員條碼匯出採",
               m::ctm_barcode_export_by, {"會員代號", "識別卡號"}),
        textBox(kPrintingPage, "ctm_barcode_export_path", "[08]會員條碼匯出路徑",
                m::ctm_barcode_export_path),

        // 前檯設定
        textBox(kCounterPage, "custom_tax_flag", "稅率調整", m::custom_tax_flag),
        option(kCounterPage, "tax_type", "稅　　別", m::tax_type, {"外加", "內含", "免稅"}),
        joined(textBox(kCounterPage, "tax_rate", "稅率", m::tax_rate, false, "％")),
        textBox(kCounterPage, "tender_other1_name", "[01]前檯結帳其它名稱(一)",
                m::tender_other1_name),
        joined(textBox(kCounterPage, "tender_other2_name", "(二)", m::tender_other2_name)),
        joined(textBox(kCounterPage, "tender_other3_name", "(三)", m::tender_other3_name)),
        option(kCounterPage, "counter_auth_mode", "[02]前檯操作時需驗證密碼時採",
               m::counter_auth_mode, {"帳號", "帳號+密碼"}),
        textBox(kCounterPage, "discount_goodno", "[03]折扣代碼", m::discount_goodno, false,
                "(貨品建立)"),
        option(kCounterPage, "invoice_default", "[04]結帳發票預設", m::invoice_default,
               {"列印", "不列印"}),
        option(kCounterPage, "no_invoice_tax", ",前台不列發票預設稅別", m::no_invoice_tax,
               {"依參數", "零稅"}),
        headed("[05]數字鍵盤自訂按鍵設定",
               textBox(kCounterPage, "keypad_add1", "(一)", m::keypad_add1)),
        joined(textBox(kCounterPage, "keypad_add2", "(二)", m::keypad_add2)),
        joined(textBox(kCounterPage, "keypad_add3", "(三)", m::keypad_add3)),
        textBox(kCounterPage, "keypad_add4", "(四)", m::keypad_add4),
        joined(textBox(kCounterPage, "keypad_add5", "(五)", m::keypad_add5)),
        joined(textBox(kCounterPage, "keypad_add6", "(六)", m::keypad_add6)),
        textBox(kCounterPage, "catalog_font_size", "[06]前台商品目錄按鈕字型大小",
                m::catalog_font_size),
        titled("找零", check(kCounterPage, "remark_change", "[07]前台結帳時是否開啟備註說明",
                             m::remark_change)),
        joined(check(kCounterPage, "remark_voucher", "禮券", m::remark_voucher)),
        joined(check(kCounterPage, "ask_card_id", "刷卡", m::ask_card_id)),
        titled("其他1", check(kCounterPage, "remark_other1", "", m::remark_other1)),
        joined(check(kCounterPage, "remark_other2", "其他2", m::remark_other2)),
        joined(check(kCounterPage, "remark_other3", "其他3", m::remark_other3)),
        textBox(kCounterPage, "cloud_timeout_on", "[08]雲端連線逾時等待連線自訂秒數啟動",
                m::cloud_timeout_on, false, "[!表啟動],自訂秒數"),
        joined(textBox(kCounterPage, "cloud_timeout_secs", "", m::cloud_timeout_secs, false,
                       "(0~600)")),
        option(kCounterPage, "zero_sale_invoice", "[09]前檯結帳金額為零時,發票是否列印",
               m::zero_sale_invoice, {"是", "否"}),
        option(kCounterPage, "price_adjust_mode", "[10]前檯調整單價模式採", m::price_adjust_mode,
               {"預設", "單價加點數"}),
        textBox(kCounterPage, "base_currency", "[11]系統母幣別", m::base_currency),
        option(kCounterPage, "checkout_remark", "[12]前檯顯示客戶類別", m::checkout_remark,
               noYes()),
        option(kCounterPage, "cost_method", "[13]前台銷售成本採", m::cost_method,
               {"移動加權平均", "標準成本"}),
        option(kCounterPage, "manual_invoice_no", "[14]前台是否手動輸入發票", m::manual_invoice_no,
               noYes()),
        option(kCounterPage, "login_business_date", "[15]前台登入營業日期", m::login_business_date,
               {"預設", "自訂"}),
        option(kCounterPage, "course_class_check", "[16]明細有扣點商品是否檢查課程類別",
               m::course_class_check, {"否", "提示", "提示不可存"}),
        headed("門市資料設定", store("titleno", "門市編號", "titleno", 10)),
        store("titlename", "門市名稱", "titlename", 60),
        with(store("addresss", "門市地址", "addresss", 60),
             {{ActionKind::Address, QStringLiteral("address_builder")}}),
        store("tel1", "門市電話", "tel1", 20),
        store("idno", "統一編號", "idno", 14),
        textBox(kCounterPage, "invoice_serial", "目前單號", m::invoice_serial),

        // 周邊設定1
        headed("[01]是否連接發票機",
               check(kDevicesPage1, "inv2_printer_on", "二聯發票機連接埠", m::inv2_printer_on)),
        joined(port(kDevicesPage1, "inv2_port", m::inv2_port)),
        option(kDevicesPage1, "inv2_model", "機型", m::inv2_model, {"RPU420", "WP520/560"}),
        check(kDevicesPage1, "inv3_printer_on", "三聯發票機", m::inv3_printer_on),
        joined(with(textBox(kDevicesPage1, "inv3_printer", "", m::inv3_printer),
                    {printerButton("inv3_choose"),
                     {ActionKind::InvoiceLayout,
                      QStringLiteral("inv3_layout"),
                      {},
                      QStringLiteral("rprecps"),
                      QStringLiteral("udf_recppr3"),
                      &input::msg::exportProgramMissing,
                      m::inv3_connect}})),
        option(kDevicesPage1, "inv3_connect", "連接方式", m::inv3_connect, {"LPT", "COM"}, false,
               "(連接方式走COM時，筆數最大為15筆)"),
        textBox(kDevicesPage1, "inv_lines_per_page", "每頁筆數", m::inv_lines_per_page),
        option(kDevicesPage1, "inv2_tax_shown", "二聯內含時,是否可選擇列出稅金(採三聯發票機)",
               m::inv2_tax_shown, noYes()),
        check(kDevicesPage1, "inv_store_info", "發票是否列印門市資訊", m::inv_store_info),
        option(kDevicesPage1, "inv2_probe_at_checkout", "前台結帳偵測發票機有無開機",
               m::inv2_probe_at_checkout, noYes()),
        with(textBox(kDevicesPage1, "inv2_probe_code", "發票機偵測檢查機碼", m::inv2_probe_code),
             {{ActionKind::Probe, QStringLiteral("inv2_probe"), QStringLiteral("inv2_port")}}),
        check(kDevicesPage1, "inv_hidden_check", "", m::inv_hidden_check, true),
        textBox(kDevicesPage1, "inv_hidden_text1", "", m::inv_hidden_text1, true),
        textBox(kDevicesPage1, "inv_hidden_text2", "", m::inv_hidden_text2, true),
        textBox(kDevicesPage1, "inv_hidden_text3", "", m::inv_hidden_text3, true),
        option(kDevicesPage1, "inv_hidden_option", "", m::inv_hidden_option, noYes(), true),
        headed("[02]是否連接錢櫃", check(kDevicesPage1, "drawer_on", "錢櫃連接埠", m::drawer_on)),
        joined(port(kDevicesPage1, "drawer_port", m::drawer_port)),
        check(kDevicesPage1, "drawer_via_printer", "錢櫃連接結帳USB列表機介面",
              m::drawer_via_printer),
        check(kDevicesPage1, "drawer_on_receipt", "結帳列收據是否開錢櫃", m::drawer_on_receipt),
        headed("[04]是否連接客顯",
               check(kDevicesPage1, "cust_display_on", "客顯連接埠", m::cust_display_on)),
        joined(port(kDevicesPage1, "cust_display_port", m::cust_display_port)),
        option(kDevicesPage1, "cust_display_model", "", m::cust_display_model,
               {"WD-304", "WD-2030"}),
        textBox(kDevicesPage1, "cust_display_welcome", "客顯歡迎文字", m::cust_display_welcome,
                false, "(限30個字元)"),
    };
    // Ticking one invoice printer clears the other; the display model enables its welcome.
    for (SettingControl& x : c) {
        // The two links are set in both directions, so ticking either printer names the other as
        // the one to clear. They refer to object names, and a renamed control has to be changed
        // here as well as in the table.
        if (x.name == u"inv2_printer_on")
            x.clears = QStringLiteral("inv3_printer_on");
        if (x.name == u"inv3_printer_on")
            x.clears = QStringLiteral("inv2_printer_on");
        if (x.name == u"cust_display_model")
            x.enables = QStringLiteral("cust_display_welcome");
        // Matched against the whole text, the pattern accepts an empty box, "5", "5." and "12.5",
        // but not "12.55". Blanks count as digits because stored values are padded with them.
        if (x.name == u"tax_rate")
            x.inputMask = QStringLiteral("[0-9 ]{0,2}\\.?[0-9 ]?");
    }

    // 周邊設定2
    receiptRow(c, 1, m::receipt1_on, m::receipt1_printer, m::receipt1_port, m::receipt1_copies,
               "rpoutfmtg");
    receiptRow(c, 2, m::receipt2_on, m::receipt2_printer, m::receipt2_port, m::receipt2_copies,
               "rpoutfmtg2");
    receiptRow(c, 3, m::receipt3_on, m::receipt3_printer, m::receipt3_port, m::receipt3_copies,
               "rpoutfmtg3");
    receiptRow(c, 4, m::receipt4_on, m::receipt4_printer, m::receipt4_port, m::receipt4_copies,
               "rpoutfmtg4");
    // The label row repeats the shape of a receipt row without port, copies or program, so it is
    // written out here instead of going through receiptRow.
    c.push_back(check(kDevicesPage2, "label_print_on", "[05]是否列印標籤", m::label_print_on));
    SettingControl label = textBox(kDevicesPage2, "label_printer", "標籤列表機", m::label_printer);
    // Set directly on the variable, with the same effect as joined(): the printer box shares the
    // row of the check box pushed before it.
    label.joinsRow = true;
    label.actions = {printerButton("label_choose"), layoutButton("label_layout", "rpoutfmtlb")};
    c.push_back(label);
    c.push_back(check(kDevicesPage2, "voucher_user_layout", "[06]收支單使用自訂格式",
                      m::voucher_user_layout));
    return c;
}

// Both ends are inclusive, so {'M', 333, 338, ...} spans six characters. Ranges of the same set do
// not overlap, which means the order of saving does not matter and one page cannot overwrite what
// another has just written. A page may own several blocks. A new control is saved only if its
// start position falls in a block that names its own page; otherwise add or split a block.
constexpr SettingsBlock kBlocks[] = {
    {'M', 31, 31, kSystemPage},      {'M', 40, 40, kSystemPage},      {'M', 104, 104, kSystemPage},
    {'M', 250, 253, kSystemPage},    {'M', 299, 302, kNumberingPage}, {'M', 303, 304, kSystemPage},
    {'M', 305, 310, kNumberingPage}, {'M', 311, 332, kSystemPage},    {'M', 333, 338, kCounterPage},
    {'M', 339, 344, kSystemPage},    {'M', 345, 348, kCounterPage},   {'M', 349, 349, kSystemPage},
    {'2', 201, 204, kNumberingPage}, {'2', 205, 299, kCounterPage},   {'3', 27, 34, kPrintingPage},
    {'3', 39, 89, kPrintingPage},    {'3', 90, 98, kCounterPage},     {'3', 99, 150, kPrintingPage},
    {'3', 151, 202, kSystemPage},    {'3', 203, 203, kCounterPage},   {'4', 1, 100, kDevicesPage1},
    {'4', 101, 321, kDevicesPage2},  {'4', 322, 322, kDevicesPage2},
};

} // namespace

// Entry 0 belongs to page 1, since the page constants count from 1. A new page needs its caption
// at the matching place.
QStringList setmarkPageCaptions()
{
    return {QStringLiteral("系統設定"), QStringLiteral("單號設定"),  QStringLiteral("列印設定"),
            QStringLiteral("前檯設定"), QStringLiteral("周邊設定1"), QStringLiteral("周邊設定2")};
}

const std::vector<SettingControl>& setmarkControls()
{
    // Built on the first call and kept for the life of the program. Later calls return the same
    // vector, so references to it and indexes into it stay valid.
    static const std::vector<SettingControl> controls = makeControls();
    return controls;
}

// The span looks into a constant array with static storage, so it can be kept without copying.
std::span<const SettingsBlock> setmarkBlocks()
{
    return kBlocks;
}

bool pageBuilt(int page)
{
    const auto& c = setmarkControls();
    // Stops at the first control found on the page. A hidden control counts as well, so a page
    // holding nothing but hidden ones would still be saved.
    return std::any_of(c.begin(), c.end(),
                       [page](const SettingControl& s) { return s.page == page; });
}

// Each entry pairs a counter column with the mode and prefix positions of its row. These are the
// same marks that the option group and text box of that row use in the control table, and the
// hidden flag agrees with theirs; keep both tables in step when a row is added or hidden.
const std::vector<CounterBox>& numberingCounters()
{
    static const std::vector<CounterBox> boxes{
        {QStringLiteral("ctmseqno"), QStringLiteral("seqno"), QStringLiteral("ctmseqno"),
         m::ctm_no_mode, m::ctm_no_prefix},
        {QStringLiteral("outseqno"), QStringLiteral("seqno"), QStringLiteral("outseqno"),
         m::sale_no_mode, m::sale_no_prefix},
        {QStringLiteral("recpseqno"), QStringLiteral("seqno"), QStringLiteral("recpseqno"),
         m::invoice_serial_mode, m::invoice_serial_prefix},
        {QStringLiteral("chgpseqno"), QStringLiteral("mpseqno"), QStringLiteral("chgpseqno"),
         m::chgpoint_no_mode, m::chgpoint_no_prefix},
        {QStringLiteral("supseqno"), QStringLiteral("seqno"), QStringLiteral("supseqno"),
         m::sup_no_mode, m::sup_no_prefix, true},
        {QStringLiteral("mispointseqno"), QStringLiteral("mpseqno"),
         QStringLiteral("mispointseqno"), m::mispoint_no_mode, m::mispoint_no_prefix, true},
        {QStringLiteral("tpointseqno"), QStringLiteral("mpseqno"), QStringLiteral("tpointseqno"),
         m::tpoint_no_mode, m::tpoint_no_prefix, true},
    };
    return boxes;
}

// Looks the caption up in the control table, so it is written there and not repeated with the
// counters. An empty string comes back when no option group sits at that position.
QString numberingCaption(core::MarkPos mode)
{
    // Set and position are compared, the length is not. Requiring the Option kind means a prefix
    // position finds nothing, even though its text box has the same caption.
    for (const SettingControl& c : setmarkControls())
        if (c.kind == ControlKind::Option && c.at.set == mode.set && c.at.pos == mode.pos)
            return c.caption;
    return {};
}

// --- conventions ---------------------------------------------------------------------

int optionFromStored(const QString& stored)
{
    // An empty string is treated as a blank, because at(0) may not be called on it.
    const QChar ch = stored.isEmpty() ? QChar(u' ') : stored.at(0);
    // Digits give 1 to 10: "0" is option 1 and "2" is option 3. The number of options in the group
    // is not known here, so the result can exceed it and the caller has to cope with that.
    return (ch >= u'0' && ch <= u'9') ? ch.unicode() - u'0' + 1 : 1;
}

// The inverse of optionFromStored for digits: option 3 becomes "2" and option 10 becomes "9". A
// blank does not survive the round trip, since it loads as option 1 and is saved as "0".
QString optionToStored(int value, const QString& loaded)
{
    // Ten options are the most that one digit can hold. Outside that range the loaded character is
    // kept, and an empty `loaded` becomes one blank, so the result is one character in either
    // case.
    if (value < 1 || value > 10)
        return loaded.left(1).leftJustified(1, u' ');
    return QString(QChar(u'0' + value - 1));
}

bool checkFromStored(const QString& stored)
{
    // Just a leading "1" counts as ticked; an empty string, a blank or another character gives
    // false. left(1) accepts an empty string, so no separate test is needed.
    return stored.left(1) == u"1";
}

QString checkToStored(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

// Here the digit is the value itself, without the shift by one that options use: "2" is 2
// decimals. An empty, blank or non-digit setting gives 0.
int spinFromStored(const QString& stored)
{
    const QChar ch = stored.isEmpty() ? QChar(u' ') : stored.at(0);
    return (ch >= u'0' && ch <= u'9') ? ch.unicode() - u'0' : 0;
}

QString spinToStored(int value)
{
    // Clamping keeps the result to a single digit whatever is passed: -1 becomes "0" and 12
    // becomes "9". Without it the addition would run past the digits into other characters.
    return QString(QChar(u'0' + std::clamp(value, 0, 9)));
}

QString cutToBig5(const QString& text, int width)
{
    // A negative width is raised to 0 before the conversion to an unsigned size, where it would
    // otherwise turn into a huge limit and cut nothing. The text travels as UTF-8 in both
    // directions.
    return QString::fromStdString(
        text::big5Cut(text.toStdString(), std::size_t(std::max(width, 0))));
}

// The cut counts bytes and the padding counts characters. With width 5, "中文字" needs six Big5
// bytes, so "中文" remains and three blanks bring it to five characters. Trimming comes first so
// that leading blanks do not use up the width.
QString textToStored(const QString& typed, int width)
{
    return cutToBig5(typed.trimmed(), width).leftJustified(width, u' ', true);
}

int portFromStored(const QString& stored)
{
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    // Blank or non-numeric text fails the conversion and gives 0, as do numbers outside the range:
    // " 3" is 3, "13" is 0.
    return ok && n >= 1 && n <= 12 ? n : 0;
}

QString portToStored(int port)
{
    // The result fills both positions: 3 becomes " 3", 12 stays "12", and anything out of range is
    // saved as " 0", which loads as no port again.
    return QString::number(port >= 1 && port <= 12 ? port : 0).rightJustified(2, u' ');
}

// `values` must already hold stored text, as the converters above produce it, because nothing but
// padding and cutting happens to it here. Each block is read, changed and written in turn.
void rebuildBlocks(const std::vector<QString>& values)
{
    const auto& controls = setmarkControls();
    for (const SettingsBlock& b : setmarkBlocks()) {
        if (!pageBuilt(b.page))
            continue;
        std::map<int, QString> fields; // by position
        // Stopping at the shorter of the two lists means controls without a value are left out and
        // their positions keep the stored text.
        for (std::size_t i = 0; i < controls.size() && i < values.size(); ++i) {
            const SettingControl& c = controls[i];
            // A control counts for a block when its page, its set and its start position all
            // match. Where the field ends is not tested here, so the block has to be wide enough
            // for the whole field.
            if (c.kind == ControlKind::Global || c.page != b.page || c.at.set != b.set ||
                c.at.pos < b.first || c.at.pos > b.last)
                continue;
            // Padding or cutting to the length of the mark gives each field its exact size: a
            // length of 3 turns "AB" into "AB ". If two controls share a start position, the later
            // one in the table wins.
            fields[c.at.pos] = values[i].leftJustified(c.at.len, u' ', true);
        }
        // The block's fields joined in position order; a position no control holds
        // keeps what it held.
        QString block = core::getnmark(QChar(b.set), b.first, b.last - b.first + 1)
                            .leftJustified(b.last - b.first + 1, u' ', true);
        // Offsets count from the start of the block, so position 335 in a block starting at 333 is
        // offset 2. The text replaces as many characters as it has, which keeps the fields after
        // it in place.
        for (const auto& [pos, text] : fields)
            block.replace(pos - b.first, text.size(), text);
        // Cutting to the block length stops a field that reaches past the end from making the
        // written text longer than the span and spilling into the next block.
        core::setmark(QChar(b.set), b.first, block.left(b.last - b.first + 1));
    }
}

} // namespace memberpos::settingsforms
