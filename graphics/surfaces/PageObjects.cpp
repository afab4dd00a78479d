// "allof_page": the names of the objects of a page or pane that are of a class (the class's own
// instances and those of its subclasses).
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Pages.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectNames.h"

namespace zembrio {

namespace {

// Along the base parents only: a container's tables take part in the lookups of what it holds, but
// holding makes no class.
bool isOfClass(const tmultiobject* o, const tmultiobject* cls)
{
    for (size_t i = 0; i < o->baseParentCount(); ++i) {
        const tmultiobject* parent = o->parents()[i].get();
        if (parent == cls || isOfClass(parent, cls))
            return true;
    }
    return false;
}

tlogoobject* allOfClass(tArgs& a)
{
    auto* here = dynamic_cast<tcontainerobject*>(a.ps.currentObject);
    if (!here)
        throw eLogoException(erInitGraphic, a.ps.currentObject);
    tmultiobject* cls = resolveObject(here, a[0], true);
    tListBuilder out;
    for (tmultiobject* o : here->children())
        if (isOfClass(o, cls))
            out.append(tValue(makeWord(o->name())).get());
    return freshList(out);
}

constexpr tSurfacePrimitive kObjectQueries[] = {
    {"allof_page", 1, allOfClass},
};

const tSurfaceClassExtension queries([](tmultiobject* cls) { addSurfacePrimitives(cls, kObjectQueries); });

} // namespace

} // namespace zembrio
