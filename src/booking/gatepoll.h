#pragma once
// One tick of the door monitor's automatic mode: the controller's waiting request judged
// and answered. The request's name and identity are recorded in the transaction of its
// event, and the record goes only once the request is removed and answered; a request
// met again with its record (the program stopped in between) is answered from the record
// and removed, so no swipe is ever charged twice.
#include "booking/gateevent.h"
#include "platform/db/connection.h"
#include "platform/device/doorcontroller.h"

#include <QDateTime>

#include <optional>

namespace memberpos::booking {

struct PollOutcome {
    enum class Kind {
        Idle,     // nothing waiting
        Failed,   // the folder, the store or the answer failed; tried again next tick
        Handled,  // an event judged and answered
        Replayed, // a request answered before, answered again from its record
    };
    Kind kind = Kind::Idle;
    std::optional<device::DoorRequest> request;
    GateResult result;
    QString error; // Failed: why; otherwise an answer kept for the next tick
};

PollOutcome pollGate(db::Connection& connection, device::DoorController& door,
                     const QDateTime& now);

} // namespace memberpos::booking
