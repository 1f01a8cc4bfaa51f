#include "users/clock.h"

namespace memberpos::users {

namespace {
PunchClock& clock()
{
    static PunchClock c;
    return c;
}
} // namespace

QDateTime punchNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

PunchClock setPunchClock(PunchClock next)
{
    PunchClock previous = std::move(clock());
    clock() = std::move(next);
    return previous;
}

} // namespace memberpos::users
