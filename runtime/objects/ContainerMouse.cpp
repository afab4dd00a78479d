/*
 * Lets controls that hold nothing report and set the pointer position through their container.
 * Each primitive finds the current object, then runs the container's own procedure of the same key
 * as the container, passing its inputs through.
 */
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

// Any current object that is not a multi-object fails with erInitGraphic.
tmultiobject& self(tArgs& a)
{
    auto* o = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    if (!o)
        throw eLogoException(erInitGraphic, a.ps.currentObject);
    return *o;
}

tlogoobject* mousePos(tArgs& a)
{
    // The container's "mousepos" runs as the container, and its value is handed over as this
    // primitive's output.
    if (tmultiobject* container = self(a).container())
        return handOver(runKeyAsObject(a, *container, "mousepos", true));
    // Without a container the output is the list [0 0].
    tListBuilder out;
    out.append(tValue(makeInt(0)).get());
    out.append(tValue(makeInt(0)).get());
    return freshList(out);
}

tlogoobject* setMousePos(tArgs& a)
{
    // The container's result is dropped, since the command outputs nothing.
    if (tmultiobject* container = self(a).container())
        runKeyAsObject(a, *container, "setmousepos", false);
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
