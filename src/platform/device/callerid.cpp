#include "platform/device/callerid.h"

namespace memberpos::device {

namespace {
CallerIdFactory& factory()
{
    static CallerIdFactory f;
    return f;
}
} // namespace

void setCallerIdFactory(CallerIdFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<CallerIdBox> makeCallerIdBox()
{
    if (factory())
        return factory()();
    return std::make_unique<StandInCallerIdBox>();
}

} // namespace memberpos::device
