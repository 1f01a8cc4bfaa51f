// The item button's touch: the dish, its size and tastes or its set-meal parts, the order
// line and its parts, the member's discount, the promotions, the boxes and the displays.
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "ordering/buttons.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/order_display.h"
#include "ordering/order_screen.h"
#include "ordering/order_values.h"
#include "ordering/ordering_marks.h"
#include "ordering/picker_context.h"
#include "ordering/promotions.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/device/kvmscom.h"
#include "platform/device/secondscreen.h"
#include "tiles/getitemg_vars.h"

#include <QLabel>

namespace memberpos::ordering {

using text::Decimal;

namespace {

// The set meal's parts of one touch: a work table with the columns of the order's lines,
// made under a new temporary name, opened for this touch alone and erased on every way out
// of it.
class PartsTable {
public:
    PartsTable(db::Session& session, const db::View& lines) : set_(session), lines_(lines) {}
    ~PartsTable()
    {
        if (!table_)
            return;
        try {
            set_.close(alias_);
            db::dropTempTable(set_.connection(), alias_);
        } catch (...) { // NOLINT(bugprone-empty-catch): the touch's own outcome counts
        }
        core::erasetemp(QString::fromStdString(path_));
    }
    PartsTable(const PartsTable&) = delete;
    PartsTable& operator=(const PartsTable&) = delete;

private:
    // Made at the first part: an item without parts needs none.
    void make()
    {
        const db::View& lines = lines_;
        path_ = core::tempfile(QStringLiteral("F")).toStdString();
        alias_ = db::aliasOf(path_);
        std::vector<std::string> defs;
        for (int i = 0; i < lines.fieldCount(); ++i) {
            const db::FieldDef& f = lines.field(i);
            std::string type;
            switch (f.type) {
            case db::FieldType::Char:
                type = "C(" + std::to_string(f.width) + ")";
                break;
            case db::FieldType::Numeric:
                type = "N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
                break;
            case db::FieldType::Integer:
            case db::FieldType::Logical:
                type = "INT";
                break;
            case db::FieldType::Date:
                type = "D(8)";
                break;
            default:
                type = "M";
            }
            defs.push_back(f.name + " " + type);
        }
        db::createdbf(set_, path_, defs);
        set_.close(alias_);
        if (!db::openonly(set_, path_))
            throw db::DbError(db::DbError::Kind::Busy, "work table " + alias_);
        table_ = set_.find(alias_);
    }

public:
    // A new part, at the end. Its place is kept in the order number `tradeno`, which the
    // sale's own line takes from the order instead: a store may give a row that changed
    // another place in its record order.
    db::OpenTable& append()
    {
        if (!table_)
            make();
        table_->appendBlank();
        table_->replace({{"tradeno", db::Value{std::to_string(++count_)}}});
        return *table_;
    }
    // Every part in the order it was added, each given to `f`.
    template <typename F> void each(F f)
    {
        for (int k = 1; k <= count_; ++k)
            if (table_->locate({{"tradeno", db::Value{std::to_string(k)}}}))
                f(*table_);
    }

private:
    db::TableSet set_;
    const db::View& lines_;
    std::string path_, alias_;
    db::OpenTable* table_ = nullptr;
    int count_ = 0;
};

bool secondScreenLines()
{
    return core::markChar(marks::order_display_kind) == u'2' &&
           core::markChar(marks::scr2_detail_on) == u'1';
}

device::SecondScreen::Line screenLine(db::View& v, bool kindAndNote = true)
{
    device::SecondScreen::Line l = screenRow(v);
    l.prtmark = int(db::asInt(v.value("prtmark")));
    if (kindAndNote) {
        l.okind = QString::fromStdString(v.text("okind"));
        l.gnote2 = QString::fromStdString(v.text("gnote2"));
    }
    return l;
}

class ItemTouch {
public:
    ItemTouch(OrderingHost& host, OrderScreen& screen, Gmenubtn& button)
        : host_(host), screen_(screen), b_(button), d_(orderDecimals())
    {
    }

    bool run();

private:
    bool failed(const core::Message& m)
    {
        core::msgbox(core::text(m));
        return false;
    }
    // A read on the server failed after the item line was added: the touch's lines and
    // used marks go again (the keys taken stay taken).
    bool takeBack(const PromotionResult* promos);
    void removeLine(long long pkno);
    void lastLine();
    void display(const OrderTotals& totals);

    OrderingHost& host_;
    OrderScreen& screen_;
    Gmenubtn& b_;
    OrderDecimals d_;
    long long itemKey_ = 0;
};

void ItemTouch::removeLine(long long pkno)
{
    db::View& lines = screen_.lines();
    const int at = positionOf(lines, pkno);
    if (at >= 0 && lines.moveTo(at))
        lines.remove();
}

void ItemTouch::lastLine()
{
    screen_.lines().last();
}

bool ItemTouch::takeBack(const PromotionResult* promos)
{
    db::View& lines = screen_.lines();
    if (promos) {
        for (long long k : promos->addedKeys)
            removeLine(k);
        for (long long k : promos->markedKeys) {
            const int at = positionOf(lines, k);
            if (at >= 0 && lines.moveTo(at))
                lines.setValue("gnote15", code(QString()));
        }
    }
    removeLine(itemKey_);
    lastLine();
    screen_.showLines(1, false);
    return failed(msg::channelFailed);
}

void ItemTouch::display(const OrderTotals& totals)
{
    db::View& lines = screen_.lines();
    const DisplayLine l = displayLine(lines, totals, d_);
    const QChar kind = core::markChar(marks::order_display_kind);
    if (kind == u'1') {
        const QChar pole = core::markChar(marks::pole_display_kind);
        if (pole != u'0' && pole != u'1') {
            screen_.sendDisp8(disp8Bytes(core::markChar(marks::disp2_show_total), l));
            return;
        }
        // The port is tried first; a port that cannot be had shows nothing this time.
        device::Kvmscom& com = screen_.poleCom();
        const int port = screen_.poleDisplayPort();
        if (port <= 0 || !com.setCommPort(port) || !com.setPortOpen(true))
            return;
        com.setPortOpen(false);
        const int width = core::mark(marks::pole_display_width).trimmed().toInt();
        device::sendWithoutHandshake(
            com, port, poleBytes(poleLines(pole, core::markChar(marks::pole_text_mode), width, l)));
    } else if (kind == u'2') {
        device::SecondScreen(core::workDir()).writeSummary(screenSummary(l, totals.lines));
    }
}

bool ItemTouch::run()
{
    // 1. The button.
    const QString name = b_.pgoodname.trimmed();
    if (name.isEmpty())
        return true;
    const QString goodno = b_.pgoodno.trimmed();
    // The member as the member table holds it: a blank head is part of the number.
    const QString member = core::storedNumber(screen_.memberCode());
    const Decimal buttonPrice = b_.pprice;
    const long long kno = b_.ptskno;
    const long long gno = b_.ptsgno;
    const QString menu = fixedCode(b_.ptsmenuno, 10);
    const int mobile = host_.look()._xMobilemark;
    OrderingRepository& repo = host_.repository();

    // 2. The item's flags.
    const ReadResult itemRead = repo.read(
        {"tsmmg", {{"tsmno", code(menu)}, {"kpkno", number(kno)}, {"pkno", number(gno)}}, {}, 1});
    if (!itemRead.ok)
        return failed(msg::itemChannelFailed);
    const bool hasItem = !itemRead.rows.empty();
    const OrderingRow item = hasItem ? itemRead.rows.front() : OrderingRow{};
    const long long pakmark = item.integer("pakmark");
    long long tastes = item.integer("tstqty");
    const long long sizes = item.integer("sizeqty");
    const long long pakqty = item.integer("pakqty");
    // 3. A stopped item.
    if (item.integer("stopmark") == 1)
        return failed(msg::itemStopped);
    // 4. The category's tastes when the item has none of its own.
    QString tasteSource = QStringLiteral("0");
    if (tastes == 0) {
        const ReadResult cat =
            repo.read({"tsmmk", {{"tsmno", code(menu)}, {"pkno", number(kno)}}, {}, 1});
        if (!cat.ok)
            return failed(msg::itemChannelFailed);
        if (!cat.rows.empty()) {
            tastes = cat.rows.front().integer("tstqty");
            tasteSource = QStringLiteral("1");
        }
    }
    // 5. Price and cost from the goods.
    Decimal listPrice, cost;
    {
        const ReadResult g = repo.read({"goods", {{"goodno", code(goodno)}}, {}, 1});
        if (!g.ok)
            return failed(msg::channelFailed);
        if (!g.rows.empty()) {
            listPrice = g.rows.front().number("listprice");
            cost = core::markChar(marks::tile_std_cost) == u'0' ? g.rows.front().number("scost")
                                                                : g.rows.front().number("cost");
        }
    }
    if (buttonPrice > Decimal())
        listPrice = buttonPrice;
    // 6. The size and taste picker.
    PickerContext ctx;
    const int top = mobile == 1 ? 0 : 113;
    const int left = mobile == 1 ? 0 : 447;
    if ((sizes > 0 || tastes > 0) && pakmark == 0) {
        framework::openForm(sizeTastePicker(mobile),
                            {QVariant::fromValue(&ctx), top, left, kno, gno, menu, 1, tasteSource},
                            host_.hostWidget());
        if (ctx.lRet) {
            if (!ctx.lnSizeprice.isZero())
                listPrice = ctx.lnSizeprice;
        } else {
            ctx.lnOaddprice = ctx.lnPaddprice = Decimal();
            ctx.lcSmemo.clear();
            ctx.lcSmemon.clear();
            ctx.lcOmemo.clear();
            ctx.lcOmemon.clear();
        }
    }
    // 7. The work table of the set meal's parts; 8. the parts in the menu's group and item
    // order.
    PartsTable parts(screen_.orderSession(), screen_.lines());
    if (pakmark == 1 && pakqty > 0) {
        ctx.lnPaddprice = Decimal();
        framework::openForm(setMealPicker(mobile),
                            {QVariant::fromValue(&ctx), top, left, kno, gno, menu, 1},
                            host_.hostWidget());
        if (!ctx.lcPmemo.trimmed().isEmpty()) {
            const ReadResult groups =
                repo.read({"tsmmgp",
                           {{"tsmno", code(menu)}, {"kpkno", number(kno)}, {"gpkno", number(gno)}},
                           {"line_no"},
                           -1});
            if (!groups.ok)
                return failed(msg::channelFailed);
            for (const OrderingRow& g : groups.rows) {
                const ReadResult items =
                    repo.read({"tststgi", {{"gtstno", code(g.text("gtstno"))}}, {"line_no"}, -1});
                if (!items.ok)
                    return failed(msg::channelFailed);
                for (const OrderingRow& i : items.rows) {
                    const QString key = selectionKey(g.text("gtstno"), i.integer("pkno"));
                    if (!memoHolds(ctx.lcPmemo, key))
                        continue;
                    const int q = setMealQuantity(ctx.lcPmemo, key);
                    parts.append().replace(
                        {{"goodname2", code(u'-' + i.text("pkgoodname").trimmed())},
                         {"goodno", code(i.text("goodno"))},
                         {"tradeqty", Decimal(q == 0 ? 1 : q)},
                         {"tradeqty2", Decimal(q == 0 ? 1 : q)},
                         {"okind", code(QStringLiteral("附"))},
                         {"pmemo", code(key)}});
                }
            }
        }
    }
    // 9. A choice cancelled (and a set meal without parts) adds nothing.
    if (ctx.lcSmemo.trimmed().isEmpty() && ctx.lcOmemo.trimmed().isEmpty() &&
        ctx.lcPmemo.trimmed().isEmpty() && !ctx.lRet &&
        (sizes != 0 || tastes != 0 || pakmark != 0)) {
        screen_.showLines(1, false);
        return false;
    }
    // 10, 11. The menu's cost and the not-discountable flag.
    if (hasItem)
        cost = item.number("cost");
    const long long notdis =
        core::markChar(marks::menu_notdis_on) == u'1' ? item.integer("notdis") : 0;

    // 12. Keys, group and line number.
    db::View& header = screen_.header();
    db::View& lines = screen_.lines();
    const long long key = db::asInt(header.value("imaxno")) + 1;
    const long long group = db::asInt(header.value("bmaxno")) + 1;
    header.setValue("imaxno", number(key));
    header.setValue("bmaxno", number(group));
    parts.each([&](db::OpenTable& t) {
        t.replace({{"bpkno", number(group)},
                   {"tsmno", code(menu)},
                   {"tskno", number(kno)},
                   {"tsgno", number(gno)}});
    });
    Decimal lineNo;
    {
        const int f = lines.fieldIndex("line_no");
        const int n = lines.rowCount();
        for (int i = 0; i < n; ++i)
            lineNo = std::max(lineNo, db::asDecimal(lines.valueAt(i, f)));
        lineNo += Decimal(1);
    }
    // 13. The item line.
    itemKey_ = key;
    QString rem = ctx.lcSmemon.trimmed();
    if (!ctx.lcOmemon.trimmed().isEmpty())
        rem += u'/' + ctx.lcOmemon.trimmed();
    const Decimal saleprice = listPrice + ctx.lnOaddprice + ctx.lnPaddprice;
    lines.append();
    const auto set = [&lines](const char* f, const db::Value& v) {
        lines.setValue(f, v, db::Fit::Cut);
    };
    set("goodname2", code(name));
    set("goodno", code(goodno));
    set("tradeqty", Decimal(1));
    set("saleprice2", listPrice);
    set("oaddpri", ctx.lnOaddprice);
    set("paddpri", ctx.lnPaddprice);
    set("saleprice", saleprice);
    set("cost", cost);
    set("pkno", number(key));
    set("bpkno", number(group));
    set("line_no", lineNo);
    set("smemo", code(ctx.lcSmemo));
    set("sizerem", code(ctx.lcSmemon));
    set("omemo", code(ctx.lcOmemo));
    set("orem", code(ctx.lcOmemon));
    set("pmemo", code(ctx.lcPmemo));
    set("pgrem", code(ctx.lcPmemon));
    set("rem", code(rem));
    set("tsmno", code(menu));
    set("tskno", number(kno));
    set("tsgno", number(gno));
    set("notdis", number(notdis));
    set("nosmark", number(item.integer("nosmark")));
    // 14. The member's discount.
    if (core::markChar(marks::member_line_discount) == u'1' && notdis == 0) {
        const ReadResult m = repo.read({"ctm", {{"ctmno", code(fixedCode(member, 10))}}, {}, 1});
        if (!m.ok)
            return takeBack(nullptr);
        const Decimal rate = m.rows.empty() ? Decimal() : m.rows.front().number("discrate");
        if (!rate.isZero())
            set("saleprice", (saleprice * rate * kPercent).round(d_.price));
    }
    // 15. The second screen's row of the line.
    const bool screenLines = secondScreenLines();
    device::SecondScreen scr2(core::workDir());
    if (screenLines)
        scr2.appendLine(screenLine(lines));
    // 16. The promotions.
    PromotionInput in;
    in.menu = menu;
    in.item = gno;
    in.sizeNames = ctx.lcSmemon;
    in.oaddprice = ctx.lnOaddprice;
    in.paddprice = ctx.lnPaddprice;
    in.group = group;
    in.itemKey = key;
    in.lineNumber = lineNo;
    in.qtyDecimals = d_.qty;
    in.priceDecimals = d_.price;
    in.amountDecimals = d_.amount;
    PromotionHooks hooks;
    hooks.addOnPicker = [this](void* vars) {
        framework::openForm(QStringLiteral("getitemg"),
                            {QVariant::fromValue(static_cast<tiles::GetitemgVars*>(vars))},
                            host_.hostWidget());
    };
    hooks.partnerPicker = [this](void* rows) {
        framework::openForm(QStringLiteral("gettsmenui2"),
                            {QVariant::fromValue(static_cast<std::vector<ComboRow>*>(rows))},
                            host_.hostWidget());
    };
    hooks.lineAdded = [&](db::View& v) {
        if (screenLines)
            scr2.appendLine(screenLine(v, false));
    };
    const PromotionResult promos = runPromotions(repo, header, lines, in, hooks);
    if (!promos.ok)
        return takeBack(&promos);
    if (screenLines) {
        const int at = positionOf(lines, key);
        if (at >= 0 && lines.moveTo(at))
            scr2.updateLine(screenLine(lines));
    }
    // 17. The parts' line numbers follow.
    Decimal partNo = promos.lineNumber;
    parts.each([&](db::OpenTable& t) {
        partNo += Decimal(1);
        t.replace({{"line_no", partNo}});
    });
    if (promos.refusal != Refusal::None) {
        // 18. A refused item goes, and with it what its promotions added.
        core::msgbox(core::text(promos.refusal == Refusal::TimedSale ? msg::timedSaleRefused
                                                                     : msg::timedPromotionRefused));
        for (long long k : promos.addedKeys)
            removeLine(k);
        for (long long k : promos.markedKeys) {
            const int at = positionOf(lines, k);
            if (at >= 0 && lines.moveTo(at))
                lines.setValue("gnote15", code(QString()));
        }
        removeLine(key);
        lastLine();
        if (screenLines) {
            std::vector<device::SecondScreen::Line> all;
            const int n = lines.rowCount();
            for (int i = 0; i < n; ++i) {
                lines.moveTo(i);
                all.push_back(screenLine(lines));
            }
            scr2.mirrorLines(all);
            lastLine();
        }
    } else {
        // 19. The parts join the order, and every line without a key takes one.
        const std::vector<std::string> fields = lines.fieldNames();
        parts.each([&](db::OpenTable& t) {
            long long partKey = 0;
            if (screenLines) {
                partKey = db::asInt(header.value("imaxno")) + 1;
                header.setValue("imaxno", number(partKey));
                t.replace({{"pkno", number(partKey)}});
            }
            lines.append();
            for (const std::string& field : fields)
                if (field != "tradeno" && t.field(field))
                    set(field.c_str(), t.value(field));
            if (screenLines)
                scr2.appendLine(screenLine(lines));
        });
        const int pk = lines.fieldIndex("pkno");
        const int n = lines.rowCount();
        for (int i = 0; i < n; ++i) {
            if (db::asInt(lines.valueAt(i, pk)) != 0)
                continue;
            lines.moveTo(i);
            const long long k = db::asInt(header.value("imaxno")) + 1;
            header.setValue("imaxno", number(k));
            set("pkno", number(k));
        }
        screen_.showItem(name, QStringLiteral("1"));
    }
    // 20. The totals.
    const OrderTotals totals = screen_.refreshTotals();
    // 21. The quantity keypad on the item line.
    bool keypadLine = false;
    if (item.integer("kbmark") == 1) {
        const int at = promos.refusal == Refusal::None ? positionOf(lines, key) : -1;
        if (at >= 0) {
            lines.moveTo(at);
            keypadLine = true;
            screen_.showLines(1, false);
            if (mobile == 0)
                screen_.quantityKeypad();
        }
    }
    if (!keypadLine) {
        lastLine();
        screen_.showLines(1, false);
    }
    // 22. The customer display; 23. the grid's next row.
    display(totals);
    screen_.showLines(2, true);
    return true;
}

} // namespace

bool Gmenubtn::touch()
{
    return touchOnItemScreen<ItemTouch>(host_, *this, QStringLiteral("gmenubtn"));
}

void Gmenubtn::refreshFace()
{
    // No price text for a dish priced 0.
    if (pprice.isZero()) {
        gprice_->setText(QString());
        return;
    }
    QString letters = QStringLiteral("NT");
    if (core::markChar(marks::currency_label_on) == u'!')
        letters = core::mark(marks::currency_label).trimmed();
    gprice_->setText(letters + u'$' +
                     QString::fromStdString(pprice.toString(orderDecimals().price)));
}

} // namespace memberpos::ordering
