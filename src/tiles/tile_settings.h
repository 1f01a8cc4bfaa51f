#pragma once
// The tiles' switches. They are kept apart from the system's settings, whose positions
// hold other settings there: settings strings of the same shape (sets M, 0, 2 to 9, a to
// j, positions from 1) in `tiles.ovl` of the working folder, variables `tlmark<set>`,
// read through `tilemark` as the system's settings are read through `getnmark`. Values
// of the host that have no position are named variables of the same file: the ports of
// the pole display (`pdispport`) and of the eight-digit display (`disp8port`), the
// display switches `pshowpic` and `pshowpri`, the server switch `psqlquery` and the
// decimals of the sale's currency `copridec` and `coamodec`, the goods photo switch
// `npshowipicx` and the product-variant code `xsoftverno`.
#include "core/settings_catalogue.h"

#include <QChar>
#include <QString>

namespace memberpos::tiles {

namespace marks {
using core::MarkPos;
// The frame's shared switch of the eight-digit display: '0' the unit price, else the total.
constexpr MarkPos disp2_show_total{'0', 171, 1};
// Rental tile.
constexpr MarkPos rent_pricing{'M', 336, 1};      // '0' list price, else the member's level
constexpr MarkPos rent_display_on{'6', 80, 1};    // '1' pole display on
constexpr MarkPos rent_display_model{'6', 83, 1}; // '0', '1' or '2'
constexpr MarkPos rent_keypad{'6', 264, 1};       // '1' keypad after the touch
// Foreign-currency tile.
constexpr MarkPos currencies_on{'2', 340, 1};     // '1' currencies in use
constexpr MarkPos currency_convert{'2', 344, 1};  // '1' foreign price from the list price
constexpr MarkPos invoice_amounts{'2', 339, 1};   // '!' invoice amounts by the tax flags
constexpr MarkPos tax_display_on{'M', 341, 1};    // '1' pole display on
constexpr MarkPos tax_display_model{'M', 344, 1}; // '0', '1' or '2'
constexpr MarkPos tax_disp8_total{'M', 345, 1};   // eight-digit display: '0' price, else total
// Unit-time tile.
constexpr MarkPos catalog_font_size{'3', 91, 2};  // name label's font size; 0 = 12
constexpr MarkPos cost_method{'2', 267, 1};       // '1' standard cost, else cost
constexpr MarkPos time_pricing{'4', 385, 1};      // pricing method '0' to '3'
constexpr MarkPos cust_display_on{'4', 67, 1};    // '1' pole display on
constexpr MarkPos cust_display_model{'4', 70, 1}; // '0', '1' or '2'
constexpr MarkPos scr2_on{'5', 178, 1};           // '1' second screen kept
constexpr MarkPos scr2_mode{'5', 179, 1};         // '0' with scr2_on: the tile writes it
// The scale of the weighing tiles.
constexpr MarkPos scale_wizard{'0', 172, 1};  // '1' the scale is in use
constexpr MarkPos scale_port{'0', 174, 2};    // its serial port
constexpr MarkPos scale_retries{'0', 177, 2}; // readings tried; 0 = 1
// Weighed-entry tile: its own scale switches.
constexpr MarkPos entry_scale_on{'2', 1, 1};      // '1' the scale is in use, else weight 1
constexpr MarkPos entry_scale_port{'2', 2, 2};    // its serial port
constexpr MarkPos entry_scale_retries{'0', 5, 2}; // readings tried; 0 = 1
// Weighed-label tile.
constexpr MarkPos label_autoprint{'2', 339, 1}; // '1' a label as soon as a weight is read
} // namespace marks

// The file of the working folder.
QString tileSettingsPath();

// Reads tiles.ovl of the working folder into memory (a missing file: every position
// holds its set's fill). False, with the reason, for a file that cannot be read; the
// switches then stay as a missing file leaves them.
bool loadTileSettings(QString* error = nullptr);
// Writes the switches and named values to tiles.ovl (atomically).
bool saveTileSettings(QString* error = nullptr);

// `len` characters of the tiles' string of `set` from `pos`, as getnmark reads.
QString tilemark(QChar set, int pos, int len);
QString tilemark(core::MarkPos at);
QChar tileChar(core::MarkPos at);
// Whether the position holds `value` ('1', a switch on, unless told).
bool tileOn(core::MarkPos at, char value = '1');
// The number the position holds (leading blanks skipped; no digits give 0).
int tileNumber(core::MarkPos at);
// Writes over the string from `pos` on, in memory.
void setTilemark(core::MarkPos at, const QString& value);

// The named values.
struct TileHostValues {
    int pdispport = 0;
    int disp8port = 0;
    bool pshowpic = false;
    bool pshowpri = false;
    bool psqlquery = false;
    int copridec = 2;
    int coamodec = 2;
    // The promotion tile's goods photo (1 shows it) and the host's product-variant code.
    int npshowipicx = 0;
    QString xsoftverno = QStringLiteral("001");
};
TileHostValues& tileHostValues();

// Every string back to its fill and the named values to their defaults.
void resetTileSettings();

} // namespace memberpos::tiles
