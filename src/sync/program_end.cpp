#include "sync/program_end.h"

#include <QCoreApplication>

namespace memberpos::sync {

namespace {
std::function<void()>& ender()
{
    static std::function<void()> e;
    return e;
}
} // namespace

void endProgram()
{
    if (ender()) {
        ender()();
        return;
    }
    // Leaves the modal loops of the screens and the start-up's loop alike; a loop begun
    // after this returns at once.
    QCoreApplication::exit(0);
}

void setProgramEnder(std::function<void()> e)
{
    ender() = std::move(e);
}

} // namespace memberpos::sync
