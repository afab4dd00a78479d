// Variables from Logo: "make" and "thing" through the scope search, "local" and "let" in the current
// frame, "inc" and "dec".
#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/primitives/NumberPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

// Only an empty word is refused as a name; any other input goes to AsNameCode unchecked here, and
// the value is set through the same scope search that thing reads.
tlogoobject* make(tArgs& a)
{
    if (a[0]->IsWord() && a[0]->IsEmpty())
        throw eLogoException(erEmptyWord, a[0]);
    a.ps.locals->SetValue(a[0]->AsNameCode(), a[1]);
    return nullptr;
}

tlogoobject* thing(tArgs& a)
{
    // Finding the variable, and what happens for an unknown name, are left to the variable table.
    return a.ps.locals->GetValue(a[0]->AsNameCode());
}

// Binding once per frame: "local" in a loop re-uses its binding instead of growing the frame.
void makeLocal(tProcessState& ps, tlogoobject* name, tlogoobject* value)
{
    if (!name->IsWord())
        throw eLogoException(erExpectWord, name);
    ps.locals->MakeLocalOnce(name->AsNameCode(), value);
}

// Each input is a name or a list of names, and each named variable is made local with no value.
tlogoobject* local(tArgs& a)
{
    for (int32_t i = 0; i < a.count(); ++i) {
        if (auto* list = valueCast<tLogoList>(a[i])) {
            // The walk stops at the first node that is null or has a null first, so an empty list
            // binds nothing.
            for (tLogoList* c = list; c && c->first(); c = c->rest())
                makeLocal(a.ps, c->first(), nullptr);
            continue;
        }
        makeLocal(a.ps, a[i], nullptr);
    }
    return nullptr;
}

// Takes either lists of alternating names and values or a name word followed by its value as the
// next input: let [a 1 b 2] and let "a 1 "b 2 both bind a to 1 and b to 2.
tlogoobject* let(tArgs& a)
{
    for (int32_t i = 0; i < a.count(); ++i) {
        if (auto* list = valueCast<tLogoList>(a[i])) {
            // An odd-length list would leave a name without a value, so it is refused before any
            // of its names is bound.
            if (list->count() % 2 != 0)
                throw eLogoException(erBadStructure, list);
            // Steps two nodes at a time: the first is the name and the second its value; makeLocal
            // checks that each name is a word.
            for (tLogoList* c = list; c && c->first(); c = c->rest()->rest())
                makeLocal(a.ps, c->first(), c->rest()->first());
            continue;
        }
        if (!a[i]->IsWord())
            throw eLogoException(erExpectWord, a[i]);
        // A name word given as the last input has no value to pair with.
        if (i + 1 == a.count())
            throw eLogoException::withCulpritCode(erNotEnoughInputs, Intern(primaryName("dict", "let")));
        makeLocal(a.ps, a[i], a[i + 1]);
        // Skips the value input just used.
        ++i;
    }
    return nullptr;
}

// Shared by inc and dec: the name plus an optional amount that defaults to 1, so with x at 5, inc
// "x gives 6 and dec "x 3 gives 2.
tlogoobject* step(tArgs& a, bool up)
{
    if (a.count() == 0)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, Intern(primaryName("dict", up ? "inc" : "dec")));
    if (a.count() > 2)
        throw eLogoException::withCulpritCode(erTooManyInputs, Intern(primaryName("dict", up ? "inc" : "dec")));
    const tNameCode name = a[0]->AsNameCode();
    // Reads and writes through the same GetValue and SetValue as thing and make, so the variable
    // changed is the one the scope search finds.
    tlogoobject* current = a.ps.locals->GetValue(name);
    if (!current->IsNumber())
        throw eLogoException(erExpectNumber, current);
    tValue amount = a.count() == 2 ? tValue(a[1]) : tValue(makeInt(1));
    tValue result(up ? numberSum(current, amount.get()) : numberDifference(current, amount.get()));
    a.ps.locals->SetValue(name, result.get());
    return nullptr;
}

// The catalogue puts make and thing with the objects' variables, the local ones with control flow.
constexpr tPrimitiveEntry kObjectVariables[] = {
    {"make", 2, false, make, etIfFun},
    {"thing", 1, false, thing},
};

constexpr tPrimitiveEntry kLocalVariables[] = {
    {"local", 1, true, local},
    {"let", 2, true, let, etIfFun},
    {"inc", 1, true, [](tArgs& a) { return step(a, true); }},
    {"dec", 1, true, [](tArgs& a) { return step(a, false); }},
};

// Registers make and thing in the objects section and marks make's descriptor as one that assigns
// a variable.
const tPrimitiveFamily objectVariables(tCatalogueSection::objects, [](tPrimitiveRegistrar& r) {
    r.add(kObjectVariables);
    r.mark("make", [](tProcDesc& p) { p.assignsVariable = true; });
});
const tPrimitiveFamily localVariables(tCatalogueSection::controlFlow, [](tPrimitiveRegistrar& r) {
    r.add(kLocalVariables);
});

} // namespace

} // namespace zembrio
