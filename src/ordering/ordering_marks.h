#pragma once
// The settings positions the ordering screen reads, by their ordering meaning. They lie in
// the main settings strings at places this system's own settings forms give other names;
// the ordering screen is the only reader of these meanings.
#include "core/settings_catalogue.h"

namespace memberpos::ordering::marks {

using core::MarkPos;

// Totals and tax.
constexpr MarkPos order_tax_rate_source{'4', 235, 1}; // '!' the order's own rate, else 5 %
// The item button.
constexpr MarkPos currency_label{'0', 92, 3};        // the price's currency letters
constexpr MarkPos currency_label_on{'0', 95, 1};     // '!' the letters above, else "NT"
constexpr MarkPos tile_std_cost{'M', 328, 1};        // '0' the goods' standard cost
constexpr MarkPos menu_notdis_on{'3', 381, 1};       // '1' the menu's not-discountable flag
constexpr MarkPos member_line_discount{'8', 317, 1}; // '1' the member's rate on the line
// The promotions ('1' on).
constexpr MarkPos promo_timed_sale_on{'8', 362, 1};
constexpr MarkPos promo_timed_on{'8', 363, 1};
constexpr MarkPos promo_qty_on{'8', 364, 1};
constexpr MarkPos promo_amount_on{'8', 365, 1};
constexpr MarkPos promo_combo_on{'8', 366, 1};
// The customer displays.
constexpr MarkPos order_display_kind{'3', 91, 1};  // '1' pole, '2' second screen
constexpr MarkPos scr2_detail_on{'8', 390, 1};     // '1' the second screen lists the lines
constexpr MarkPos pole_display_kind{'8', 396, 1};  // '0' text, '1' PRICE/TOTAL, else 8 digits
constexpr MarkPos pole_display_width{'8', 397, 2}; // columns of a line; 0 = 30
constexpr MarkPos pole_text_mode{'7', 367, 1};     // '0', '1' or '2'
constexpr MarkPos disp2_show_total{'0', 171, 1};   // 8 digits: '0' unit price, else total

} // namespace memberpos::ordering::marks
