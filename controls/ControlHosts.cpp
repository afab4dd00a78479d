#include "controls/ControlHosts.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<tChildHostLookup> gLookup{nullptr};
}

void setChildHostLookup(tChildHostLookup lookup) { gLookup.store(lookup); }

QWidget* childHostOf(tlogoobject* container)
{
    const tChildHostLookup lookup = gLookup.load();
    return lookup && container ? lookup(container) : nullptr;
}

} // namespace zembrio
