/*
 * Collects start/stop hook pairs as tRuntimeService objects are built, then runs every start in
 * that order and every stop in reverse.
 */
#include "shell/RuntimeServices.h"

#include <vector>

namespace zembrio {

namespace {

struct tServiceHooks {
    void (*start)();
    void (*stop)();
};

std::vector<tServiceHooks>& services()
{
    // Made on first use, so registrations from other files' static objects find it ready whatever
    // their initialisation order.
    static std::vector<tServiceHooks> list;
    return list;
}

} // namespace

tRuntimeService::tRuntimeService(void (*start)(), void (*stop)())
{
    services().push_back({start, stop});
}

void startRuntimeServices()
{
    for (const tServiceHooks& s : services())
        s.start();
}

void stopRuntimeServices()
{
    for (auto it = services().rbegin(); it != services().rend(); ++it)
        it->stop();
}

} // namespace zembrio
