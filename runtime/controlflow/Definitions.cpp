// Procedures from Logo: "define" makes one from a definition list, "text" gives one back as a list.
#include "core/errors/LogoException.h"
#include "core/eval/UserProcedures.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

tlogoobject* define(tArgs& a)
{
    // The list check comes before the emptiness check, so a word is reported as not a list.
    if (!a[1]->IsList())
        throw eLogoException(erExpectList, a[1]);
    if (a[1]->IsEmpty())
        throw eLogoException(erEmptyList, a[1]);
    std::string name;
    a[0]->AsText(name);
    // The procedure is defined in the current object.
    DefineFromList(a.ps.currentObject, name, a[1]);
    return nullptr;
}

tlogoobject* text(tArgs& a)
{
    if (auto* list = valueCast<tLogoList>(a[0])) {
        // Each element read back from its printed form.
        tListBuilder result;
        // Each element is printed and read back, so it comes back as a list of its printed text.
        for (tLogoList* c = list; c && c->first(); c = c->rest())
            result.append(ReadList(c->first()->PrintText(), false).get());
        return handOver(result.take());
    }
    tLogoTab* context = nullptr;
    // With no current object, or no such procedure, or no definition list, the result is an empty
    // list.
    tTabDesc* found = a.ps.currentObject ? a.ps.currentObject->LookupProc(a[0]->AsNameCode(), context) : nullptr;
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    tlogoobject* definition = proc ? proc->DefinitionList() : nullptr;
    return definition ? definition : new tLogoList;
}

constexpr tPrimitiveEntry kDefinitions[] = {
    {"define", 2, false, define},
    {"text", 1, false, text},
};

void registerDefinitions(tPrimitiveRegistrar& r)
{
    r.add(kDefinitions);
}

const tPrimitiveFamily family(tCatalogueSection::controlFlow, registerDefinitions);

} // namespace

} // namespace zembrio
