#pragma once
// What the prints after a sale need from the workstation besides the stored bill: the
// store's connection of the counter's session, the serial port control and the number of
// the serial invoice printer and its model, whether the card-points link is up and the
// chip card's points as the counter read them. The screen fills it in; the prints read
// nothing else from it.
#include "framework/control_fwd.h"
#include "platform/text/decimal.h"

#include <optional>

namespace memberpos::sale {

struct PrintContext {
    db::Connection* connection = nullptr; // the counter's session
    device::Kvmscom* serial = nullptr;    // the serial port control
    int serialPort = 1;                   // pcomport: the serial invoice printer's port
    int rollModel = 1;                    // pmachtype: the roll printer's model
    bool pointsLinkUp = false;            // the card-points link
    // The receipts show the card's points; a receipt that cannot reach the card-points
    // link clears it (the change popup then shows no balance either).
    bool* showPoints = nullptr;
    // The chip card's points before this sale, as the counter read them from the card.
    std::optional<text::Decimal> chipPoints;
};

} // namespace memberpos::sale
