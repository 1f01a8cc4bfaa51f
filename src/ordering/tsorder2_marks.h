#pragma once
// The settings positions the simplified ordering screen and its buttons read, by their
// ordering meaning (they lie at places this system's own settings forms give other names).
#include "core/settings_catalogue.h"

namespace memberpos::ordering::marks {

using core::MarkPos;

// The item button.
constexpr MarkPos item_qty_pad{'2', 392, 1};           // '1' a picture item asks the quantity
constexpr MarkPos flavour_form_on{'5', 373, 1};        // '1' with the mode '0': flavour picker
constexpr MarkPos flavour_form_mode{'5', 376, 1};      // see flavour_form_on
constexpr MarkPos delivery_price_on{'8', 398, 1};      // '!' delivery orders: delivery price
constexpr MarkPos member_price_mode{'2', 353, 1};      // '0' none, '1' member rate, '2' price
constexpr MarkPos promo_module_on{'9', 305, 1};        // '1' combo offers
constexpr MarkPos promo_disc_show_amount{'2', 394, 1}; // '1' the discount line names its sum
constexpr MarkPos simple_scale_wizard{'0', 172, 1};    // '1' items sold by weight are weighed
constexpr MarkPos simple_scale_manual{'0', 173, 1};    // '0' with the scale on: read it
constexpr MarkPos simple_scale_port{'0', 174, 2};      // the scale's port number
constexpr MarkPos simple_scale_retries{'0', 177, 2};   // readings tried; 0 counts as 1
// The customer displays of the simplified screen.
constexpr MarkPos customer_display_on{'M', 300, 1}; // '1' the pole or eight-digit display
constexpr MarkPos alt_display_model{'M', 387, 1};   // '0' text, '1' PRICE/TOTAL, '2' 8 digits
constexpr MarkPos second_screen_on{'M', 199, 1};    // '1' with the mode '0': second screen
constexpr MarkPos second_screen_mode{'M', 200, 1};
// The rows' own colours and fonts on the simplified grids ('0' drops them).
constexpr MarkPos ordering_styles_on{'8', 136, 1};
constexpr MarkPos ordering_row_backcolor_on{'8', 137, 1};
constexpr MarkPos ordering_row_font_on{'8', 138, 1};

} // namespace memberpos::ordering::marks
