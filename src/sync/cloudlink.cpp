#include "sync/cloudlink.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "platform/odbc/link.h"
#include "sync/messages.h"
#include "sync/outbox.h"
#include "sync/settings_positions.h"

namespace memberpos::sync {

bool CloudLink::switchedOn() const
{
    return core::markChar(block_->wizard) == u'1';
}

int CloudLink::handle() const
{
    return (core::globals().*(block_->handle)).value_or(odbc::kNoLink);
}

bool CloudLink::open(bool applyDefaults)
{
    const bool wasUp = up_;
    up_ = core::openLinkBlock(*block_, applyDefaults) > 0;
    if (up_ && !wasUp && onUp_)
        onUp_();
    return up_;
}

bool CloudLink::retest(bool applyDefaults)
{
    if (!up_)
        return false;
    return open(applyDefaults);
}

void CloudLink::goOffline()
{
    up_ = false;
    odbc::closeLink(handle());
}

CounterLinks::CounterLinks()
    : members(core::links::cloudctmconn), points(core::links::cloudpointconn),
      prepaid(core::links::cloudpreconn)
{
}

void CounterLinks::start(bool pointsOnly)
{
    // One try per link that is switched on, members first, then points, then prepaid;
    // each failure says so once and leaves its link offline. With the points link set
    // offline the start does not wait for the server at all.
    const auto connect = [](CloudLink& link) {
        if (link.switchedOn() && !link.open())
            core::msgbox(core::text(msg::linkOffline));
    };
    if (!pointsOnly)
        connect(members);
    if (core::markChar(core::marks::cloud_point_offline) == u'0')
        connect(points);
    else
        points.goOffline();
    if (!pointsOnly)
        connect(prepaid);
}

bool CounterLinks::reconnect(CloudLink& link)
{
    if (link.open())
        return true;
    core::msgbox(core::text(msg::linkOffline));
    return false;
}

int CounterLinks::handleFor(const QString& kind) const
{
    const CloudLink* l = kind == kOutboxPoints    ? &points
                         : kind == kOutboxPrepaid ? &prepaid
                                                  : nullptr;
    return l && l->isUp() ? l->handle() : odbc::kNoLink;
}

} // namespace memberpos::sync
