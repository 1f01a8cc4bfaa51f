#include "ordering/simple_display.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "ordering/order_display.h"
#include "ordering/order_screen.h"
#include "ordering/ordering_marks.h"
#include "ordering/tsorder2_marks.h"
#include "platform/device/kvmscom.h"
#include "platform/device/secondscreen.h"

namespace memberpos::ordering {

void showSimpleDisplays(OrderScreen& screen, db::View& lines, const OrderTotals& totals)
{
    const OrderDecimals d = orderDecimals();
    const DisplayLine l = displayLine(lines, totals, d);

    if (core::markChar(marks::customer_display_on) == u'1') {
        const QChar model = core::markChar(marks::alt_display_model);
        if (model == u'2') {
            screen.sendDisp8(disp8Bytes(core::markChar(marks::disp2_show_total), l));
        } else {
            // The port is tried first; one that cannot be had shows nothing this time.
            device::Kvmscom& com = screen.poleCom();
            const int port = screen.poleDisplayPort();
            if (port > 0 && com.setCommPort(port) && com.setPortOpen(true)) {
                com.setPortOpen(false);
                // Model 0: three full-width lines of 30 columns; model 1: PRICE and TOTAL with
                // their figures right-aligned in 20.
                QStringList text;
                if (model == u'0')
                    text = poleLines(u'0', u'1', 30, l);
                else if (model == u'1')
                    text = poleLines(u'1', u'0', 26, l);
                if (!text.isEmpty())
                    device::sendWithoutHandshake(com, port, poleBytes(text));
            }
        }
    }
    if (core::markChar(marks::second_screen_on) == u'1' &&
        core::markChar(marks::second_screen_mode) == u'0') {
        // The count is the total quantity shown, to a whole number.
        device::SecondScreen(core::workDir())
            .writeSummary(screenSummary(l, static_cast<int>(totals.quantity.round(0).toInt())));
    }
}

} // namespace memberpos::ordering
