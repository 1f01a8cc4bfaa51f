/*
 * Runs the choice buttons of the pickers: sizes, tastes and set-meal items, told apart by pmode 0,
 * 1 and 2. A touch works out a new memo of chosen keys, reads the server for the names and prices
 * that go with it, and then writes memo, text and price into the shared PickerContext. The grid's
 * buttons are redrawn from that memo and the picker is mirrored. A failed read or a refused choice
 * ends the touch before the context changes. Taste and set-meal touches need the picker's ptsgsno
 * set beforehand, as their keys are made from it.
 */
#include "ordering/gmenubtns.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keypadvars.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/order_totals.h"
#include "ordering/order_values.h"
#include "ordering/ordering_marks.h"
#include "ordering/ts_tables.h"
#include "ordering/tsbomadd.h"

#include <QPushButton>

namespace memberpos::ordering {

using text::Decimal;

namespace {

QString numberText(const Decimal& d, int decimals)
{
    return QString::fromStdString(d.toString(decimals));
}

// The added price "(+n)" a text shows after a name: a whole number.
QString addedPrice(const Decimal& price)
{
    // A price of 0 shows nothing; 25 becomes "(+25)".
    return price == Decimal() ? QString() : QStringLiteral("(+%1)").arg(numberText(price, 0));
}

// The lists are built with a comma before each name, so ",A,B" becomes "A,B"; an empty text and a
// lone comma come back unchanged.
QString withoutLeadingComma(QString text)
{
    if (text.size() > 1 && text.startsWith(u','))
        text.remove(0, 1);
    return text;
}

// The rows of a list; false (after the message) when the server read failed.
bool readRows(Tsbomadd& picker, const ListQuery& q, std::vector<OrderingRow>& rows)
{
    const ReadResult r = picker.repository().read(q);
    if (!r.ok) {
        pickerReadFailed(r.error);
        return false;
    }
    rows = r.rows;
    return true;
}

struct Flags {
    long long oneflag = 0, maxflag = 0, qtyflag = 0;
};

// The row is found by the current group's code and the entry's key. Without such a row the flags
// stay 0, which puts no single-choice, maximum or quantity rule on the touch.
bool readFlags(Tsbomadd& picker, const char* table, long long key, Flags& flags)
{
    std::vector<OrderingRow> rows;
    if (!readRows(
            picker,
            {table,
             {{"gtstno", codeValue(picker.ptsgsno, kGroupCodeWidth)}, {"pkno", std::int64_t{key}}},
             {},
             1},
            rows))
        return false;
    if (!rows.empty()) {
        flags.oneflag = rows.front().integer("oneflag");
        flags.maxflag = rows.front().integer("maxflag");
        // This reader serves both tststm and tststgi, so qtyflag is taken only where the row
        // carries it and otherwise stays 0.
        if (rows.front().has("qtyflag"))
            flags.qtyflag = rows.front().integer("qtyflag");
    }
    return true;
}

} // namespace

// --- the face ----------------------------------------------------------------------------

Pickbtn::Pickbtn(Tsbomadd& picker, const QString& shapeName, QWidget* parent)
    : ButtonFace(shapeName, parent), picker_(picker)
{
}

// --- the choice button ------------------------------------------------------------------

Gmenubtns::Gmenubtns(Tsbomadd& picker, QWidget* parent)
    : Pickbtn(picker, QStringLiteral("Shape3"), parent)
{
    chk_ = new framework::Chkbox(QString(), this);
    chk_->setObjectName(QStringLiteral("Chkbox1"));
    // The check box only displays pselect: the mouse passes through it, so a press there reaches
    // the button and cannot flip the tick by itself.
    chk_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chk_->setFocusPolicy(Qt::NoFocus);
    gnote_ = new framework::Stextbox(this);
    gnote_->setObjectName(QStringLiteral("gnote"));
    gprice_ = new framework::Stextbox(this);
    gprice_->setObjectName(QStringLiteral("gprice"));
    for (framework::Stextbox* b : {gnote_, gprice_}) {
        b->setReadOnly(true);
        b->setFrame(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    gprice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Children made later lie above earlier ones, so the shape is raised again once they all
    // exist.
    shape()->raise();
}

// Draws from pprice, pqty and pselect, so code that changes them must call this afterwards. A size
// shows its full price with the currency label, a taste or set-meal item an added amount with a
// plus sign.
void Gmenubtns::refreshFace()
{
    const OrderDecimals d = orderDecimals();
    if (pprice == Decimal()) {
        gprice_->setText(QString());
    } else if (pmode == 0) {
        const QString label = core::markChar(marks::currency_label_on) == u'!'
                                  ? core::mark(marks::currency_label).trimmed()
                                  : QStringLiteral("NT");
        gprice_->setText(label + u'$' + numberText(pprice, d.price));
    } else if (pmode == 1 || pmode == 2) {
        gprice_->setText(u'+' + numberText(pprice, d.price));
    }
    // A pqty of 2 shows as X2 when quantities have no decimals; 0 blanks the text.
    gnote_->setText(pqty != 0 ? u'X' + numberText(Decimal(pqty), d.qty) : QString());
    chk_->setChecked(pselect);
}

void Gmenubtns::resizeEvent(QResizeEvent* event)
{
    Pickbtn::resizeEvent(event);
    const int h = height();
    // The bottom line takes a quarter of the height but at least 20. A height of 100 gives 25, so
    // the name runs from 3 to 72, where the two bottom texts begin; a height of 60 gives 20
    // instead of 15.
    const int line = std::max(20, h / 4);
    chk_->setGeometry(4, 4, 24, 24);
    gname()->setGeometry(26, 3, width() - 30, h - line - 6);
    gnote_->setGeometry(4, h - line - 3, width() / 2 - 4, line);
    gprice_->setGeometry(width() / 2, h - line - 3, width() / 2 - 5, line);
    shape()->raise();
}

namespace {

// --- a size -------------------------------------------------------------------------------
bool sizeTouch(Tsbomadd& picker, Gmenubtns& touched)
{
    PickerContext& ctx = picker.context();
    // Sizes are single choice: the new memo names the touched size alone, and touching the chosen
    // size again empties it.
    const QString memo = touched.pselect ? QString() : sizeMemo(touched.ppkno);
    std::vector<OrderingRow> sizes;
    if (!readRows(picker, pickerList(picker, PickGrid::Sizes), sizes))
        return false; // nothing changed yet
    QString names;
    Decimal price;
    // With an empty memo no row matches, so the names stay empty and the price 0, at which the
    // item button's touch keeps its list price.
    for (const OrderingRow& r : sizes)
        if (!memo.isEmpty() && sizeMemo(r.integer("pkno")) == memo) {
            names += u',' + r.text("sizename").trimmed();
            price = r.number("listprice");
        }
    ctx.lcSmemo = memo;
    ctx.lcSmemon = withoutLeadingComma(names);
    ctx.lnSizeprice = price;
    // An empty memo converts to 0, hence the separate test for it below; without that a button
    // with ppkno 0 would be ticked.
    const long long chosen = memo.trimmed().toLongLong();
    for (Gmenubtns* b : picker.choices(PickGrid::Sizes)) {
        b->pselect = !memo.trimmed().isEmpty() && b->ppkno == chosen;
        b->refreshFace();
    }
    picker.mirror();
    return true;
}

// --- the texts and sums over every group --------------------------------------------------
bool tasteTexts(Tsbomadd& picker, const QString& memo, QString& text, Decimal& sum)
{
    // The memo can hold choices from groups other than the current one, so every group's details
    // are read again. Names come out in the order of these lists, not in the order of touching.
    std::vector<OrderingRow> groups;
    if (!readRows(picker, pickerList(picker, PickGrid::TasteGroups), groups))
        return false;
    for (const OrderingRow& g : groups) {
        std::vector<OrderingRow> details;
        if (!readRows(picker,
                      {"tststm",
                       {{"gtstno", codeValue(g.text("gtstno"), kGroupCodeWidth)}},
                       {"line_no"},
                       -1},
                      details))
            return false;
        for (const OrderingRow& d : details) {
            if (!memoHolds(memo, selectionKey(g.text("gtstno"), d.integer("pkno"))))
                continue;
            // Tastes A at 5 and B at 10 give the text "A(+5),B(+10)" and the sum 15.
            const Decimal add = d.number("addprice");
            text += u',' + d.text("tstname").trimmed() + addedPrice(add);
            sum = sum + add;
        }
    }
    text = withoutLeadingComma(text);
    return true;
}

bool mealTexts(Tsbomadd& picker, const QString& memo, QString& text, Decimal& sum)
{
    std::vector<OrderingRow> group;
    if (!readRows(picker,
                  {"tststg", {{"gtstno", codeValue(picker.ptsgsno, kGroupCodeWidth)}}, {}, 1},
                  group))
        return false;
    // Without a row for the current group both values are 0: surcharges then count once per item
    // and no fixed sum applies.
    const long long addmark = group.empty() ? 0 : group.front().integer("addmark");
    const Decimal taddpri = group.empty() ? Decimal() : group.front().number("taddpri");
    std::vector<OrderingRow> groups;
    if (!readRows(picker, pickerList(picker, PickGrid::MealGroups), groups))
        return false;
    const int amountPlaces = orderDecimals().amount;
    for (const OrderingRow& g : groups) {
        std::vector<OrderingRow> items;
        if (!readRows(picker,
                      {"tststgi",
                       {{"gtstno", codeValue(g.text("gtstno"), kGroupCodeWidth)}},
                       {"line_no"},
                       -1},
                      items))
            return false;
        for (const OrderingRow& i : items) {
            const QString key = selectionKey(g.text("gtstno"), i.integer("pkno"));
            if (!memoHolds(memo, key))
                continue;
            const Decimal add = i.number("addprice");
            // With addmark 0 an item's surcharge counts once whatever its quantity; otherwise it
            // is multiplied. At 10 each and a quantity of 3, that is "(+10)" and 10 against
            // "(+30)" and 30.
            if (addmark == 0) {
                text += u',' + i.text("pkgoodname").trimmed() + addedPrice(add);
                sum = sum + add;
            } else {
                const Decimal times = add * Decimal(setMealQuantity(memo, key));
                text += u',' + i.text("pkgoodname").trimmed() + addedPrice(times);
                sum = sum + times.round(amountPlaces);
            }
        }
    }
    text = withoutLeadingComma(text);
    // A positive taddpri replaces the items' sum: 30 from the items and a taddpri of 50 give 50,
    // while the text keeps the items' own amounts.
    if (taddpri > Decimal())
        sum = taddpri;
    return true;
}

// The single-choice and most rules of a group over the details of the page shown. False
// (after the message) when the most refuses the touch.
bool groupRules(const Flags& flags, const std::vector<Gmenubtns*>& buttons, const QString& group,
                const QString& key, QString& memo, bool setMeal)
{
    // Single choice is settled first and returns, so a group with both flags set is not refused by
    // the maximum; the other entries leave the memo instead.
    if (flags.oneflag > 0) {
        for (const Gmenubtns* b : buttons) {
            const QString other = selectionKey(group, b->ppkno);
            if (other != key && memoHolds(memo, other))
                memo = setMeal ? withoutSetMeal(memo, other) : withoutTaste(memo, other);
        }
        return true;
    }
    if (flags.maxflag > 0) {
        long long chosen = 0;
        for (const Gmenubtns* b : buttons) {
            const QString other = selectionKey(group, b->ppkno);
            if (other != key && memoHolds(memo, other))
                ++chosen;
        }
        // The touched entry is not in the count: with a maximum of 2, one other choice lets it in
        // and two refuse it.
        if (chosen >= flags.maxflag) {
            core::msgbox(core::text(msg::choiceMost).arg(flags.maxflag));
            return false;
        }
    }
    return true;
}

// A further entry must fit the order line's memo.
bool fits(const QString& memo, int entryWidth)
{
    if (memo.size() + entryWidth <= kMemoWidth)
        return true;
    // The message states the limit as a number of entries of this width, not in characters.
    core::msgbox(core::text(msg::memoFull).arg(kMemoWidth / entryWidth));
    return false;
}

// What a taste or set-meal touch starts from: the picker's choice, the current group, the
// touched entry's key within it, the grid's buttons and the entry's flags (from `table`);
// nullopt after a failed read of the flags.
struct GroupTouch {
    // A reference, so writing through it changes the picker's own choice at once; the touches
    // therefore do so last.
    PickerContext& ctx;
    QString group, key;
    const std::vector<Gmenubtns*>& buttons;
    Flags flags;
};

std::optional<GroupTouch> startGroupTouch(Tsbomadd& picker, Gmenubtns& touched, PickGrid grid,
                                          const char* table)
{
    const QString group = picker.ptsgsno;
    GroupTouch t{
        picker.context(), group, selectionKey(group, touched.ppkno), picker.choices(grid), {}};
    if (!readFlags(picker, table, touched.ppkno, t.flags))
        return std::nullopt;
    return t;
}

// --- a taste ------------------------------------------------------------------------------
bool tasteTouch(Tsbomadd& picker, Gmenubtns& touched)
{
    auto started = startGroupTouch(picker, touched, PickGrid::TasteDetails, "tststm");
    if (!started)
        return false;
    // These names refer into `started`, which has to live as long as they are used.
    auto& [ctx, group, key, buttons, flags] = *started;
    // The whole touch is worked out on a copy: the choice changes only once every read
    // behind its texts and sums came back.
    QString memo = ctx.lcOmemo;
    // Three cases follow: a new entry is checked and added; one the memo holds although its button
    // is unticked passes the rules but is not added twice; a ticked one is removed.
    if (!touched.pselect && !memoHolds(memo, key)) {
        if (!groupRules(flags, buttons, group, key, memo, false))
            return false;
        // Checked after the rules, because a single choice may just have freed room by dropping
        // another entry. The 31 covers the comma and the key.
        if (!fits(memo, 31))
            return false;
        memo += u',' + key;
    } else if (!touched.pselect) {
        if (!groupRules(flags, buttons, group, key, memo, false))
            return false;
    } else {
        // The result can be ignored: with oneflag set groupRules does not refuse, it only drops
        // the page's other entries.
        if (flags.oneflag > 0)
            groupRules(flags, buttons, group, key, memo, false);
        memo = withoutTaste(memo, key);
    }
    QString text;
    Decimal sum;
    if (!tasteTexts(picker, memo, text, sum))
        return false;
    ctx.lcOmemo = memo;
    ctx.lcOmemon = text;
    ctx.lnOaddprice = sum;
    // The whole page is redrawn, since a single choice may have unticked other buttons too.
    for (Gmenubtns* b : buttons) {
        b->pselect = !memo.trimmed().isEmpty() && memoHolds(memo, selectionKey(group, b->ppkno));
        b->refreshFace();
    }
    picker.mirror();
    return true;
}

// --- a set-meal item ------------------------------------------------------------------------
bool mealTouch(Tsbomadd& picker, Gmenubtns& touched)
{
    auto started = startGroupTouch(picker, touched, PickGrid::MealItems, "tststgi");
    if (!started)
        return false;
    auto& [ctx, group, key, buttons, flags] = *started;
    QString memo = ctx.lcPmemo;
    if (!touched.pselect) {
        if (!groupRules(flags, buttons, group, key, memo, true))
            return false;
        // An entry already in the memo is overwritten in place, so only a new one needs room: the
        // 31 of a taste entry plus five for the quantity.
        if (!memoHolds(memo, key) && !fits(memo, 36))
            return false;
        int quantity = 1;
        if (flags.qtyflag == 1) {
            input::KeypadVars vars;
            // The keypad gets the button's present quantity and hands its answer back in the same
            // variable, read once the form returns.
            vars.lnTradeqty = Decimal(touched.pqty);
            const bool mobile = picker.look()._xMobilemark != 0 || picker.mobile();
            framework::openForm(
                mobile ? QStringLiteral("mtqtyadd") : QStringLiteral("tqtyadd"),
                {QVariant::fromValue(&vars), mobile ? 0 : 113, mobile ? 0 : 447, touched.pqty},
                &picker);
            // The limit matters for the entry's width: rightJustified below pads a short number
            // but does not cut a long one.
            quantity = static_cast<int>(
                std::clamp<std::int64_t>(vars.lnTradeqty.toInt(), 0, kMemoQuantityMax));
        }
        // A quantity of 3 is written as four blanks and the 3, so that entries keep one width and
        // can be replaced without moving their neighbours.
        const QString entry = u',' + key + QString::number(quantity).rightJustified(5, u' ');
        if (!memoHolds(memo, key)) {
            memo += entry;
        } else {
            // The entry begins one place before its key, at the comma, so the replacement covers
            // comma, key and old quantity together.
            const qsizetype at = memo.indexOf(key);
            memo.replace(at - 1, entry.size(), entry);
        }
    } else {
        if (flags.oneflag > 0)
            groupRules(flags, buttons, group, key, memo, true);
        if (memoHolds(memo, key))
            memo = withoutSetMeal(memo, key);
    }
    QString text;
    Decimal sum;
    if (!mealTexts(picker, memo, text, sum))
        return false;
    ctx.lcPmemo = memo;
    ctx.lcPmemon = text;
    ctx.lnPaddprice = sum;
    for (Gmenubtns* b : buttons) {
        const QString k = selectionKey(group, b->ppkno);
        b->pselect = !memo.trimmed().isEmpty() && memoHolds(memo, k);
        // An item no longer chosen goes back to 0, which also clears its quantity text and the
        // keypad's next starting value.
        b->pqty = b->pselect ? setMealQuantity(memo, k) : 0;
        b->refreshFace();
    }
    picker.mirror();
    return true;
}

} // namespace

bool Gmenubtns::touch()
{
    // Another pmode has nothing to choose and counts as a successful touch.
    switch (pmode) {
    case 0:
        return sizeTouch(picker_, *this);
    case 1:
        return tasteTouch(picker_, *this);
    case 2:
        return mealTouch(picker_, *this);
    default:
        return true;
    }
}

} // namespace memberpos::ordering
