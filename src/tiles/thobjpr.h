#pragma once
// `thobjpr`, the process goods tile: ordinary goods are added (or, with accumulation,
// raised) as the frame adds them, each new goods line in a block of its own (`bpkno`);
// a process good (goods with a process mark) first opens a process picker over its steps
// and then adds its own line and one attached line per step chosen, all three kinds of
// line sharing one block, with the sale's lines numbered again without gaps.
#include "tiles/thobj.h"

namespace memberpos::tiles {

namespace marks {
constexpr MarkPos thobjpr_pricing{'6', 352, 1};    // pricing method '0' to '3'
constexpr MarkPos thobjpr_accumulate{'6', 333, 1}; // '1' ordinary goods raise their line
constexpr MarkPos thobjpr_picker{'7', 26, 1};      // '0' prbom1, else prbom1k
constexpr MarkPos thobjpr_invoice{'6', 351, 1};    // '1' invoice amounts by the tax flags
constexpr MarkPos thobjpr_pole{'6', 64, 1};        // '1' the pole display
constexpr MarkPos thobjpr_pole_model{'6', 67, 1};  // '0' full-width, else PRICE/TOTAL
constexpr MarkPos thobjpr_keypad{'6', 377, 1};     // '1' keypad after an ordinary good
} // namespace marks

class Thobjpr : public PromoTile {
    Q_OBJECT

public:
    Thobjpr(TileHost& host, const QString& name, QWidget* parent = nullptr);
    bool touch() override;

protected:
    bool totals(Touch& t, TileReader& reader) override;
    bool readsServer() const override;
};

} // namespace memberpos::tiles
