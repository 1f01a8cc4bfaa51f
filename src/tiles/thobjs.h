#pragma once
// `thobjs`, the central server's twin of the promotion tile: every table it reads lies on
// the server (st_endsales, st_ctm, st_goods, st_cgitem, st_opitem, st_goods2, st_bom,
// st_bitem, st_promotion1, st_promotion2), the promotions go by the sale's date, every
// touch adds a line, and each line it writes carries its amount `gamount`, from which the
// sale's amount is summed. A statement that fails puts the open sale back as it was
// before the touch, with the message of the step.
#include "tiles/thobj.h"

namespace memberpos::tiles {

namespace marks {
constexpr MarkPos thobjs_pricing{'4', 79, 1};       // pricing method '0' to '5'
constexpr MarkPos thobjs_breaks{'9', 338, 1};       // '1' quantity-break prices
constexpr MarkPos thobjs_timed{'a', 111, 1};        // '1' timed promotions
constexpr MarkPos thobjs_qty_promo{'a', 112, 1};    // '1' quantity promotions
constexpr MarkPos thobjs_preset{'a', 113, 1};       // '0' promotions whatever the price source
constexpr MarkPos thobjs_invoice{'3', 386, 1};      // '!' invoice amounts by the tax flags
constexpr MarkPos thobjs_pole{'4', 80, 1};          // '1' the pole display
constexpr MarkPos thobjs_pole_layout{'6', 376, 1};  // as the promotion tile's layout
constexpr MarkPos thobjs_pole_content{'6', 377, 1}; // as the promotion tile's content
constexpr MarkPos thobjs_pole_width{'6', 378, 2};   // characters; 0 means 30
constexpr MarkPos thobjs_keypad{'4', 81, 1};        // '1' keypad after the touch
} // namespace marks

class Thobjs : public PromoTile {
    Q_OBJECT

public:
    Thobjs(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;
    bool readsServer() const override { return true; }

private:
    struct Steps;
};

} // namespace memberpos::tiles
