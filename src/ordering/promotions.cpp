/*
 * Prices the order line just touched and adds promotion lines, working on the caller's own header
 * and lines views. runPromotions builds one Run per call, which goes through the kinds that are
 * switched on: timed sale, timed promotion, quantity, amount, combo. The order matters, because a
 * later kind sees the prices, line kinds and used marks the earlier ones left. A step answers
 * false for a failed read; finding nothing to do counts as success. Changes made before a failure
 * stay in the views, and the result carries the keys of added and marked lines.
 */
#include "ordering/promotions.h"

#include "core/settings_catalogue.h"
#include "ledger/billrules.h"
#include "ordering/order_values.h"
#include "ordering/ordering_marks.h"
#include "tiles/getitemg_vars.h"

#include <optional>

namespace memberpos::ordering {

using text::Decimal;

namespace {

class MachineClock : public OrderClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Borrowed, not owned: whoever sets a clock must keep it alive until it is replaced or reset with
// null.
const OrderClock* setClock = nullptr;

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

// A day as the store keeps it ('YYYY-MM-DD') or as the server's twins do ('YYYYMMDD').
QDate dateOf(const QString& text)
{
    // Ten characters are enough for a day followed by a time of day. Text in neither form gives an
    // invalid date, which inWindow rejects and which matches no holiday.
    const QString t = text.trimmed();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
}

// Zero filled so that comparing the texts compares the times: 9:05 becomes 09:05 and sorts before
// 10:00, where 9:05 would sort after it.
QString hhmm(long long hour, long long minute)
{
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QString textAt(db::View& v, int position, const char* field)
{
    return QString::fromStdString(db::asText(v.valueAt(position, v.fieldIndex(field)))).trimmed();
}

// One promotion run: the reads, the holiday asked once, the lines added.
class Run {
public:
    // Run keeps references to its arguments, so it must not outlive the call that made it. The
    // clock is read once here, so a run that crosses midnight still judges its rows by one day and
    // time.
    Run(OrderingRepository& repo, db::View& header, db::View& lines, const PromotionInput& in,
        const PromotionHooks& hooks)
        : repo_(repo), header_(header), lines_(lines), in_(in), hooks_(hooks)
    {
        const QDateTime now = orderClock().now();
        day_.date = now.date();
        day_.time = now.toString(QStringLiteral("HH:mm"));
        result_.lineNumber = in.lineNumber;
    }

    PromotionResult run()
    {
        if (on(marks::promo_timed_sale_on) && !timedSale())
            return fail();
        // An item refused by the timed sale gets no other promotion. A TimedPromotion refusal is
        // not tested here, so the later kinds still run after it.
        if (result_.refusal == Refusal::TimedSale)
            return result_;
        if (on(marks::promo_timed_on) && !timedPromotion())
            return fail();
        if (on(marks::promo_qty_on) && !quantityPromotion())
            return fail();
        if (on(marks::promo_amount_on) && !amountPromotion())
            return fail();
        if (on(marks::promo_combo_on) && !comboPromotion())
            return fail();
        return result_;
    }

private:
    PromotionResult fail()
    {
        result_.ok = false;
        return result_;
    }

    std::optional<std::vector<OrderingRow>> rows(const char* table)
    {
        ReadResult r =
            repo_.read({table,
                        {{"tsmno", code(in_.menu)}, {"gpkno", db::Value{std::int64_t{in_.item}}}},
                        {},
                        -1});
        if (!r.ok)
            return std::nullopt;
        return std::move(r.rows);
    }
    std::optional<std::vector<OrderingRow>> windowRows(const char* table)
    {
        auto all = rows(table);
        if (!all)
            return std::nullopt;
        std::vector<OrderingRow> in;
        for (OrderingRow& r : *all)
            if (inWindow(r, day_))
                in.push_back(std::move(r));
        return in;
    }
    // Whether today is a holiday, asked only when a row's flags need it.
    bool needsHoliday(const OrderingRow& r) const
    {
        return r.integer("day8") == 1 || (r.has("day9") && r.integer("day9") == 1);
    }
    // Once holitem has been read, later rows of this run use day_.holiday without a second read. A
    // failed read is thrown as ReadFailed, since the bool already means holds or not; the callers
    // catch it and report a failed step.
    bool holds(const OrderingRow& r)
    {
        if (needsHoliday(r) && !holidayKnown_) {
            ReadResult h = repo_.read({"holitem", {}, {}, -1});
            if (!h.ok)
                throw ReadFailed{};
            for (const OrderingRow& row : h.rows)
                if (dateOf(row.text("holdate")) == day_.date)
                    day_.holiday = true;
            holidayKnown_ = true;
        }
        return holdsToday(r, day_);
    }
    struct ReadFailed {};

    // The price and discount of the size chosen, or of the first row without a size.
    std::pair<Decimal, Decimal> sizedPrice(const std::vector<OrderingRow>& rs) const
    {
        const QString size = in_.sizeNames.trimmed();
        for (const OrderingRow& r : rs)
            if (size.isEmpty() || r.text("gsize").trimmed() == size)
                return {r.number("promprice"), r.number("promdis")};
        // A chosen size that has no row gives 0 and 0, which applyPriceRule takes as no change, so
        // the item keeps its price.
        return {};
    }

    // Works from the price now on the line, so discounts of two kinds build on each other: 100 at
    // 90 percent from the timed sale gives 90, and 90 percent again from the timed promotion gives
    // 81. False means the line is not there or nothing changed; the steps ignore it, as neither is
    // a failed read.
    bool priceItem(Decimal price, Decimal discount)
    {
        const int at = positionOf(lines_, in_.itemKey);
        if (at < 0)
            return false;
        lines_.moveTo(at);
        PricedLine l{db::asDecimal(lines_.value("saleprice2")),
                     db::asDecimal(lines_.value("saleprice")), in_.oaddprice, in_.paddprice,
                     QString::fromStdString(lines_.text("okind"))};
        if (!applyPriceRule(l, price, discount, in_.priceDecimals))
            return false;
        lines_.setValue("saleprice2", l.saleprice2, db::Fit::Cut);
        lines_.setValue("saleprice", l.saleprice, db::Fit::Cut);
        lines_.setValue("okind", code(l.okind), db::Fit::Cut);
        return true;
    }

    // An item with no promotion3 rows is not tied to sale times and passes. With rows, the first
    // one's window decides, so they are read unfiltered: windowRows would make an item outside its
    // hours look like one without a rule.
    bool timedSale()
    {
        auto rs = rows("promotion3");
        if (!rs)
            return false;
        if (rs->empty())
            return true;
        if (!inWindow(rs->front(), day_)) {
            result_.refusal = Refusal::TimedSale;
            return true;
        }
        const auto [price, discount] = sizedPrice(*rs);
        priceItem(price, discount);
        return true;
    }

    // Outside the window nothing happens and the item keeps its price. Inside it the first row's
    // day flags decide: the promotion price when they hold, otherwise a refusal if day10 is 1.
    bool timedPromotion()
    {
        auto rs = windowRows("promotion1");
        if (!rs)
            return false;
        if (rs->empty())
            return true;
        try {
            if (holds(rs->front())) {
                const auto [price, discount] = sizedPrice(*rs);
                priceItem(price, discount);
            } else if (rs->front().integer("day10") == 1) {
                result_.refusal = Refusal::TimedPromotion;
            }
        } catch (const ReadFailed&) {
            return false;
        }
        return true;
    }

    // A menu item's row (an empty row when there is none); nullopt on a failed read.
    std::optional<OrderingRow> menuItem(const QString& menu, long long key)
    {
        ReadResult r = repo_.read(
            {"tsmmg", {{"tsmno", code(menu)}, {"pkno", db::Value{std::int64_t{key}}}}, {}, 1});
        if (!r.ok)
            return std::nullopt;
        return r.rows.empty() ? OrderingRow{} : r.rows.front();
    }
    std::optional<Decimal> goodsCost(const QString& goodno)
    {
        ReadResult r = repo_.read({"goods", {{"goodno", code(goodno)}}, {}, 1});
        if (!r.ok)
            return std::nullopt;
        return r.rows.empty() ? Decimal() : r.rows.front().number("cost");
    }

    // Every line of the item takes the used mark.
    void markUsed()
    {
        const int n = lines_.rowCount();
        for (int i = 0; i < n; ++i) {
            if (textAt(lines_, i, "tsmno") != in_.menu.trimmed() ||
                db::asInt(lines_.valueAt(i, lines_.fieldIndex("tsgno"))) != in_.item)
                continue;
            lines_.moveTo(i);
            // A line marked earlier stays out of markedKeys, which names just the lines this run
            // marked. The mark also takes lines out of countedQuantity, so pieces used by the
            // quantity promotion count as 0 for the combo.
            if (lines_.text("gnote15") == "Y")
                continue;
            lines_.setValue("gnote15", code(QStringLiteral("Y")));
            result_.markedKeys.push_back(db::asInt(lines_.value("pkno")));
        }
    }

    // Filled by position in the braces of both callers, so a member moved or inserted here shifts
    // their values.
    struct NewLine {
        QString goodno, goodname2, tsmno;
        Decimal qty, price, cost;
        long long tskno = 0, tsgno = 0;
        bool used = false;
    };
    void addLine(const NewLine& l)
    {
        // imaxno and bmaxno hold the last line key and group number given out. With 12 and 4 the
        // new line gets 13 and 5, and the header moves on at once so the next line takes other
        // numbers.
        const long long key = db::asInt(header_.value("imaxno")) + 1;
        const long long group = db::asInt(header_.value("bmaxno")) + 1;
        header_.setValue("imaxno", db::Value{std::int64_t{key}});
        header_.setValue("bmaxno", db::Value{std::int64_t{group}});
        result_.lineNumber = result_.lineNumber + Decimal(1);
        lines_.append();
        lines_.setValue("goodno", code(l.goodno), db::Fit::Cut);
        lines_.setValue("goodname2", code(l.goodname2), db::Fit::Cut);
        lines_.setValue("tradeqty", l.qty, db::Fit::Cut);
        lines_.setValue("saleprice", l.price, db::Fit::Cut);
        lines_.setValue("saleprice2", l.price, db::Fit::Cut);
        lines_.setValue("cost", l.cost, db::Fit::Cut);
        lines_.setValue("tsmno", code(l.tsmno), db::Fit::Cut);
        lines_.setValue("tskno", db::Value{std::int64_t{l.tskno}});
        lines_.setValue("tsgno", db::Value{std::int64_t{l.tsgno}});
        lines_.setValue("okind", code(QStringLiteral("促")));
        if (l.used)
            lines_.setValue("gnote15", code(QStringLiteral("Y")));
        lines_.setValue("pkno", db::Value{std::int64_t{key}});
        lines_.setValue("bpkno", db::Value{std::int64_t{group}});
        lines_.setValue("line_no", result_.lineNumber, db::Fit::Cut);
        result_.addedKeys.push_back(key);
        if (hooks_.lineAdded)
            hooks_.lineAdded(lines_);
    }

    // The reads all come before the picker, markUsed and addLine, so a failed read leaves the
    // lines as this step found them.
    bool quantityPromotion()
    {
        auto rs = windowRows("promotion2");
        if (!rs)
            return false;
        if (rs->empty())
            return true;
        const OrderingRow& p = rs->front();
        try {
            if (!holds(p))
                return true;
        } catch (const ReadFailed&) {
            return false;
        }
        const auto main = menuItem(in_.menu, in_.item);
        const auto addOn = menuItem(p.text("tsmno2"), p.integer("gpkno2"));
        if (!main || !addOn)
            return false;
        const auto cost = goodsCost(addOn->text("goodno"));
        if (!cost)
            return false;
        tiles::GetitemgVars v;
        v.lcMgoodname = main->text("goodname2");
        v.lcRet_goodno = addOn->text("goodno");
        v.lcRet_goodname = addOn->text("goodname2");
        v.lnRet_gcost = *cost;
        v.lnRet_listprice = addOn->number("listprice");
        v.lnTot_tsqty = countedQuantity(lines_, in_.menu, in_.item, in_.qtyDecimals);
        v.lnSelqty = p.number("tradeqty");
        v.lnSelqty2 = p.number("tradeqty2");
        v.lnPromprice = p.number("promprice");
        v.lnPromdis = p.number("promdis");
        // One add-on quantity for every whole promotion quantity counted.
        v.lnMaxqty = tiles::addonMaxqty(v.lnTot_tsqty, v.lnSelqty, v.lnSelqty2);
        v.priceDecimals = in_.priceDecimals;
        // The state before the picker is one piece, not accepted: with no picker set, or one that
        // leaves lnRet_ok at 0, no line is added.
        v.lnRet_gqty = Decimal(1);
        v.lnRet_ok = 0;
        // A promotion quantity of 0 switches the row off. With lnSelqty 2, a count of 1 ends here
        // and a count of 2 goes on to the picker.
        if (!(v.lnSelqty > Decimal() && v.lnSelqty <= v.lnTot_tsqty))
            return true;
        // Handed over as a void pointer to a local: the picker must read it as tiles::GetitemgVars
        // and not keep it.
        if (hooks_.addOnPicker)
            hooks_.addOnPicker(&v);
        if (!(v.lnRet_gqty > Decimal() && v.lnRet_ok == 1))
            return true;
        markUsed();
        addLine({v.lcRet_goodno, v.lcRet_goodname, p.text("tsmno2"), v.lnRet_gqty, v.addonPrice(),
                 *cost, addOn->integer("kpkno"), p.integer("gpkno2"), true});
        return true;
    }

    bool amountPromotion()
    {
        auto rs = windowRows("promotion4");
        if (!rs)
            return false;
        const OrderingRow* p = nullptr;
        for (const OrderingRow& r : *rs)
            if (r.integer("dstype") == 2) {
                p = &r;
                break;
            }
        if (!p)
            return true;
        try {
            if (!holds(*p))
                return true;
        } catch (const ReadFailed&) {
            return false;
        }
        // The touched line's own group is left out: the other lines must reach the amount. With
        // setamo 300 and the others at 300 the price applies, at 299 it does not; a setamo of 0
        // gives nothing.
        const Decimal rest = amountOutsideGroup(lines_, in_.group, in_.amountDecimals);
        const Decimal setamo = p->number("setamo");
        if (!setamo.isZero() && !rest.isZero() && rest >= setamo)
            priceItem(p->number("promprice"), p->number("promdis"));
        return true;
    }

    bool comboPromotion()
    {
        auto rs = windowRows("promotion5");
        if (!rs)
            return false;
        if (rs->empty())
            return true;
        const OrderingRow first = rs->front();
        try {
            if (!holds(first))
                return true;
        } catch (const ReadFailed&) {
            return false;
        }
        const Decimal needed = first.number("tradeqty");
        // A line that an earlier kind has just repriced is now of kind 促 and is not counted, so
        // one item line does not earn both a promotion price and the combo.
        const Decimal q = countedQuantity(lines_, in_.menu, in_.item, in_.qtyDecimals);
        if (!(needed > Decimal() && needed <= q))
            return true;
        ReadResult all =
            repo_.read({"promotion5", {{"promno", code(first.text("promno"))}}, {"line_no"}, -1});
        if (!all.ok)
            return false;
        std::vector<ComboRow> work;
        std::vector<OrderingRow> partners;
        for (const OrderingRow& r : all.rows) {
            const auto partner = menuItem(r.text("tsmno2"), r.integer("gpkno2"));
            if (!partner)
                return false;
            ComboRow c;
            c.row = r;
            c.goodname2 = partner->text("goodname2");
            c.mkdname = partner->text("mkdname");
            c.saleprice = partner->number("listprice");
            c.selqty = r.number("tradeqty2");
            c.promprice = r.number("promprice");
            // A price of 0 means the discount rules: a list price of 80 at 50 percent gives 40.
            if (c.promprice.isZero())
                c.promprice =
                    (c.saleprice * kPercent * r.number("promdis")).round(in_.priceDecimals);
            // work and partners run in step, index for index. The picker may change rows but must
            // keep their number and order, or a line would get the goods code and cost of another
            // partner.
            work.push_back(std::move(c));
            partners.push_back(*partner);
        }
        if (hooks_.partnerPicker)
            hooks_.partnerPicker(&work);
        for (std::size_t i = 0; i < work.size(); ++i) {
            const ComboRow& c = work[i];
            if (c.chkmark != 1)
                continue;
            const auto cost = goodsCost(partners[i].text("goodno"));
            if (!cost)
                return false;
            // Reached when a partner is taken, so looking without choosing uses nothing up. If a
            // later partner's cost read fails, the lines added before it stay, listed in
            // addedKeys.
            markUsed();
            addLine({partners[i].text("goodno"), c.goodname2, c.row.text("tsmno2"), c.selqty,
                     c.promprice, *cost, partners[i].integer("kpkno"), c.row.integer("gpkno2"),
                     false});
        }
        return true;
    }

    OrderingRepository& repo_;
    db::View& header_;
    db::View& lines_;
    const PromotionInput& in_;
    const PromotionHooks& hooks_;
    PromoDay day_;
    bool holidayKnown_ = false;
    PromotionResult result_;
};

} // namespace

const OrderClock& orderClock()
{
    static const MachineClock machine;
    return setClock ? *setClock : machine;
}

void setOrderClock(const OrderClock* clock)
{
    setClock = clock;
}

bool inWindow(const OrderingRow& row, const PromoDay& day)
{
    const QDate from = dateOf(row.text("begdate"));
    const QDate to = dateOf(row.text("enddate"));
    if (!from.isValid() || !to.isValid() || day.date < from || day.date > to)
        return false;
    const QString begin = hhmm(row.integer("beghour"), row.integer("begmin"));
    const QString end = hhmm(row.integer("endhour"), row.integer("endmin"));
    return begin <= day.time && day.time <= end;
}

bool holdsToday(const OrderingRow& row, const PromoDay& day)
{
    bool any = false;
    for (int d = 1; d <= 10; ++d)
        if (row.integer("day" + std::to_string(d)) != 0)
            any = true;
    if (!any)
        return true;
    // The later tests win over the earlier ones. On a Wednesday that is a holiday, day3 at 0 and
    // day9 at 1 hold; with day8 at 1 as well, the last test turns it back to false.
    bool holds = row.integer("day" + std::to_string(day.weekday())) == 1;
    if (row.has("day9") && row.integer("day9") == 1 && day.holiday)
        holds = true;
    if (row.integer("day8") == 1 && day.holiday)
        holds = false;
    return holds;
}

Decimal countedQuantity(db::View& lines, const QString& menu, long long item, int qtyDecimals)
{
    Decimal q;
    const int n = lines.rowCount();
    for (int i = 0; i < n; ++i) {
        const QString kind = textAt(lines, i, "okind");
        if (kind == u"附" || kind == u"刪" || kind == u"折" || kind == u"促")
            continue;
        if (textAt(lines, i, "gnote15") == u"Y" || textAt(lines, i, "tsmno") != menu.trimmed() ||
            db::asInt(lines.valueAt(i, lines.fieldIndex("tsgno"))) != item)
            continue;
        q += db::asDecimal(lines.valueAt(i, lines.fieldIndex("tradeqty"))).round(qtyDecimals);
    }
    return q;
}

Decimal amountOutsideGroup(db::View& lines, long long group, int amountDecimals)
{
    Decimal sum;
    const int n = lines.rowCount();
    for (int i = 0; i < n; ++i) {
        if (textAt(lines, i, "okind") == u"刪" ||
            db::asInt(lines.valueAt(i, lines.fieldIndex("bpkno"))) == group)
            continue;
        sum += ledger::lineAmount(db::asDecimal(lines.valueAt(i, lines.fieldIndex("tradeqty"))),
                                  db::asDecimal(lines.valueAt(i, lines.fieldIndex("saleprice"))),
                                  amountDecimals);
    }
    return sum;
}

bool applyPriceRule(PricedLine& line, Decimal price, Decimal discount, int priceDecimals)
{
    // A price wins over a discount when both are set. With saleprice2 100, price 0 and discount 90
    // the line gets 90, and add prices of 10 and 5 make saleprice 105.
    if (!price.isZero())
        line.saleprice2 = price;
    else if (!discount.isZero())
        line.saleprice2 = (line.saleprice2 * discount * kPercent).round(priceDecimals);
    else
        return false;
    // Built up anew from saleprice2, so running the rule a second time does not add the add prices
    // twice.
    line.saleprice = line.saleprice2 + line.oaddprice + line.paddprice;
    line.okind = QStringLiteral("促");
    return true;
}

PromotionResult runPromotions(OrderingRepository& repo, db::View& header, db::View& lines,
                              const PromotionInput& in, const PromotionHooks& hooks)
{
    return Run(repo, header, lines, in, hooks).run();
}

} // namespace memberpos::ordering
