// The main object's graphics services: ending the selection, and what the animation thread and the
// pictures hold.
#include "graphics/animation/ShapeAnim.h"
#include "graphics/surfaces/Selection.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

#include <algorithm>
#include <climits>

namespace zembrio {

namespace {

// True drops the selection onto its background, false throws it away; without one nothing happens.
tlogoobject* finishSelection(tArgs& a)
{
    if (a[0]->AsBool())
        dropSelection();
    else
        deleteSelection();
    return nullptr;
}

// Pictures keep their pixels in memory and never hold a system bitmap, so there is nothing to give up.
tlogoobject* dormantAll(tArgs&)
{
    return makeInt(0);
}

// The shapes waiting in the animation thread's schedule, held back or not.
tlogoobject* planned(tArgs&)
{
    const size_t waiting = shapeAnimation().activeCount() + shapeAnimation().parkedCount();
    return makeInt(static_cast<int32_t>(std::min<size_t>(waiting, INT32_MAX)));
}

constexpr tPrimitiveEntry kGraphicsServices[] = {
    {"finishselection", 1, false, finishSelection},
    {"dormantall", 0, false, dormantAll},
    {".planned", 0, false, planned},
};

const tPrimitiveFamily graphicsServices(tCatalogueSection::popupMediaAndDiagnostics,
                                        [](tPrimitiveRegistrar& r) { r.add(kGraphicsServices); });

} // namespace

} // namespace zembrio
