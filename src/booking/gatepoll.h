#pragma once
// One tick of the door monitor's automatic mode: the controller's waiting request judged
// and answered. The request's name, identity and answer are recorded in the transaction
// of its event (a refusal, which writes nothing else, on its own), and the record goes
// only once the request is removed and its answer written. A request met again with its
// record (the program stopped in between) is answered from the record and removed, so no
// swipe is ever charged twice; a record whose request is gone is an answer still owed,
// and is given before the next request is taken.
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
    QString error; // Failed: why
};

PollOutcome pollGate(db::Connection& connection, device::DoorController& door,
                     const QDateTime& now);

} // namespace memberpos::booking
