/*
 * Keeps one installed lookup in an atomic pointer: setChildHostLookup swaps it, and childHostOf
 * answers nullptr without one or a container.
 */
#include "controls/ControlHosts.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tChildHostLookup> gLookup{nullptr};
}

tChildHostLookup setChildHostLookup(tChildHostLookup lookup) { return gLookup.exchange(lookup); }

QWidget* childHostOf(tlogoobject* container)
{
    const tChildHostLookup lookup = gLookup.load();
    return lookup && container ? lookup(container) : nullptr;
}

} // namespace zembrio
