#pragma once
// The promotion tiles: `thobj` prices the touched goods at list, wholesale, member or last
// prices, refuses goods in a stop-sale period, reads combination barcodes, weighs, raises
// a line already in the sale, applies quantity breaks, component lists, timed promotions
// (with the lowest price allowed) and quantity promotions with their add-on picker, and
// shows the line on the pole display or the second screen. Its server twin `thobjs`
// (thobjs.h) reads the same from the central server. What both share lives in
// `PromoTile`: the promotion rows and their windows, the quantity-break search, the
// add-on step, the totals and the pole display of a configurable width.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QDateTime>
#include <QString>

#include "tiles/getitemg_vars.h"
#include "tiles/goodstile.h"
#include "tiles/tile_settings.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace memberpos::tiles {

// The clock the promotion tiles read: the system date and time of the price list, the
// promotions' windows and weekdays. Tests set it; an empty clock is the computer's again.
QDateTime tileNow();
void setTileClock(std::function<QDateTime()> clock);

namespace marks {
// The promotion tile.
constexpr MarkPos thobj_wholesale{'M', 274, 1};     // '0' the member's level ignored
constexpr MarkPos thobj_combo{'5', 206, 1};         // '1' combination barcodes
constexpr MarkPos thobj_combo_goods{'5', 207, 2};   // goods part: start (2), length at 209
constexpr MarkPos thobj_combo_goods_n{'5', 209, 2}; //
constexpr MarkPos thobj_combo_price{'5', 211, 2};   // price part: start, length at 213
constexpr MarkPos thobj_combo_price_n{'5', 213, 2}; //
constexpr MarkPos thobj_combo_rem{'5', 215, 2};     // remark part: start, length at 217
constexpr MarkPos thobj_combo_rem_n{'5', 217, 2};   //
constexpr MarkPos thobj_pricing{'3', 133, 1};       // pricing method '0' to '5'
constexpr MarkPos tile_std_cost{'M', 328, 1};       // cost basis (each class reads it its way)
constexpr MarkPos thobj_scale_on{'0', 172, 1};      // '1' weighed goods are weighed
constexpr MarkPos thobj_scale_manual{'0', 173, 1};  // '0' with the scale on: read it
constexpr MarkPos thobj_scale_port{'0', 174, 2};    // the scale's port number
constexpr MarkPos thobj_scale_tries{'0', 177, 2};   // readings tried; 0 counts as 1
constexpr MarkPos thobj_scale_text{'0', 184, 1};    // '1' the scale's text form
constexpr MarkPos thobj_accumulate{'9', 393, 1};    // '1' a touch raises the goods' line
constexpr MarkPos thobj_safety{'9', 397, 1};        // '1' the safety-stock warning
constexpr MarkPos thobj_breaks{'9', 392, 1};        // '1' quantity-break prices
constexpr MarkPos thobj_components{'7', 84, 1};     // '1' component lists
constexpr MarkPos thobj_timed{'9', 299, 1};         // '1' timed promotions
constexpr MarkPos thobj_qty_promo{'9', 300, 1};     // '1' quantity promotions
constexpr MarkPos thobj_preset{'a', 241, 1};        // '0' promotions whatever the price source
constexpr MarkPos thobj_scr2{'6', 208, 1};          // '0' pole display, else the second screen
constexpr MarkPos thobj_scr2_lines{'6', 308, 1};    // '1' the second screen's line mirror
constexpr MarkPos thobj_invoice{'5', 394, 1};       // '!' invoice amounts by the tax flags
constexpr MarkPos thobj_pole{'3', 91, 1};           // '1' or above: the pole display
constexpr MarkPos thobj_pole_layout{'6', 380, 1};   // '0' half-width, '1' full, '2' wide
constexpr MarkPos thobj_pole_content{'6', 381, 1};  // '0' name lines, '2' DISP8, else PRICE
constexpr MarkPos thobj_pole_width{'6', 382, 2};    // characters; 0 means 30
constexpr MarkPos thobj_keypad{'7', 255, 1};        // '1' keypad after the touch
} // namespace marks

// A row of a timed (kind 1) or quantity (kind 2) promotion.
struct TilePromotion {
    QString goodno2;
    text::Decimal tradeqty, tradeqty2;
    QString begdate, enddate; // 'YYYY-MM-DD'; '' for a blank (or, on the server, null) date
    bool begNull = false, endNull = false;
    int beghour = 0, begmin = 0, endhour = 0, endmin = 0;
    std::array<int, 7> day{}; // Monday to Sunday
    int day10 = 0;
    text::Decimal promprice, promdis;

    // The dates hold `date` (a blank start: no lower bound; a blank or null end: never).
    bool holdsDate(const QString& date) const;
    // The daily window holds `hhmm` ('HH:MM', both ends included).
    bool holdsTime(const QString& hhmm) const;
    // No weekday flagged (day10 too for a timed promotion), or the day's flag set.
    bool appliesOn(int isoWeekday, bool withDay10) const;
    // The promoted price of `base`: promprice, else base x promdis %, rounded; nullopt
    // when neither is set.
    std::optional<text::Decimal> promoted(text::Decimal base, int priceDecimals) const;
};

// The quantity-break price of `qty`: the first ceiling from 1 to 10 that is set and holds
// it, else the first from 10 down that is set and below it, else `list`.
text::Decimal breakPrice(const std::array<text::Decimal, 10>& maxqty,
                         const std::array<text::Decimal, 10>& mprice, text::Decimal qty,
                         text::Decimal list);

// What the promotion tiles share.
class PromoTile : public GoodsTile {
    Q_OBJECT

public:
    using GoodsTile::GoodsTile;

protected:
    // How the class counts its totals.
    struct TotalsRule {
        bool invoiceAmounts = false;
        text::Decimal rate;        // r
        QString taxedKind;         // the tax kind that carries tax
        bool fromGamount = false;  // the amount from the lines' gamount
        bool skipAttached = false; // the quantity leaves the attached lines out
    };
    // The frame's totals by the rule; false after a failed read of the goods flags (the
    // caller gives the message).
    bool totalsBy(Touch& t, TileReader& reader, const TotalsRule& rule);

    // The pole display of the promotion tiles: width from its setting, layout and content.
    void widePole(QChar layout, QChar content, int width, const QString& name, text::Decimal qty,
                  text::Decimal price, text::Decimal total);

    // The quantity promotion's add-on once it applies: the picker opened on the touch's
    // variables, and on a confirmed quantity every line of the goods marked "Y" and the
    // add-on line appended (`withGamount`: with its line amount). True when a line came.
    bool grantAddon(const QString& goodno, const TilePromotion& p, const QString& goodsName,
                    const QString& addonName, text::Decimal addonCost, text::Decimal addonListprice,
                    bool withGamount);
    // The counted quantity of the goods for the quantity promotion.
    text::Decimal countedQuantity(const QString& goodno) const;

    // The quantity of the touch: 1, or for weighed goods with the scale in use the first
    // reading that is not 0 less the tare (`reading` gets the catty text of the text
    // form); nullopt, after the message, when the reading stays 0.
    std::optional<text::Decimal> weigh(bool weighed, text::Decimal tare, QString* reading);
    // The second screen's summary of the current line and the sale.
    void summary(db::View& lines, TileReader& reader);

    // The open sale put back and the message shown; the touch ends with false.
    bool failWith(const sale::Sale::Snapshot& before, const core::Message& message);
    // The goods line of the touch, found by its key; -1 without one.
    int lineOfTouch(const Touch& t) const;
    // The stop mark: the goods line of the touch removed, with the component lines the
    // touch added after it.
    void removeTouchLines(const Touch& t, int componentsAdded);
    // A stop-sale row that holds the business date (a stop mark `gmark` of 0, both dates
    // set): the message with its period, and true.
    static bool stopSaleRefuses(int gmark, const QString& from, const QString& to);
    // Whether pricing method '1' to '3' gave a preset price: a wholesale level's price, the
    // goods' own discount or the member's.
    bool presetByMethod(const Touch& t, QChar method, text::Decimal wholesale) const;
    // A component line of the touch's goods: no price, its key as its line number.
    void appendComponentLine(const QString& goodno, text::Decimal qty, text::Decimal cost);
};

class Thobj : public PromoTile {
    Q_OBJECT

public:
    Thobj(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;

private:
    struct Steps;
};

} // namespace memberpos::tiles
