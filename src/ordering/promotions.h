#pragma once
// The item promotions that run on the line an item touch has just added: the timed sale,
// the timed promotion, the quantity promotion (an add-on at a promotion price), the amount
// promotion and the combo promotion (partner items at promotion prices). Each kind is one
// function over the rows of its table; the rules they share (the window, "holds today",
// the counted quantity, the price rule) are functions of their own. "Now" is the machine's
// date and time of day through one clock, never the business date.
#include "ordering/repository.h"
#include "platform/db/view.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <functional>
#include <vector>

namespace memberpos::ordering {

// --- the clock ---------------------------------------------------------------------------
class OrderClock {
public:
    virtual ~OrderClock() = default;
    virtual QDateTime now() const = 0;
};
// The machine's clock, or the one set (nullptr: the machine's again).
const OrderClock& orderClock();
void setOrderClock(const OrderClock* clock);

// Today as the promotions see it.
struct PromoDay {
    QDate date;
    QString time; // 'HH:MM'
    bool holiday = false;
    int weekday() const { return date.dayOfWeek(); } // 1 Monday ... 7 Sunday
};

// --- the shared rules --------------------------------------------------------------------------
// Today between begdate and enddate and now between the begin and the end time, both ends
// included; the times compared as 'HH:MM'.
bool inWindow(const OrderingRow& row, const PromoDay& day);
// All day flags 0: every day. Else today's weekday flag, or (the timed promotion's rows,
// which carry day9) day9 on a holiday; and never on a holiday when day8 is 1.
bool holdsToday(const OrderingRow& row, const PromoDay& day);
// The sum of the quantities (each rounded to the quantity decimals) of the lines of the
// item whose kind is none of 附, 刪, 折 and 促 and that no promotion has used.
text::Decimal countedQuantity(db::View& lines, const QString& menu, long long item,
                              int qtyDecimals);
// quantity x price of every line not struck off (刪) outside the line group, each rounded.
text::Decimal amountOutsideGroup(db::View& lines, long long group, int amountDecimals);

// The line the price rule works on and the add prices that ride on it.
struct PricedLine {
    text::Decimal saleprice2, saleprice, oaddprice, paddprice;
    QString okind;
};
// A price not 0 replaces saleprice2; else a discount not 0 takes that percentage of it
// (rounded to the price decimals). When either did, saleprice becomes saleprice2 plus the
// add prices and the line is a promotion line (促). False when nothing changed.
bool applyPriceRule(PricedLine& line, text::Decimal price, text::Decimal discount,
                    int priceDecimals);

// --- the step --------------------------------------------------------------------------------
// What the promotions need from the touch and the screen, and how they reach the pickers.
struct PromotionInput {
    QString menu; // 10 characters
    long long item = 0;
    QString sizeNames; // lcSmemon
    text::Decimal oaddprice, paddprice;
    long long group = 0;    // the touch's line group
    long long itemKey = 0;  // the item line's pkno
    db::Decimal lineNumber; // the line number reached so far
    int qtyDecimals = 0, priceDecimals = 0, amountDecimals = 0;
};

enum class Refusal { None, TimedSale, TimedPromotion };

struct PromotionResult {
    bool ok = true; // false: a read on the server failed
    Refusal refusal = Refusal::None;
    db::Decimal lineNumber;            // the line number reached
    std::vector<long long> addedKeys;  // the promotion lines added, by pkno
    std::vector<long long> markedKeys; // the lines that took the used mark, by pkno
};

struct PromotionHooks {
    // Opens the add-on picker (getitemg) on its values; returns when it closes.
    std::function<void(void* getitemgVars)> addOnPicker;
    // Opens the partner picker (gettsmenui2) on the combo rows.
    std::function<void(void* comboRows)> partnerPicker;
    // A promotion line was added (the second screen lists it).
    std::function<void(db::View& lines)> lineAdded;
};

// Runs the kinds that are switched on, in their order, on the item line (the current row
// of `lines`). A failed read stops at once; what was added stays for the caller to take
// back.
PromotionResult runPromotions(OrderingRepository& repo, db::View& header, db::View& lines,
                              const PromotionInput& in, const PromotionHooks& hooks);

// A row of the combo promotion's work list as the partner picker shows and changes it.
struct ComboRow {
    OrderingRow row;         // the promotion's row
    QString goodname2;       // the partner's name
    QString mkdname;         // its category's name
    text::Decimal saleprice; // its menu price
    text::Decimal promprice; // the promotion's price (from the discount when 0)
    text::Decimal selqty;    // the quantity offered, which the guest may change
    int chkmark = 0;         // 1: taken
};

} // namespace memberpos::ordering

Q_DECLARE_METATYPE(std::vector<memberpos::ordering::ComboRow>*)
