#pragma once
// The switches of the picture tiles (scale and set goods, pack units, the styled tile and
// the tare tile), kept in tiles.ovl beside the other tiles' switches and read through
// `tilemark`. Each class reads its own positions; where two classes read the same
// position for the same purpose they share the constant.
#include "core/settings_catalogue.h"

namespace memberpos::tiles::marks::pics {

using core::MarkPos;

// Picture tile with scale and set goods, and the two tiles made from it.
constexpr MarkPos pricing{'6', 32, 1};         // pricing method '0' to '3'
constexpr MarkPos keypad{'6', 33, 1};          // '1' keypad after the touch
constexpr MarkPos accumulate{'6', 34, 1};      // '1' a second touch raises the line
constexpr MarkPos cost_basis{'6', 40, 1};      // '1' standard cost, else cost
constexpr MarkPos invoice_amounts{'6', 41, 1}; // '1' invoice amounts by the tax flags
constexpr MarkPos scr2_on{'6', 84, 1};         // '1' with scr2_mode '0': second screen
constexpr MarkPos scr2_mode{'6', 85, 1};
constexpr MarkPos scale_wizard{'0', 172, 1};  // '1' goods sold by weight are weighed
constexpr MarkPos scale_manual{'0', 173, 1};  // '0' with the scale on: read the scale
constexpr MarkPos scale_port{'0', 174, 2};    // the scale's port number
constexpr MarkPos scale_retries{'0', 177, 2}; // readings tried; 0 counts as 1
constexpr MarkPos keypad_too{'0', 181, 1};    // '1' keypad after the touch (scale tile)
constexpr MarkPos scale_off{'0', 183, 1};     // '1' no weighing (scale tile)
constexpr MarkPos scale_text{'0', 184, 1};    // '1' text replies (grams on the tare tile)
constexpr MarkPos set_goods{'M', 399, 1};     // '!' set goods go to the set form
constexpr MarkPos people_count{'5', 123, 1};  // '1' tickets ask the number of people
constexpr MarkPos rates_local1{'5', 293, 1};  // both '1': commission rates by goods
constexpr MarkPos rates_local2{'5', 400, 1};
constexpr MarkPos rates_server1{'5', 324, 1}; // both '1': the same on the server path
constexpr MarkPos rates_server2{'5', 325, 1};
constexpr MarkPos pole_on{'M', 300, 1};           // '1' pole display
constexpr MarkPos alt_display_model{'M', 387, 1}; // '0', '1' or '2'

// Pack units.
constexpr MarkPos unit_conversion{'7', 66, 1}; // '1' the packs of the goods are offered
constexpr MarkPos server_packs{'6', 348, 1};   // '1' the same on the server path

// Styled tile.
constexpr MarkPos stock_warning{'7', 310, 1};     // '1' warn below the safety stock
constexpr MarkPos combination{'9', 130, 1};       // '1' combination promotions offered
constexpr MarkPos combination_goods{'6', 12, 20}; // goods code of the discount line

// Tare tile.
constexpr MarkPos tare_ask{'0', 192, 1};     // '1' the tare asked for goods marked so
constexpr MarkPos tare_remark{'0', 193, 1};  // '1' the tare added to the remark
constexpr MarkPos weight_field{'0', 176, 1}; // '1' the display shows the weight field
constexpr MarkPos disp8_on1{'5', 1, 1};      // both '1': the eight-digit display
constexpr MarkPos disp8_on2{'5', 60, 1};
constexpr MarkPos tare_scr2_on{'5', 2, 1}; // '1' with tare_scr2_mode '0': second screen
constexpr MarkPos tare_scr2_mode{'5', 3, 1};

} // namespace memberpos::tiles::marks::pics
