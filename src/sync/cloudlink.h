#pragma once
// The online/offline state of one cloud link (members, points or prepaid) as the counter
// and the class kiosk keep it while they are open: the up flag and the link's handle
// (the block's global, which the balance reads and the cloud writes use as well).
#include "core/central_settings.h"

#include <functional>

namespace memberpos::sync {

class CloudLink {
public:
    explicit CloudLink(const core::LinkBlock& block) : block_(&block) {}

    const core::LinkBlock& block() const { return *block_; }
    // The block's switch is on ('1').
    bool switchedOn() const;
    bool isUp() const { return up_; }
    // The handle of the link: 1 or more while one is open, negative after a failed open.
    int handle() const;

    // Opens the link anew: the connection the handle held is closed first, so the handle
    // never holds two. Up when the open succeeded, offline when it failed. The run-wide
    // connect defaults are applied first when asked (not at a card look-up).
    bool open(bool applyDefaults = true);
    // Before a checkout or a card look-up: an online link is opened again, and a failure
    // turns it offline (the caller shows nothing). An offline link stays offline.
    bool retest(bool applyDefaults = true);
    // Offline, with the connection closed.
    void goOffline();

    // Called each time the link comes up from offline (queued server changes go then).
    void setOnUp(std::function<void()> onUp) { onUp_ = std::move(onUp); }

private:
    const core::LinkBlock* block_;
    bool up_ = false;
    std::function<void()> onUp_;
};

// The three cloud links of the counter (the kiosk uses the points link alone).
class CounterLinks {
public:
    CounterLinks();

    // At the start: opens each link whose switch is on (points only when
    // cloud_point_offline is '0'); a failed open shows "S 無法與雲端主機連線，設定為離線狀態"
    // once per link and leaves it offline. `pointsOnly` for the kiosk and the course form.
    void start(bool pointsOnly = false);
    // The disconnected icon tapped: opens the link again, the same message on failure.
    bool reconnect(CloudLink& link);

    // The handle a queued server change of that outbox kind goes over; negative when
    // its link is offline.
    int handleFor(const QString& kind) const;

    CloudLink members;
    CloudLink points;
    CloudLink prepaid;
};

} // namespace memberpos::sync
