// The do-not-save marks: entries the saver leaves out of the project text (an object, a procedure, an
// event, a variable, or every own variable of the current object). A new value clears a variable's mark.
#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"

namespace zembrio {

namespace {

std::string nameText(tlogoobject* input)
{
    if (!input->IsWord() && !input->IsNumber())
        throw eLogoException(erExpectWord, input);
    std::string name;
    input->AsText(name);
    if (name.empty())
        throw eLogoException(erEmptyWord, input);
    return name;
}

// The table raises its own not-found error for a name it lacks.
void markIn(tLogoTab& table, const std::string& name)
{
    table.FindByText(name)->flags |= kDescDoNotSave;
}

tlogoobject* doNotSaveObject(tArgs& a)
{
    tLogoObjectsTab* objects = currentObjectOf(a.ps).objectsTable();
    if (!objects)
        throw eLogoException(erObjectContain);
    markIn(*objects, nameText(a[0]));
    return nullptr;
}

tlogoobject* doNotSaveProcedure(tArgs& a)
{
    markIn(currentObjectOf(a.ps).ownMethods(), nameText(a[0]));
    return nullptr;
}

tlogoobject* doNotSaveEvent(tArgs& a)
{
    markIn(currentObjectOf(a.ps).ownEvents(), nameText(a[0]));
    return nullptr;
}

// ":name" is a global variable, any other name an own variable of the current object.
tlogoobject* doNotSaveVariable(tArgs& a)
{
    const std::string name = nameText(a[0]);
    if (name[0] == ':') {
        if (name.size() == 1)
            throw eLogoException(erEmptyWord, a[0]);
        markIn(globalVariables(), name.substr(1));
    } else {
        markIn(currentObjectOf(a.ps).ownVariables(), name);
    }
    return nullptr;
}

tlogoobject* doNotSaveAllVariables(tArgs& a)
{
    currentObjectOf(a.ps).ownVariables().ForEachInOrder([](tTabDesc* d) { d->flags |= kDescDoNotSave; });
    return nullptr;
}

constexpr tPrimitiveEntry kDoNotSaveMarks[] = {
    {".donotsave", 1, false, doNotSaveObject},
    {".donotsaveproc", 1, false, doNotSaveProcedure},
    {".donotsaveevent", 1, false, doNotSaveEvent},
    {".donotsavevar", 1, false, doNotSaveVariable},
    {".donotsaveallvars", 0, false, doNotSaveAllVariables},
};

const tPrimitiveFamily family(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kDoNotSaveMarks);
});

} // namespace

} // namespace zembrio
