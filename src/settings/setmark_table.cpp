#include "settings/setmark_table.h"

#include "core/settings_strings.h"
#include "platform/text/big5.h"

#include <algorithm>
#include <map>

namespace memberpos::settings {

namespace m = core::marks;

namespace {

QStringList noYes()
{
    return {QStringLiteral("否"), QStringLiteral("是")};
}

QStringList serialTyped()
{
    return {QStringLiteral("流水號"), QStringLiteral("自定")};
}

SettingControl option(int page, const char* name, const char* caption, core::MarkPos at,
                      QStringList options, bool hidden = false, const char* note = "")
{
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

SettingControl textBox(int page, const char* name, const char* caption, core::MarkPos at,
                       bool hidden = false, const char* note = "")
{
    return {
        page,   QString::fromLatin1(name), QString::fromUtf8(caption), ControlKind::Text, at, {},
        hidden, GlobalSlot::None,          QString::fromUtf8(note)};
}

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

std::vector<SettingControl> makeControls()
{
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
        textBox(kPrintingPage, "label_barcode_len", "條碼編號", m::label_barcode_len, false,
                "最長可設25個字元,至少5個字元"),
        textBox(kPrintingPage, "label_name_len", "會員名稱", m::label_name_len, false,
                "最長可設40個字元,至少10個字元"),
        textBox(kPrintingPage, "label_code_len", "會員代號或卡號", m::label_code_len, false,
                "最長可設40個字元,至少10個字元"),
        textBox(kPrintingPage, "barcode_printer", "[05]條碼列印機安裝名稱", m::barcode_printer,
                false, "(適用:Godex/Tsc)"),
        option(kPrintingPage, "ctm_barcode_export", "[06]會員資料是否匯出條碼",
               m::ctm_barcode_export, noYes()),
        option(kPrintingPage, "ctm_barcode_export_by", "[07]會員條碼匯出採",
               m::ctm_barcode_export_by, {"會員代號", "識別卡號"}),
        textBox(kPrintingPage, "ctm_barcode_export_path", "[08]會員條碼匯出路徑",
                m::ctm_barcode_export_path),
    };
    return c;
}

constexpr SettingsBlock kBlocks[] = {
    {'M', 31, 31, kSystemPage},      {'M', 40, 40, kSystemPage},      {'M', 104, 104, kSystemPage},
    {'M', 250, 253, kSystemPage},    {'M', 299, 302, kNumberingPage}, {'M', 303, 304, kSystemPage},
    {'M', 305, 310, kNumberingPage}, {'M', 311, 332, kSystemPage},    {'M', 333, 338, kCounterPage},
    {'M', 339, 344, kSystemPage},    {'M', 345, 348, kCounterPage},   {'M', 349, 349, kSystemPage},
    {'2', 201, 204, kNumberingPage}, {'2', 205, 299, kCounterPage},   {'3', 27, 34, kPrintingPage},
    {'3', 39, 89, kPrintingPage},    {'3', 90, 98, kCounterPage},     {'3', 99, 150, kPrintingPage},
    {'3', 151, 202, kSystemPage},    {'3', 203, 203, kCounterPage},   {'4', 1, 100, kDevicesPage1},
    {'4', 101, 321, kDevicesPage2},
};

} // namespace

QStringList setmarkPageCaptions()
{
    return {QStringLiteral("系統設定"), QStringLiteral("單號設定"),  QStringLiteral("列印設定"),
            QStringLiteral("前檯設定"), QStringLiteral("周邊設定1"), QStringLiteral("周邊設定2")};
}

const std::vector<SettingControl>& setmarkControls()
{
    static const std::vector<SettingControl> controls = makeControls();
    return controls;
}

std::span<const SettingsBlock> setmarkBlocks()
{
    return kBlocks;
}

bool pageBuilt(int page)
{
    const auto& c = setmarkControls();
    return std::any_of(c.begin(), c.end(),
                       [page](const SettingControl& s) { return s.page == page; });
}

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

QString numberingCaption(core::MarkPos mode)
{
    for (const SettingControl& c : setmarkControls())
        if (c.kind == ControlKind::Option && c.at.set == mode.set && c.at.pos == mode.pos)
            return c.caption;
    return {};
}

// --- conventions ---------------------------------------------------------------------

int optionFromStored(const QString& stored)
{
    const QChar ch = stored.isEmpty() ? QChar(u' ') : stored.at(0);
    return (ch >= u'0' && ch <= u'9') ? ch.unicode() - u'0' + 1 : 1;
}

QString optionToStored(int value, const QString& loaded)
{
    if (value < 1 || value > 10)
        return loaded.left(1).leftJustified(1, u' ');
    return QString(QChar(u'0' + value - 1));
}

bool checkFromStored(const QString& stored)
{
    return stored.left(1) == u"1";
}

QString checkToStored(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

int spinFromStored(const QString& stored)
{
    const QChar ch = stored.isEmpty() ? QChar(u' ') : stored.at(0);
    return (ch >= u'0' && ch <= u'9') ? ch.unicode() - u'0' : 0;
}

QString spinToStored(int value)
{
    return QString(QChar(u'0' + std::clamp(value, 0, 9)));
}

QString cutToBig5(const QString& text, int width)
{
    return QString::fromStdString(
        text::big5Cut(text.toStdString(), std::size_t(std::max(width, 0))));
}

QString textToStored(const QString& typed, int width)
{
    return cutToBig5(typed.trimmed(), width).leftJustified(width, u' ', true);
}

int portFromStored(const QString& stored)
{
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 12 ? n : 0;
}

QString portToStored(int port)
{
    return QString::number(port >= 1 && port <= 12 ? port : 0).rightJustified(2, u' ');
}

void rebuildBlocks(const std::vector<QString>& values)
{
    const auto& controls = setmarkControls();
    for (const SettingsBlock& b : setmarkBlocks()) {
        if (!pageBuilt(b.page))
            continue;
        std::map<int, QString> fields; // by position
        for (std::size_t i = 0; i < controls.size() && i < values.size(); ++i) {
            const SettingControl& c = controls[i];
            if (c.kind == ControlKind::Global || c.page != b.page || c.at.set != b.set ||
                c.at.pos < b.first || c.at.pos > b.last)
                continue;
            fields[c.at.pos] = values[i].leftJustified(c.at.len, u' ', true);
        }
        // The block's fields joined in position order; a position no control holds
        // keeps what it held.
        QString block = core::getnmark(QChar(b.set), b.first, b.last - b.first + 1)
                            .leftJustified(b.last - b.first + 1, u' ', true);
        for (const auto& [pos, text] : fields)
            block.replace(pos - b.first, text.size(), text);
        core::setmark(QChar(b.set), b.first, block.left(b.last - b.first + 1));
    }
}

} // namespace memberpos::settings
