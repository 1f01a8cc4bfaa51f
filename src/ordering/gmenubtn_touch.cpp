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

// One touch of the item button, as a sequence of steps over the state they share. A step
// that returns false has told the user why and ends the touch.
class ItemTouch {
public:
    ItemTouch(OrderingHost& host, OrderScreen& screen, Gmenubtn& button)
        : host_(host), screen_(screen), b_(button), d_(orderDecimals()),
          parts_(screen.orderSession(), screen.lines()), scr2_(core::workDir())
    {
    }

    bool run();

private:
    bool failed(const core::Message& m)
    {
        core::msgbox(core::text(m));
        return false;
    }
    OrderingRepository& repo() { return host_.repository(); }
    db::View& lines() { return screen_.lines(); }
    // A field of the current order line, cut to the field's width.
    void set(const char* field, const db::Value& v) { lines().setValue(field, v, db::Fit::Cut); }

    bool takeButton();
    bool readItem();
    bool readCategoryTastes();
    bool readGoodsPrice();
    void pickSizeAndTastes();
    bool pickSetMealParts();
    bool choiceCancelled() const;
    void takeKeys();
    void addItemLine();
    bool memberDiscount();
    PromotionResult promotions();
    void numberParts(const Decimal& after);
    void refuse(const PromotionResult& promos);
    void joinParts();
    void placeCurrentLine(const PromotionResult& promos);
    // A read on the server failed after the item line was added: the touch's lines and
    // used marks go again (the keys taken stay taken).
    bool takeBack(const PromotionResult* promos);
    void dropTouchLines(const PromotionResult* promos);
    void removeLine(long long pkno);
    void lastLine();
    void display(const OrderTotals& totals);

    OrderingHost& host_;
    OrderScreen& screen_;
    Gmenubtn& b_;
    OrderDecimals d_;
    // The button.
    QString name_, goodno_, member_, menu_;
    long long kno_ = 0, gno_ = 0;
    int mobile_ = 0;
    // The item's row in the menu and what it decides.
    OrderingRow item_;
    bool hasItem_ = false;
    long long pakmark_ = 0, tastes_ = 0, sizes_ = 0, pakqty_ = 0, notdis_ = 0;
    QString tasteSource_ = QStringLiteral("0");
    Decimal listPrice_, cost_, saleprice_;
    // What the pickers chose, and the set meal's parts waiting for the item line.
    PickerContext ctx_;
    PartsTable parts_;
    // The keys and numbers of the item line.
    long long itemKey_ = 0, group_ = 0;
    Decimal lineNo_;
    bool screenLines_ = false;
    device::SecondScreen scr2_;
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

// The item line goes, with what its promotions added, and the lines they marked as used
// are free again.
void ItemTouch::dropTouchLines(const PromotionResult* promos)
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
}

bool ItemTouch::takeBack(const PromotionResult* promos)
{
    dropTouchLines(promos);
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

// What the button holds; false for a button without a dish, which does nothing.
bool ItemTouch::takeButton()
{
    name_ = b_.pgoodname.trimmed();
    if (name_.isEmpty())
        return false;
    goodno_ = b_.pgoodno.trimmed();
    // The member as the member table holds it: a blank head is part of the number.
    member_ = core::storedNumber(screen_.memberCode());
    kno_ = b_.ptskno;
    gno_ = b_.ptsgno;
    menu_ = fixedCode(b_.ptsmenuno, 10);
    mobile_ = host_.look()._xMobilemark;
    return true;
}

// The item's row in the menu: whether it is a set meal, how many sizes and tastes it has;
// a stopped item is refused.
bool ItemTouch::readItem()
{
    const ReadResult itemRead =
        repo().read({"tsmmg",
                     {{"tsmno", code(menu_)}, {"kpkno", number(kno_)}, {"pkno", number(gno_)}},
                     {},
                     1});
    if (!itemRead.ok)
        return failed(msg::itemChannelFailed);
    hasItem_ = !itemRead.rows.empty();
    item_ = hasItem_ ? itemRead.rows.front() : OrderingRow{};
    pakmark_ = item_.integer("pakmark");
    tastes_ = item_.integer("tstqty");
    sizes_ = item_.integer("sizeqty");
    pakqty_ = item_.integer("pakqty");
    if (item_.integer("stopmark") == 1)
        return failed(msg::itemStopped);
    return true;
}

// An item without tastes of its own offers its category's; the picker is told where they
// come from.
bool ItemTouch::readCategoryTastes()
{
    if (tastes_ != 0)
        return true;
    const ReadResult cat =
        repo().read({"tsmmk", {{"tsmno", code(menu_)}, {"pkno", number(kno_)}}, {}, 1});
    if (!cat.ok)
        return failed(msg::itemChannelFailed);
    if (!cat.rows.empty()) {
        tastes_ = cat.rows.front().integer("tstqty");
        tasteSource_ = QStringLiteral("1");
    }
    return true;
}

// The list price and cost of the goods; a price on the button comes before the goods'.
bool ItemTouch::readGoodsPrice()
{
    const ReadResult g = repo().read({"goods", {{"goodno", code(goodno_)}}, {}, 1});
    if (!g.ok)
        return failed(msg::channelFailed);
    if (!g.rows.empty()) {
        listPrice_ = g.rows.front().number("listprice");
        cost_ = core::markChar(marks::tile_std_cost) == u'0' ? g.rows.front().number("scost")
                                                             : g.rows.front().number("cost");
    }
    if (b_.pprice > Decimal())
        listPrice_ = b_.pprice;
    return true;
}

// The size and taste picker of an item that is not a set meal. A size's price replaces the
// list price; a picker left without confirming adds no surcharge and no choice.
void ItemTouch::pickSizeAndTastes()
{
    if ((sizes_ == 0 && tastes_ == 0) || pakmark_ != 0)
        return;
    framework::openForm(sizeTastePicker(mobile_),
                        {QVariant::fromValue(&ctx_), mobile_ == 1 ? 0 : 113, mobile_ == 1 ? 0 : 447,
                         kno_, gno_, menu_, 1, tasteSource_},
                        host_.hostWidget());
    if (ctx_.lRet) {
        if (!ctx_.lnSizeprice.isZero())
            listPrice_ = ctx_.lnSizeprice;
    } else {
        ctx_.lnOaddprice = ctx_.lnPaddprice = Decimal();
        ctx_.lcSmemo.clear();
        ctx_.lcSmemon.clear();
        ctx_.lcOmemo.clear();
        ctx_.lcOmemon.clear();
    }
}

// A set meal's picker, and the parts chosen in it in the menu's group and item order,
// kept in the work table until the item line is in.
bool ItemTouch::pickSetMealParts()
{
    if (pakmark_ != 1 || pakqty_ <= 0)
        return true;
    ctx_.lnPaddprice = Decimal();
    framework::openForm(setMealPicker(mobile_),
                        {QVariant::fromValue(&ctx_), mobile_ == 1 ? 0 : 113, mobile_ == 1 ? 0 : 447,
                         kno_, gno_, menu_, 1},
                        host_.hostWidget());
    if (ctx_.lcPmemo.trimmed().isEmpty())
        return true;
    const ReadResult groups =
        repo().read({"tsmmgp",
                     {{"tsmno", code(menu_)}, {"kpkno", number(kno_)}, {"gpkno", number(gno_)}},
                     {"line_no"},
                     -1});
    if (!groups.ok)
        return failed(msg::channelFailed);
    for (const OrderingRow& g : groups.rows) {
        const ReadResult items =
            repo().read({"tststgi", {{"gtstno", code(g.text("gtstno"))}}, {"line_no"}, -1});
        if (!items.ok)
            return failed(msg::channelFailed);
        for (const OrderingRow& i : items.rows) {
            const QString key = selectionKey(g.text("gtstno"), i.integer("pkno"));
            if (!memoHolds(ctx_.lcPmemo, key))
                continue;
            const int q = setMealQuantity(ctx_.lcPmemo, key);
            parts_.append().replace({{"goodname2", code(u'-' + i.text("pkgoodname").trimmed())},
                                     {"goodno", code(i.text("goodno"))},
                                     {"tradeqty", Decimal(q == 0 ? 1 : q)},
                                     {"tradeqty2", Decimal(q == 0 ? 1 : q)},
                                     {"okind", code(QStringLiteral("附"))},
                                     {"pmemo", code(key)}});
        }
    }
    return true;
}

// A choice cancelled (and a set meal without parts) adds nothing.
bool ItemTouch::choiceCancelled() const
{
    return ctx_.lcSmemo.trimmed().isEmpty() && ctx_.lcOmemo.trimmed().isEmpty() &&
           ctx_.lcPmemo.trimmed().isEmpty() && !ctx_.lRet &&
           (sizes_ != 0 || tastes_ != 0 || pakmark_ != 0);
}

// The item line's key and group from the order's counters, which the parts share, and the
// line number after the order's last.
void ItemTouch::takeKeys()
{
    // The menu's cost comes before the goods'; the item's not-discountable flag counts
    // where the setting says so.
    if (hasItem_)
        cost_ = item_.number("cost");
    notdis_ = core::markChar(marks::menu_notdis_on) == u'1' ? item_.integer("notdis") : 0;

    db::View& header = screen_.header();
    itemKey_ = db::asInt(header.value("imaxno")) + 1;
    group_ = db::asInt(header.value("bmaxno")) + 1;
    header.setValue("imaxno", number(itemKey_));
    header.setValue("bmaxno", number(group_));
    parts_.each([&](db::OpenTable& t) {
        t.replace({{"bpkno", number(group_)},
                   {"tsmno", code(menu_)},
                   {"tskno", number(kno_)},
                   {"tsgno", number(gno_)}});
    });
    const int f = lines().fieldIndex("line_no");
    const int n = lines().rowCount();
    for (int i = 0; i < n; ++i)
        lineNo_ = std::max(lineNo_, db::asDecimal(lines().valueAt(i, f)));
    lineNo_ += Decimal(1);
}

// The item line, priced with the chosen surcharges, its remark the size and tastes.
void ItemTouch::addItemLine()
{
    QString rem = ctx_.lcSmemon.trimmed();
    if (!ctx_.lcOmemon.trimmed().isEmpty())
        rem += u'/' + ctx_.lcOmemon.trimmed();
    saleprice_ = listPrice_ + ctx_.lnOaddprice + ctx_.lnPaddprice;
    lines().append();
    set("goodname2", code(name_));
    set("goodno", code(goodno_));
    set("tradeqty", Decimal(1));
    set("saleprice2", listPrice_);
    set("oaddpri", ctx_.lnOaddprice);
    set("paddpri", ctx_.lnPaddprice);
    set("saleprice", saleprice_);
    set("cost", cost_);
    set("pkno", number(itemKey_));
    set("bpkno", number(group_));
    set("line_no", lineNo_);
    set("smemo", code(ctx_.lcSmemo));
    set("sizerem", code(ctx_.lcSmemon));
    set("omemo", code(ctx_.lcOmemo));
    set("orem", code(ctx_.lcOmemon));
    set("pmemo", code(ctx_.lcPmemo));
    set("pgrem", code(ctx_.lcPmemon));
    set("rem", code(rem));
    set("tsmno", code(menu_));
    set("tskno", number(kno_));
    set("tsgno", number(gno_));
    set("notdis", number(notdis_));
    set("nosmark", number(item_.integer("nosmark")));
}

// The member's discount rate on a discountable item line; false when the member could not
// be read.
bool ItemTouch::memberDiscount()
{
    if (core::markChar(marks::member_line_discount) != u'1' || notdis_ != 0)
        return true;
    const ReadResult m = repo().read({"ctm", {{"ctmno", code(fixedCode(member_, 10))}}, {}, 1});
    if (!m.ok)
        return false;
    const Decimal rate = m.rows.empty() ? Decimal() : m.rows.front().number("discrate");
    if (!rate.isZero())
        set("saleprice", (saleprice_ * rate * kPercent).round(d_.price));
    return true;
}

// The promotions of the item line, with the second screen following the lines they add
// and the item line as they leave it.
PromotionResult ItemTouch::promotions()
{
    PromotionInput in;
    in.menu = menu_;
    in.item = gno_;
    in.sizeNames = ctx_.lcSmemon;
    in.oaddprice = ctx_.lnOaddprice;
    in.paddprice = ctx_.lnPaddprice;
    in.group = group_;
    in.itemKey = itemKey_;
    in.lineNumber = lineNo_;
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
    hooks.lineAdded = [this](db::View& v) {
        if (screenLines_)
            scr2_.appendLine(screenLine(v, false));
    };
    PromotionResult promos = runPromotions(repo(), screen_.header(), lines(), in, hooks);
    if (promos.ok && screenLines_) {
        const int at = positionOf(lines(), itemKey_);
        if (at >= 0 && lines().moveTo(at))
            scr2_.updateLine(screenLine(lines()));
    }
    return promos;
}

// The parts' line numbers follow the promotions' last.
void ItemTouch::numberParts(const Decimal& after)
{
    Decimal partNo = after;
    parts_.each([&](db::OpenTable& t) {
        partNo += Decimal(1);
        t.replace({{"line_no", partNo}});
    });
}

// A refused item goes, and with it what its promotions added; the second screen shows the
// lines that stay.
void ItemTouch::refuse(const PromotionResult& promos)
{
    core::msgbox(core::text(promos.refusal == Refusal::TimedSale ? msg::timedSaleRefused
                                                                 : msg::timedPromotionRefused));
    dropTouchLines(&promos);
    if (!screenLines_)
        return;
    std::vector<device::SecondScreen::Line> all;
    const int n = lines().rowCount();
    for (int i = 0; i < n; ++i) {
        lines().moveTo(i);
        all.push_back(screenLine(lines()));
    }
    scr2_.mirrorLines(all);
    lastLine();
}

// The parts join the order, and every line without a key takes one. With the second
// screen on a part takes its key as it joins, so that the screen's row carries it.
void ItemTouch::joinParts()
{
    db::View& header = screen_.header();
    const std::vector<std::string> fields = lines().fieldNames();
    parts_.each([&](db::OpenTable& t) {
        if (screenLines_) {
            const long long partKey = db::asInt(header.value("imaxno")) + 1;
            header.setValue("imaxno", number(partKey));
            t.replace({{"pkno", number(partKey)}});
        }
        lines().append();
        for (const std::string& field : fields)
            if (field != "tradeno" && t.field(field))
                set(field.c_str(), t.value(field));
        if (screenLines_)
            scr2_.appendLine(screenLine(lines()));
    });
    const int pk = lines().fieldIndex("pkno");
    const int n = lines().rowCount();
    for (int i = 0; i < n; ++i) {
        if (db::asInt(lines().valueAt(i, pk)) != 0)
            continue;
        lines().moveTo(i);
        const long long k = db::asInt(header.value("imaxno")) + 1;
        header.setValue("imaxno", number(k));
        set("pkno", number(k));
    }
    screen_.showItem(name_, QStringLiteral("1"));
}

// The item line stays current for the quantity keypad when the item asks for it (the
// keypad itself not on the phone screen); otherwise the last line is.
void ItemTouch::placeCurrentLine(const PromotionResult& promos)
{
    if (item_.integer("kbmark") == 1) {
        const int at = promos.refusal == Refusal::None ? positionOf(lines(), itemKey_) : -1;
        if (at >= 0) {
            lines().moveTo(at);
            screen_.showLines(1, false);
            if (mobile_ == 0)
                screen_.quantityKeypad();
            return;
        }
    }
    lastLine();
    screen_.showLines(1, false);
}

bool ItemTouch::run()
{
    if (!takeButton())
        return true;
    if (!readItem() || !readCategoryTastes() || !readGoodsPrice())
        return false;
    pickSizeAndTastes();
    if (!pickSetMealParts())
        return false;
    if (choiceCancelled()) {
        screen_.showLines(1, false);
        return false;
    }
    takeKeys();
    addItemLine();
    if (!memberDiscount())
        return takeBack(nullptr);
    screenLines_ = secondScreenLines();
    if (screenLines_)
        scr2_.appendLine(screenLine(lines()));
    const PromotionResult promos = promotions();
    if (!promos.ok)
        return takeBack(&promos);
    numberParts(promos.lineNumber);
    if (promos.refusal != Refusal::None)
        refuse(promos);
    else
        joinParts();
    const OrderTotals totals = screen_.refreshTotals();
    placeCurrentLine(promos);
    // The customer display, then the grid's next row.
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
