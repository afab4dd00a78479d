// The diagnostics of the main object (paint counters, the music channels in use) and "mci". There is
// no media control interface on this system: every command fails with the device error, so projects
// that check for it take their own way.
#include "runtime/services/Diagnostics.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

#include <atomic>

namespace zembrio {

namespace {

std::atomic<int64_t> gPaints{0};
std::atomic<int64_t> gSecond{0};

tlogoobject* paintCountList(tArgs&)
{
    const tPaintCounts counts = paintCounts();
    tListBuilder out;
    out.append(tValue(makeInt(static_cast<int32_t>(counts.paints & 0x7fffffff))).get());
    out.append(tValue(makeInt(static_cast<int32_t>(counts.second & 0x7fffffff))).get());
    return freshList(out);
}

tlogoobject* clearPaints(tArgs&)
{
    clearPaintCounts();
    return nullptr;
}

// The MIDI channels in use: no music is played here, so none.
tlogoobject* channelsInUse(tArgs&)
{
    return makeInt(0);
}

tlogoobject* mci(tArgs& a)
{
    checkInputRange(a, "mci", 1, 2);
    // Whatever the command, no device can take it.
    throw eLogoException(erMCI, projectTextOr("text", "nomediacontrol", projectTextOr("text", "unknown", "unknown error")));
}

constexpr tPrimitiveEntry kDiagnostics[] = {
    {".paintcnt", 0, false, paintCountList},
    {".clpaint", 0, false, clearPaints},
    {".paintrc", 0, false, channelsInUse},
    {"mci", 1, true, mci},
};

const tPrimitiveFamily diagnostics(tCatalogueSection::popupMediaAndDiagnostics,
                                   [](tPrimitiveRegistrar& r) { r.add(kDiagnostics); });

} // namespace

void countPaint()
{
    gPaints.fetch_add(1, std::memory_order_relaxed);
}

tPaintCounts paintCounts()
{
    return {gPaints.load(std::memory_order_relaxed), gSecond.load(std::memory_order_relaxed)};
}

void clearPaintCounts()
{
    gPaints.store(0, std::memory_order_relaxed);
    gSecond.store(0, std::memory_order_relaxed);
}

} // namespace zembrio
