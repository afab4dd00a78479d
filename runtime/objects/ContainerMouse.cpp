#include "runtime/objects/ContainerMouse.h"

#include "core/errors/LogoException.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/MultiObject.h"

#include <vector>

namespace zembrio {

namespace {

tmultiobject& self(tArgs& a)
{
    auto* o = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    if (!o)
        throw eLogoException(erInitGraphic, a.ps.currentObject);
    return *o;
}

// Runs the container's procedure of that key (its own, a class's or, failing those, the main object's)
// as the container.
tValue runOnContainer(tArgs& a, tmultiobject& container, const char* key, bool outputs)
{
    const std::vector<tNameCode> codes = Aliases(key);
    tLogoTab* context = nullptr;
    tTabDesc* found = codes.empty() ? nullptr : container.lookupInChain(codes.front(), &context);
    auto* procedure = dynamic_cast<tProcDesc*>(found);
    if (!procedure)
        throw eLogoException(erDoNotKnowHowTo, codes.empty() ? std::string(key) : NameOf(codes.front()));
    std::vector<tValue> inputs;
    for (int32_t i = 0; i < a.count(); ++i)
        inputs.emplace_back(a[i]);
    return callAsObject(a.ps, &container, procedure, context, inputs, outputs);
}

tlogoobject* mousePos(tArgs& a)
{
    if (tmultiobject* container = self(a).container())
        return handOver(runOnContainer(a, *container, "mousepos", true));
    tListBuilder out;
    out.append(tValue(makeInt(0)).get());
    out.append(tValue(makeInt(0)).get());
    return freshList(out);
}

tlogoobject* setMousePos(tArgs& a)
{
    if (tmultiobject* container = self(a).container())
        runOnContainer(a, *container, "setmousepos", false);
    return nullptr;
}

} // namespace

void registerContainerMouse(tmultiobject* cls)
{
    for (tNameCode code : Aliases("mousepos"))
        cls->ownMethods().Add(new tMainPasProcDesc(code, 0, false, mousePos));
    for (tNameCode code : Aliases("setmousepos"))
        cls->ownMethods().Add(new tMainPasProcDesc(code, 1, false, setMousePos));
}

} // namespace zembrio
